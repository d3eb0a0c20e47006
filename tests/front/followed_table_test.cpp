// A window beside a text editor: the run that follows its table (--follow)
// takes a change made outside in and loads it when nothing is unsaved,
// waits while values are, and lets SAVE FILE write over it; its report says
// what became of each change. The modder's edits are the host table's values
// set between frames, as the editor's keys set them.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "core/host_run.h"
#include "front/session.h"
#include "model/host_addresses.h"
#include "model/module.h"
#include "model/timecycle_host.h"
#include "scratch_folder.h"
#include "table_cases.h"
#include "test_environment.h"

namespace {

namespace fs = std::filesystem;
using Kind = sim::HostRun::FileEvent::Kind;

// The editor on, two pages back to "SAVE FILE" and the action.
constexpr const char* SAVE = SUNDIAL_TEST_DATA "/save.session";
// The editor on, three pages back to "LOAD FILE" and the action.
constexpr const char* LOAD = SUNDIAL_TEST_DATA "/load.session";

double NoonAmbientRed() { return sim::TimecycleValue(sim::col::AMB_R, 12, 0); }

class FollowedTable : public ::testing::Test {
 protected:
  void TearDown() override { sim::UnloadModule(); }

  // A game folder's own table, or (`copied`) a table of another name.
  sim::HostRunOptions Options(bool copied) {
    table = folder + (copied ? "mine.dat" : "game/DATA/timecyc.dat");
    fs::create_directories(fs::path(table).parent_path());
    std::ofstream(table, std::ios::binary) << original;
    sim::HostRunOptions o;
    o.module = ProductModule();
    o.table = table;
    o.outFolder = folder + "out";
    o.outGiven = copied;
    o.worksOnTable = true;
    o.follows = true;
    return o;
  }
  void Edit(int value) { std::ofstream(table, std::ios::binary) << WithNoonAmbientRed(original, value); }
  static void Play(sim::HostRun& run, const std::string& script) {
    sim::Session session;
    sim::SessionOutcome outcome;
    std::string error;
    ASSERT_TRUE(sim::ParseSession("script", script, session, error)) << error;
    ASSERT_TRUE(sim::RunSession(run, session, outcome, error, false)) << error;
  }
  static std::vector<Kind> Kinds(const sim::HostRun& run) {
    std::vector<Kind> kinds;
    for (const sim::HostRun::FileEvent& e : run.FileEvents()) kinds.push_back(e.kind);
    return kinds;
  }

