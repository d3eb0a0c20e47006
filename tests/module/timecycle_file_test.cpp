// The time-cycle file: what the editor's save page writes to DATA\timecyc.dat,
// how a failed save leaves the player's file, and what the host's loader
// reads back. Every test runs in a fresh temporary current directory.
#include <windows.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "editor_fixture.h"
#include "model/timecycle_day.h"
#include "scratch_folder.h"
#include "tenths_sweep.h"

namespace {

namespace fs = std::filesystem;
using enum sim::col::Column;
using sim::TimecycleFloat;
using sim::TimecycleInt;
using sim::TimecycleShort;

void PutFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Every entry of a folder: name and, for a file, its bytes.
std::map<std::string, std::string> Listing(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    entries[e.path().filename().string()] = e.is_directory() ? "<folder>" : FileText(e.path());
  }
  return entries;
}

std::string Describe(const std::map<std::string, std::string>& listing) {
  std::string text;
  for (const auto& [name, bytes] : listing) text += "  " + name + ": " + std::to_string(bytes.size()) + " bytes\n";
  return text.empty() ? "  (empty)\n" : text;
}

// The folder holds what it held before, byte for byte.
#define EXPECT_SAME_LISTING(now, before) \
  EXPECT_TRUE((now) == (before)) << "now:\n" << Describe(now) << "before:\n" << Describe(before)

class TimecycleFile : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(game_.Enter());
  }

  static bool Save() { return internals::SaveTimecycleFile()(); }

  // The save page and its action, as a player would reach it.
  std::string SaveFromEditor() {
    EditorOnAt(23);
    RunFrameWith({{sim::Pad("action")}});
    return statusText();
  }

  fs::path data() const { return game_.data(); }
  fs::path timecyc() const { return game_.table(); }
  fs::path backup() const { return game_.data() / "timecyc.dat.bak"; }

 private:
  GameFolder game_{"sundial-timecycle"};
};

// A table of zeroes with three rows of chosen values: distinct values in the
// first row, out-of-range ones at RAINY 1PM, and the last row.
void SetSmallTable() {
  sim::ClearTimecycle();
  for (int c = AMB_R; c <= SUN_CORONA_B; ++c) TimecycleInt(c, 0, 0) = c + 1;
  TimecycleFloat(SUN_SZ, 0, 0) = 1.5f;
  TimecycleFloat(SPR_SZ, 0, 0) = 2.0f;
  TimecycleFloat(SPR_BGHT, 0, 0) = 0.7f;
  TimecycleShort(SHDW, 0, 0) = 22;
  TimecycleShort(LIGHT_SHD, 0, 0) = 23;
  TimecycleShort(TREE_SHD, 0, 0) = 24;
  TimecycleFloat(FAR_CLP, 0, 0) = 100000.0f;
  TimecycleFloat(FOG_ST, 0, 0) = 0.1f;
  TimecycleFloat(LIGHT_ON_GROUND, 0, 0) = 2.0f / 3.0f;
  for (int c = LOW_CLOUDS_R; c <= BOTTOM_CLOUD_B; ++c) TimecycleInt(c, 0, 0) = c + 1;
  TimecycleFloat(BLUR_R, 0, 0) = 127.9f;
  TimecycleFloat(BLUR_G, 0, 0) = -0.5f;
  TimecycleFloat(BLUR_B, 0, 0) = 255.0f;
  TimecycleFloat(BLUR_A, 0, 0) = 64.99f;

  TimecycleInt(AMB_R, 13, 2) = INT_MIN;
  TimecycleInt(DIR_G, 13, 2) = 300;
  TimecycleShort(SHDW, 13, 2) = -1;
  TimecycleShort(TREE_SHD, 13, 2) = -32768;
  TimecycleFloat(SUN_SZ, 13, 2) = -0.26f;
  TimecycleFloat(FAR_CLP, 13, 2) = 123456.7f;
  TimecycleFloat(BLUR_A, 13, 2) = -127.9f;

  for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) sim::SetTimecycleValue(c, 23, 3, 255);
}

