/*
 * Checks the test program's environment variables once, before the first test, and then hands out
 * their values. Registering the global environment during static initialization makes googletest
 * run the check ahead of every test. The check also fills the product module's path, which
 * ProductModule later returns, so that path is empty until the check has run.
 */
#include "test_environment.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "base/strict_number.h"
#include "model/module.h"

namespace {

struct TestVariableRange {
  const char* name;
  long long low, high;
};
// A variable needs a row here before TestVariableValue will read it; any other name ends the
// program.
const TestVariableRange TEST_VARIABLES[] = {
    {"SUNDIAL_SOAK_SEED", 0, UINT32_MAX}, {"SUNDIAL_SOAK_FRAMES", 1, 100000000},  // about an hour
    {"SUNDIAL_FUZZ_SEED", 0, UINT32_MAX}, {"SUNDIAL_SUM_SEED", 0, UINT32_MAX},        {"SUNDIAL_FUZZ_SLICES", 1, 100},
    {"SUNDIAL_FUZZ_SLICE", 0, 99},        {"SUNDIAL_CHECK_FUZZ_SEED", 0, UINT32_MAX},
};

[[noreturn]] void Refuse(const std::string& error) {
  std::fflush(stdout);
  std::fprintf(stderr, "sundial_tests: %s\n", error.c_str());
  std::exit(2);
}

class VariablesChecked : public testing::Environment {
 public:
  void SetUp() override {
    std::string error;
    if (!CheckTestVariables(error)) Refuse(error);
  }
};
const testing::Environment* const checked = testing::AddGlobalTestEnvironment(new VariablesChecked);

}  // namespace

namespace {

constexpr const char* PRODUCT_VARIABLE = "SUNDIAL_PRODUCT_MODULE";
constexpr const char* NO_PRODUCT = "none";

// The product module's full path, fixed before any test changes the current folder.
std::string& ProductPath() {
  static std::string path;
  return path;
}

bool CheckProductModule(std::string& error) {
  const char* named = std::getenv(PRODUCT_VARIABLE);
  if (named && std::string(named) == NO_PRODUCT) {
    ProductPath() = NO_PRODUCT;
    return true;
  }
  char full[MAX_PATH];
  // An empty value counts as unset and picks the module in ModuleFolder.
  if (named && *named) {
    GetFullPathNameA(named, MAX_PATH, full, nullptr);
  } else {
    std::snprintf(full, sizeof full, "%s%s", sim::ModuleFolder(), sim::PRODUCT_MODULE);
  }
  const DWORD attributes = GetFileAttributesA(full);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = std::string(PRODUCT_VARIABLE) + " names no file: " + full;
    return false;
  }
  ProductPath() = full;
  return true;
}

}  // namespace

bool CheckTestVariables(std::string& error) {
  for (const TestVariableRange& v : TEST_VARIABLES) {
    long long value = 0;
    // The value is dropped here, since this pass only tests that each one parses within its range.
    if (!sim::EnvironmentNumber(v.name, v.low, v.high, 0, value, error)) return false;
  }
  const long long slices = TestVariableValue("SUNDIAL_FUZZ_SLICES", 1);
  const long long slice = TestVariableValue("SUNDIAL_FUZZ_SLICE", 0);
  // Each passed its own range above, but they must also fit together: 4 slices allow slice 0 to 3,
  // and with SUNDIAL_FUZZ_SLICES unset only slice 0 passes.
  if (slice >= slices) {
    error = "SUNDIAL_FUZZ_SLICE " + std::to_string(slice) + " is not below SUNDIAL_FUZZ_SLICES " +
            std::to_string(slices) + " (slices count from 0)";
    return false;
  }
  return CheckProductModule(error);
}

const char* ProductModule() {
  if (ProductPath() == NO_PRODUCT) {
    // ADD_FAILURE marks the test failed without leaving it, so the caller still needs a module
    // name back.
    ADD_FAILURE() << "this test loads the shipped module, but its suite is not on SUNDIAL_PRODUCT_SUITES "
                     "in tests/CMakeLists.txt, the suites that every shipped module runs";
    return sim::PRODUCT_MODULE;
  }
  return ProductPath().c_str();
}

long long TestVariableValue(const char* name, long long fallback) {
  for (const TestVariableRange& v : TEST_VARIABLES) {
    if (std::string(name) != v.name) continue;
    long long value = 0;
    std::string error;
    if (!sim::EnvironmentNumber(v.name, v.low, v.high, fallback, value, error)) Refuse(error);
    return value;
  }
  Refuse(std::string("no test variable ") + name);
}

uint32_t TestSeed(const char* variable) {
  // No range in TEST_VARIABLES goes below 0, so -1 can only mean unset, and a seed of 0 is still
  // replayed.
  const long long seed = TestVariableValue(variable, -1);
  return seed >= 0 ? uint32_t(seed) : std::random_device{}();
}
