// Starting from a time-cycle file of one's own (--table): the host's loader
// reads it before the first frame, a file it cannot read stops the run
// before then with FILE:line: reason, and a save of what it read gives the
// same file back.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/frame.h"
#include "model/host_addresses.h"
#include "core/host_run.h"
#include "model/module.h"
#include "scratch_folder.h"
#include "front/session.h"
#include "test_environment.h"
#include "model/timecycle_host.h"

namespace {

namespace fs = std::filesystem;

// The editor on, two pages back to "SAVE FILE" and the action.
constexpr const char* SAVE_SESSION = SUNDIAL_TEST_DATA "/save.session";

// Values from one end of each column's range to the other over the 96
// rows: the whole range of its type for the integers, -100000.0..100000.0
// in tenths for the floats, whole numbers for the blur floats (the file
// holds them as whole numbers).
double GeneratedValue(int column, int row) {
  const double k = row / 95.0;
  switch (sim::addr::COLUMNS[column].type) {
    case sim::addr::ColumnType::INT32:
      return std::floor(INT32_MIN + (double(INT32_MAX) - INT32_MIN) * k);
    case sim::addr::ColumnType::INT16:
      return std::floor(INT16_MIN + (double(INT16_MAX) - INT16_MIN) * k);
    case sim::addr::ColumnType::FLOAT:
      if (column >= sim::col::BLUR_R) return std::round(-100000 + 200000 * k);
      return std::round((-100000 + 200000 * k) * 10) / 10 + (column % 7) * 0.1;
  }
  return 0;
}

class TableOption : public ::testing::Test {
 protected:
  void TearDown() override { sim::UnloadModule(); }

  std::string WriteText(const std::string& name, const std::string& text) {
    std::ofstream(folder + name, std::ios::binary) << text;
    return folder + name;
  }
  sim::SessionOptions Options(const std::string& out, const std::string& table) {
    sim::SessionOptions o;
    o.module = ProductModule();
    o.script = SAVE_SESSION;
    o.outFolder = folder + out;
    o.table = table;
    return o;
  }

  ScratchFolder scratch{"sundial-table"};
  const std::string folder = scratch.prefix();
};

TEST_F(TableOption, SavedTableStartedFromAndSavedAgainIsTheSameFile) {
  // The generated table, saved by the module.
  sim::SessionOptions first = Options("first", "");
  std::string error;
  sim::SessionOutcome outcome;
  {
    sim::HostRun run(first);
    ASSERT_EQ(run.Status(), sim::RUN_DONE) << run.Error();
    for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) {
      for (int row = 0; row < 96; ++row) sim::SetTimecycleValue(c, row % 24, row / 24, GeneratedValue(c, row));
    }
    sim::Session save;
    ASSERT_TRUE(sim::ParseSession("save", FileText(SAVE_SESSION), save, error)) << error;
    ASSERT_TRUE(sim::RunSession(run, save, outcome, error)) << error;
  }
  const std::string firstFile = first.outFolder + "\\DATA\\timecyc.dat";
  const std::string saved = FileText(firstFile);
  ASSERT_NE(saved, "");

  // Started from it, saved again without an edit.
  sim::SessionOptions second = Options("second", firstFile);
  std::string report;
  ASSERT_EQ(sim::PlaySession(second, outcome, report, error), sim::RUN_DONE) << error;
  EXPECT_NE(report.find("started from the table " + firstFile), std::string::npos) << report;
  EXPECT_TRUE(FileText(second.outFolder + "\\DATA\\timecyc.dat") == saved) << "the second save differs";
  EXPECT_TRUE(FileText(firstFile) == saved) << "the table started from was written over";

  // What the loader read is the generated table, the blur floats and the
  // ends of the integer ranges included.
  for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) {
    for (int row = 0; row < 96; ++row) {
      SCOPED_TRACE(testing::Message() << sim::addr::COLUMNS[c].name << " row " << row);
      EXPECT_FLOAT_EQ(float(sim::TimecycleValue(c, row % 24, row / 24)), float(GeneratedValue(c, row)));
    }
  }
}

