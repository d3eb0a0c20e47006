// Every way a save can fail, one after another in one process, each followed
// by a save that works: the time-cycle file is at every moment either the
// last good one or the new one whole, and no temporary file stays behind.
//
// The full disk is a file size limit on the whole process, set by
// tests/scripts/disk_full.sh (SUNDIAL_FILE_SIZE_LIMIT): the good saves write
// the host's day cycle, which fits under it, and the save meant to fail
// writes a table of the longest numbers, which does not.
#include <windows.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>

#include "editor_fixture.h"
#include "model/timecycle_day.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using enum sim::col::Column;

// The folder's entries, and each file's bytes; "(none)" when it is missing.
std::map<std::string, std::string> Listing(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  if (!fs::exists(folder)) return {{"(none)", ""}};
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    entries[e.path().filename().string()] = e.is_directory() ? "<folder>" : FileText(e.path());
  }
  return entries;
}

std::string Names(const std::map<std::string, std::string>& listing) {
  std::string text;
  for (const auto& [name, bytes] : listing) text += " " + name + " (" + std::to_string(bytes.size()) + ")";
  return text;
}

// The value of a column whose text is longest: the most negative of its type.
double LongestValue(int column) {
  switch (sim::addr::COLUMNS[column].type) {
    case sim::addr::ColumnType::INT32:
      return INT_MIN;
    case sim::addr::ColumnType::INT16:
      return SHRT_MIN;
    case sim::addr::ColumnType::FLOAT:
      return -std::numeric_limits<float>::max();
  }
  return 0;
}

class SaveFaultMatrix : public ShippedEditorTest {
 protected:
  void SetUp() override {
    ShippedEditorTest::SetUp();
    ASSERT_TRUE(game_.Enter());
  }

  std::string SaveFromEditor() {
    EditorOnAt(23);
    RunFrameWith({{sim::Pad("action")}});
    return statusText();
  }

  // A table of its own for each good save, saved and read back whole by the
  // host's loader.
  void GoodSave(int mark) {
    sim::SetDefaultTimecycle();
    sim::TimecycleInt(AMB_R, 0, 0) = mark;
    const std::vector<uint8_t> table = sim::TimecycleBytes();
    ASSERT_EQ(SaveFromEditor(), "TIMECYC.DAT  SAVED");
    EXPECT_FALSE(fs::exists(data / "timecyc.dat.new"));

    sim::ClearTimecycle();
    reinterpret_cast<void (*)()>(uintptr_t(sim::addr::LOAD_TIMECYCLE))();
    EXPECT_EQ(sim::LastTimecycleLoadError(), "");
    EXPECT_TRUE(sim::TimecycleBytes() == table) << "the file read back is not the table saved";
    good = FileText(data / "timecyc.dat");
    if (limit) {
      EXPECT_LT(good.size(), limit) << "a good save must fit under the limit";
    }
  }

  // The failure set up, a save that must fail and leave the folder as it
  // was, then the failure taken away again.
  void FailedSave(const std::function<void()>& prepare, const std::function<void()>& undo) {
    prepare();
    const auto before = Listing(data);
    EXPECT_EQ(SaveFromEditor(), "TIMECYC.DAT NOT SAVED");
    const auto after = Listing(data);
    EXPECT_TRUE(after == before) << "before:" << Names(before) << "\nafter:" << Names(after);
    undo();
    if (fs::exists(data / "timecyc.dat") && !fs::is_directory(data / "timecyc.dat")) {
      EXPECT_TRUE(FileText(data / "timecyc.dat") == good) << "not the last good file";
    }
  }

  GameFolder game_{"sundial-save-faults"};
  fs::path data = game_.data();
  std::string good;
  size_t limit = 0;
};

