// Session scripts played through a run of the host: a refused script runs
// nothing and writes nothing, and the run's summary says what the run saw
// happen (the build, the editor, each load and save, the values left unsaved).
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "front/session.h"
#include "host_fixture.h"
#include "picture_ink.h"
#include "pictures/png_file.h"
#include "pictures/render.h"
#include "scratch_folder.h"
#include "test_environment.h"

namespace {

class SessionRun : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    options.script = folder + "test.session";
    options.outFolder = folder + "out";
    options.module = ProductModule();
  }
  void WriteScript(const std::string& text) { std::ofstream(options.script, std::ios::binary) << text; }
  bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

  ScratchFolder scratch{"sundial-session"};
  const std::string folder = scratch.prefix();
  sim::SessionOptions options;
};

TEST_F(SessionRun, BadScriptRunsNoFrameAndWritesNothing) {
  struct Case {
    const char* text;
    const char* error;  // after the script's path
  };
  const Case cases[] = {
      {"frames 2\nsnapshot one.png\npad press switch\nframes 1\nbogus\n", ":5: unknown command \"bogus\""},
      {"frames 2\nsnapshot one.png\nframes two\n", ":3: bad number \"two\" for frame count"},
      {"frames 2\nsnapshot one.png\nscreen 640\n", ":3: missing screen height"},
      {"frames 2\nsnapshot one.png\nframes 1\nsnapshot con.png\n",
       ":4: picture name \"con.png\" is a device name of Windows"},
      {"frames 2\nsnapshot a\x01"
       "b.png\n",
       ":2: picture name \"a\\x01b.png\" must be a plain file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteScript(c.text);
    sim::SessionOutcome outcome;
    std::string report, error;
    EXPECT_EQ(sim::PlaySession(options, outcome, report, error), 2);
    EXPECT_EQ(error, options.script + c.error);
    EXPECT_EQ(report, "");
    EXPECT_EQ(sim::FrameNumber(), 0);
    EXPECT_FALSE(Exists(options.outFolder));
  }
}

TEST_F(SessionRun, MissingScriptIsReportedAndWritesNothing) {
  sim::SessionOutcome outcome;
  std::string report, error;
  EXPECT_EQ(sim::PlaySession(options, outcome, report, error), 2);
  EXPECT_EQ(error, "cannot read the session script " + options.script + " (No such file or directory)");
  EXPECT_FALSE(Exists(options.outFolder));
}

TEST_F(SessionRun, ShippedDemoShowsEachStepAndSavesTheEditedSky) {
  options.script = SUNDIAL_SOURCE_DIR "/sessions/demo.session";
  options.module = ProductModule();
  sim::SessionOutcome outcome;
  std::string report, error;
  ASSERT_EQ(sim::PlaySession(options, outcome, report, error), 0) << error;

  struct Expected {
    const char* file;
    const char* page;  // "" when the editor is off
    const char* status;
  };
  const Expected expected[] = {
      {"00-game.png", "", ""},
      {"01-editor-on.png", "HOUR", "12"},
      {"02-sky-top.png", "SKY TOP", "  >40  110  200"},
      {"03-sky-top-raised.png", "SKY TOP", "   40  110 >240"},
      {"04-hour.png", "HOUR", "14"},
      {"05-save-page.png", "SAVE FILE", ""},
      {"06-saved.png", "SAVE FILE", "TIMECYC.DAT  SAVED"},
      {"07-editor-off.png", "", ""},
  };
  ASSERT_EQ(outcome.snapshots.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].file);
    const sim::SnapshotSummary& s = outcome.snapshots[i];
    EXPECT_EQ(s.file, expected[i].file);
    EXPECT_EQ(s.overlayDrawn, expected[i].page[0] != '\0');
    EXPECT_EQ(s.page, expected[i].page);
    EXPECT_EQ(s.status, expected[i].status);
    EXPECT_NE(report.find(expected[i].file), std::string::npos);
    EXPECT_TRUE(Exists(options.outFolder + "\\" + expected[i].file));
  }

  // The raised blue shows at the top of the sky (under the noon's faint
  // blur tint) and in the preview box.
  sim::Picture before, raised;
  ASSERT_TRUE(sim::ReadPng(options.outFolder + "\\02-sky-top.png", before));
  ASSERT_TRUE(sim::ReadPng(options.outFolder + "\\03-sky-top-raised.png", raised));
  EXPECT_EQ(raised.At(0, 0).r, before.At(0, 0).r);
  EXPECT_EQ(raised.At(0, 0).g, before.At(0, 0).g);
  EXPECT_GE(raised.At(0, 0).b, before.At(0, 0).b + 30);
  EXPECT_EQ(sim::RgbText(raised.At(600, 408)), "40 110 240");

  // The saved file holds it: noon's sunny row, its sky top the seventh to
  // ninth values.
  std::ifstream saved(options.outFolder + "\\DATA\\timecyc.dat");
  ASSERT_TRUE(saved) << "no DATA\\timecyc.dat";
  std::string line, noon;
  int lines = 0;
  for (bool next = false; std::getline(saved, line); ++lines) {
    if (next && noon.empty()) noon = line;
    next = line == "// Midday" && noon.empty();
  }
  EXPECT_EQ(lines, 212);
  std::istringstream values(noon);
  int v[9] = {};
  for (int& x : v) values >> x;
  EXPECT_EQ(v[6], 40);
  EXPECT_EQ(v[7], 110);
  EXPECT_EQ(v[8], 240);
  EXPECT_NE(report.find("\\DATA\\timecyc.dat: 212 lines, saved in this run"), std::string::npos);
}

