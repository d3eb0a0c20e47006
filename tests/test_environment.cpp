/*
 * Checks numeric environment variables against one table of names and ranges, first all together
 * before any test runs, then again at each lookup, where a bad value also ends the program.
 */
#include "test_environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "strict_number.h"

namespace {

struct TestVariableRange {
  const char* name;
  long long low, high;
};
const TestVariableRange TEST_VARIABLES[] = {
    {"SUNDIAL_SOAK_SEED", 0, UINT32_MAX},
    {"SUNDIAL_SOAK_FRAMES", 1, 100000000},  // about an hour
    {"SUNDIAL_FUZZ_SEED", 0, UINT32_MAX},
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
// Registered during static initialisation, so it is in place before the tests run; googletest owns
// and deletes the object.
const testing::Environment* const checked = testing::AddGlobalTestEnvironment(new VariablesChecked);

}  // namespace

bool CheckTestVariables(std::string& error) {
  for (const TestVariableRange& v : TEST_VARIABLES) {
    long long value = 0;
    if (!sim::EnvironmentNumber(v.name, v.low, v.high, 0, value, error)) return false;
  }
  return true;
}

long long TestVariableValue(const char* name, long long fallback) {
  for (const TestVariableRange& v : TEST_VARIABLES) {
    if (std::string(name) != v.name) continue;
    long long value = 0;
    std::string error;
    if (!sim::EnvironmentNumber(v.name, v.low, v.high, fallback, value, error)) Refuse(error);
    return value;
  }
  // A name without a table row ends the program rather than yielding the fallback.
  Refuse(std::string("no test variable ") + name);
}

uint32_t TestSeed(const char* variable) {
  // -1 lies below every range in the table, so it can only mean "not set"; a seed set to 0 is
  // kept.
  const long long seed = TestVariableValue(variable, -1);
  return seed >= 0 ? uint32_t(seed) : std::random_device{}();
}