TEST_F(SaveFaultMatrix, DiskFullThenEveryOtherFailureEachFollowedByAGoodSave) {
  const char* limitText = std::getenv("SUNDIAL_FILE_SIZE_LIMIT");
  if (!limitText) GTEST_SKIP() << "needs a file size limit: run by tests/scripts/disk_full.sh";
  limit = std::stoul(limitText);
  // In the longest table each of the 27 ints and 4 blur values takes 11
  // characters, each of the 6 other floats 42: that alone is past the limit.
  ASSERT_GT(96u * (31u * 11u + 6u * 42u), limit) << "the limit must stop the table of the longest numbers";

  const std::string players = "// the player's own table\r\n";
  std::ofstream(data / "timecyc.dat", std::ios::binary) << players;
  GoodSave(1);

  {
    SCOPED_TRACE("disk full");
    FailedSave(
        [] {
          for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) {
            for (int h = 0; h < 24; ++h) {
              for (int w = 0; w < 4; ++w) {
                sim::SetTimecycleValue(c, h, w, LongestValue(c));
              }
            }
          }
        },
        [] {});
    GoodSave(2);
  }
  {
    SCOPED_TRACE("read-only timecyc.dat");
    const std::string file = (data / "timecyc.dat").string();
    FailedSave([&] { SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY); },
               [&] { SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL); });
    GoodSave(3);
  }
  {
    SCOPED_TRACE("no DATA folder");
    const fs::path away = game_.path() / "DATA.away";
    FailedSave([&] { fs::rename(data, away); }, [&] { fs::rename(away, data); });
    GoodSave(4);
  }
  {
    SCOPED_TRACE("timecyc.dat is a folder");
    const fs::path away = game_.path() / "timecyc.dat.away";
    FailedSave(
        [&] {
          fs::rename(data / "timecyc.dat", away);
          fs::create_directory(data / "timecyc.dat");
        },
        [&] {
          fs::remove(data / "timecyc.dat");
          fs::rename(away, data / "timecyc.dat");
        });
    GoodSave(5);
  }
  EXPECT_TRUE(FileText(data / "timecyc.dat.bak") == players) << "the backup is the player's file";
  EXPECT_EQ(Listing(data).size(), 2u) << Names(Listing(data));
}

// The full disk stops the backup copy part-way: the player's file does not
// fit under the limit, though the new table does. The save takes the partial
// backup away with its new file, and the player's file stays as it was.
// tests/scripts/disk_full.sh lays that file down (SUNDIAL_LARGE_TIMECYCLE),
// since nothing under the limit could write it; moving it writes nothing.
TEST_F(SaveFaultMatrix, DiskFullDuringTheBackupCopyLeavesThePlayersFileAndNoBackup) {
  const char* limitText = std::getenv("SUNDIAL_FILE_SIZE_LIMIT");
  if (!limitText) GTEST_SKIP() << "needs a file size limit: run by tests/scripts/disk_full.sh";
  limit = std::stoul(limitText);
  const char* large = std::getenv("SUNDIAL_LARGE_TIMECYCLE");
  ASSERT_NE(large, nullptr) << "tests/scripts/disk_full.sh names the player's large file";

  // The table of the failed save, saved once where no backup is made: it fits.
  GoodSave(1);
  ASSERT_TRUE(MoveFileExA(large, (data / "timecyc.dat").string().c_str(), MOVEFILE_REPLACE_EXISTING))
      << "error " << GetLastError();
  good = FileText(data / "timecyc.dat");
  ASSERT_GT(good.size(), limit) << "the player's file must not fit under the limit";

  FailedSave(
      [] {
        sim::SetDefaultTimecycle();
        sim::TimecycleInt(AMB_R, 0, 0) = 1;
      },
      [] {});
  EXPECT_FALSE(fs::exists(data / "timecyc.dat.bak"));
}

// The save that makes the backup and then cannot put its file in place
// takes its backup away again: the folder ends as it began, and the next
// save makes the backup anew. Holding the file open without delete sharing
// makes Windows refuse to replace it, though it can still be read and copied.
TEST_F(SaveFaultMatrix, RenameRefusedRightAfterTheSaveMadeTheBackupLeavesTheFolderAsItBegan) {
  const std::string players = "// the player's own table\r\n";
  std::ofstream(data / "timecyc.dat", std::ios::binary) << players;
  const std::string file = (data / "timecyc.dat").string();
  HANDLE held = INVALID_HANDLE_VALUE;
  good = players;
  FailedSave(
      [&] {
        held = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
      },
      [&] { CloseHandle(held); });
  EXPECT_FALSE(fs::exists(data / "timecyc.dat.bak"));

  GoodSave(1);
  EXPECT_TRUE(FileText(data / "timecyc.dat.bak") == players) << "the backup is the player's file";
  EXPECT_EQ(Listing(data).size(), 2u) << Names(Listing(data));
}

}  // namespace
