// What the player reads: lines built in wide letters, written so that a
// console shows any letters (WriteConsoleW) and a pipe or file gets UTF-8;
// and the wait for Enter when the check has a console window of its own.
#pragma once

#include <cstdint>

// One line of text, cut (with "...") at its capacity rather than overrun.
class Line {
 public:
  Line& operator<<(const wchar_t* text);
  Line& operator<<(uint32_t number);
  Line& Hex(uint32_t number);
  // Letters of a name from a file's own table, byte for byte.
  Line& Bytes(const char* text, uint32_t length);
  const wchar_t* Text() const { return text_; }

 private:
  void Put(wchar_t letter);
  static constexpr uint32_t CAPACITY = 2048;
  wchar_t text_[CAPACITY] = {};
  uint32_t length_ = 0;
};

// Writes the line and a line end to standard output.
void Say(const Line& line);

// Whether the console is this program's alone: Explorer gave it one, so the
// window would close with the last line unread. From a prompt (or a pipe)
// the console is shared, or there is none.
bool OwnConsole();
void WaitForEnter();