// The editor on, three pages back to "LOAD FILE" and the action: the host's
// loader runs in frame 8.
constexpr const char* LOAD_PAGE_SCRIPT =
    "pad hold decrease\npad press switch\nframes 1\npad release decrease\n"
    "key press page-back\nframes 2\nkey press page-back\nframes 2\nkey press page-back\nframes 2\n"
    "key press action\nframes 1\n";

// --screen holds for the whole run: the script's screen lines are not
// followed, and the summary names each; without it, the script's size stands.
TEST_F(SessionRun, ScreenOptionWinsOverTheScriptsScreenLines) {
  WriteScript("frames 1\nsnapshot first.png\nscreen 320 200\nframes 1\nsnapshot second.png\n");
  struct Case {
    bool fixed;
    int width, height;  // of the second picture
  };
  for (const Case& c : {Case{true, 800, 600}, Case{false, 320, 200}}) {
    SCOPED_TRACE(c.fixed ? "--screen 800 600" : "no --screen");
    options.outFolder = folder + (c.fixed ? "fixed" : "free");
    options.screenWidth = 800;
    options.screenHeight = 600;
    options.screenFixed = c.fixed;
    sim::SessionOutcome outcome;
    std::string report, error;
    ASSERT_EQ(sim::PlaySession(options, outcome, report, error), sim::RUN_DONE) << error;
    sim::Picture first, second;
    ASSERT_TRUE(sim::ReadPng(options.outFolder + "\\first.png", first));
    ASSERT_TRUE(sim::ReadPng(options.outFolder + "\\second.png", second));
    EXPECT_EQ(first.width, 800);
    EXPECT_EQ(second.width, c.width);
    EXPECT_EQ(second.height, c.height);
    const std::string note = "  " + options.script + ":3: screen not followed: --screen 800 600 holds for the run\n";
    EXPECT_EQ(report.find(note) != std::string::npos, c.fixed) << report;
  }
}

