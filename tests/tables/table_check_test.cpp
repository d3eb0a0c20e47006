// --check FILE...: the file read as the host's loader reads it, so that it
// finds errors exactly when the loader refuses the file, the first being
// the loader's own message; every fault in a row, going on to the next;
// then a warning for each value that the editor could never have set or
// will change on its own; exit 0 sound, 1 warnings only, 2 errors.
#include "front/table_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "host_fixture.h"
#include "model/timecycle_host.h"
#include "model/timecycle_loader.h"
#include "scratch_folder.h"
#include "table_cases.h"
#include "test_environment.h"

namespace {

namespace col = sim::col;

// A table of the module's save: its Midnight SUNNY row on line 6, 1AM
// SUNNY on line 8, CLOUDY's 4PM on line 92; some of its values surprise.
std::vector<std::string> SmallTable() { return TextLines(FileText(SUNDIAL_TEST_DATA "/timecyc_small.dat")); }

// The same with every value 0: a sound table.
std::vector<std::string> SoundTable() {
  std::vector<std::string> lines = SmallTable();
  const std::regex value("[^ \t]+");
  for (std::string& line : lines) {
    // Lines that begin with "//" stay as they are. In the others each run of non-blanks becomes
    // one "0", so the count of values and the blanks between them do not change.
    if (line.rfind("//", 0) != 0) line = std::regex_replace(line, value, "0");
  }
  return lines;
}

// The lines with values of row line `number` replaced: column (from 0), text.
std::vector<std::string> WithValues(std::vector<std::string> lines, int number,
                                    const std::vector<std::pair<int, std::string>>& values) {
  // Line numbers count from 1, as in the checker's messages, while the vector counts from 0.
  std::string& line = lines[number - 1];
  std::vector<std::string> words;
  std::regex blanks("[ \t]+");
  // The pair {-1, 0} yields in turn the text before a match and the match itself, so "7 8 9"
  // becomes "7", " ", "8", " ", "9". Column 2 is then words[4]. This needs a row that starts with
  // a value: leading blanks would put an empty word first and shift the columns. The iterator
  // points into the line, so the line may be cleared only after the loop has copied every piece.
  for (std::sregex_token_iterator w(line.begin(), line.end(), blanks, {-1, 0}), end; w != end; ++w) words.push_back(*w);
  for (const auto& [column, text] : values) words[2 * column] = text;  // the blanks between stand at odd places
  line.clear();
  for (const std::string& w : words) line += w;
  return lines;
}

// Googletest builds a new fixture object for each test, so each has a ScratchFolder of its own,
// and two tests may both write a "many.dat".
class TableCheck : public HostTest {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    // Binary mode keeps CR LF, a lone CR and NUL bytes exactly as given, which the expected
    // messages depend on. The temporary stream closes at the end of the statement, so the file is
    // complete before its path is handed out.
    std::ofstream(scratch.prefix() + name, std::ios::binary) << text;
    return scratch.prefix() + name;
  }

  ScratchFolder scratch{"sundial-check"};
};

// Each case goes to the checker. Where a case carries a reason, the loader reads the same path
// too, and both must give the path followed by that reason. For a case without one, the checker
// must find no error and the loader is not run.
TEST_F(TableCheck, FindsErrorsExactlyWhenTheLoaderRefusesAndFirstGivesTheLoadersMessage) {
  const std::vector<std::string> lines = SmallTable();
  ASSERT_EQ(lines.size(), 212u);
  ASSERT_EQ(lines[4], "// Midnight");
  ASSERT_EQ(lines[90], "// 4PM");
  std::vector<TableCase> cases = RefusedTables(lines);
  const std::vector<TableCase> readable = OddReadableTables(lines);
  cases.insert(cases.end(), readable.begin(), readable.end());
  cases.push_back({"good.dat", Joined(lines, "\r\n"), TableCase::Kind::TEXT, ""});

  // One snapshot serves the whole loop, because the loader is called just for files it must
  // refuse, and none of those may alter the table.
  const std::vector<uint8_t> before = sim::TimecycleBytes();
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch.prefix() + c.name;
    if (c.kind == TableCase::Kind::TEXT) Write(c.name, c.text);
    // A folder stands where a file is expected. A case that is neither TEXT nor FOLDER creates
    // nothing at its path.
    if (c.kind == TableCase::Kind::FOLDER) std::filesystem::create_directory(path);
    const sim::TableCheck check = sim::CheckTable(path);
    if (c.reason.empty()) {
      EXPECT_THAT(check.errors, testing::IsEmpty());
      continue;
    }
    EXPECT_EQ(sim::LoadTimecycleFile(path), path + c.reason);
    // Comparing inside EXPECT_TRUE makes a failure print this note instead of the bytes of both
    // tables.
    EXPECT_TRUE(sim::TimecycleBytes() == before) << "the loader changed the table of a file it refused";
    // ASSERT leaves the test here if there are no errors, as front() on an empty vector is
    // undefined.
    ASSERT_THAT(check.errors, testing::Not(testing::IsEmpty()));
    EXPECT_EQ(check.errors.front(), path + c.reason);
    EXPECT_EQ(check.Result(), sim::CHECK_ERRORS);
  }
}

