#include "timecycle/writer.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "host/host_binding.h"
#include "timecycle/columns.h"
#include "timecycle/decimal.h"

namespace {

// Relative to the current directory, as the host's loader reads it.
constexpr const char* TIMECYCLE_PATH = "DATA\\timecyc.dat";
// Written in full beside the file, then put in its place in one step.
constexpr const char* TEMPORARY_PATH = "DATA\\timecyc.dat.new";
// The player's own file as it was before the first save.
constexpr const char* BACKUP_PATH = "DATA\\timecyc.dat.bak";

constexpr const char* hourNames[HOURS] = {"Midnight", "1AM", "2AM",  "3AM",  "4AM",    "5AM", "6AM",  "7AM",
                                          "8AM",      "9AM", "10AM", "11AM", "Midday", "1PM", "2PM",  "3PM",
                                          "4PM",      "5PM", "6PM",  "7PM",  "8PM",    "9PM", "10PM", "11PM"};

// A weather's banner, then each hour's line before its row, the column header
// before the first and the thirteenth.
constexpr const char* WEATHER_BANNER_START = "//\n/////////////////////////////////////////// ";
constexpr const char* WEATHER_BANNER_END = "\n//\n";
constexpr const char* HOUR_LINE_START = "// ";
constexpr const char* HOUR_LINE_END = "\n";
constexpr const char* COLUMN_HEADER =
    "// Amb     Dir          Sky top\t\t\tSky bot\t\tSunCore \t\tSunCorona   SunSz  SprSz\tSprBght Shdw "
    "LightShd  TreeShd FarClp  FogSt\tLightOnGround LowCloudsRGB TopCloudRGB BottomCloudRGB\n";

// More than any one hour adds (proved below), so that an hour begun with
// this much room left never passes the piece's end.
constexpr size_t HOUR_ROOM = 4096;

// The file is opened in binary mode and gets here the carriage returns
// that text mode would add: the runtime then hands each piece to the system
// in one write.
char* CopyWithCarriageReturns(char* out, const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text == '\n') *out++ = '\r';
    *out++ = *text;
  }
  return out;
}

char* WriteRow(char* out, int h, int w) {
  for (int c = 0; c < COLUMNS; ++c) {
    const TimecycleColumn& column = TimecycleTable[c];
    switch (column.type) {
      case ELEMENT_INT32:
        out = WriteInteger(out, *TimecycleElement<int32_t>(c, h, w));
        break;
      case ELEMENT_INT16:
        out = WriteInteger(out, *TimecycleElement<int16_t>(c, h, w));
        break;
      case ELEMENT_FLOAT: {
        const float value = *TimecycleElement<float>(c, h, w);
        out = column.writtenWhole ? WriteInteger(out, WholeNumber(value)) : WriteTenths(out, value);
        break;
      }
    }
    if (column.separator == '\n') *out++ = '\r';
    *out++ = column.separator;
  }
  return out;
}

// The lengths of the texts above as they reach the piece, carriage returns
// included.
constexpr size_t PieceLength(const char* text) {
  size_t n = 0;
  for (; *text != '\0'; ++text) n += *text == '\n' ? 2 : 1;
  return n;
}
template <size_t N>
constexpr size_t LongestName(const char* const (&names)[N]) {
  size_t longest = 0;
  for (const char* name : names) longest = PieceLength(name) > longest ? PieceLength(name) : longest;
  return longest;
}
constexpr size_t HOUR_TEXT_MAX = PieceLength(WEATHER_BANNER_START) + LongestName(weatherNames) +
                                 PieceLength(WEATHER_BANNER_END) + PieceLength(COLUMN_HEADER) +
                                 PieceLength(HOUR_LINE_START) + LongestName(hourNames) + PieceLength(HOUR_LINE_END) +
                                 ROW_TEXT_MAX;
static_assert(HOUR_TEXT_MAX <= HOUR_ROOM && HOUR_ROOM <= SAVE_PIECE);

bool WritePiece(FILE* file, const char* end) {
  const size_t length = size_t(end - savePiece);
  return std::fwrite(savePiece, 1, length, file) == length && !std::ferror(file);
}

// A full disk shows only when a buffer reaches the file, so the stream's
// error flag is read after every piece as well as each write's result.
bool WriteTable(FILE* file) {
  char* out = savePiece;
  for (int w = 0; w < WEATHERS; ++w) {
    out = CopyWithCarriageReturns(out, WEATHER_BANNER_START);
    out = CopyWithCarriageReturns(out, weatherNames[w]);
    out = CopyWithCarriageReturns(out, WEATHER_BANNER_END);
    for (int h = 0; h < HOURS; ++h) {
      if (h % 12 == 0) out = CopyWithCarriageReturns(out, COLUMN_HEADER);
      out = CopyWithCarriageReturns(out, HOUR_LINE_START);
      out = CopyWithCarriageReturns(out, hourNames[h]);
      out = CopyWithCarriageReturns(out, HOUR_LINE_END);
      out = WriteRow(out, h, w);
      if (size_t(savePiece + SAVE_PIECE - out) < HOUR_ROOM) {
        if (!WritePiece(file, out)) return false;
        out = savePiece;
      }
    }
  }
  return WritePiece(file, out) && std::fflush(file) == 0 && !std::ferror(file);
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// A copy keeps the read-only attribute of its source; take it off so a
// backup made for a save that then failed can go again.
void RemoveFile(const char* path) {
  SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(path);
}

}  // namespace

char savePiece[SAVE_PIECE];

bool SaveTimecycleFile() {
  HostFileSetup("");
  // A read-only file is the player's to keep. Windows would refuse to
  // replace it anyway; not every system that runs the host does. What the
  // file is decides on the backup too: each look at it costs the frame.
  const DWORD attributes = GetFileAttributesA(TIMECYCLE_PATH);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;

  FILE* file = std::fopen(TEMPORARY_PATH, "wb");
  if (!file) return false;
  // A buffer of the runtime's would only copy the pieces.
  std::setvbuf(file, nullptr, _IONBF, 0);
  const bool written = WriteTable(file);
  // Closing writes what is still buffered, so it can fail on its own.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    RemoveFile(TEMPORARY_PATH);
    return false;
  }

  bool madeBackup = false;
  const bool isFile = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (isFile && !Exists(BACKUP_PATH)) {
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