std::string Golden() { return FileText(fs::path(SUNDIAL_TEST_DATA) / "timecyc_small.dat"); }

TEST_F(TimecycleFile, SmallTableIsWrittenByteForByte) {
  SetSmallTable();
  sim::ClearCallLog();
  ASSERT_TRUE(Save());
  const std::string golden = Golden();
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(FileText(timecyc()), golden);
  EXPECT_EQ(sim::CallLines(), std::vector<std::string>{"HostFileSetup(\"\")"});
}

TEST_F(TimecycleFile, FileHasTheHostsLayout) {
  ASSERT_TRUE(Save());  // the host's own day cycle
  const std::string text = FileText(timecyc());
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF, the last one too";
  ASSERT_EQ(lines.size(), 212u);
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "no bare line feed";

  const std::string header =
      "// Amb     Dir          Sky top\t\t\tSky bot\t\tSunCore \t\tSunCorona   SunSz  SprSz\tSprBght Shdw LightShd  "
      "TreeShd FarClp  FogSt\tLightOnGround LowCloudsRGB TopCloudRGB BottomCloudRGB";
  const char* weathers[4] = {"SUNNY", "CLOUDY", "RAINY", "FOGGY"};
  for (int w = 0; w < 4; ++w) {
    SCOPED_TRACE(weathers[w]);
    const size_t at = size_t(w) * 53;
    EXPECT_EQ(lines[at], "//");
    EXPECT_EQ(lines[at + 1], std::string(43, '/') + " " + weathers[w]);
    EXPECT_EQ(lines[at + 2], "//");
    EXPECT_EQ(lines[at + 3], header);
    EXPECT_EQ(lines[at + 4], "// Midnight");
    EXPECT_EQ(lines[at + 3 + 1 + 12 * 2], header);
    EXPECT_EQ(lines[at + 3 + 1 + 12 * 2 + 1], "// Midday");
    EXPECT_EQ(lines[at + 52 - 1], "// 11PM");
  }
  int headers = 0;
  for (const std::string& l : lines) headers += l == header;
  EXPECT_EQ(headers, 8);
  // The last line is the FOGGY 11PM row: 40 values, its blur alpha last.
  std::vector<std::string> fields;
  for (size_t at = 0, end; at < lines.back().size(); at = end + 1) {
    end = lines.back().find_first_of(" \t", at);
    if (end == std::string::npos) end = lines.back().size();
    fields.push_back(lines.back().substr(at, end - at));
  }
  ASSERT_EQ(fields.size(), 40u);
  EXPECT_EQ(fields[39], std::to_string(int(TimecycleFloat(BLUR_A, 23, 3))));
}