TEST_F(TableCheck, GoesOnPastAFaultInARowToTheNextRowAsFarAsTheFileCanBeFollowed) {
  const std::vector<std::string> lines = SoundTable();
  // Columns count from 0 here but from 1 in the messages, so column 2 is reported as value 3, and
  // column 21 below as value 22.
  std::vector<std::string> many = WithValues(lines, 6, {{2, "x"}});  // Amb B
  many = WithValues(many, 92, {{21, "40000"}});                      // Shdw
  many[9] = many[9] + std::string(1, '\0');                          // 2AM SUNNY: read past, as the loader does
  many[11] = "1 2 3";                                                // 3AM SUNNY
  many[13] = std::string(2100, '7');                                 // 4AM SUNNY: too long, still a row
  many[14] = std::string(3, '\0');                                   // a line of NUL bytes
  many.erase(many.begin() + 200, many.begin() + 202);                // FOGGY's 6PM heading and row
  // After the faults, a value that surprises still shows.
  many = WithValues(many, 100, {{18, "0.25"}});  // 8PM CLOUDY's SunSz

  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> errors;  // after "PATH"
  };
  const Case cases[] = {
      {"many.dat",
       Joined(many),
       {":6: Midnight SUNNY: value 3 (Amb B) \"x\" is not a whole number", ":12: 3AM SUNNY: 3 values, 40 expected",
        ":14: line longer than 2046 characters", ":15: a line of NUL bytes (\\x00), neither a row nor a comment",
        ":92: 4PM CLOUDY: value 22 (Shdw) 40000 is out of range for 16 bits (-32768..32767)",
        ":201: the headings jump from \"// 5PM\" to \"// 7PM\"; the file ends after 95 rows, 96 expected"}},
      // Where the file cannot be followed, the check stops.
      {"bom-and-more.dat",
       "\xEF\xBB\xBF" + Joined(many),
       {":1: starts with a UTF-8 byte order mark; save the file without one"}},
      {"cr-and-more.dat",
       WithLine(WithValues(lines, 92, {{0, "x"}}), 7, "// 1AM\rnote"),
       {":7: a line ends in CR alone; save the file with CR LF or LF line ends"}},
      {"rows-and-more.dat",
       Joined(lines) + lines[5] + "\n" + "1 2 3\n",
       {":213: a second row after the heading \"// 11PM\"; more than 96 rows"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.text);
    std::vector<std::string> expected;
    for (const std::string& e : c.errors) expected.push_back(path + e);
    const sim::TableCheck check = sim::CheckTable(path);
    EXPECT_THAT(check.errors, testing::ElementsAreArray(expected));
    // The loader stops at one message, so it is compared with the first expected error alone.
    EXPECT_EQ(sim::LoadTimecycleFile(path), expected.front()) << "the loader's message is not the first";
  }
  // The file written by the first case is checked again for its warnings. The match is exact, so
  // the missing row must not add heading warnings. The value 0.25 is exact in binary and halfway
  // between two decimals; it goes to the even digit, giving 0.2.
  const sim::TableCheck check = sim::CheckTable(scratch.prefix() + "many.dat");
  EXPECT_THAT(
      check.warnings,
      testing::ElementsAre(scratch.prefix() +
                           "many.dat:100: warning: 8PM CLOUDY, SunSz 0.25: more than one decimal, which the next "
                           "save rounds to 0.2"));
}

