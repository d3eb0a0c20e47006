/*
 * Converts names between UTF-8 and the UTF-16 that Windows takes, so that files with non-ASCII
 * names open. Each conversion asks Windows for the length first, then fills a string of that size.
 */
#include "wide_text.h"

#include <windows.h>

namespace sim {

std::wstring WideFromUtf8(const std::string& text) {
  // Windows treats a length of 0 as an error, so empty text returns early.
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

}  // namespace sim