// Every cell of every column at the longest text of its type: a file of
// several writes, each row as the C runtime's formatted print wrote it.
TEST_F(TimecycleFile, LongestValuesAreWrittenAsTheRuntimesFormattedPrintWritesThem) {
  for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) {
    for (int h = 0; h < 24; ++h) {
      for (int w = 0; w < 4; ++w) {
        switch (sim::addr::COLUMNS[c].type) {
          case sim::addr::ColumnType::INT32:
            TimecycleInt(c, h, w) = INT_MIN + h;
            break;
          case sim::addr::ColumnType::INT16:
            TimecycleShort(c, h, w) = int16_t(SHRT_MIN + w);
            break;
          case sim::addr::ColumnType::FLOAT:
            TimecycleFloat(c, h, w) = -FLT_MAX / float(1 << h);
            break;
        }
      }
    }
  }
  ASSERT_TRUE(Save());
  const std::string text = FileText(timecyc());
  const char* hours[24] = {"Midnight", "1AM", "2AM", "3AM", "4AM", "5AM", "6AM", "7AM", "8AM", "9AM", "10AM", "11AM",
                           "Midday",   "1PM", "2PM", "3PM", "4PM", "5PM", "6PM", "7PM", "8PM", "9PM", "10PM", "11PM"};
  std::string expected;
  char row[2048];
  for (int w = 0; w < 4; ++w) {
    expected +=
        "//\r\n/////////////////////////////////////////// " + std::string(sim::WEATHER_NAMES[w]) + "\r\n//\r\n";
    for (int h = 0; h < 24; ++h) {
      if (h % 12 == 0) {
        expected +=
            "// Amb     Dir          Sky top\t\t\tSky bot\t\tSunCore \t\tSunCorona   SunSz  SprSz\tSprBght Shdw "
            "LightShd  TreeShd FarClp  FogSt\tLightOnGround LowCloudsRGB TopCloudRGB BottomCloudRGB\r\n";
      }
      expected += "// " + std::string(hours[h]) + "\r\n";
      auto i = [&](int c) { return TimecycleInt(c, h, w); };
      auto f = [&](int c) { return double(TimecycleFloat(c, h, w)); };
      auto s = [&](int c) { return int(TimecycleShort(c, h, w)); };
      auto b = [&](int c) { return int(std::fmax(TimecycleFloat(c, h, w), float(INT_MIN))); };
      std::snprintf(
          row, sizeof row,
          "%d %d %d\t%d %d %d\t%d %d %d\t%d %d %d\t%d %d %d\t%d %d %d\t%.1f\t%.1f\t%.1f\t%d\t%d\t%d\t%.1f\t%.1f\t"
          "%.1f\t%d %d %d\t%d %d %d\t%d %d %d\t%d %d %d %d\r\n",
          i(AMB_R), i(AMB_G), i(AMB_B), i(DIR_R), i(DIR_G), i(DIR_B), i(SKY_TOP_R), i(SKY_TOP_G), i(SKY_TOP_B),
          i(SKY_BOT_R), i(SKY_BOT_G), i(SKY_BOT_B), i(SUN_CORE_R), i(SUN_CORE_G), i(SUN_CORE_B), i(SUN_CORONA_R),
          i(SUN_CORONA_G), i(SUN_CORONA_B), f(SUN_SZ), f(SPR_SZ), f(SPR_BGHT), s(SHDW), s(LIGHT_SHD), s(TREE_SHD),
          f(FAR_CLP), f(FOG_ST), f(LIGHT_ON_GROUND), i(LOW_CLOUDS_R), i(LOW_CLOUDS_G), i(LOW_CLOUDS_B), i(TOP_CLOUD_R),
          i(TOP_CLOUD_G), i(TOP_CLOUD_B), i(BOTTOM_CLOUD_R), i(BOTTOM_CLOUD_G), i(BOTTOM_CLOUD_B), b(BLUR_R), b(BLUR_G),
          b(BLUR_B), b(BLUR_A));
      expected += row;
    }
  }
  EXPECT_GT(text.size(), 32768u) << "the file is long enough to need more than one write";
  EXPECT_TRUE(text == expected) << "first difference at byte "
                                << std::mismatch(text.begin(), text.end(), expected.begin(), expected.end()).first -
                                       text.begin();
}

// The module's writable sections, byte for byte, to the end of their last
// page: a write past a section's end lands there before it faults.
std::vector<sim::ModuleSection> WritablePages() {
  std::vector<sim::ModuleSection> pages = sim::LoadedModuleWritableSections();
  for (sim::ModuleSection& s : pages) s.size = (s.size + 0xfff) & ~0xfffu;
  return pages;
}
std::vector<std::vector<uint8_t>> WritableBytes() {
  std::vector<std::vector<uint8_t>> bytes;
  for (const sim::ModuleSection& s : WritablePages()) bytes.emplace_back(s.at, s.at + s.size);
  return bytes;
}

