// Decimal texts of numbers with a point, whatever locale the process has set:
// the host's file format and the value line need a point, and any other
// plug-in of the process may set a locale that writes a comma.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

// The value as "%.*f" writes it with `decimals` digits after the point
// (1 or more), into buf of `size` bytes. Returns the text's length.
int FormatDecimal(char* buf, size_t size, double value, int decimals);

// The longest texts of the two writers below: a sign and every digit of the
// type's largest value, and for the tenths the point and one decimal (the
// largest float has 39 whole digits).
constexpr size_t INT32_TEXT_MAX = 1 + std::numeric_limits<int32_t>::digits10 + 1;
constexpr size_t INT16_TEXT_MAX = 1 + std::numeric_limits<int16_t>::digits10 + 1;
constexpr size_t TENTHS_TEXT_MAX = 1 + std::numeric_limits<float>::max_exponent10 + 1 + 2;
static_assert(INT32_TEXT_MAX == 11 && INT16_TEXT_MAX == 6 && TENTHS_TEXT_MAX == 42);

// The value as "%d" writes it, at out; returns the end of the text (no
// terminator). At most INT32_TEXT_MAX characters, INT16_TEXT_MAX for a
// value of 16 bits.
char* WriteInteger(char* out, int32_t value);

// The float as "%.1f" of the C runtime writes it, at out, without calling the
// runtime; returns the end of the text (no terminator). At most
// TENTHS_TEXT_MAX characters.
char* WriteTenths(char* out, float value);
