// The environment variables the test program reads, each strictly: a
// whole number in its range, or not set. A bad value stops the program
// before its first test, with one line naming the variable and exit code 2.
#pragma once

#include <cstdint>
#include <string>

// False with the first bad variable's message.
bool CheckTestVariables(std::string& error);

// A variable's value, or `fallback` when it is not set. (CheckTestVariables
// has refused bad values before any test asks.)
long long TestVariableValue(const char* name, long long fallback);

// The shipped module that the behaviour tests load, as a full path.
// SUNDIAL_PRODUCT_MODULE names it, so that each compiler's module gets a run
// of its own; unset, it is the GCC module beside the test program. In the
// run of the internals it is "none", and a test that asks for it there fails,
// naming the list of suites that every shipped module runs.
const char* ProductModule();

// A seed from the variable when it is set, so that a run can be replayed;
// a fresh random one otherwise.
uint32_t TestSeed(const char* variable);