// A snapshot is of the frame last run, all of it: an hour and weather set
// after that frame show in the next frame's picture and listing, not in
// this one's.
TEST_F(SessionRun, ASnapshotTakesTheHourAndWeatherOfItsFrameWithItsPicture) {
  WriteScript(
      "set hour 6\nframes 1\nsnapshot before.png\nset hour 20\nset weather FOGGY\nsnapshot set.png\n"
      "frames 1\nsnapshot after.png\n");
  sim::SessionOutcome outcome;
  std::string report, error;
  ASSERT_EQ(sim::PlaySession(options, outcome, report, error), sim::RUN_DONE) << error;
  ASSERT_EQ(outcome.snapshots.size(), 3u);
  const std::pair<int, int> shown[] = {{6, 0}, {6, 0}, {20, 3}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(outcome.snapshots[i].file);
    EXPECT_EQ(std::make_pair(outcome.snapshots[i].hour, outcome.snapshots[i].weather), shown[i]);
  }
  const std::string out = options.outFolder + "\\";
  EXPECT_TRUE(FileText(out + "set.png") == FileText(out + "before.png"));
  EXPECT_FALSE(FileText(out + "after.png") == FileText(out + "before.png"));
  EXPECT_NE(report.find("  set.png                  frame 1    hour  6 SUNNY"), std::string::npos) << report;
}

TEST_F(SessionRun, SummaryNamesTheBuildAndWhetherTheEditorWasInstalled) {
  struct Case {
    int build;
    const char* module;
    const char* script;
    const char* head;  // after "session PATH: "
  };
  const Case cases[] = {
      {1, ProductModule(), "frames 1\n", "build 1, editor installed; 1 frame, 0 pictures\n"},
      {4, ProductModule(), "frames 2\nsnapshot a.png\n", "build 4, editor not installed; 2 frames, 1 picture\n"},
      {0, ProductModule(), "frames 3\n", "no known build, editor not installed; 3 frames, 0 pictures\n"},
      // Another plug-in takes over the per-frame call, and nothing else.
      {1, "neighbour.dll", "frames 1\n", "build 1, editor not installed; 1 frame, 0 pictures\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module + std::string(" in build ") + std::to_string(c.build));
    options.build = c.build;
    options.module = c.module;
    WriteScript(c.script);
    sim::SessionOutcome outcome;
    std::string report, error;
    ASSERT_EQ(sim::PlaySession(options, outcome, report, error), 0) << error;
    EXPECT_EQ(report.substr(0, report.find('\n') + 1), "session " + options.script + ": " + c.head);
  }
}

TEST_F(SessionRun, SummaryListsAsSavedOnlyWhatThisRunWrote) {
  struct Case {
    const char* name;
    const char* table;   // DATA\timecyc.dat before the run; null for none
    const char* backup;  // DATA\timecyc.dat.bak before the run
    bool save;
    // After the output folder, or whole when they begin with a space, {out} standing for the folder.
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"nothing there, nothing saved", nullptr, nullptr, false, {"  no DATA/timecyc.dat saved"}},
      {"nothing there, saved",
       nullptr,
       nullptr,
       true,
       {"  frame 6: saved {out}\\DATA\\timecyc.dat", "\\DATA\\timecyc.dat: 212 lines, saved in this run",
        "  no DATA/timecyc.dat.bak: no file stood there before the first save"}},
      {"an old backup, nothing saved",
       nullptr,
       "old\n",
       false,
       {"  no DATA/timecyc.dat saved", "\\DATA\\timecyc.dat.bak: 1 line, there before the run and kept"}},
      {"an old table, nothing saved",
       "// a header\n",
       nullptr,
       false,
       {"\\DATA\\timecyc.dat: 1 line, there before the run and not saved in it"}},
      {"an old table and backup, nothing saved",
       "a\nb\n",
       "old\n",
       false,
       {"\\DATA\\timecyc.dat: 2 lines, there before the run and not saved in it",
        "\\DATA\\timecyc.dat.bak: 1 line, there before the run and kept"}},
      {"an old table, saved",
       "// a header\n",
       nullptr,
       true,
       {"  frame 6: saved {out}\\DATA\\timecyc.dat", "\\DATA\\timecyc.dat: 212 lines, saved in this run",
        "\\DATA\\timecyc.dat.bak: 1 line, the file as it was before the first save"}},
      {"an old table and backup, saved",
       "a\nb\n",
       "old\n",
       true,
       {"  frame 6: saved {out}\\DATA\\timecyc.dat", "\\DATA\\timecyc.dat: 212 lines, saved in this run",
        "\\DATA\\timecyc.dat.bak: 1 line, there before the run and kept"}},
  };
  options.module = ProductModule();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(options.outFolder);
    std::filesystem::create_directories(options.outFolder + "\\DATA");
    if (c.table) std::ofstream(options.outFolder + "\\DATA\\timecyc.dat", std::ios::binary) << c.table;
    if (c.backup) std::ofstream(options.outFolder + "\\DATA\\timecyc.dat.bak", std::ios::binary) << c.backup;
    // Saving: the editor on, two pages back to "SAVE FILE" and the action, in frame 6.
    WriteScript(c.save ? FileText(SUNDIAL_TEST_DATA "/save.session") : "frames 6\n");
    sim::SessionOutcome outcome;
    std::string report, error;
    ASSERT_EQ(sim::PlaySession(options, outcome, report, error), 0) << error;
    // The lines after the last picture's and loader's: the files.
    std::string files;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
      if (line.find("timecyc.dat") != std::string::npos) files += line + "\n";
    }
    std::string expected;
    for (std::string l : c.lines) {
      if (l.find("{out}") != std::string::npos) l.replace(l.find("{out}"), 5, options.outFolder);
      expected += (l[0] == ' ' ? l : "  " + options.outFolder + l) + "\n";
    }
    EXPECT_EQ(files, expected);
  }
}

