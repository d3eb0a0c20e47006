/*
 * Converts with explicit lengths, so no terminator is counted and a NUL inside the text survives.
 * Each conversion calls Windows twice, first for the size and then to fill the string; the file
 * functions convert their names through the same path.
 */
#include "base/wide_text.h"

#include <windows.h>

namespace sim {

bool IsUtf8(const std::string& text) {
  // The flag makes the call return 0 on a malformed byte; it also returns 0 for a zero length, so
  // empty text is accepted beforehand.
  return text.empty() ||
         MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0) > 0;
}

std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
  if (text.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  return bytes;
}

FILE* OpenFile(const std::string& utf8Name, const char* mode) {
  const std::string m(mode);
  return _wfopen(WideFromUtf8(utf8Name).c_str(), WideFromUtf8(m).c_str());
}

bool IsFolder(const std::string& utf8Name) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(utf8Name).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing name would pass
  // as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace sim
