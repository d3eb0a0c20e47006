// Numbers in hexadecimal as the simulated host's call log, messages and
// listings write them: addresses after "0x", bytes and registers as their
// digits alone.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace sim {

enum class HexLetters { LOWER, UPPER };

// The digits of the value, at least `digits` of them (8 hold any value):
// "1b", "0040e000"; "1B" in upper case, as virtual keys are written.
inline std::string HexDigits(uint32_t value, int digits = 1, HexLetters letters = HexLetters::LOWER) {
  char text[16];
  std::snprintf(text, sizeof text, letters == HexLetters::UPPER ? "%0*X" : "%0*x", digits, unsigned(value));
  return text;
}

// The same after "0x", as an address is written: "0x48e49b". Zero stands
// as "0", as C's "%#x" writes it, so that a null pointer reads as one.
inline std::string Hex(uint32_t value, int digits = 1, HexLetters letters = HexLetters::LOWER) {
  return value ? "0x" + HexDigits(value, digits, letters) : "0";
}

}  // namespace sim
