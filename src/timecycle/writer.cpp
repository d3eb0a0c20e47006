#include "timecycle/writer.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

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

// The text is made here and handed to the runtime in large pieces: its
// formatted print took most of a save's time. The host's day cycle fits
// in one piece.
constexpr size_t PIECE = 32768;
// More than any one hour adds: a banner, the header, the hour line and a row
// of the longest values (under 700 bytes).
constexpr size_t HOUR_ROOM = 4096;
char piece[PIECE];

// The Blur columns are whole numbers in the file.
bool WrittenWhole(int column) { return column >= BLUR_R; }

// What follows each value of a row: a space between the components of one
// colour, a tab after a group, a line feed after the last.
void Separators(char (&separators)[COLUMNS]) {
  for (int c = 0; c + 1 < COLUMNS; ++c) {
    const char* a = TimecycleTable[c].name;
    const char* space = std::strchr(a, ' ');
    const bool sameColour = space && std::strncmp(a, TimecycleTable[c + 1].name, size_t(space - a) + 1) == 0;
    separators[c] = sameColour ? ' ' : '\t';
  }
  separators[COLUMNS - 1] = '\n';
}

// The file is opened in binary mode and gets here the carriage returns
// that text mode would add: the runtime then hands each piece to the system
// in one write.
char* Put(char* out, const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text == '\n') *out++ = '\r';
    *out++ = *text;
  }
  return out;
}

char* PutRow(char* out, const char (&separators)[COLUMNS], int h, int w) {
  for (int c = 0; c < COLUMNS; ++c) {
    switch (TimecycleTable[c].type) {
      case ELEMENT_INT32:
        out = WriteInteger(out, *TimecycleElement<int32_t>(c, h, w));
        break;
      case ELEMENT_INT16:
        out = WriteInteger(out, *TimecycleElement<int16_t>(c, h, w));
        break;
      case ELEMENT_FLOAT: {
        const float value = *TimecycleElement<float>(c, h, w);
        out = WrittenWhole(c) ? WriteInteger(out, WholeNumber(value)) : WriteTenths(out, value);
        break;
      }
    }
    if (separators[c] == '\n') *out++ = '\r';
    *out++ = separators[c];
  }
  return out;
}

bool WritePiece(FILE* file, const char* end) {
  const size_t length = size_t(end - piece);
  return std::fwrite(piece, 1, length, file) == length && !std::ferror(file);
}

// A full disk shows only when a buffer reaches the file, so the stream's
// error flag is read after every piece as well as each write's result.
bool WriteTable(FILE* file) {
  char separators[COLUMNS];
  Separators(separators);
  char* out = piece;
  for (int w = 0; w < WEATHERS; ++w) {
    out = Put(Put(Put(out, "//\n/////////////////////////////////////////// "), weatherNames[w]), "\n//\n");
    for (int h = 0; h < HOURS; ++h) {
      if (h % 12 == 0) out = Put(out, fileHeaderComment);
      out = PutRow(Put(Put(Put(out, "// "), hourNames[h]), "\n"), separators, h, w);
      if (size_t(piece + PIECE - out) < HOUR_ROOM) {
        if (!WritePiece(file, out)) return false;
        out = piece;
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
