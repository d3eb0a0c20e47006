// Numbers in hexadecimal as the call log and the listings write them.
#include "base/hex_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HexText, DigitsArePaddedToTheirCountAndAddressesFollow0xWithZeroAsC) {
  using sim::HexLetters;
  struct Case {
    std::string written, expected;
  };
  const Case cases[] = {
      {sim::HexDigits(0xc3, 2), "c3"},
      {sim::HexDigits(0x7, 2), "07"},
      {sim::HexDigits(0x40e000, 8), "0040e000"},
      {sim::HexDigits(0xdeadbeef, 2), "deadbeef"},  // never cut short
      {sim::Hex(0x48e49b), "0x48e49b"},
      {sim::Hex(0x1000, 6), "0x001000"},
      {sim::Hex(0x7b, 2, HexLetters::UPPER), "0x7B"},
      {sim::Hex(0xffffffff), "0xffffffff"},
      {sim::Hex(0), "0"},  // a null pointer, as "%#x" has always logged it
      {sim::Hex(0, 2, HexLetters::UPPER), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.written, c.expected);
}

}  // namespace
