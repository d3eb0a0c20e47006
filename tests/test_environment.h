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

// A seed from the variable when it is set, so that a run can be replayed;
// a fresh random one otherwise.
uint32_t TestSeed(const char* variable);