// Every case edits one row of the all-zero table, so whatever is warned of comes from the values
// listed. The zeros left in that row break no rule themselves: a FogSt of 0 is not above a FarClp
// of 0.
TEST_F(TableCheck, WarnsOfEachValueTheEditorCouldNeverHaveSetOrWillChange) {
  const std::vector<std::string> lines = SoundTable();
  struct Case {
    const char* name;
    int line;  // 8 is 1AM SUNNY
    std::vector<std::pair<int, std::string>> values;
    std::vector<std::string> warnings;  // after "PATH:LINE: warning: HOUR WEATHER, "
  };
  const std::string ranged = "a colour component outside 0..255";
  const std::string fog = "a fog start above the far clip of the same hour and weather";
  // Warnings follow the order of the columns, not that of the edits: SunSz comes before SprBght
  // although SprBght is listed first. One value can draw two, as Blur B -0.5 does, being below 0
  // and a fraction; the save cuts it toward zero. An infinity or NaN draws just its own warning,
  // not a range one as well; 1e39 is an infinity because it exceeds the largest float. 0.05 rounds
  // up to 0.1 because the nearest float lies slightly above it, while 99999.9 passes although its
  // float is 99999.8984375, since one decimal gives the same float back.
  const Case cases[] = {
      {"a colour component at its ends", 8, {{col::AMB_R, "255"}, {col::BOTTOM_CLOUD_B, "0"}}, {}},
      {"a colour component past them",
       8,
       {{col::AMB_R, "256"}, {col::BOTTOM_CLOUD_B, "-1"}},
       {"Amb R 256: " + ranged, "BottomCloud B -1: " + ranged}},
      {"a 16-bit value at its ends", 8, {{col::SHDW, "255"}, {col::TREE_SHD, "0"}}, {}},
      {"a 16-bit value past them",
       8,
       {{col::SHDW, "256"}, {col::TREE_SHD, "-1"}},
       {"Shdw 256: a 16-bit value outside 0..255", "TreeShd -1: a 16-bit value outside 0..255"}},
      {"a blur component at its ends", 8, {{col::BLUR_R, "255"}, {col::BLUR_A, "0"}}, {}},
      {"a blur component past them",
       8,
       {{col::BLUR_R, "256"}, {col::BLUR_A, "-1"}},
       {"Blur R 256: a blur component outside 0..255", "Blur A -1: a blur component outside 0..255"}},
      {"a blur value with a fraction",
       8,
       {{col::BLUR_G, "254.5"}, {col::BLUR_B, "-0.5"}},
       {"Blur G 254.5: a blur value with a fraction, which the editor drops as soon as page 21 is shown, and the "
        "save writes 254",
        "Blur B -0.5: a blur component outside 0..255",
        "Blur B -0.5: a blur value with a fraction, which the editor drops as soon as page 21 is shown, and the "
        "save writes 0"}},
      {"floats at their pages' bounds",
       8,
       {{col::SPR_BGHT, "1.0"}, {col::SUN_SZ, "100000.0"}, {col::LIGHT_ON_GROUND, "0.0"}},
       {}},
      {"floats past them",
       8,
       {{col::SPR_BGHT, "1.1"}, {col::SUN_SZ, "100000.1"}, {col::LIGHT_ON_GROUND, "-0.1"}},
       {"SunSz 100000.1: a float above the editor's bound of 100000.0",
        "SprBght 1.1: a float above the editor's bound of 1.0", "LightOnGround -0.1: a float below 0"}},
      {"not numbers, infinities and a negative zero",
       8,
       {{col::SUN_SZ, "nan"},
        {col::SPR_SZ, "-inf"},
        {col::SPR_BGHT, "1e39"},
        {col::FAR_CLP, "-0.0"},
        {col::BLUR_A, "inf"}},
       {"SunSz nan: not a number (NaN)", "SprSz -inf: an infinity", "SprBght 1e39: an infinity",
        "FarClp -0.0: a negative zero (-0.0)", "Blur A inf: an infinity"}},
      {"floats the save writes back as they are",
       8,
       {{col::SUN_SZ, "0.10"}, {col::SPR_SZ, "99999.9"}, {col::FAR_CLP, "3"}, {col::LIGHT_ON_GROUND, "+0.5"}},
       {}},
      {"floats of more than one decimal",
       8,
       {{col::SUN_SZ, "0.25"}, {col::SPR_SZ, "0.05"}, {col::FAR_CLP, "1e-45"}},
       {"SunSz 0.25: more than one decimal, which the next save rounds to 0.2",
        "SprSz 0.05: more than one decimal, which the next save rounds to 0.1",
        "FarClp 1e-45: more than one decimal, which the next save rounds to 0.0"}},
      // As much of a value as a line shows: a value that long whole, a longer one cut.
      {"values of 40 and 41 characters",
       8,
       {{col::SUN_SZ, "0.25" + std::string(36, '0')}, {col::SPR_SZ, "0.05" + std::string(37, '0')}},
       {"SunSz 0.25" + std::string(36, '0') + ": more than one decimal, which the next save rounds to 0.2",
        "SprSz 0.05" + std::string(36, '0') + "...: more than one decimal, which the next save rounds to 0.1"}},
      {"a fog start at the far clip", 8, {{col::FAR_CLP, "5.0"}, {col::FOG_ST, "5.0"}}, {}},
      {"a fog start beyond it",
       8,
       {{col::FAR_CLP, "5.0"}, {col::FOG_ST, "5.1"}},
       {"FogSt 5.1: " + fog + " (FarClp 5.0)"}},
      {"another hour and weather", 92, {{col::SKY_TOP_G, "300"}}, {"Sky top G 300: " + ranged}},
  };
  const std::string path = scratch.prefix() + "table.dat";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same file, starting again from the untouched lines, so no edit
    // carries over to the next.
    Write("table.dat", Joined(WithValues(lines, c.line, c.values)));
    const std::string where =
        path + ":" + std::to_string(c.line) + ": warning: " + (c.line == 8 ? "1AM SUNNY, " : "4PM CLOUDY, ");
    std::vector<std::string> expected;
    for (const std::string& w : c.warnings) expected.push_back(where + w);
    const sim::TableCheck check = sim::CheckTable(path);
    EXPECT_THAT(check.errors, testing::IsEmpty());
    EXPECT_THAT(check.warnings, testing::ElementsAreArray(expected));
    // With errors ruled out above, the result depends on the warnings alone.
    EXPECT_EQ(check.Result(), expected.empty() ? sim::CHECK_SOUND : sim::CHECK_WARNINGS);
  }
}

