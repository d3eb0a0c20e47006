// Text inside the simulated host is UTF-8; Windows names files and windows in
// UTF-16. These convert at that border, so that a Cyrillic, CJK or
// beyond-16-bit name survives: the ANSI calls would turn it into "????".
#pragma once

#include <cstdio>
#include <string>

namespace sim {

// Whether bytes are UTF-8 throughout.
bool IsUtf8(const std::string& text);
// UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(const std::string& text);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(const std::wstring& text);

// fopen for a UTF-8 file name; mode as fopen's ("rb", "wb").
FILE* OpenFile(const std::string& utf8Name, const char* mode);
// Whether a UTF-8 name names a folder that stands.
bool IsFolder(const std::string& utf8Name);

}  // namespace sim
