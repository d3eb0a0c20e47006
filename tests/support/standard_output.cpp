/*
 * Points descriptor 1 at a temporary file for the object's life, keeping a duplicate of the old
 * one to put back. Stdout is flushed before each switch and each read, so buffered text lands on
 * the right side.
 */
#include "standard_output.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace sim {

StandardOutputCapture::StandardOutputCapture() {
  char folder[MAX_PATH], path[MAX_PATH];
  if (!GetTempPathA(MAX_PATH, folder) || !GetTempFileNameA(folder, "out", 0, path)) return;
  std::fflush(stdout);
  file_ = _open(path, _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY | _O_TEMPORARY, 0600);
  if (file_ < 0) {
    DeleteFileA(path);  // made by GetTempFileNameA
    return;
  }
  saved_ = _dup(1);
  if (saved_ < 0 || _dup2(file_, 1) != 0) {
    if (saved_ >= 0) _close(saved_);
    _close(file_);
    file_ = -1;
  }
}

StandardOutputCapture::~StandardOutputCapture() {
  if (file_ < 0) return;
  std::fflush(stdout);
  _dup2(saved_, 1);
  _close(saved_);
  _close(file_);  // deletes the file
}

std::string StandardOutputCapture::Text() {
  if (file_ < 0) return "";
  std::fflush(stdout);
  std::string text;
  const long end = _lseek(file_, 0, SEEK_END);
  _lseek(file_, 0, SEEK_SET);
  char buf[4096];
  int n;
  while ((n = _read(file_, buf, sizeof buf)) > 0) text.append(buf, n);
  // Descriptor 1 shares this file position, so without the seek back later output would overwrite
  // text already captured.
  _lseek(file_, end, SEEK_SET);
  return text;
}

}  // namespace sim
