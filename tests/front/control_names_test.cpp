// The editor's controls by name, as a script writes them: in any case.
#include <gtest/gtest.h>

#include <string>

#include "front/session.h"

namespace {

// The commands' slots and keys, read from the script's text.
std::string Read(const std::string& text) {
  sim::Session s;
  std::string error;
  if (!sim::ParseSession("s", text, s, error)) return error;
  std::string values;
  for (const sim::SessionCommand& c : s.commands) {
    for (int v : c.values) values += std::to_string(v) + " ";
    values += "; ";
  }
  return values;
}

TEST(ControlNames, ReadInAnyCase) {
  const char* const cases[][2] = {
      {"pad hold Decrease", "pad hold decrease"},
      {"pad press SWITCH coarse", "pad press switch coarse"},
      {"key press Page-Forward FINE-2", "key press page-forward fine-2"},
      {"key release oNcE", "key release once"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    const std::string lower = Read(c[1]);
    ASSERT_EQ(lower.find("s:1:"), std::string::npos) << lower;
    EXPECT_EQ(Read(c[0]), lower);
  }
}

}  // namespace
