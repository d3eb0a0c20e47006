// The one export of the test-access build of the module: internals by name.
// The product build holds the same objects and exports nothing.
#pragma once

#include <windows.h>

#include <cstdint>

extern "C" {

// Address of a module routine or global registered under this name, or null.
typedef void* (*SundialInternalFn)(const char* name);
#define SUNDIAL_INTERNAL_EXPORT "SundialInternal"

// The module's entry, which no module header declares: the system calls it.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
}

// The name of the index-th registered internal, or null past the last: how
// the tests see the whole registry.
const char* InternalNameAt(int index);

// BuildId as the earliest static initialiser of the test-access build sees
// it: the value must already be the constant one.
extern int32_t buildIdAtFirstInitialiser;
