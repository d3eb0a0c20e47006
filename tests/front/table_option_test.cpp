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

#include "core/host_run.h"
#include "front/session.h"
#include "model/frame.h"
#include "model/host_addresses.h"
#include "model/module.h"
#include "model/timecycle_host.h"
#include "model/timecycle_loader.h"
#include "scratch_folder.h"
#include "table_cases.h"
#include "test_environment.h"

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
  return TextLines(FileText(good.outFolder + "\\DATA\\timecyc.dat"));
}

TEST_F(TableOption, UnreadableTableStopsBeforeTheFirstFrameNamingFileAndLine) {
  const std::vector<std::string> lines = SavedLines(Options("good", ""));
  ASSERT_EQ(lines.size(), 212u);
  ASSERT_EQ(lines[4], "// Midnight");  // the first row stands on line 6
  ASSERT_EQ(lines[90], "// 4PM");      // and CLOUDY's 4PM row on line 92
  using enum TableCase::Kind;
  for (const TableCase& c : RefusedTables(lines)) {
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

// The rule the run stands in a game folder by, and the window's title names
// the game folder by: the file DATA/timecyc.dat in any letters, nothing else.
TEST_F(TableOption, AGameFoldersOwnTableIsDataTimecycDatAndNothingElse) {
  constexpr size_t NONE = std::string::npos;
  const std::pair<const char*, size_t> cases[] = {
      {"game/DATA/timecyc.dat", 5},
      {"C:\\my game\\data\\TimeCyc.DAT", 11},
      {"DATA/timecyc.dat", 0},
      {"/DATA/timecyc.dat", 1},
      {"game/DATA/other.dat", NONE},
      {"game/DATA2/timecyc.dat", NONE},
      {"game/MYDATA/timecyc.dat", NONE},
      {"game/timecyc.dat", NONE},
      {"timecyc.dat", NONE},
      {"game/DATA/timecyc.dat.bak", NONE},
  };
  for (const auto& [table, at] : cases) EXPECT_EQ(sim::GameDataFolderAt(table), at) << table;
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
      // Only a folder named DATA makes a game folder, not one whose name starts or ends so.
      {"a table in a folder named DATABASE", "base-game/DATABASE/timecyc.dat", true, false, false},
      {"a table in a folder named MYDATA", "my-game/MYDATA/timecyc.dat", true, false, false},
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
    // Shown as Windows writes it, with backslashes throughout, like the folder.
    const std::string copy = options.outFolder + "\\DATA\\timecyc.dat";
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
    // Nor was the table's folder taken for a game's DATA, with a file saved beside it.
    const fs::path game = fs::path(table).parent_path().parent_path();
    if (std::string(c.table).find('/') != std::string::npos && !fs::equivalent(game / "DATA" / "timecyc.dat", table)) {
      EXPECT_FALSE(fs::exists(game / "DATA")) << "the save went into " << game / "DATA";
    }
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
  EXPECT_NE(report.find("  " + options.outFolder +
                        "\\DATA\\timecyc.dat: 212 lines, the copy of the table, not saved in it\n"),
            std::string::npos)
      << report;
}

TEST_F(TableOption, OddButReadableTablesLoadAsTheirRowsSay) {
  const std::vector<std::string> lines = SavedLines(Options("good", ""));
  ASSERT_EQ(lines.size(), 212u);
  const std::string good = folder + "good.dat";
  WriteText("good.dat", Joined(lines, "\r\n"));
  ASSERT_EQ(sim::LoadTimecycleFile(good), "");
  const std::vector<uint8_t> table = sim::TimecycleBytes();
  for (const TableCase& c : OddReadableTables(lines)) {
    SCOPED_TRACE(c.name);
    sim::ClearTimecycle();
    EXPECT_EQ(sim::LoadTimecycleFile(WriteText(c.name, c.text)), "");
    EXPECT_TRUE(sim::TimecycleBytes() == table) << "another table was read";
  }
}

}  // namespace
