// Whole numbers as the simulated host's options, environment variables and
// scripts accept them: decimal digits with an optional leading minus, the
// whole text and nothing else, inside a given range. "1x", " 1", "+1",
// "0x10" and "" are not numbers.
#pragma once

#include <charconv>
#include <cstdlib>
#include <string>

namespace sim {

inline bool IsWholeNumber(const std::string& text, long long low, long long high, long long& value) {
  long long v = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || stop != end || v < low || v > high) return false;
  value = v;
  return true;
}

// A number read from an environment variable: its default when the variable
// is not set, else its value, which must be a whole number in range. False
// with "NAME takes a whole number LOW..HIGH, not "TEXT"" otherwise.
inline bool EnvironmentNumber(const char* name, long long low, long long high, long long fallback, long long& value,
                              std::string& error) {
  const char* text = std::getenv(name);
  if (!text) {
    value = fallback;
    return true;
  }
  if (IsWholeNumber(text, low, high, value)) return true;
  error = std::string(name) + " takes a whole number " + std::to_string(low) + ".." + std::to_string(high) +
          ", not \"" + text + "\"";
  return false;
}

}  // namespace sim
