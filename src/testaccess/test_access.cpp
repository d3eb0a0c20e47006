/*
 * Expands the list in internals.h into one constant table of names and addresses, which
 * InternalNameAt reads by index and SundialInternal searches by name.
 */
#include "testaccess/test_access.h"

#include <cstring>

#include "testaccess/internals.h"

int32_t buildIdAtFirstInitialiser = 0;

namespace {

struct FirstInitialiser {
  FirstInitialiser() { buildIdAtFirstInitialiser = BuildId; }
};
// 101 is the earliest priority open to user code, so this constructor runs before those with a
// higher number or none.
__attribute__((init_priority(101))) FirstInitialiser firstInitialiser;

struct InternalSymbol {
  const char* name;
  const void* address;
};

// Routines, records and constant tables alike, by their own addresses.
template <typename T>
const void* AddressOfInternal(T* internal) {
  return reinterpret_cast<const void*>(internal);
}

#define SUNDIAL_INTERNAL_SYMBOL(symbol) InternalSymbol{#symbol, AddressOfInternal(&symbol)},
const InternalSymbol internalSymbols[] = {SUNDIAL_TEST_INTERNALS(SUNDIAL_INTERNAL_SYMBOL)};
#undef SUNDIAL_INTERNAL_SYMBOL
constexpr int INTERNAL_COUNT = sizeof internalSymbols / sizeof internalSymbols[0];

}  // namespace

const char* InternalNameAt(int index) {
  return index >= 0 && index < INTERNAL_COUNT ? internalSymbols[index].name : nullptr;
}

extern "C" __declspec(dllexport) void* SundialInternal(const char* name) {
  for (const InternalSymbol& s : internalSymbols) {
    // The match is exact and case-sensitive; strcmp needs a non-null name.
    if (std::strcmp(s.name, name) == 0) return const_cast<void*>(s.address);
  }
  return nullptr;
}
