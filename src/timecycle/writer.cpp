#include "timecycle/writer.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "host/host_binding.h"
#include "timecycle/decimal.h"
#include "timecycle/table.h"

namespace {

// Relative to the current directory, as the host's loader reads it.
constexpr const char* TIMECYCLE_PATH = "DATA\\timecyc.dat";
// Written in full beside the file, then put in its place in one step.
constexpr const char* TEMPORARY_PATH = "DATA\\timecyc.dat.new";
// The player's own file as it was before the first save.
constexpr const char* BACKUP_PATH = "DATA\\timecyc.dat.bak";

int Int(int column, int h, int w) { return *TimecycleElement<int32_t>(column, h, w); }
double Float(int column, int h, int w) { return *TimecycleElement<float>(column, h, w); }
int Short(int column, int h, int w) { return *TimecycleElement<int16_t>(column, h, w); }
int Blur(int column, int h, int w) { return WholeNumber(*TimecycleElement<float>(column, h, w)); }

// The float columns of a row, each written with one decimal.
constexpr int FLOAT_COLUMNS[] = {SUN_SZ, SPR_SZ, SPR_BGHT, FAR_CLP, FOG_ST, LIGHT_ON_GROUND};
constexpr int FLOAT_COUNT = sizeof FLOAT_COLUMNS / sizeof FLOAT_COLUMNS[0];

bool WriteRow(FILE* file, int h, int w) {
  char tenths[FLOAT_COUNT][DECIMAL_TEXT];
  for (int i = 0; i < FLOAT_COUNT; ++i) FormatDecimal(tenths[i], sizeof tenths[i], Float(FLOAT_COLUMNS[i], h, w), 1);
  const int written = std::fprintf(
      file,
      "%d %d %d\t%d %d %d\t%d %d %d\t%d %d %d\t%d %d %d\t%d %d %d\t%s\t%s\t%s\t%d\t%d\t%d\t%s\t%s\t%s\t"
      "%d %d %d\t%d %d %d\t%d %d %d\t%d %d %d %d\n",
      Int(AMB_R, h, w), Int(AMB_G, h, w), Int(AMB_B, h, w), Int(DIR_R, h, w), Int(DIR_G, h, w), Int(DIR_B, h, w),
      Int(SKY_TOP_R, h, w), Int(SKY_TOP_G, h, w), Int(SKY_TOP_B, h, w), Int(SKY_BOT_R, h, w), Int(SKY_BOT_G, h, w),
      Int(SKY_BOT_B, h, w), Int(SUN_CORE_R, h, w), Int(SUN_CORE_G, h, w), Int(SUN_CORE_B, h, w),
      Int(SUN_CORONA_R, h, w), Int(SUN_CORONA_G, h, w), Int(SUN_CORONA_B, h, w), tenths[0], tenths[1], tenths[2],
      Short(SHDW, h, w), Short(LIGHT_SHD, h, w), Short(TREE_SHD, h, w), tenths[3], tenths[4], tenths[5],
      Int(LOW_CLOUDS_R, h, w),
      Int(LOW_CLOUDS_G, h, w), Int(LOW_CLOUDS_B, h, w), Int(TOP_CLOUD_R, h, w), Int(TOP_CLOUD_G, h, w),
      Int(TOP_CLOUD_B, h, w), Int(BOTTOM_CLOUD_R, h, w), Int(BOTTOM_CLOUD_G, h, w), Int(BOTTOM_CLOUD_B, h, w),
      Blur(BLUR_R, h, w), Blur(BLUR_G, h, w), Blur(BLUR_B, h, w), Blur(BLUR_A, h, w));
  return written >= 0;
}

// A full disk shows only when a buffer reaches the file, so the stream's
// error flag is read after every line as well as each write's result.
bool WriteTable(FILE* file) {
  for (int w = 0; w < WEATHERS; ++w) {
    if (std::fprintf(file, "//\n/////////////////////////////////////////// %s\n//\n", weatherNames[w]) < 0) {
      return false;
    }
    for (int h = 0; h < HOURS; ++h) {
      if (h % 12 == 0 && std::fputs(fileHeaderComment, file) < 0) return false;
      if (std::fprintf(file, "// %s\n", hourNames[h]) < 0) return false;
      if (!WriteRow(file, h, w) || std::ferror(file)) return false;
    }
  }
  return std::fflush(file) == 0 && !std::ferror(file);
}

bool IsFile(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// A copy keeps the read-only attribute of its source; take it off so a
// backup made for a save that then failed can go again.
void RemoveFile(const char* path) {
  SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(path);
}

}  // namespace

bool SaveTimecycleFile() {
  HostFileSetup("");
  // A read-only file is the player's to keep. Windows would refuse to
  // replace it anyway; not every system that runs the host does.
  const DWORD attributes = GetFileAttributesA(TIMECYCLE_PATH);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;

  FILE* file = std::fopen(TEMPORARY_PATH, "w");
  if (!file) return false;
  const bool written = WriteTable(file);
  // Closing writes what is still buffered, so it can fail on its own.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    RemoveFile(TEMPORARY_PATH);
    return false;
  }

  bool madeBackup = false;
  if (IsFile(TIMECYCLE_PATH) && !Exists(BACKUP_PATH)) {
    if (!CopyFileA(TIMECYCLE_PATH, BACKUP_PATH, TRUE)) {
      RemoveFile(BACKUP_PATH);
      RemoveFile(TEMPORARY_PATH);
      return false;
    }
    madeBackup = true;
  }

  if (!MoveFileExA(TEMPORARY_PATH, TIMECYCLE_PATH, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    RemoveFile(TEMPORARY_PATH);
    if (madeBackup) RemoveFile(BACKUP_PATH);
    return false;
  }
  return true;
}