// What a save may write: its buffer, found before the save, as a stray
// write may trample the table that names it.
struct Written {
  const uint8_t* begin;
  const uint8_t* end;
};
Written SaveBuffer() {
  const auto* at = reinterpret_cast<const uint8_t*>(internals::savePiece());
  return {at, at + sizeof internals::savePiece()};
}

// The first bytes of the module's writable sections that differ from
// `before` outside the save's buffer, "" when none do.
std::string StrayWrites(const std::vector<std::vector<uint8_t>>& before, Written buffer) {
  const std::vector<sim::ModuleSection> sections = WritablePages();
  std::string stray;
  int shown = 0;
  for (size_t i = 0; i < sections.size() && i < before.size(); ++i) {
    for (uint32_t k = 0; k < sections[i].size; ++k) {
      const uint8_t* at = sections[i].at + k;
      if (at >= buffer.begin && at < buffer.end) continue;
      if (*at == before[i][k] || ++shown > 8) continue;
      char line[64];
      std::snprintf(line, sizeof line, "  %p: %02x -> %02x\n", static_cast<const void*>(at), before[i][k], *at);
      stray += line;
    }
  }
  return stray;
}

// The longest rows, the first one shortened a value at a time, so that a
// piece's last hour starts at every distance from the buffer's end that an
// hour's length allows. A piece that ran past the end would still reach the
// file whole: it shows only in the module's memory.
TEST_F(TimecycleFile, NoSaveOfTheLongestRowsWritesPastItsBuffer) {
  for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) {
    for (int h = 0; h < 24; ++h) {
      for (int w = 0; w < 4; ++w) sim::SetTimecycleValue(c, h, w, 0);
    }
  }
  auto setLongest = [](int c, int h, int w) {
    switch (sim::addr::COLUMNS[c].type) {
      case sim::addr::ColumnType::INT32:
        TimecycleInt(c, h, w) = INT_MIN;
        break;
      case sim::addr::ColumnType::INT16:
        TimecycleShort(c, h, w) = SHRT_MIN;
        break;
      case sim::addr::ColumnType::FLOAT:
        TimecycleFloat(c, h, w) = -FLT_MAX;
        break;
    }
  };
  for (int shortened = 0; shortened <= sim::TIMECYCLE_COLUMNS; ++shortened) {
    SCOPED_TRACE(testing::Message() << "the first row's first " << shortened << " values 0");
    for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) {
      for (int h = 0; h < 24; ++h) {
        for (int w = 0; w < 4; ++w) {
          if (h == 0 && w == 0 && c < shortened)
            sim::SetTimecycleValue(c, h, w, 0);
          else
            setLongest(c, h, w);
        }
      }
    }
    const std::vector<std::vector<uint8_t>> before = WritableBytes();
    const Written buffer = SaveBuffer();
    ASSERT_TRUE(Save());
    ASSERT_EQ(StrayWrites(before, buffer), "") << "bytes of the module outside the save's buffer changed";
    EXPECT_GT(fs::file_size(timecyc()), size_t(buffer.end - buffer.begin)) << "the file takes more than one piece";
  }
}

// The module's own one-decimal text of a float, held against literal texts
// and against the C runtime's "%.1f", which the file had before.
class OneDecimal : public EditorTest {
 protected:
  static sim::WriteTenthsFn* writeTenths() { return &internals::WriteTenths(); }
};

TEST_F(OneDecimal, CasesAreWrittenAsTheRuntimeWritesThem) {
  for (const sim::TenthsCase& c : sim::TENTHS_CASES) {
    EXPECT_EQ(sim::ModuleTenths(writeTenths(), c.value), c.text) << "of " << c.value;
    EXPECT_EQ(sim::RuntimeTenths(c.value), c.text) << "the runtime's, of " << c.value;
  }
}

TEST_F(OneDecimal, SeededSweepMatchesTheRuntime) {
  const sim::TenthsSweepResult r = sim::TenthsSweep(writeTenths(), sim::TENTHS_SWEEP_SEED, 300000);
  EXPECT_EQ(r.mismatches, 0) << "seed " << sim::TENTHS_SWEEP_SEED << ", " << r.values << " values; first: " << r.first;
}

