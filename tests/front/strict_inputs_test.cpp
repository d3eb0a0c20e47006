// The simulated host driver's options, the numbers of its session scripts
// and the test program's environment variables: each a whole number in
// range, a file name or a listed word, and anything else refused with one
// line naming it and what it accepts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "front/options.h"
#include "front/session.h"
#include "host_fixture.h"
#include "model/frame.h"
#include "scratch_folder.h"
#include "test_environment.h"

namespace {

// Splits at single spaces, with no quoting. When no further space is found, the end is clamped to
// the line's size, so `at` moves past it and the loop stops. "--build 0" ends its first word at 7,
// starts the next at 8 and gives {"--build", "0"}. Two spaces in a row would give an empty word
// between them, a trailing space none, and an empty line no words.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t end = std::min(line.find(' ', at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// `text` with every run of white space one space.
std::string OneLine(const std::string& text) {
  // Only spaces and newlines count as white space; a tab is copied as it stands. Leading white
  // space is dropped because `out` is still empty, while a trailing run leaves one space: "a\n   b
  // " becomes "a b ".
  std::string out;
  for (const char ch : text) {
    const bool space = ch == ' ' || ch == '\n';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : ch;
  }
  return out;
}

// Each row must fail to parse and give exactly its message, so the wording is part of the
// contract. The rows also fix which fault is reported when a command line has more than one.
TEST(DriverOptions, BadOptionsAreRefusedNamingTheOptionAndWhatItAccepts) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // The bad sizes come after --window, so that the value is what is refused and not the missing
  // mode. A next word that is itself an option is not taken as a file name, so "--script --window"
  // is refused at the name. The twenty-digit build number is beyond 64 bits and must be refused,
  // not wrapped into range.
  const Case cases[] = {
      {{"--build", "7"}, "--build takes a build number 0..6, not \"7\""},
      {{"--build", "-1"}, "--build takes a build number 0..6, not \"-1\""},
      {{"--build", "x"}, "--build takes a build number 0..6, not \"x\""},
      {{"--build", "1x"}, "--build takes a build number 0..6, not \"1x\""},
      {{"--build", " 1"}, "--build takes a build number 0..6, not \" 1\""},
      {{"--build", "+1"}, "--build takes a build number 0..6, not \"+1\""},
      {{"--build", "0x1"}, "--build takes a build number 0..6, not \"0x1\""},
      {{"--build", ""}, "--build takes a build number 0..6, not \"\""},
      {{"--build", "99999999999999999999"}, "--build takes a build number 0..6, not \"99999999999999999999\""},
      {{"--build"}, "--build needs a build number 0..6"},
      {{"--build", "1", "--build", "2"}, "--build is given twice"},
      {{"--screen", "640"}, "--screen needs a width and a height 1..4096"},
      {{"--window", "--screen", "640x448", "448"}, "--screen takes a width and a height 1..4096, not \"640x448\""},
      {{"--window", "--screen", "640", "0"}, "--screen takes a width and a height 1..4096, not \"0\""},
      {{"--window", "--screen", "4097", "448"}, "--screen takes a width and a height 1..4096, not \"4097\""},
      {{"--script"}, "--script needs a file name"},
      {{"--script", ""}, "--script takes a file name, not \"\""},
      {{"--script", "--window"}, "--script takes a file name, not \"--window\""},
      {{"--module", "--build", "1"}, "--module takes a file name, not \"--build\""},
      {{"--out", "x"}, "--out needs --script or --window"},
      {{"--table", "t.dat"}, "--table needs --script, --window, --poster, --chart or --film"},
      {{"--screen", "640", "448"}, "--screen needs --script, --window or --film"},
      {{"--script", "s", "--test-picture", "p.png"}, "--test-picture needs --window"},
      {{"--script", "s", "--follow"}, "--follow needs --window"},
      {{"--script", "s", "--window"}, "--script, --window, --poster, --chart and --film cannot be used together"},
      {{"--poster", "p.png", "--window"}, "--script, --window, --poster, --chart and --film cannot be used together"},
      {{"--chart", "c.png", "--poster", "p.png"},
       "--script, --window, --poster, --chart and --film cannot be used together"},
      {{"--chart", "c.png", "--screen", "640", "448"}, "--screen needs --script, --window or --film"},
      {{"--chart", "c.png", "--module", "m.asi"}, "--module does not go with --chart"},
      {{"--chart"}, "--chart needs a file name ending in .png"},
      {{"--poster", "p.png", "--out", "x"}, "--out needs --script or --window"},
      {{"--poster", "p.png", "--build", "2"}, "--build does not go with --poster"},
      {{"--poster", ""}, "--poster takes a file name ending in .png, not \"\""},
      {{"--poster", ".png"}, "--poster takes a file name ending in .png, not \".png\""},  // no name before it
      {{"--check", "a.dat", "--out", "o"}, "--out does not go with --check"},
      // --compare reads its two tables and at most draws a poster: nothing of a run goes with it.
      {{"--compare", "a.dat"}, "--compare needs two time-cycle file names"},
      {{"--compare", "a.dat", "--poster", "p.png"}, "--compare takes two time-cycle file names, not \"--poster\""},
      {{"--compare", "a.dat", "nul.dat"}, "nul.dat: names a Windows device, not a file"},
      {{"--compare", "a", "b", "--poster", "p.bmp"}, "--poster takes a file name ending in .png, not \"p.bmp\""},
      {{"--compare", "a", "b", "--script", "s"}, "--script does not go with --compare"},
      {{"--window", "--compare", "a", "b"}, "--window does not go with --compare"},
      {{"--compare", "a", "b", "--table", "t.dat"}, "--table does not go with --compare"},
      {{"--compare", "a", "b", "--module", "m.asi"}, "--module does not go with --compare"},
      {{"--compare", "a", "b", "--build", "2"}, "--build does not go with --compare"},
      {{"--compare", "a", "b", "--out", "o"}, "--out does not go with --compare"},
      {{"--compare", "a", "b", "--screen", "640", "448"}, "--screen does not go with --compare"},
      {{"--window", "--window"}, "--window is given twice"},
      {{"--compare", "a", "b", "--check", "c"}, "--compare does not go with --check"},
      // Of several that do not go with the mode, the first by name is named.
      {{"--poster", "p.png", "--out", "o", "--build", "2"}, "--build does not go with --poster"},
      // Names Windows opens as its devices, with a path or an extension, in any case.
      {{"--script", "com1.session"}, "com1.session: names a Windows device, not a file"},
      {{"--script", "Z:\\runs\\NUL.session"}, "Z:\\runs\\NUL.session: names a Windows device, not a file"},
      {{"--script", "s", "--table", "data/aux.dat"}, "data/aux.dat: names a Windows device, not a file"},
      {{"--script", "s", "--table", "Lpt9"}, "Lpt9: names a Windows device, not a file"},
      {{"--script", "s", "--table", "prn .dat"}, "prn .dat: names a Windows device, not a file"},
      {{"--module", "CON"}, "CON: names a Windows device, not a file"},
      {{"--module", "conout$.asi"}, "conout$.asi: names a Windows device, not a file"},
      {{"--poster", "com9.x.png"}, "com9.x.png: names a Windows device, not a file"},
      {{"--script", "s", "--out", "c:nul"}, "c:nul: names a Windows device, not a file"},
      {{"--frobnicate"}, "unknown option \"--frobnicate\" (--help lists the options)"},
      {{"demo.session"}, "unknown option \"demo.session\" (--help lists the options)"},
      {{"-h"}, "unknown option \"-h\" (--help lists the options)"},
  };
  for (const Case& c : cases) {
    std::string line;
    // Only for the failure trace. The parser gets the vector itself, so arguments that are empty
    // or hold a space, such as "" and " 1", reach it unsplit.
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    // Fresh for each row, so that no value or message of an earlier case can make a later one
    // pass.
    sim::DriverOptions options;
    std::string error;
    EXPECT_FALSE(sim::ParseDriverOptions(c.args, options, error));
    EXPECT_EQ(error, c.error);
  }
}

