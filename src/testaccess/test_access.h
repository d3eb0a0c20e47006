// The one export of the test-access build of the module: internals by name.
// The product build holds the same objects and exports nothing.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Address of a module routine or global registered under this name, or null.
typedef void* (*SundialInternalFn)(const char* name);
#define SUNDIAL_INTERNAL_EXPORT "SundialInternal"

#ifdef __cplusplus
}
#endif

#ifdef SUNDIAL_TEST_ACCESS_BUILD
// Each subsystem's access file registers its internals at static
// initialisation: one registrar per table, linked into one list (nothing
// allocated). A name stands in one table only.
struct InternalSymbol {
  const char* name;
  void* address;
};
struct InternalRegistrar {
  InternalRegistrar(const InternalSymbol* symbols, int count);
  const InternalSymbol* symbols;
  int count;
  const InternalRegistrar* next;
};
// The name of the index-th registered internal, or null past the last: how
// the tests see the whole registry.
const char* InternalNameAt(int index);
#define SUNDIAL_INTERNALS_JOIN2(a, b) a##b
#define SUNDIAL_INTERNALS_JOIN(a, b) SUNDIAL_INTERNALS_JOIN2(a, b)
#define SUNDIAL_INTERNALS_AT(line, ...)                                                                       \
  namespace {                                                                                                 \
  const InternalSymbol SUNDIAL_INTERNALS_JOIN(internalSymbols, line)[] = {__VA_ARGS__};                       \
  const InternalRegistrar SUNDIAL_INTERNALS_JOIN(internalRegistrar,                                           \
                                                 line)(SUNDIAL_INTERNALS_JOIN(internalSymbols, line),         \
                                                       sizeof SUNDIAL_INTERNALS_JOIN(internalSymbols, line) / \
                                                           sizeof(InternalSymbol));                           \
  }
#define SUNDIAL_INTERNALS(...) SUNDIAL_INTERNALS_AT(__LINE__, __VA_ARGS__)
#define INTERNAL(symbol) \
  InternalSymbol { #symbol, reinterpret_cast < void*>(&symbol) }
#endif
