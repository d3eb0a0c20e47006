// Session scripts as they are read: each command as its operation, and each
// bad line named with what is wrong with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/session.h"

namespace {

// Feeds script text straight to sim::ParseSession and checks what comes back, with no host run and
// no file read. The two tests split the parser's contract: a good script must give one command per
// command line, in script order, and a bad one must return false with a message that names the
// script, the line and the fault. Both are driven by tables, so a new command or a new refusal is
// covered by adding a row. The name given as the first argument matters only in messages, where it
// stands before the line number.
TEST(SessionScript, EveryCommandReadsAsItsOperation) {
  // The frames line has to come before the snapshot line, as a snapshot with no frame before it is
  // refused while the script is read. Names and bare numbers are mixed on purpose, so that both
  // spellings of a control and of a weather are read.
  const char* text =
      "# a comment line\n"
      "\n"
      "screen 1280 896   # trailing comment\n"
      "set hour 23\n"
      "set weather rainy\n"
      "set weather 1\n"
      "pad hold decrease 4\n"
      "pad press switch\n"
      "key hold switch coarse-2\n"
      "key press fine 1050\n"
      "frames 3\n"
      "pad release 16\n"
      "key release switch\n"
      "release-all\n"
      "snapshot first.png\n";
  sim::Session s;
  std::string error;
  ASSERT_TRUE(sim::ParseSession("t.session", text, s, error)) << error;
  // Fifteen lines less the comment and the blank one leave 13 commands. This has to be an ASSERT:
  // the loop below runs to the size of s.commands and indexes the expected table with it, so a
  // surplus command would read past the table's end.
  ASSERT_EQ(s.commands.size(), 13u);
  struct Expected {
    int line;
    sim::SessionOp op;
    std::vector<int> values;
  };
  const Expected expected[] = {
      {3, sim::SessionOp::SCREEN, {1280, 896}},
      {4, sim::SessionOp::SET_HOUR, {23}},
      {5, sim::SessionOp::SET_WEATHER, {2}},
      {6, sim::SessionOp::SET_WEATHER, {1}},
      {7, sim::SessionOp::PAD_HOLD, {sim::Pad("decrease"), 4}},
      {8, sim::SessionOp::PAD_PRESS, {sim::Pad("switch")}},
      {9, sim::SessionOp::KEY_HOLD, {sim::Key("switch"), sim::Key("coarse-2")}},
      {10, sim::SessionOp::KEY_PRESS, {sim::Key("fine"), 1050}},
      {11, sim::SessionOp::FRAMES, {3}},
      {12, sim::SessionOp::PAD_RELEASE, {16}},
      {13, sim::SessionOp::KEY_RELEASE, {sim::Key("switch")}},
      {14, sim::SessionOp::RELEASE_ALL, {}},
      {15, sim::SessionOp::SNAPSHOT, {}},
  };
  for (size_t i = 0; i < s.commands.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.commands[i].line, expected[i].line);
    EXPECT_EQ(s.commands[i].op, expected[i].op);
    EXPECT_EQ(s.commands[i].values, expected[i].values);
  }
  // The picture's name travels in its own field, which is why the SNAPSHOT row above expects no
  // values.
  EXPECT_EQ(s.commands.back().file, "first.png");
}