// Checks each field of the result against its row, including fields the line does not mention, so
// a change to a default shows up here too.
TEST(DriverOptions, GoodOptionsReadAsTheirValues) {
  struct Case {
    const char* line;
    sim::DriverMode mode;
    // Rows that leave these options out expect build 1 and a 640 by 448 screen, just as they
    // expect "session-out" as the output folder.
    int build, width, height;
    const char* script;
    const char* out;
    const char* table;
  };
  // The first row is the empty command line, which lists the changes. The last has both --version
  // and --help, and help wins although it comes second.
  const Case cases[] = {
      {"", sim::DriverMode::LIST_CHANGES, 1, 640, 448, "", "session-out", ""},
      {"--build 0", sim::DriverMode::LIST_CHANGES, 0, 640, 448, "", "session-out", ""},
      {"--build 6 --module m.asi", sim::DriverMode::LIST_CHANGES, 6, 640, 448, "", "session-out", ""},
      {"--script s --out o --table t.dat", sim::DriverMode::SCRIPT, 1, 640, 448, "s", "o", "t.dat"},
      {"--window --screen 1280 896 --build 4", sim::DriverMode::WINDOW, 4, 1280, 896, "", "session-out", ""},
      {"--window --screen 1 4096", sim::DriverMode::WINDOW, 1, 1, 4096, "", "session-out", ""},
      {"--poster p.png --table t.dat", sim::DriverMode::POSTER, 1, 640, 448, "", "session-out", "t.dat"},
      {"--chart c.png --table t.dat", sim::DriverMode::CHART, 1, 640, 448, "", "session-out", "t.dat"},
      // Like device names, but files.
      {"--script com10.session --table console.dat", sim::DriverMode::SCRIPT, 1, 640, 448, "com10.session",
       "session-out", "console.dat"},
      {"--script lpt0 --out nul-out", sim::DriverMode::SCRIPT, 1, 640, 448, "lpt0", "nul-out", ""},
      {"--version", sim::DriverMode::VERSION, 1, 640, 448, "", "session-out", ""},
      {"--help", sim::DriverMode::HELP, 1, 640, 448, "", "session-out", ""},
      {"--version --help", sim::DriverMode::HELP, 1, 640, 448, "", "session-out", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    sim::DriverOptions options;
    std::string error;
    // An assertion, since the fields below mean nothing after a failed parse. It ends the whole
    // test, so rows after the failing one are not tried.
    ASSERT_TRUE(sim::ParseDriverOptions(c.line[0] ? Words(c.line) : std::vector<std::string>{}, options, error))
        << error;
    EXPECT_EQ(options.mode, c.mode);
    EXPECT_EQ(options.run.build, c.build);
    EXPECT_EQ(options.run.screenWidth, c.width);
    EXPECT_EQ(options.run.screenHeight, c.height);
    EXPECT_EQ(options.run.script, c.script);
    EXPECT_EQ(options.run.outFolder, c.out);
    EXPECT_EQ(options.run.table, c.table);
    // Expected from the line's own text and not from a column: true for "--window --screen 1
    // 4096", false wherever the size is the default. A row added with --screen needs nothing more.
    EXPECT_EQ(options.run.screenFixed, std::string(c.line).find("--screen") != std::string::npos);
  }
}

// Builds the expected help text from the parsed defaults, so changing the default size without
// changing the help fails here.
TEST(DriverOptions, HelpGivesTheScreenThatARunHasWithoutScreen) {
  sim::DriverOptions options;
  std::string error;
  ASSERT_TRUE(sim::ParseDriverOptions({"--window"}, options, error)) << error;
  const std::string screen = std::to_string(options.run.screenWidth) + " " + std::to_string(options.run.screenHeight);
  // The help may break this sentence over lines and indent it, so it is searched with its white
  // space folded.
  EXPECT_NE(OneLine(sim::UsageText("simhost"))
                .find("--screen W H the host screen size in pixels for the whole run (default " + screen + ")"),
            std::string::npos);
}

// One rule for a picture's name, whether an option or a script's snapshot gives it.
TEST(DriverOptions, PictureNamesEndInPngAsAScriptsSnapshotsDo) {
  const struct {
    const char* name;
    bool png;
  } cases[] = {{"a.png", true}, {"A.PnG", true}, {".png", false}, {"a.png.txt", false}, {"apng", false}};
  // Both parsers must give the same verdict on each name. The ending counts in any case, needs its
  // dot, must come last and must have a name before it, so "A.PnG" passes and "apng", "a.png.txt"
  // and ".png" fail.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::DriverOptions options;
    sim::Session session;
    std::string error;
    EXPECT_EQ(sim::ParseDriverOptions({"--chart", c.name}, options, error), c.png) << error;
    EXPECT_EQ(sim::ParseSession("s", std::string("frames 1\nsnapshot ") + c.name + "\n", session, error), c.png)
        << error;
  }
}