// The hour of a row comes from its place in the table, and the heading is compared with that. A
// heading that names no hour, such as free words or a bare "//", is accepted.
TEST_F(TableCheck, WarnsOfAHeadingThatNamesAnotherHourThanItsRowWhenEveryRowIsInPlace) {
  const std::vector<std::string> lines = SoundTable();
  ASSERT_EQ(lines[6], "// 1AM");
  const std::string heading = ":7: warning: 1AM SUNNY, the heading ";
  const std::string saved = " names another hour than its row; the next save writes \"// 1AM\"";
  std::vector<std::string> twoHeadings = lines;  // the last one above the row counts
  twoHeadings.insert(twoHeadings.begin() + 7, "// 1AM");
  std::vector<std::string> swapped = lines;  // 1AM's and 2AM's headings, on lines 7 and 9
  // Both rows stay in place, so each of the two headings is wrong for its row and each warns.
  std::swap(swapped[6], swapped[8]);
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> warnings;  // after "PATH"
  };
  // The heading is quoted as it stands in the file, with its trailing space kept and a tab shown
  // as the four characters \x09. In row-missing.dat a comment replaces the 1AM row, which leaves
  // 95 rows.
  const Case cases[] = {
      {"another.dat", WithLine(lines, 7, "// 3PM"), {heading + "\"// 3PM\"" + saved}},
      {"tabbed.dat", WithLine(lines, 7, "//\t3PM "), {heading + "\"//\\x093PM \"" + saved}},
      {"swapped.dat",
       Joined(swapped),
       {heading + "\"// 2AM\"" + saved,
        ":9: warning: 2AM SUNNY, the heading \"// 1AM\" names another hour than its row; the next save writes "
        "\"// 2AM\""}},
      {"own-words.dat", WithLine(lines, 7, "// one in the morning"), {}},
      {"no-heading.dat", WithLine(lines, 7, "//"), {}},
      {"two-headings.dat", Joined(twoHeadings), {}},
      // A row missing shifts every heading after it: the error says where, and no heading warns.
      {"row-missing.dat", WithLine(lines, 8, "// gone"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.text);
    std::vector<std::string> expected;
    for (const std::string& w : c.warnings) expected.push_back(path + w);
    const sim::TableCheck check = sim::CheckTable(path);
    EXPECT_THAT(check.warnings, testing::ElementsAreArray(expected));
    // The name is wrapped in a std::string so that the text is compared and not two pointers. The
    // missing row is the one case here that must give an error.
    EXPECT_EQ(check.errors.empty(), std::string(c.name) != "row-missing.dat");
  }
}