TEST_F(SessionRun, SummaryReportsWhatTheHostsLoaderSaid) {
  struct Case {
    const char* file;  // DATA\timecyc.dat in the output folder; null for none
    const char* line;
  };
  const Case cases[] = {
      {nullptr,
       "  host loader, frame 8: DATA\\timecyc.dat: cannot open the file (No such file or directory); the table "
       "stays as it was\n"},
      {"// a header\n1 2 3\n",
       "  host loader, frame 8: DATA\\timecyc.dat:2: Midnight SUNNY: 3 values, 40 expected; the table stays as it "
       "was\n"},
  };
  options.module = ProductModule();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove_all(options.outFolder);
    if (c.file) {
      std::filesystem::create_directories(options.outFolder + "\\DATA");
      std::ofstream(options.outFolder + "\\DATA\\timecyc.dat", std::ios::binary) << c.file;
    }
    WriteScript(LOAD_PAGE_SCRIPT);
    sim::SessionOutcome outcome;
    std::string report, error;
    ASSERT_EQ(sim::PlaySession(options, outcome, report, error), 0) << error;
    EXPECT_NE(report.find(c.line), std::string::npos) << report;
  }

  // A good load says so.
  std::filesystem::remove_all(options.outFolder);
  WriteScript(std::string(LOAD_PAGE_SCRIPT) + "key press action\nframes 1\nkey press page-forward\nframes 2\n" +
              "key press action\nframes 1\nkey press page-back\nframes 2\nkey press action\nframes 1\n");
  sim::SessionOutcome outcome;
  std::string report, error;
  ASSERT_EQ(sim::PlaySession(options, outcome, report, error), 0) << error;
  EXPECT_NE(report.find("  host loader, frame 15: read DATA\\timecyc.dat\n"), std::string::npos) << report;
}

// The output folder is made only when something is written there: a run
// that loads and saves nothing leaves none, and until then the host's loader
// looks for its file in that folder, not in the one the run started in.
TEST_F(SessionRun, TheOutputFolderIsMadeOnlyWhenSomethingIsWrittenThere) {
  struct Case {
    const char* name;
    std::string script;
    const char* written;  // in the output folder; null for no folder at all
  };
  const Case cases[] = {
      {"a load alone", LOAD_PAGE_SCRIPT, nullptr},
      {"a save", FileText(SUNDIAL_TEST_DATA "/save.session"), "DATA/timecyc.dat"},
      {"a picture", "frames 1\nsnapshot seen.png\n", "seen.png"},
  };
  // A table where the run starts, which the loader must not take for the run's.
  GameFolder started{"sundial-session-started"};
  ASSERT_TRUE(started.Enter());
  std::ofstream(started.table(), std::ios::binary) << "1 2 3\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(options.outFolder);
    WriteScript(c.script);
    sim::SessionOutcome outcome;
    std::string report, error;
    EXPECT_EQ(sim::PlaySession(options, outcome, report, error), 0) << error;
    EXPECT_EQ(Exists(options.outFolder), c.written != nullptr) << report;
    if (c.written) {
      EXPECT_TRUE(Exists(options.outFolder + "/" + c.written)) << report;
    }
    if (c.script == LOAD_PAGE_SCRIPT) {
      EXPECT_NE(report.find("host loader, frame 8: DATA\\timecyc.dat: cannot open the file"), std::string::npos)
          << report;
    }
  }
  EXPECT_EQ(FileText(started.table()), "1 2 3\n");
}

