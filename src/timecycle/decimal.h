// Decimal texts of numbers with a point, whatever locale the process has set:
// the host's file format and the value line need a point, and any other
// plug-in of the process may set a locale that writes a comma.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for any float's text with up to four decimals: 39 whole digits, a
// sign, the point, the decimals and the terminator.
constexpr size_t DECIMAL_TEXT = 48;

// The value as "%.*f" writes it with `decimals` digits after the point
// (1 or more), into buf of `size` bytes. Returns the text's length.
int FormatDecimal(char* buf, size_t size, double value, int decimals);

// The value as "%d" writes it, at out; returns the end of the text (no
// terminator). At most 11 characters.
char* WriteInteger(char* out, int32_t value);

// The float as "%.1f" of the C runtime writes it, at out, without calling the
// runtime; returns the end of the text (no terminator). At most
// DECIMAL_TEXT - 3 characters.
char* WriteTenths(char* out, float value);
