// Reading the player's files: a whole file into memory, and the names of a
// folder. Only reads: nothing here creates, changes or locks a file for
// others (every open shares reading, writing and deleting).
#pragma once

#include <cstdint>

// Paths and names as Windows gives them, in wide letters.
constexpr uint32_t PATH_CAPACITY = 1024;

struct FileBytes {
  uint8_t* data;
  uint32_t size;
  uint32_t error;  // Windows' error code when the file could not be read
};

enum ReadStatus : int { READ_OK = 0, READ_CANNOT_OPEN = 1, READ_TOO_LARGE = 2, READ_FAILED = 3 };

// Reads up to `limit` bytes; a larger file is refused whole.
[[nodiscard]] ReadStatus ReadWholeFile(const wchar_t* path, uint32_t limit, FileBytes* file);
void FreeFile(FileBytes* file);

struct FolderEntry {
  const wchar_t* name;
  uint32_t attributes;
  uint64_t size;
};

// A folder's entries but "." and "..", sorted by name as Explorer sorts
// them (case aside).
struct Folder {
  FolderEntry* entries;
  uint32_t count;
  wchar_t* names;
  uint32_t error;  // when the folder could not be listed
};

[[nodiscard]] bool ListFolder(const wchar_t* path, Folder* folder);
void FreeFolder(Folder* folder);
bool IsFolder(const FolderEntry& entry);

// Path helpers on PATH_CAPACITY buffers: false when the result does not fit.
bool JoinPath(wchar_t* out, const wchar_t* folder, const wchar_t* name);
bool SameName(const wchar_t* a, const wchar_t* b);  // case aside, as Windows compares names
bool EndsWith(const wchar_t* name, const wchar_t* end);
bool StartsWith(const wchar_t* name, const wchar_t* start);
