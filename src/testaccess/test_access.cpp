#include "testaccess/test_access.h"

#include <cstring>

namespace {

// Each registrar links itself in front: the list holds every table whole,
// however many there are, without a fixed bound to outgrow.
const InternalRegistrar* firstRegistrar = nullptr;

}  // namespace

InternalRegistrar::InternalRegistrar(const InternalSymbol* symbols, int count)
    : symbols(symbols), count(count), next(firstRegistrar) {
  firstRegistrar = this;
}

const char* InternalNameAt(int index) {
  for (const InternalRegistrar* r = firstRegistrar; r; r = r->next) {
    if (index < r->count) return index >= 0 ? r->symbols[index].name : nullptr;
    index -= r->count;
  }
  return nullptr;
}
SUNDIAL_INTERNALS(INTERNAL(InternalNameAt))

extern "C" __declspec(dllexport) void* SundialInternal(const char* name) {
  for (const InternalRegistrar* r = firstRegistrar; r; r = r->next) {
    for (int i = 0; i < r->count; ++i) {
      if (std::strcmp(r->symbols[i].name, name) == 0) return r->symbols[i].address;
    }
  }
  return nullptr;
}