TEST(SessionScript, BadLineIsNamedWithWhatIsWrong) {
  struct Case {
    const char* text;
    // The whole message, compared exactly, so any change of wording in the parser has to be made
    // here too.
    const char* error;
  };
  const Case cases[] = {
      {"frobnicate 3", "s:1: unknown command \"frobnicate\""},
      {"# header\n\nframes 2\nframes x2", "s:4: bad number \"x2\" for frame count"},
      {"frames", "s:1: missing frame count"},
      {"frames 0", "s:1: frame count 0 is out of range 1..100000"},
      {"frames 100001", "s:1: frame count 100001 is out of range 1..100000"},
      {"frames 2 3", "s:1: unexpected \"3\" after the command"},
      {"pad hold", "s:1: missing pad slot after \"hold\""},
      {"pad", "s:1: missing hold, release or press after \"pad\""},
      {"pad tap 3", "s:1: \"tap\" is not hold, release or press"},
      {"pad hold 21", "s:1: pad slot 21 is out of range 0..20"},
      {"pad hold 4 -1", "s:1: pad slot -1 is out of range 0..20"},
      {"key press 1e3", "s:1: bad number \"1e3\" for key"},
      {"key press jump", "s:1: unknown control \"jump\""},
      {"pad press fine-2", "s:1: control \"fine-2\" has no pad slot"},
      {"screen 640", "s:1: missing screen height"},
      {"screen 640 0", "s:1: screen height 0 is out of range 1..4096"},
      {"set hour 24", "s:1: hour 24 is out of range 0..23"},
      {"set hour", "s:1: missing hour"},
      {"set weather WINDY", "s:1: unknown weather \"WINDY\" (0..3, SUNNY, CLOUDY, RAINY, FOGGY)"},
      {"set colour 3", "s:1: unknown host variable \"colour\" (hour or weather)"},
      {"snapshot a.png", "s:1: snapshot before any frame has run"},
      {"frames 1\nsnapshot", "s:2: missing picture file name"},
      {"frames 1\nsnapshot a.bmp", "s:2: picture name \"a.bmp\" must end in .png"},
      // A space cuts the name in two: the stray word is the fault, not the ending.
      {"frames 1\nsnapshot x .png",
       "s:2: stray word \".png\" after the picture name \"x\" (a picture name holds no spaces)"},
      {"frames 1\nsnapshot my picture.png",
       "s:2: stray word \"picture.png\" after the picture name \"my\" (a picture name holds no spaces)"},
      {"frames 1\nsnapshot a.png extra", "s:2: unexpected \"extra\" after the command"},
      {"frames 1\nsnapshot ..\\up.png", "s:2: picture name \"..\\up.png\" must be a plain file name"},
      {"frames 1\nsnapshot sub/a.png", "s:2: picture name \"sub/a.png\" must be a plain file name"},
      {"frames 1\nsnapshot a.png\nsnapshot A.PNG", "s:3: picture name \"A.PNG\" is used twice"},
      // Names that Windows refuses as files, or opens as devices.
      {"frames 1\nsnapshot a\x01"
       "b.png",
       "s:2: picture name \"a\\x01b.png\" must be a plain file name"},
      {"frames 1\nsnapshot a\x7f.png", "s:2: picture name \"a\\x7f.png\" must be a plain file name"},
      // The letters of a UTF-8 name stay as they are beside the byte shown as \xNN.
      {"frames 1\nsnapshot \xd0\xba\xd0\xb0\xd0\xb4\xd1\x80\x01.png",
       "s:2: picture name \"\xd0\xba\xd0\xb0\xd0\xb4\xd1\x80\\x01.png\" must be a plain file name"},
      {"frames 1\nsnapshot a<b.png", "s:2: picture name \"a<b.png\" must be a plain file name"},
      {"frames 1\nsnapshot a|b.png", "s:2: picture name \"a|b.png\" must be a plain file name"},
      {"frames 1\nsnapshot c:a.png", "s:2: picture name \"c:a.png\" must be a plain file name"},
      {"frames 1\nsnapshot a..png", "s:2: picture name \"a..png\" has a dot or space before .png"},
      {"frames 1\nsnapshot con.png", "s:2: picture name \"con.png\" is a device name of Windows"},
      {"frames 1\nsnapshot NUL.png", "s:2: picture name \"NUL.png\" is a device name of Windows"},
      {"frames 1\nsnapshot Com1.png", "s:2: picture name \"Com1.png\" is a device name of Windows"},
      {"frames 1\nsnapshot lpt9.old.png", "s:2: picture name \"lpt9.old.png\" is a device name of Windows"},
      {"frames 1\nsnapshot aux.x.png", "s:2: picture name \"aux.x.png\" is a device name of Windows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new session and message for each case, so that nothing left by the case before can satisfy
    // the checks.
    sim::Session s;
    std::string error;
    EXPECT_FALSE(sim::ParseSession("s", c.text, s, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