TEST_F(TimecycleFile, SecondSaveReplacesTheFirstCompletely) {
  ASSERT_TRUE(Save());  // the day cycle: a longer file than the small table's
  const auto firstSize = fs::file_size(timecyc());
  SetSmallTable();
  ASSERT_TRUE(Save());
  EXPECT_EQ(FileText(timecyc()), Golden());
  EXPECT_LT(fs::file_size(timecyc()), firstSize);
}

TEST_F(TimecycleFile, SaveThenLoadPageGivesBackTheSameTable) {
  // A few edits in the editor first: a colour, a coarse float step, a blur value.
  EditorOnAt(3);
  RunFramesWith({{{sim::Pad("increase")}}, {{sim::Pad("increase")}}});
  EditorOnAt(9);
  RunFrameWith({{sim::Pad("increase"), sim::Pad("coarse")}});
  TimecycleFloat(BLUR_R, 12, 0) = 99.9f;
  EditorOnAt(21);
  RunFrameWith({});
  const std::vector<uint8_t> saved = sim::TimecycleBytes();

  EXPECT_EQ(SaveFromEditor(), "TIMECYC.DAT  SAVED");
  sim::ClearTimecycle();
  ASSERT_NE(sim::TimecycleBytes(), saved);

  EditorOnAt(22);
  sim::ClearCallLog();
  RunFrameWith({{sim::Pad("action")}});
  EXPECT_EQ(statusText(), "TIMECYC.DAT LOADED");
  EXPECT_EQ(sim::CallsOf("HostLoadTimecycle").size(), 1u);
  EXPECT_EQ(sim::LastTimecycleLoadError(), "");
  EXPECT_TRUE(sim::TimecycleBytes() == saved) << "the loaded table differs from the saved one";
}

TEST_F(TimecycleFile, LoadAndSaveMessagesStandForOneFrame) {
  EXPECT_EQ(SaveFromEditor(), "TIMECYC.DAT  SAVED");
  RunFrameWith({});
  EXPECT_EQ(statusText(), "");

  EditorOnAt(22);
  RunFrameWith({{}, {sim::Key("action")}});
  EXPECT_EQ(statusText(), "TIMECYC.DAT LOADED");
  RunFrameWith({{}, {sim::Key("action")}});
  EXPECT_EQ(statusText(), "") << "the action's key held does not load again";
  RunFrameWith({{sim::Pad("action")}});
  EXPECT_EQ(statusText(), "TIMECYC.DAT LOADED");
  RunFrameWith({{sim::Pad("action")}});
  EXPECT_EQ(statusText(), "");
  EXPECT_EQ(sim::TimecycleLoads(), 2);

  // The loader's own trouble is not the editor's to report.
  fs::remove(timecyc());
  EditorOnAt(22);
  RunFrameWith({{sim::Pad("action")}});
  EXPECT_EQ(statusText(), "TIMECYC.DAT LOADED");
  EXPECT_NE(sim::LastTimecycleLoadError(), "");
}

// --- Failed saves ------------------------------------------------------------