  ScratchFolder scratch{"sundial-follow"};
  const std::string folder = scratch.prefix();
  const std::string original = FileText(SUNDIAL_TEST_DATA "/timecyc_small.dat");
  std::string table;
};

// Nothing unsaved: each change is loaded before the next frame, the game
// folder's file in place, any other into its copy (the original never written).
TEST_F(FollowedTable, AChangeIsLoadedWhenNothingIsUnsaved) {
  for (bool copied : {false, true}) {
    SCOPED_TRACE(copied ? "a copy" : "in the game folder");
    sim::HostRunOptions options = Options(copied);
    std::string report;
    {
      sim::HostRun run(options);
      ASSERT_EQ(run.Status(), sim::RUN_DONE) << run.Error();
      EXPECT_NE(run.WorkingTableLine().find("; following " + table), std::string::npos) << run.WorkingTableLine();
      run.RunShownFrames(2);
      Edit(77);
      run.RunShownFrames(1);
      EXPECT_EQ(NoonAmbientRed(), 77);
      sim::HostRun::OutsideChange pending;
      EXPECT_FALSE(run.PendingChange(pending));
      EXPECT_EQ(run.UnsavedValues(), 0);
      Edit(78);
      run.RunShownFrames(1);
      EXPECT_EQ(NoonAmbientRed(), 78);
      const Kind changed = copied ? Kind::ORIGINAL_CHANGED : Kind::CHANGED_OUTSIDE;
      EXPECT_EQ(Kinds(run), (std::vector<Kind>{changed, Kind::FOLLOWED, changed, Kind::FOLLOWED}));
      if (copied) {
        EXPECT_EQ(FileText(run.WorkingTable()), WithNoonAmbientRed(original, 78));
      }
      report = run.Report("heading", "");
    }
    const std::string fate = copied ? "followed: taken into the copy and loaded" : "followed: loaded";
    EXPECT_NE(report.find("  after frame 2: " + table + " changed outside the run; " + fate + "\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("  after frame 3: " + table + " changed outside the run; " + fate + "\n"), std::string::npos)
        << report;
    EXPECT_EQ(FileText(table), WithNoonAmbientRed(original, 78)) << "the followed file was written";
  }
}

// Values unsaved: the change waits, the edit stays; then SAVE FILE writes
// over it, or, once the edit is undone, the change is taken in after all.
TEST_F(FollowedTable, AChangeWaitsWhileValuesAreUnsaved) {
  struct Case {
    const char* name;
    bool copied, save;
    const char* fate;
    double noonRed;  // after the run
  };
  const Case cases[] = {
      {"saved over", false, true, "waited while 1 value was unsaved; SAVE FILE wrote over it in frame 13", 50},
      {"undone", false, false, "waited while 1 value was unsaved; followed: loaded", 77},
      {"saved in the copy", true, true,
       "waited while 1 value was unsaved; not taken in: SAVE FILE kept the edits in the copy in frame 13", 50},
      {"undone in the copy", true, false, "waited while 1 value was unsaved; followed: taken into the copy and loaded",
       77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::HostRunOptions options = Options(c.copied);
    std::string report;
    {
      sim::HostRun run(options);
      ASSERT_EQ(run.Status(), sim::RUN_DONE) << run.Error();
      run.RunShownFrames(2);
      const double before = NoonAmbientRed();
      sim::SetTimecycleValue(sim::col::AMB_R, 12, 0, 50);
      Edit(77);
      run.RunShownFrames(5);
      EXPECT_EQ(NoonAmbientRed(), 50) << "the unsaved edit was thrown away";
      sim::HostRun::OutsideChange pending;
      ASSERT_TRUE(run.PendingChange(pending));
      EXPECT_EQ(pending.file, table);
      EXPECT_TRUE(pending.followed);
      EXPECT_EQ(pending.intoCopy, c.copied);
      if (c.save) {
        Play(run, FileText(SAVE));
      } else {
        sim::SetTimecycleValue(sim::col::AMB_R, 12, 0, before);
        run.RunShownFrames(1);
      }
      EXPECT_FALSE(run.PendingChange(pending));
      EXPECT_EQ(NoonAmbientRed(), c.noonRed);
      report = run.Report("heading", "");
    }
    EXPECT_NE(report.find("  after frame 2: " + table + " changed outside the run; " + c.fate + "\n"),
              std::string::npos)
        << report;
    if (c.save && !c.copied) {
      EXPECT_NE(FileText(table), WithNoonAmbientRed(original, 77)) << "not written over";
    }
    if (c.copied) {
      EXPECT_EQ(FileText(table), WithNoonAmbientRed(original, 77)) << "the original was written";
    }
  }
}

// An editor that holds the original as it writes it: the copy cannot be
// made then, the change stays pending, and it is taken in once the file is free.
TEST_F(FollowedTable, AnOriginalHeldByItsEditorIsTakenInOnceFree) {
  sim::HostRunOptions options = Options(true);
  sim::HostRun run(options);
  ASSERT_EQ(run.Status(), sim::RUN_DONE) << run.Error();
  run.RunShownFrames(1);
  Edit(77);
  const HANDLE held = CreateFileA(table.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  run.RunShownFrames(2);
  sim::HostRun::OutsideChange pending;
  EXPECT_TRUE(run.PendingChange(pending));
  EXPECT_NE(NoonAmbientRed(), 77);
  CloseHandle(held);
  run.RunShownFrames(1);
  EXPECT_FALSE(run.PendingChange(pending));
  EXPECT_EQ(NoonAmbientRed(), 77);
  EXPECT_EQ(Kinds(run), (std::vector<Kind>{Kind::ORIGINAL_CHANGED, Kind::FOLLOWED}));
}

// A followed file the loader refuses leaves the table as it was and names
// the file as the modder knows it, at its line; a removed one waits for its
// return. Without --follow a change waits for LOAD FILE.
TEST_F(FollowedTable, ARefusedRemovedOrUnfollowedChangeLeavesTheTable) {
  sim::HostRunOptions options = Options(false);
  std::string report;
  {
    sim::HostRun run(options);
    ASSERT_EQ(run.Status(), sim::RUN_DONE) << run.Error();
    run.RunShownFrames(1);
    const double before = NoonAmbientRed();
    std::ofstream(table, std::ios::binary) << original.substr(0, original.find("// 1AM"));
    run.RunShownFrames(1);
    ASSERT_EQ(run.FileEvents().back().kind, Kind::FOLLOW_REFUSED);
    EXPECT_EQ(run.FileEvents().back().text.rfind(table + ":", 0), 0u) << run.FileEvents().back().text;
    EXPECT_EQ(NoonAmbientRed(), before);
    sim::HostRun::OutsideChange pending;
    EXPECT_FALSE(run.PendingChange(pending)) << "a refusal answers the change";

    fs::remove(table);
    run.RunShownFrames(1);
    ASSERT_TRUE(run.PendingChange(pending));
    EXPECT_TRUE(pending.removed);
    Edit(77);
    run.RunShownFrames(1);
    EXPECT_EQ(NoonAmbientRed(), 77);
    report = run.Report("heading", "");
  }
  EXPECT_NE(report.find(" changed outside the run; followed: the host's loader refused it: " + table + ":"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("  after frame 2: " + table + " removed outside the run; changed again after frame 3\n"),
            std::string::npos)
      << report;

  options.follows = false;
  {
    sim::HostRun run(options);
    ASSERT_EQ(run.Status(), sim::RUN_DONE) << run.Error();
    run.RunShownFrames(1);
    Edit(80);
    run.RunShownFrames(1);
    sim::HostRun::OutsideChange pending;
    ASSERT_TRUE(run.PendingChange(pending));
    EXPECT_FALSE(pending.followed);
    EXPECT_EQ(NoonAmbientRed(), 77) << "taken in without --follow";
    Play(run, FileText(LOAD));
    EXPECT_EQ(NoonAmbientRed(), 80);
    EXPECT_FALSE(run.PendingChange(pending));
    report = run.Report("heading", "");
  }
  EXPECT_NE(report.find("  after frame 1: " + table + " changed outside the run; LOAD FILE read it in frame 10\n"),
            std::string::npos)
      << report;
}

}  // namespace