// A save is what the run saw happen in a frame: the host's file set-up call
// and a new file in place after it. A file written from outside between
// frames is named as such, whatever its size, until a save writes it again.
TEST_F(SessionRun, AnOutsideRewriteIsNotCalledASave) {
  using Kind = sim::HostRun::FileEvent::Kind;
  struct Case {
    const char* name;
    bool saveFirst;          // the editor saves in frame 6 before the rewrite
    bool afterTheLastFrame;  // the rewrite comes once the frames have run
    bool saveAfter;          // the editor saves in frame 12, after the rewrite
    const char* event;       // the line the report has for the rewrite, and what became of it
    const char* fileLine;    // the file as the run left it
  };
  const Case cases[] = {
      {"between frames", false, false, false,
       "  after frame 6: {table} changed outside the run; not taken in by the end of the run",
       "  {table}: 2 lines, changed outside the run and not saved in it"},
      {"after the last frame", false, true, false,
       "  after frame 12: {table} changed outside the run; seen when the run ended",
       "  {table}: 2 lines, changed outside the run and not saved in it"},
      {"after a save", true, false, false,
       "  after frame 6: {table} changed outside the run; not taken in by the end of the run",
       "  {table}: 2 lines, changed outside the run after its last save"},
      {"before a save", false, false, true,
       "  after frame 6: {table} changed outside the run; SAVE FILE wrote over it in frame 12",
       "  {table}: 212 lines, saved in this run"},
  };
  // The window's run, which looks for a change before each frame.
  options.worksOnTable = true;
  const std::string table = options.outFolder + "\\DATA\\timecyc.dat";
  auto expand = [&](std::string line) { return line.replace(line.find("{table}"), 7, table); };
  auto play = [](sim::HostRun& run, bool save) {
    sim::Session session;
    std::string error;
    ASSERT_TRUE(
        sim::ParseSession("s", save ? FileText(SUNDIAL_TEST_DATA "/save.session") : "frames 6\n", session, error));
    sim::SessionOutcome outcome;
    ASSERT_TRUE(sim::RunSession(run, session, outcome, error, false)) << error;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(options.outFolder);
    std::filesystem::create_directories(options.outFolder + "\\DATA");
    std::ofstream(table, std::ios::binary) << "a\nb\n";
    std::string report;
    {
      sim::HostRun run(options);
      ASSERT_EQ(run.Status(), sim::RUN_DONE) << run.Error();
      play(run, c.saveFirst);
      if (!c.afterTheLastFrame) std::ofstream(table, std::ios::binary) << "c\nd\n";
      play(run, c.saveAfter);
      // Another editor's rewrite of the same size, as a modder's fix of one digit.
      if (c.afterTheLastFrame) std::ofstream(table, std::ios::binary) << "c\nd\n";
      report = run.Report("heading", "");
      EXPECT_EQ(run.FileEvents().back().kind, c.saveAfter ? Kind::SAVED : Kind::CHANGED_OUTSIDE);
    }
    EXPECT_NE(report.find(expand(c.event) + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find(expand(c.fileLine) + "\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("saved in this run") != std::string::npos, c.saveAfter) << report;
  }
}

// The demo saves the same bytes into the same place each time it is played:
// each play saved, and says so. A file of the same size but other bytes
// there before is saved over too.
TEST_F(SessionRun, TheDemoPlayedTwiceIntoOneFolderIsASaveBothTimes) {
  options.script = SUNDIAL_SOURCE_DIR "/sessions/demo.session";
  const std::string table = options.outFolder + "\\DATA\\timecyc.dat";
  std::string saved;
  for (int play = 1; play <= 3; ++play) {
    SCOPED_TRACE(play);
    // The third play finds the saved file with one digit changed.
    if (play == 3) {
      std::string other = saved;
      other[other.find("40 110 240")] = '5';
      std::ofstream(table, std::ios::binary) << other;
    }
    sim::SessionOutcome outcome;
    std::string report, error;
    ASSERT_EQ(sim::PlaySession(options, outcome, report, error), sim::RUN_DONE) << error;
    EXPECT_NE(report.find("  frame 54: saved " + table + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  " + table + ": 212 lines, saved in this run\n"), std::string::npos) << report;
    if (play == 1) saved = FileText(table);
    EXPECT_EQ(FileText(table), saved);
  }
}

// The run's file events as the window shows them: each load and save with
// its frame, the loader's own message when it refuses, and NOT_SAVED when
// the set-up call came and the file stayed as it was.
TEST_F(SessionRun, FileEventsSayWhatTheLoaderAndTheSaveDid) {
  using Kind = sim::HostRun::FileEvent::Kind;
  const std::string table = options.outFolder + "\\DATA\\timecyc.dat";
  struct Case {
    const char* name;
    const char* file;  // DATA\timecyc.dat before the run; null for none
    enum { NONE, READ_ONLY, HELD_OPEN } hold;
    bool save;  // the save script, else the load script
    Kind kind;
    int frame;
    std::string text;
  };
  const Case cases[] = {
      {"no file to load", nullptr, Case::NONE, false, Kind::LOAD_REFUSED, 8,
       "DATA\\timecyc.dat: cannot open the file (No such file or directory)"},
      {"a file the loader refuses", "// a header\n1 2 3\n", Case::NONE, false, Kind::LOAD_REFUSED, 8,
       "DATA\\timecyc.dat:2: Midnight SUNNY: 3 values, 40 expected"},
      {"a save", nullptr, Case::NONE, true, Kind::SAVED, 6, "saved " + table},
      {"a read-only file", "a\n", Case::READ_ONLY, true, Kind::NOT_SAVED, 6,
       "NOT SAVED: " + table + " is as it was (the file is read-only)"},
      {"a file held open by another program", "a\n", Case::HELD_OPEN, true, Kind::NOT_SAVED, 6,
       "NOT SAVED: " + table + " is as it was"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(options.outFolder);
    std::filesystem::create_directories(options.outFolder + "\\DATA");
    if (c.file) std::ofstream(table, std::ios::binary) << c.file;
    if (c.hold == Case::READ_ONLY) SetFileAttributesA(table.c_str(), FILE_ATTRIBUTE_READONLY);
    // Open for reading, with no share of deletion: the save's rename over it is refused.
    HANDLE held = c.hold == Case::HELD_OPEN ? CreateFileA(table.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                            : INVALID_HANDLE_VALUE;
    std::string report;
    {
      sim::HostRun run(options);
      ASSERT_EQ(run.Status(), sim::RUN_DONE) << run.Error();
      sim::Session session;
      std::string error;
      ASSERT_TRUE(sim::ParseSession(
          "s", c.save ? FileText(SUNDIAL_TEST_DATA "/save.session") : std::string(LOAD_PAGE_SCRIPT), session, error));
      sim::SessionOutcome outcome;
      ASSERT_TRUE(sim::RunSession(run, session, outcome, error, false)) << error;
      ASSERT_EQ(run.FileEvents().size(), 1u);
      const sim::HostRun::FileEvent& e = run.FileEvents()[0];
      EXPECT_EQ(e.kind, c.kind);
      EXPECT_EQ(e.frame, c.frame);
      EXPECT_EQ(e.text, c.text);
      report = run.Report("heading", "");
    }
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    SetFileAttributesA(table.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (c.kind == Kind::NOT_SAVED) {
      EXPECT_NE(report.find("  frame 6: " + c.text + "\n"), std::string::npos) << report;
      EXPECT_EQ(FileText(table), c.file);
      EXPECT_FALSE(Exists(table + ".new")) << "a temporary file was left";
      EXPECT_EQ(report.find("saved in this run"), std::string::npos) << report;
    }
  }
}

// Leaving with edits not saved: the values that differ from what the last
// load or save wrote, counted in the run and named in its report. A load
// counts as written, and an edit of any column counts, the last included.
TEST_F(SessionRun, ReportCountsTheValuesLeftUnsaved) {
  sim::Session demo;
  std::string error;
  ASSERT_TRUE(sim::ParseSession("demo", FileText(SUNDIAL_SOURCE_DIR "/sessions/demo.session"), demo, error));
  // Up to the raised blue (frame 37); the rest saves at frame 54.
  sim::Session raise = demo;
  const auto raised = std::find_if(demo.commands.begin(), demo.commands.end(), [](const sim::SessionCommand& c) {
    return c.op == sim::SessionOp::SNAPSHOT && c.file == "03-sky-top-raised.png";
  });
  ASSERT_NE(raised, demo.commands.end());
  raise.commands.assign(demo.commands.begin(), raised);
  // From "LOAD FILE" one page back to "BLUR": its red raised one step.
  sim::Session loadThenRaise, blurAlpha;
  ASSERT_TRUE(sim::ParseSession(
      "load", std::string(LOAD_PAGE_SCRIPT) + "key press page-back\nframes 2\nkey press increase\nframes 2\n",
      loadThenRaise, error))
      << error;
  // "BLUR" is four pages back from "HOUR"; its alpha, the table's last column, raised one step.
  ASSERT_TRUE(sim::ParseSession("alpha",
                                "pad hold decrease\npad press switch\nframes 1\npad release decrease\n"
                                "key press page-back\nframes 2\nkey press page-back\nframes 2\n"
                                "key press page-back\nframes 2\nkey press page-back\nframes 2\n"
                                "key press right\nframes 2\nkey press right\nframes 2\nkey press right\nframes 2\n"
                                "key press increase\nframes 2\n",
                                blurAlpha, error))
      << error;
  struct Case {
    const char* name;
    const sim::Session& session;
    bool fileDiffers;  // DATA\timecyc.dat holds the host's table with one value changed
    int unsaved;
    const char* line;  // the report's line, "" for none
  };
  const Case cases[] = {
      {"the sky top's blue raised", raise, false, 1,
       "  1 value not saved: it differs from the table the run started with\n"},
      {"raised and saved", demo, false, 0, ""},
      {"a file that differs in one value loaded, then a value raised", loadThenRaise, true, 1,
       "  1 value not saved: it differs from what the last load or save wrote\n"},
      {"blur's alpha raised", blurAlpha, false, 1,
       "  1 value not saved: it differs from the table the run started with\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(options.outFolder);
    sim::SessionOutcome outcome;
    if (c.fileDiffers) {
      sim::Session save;
      ASSERT_TRUE(sim::ParseSession("save", FileText(SUNDIAL_TEST_DATA "/save.session"), save, error));
      sim::HostRun run(options);
      sim::SetTimecycleValue(sim::col::AMB_R, 12, 0, sim::TimecycleValue(sim::col::AMB_R, 12, 0) + 1);
      ASSERT_TRUE(sim::RunSession(run, save, outcome, error, false)) << error;
      ASSERT_EQ(run.FileEvents().back().kind, sim::HostRun::FileEvent::Kind::SAVED);
    }
    std::string report;
    {
      sim::HostRun run(options);
      ASSERT_EQ(run.Status(), sim::RUN_DONE) << run.Error();
      EXPECT_EQ(run.UnsavedValues(), 0);
      ASSERT_TRUE(sim::RunSession(run, c.session, outcome, error, false)) << error;
      EXPECT_EQ(run.UnsavedValues(), c.unsaved);
      report = run.Report("heading", "");
    }
    if (c.line[0])
      EXPECT_NE(report.find(c.line), std::string::npos) << report;
    else
      EXPECT_EQ(report.find("not saved"), std::string::npos) << report;
  }
}

}  // namespace
