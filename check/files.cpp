/*
 * Reads a whole file or a folder's listing into blocks of the process heap, and joins and compares
 * names. ReadWholeFile and ListFolder first clear the caller's struct without freeing what it
 * held. On success the caller owns the blocks and gives them back through FreeFile or FreeFolder;
 * on failure no data is handed over.
 */
#include "files.h"

#include <windows.h>

namespace {

// Zero bytes are asked for as one, so that null can only mean failure and an empty file still
// reads as READ_OK.
void* Allocate(uint32_t bytes) { return HeapAlloc(GetProcessHeap(), 0, bytes ? bytes : 1); }
void Release(void* p) {
  if (p) HeapFree(GetProcessHeap(), 0, p);
}

uint32_t Length(const wchar_t* s) {
  uint32_t n = 0;
  while (s[n]) ++n;
  return n;
}

}  // namespace

ReadStatus ReadWholeFile(const wchar_t* path, uint32_t limit, FileBytes* file) {
  *file = FileBytes{};
  HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    file->error = GetLastError();
    return READ_CANNOT_OPEN;
  }
  ReadStatus status = READ_OK;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle, &size)) {
    file->error = GetLastError();
    status = READ_FAILED;
  } else if (size.QuadPart > limit) {
    status = READ_TOO_LARGE;
  } else {
    // The size has passed the test against the 32-bit limit, so the cast loses nothing.
    file->size = uint32_t(size.QuadPart);
    file->data = static_cast<uint8_t*>(Allocate(file->size));
    uint32_t done = 0;
    // A read may bring fewer bytes than asked, so each one goes on from done. A read of 0 bytes
    // means that the file ended before its measured size, which counts as READ_FAILED.
    while (file->data && done < file->size) {
      DWORD got = 0;
      if (!ReadFile(handle, file->data + done, file->size - done, &got, nullptr) || got == 0) break;
      done += got;
    }
    if (!file->data || done != file->size) {
      file->error = GetLastError();
      status = READ_FAILED;
    }
  }
  CloseHandle(handle);
  // FreeFile leaves the error code in place for the caller to report.
  if (status != READ_OK) FreeFile(file);
  return status;
}

void FreeFile(FileBytes* file) {
  Release(file->data);
  file->data = nullptr;
  file->size = 0;
}

bool IsFolder(const FolderEntry& entry) { return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

bool ListFolder(const wchar_t* path, Folder* folder) {
  *folder = Folder{};
  wchar_t pattern[PATH_CAPACITY];
  if (!JoinPath(pattern, path, L"*")) {
    // No Windows call has failed at this point, so the code is set by hand.
    folder->error = ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) {
    folder->error = GetLastError();
    return false;
  }
  uint32_t capacity = 64, letters = 0, lettersCapacity = 4096;
  folder->entries = static_cast<FolderEntry*>(Allocate(capacity * sizeof(FolderEntry)));
  folder->names = static_cast<wchar_t*>(Allocate(lettersCapacity * sizeof(wchar_t)));
  // Names are kept as offsets until the listing is done, since the pool may move.
  do {
    if (!folder->entries || !folder->names) break;
    const uint32_t n = Length(found.cFileName) + 1;
    // n counts the terminator, so "." has 2 and ".." has 3. The continue still runs FindNextFileW
    // in the loop's condition.
    if ((n == 2 && found.cFileName[0] == '.') || (n == 3 && found.cFileName[0] == '.' && found.cFileName[1] == '.'))
      continue;
    if (folder->count == capacity) {
      capacity *= 2;
      folder->entries =
          static_cast<FolderEntry*>(HeapReAlloc(GetProcessHeap(), 0, folder->entries, capacity * sizeof(FolderEntry)));
      if (!folder->entries) break;
    }
    // With 4090 letters held and n at 10, 4100 is more than 4096, so the pool doubles to 8192.
    if (letters + n > lettersCapacity) {
      while (letters + n > lettersCapacity) lettersCapacity *= 2;
      folder->names =
          static_cast<wchar_t*>(HeapReAlloc(GetProcessHeap(), 0, folder->names, lettersCapacity * sizeof(wchar_t)));
      if (!folder->names) break;
    }
    for (uint32_t i = 0; i < n; ++i) folder->names[letters + i] = found.cFileName[i];
    FolderEntry& entry = folder->entries[folder->count++];
    // Not yet an address but the offset of the name's first letter; it must not be read as text
    // until the loop after the listing adds the pool's final base.
    entry.name = reinterpret_cast<const wchar_t*>(uintptr_t(letters));
    entry.attributes = found.dwFileAttributes;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // A high half of 1 and a low half of 5 give 4294967301.
    entry.size = uint64_t(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
    letters += n;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  if (!folder->entries || !folder->names) {
    // FreeFolder clears the whole struct, so the error can only be set after it.
    FreeFolder(folder);
    folder->error = ERROR_NOT_ENOUGH_MEMORY;
    return false;
  }
  for (uint32_t i = 0; i < folder->count; ++i)
    folder->entries[i].name = folder->names + reinterpret_cast<uintptr_t>(folder->entries[i].name);
  // Insertion sort: a game's folder holds tens of names, not thousands.
  for (uint32_t i = 1; i < folder->count; ++i) {
    const FolderEntry moving = folder->entries[i];
    uint32_t j = i;
    while (j > 0 && CompareStringOrdinal(folder->entries[j - 1].name, -1, moving.name, -1, TRUE) == CSTR_GREATER_THAN) {
      folder->entries[j] = folder->entries[j - 1];
      --j;
    }
    folder->entries[j] = moving;
  }
  return true;
}

void FreeFolder(Folder* folder) {
  Release(folder->entries);
  Release(folder->names);
  *folder = Folder{};
}

// The buffer must hold PATH_CAPACITY letters and is left untouched when the result is false.
// "C:\Game" and "DATA" take 7 + 1 + 4 letters and the terminator, 13 in all. A folder that is
// empty or ends in a slash gets no separator.
bool JoinPath(wchar_t* out, const wchar_t* folder, const wchar_t* name) {
  const uint32_t a = Length(folder), b = Length(name);
  const bool separator = a > 0 && folder[a - 1] != '\\' && folder[a - 1] != '/';
  if (a + separator + b + 1 > PATH_CAPACITY) return false;
  for (uint32_t i = 0; i < a; ++i) out[i] = folder[i];
  if (separator) out[a] = '\\';
  // Runs up to b itself, to copy the terminator too.
  for (uint32_t i = 0; i <= b; ++i) out[a + separator + i] = name[i];
  return true;
}

bool SameName(const wchar_t* a, const wchar_t* b) { return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL; }

bool EndsWith(const wchar_t* name, const wchar_t* end) {
  const uint32_t a = Length(name), b = Length(end);
  // The lengths are tested first: for a name shorter than the ending, a - b would wrap round and
  // point outside the name.
  return a >= b && CompareStringOrdinal(name + a - b, int(b), end, int(b), TRUE) == CSTR_EQUAL;
}

bool StartsWith(const wchar_t* name, const wchar_t* start) {
  const uint32_t a = Length(name), b = Length(start);
  return a >= b && CompareStringOrdinal(name, int(b), start, int(b), TRUE) == CSTR_EQUAL;
}