// The host's own table as the module saves it, line by line: a good file to
// damage.
std::vector<std::string> SavedLines(sim::SessionOptions good) {
  sim::SessionOutcome outcome;
  std::string report, error;
  EXPECT_EQ(sim::PlaySession(good, outcome, report, error), sim::RUN_DONE) << error;
  std::vector<std::string> lines;
  std::istringstream in(FileText(good.outFolder + "\\DATA\\timecyc.dat"));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, const char* end = "\n") {
  std::string joined;
  for (const std::string& l : lines) joined += l + end;
  return joined;
}

// The lines joined, line `number` (from 1) replaced.
std::string WithLine(std::vector<std::string> lines, int number, const std::string& replacement) {
  lines[number - 1] = replacement;
  return Joined(lines);
}

// ASCII text as UTF-16, little- or big-endian, as a "Unicode" save writes it.
std::string Utf16(const std::string& text, bool big) {
  std::string wide;
  for (const char c : text) wide += big ? std::string{'\0', c} : std::string{c, '\0'};
  return wide;
}

TEST_F(TableOption, UnreadableTableStopsBeforeTheFirstFrameNamingFileAndLine) {
  const std::vector<std::string> lines = SavedLines(Options("good", ""));
  ASSERT_EQ(lines.size(), 212u);
  ASSERT_EQ(lines[4], "// Midnight");  // the first row stands on line 6
  ASSERT_EQ(lines[90], "// 4PM");      // and CLOUDY's 4PM row on line 92
  const std::string good = Joined(lines);
  auto withLine = [&](int number, const std::string& replacement) { return WithLine(lines, number, replacement); };
  // Line `number` with its values changed: value `index` (from 1) replaced
  // by `word` (or taken out when `word` is empty), or the row cut to `keep`
  // values.
  auto changed = [&](int number, int index, const std::string& word, int keep = 40) {
    std::istringstream w(lines[number - 1]);
    std::vector<std::string> values;
    for (std::string v; w >> v;) values.push_back(v);
    if (index > 0 && word.empty()) values.erase(values.begin() + index - 1), --keep;
    if (index > 0 && !word.empty()) values[index - 1] = word;
    if (index == 0 && !word.empty()) values.push_back(word);
    values.resize(keep);
    std::string row;
    for (const std::string& v : values) row += (row.empty() ? "" : " ") + v;
    return withLine(number, row);
  };
  // Lines `first`..`last` taken out, or written twice.
  auto without = [&](int first, int last) {
    std::vector<std::string> copy = lines;
    copy.erase(copy.begin() + first - 1, copy.begin() + last);
    return Joined(copy);
  };
  auto doubled = [&](int first, int last) {
    std::vector<std::string> copy = lines;
    copy.insert(copy.begin() + last, lines.begin() + first - 1, lines.begin() + last);
    return Joined(copy);
  };
  // The rows alone, with no heading to tell where one is missing.
  std::vector<std::string> rows;
  for (const std::string& l : lines) {
    if (l.rfind("//", 0) != 0) rows.push_back(l);
  }
  const std::string bareRows = Joined(std::vector<std::string>(rows.begin(), rows.end() - 1));
  const std::string extraRow = Joined(rows) + rows.back() + "\n";

  const std::string slashedRow = "/" + lines[5];
  const std::string slashedValue = slashedRow.substr(0, slashedRow.find_first_of(" \t"));
  // The first row with `between` before value `next` (from 0) instead of a
  // space, and how a message shows the fifth value joined to the sixth.
  std::istringstream firstRow(lines[5]);
  std::vector<std::string> values;
  for (std::string v; firstRow >> v;) values.push_back(v);
  auto splitBy = [&](size_t next, const std::string& between) {
    std::string row;
    for (size_t i = 0; i < values.size(); ++i) row += (i == 0 ? "" : i == next ? between : " ") + values[i];
    return withLine(6, row);
  };
  auto fifthAndSixth = [&](const std::string& shown) { return values[4] + shown + values[5]; };

  enum Kind { TEXT, NO_FILE, FOLDER };
  struct Case {
    const char* name;
    std::string text;
    Kind kind;
    std::string reason;  // after "PATH"
  };
  const Case cases[] = {
      {"cut.dat", changed(6, 0, "", 25), TEXT, ":6: 25 values, 40 expected"},
      // Counted before the types, which the values left would no longer fit.
      {"dropped.dat", changed(16, 5, ""), TEXT, ":16: 39 values, 40 expected"},
      {"word.dat", changed(6, 3, "seventy-two"), TEXT, ":6: value 3 (Amb B) \"seventy-two\" is not a whole number"},
      {"float.dat", changed(8, 19, "big"), TEXT, ":8: value 19 (SunSz) \"big\" is not a number"},
      {"short.dat", changed(6, 22, "40000"), TEXT,
       ":6: value 22 (Shdw) 40000 is out of range for 16 bits (-32768..32767)"},
      // One past each end of a 16-bit column, which would wrap to the other.
      {"short-high.dat", changed(6, 22, "32768"), TEXT,
       ":6: value 22 (Shdw) 32768 is out of range for 16 bits (-32768..32767)"},
      {"short-low.dat", changed(8, 24, "-32769"), TEXT,
       ":8: value 24 (TreeShd) -32769 is out of range for 16 bits (-32768..32767)"},
      {"int-high.dat", changed(6, 1, "2147483648"), TEXT,
       ":6: value 1 (Amb R) 2147483648 is out of range for 32 bits (-2147483648..2147483647)"},
      {"long.dat", changed(6, 0, "7", 41), TEXT, ":6: more than 40 values"},
      // A comment starts with "//" and stands on its own line.
      {"slash.dat", withLine(5, "/ Midnight"), TEXT,
       ":5: \"/\" at the start of the line: a comment stands on its own line and starts with \"//\""},
      {"slash-row.dat", withLine(6, slashedRow), TEXT,
       ":6: \"" + slashedValue +
           "\" at the start of the line: a comment stands on its own line and starts with \"//\""},
      {"hash.dat", withLine(5, "# Midnight"), TEXT,
       ":5: \"#\" at the start of the line: a comment stands on its own line and starts with \"//\""},
      {"semicolon.dat", withLine(5, ";Midnight"), TEXT,
       ":5: \";Midnight\" at the start of the line: a comment stands on its own line and starts with \"//\""},
      {"note.dat", withLine(6, lines[5] + "\t// note"), TEXT,
       ":6: \"//\" after value 40 (Blur A): a comment stands on its own line and starts with \"//\""},
      {"inside.dat", changed(6, 4, "//"), TEXT,
       ":6: \"//\" after value 3 (Amb B): a comment stands on its own line and starts with \"//\""},
      // Invisible in an editor; read as part of a value they were.
      {"bom.dat", "\xEF\xBB\xBF" + good, TEXT, ":1: starts with a UTF-8 byte order mark; save the file without one"},
      {"utf16le.dat", "\xFF\xFE" + Utf16(good, false), TEXT,
       ":1: starts with a UTF-16 byte order mark (FF FE), a \"Unicode\" save; save the file as ANSI text"},
      {"utf16be.dat", "\xFE\xFF" + Utf16(good, true), TEXT,
       ":1: starts with a UTF-16 byte order mark (FE FF), a \"Unicode\" save; save the file as ANSI text"},
      {"utf16.dat", Utf16(good, false), TEXT,
       ":1: is UTF-16 text, a NUL byte beside each character (a \"Unicode\" save); save the file as ANSI text"},
      {"nbsp.dat", splitBy(5, "\xC2\xA0"), TEXT,
       ":6: value 5 (Dir G) \"" + fifthAndSixth("\\xc2\\xa0") +
           "\" holds a non-breaking space (\\xc2\\xa0); values are separated by spaces or tabs"},
      {"nbsp-ansi.dat", splitBy(5, "\xA0"), TEXT,
       ":6: value 5 (Dir G) \"" + fifthAndSixth("\\xa0") +
           "\" holds a non-breaking space (\\xa0); values are separated by spaces or tabs"},
      // An A0 byte inside another letter ("à") is no space.
      {"letter.dat", changed(6, 5, "4\xC3\xA0"), TEXT, ":6: value 5 (Dir G) \"4\\xc3\\xa0\" is not a whole number"},
      {"mac.dat", Joined(lines, "\r"), TEXT, ":1: a line ends in CR alone; save the file with CR LF or LF line ends"},
      {"stray-cr.dat", withLine(7, "// 1AM\rnote"), TEXT,
       ":7: a line ends in CR alone; save the file with CR LF or LF line ends"},
      {"wide.dat", withLine(3, "//" + std::string(2045, '-')), TEXT, ":3: line longer than 2046 characters"},
      // NUL bytes where a row or comment should be, named at their line.
      {"nul-row.dat", splitBy(4, std::string("\0 ", 2)), TEXT,
       ":6: a NUL byte (\\x00) after value 4 (Dir R) cuts the row short"},
      {"nul-start.dat", withLine(6, '\0' + lines[5]), TEXT,
       ":6: a NUL byte (\\x00) before value 1 (Amb R) cuts the row short"},
      {"zeros.dat", std::string(12000, '\0'), TEXT, ":1: a line of NUL bytes (\\x00), neither a row nor a comment"},
      {"nul-tail.dat", good + std::string(4000, '\0'), TEXT,
       ":213: a line of NUL bytes (\\x00), neither a row nor a comment"},
      // A row missing: where the headings show it.
      {"rows.dat", withLine(212, "// no last row"), TEXT,
       ":211: no row after the heading \"// 11PM\"; the file ends after 95 rows, 96 expected"},
      {"gone.dat", without(8, 8), TEXT,
       ":7: no row after the heading \"// 1AM\"; the file ends after 95 rows, 96 expected"},
      {"blank.dat", withLine(53, ""), TEXT,
       ":52: no row after the heading \"// 11PM\"; the file ends after 95 rows, 96 expected"},
      {"gap.dat", without(91, 92), TEXT,
       ":91: the headings jump from \"// 3PM\" to \"// 5PM\"; the file ends after 95 rows, 96 expected"},
      {"bare.dat", bareRows, TEXT, ":95: the file ends after 95 rows, 96 expected"},
      {"empty.dat", "", TEXT, ":1: no rows, 96 expected"},
      // A row too many: where the headings show an hour had its row already.
      {"doubled-row.dat", doubled(92, 92), TEXT, ":93: a second row after the heading \"// 4PM\"; more than 96 rows"},
      {"doubled-hour.dat", doubled(91, 92), TEXT,
       ":93: the heading \"// 4PM\" again, though that hour had its row on line 92; more than 96 rows"},
      {"doubled-last.dat", doubled(212, 212), TEXT,
       ":213: a second row after the heading \"// 11PM\"; more than 96 rows"},
      {"extra.dat", extraRow, TEXT, ":97: more than 96 rows"},
      {"fifth.dat", good + "// Midnight\n" + lines[5] + "\n", TEXT, ":214: more than 96 rows"},
      {"missing.dat", "", NO_FILE, ": cannot open the file (No such file or directory)"},
      {"folder.dat", "", FOLDER, ": a folder, not a time-cycle file"},
      // Comments of a megabyte: a table far larger than any real one.
      {"huge.dat", good + Joined(std::vector<std::string>(50000, "// padding of the table")), TEXT,
       ": larger than 1 MiB (1048576 bytes); a time-cycle file is some 10 to 20 KB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + c.name;
    if (c.kind == TEXT) WriteText(c.name, c.text);
    if (c.kind == FOLDER) fs::create_directory(path);
    sim::SessionOptions options = Options(std::string("out-") + c.name, path);
    sim::SessionOutcome outcome;
    std::string report, error;
    EXPECT_EQ(sim::PlaySession(options, outcome, report, error), sim::RUN_REFUSED);
    EXPECT_EQ(error, path + c.reason);
    EXPECT_EQ(report, "");
    EXPECT_EQ(sim::FrameNumber(), 0);
    EXPECT_EQ(sim::LoadedModule(), nullptr);
    EXPECT_FALSE(fs::exists(options.outFolder)) << "something was written";
  }
}

// The editor on, three pages back to "LOAD FILE" and the action (frame 8),
// then one page on to "SAVE FILE" and the action (frame 11).
constexpr const char* LOAD_THEN_SAVE =
    "pad hold decrease\npad press switch\nframes 1\npad release decrease\n"
    "key press page-back\nframes 2\nkey press page-back\nframes 2\nkey press page-back\nframes 2\n"
    "key press action\nframes 1\nkey press page-forward\nframes 2\nkey press action\nframes 1\n";

// The first value of sunny noon's row, as a modder edits it.
std::string WithNoonAmbientRed(std::string text, int value) {
  const size_t row = text.find('\n', text.find("// Midday")) + 1;
  const size_t end = text.find_first_of(" \t", row);
  return text.replace(row, end - row, std::to_string(value));
}

void RunScript(sim::HostRun& run, const std::string& text) {
  sim::Session session;
  sim::SessionOutcome outcome;
  std::string error;
  ASSERT_TRUE(sim::ParseSession("script", text, session, error)) << error;
  ASSERT_TRUE(sim::RunSession(run, session, outcome, error, false)) << error;
}

// The window stands in a game folder whose own DATA\timecyc.dat it was given:
// LOAD FILE rereads the modder's edit, and the save, its backup and its
// temporary file go beside it, as in the game. Nothing goes to --out.
TEST_F(TableOption, AGameFoldersTableIsWorkedOnInPlace) {
  using Kind = sim::HostRun::FileEvent::Kind;
  for (const char* name : {"game/DATA/timecyc.dat", "other game/data/TimeCyc.DAT"}) {
    SCOPED_TRACE(name);
    const std::string table = folder + name;
    fs::create_directories(fs::path(table).parent_path());
    const std::string original = FileText(SUNDIAL_TEST_DATA "/timecyc_small.dat");
    std::ofstream(table, std::ios::binary) << original;
    sim::SessionOptions options = Options("out", table);
    options.worksOnTable = true;
    std::string report, edited;
    {
      sim::HostRun run(options);
      ASSERT_EQ(run.Status(), sim::RUN_DONE) << run.Error();
      EXPECT_EQ(run.WorkingTable(), table);
      EXPECT_FALSE(run.WorksOnCopy());
      EXPECT_EQ(run.WorkingTableLine(),
                "working on " + table + " in its game folder: LOAD FILE rereads it, SAVE FILE writes it");
      run.RunShownFrames(1);
      edited = WithNoonAmbientRed(original, 77);
      std::ofstream(table, std::ios::binary) << edited;
      RunScript(run, LOAD_THEN_SAVE);
      EXPECT_EQ(sim::TimecycleValue(sim::col::AMB_R, 12, 0), 77);
      std::vector<std::pair<Kind, int>> events;
      for (const sim::HostRun::FileEvent& e : run.FileEvents()) events.push_back({e.kind, e.frame});
      EXPECT_EQ(events,
                (std::vector<std::pair<Kind, int>>{{Kind::CHANGED_OUTSIDE, 1}, {Kind::LOADED, 9}, {Kind::SAVED, 12}}));
      report = run.Report("heading", "");
    }
    const std::string data = fs::path(table).parent_path().string() + "\\";
    EXPECT_EQ(FileText(data + "timecyc.dat.bak"), edited) << "the backup is not the file as the modder left it";
    // The table is in the writer's own format: the save gives its bytes back.
    EXPECT_TRUE(FileText(table) == edited) << "the save lost the modder's value";
    EXPECT_FALSE(fs::exists(data + "timecyc.dat.new"));
    EXPECT_FALSE(fs::exists(options.outFolder)) << "the run wrote its output folder";
    EXPECT_NE(report.find("started from the table " + table + ", worked on in its game folder\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("  frame 12: saved " + table + "\n"), std::string::npos) << report;
  }
}

// Any other table, or a game folder's with --out given, is copied into the
// output folder's DATA: the run loads and saves the copy and never writes
// the table. A script only reads it, and saves into the output folder.
TEST_F(TableOption, AnyOtherTableIsCopiedAndNeverWritten) {
  struct Case {
    const char* name;
    const char* table;
    bool worksOnTable;  // the window
    bool outGiven;
    bool readOnly;
  };
  const Case cases[] = {
      {"a file of another name", "mine.dat", true, false, false},
      {"a read-only file of another name", "mine-ro.dat", true, false, true},
      {"a game folder's table with --out given", "game/DATA/timecyc.dat", true, true, false},
      {"a game folder's table in a script", "script-game/DATA/timecyc.dat", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string table = folder + c.table;
    fs::create_directories(fs::path(table).parent_path());
    const std::string original = FileText(SUNDIAL_TEST_DATA "/timecyc_small.dat");
    std::ofstream(table, std::ios::binary) << original;
    if (c.readOnly) SetFileAttributesA(table.c_str(), FILE_ATTRIBUTE_READONLY);
    sim::SessionOptions options = Options(std::string("out-") + std::to_string(&c - cases), table);
    options.worksOnTable = c.worksOnTable;
    options.outGiven = c.outGiven;
    const std::string copy = options.outFolder + "/DATA/timecyc.dat";
    std::string report;
    {
      sim::HostRun run(options);
      ASSERT_EQ(run.Status(), sim::RUN_DONE) << run.Error();
      EXPECT_EQ(run.WorkingTable(), copy);
      EXPECT_EQ(run.WorksOnCopy(), c.worksOnTable);
      EXPECT_EQ(FileText(copy), c.worksOnTable ? original : "");
      if (c.worksOnTable) {
        EXPECT_EQ(run.WorkingTableLine(), "working on a copy of " + table + ": " + copy +
                                              " (LOAD FILE reads the copy, SAVE FILE writes it; " + table +
                                              " is not written)");
      }
      // A modder's edit of the copy is what LOAD FILE reads.
      if (c.worksOnTable) std::ofstream(copy, std::ios::binary) << WithNoonAmbientRed(original, 66);
      RunScript(run, LOAD_THEN_SAVE);
      EXPECT_EQ(run.FileEvents().back().kind, sim::HostRun::FileEvent::Kind::SAVED);
      EXPECT_EQ(sim::TimecycleValue(sim::col::AMB_R, 12, 0), c.worksOnTable ? 66 : 0);
      report = run.Report("heading", "");
    }
    SetFileAttributesA(table.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(FileText(table) == original) << "the table was written";
    EXPECT_FALSE(fs::exists(table + ".bak"));
    EXPECT_NE(FileText(copy), "");
    EXPECT_EQ(report.find("worked on as a copy") != std::string::npos, c.worksOnTable) << report;
  }

  // A copy left unsaved is listed as the copy, not as a file written from outside.
  sim::SessionOptions options = Options("unsaved", folder + "mine.dat");
  options.worksOnTable = true;
  std::string report;
  {
    sim::HostRun run(options);
    run.RunShownFrames(3);
    report = run.Report("heading", "");
  }
  EXPECT_NE(
      report.find("  " + options.outFolder + "/DATA/timecyc.dat: 212 lines, the copy of the table, not saved in it\n"),
      std::string::npos)
      << report;
}

TEST_F(TableOption, OddButReadableTablesLoadAsTheirRowsSay) {
  const std::vector<std::string> lines = SavedLines(Options("good", ""));
  ASSERT_EQ(lines.size(), 212u);
  auto withLine = [&](int number, const std::string& replacement) { return WithLine(lines, number, replacement); };
  const std::string good = folder + "good.dat";
  WriteText("good.dat", Joined(lines, "\r\n"));
  ASSERT_EQ(sim::LoadTimecycleFile(good), "");
  const std::vector<uint8_t> table = sim::TimecycleBytes();

  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"lf.dat", Joined(lines)},
      // NUL bytes at a row's end and in a comment, which the host reads past.
      {"nul-row-end.dat", withLine(6, lines[5] + std::string(3, '\0'))},
      {"nul-comment.dat", withLine(4, lines[3] + '\0' + "x")},
      {"wide-comment.dat", withLine(3, "//" + std::string(2044, '-'))},
      // Headings of one's own say nothing: 96 rows load.
      {"headings.dat", withLine(7, "// 3PM")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::ClearTimecycle();
    EXPECT_EQ(sim::LoadTimecycleFile(WriteText(c.name, c.text)), "");
    EXPECT_TRUE(sim::TimecycleBytes() == table) << "another table was read";
  }
}

}  // namespace