class ScriptNumbers : public HostTest {
 protected:
  // A member of the fixture, so each test gets its own. Its prefix() is joined straight to file
  // names below, with no separator added.
  ScratchFolder scratch{"sundial-numbers"};
};

TEST_F(ScriptNumbers, EachEndOfARangePlaysAndOneBeyondIsRefusedBeforeAnyFrame) {
  struct Case {
    const char* line;
    const char* error;          // after the script's path; "" when it plays
    // Rows that are refused leave these at 0, and they are not looked at: the loop moves on before
    // it comes to a snapshot.
    int hour = 0, weather = 0;  // as its snapshot shows them (the host starts at noon, sunny)
  };
  // The case's line is the first of its script, hence ":1:" in each message. Where a command takes
  // two values, the second is checked as well: "key release 1043 -1" is refused for its -1
  // although 1043 is in range.
  const Case cases[] = {
      {"set weather 0", "", 12, 0},
      {"set weather 3", "", 12, 3},
      {"set weather 4", ":1: weather 4 is out of range 0..3"},
      {"set weather -1", ":1: weather -1 is out of range 0..3"},
      {"set hour 0", "", 0, 0},
      {"set hour 23", "", 23, 0},
      {"set hour -1", ":1: hour -1 is out of range 0..23"},
      {"key press 0", "", 12, 0},
      {"key hold 65535", "", 12, 0},
      {"key press 65536", ":1: key 65536 is out of range 0..65535"},
      {"key release 1043 -1", ":1: key -1 is out of range 0..65535"},
      {"pad hold 0 20", "", 12, 0},
      {"pad press -1", ":1: pad slot -1 is out of range 0..20"},
      {"screen 1 4096", "", 12, 0},
      {"screen 4096 1", "", 12, 0},
      {"screen 4097 448", ":1: screen width 4097 is out of range 1..4096"},
      {"screen 0 448", ":1: screen width 0 is out of range 1..4096"},
  };
  // Gives each case an output folder of its own. With a shared one, the folder left by a case that
  // played would make the "something was written" check of a later refusal fail.
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Must come before the session is played: a refused case expects the frame number to be 0,
    // which frames counted for an earlier case would spoil.
    sim::ResetHost();  // the frames of the case before
    sim::SessionOptions options;
    options.module = TEST_ACCESS_MODULE;
    options.script = scratch.prefix() + "edge.session";
    options.outFolder = scratch.prefix() + "out" + std::to_string(++run);
    // The stream is a temporary, closed at the end of this statement, so the whole script is on
    // disk before PlaySession opens it. Each case overwrites the same script file.
    std::ofstream(options.script, std::ios::binary) << c.line << "\nframes 1\nsnapshot edge.png\n";
    sim::SessionOutcome outcome;
    std::string report, error;
    const int rc = sim::PlaySession(options, outcome, report, error);
    // A refusal must leave no trace: no report, no frame played and no output folder. The expected
    // message is the script's path followed by the row's text, as in "...edge.session:1: hour -1
    // is out of range 0..23".
    if (c.error[0]) {
      EXPECT_EQ(rc, sim::RUN_REFUSED);
      EXPECT_EQ(error, options.script + c.error);
      EXPECT_EQ(report, "");
      EXPECT_EQ(sim::FrameNumber(), 0);
      EXPECT_FALSE(std::filesystem::exists(options.outFolder)) << "something was written";
      continue;
    }
    ASSERT_EQ(rc, sim::RUN_DONE) << error;
    EXPECT_EQ(outcome.frames, 1);
    // Asserted, not just expected, because the next lines index the first snapshot.
    ASSERT_EQ(outcome.snapshots.size(), 1u);
    EXPECT_EQ(outcome.snapshots[0].hour, c.hour);
    EXPECT_EQ(outcome.snapshots[0].weather, c.weather);
    EXPECT_TRUE(std::filesystem::exists(options.outFolder + "\\edge.png"));
  }
}

