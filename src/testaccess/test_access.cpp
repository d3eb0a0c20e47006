#include "testaccess/test_access.h"

#include <cstring>

namespace {

constexpr int MAX_INTERNALS = 256;
const InternalSymbol* registered[MAX_INTERNALS];
int registeredCount = 0;

}  // namespace

InternalRegistrar::InternalRegistrar(const InternalSymbol* symbols, int count) {
  for (int i = 0; i < count && registeredCount < MAX_INTERNALS; ++i) registered[registeredCount++] = &symbols[i];
}

extern "C" __declspec(dllexport) void* SundialInternal(const char* name) {
  for (int i = 0; i < registeredCount; ++i) {
    if (std::strcmp(registered[i]->name, name) == 0) return registered[i]->address;
  }
  return nullptr;
}
