/*
 * Both printers share one routine that writes straight to the Win32 handle and asks anew for each
 * text whether it is a console.
 */
#include "front/terminal_output.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "base/wide_text.h"

namespace sim {

namespace {

bool Print(DWORD stream, const std::string& text) {
  const HANDLE out = GetStdHandle(stream);
  if (text.empty()) return true;
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0, written = 0;
  // Fails on a pipe or a file, which sends those to the byte loop.
  if (GetConsoleMode(out, &mode)) {
    const std::wstring wide = WideFromUtf8(text);
    return WriteConsoleW(out, wide.data(), DWORD(wide.size()), &written, nullptr) != 0;
  }
  // One call may take only part: 4 of 10 bytes leaves 6 for the next. A write of zero bytes counts
  // as failure, or the loop would never end.
  for (size_t at = 0; at < text.size(); at += written) {
    if (!WriteFile(out, text.data() + at, DWORD(text.size() - at), &written, nullptr) || written == 0) return false;
  }
  return true;
}

}  // namespace

void PrepareTerminalOutput() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool PrintOut(const std::string& text) {
  // Whatever the C runtime still holds goes first.
  std::fflush(stdout);
  return Print(STD_OUTPUT_HANDLE, text);
}

void PrintError(const std::string& text) {
  std::fflush(stdout);
  Print(STD_ERROR_HANDLE, text);
}

}  // namespace sim