// A script of the most a script may hold is read; a byte more is refused,
// naming the limit.
TEST_F(ScriptNumbers, AScriptOfTheLimitIsReadAndOneByteMoreIsRefused) {
  // The same path serves both passes. The second opening truncates the file and writes the text
  // again with its extra byte.
  const std::string path = scratch.prefix() + "long.session";
  const std::string line = "frames 1\n";
  std::string text;
  while (text.size() + line.size() <= sim::MAX_SCRIPT_BYTES) text += line;
  // Whole lines seldom fill the limit exactly, so newlines make up the rest. With 1048576 bytes
  // and 9 to a line, 116508 lines take 1048572 and 4 newlines follow.
  text.append(sim::MAX_SCRIPT_BYTES - text.size(), '\n');
  for (const bool over : {false, true}) {
    SCOPED_TRACE(over ? "a byte over" : "the limit");
    // The extra byte is one more newline, which is harmless in a script, so length alone can be
    // the reason for the refusal.
    std::ofstream(path, std::ios::binary) << text << (over ? "\n" : "");
    sim::Session session;
    std::string error;
    EXPECT_EQ(sim::ReadSession(path, session, error), !over) << error;
    EXPECT_EQ(error, over ? path + ": longer than 1048576 bytes, the most a session script may hold" : "");
    if (!over) {
      // The division rounds down to the number of whole lines, 116508 at the limit of 1048576, so
      // the blank lines of the padding must not count as commands.
      EXPECT_EQ(session.commands.size(), sim::MAX_SCRIPT_BYTES / line.size());
    }
  }
}