TEST_F(TimecycleFile, FailedSaveKeepsThePreviousFileAndLeavesNothingBehind) {
  const std::string previous = "// the player's own table\r\n";
  struct Case {
    const char* name;
    void (*prepare)(const fs::path& data, const std::string& previous);
  };
  const Case cases[] = {
      {"read-only timecyc.dat",
       [](const fs::path& data, const std::string& previous) {
         PutFile(data / "timecyc.dat", previous);
         SetFileAttributesA((data / "timecyc.dat").string().c_str(), FILE_ATTRIBUTE_READONLY);
       }},
      {"read-only timecyc.dat with a backup",
       [](const fs::path& data, const std::string& previous) {
         PutFile(data / "timecyc.dat", previous);
         PutFile(data / "timecyc.dat.bak", "older");
         SetFileAttributesA((data / "timecyc.dat").string().c_str(), FILE_ATTRIBUTE_READONLY);
       }},
      {"no DATA folder", [](const fs::path& data, const std::string&) { fs::remove_all(data); }},
      {"timecyc.dat is a folder",
       [](const fs::path& data, const std::string&) { fs::create_directory(data / "timecyc.dat"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data(), ec))
      SetFileAttributesA(e.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(data(), ec);
    fs::create_directory(data());
    c.prepare(data(), previous);
    const auto before = Listing(data());
    const bool dataExisted = fs::exists(data());

    sim::ClearCallLog();
    EXPECT_EQ(SaveFromEditor(), "TIMECYC.DAT NOT SAVED");
    EXPECT_EQ(sim::CallsOf("HostFileSetup").size(), 1u);
    EXPECT_SAME_LISTING(Listing(data()), before);
    EXPECT_EQ(fs::exists(data()), dataExisted);
  }
}

// --- The backup of the player's file -----------------------------------------

// Two saves in a row. A save backs up the file it replaces when no backup
// stands yet, so only the first save can back up the player's file, and no
// save touches a backup that stands.
TEST_F(TimecycleFile, ASaveBacksUpTheFileItReplacesOnlyWhenNoBackupStands) {
  struct Case {
    const char* name;
    const char* players;      // DATA\timecyc.dat before the saves, or none
    const char* oldBackup;    // DATA\timecyc.dat.bak before the saves, or none
    const char* firstBackup;  // the backup after the first save, or none
  };
  const char* const original = "// the player's own table\r\n1 2 3\r\n";
  const Case cases[] = {
      {"the player's file is backed up once", original, nullptr, original},
      {"an existing backup is never touched", "current", "an older backup", "an older backup"},
      {"without a previous file no backup is made", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const fs::path& file : {timecyc(), backup()}) fs::remove(file);
    if (c.players) PutFile(timecyc(), c.players);
    if (c.oldBackup) PutFile(backup(), c.oldBackup);
    sim::SetDefaultTimecycle();

    ASSERT_TRUE(Save());
    const std::string firstSaved = FileText(timecyc());
    EXPECT_FALSE(firstSaved.empty());
    EXPECT_NE(firstSaved, c.players ? c.players : "");
    EXPECT_EQ(FileText(backup()), c.firstBackup ? c.firstBackup : "");
    EXPECT_EQ(Listing(data()).size(), c.firstBackup ? 2u : 1u);

    // The second save keeps a backup that stands; with none, its own is the first save.
    SetSmallTable();
    ASSERT_TRUE(Save());
    EXPECT_EQ(FileText(timecyc()), Golden());
    // A table's text is long: only whether it matches is shown.
    EXPECT_TRUE(FileText(backup()) == (c.firstBackup ? c.firstBackup : firstSaved))
        << "the backup after the second save";
    EXPECT_EQ(Listing(data()).size(), 2u);
  }
}

// A full disk: tests/scripts/disk_full.sh runs this under a file size
// limit, with the limit in SUNDIAL_FILE_SIZE_LIMIT.
TEST_F(TimecycleFile, DiskFullKeepsThePreviousFile) {
  const char* limit = std::getenv("SUNDIAL_FILE_SIZE_LIMIT");
  if (!limit) GTEST_SKIP() << "needs a file size limit: run by tests/scripts/disk_full.sh";
  const std::string previous = "// the player's own table\r\n";
  PutFile(timecyc(), previous);
  const auto before = Listing(data());

  ASSERT_LT(std::stoul(limit), Golden().size()) << "the limit must stop the day cycle's larger file";

  EXPECT_EQ(SaveFromEditor(), "TIMECYC.DAT NOT SAVED");
  EXPECT_SAME_LISTING(Listing(data()), before);
}

}  // namespace