TEST_F(TableCheck, SeveralFilesExitWithTheWorstEachCountedOnItsOwnByRuleAndInAll) {
  const std::vector<std::string> lines = SoundTable();
  const std::string sound = Write("sound.dat", Joined(lines));
  const std::string warned = Write("warned.dat", Joined(WithValues(lines, 8, {{col::SHDW, "256"}})));
  // WithLine returns the joined text, so TextLines splits it again before WithValues can edit the
  // row. The file ends up breaking three rules with four warnings: the heading, one NaN and two
  // 16-bit values.
  const std::string many =
      Write("many.dat", Joined(WithValues(TextLines(WithLine(lines, 7, "// 2AM")), 8,
                                          {{col::SUN_SZ, "nan"}, {col::SHDW, "-1"}, {col::TREE_SHD, "300"}})));
  const std::string missing = scratch.prefix() + "missing.dat";
  const std::string warning = warned + ":8: warning: 1AM SUNNY, Shdw 256: a 16-bit value outside 0..255\n";
  const std::string shorts = "  a 16-bit value outside its range: ";
  struct Case {
    std::vector<std::string> files;
    int result;
    std::string report;
  };
  // For each file the report gives its messages, then its count line, then a tally of the rules
  // that were broken. A line for all files, with its own tally, follows when more than one is
  // given. A file named twice counts twice, hence "3 files". A missing file does not stop the next
  // from being checked, and its error sets the result over the other's warning. In the last case
  // the tallies add up: 4 and 1 warnings make 5, and 2 and 1 of the 16-bit kind make 3.
  const Case cases[] = {
      {{sound}, sim::CHECK_SOUND, sound + ": 0 errors, 0 warnings\n"},
      {{sound, warned, sound},
       sim::CHECK_WARNINGS,
       sound + ": 0 errors, 0 warnings\n" + warning + warned + ": 0 errors, 1 warning\n" + shorts + "1\n" + sound +
           ": 0 errors, 0 warnings\n" + "3 files: 0 errors, 1 warning\n" + shorts + "1\n"},
      {{missing, warned},
       sim::CHECK_ERRORS,
       missing + ": cannot open the file (No such file or directory)\n" + missing + ": 1 error, 0 warnings\n" +
           warning + warned + ": 0 errors, 1 warning\n" + shorts + "1\n" + "2 files: 1 error, 1 warning\n" + shorts +
           "1\n"},
      // Counted by rule in the rules' order, not the file's.
      {{many, warned},
       sim::CHECK_WARNINGS,
       many +
           ":7: warning: 1AM SUNNY, the heading \"// 2AM\" names another hour than its row; the next save writes "
           "\"// 1AM\"\n" +
           many + ":8: warning: 1AM SUNNY, SunSz nan: not a number (NaN)\n" + many +
           ":8: warning: 1AM SUNNY, Shdw -1: a 16-bit value outside 0..255\n" + many +
           ":8: warning: 1AM SUNNY, TreeShd 300: a 16-bit value outside 0..255\n" + many + ": 0 errors, 4 warnings\n" +
           shorts + "2\n  not a number (NaN): 1\n" + "  a heading that names another hour than its row: 1\n" + warning +
           warned + ": 0 errors, 1 warning\n" + shorts + "1\n" + "2 files: 0 errors, 5 warnings\n" + shorts +
           "3\n  not a number (NaN): 1\n  a heading that names another hour than its row: 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.size());
    std::string report;
    EXPECT_EQ(sim::CheckTables(c.files, report), c.result);
    // The whole text is compared, so the order of lines, the singular "1 warning" and the final
    // line end are all fixed by this test.
    EXPECT_EQ(report, c.report);
  }
}

}  // namespace