// Sets a variable for one case and puts the old value back. (The C
// runtime cannot set an empty value: "" removes the variable.)
class ScopedVariable {
 public:
  // The old value is copied before the variable is set, since the pointer from getenv may not
  // outlive a change to the environment. The comma keeps both assignments under the `if`, so
  // `had_` is true only when there was a value to copy.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    _putenv_s(name, value);
  }
  // A variable that was not set before is removed again, by way of the empty value, and not left
  // behind for later tests.
  ~ScopedVariable() { _putenv_s(name_, had_ ? old_.c_str() : ""); }

 private:
  // The pointer is kept, not the characters, so the name must outlive this object. The callers
  // here pass string literals.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(TestVariables, EachIsAWholeNumberInItsRange) {
  struct Case {
    const char* name;
    const char* value;
    const char* error;  // "" when accepted
    // Wide enough for 4294967295, which a 32-bit signed integer cannot hold. Rows that are refused
    // leave it unread.
    long long read;
  };
  // The ranges differ in their lower end: the seeds and the slice accept 0, while the frames and
  // the number of slices start at 1. The last row is a proper whole number and is refused only
  // against the slice count: with 1 slice, 0 is the only one there is.
  const Case cases[] = {
      {"SUNDIAL_SOAK_SEED", "1234", "", 1234},
      {"SUNDIAL_SOAK_SEED", "0", "", 0},
      {"SUNDIAL_SOAK_SEED", "4294967295", "", 4294967295LL},
      {"SUNDIAL_SOAK_SEED", "abc", "SUNDIAL_SOAK_SEED takes a whole number 0..4294967295, not \"abc\"", 0},
      {"SUNDIAL_SOAK_SEED", "4294967296", "SUNDIAL_SOAK_SEED takes a whole number 0..4294967295, not \"4294967296\"",
       0},
      {"SUNDIAL_SOAK_SEED", "-1", "SUNDIAL_SOAK_SEED takes a whole number 0..4294967295, not \"-1\"", 0},
      {"SUNDIAL_SOAK_SEED", "0x10", "SUNDIAL_SOAK_SEED takes a whole number 0..4294967295, not \"0x10\"", 0},
      {"SUNDIAL_SOAK_SEED", "12 ", "SUNDIAL_SOAK_SEED takes a whole number 0..4294967295, not \"12 \"", 0},
      {"SUNDIAL_SOAK_FRAMES", "5000", "", 5000},
      {"SUNDIAL_SOAK_FRAMES", "-5", "SUNDIAL_SOAK_FRAMES takes a whole number 1..100000000, not \"-5\"", 0},
      {"SUNDIAL_SOAK_FRAMES", "0", "SUNDIAL_SOAK_FRAMES takes a whole number 1..100000000, not \"0\"", 0},
      {"SUNDIAL_SOAK_FRAMES", "1e6", "SUNDIAL_SOAK_FRAMES takes a whole number 1..100000000, not \"1e6\"", 0},
      {"SUNDIAL_FUZZ_SEED", "77", "", 77},
      {"SUNDIAL_FUZZ_SEED", "seven", "SUNDIAL_FUZZ_SEED takes a whole number 0..4294967295, not \"seven\"", 0},
      {"SUNDIAL_FUZZ_SLICES", "4", "", 4},
      {"SUNDIAL_FUZZ_SLICES", "0", "SUNDIAL_FUZZ_SLICES takes a whole number 1..100, not \"0\"", 0},
      {"SUNDIAL_FUZZ_SLICE", "0", "", 0},
      {"SUNDIAL_FUZZ_SLICE", "1", "SUNDIAL_FUZZ_SLICE 1 is not below SUNDIAL_FUZZ_SLICES 1 (slices count from 0)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    // Lives for one pass of the loop, so the variable is back as it was before the next row sets
    // its own.
    ScopedVariable set(c.name, c.value);
    std::string error;
    EXPECT_EQ(CheckTestVariables(error), c.error[0] == '\0');
    EXPECT_EQ(error, c.error);
    if (!c.error[0]) {
      // The -1 passed here is not the expected value of any row, so getting it back could not be
      // mistaken for the variable's value.
      EXPECT_EQ(TestVariableValue(c.name, -1), c.read);
    }
  }
  {
    // The shipped module is named by its path, which must be a file.
    ScopedVariable set("SUNDIAL_PRODUCT_MODULE", "no-such-folder\\sundial.asi");
    std::string error;
    EXPECT_FALSE(CheckTestVariables(error));
    EXPECT_THAT(error, testing::StartsWith("SUNDIAL_PRODUCT_MODULE names no file: "));
    // The value set has no leading backslash, yet one is expected here, so the message must show
    // the path with a folder before it and not just repeat the value.
    EXPECT_THAT(error, testing::EndsWith("\\no-such-folder\\sundial.asi"));
  }
  // Both guards are gone by now, so this checks the real environment of the run. It would also
  // fail if a guard had left a bad value behind.
  std::string error;
  EXPECT_TRUE(CheckTestVariables(error)) << "the variables as the run was started: " << error;
}

