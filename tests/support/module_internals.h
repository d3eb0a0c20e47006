// The module's internals as the tests see them: every routine and global
// the test-access build shows (testaccess/internals.h), typed by the
// module's own declaration and found by name through the build's one
// export. internals::currentPage() is the module's currentPage, of the type
// the module gives it: a renamed internal fails to build here, and a changed
// type is read and written as the module now declares it.
//
// Nothing of the module's statement of the host comes in: the test program
// keeps the simulated host's own (simhost/model/host_addresses.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "model/module.h"
#include "model/timecycle_host.h"
#include "testaccess/internals.h"

// The test-access build's file, which sim::LoadModule finds beside the
// simulated host: named as the build names it (tests/CMakeLists.txt hands
// the name down from its target).
constexpr const char* TEST_ACCESS_MODULE = SUNDIAL_TEST_ACCESS_MODULE;

namespace internals {

// What the loaded module registered under the name: null with none loaded,
// or with the shipped module, which shows no internals.
inline void* Address(const char* name) {
  const HMODULE module = sim::LoadedModule();
  if (!module) return nullptr;
  const auto lookup =
      reinterpret_cast<SundialInternalFn>(reinterpret_cast<void*>(GetProcAddress(module, SUNDIAL_INTERNAL_EXPORT)));
  return lookup ? lookup(name) : nullptr;
}

template <typename T>
T& Named(const char* name) {
  void* at = Address(name);
  // A test that runs on without it faults on the null; this says which.
  if (!at) std::fprintf(stderr, "the loaded module shows no internal %s\n", name);
  return *reinterpret_cast<T*>(at);
}

// One accessor for each internal, under the internal's own name: a routine
// comes back as a reference to the module's routine of its declared type
// and convention, a global as a reference to it.
#define SUNDIAL_TYPED_INTERNAL(symbol) \
  inline decltype(::symbol)& symbol() { return Named<decltype(::symbol)>(#symbol); }
SUNDIAL_TEST_INTERNALS(SUNDIAL_TYPED_INTERNAL)
#undef SUNDIAL_TYPED_INTERNAL

// The tests index the Blur copies by component, then by the host's own hour
// and weather numbers: a reordered array would still build.
static_assert(std::extent_v<decltype(::blurShadow), 0> == 4 &&
                  std::extent_v<decltype(::blurShadow), 1> == sim::TIMECYCLE_HOURS &&
                  std::extent_v<decltype(::blurShadow), 2> == sim::TIMECYCLE_WEATHERS,
              "blurShadow is indexed [component][hour][weather]");

// Every name the view declares, for the test of the registry.
#define SUNDIAL_INTERNAL_NAME(symbol) #symbol,
inline constexpr const char* NAMES[] = {SUNDIAL_TEST_INTERNALS(SUNDIAL_INTERNAL_NAME)};
#undef SUNDIAL_INTERNAL_NAME

// Where an internal stands, as host code and host memory address it.
template <typename T>
uint32_t AddressOf(T& internal) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&internal));
}

}  // namespace internals
