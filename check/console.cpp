/*
 * Builds a line of text in a fixed buffer and writes it to standard output. The appenders all go
 * through Put, which keeps the buffer null-terminated, so a line can be shown at any point. Say
 * then chooses wide letters or UTF-8 by whether standard output is a console, and WaitForEnter
 * prompts through it before reading.
 */
#include "console.h"

#include <windows.h>

Line& Line::operator<<(const wchar_t* text) {
  while (*text) Put(*text++);
  return *this;
}

Line& Line::operator<<(uint32_t number) {
  wchar_t digits[10];
  int n = 0;
  do {
    digits[n++] = wchar_t('0' + number % 10);
    number /= 10;
  } while (number);
  while (n) Put(digits[--n]);
  return *this;
}

Line& Line::Hex(uint32_t number) {
  *this << L"0x";
  bool started = false;
  for (int shift = 28; shift >= 0; shift -= 4) {
    const uint32_t digit = (number >> shift) & 0xf;
    // Leading zeros are skipped, but the last digit is kept: 0x01a0 prints as 0x1a0, and 0 as 0x0.
    if (!digit && !started && shift) continue;
    started = true;
    Put(L"0123456789abcdef"[digit]);
  }
  return *this;
}

Line& Line::Bytes(const char* text, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) Put(wchar_t(uint8_t(text[i])));
  return *this;
}

void Line::Put(wchar_t letter) {
  // One place stays free for the terminator, so at most 2047 letters are held and further ones are
  // dropped.
  if (length_ + 1 >= CAPACITY) return;
  if (length_ + 4 >= CAPACITY) letter = '.';  // the last three places say it was cut
  text_[length_++] = letter;
  text_[length_] = 0;
}

void Say(const Line& line) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  const wchar_t* text = line.Text();
  int letters = 0;
  while (text[letters]) ++letters;
  DWORD mode, written;
  if (GetConsoleMode(out, &mode)) {
    WriteConsoleW(out, text, DWORD(letters), &written, nullptr);
    WriteConsoleW(out, L"\r\n", 2, &written, nullptr);
    return;
  }
  // A UTF-16 unit needs at most three bytes in UTF-8; the two extra bytes are for the line end.
  char bytes[3 * 2048 + 2];
  int n = WideCharToMultiByte(CP_UTF8, 0, text, letters, bytes, sizeof bytes - 2, nullptr, nullptr);
  bytes[n++] = '\r';
  bytes[n++] = '\n';
  WriteFile(out, bytes, DWORD(n), &written, nullptr);
}

bool OwnConsole() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

void WaitForEnter() {
  Line line;
  Say(line);
  Say(line << L"Press Enter to close this window.");
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  wchar_t typed[64];
  DWORD got;
  // Line input: the read returns once Enter is pressed; a line longer than
  // the buffer comes in several reads, up to its line end.
  while (ReadConsoleW(in, typed, 64, &got, nullptr) && got > 0) {
    if (typed[got - 1] == '\n' || typed[got - 1] == '\r') return;
  }
}