// The script's commands stand once, in ScriptGrammar: each reads as its
// example line, and --help and the modder's page list them, in order, as it says.
TEST(ScriptGrammar, HelpAndModdersPageListTheCommandsAsTheGrammarHasThem) {
  // Folded to single spaces, so that a command's form and meaning can be found as one string
  // however the help lays them out in columns and lines.
  const std::string help = OneLine(sim::UsageText("simhost"));
  std::vector<std::string> grammar;
  for (const sim::ScriptCommandForm& c : sim::ScriptGrammar()) {
    SCOPED_TRACE(c.form);
    sim::Session session;
    std::string error;
    ASSERT_TRUE(sim::ParseSession("example", "frames 1\n" + c.example + "\n", session, error)) << error;
    // Compares the first words, so that an example cannot stand under another command. A form or
    // example of one word has no space, and substr then takes all of it.
    EXPECT_EQ(c.example.substr(0, c.example.find(' ')), c.form.substr(0, c.form.find(' ')));
    EXPECT_NE(help.find(c.form + " " + c.meaning), std::string::npos) << "not in --help";
    // Written as a row of the page reads once its outer bars and code marks are gone, for the
    // comparison at the end.
    grammar.push_back(c.form + " | " + c.meaning);
  }
  for (int i = 0; i < sim::CONTROL_NAME_COUNT; ++i) EXPECT_NE(help.find(sim::CONTROL_NAMES[i].name), std::string::npos);

  // The modder's page's table of commands, its code marks and escaped bars taken out.
  std::ifstream page(std::string(SUNDIAL_SOURCE_DIR) + "/docs/modding.md");
  // The page is opened in text mode, where Windows turns CRLF into a newline. That matters below,
  // where the heading is compared whole and an empty line ends the table.
  ASSERT_TRUE(page);
  std::vector<std::string> rows;
  bool inTable = false;
  for (std::string line; std::getline(page, line);) {
    // Rows count only after this exact heading, so other tables earlier on the page are passed
    // over. If the heading is reworded, no rows are found and the comparison at the end fails.
    if (line == "| Command | What it does |") inTable = true;
    if (!inTable || line.rfind("| `", 0) != 0) {
      // The rule under the heading does not start with a bar and a code mark, so it is skipped
      // without ending the table. The first empty line ends it, which keeps later tables out.
      if (inTable && line.empty()) break;
      continue;
    }
    std::string row;
    // Starts after the opening "| " and stops before the closing " |". A row "| `frames N` | plays
    // N |" comes out as "frames N | plays N".
    for (size_t i = 2; i + 2 < line.size(); ++i) {
      // Drops only the backslash. The bar after it is copied on the next step, so "a\|b" gives
      // "a|b". The loop's bound keeps the look at the next character inside the line.
      if (line[i] == '\\' && line[i + 1] == '|') continue;
      if (line[i] != '`') row += line[i];
    }
    rows.push_back(row);
  }
  // Compares count, text and order, so a command missing from the page, one too many or two
  // swapped all fail.
  EXPECT_THAT(rows, ::testing::ElementsAreArray(grammar));
}

}  // namespace
