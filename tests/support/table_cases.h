// Time-cycle files that the host's loader refuses, and odd ones that it
// reads, each made from a good file's lines by a change of a line or two:
// the cases that every reader of tables (the loader at a run's start, the
// check of a table) is held to.
#pragma once

#include <string>
#include <vector>

struct TableCase {
  enum class Kind { TEXT, NO_FILE, FOLDER };
  const char* name;  // a file name
  std::string text;  // for TEXT
  Kind kind;
  std::string reason;  // what the loader says after "PATH"; "" when it reads the file
};

// The lines of a good file of 212 lines as the module's save writes it: its
// first row on line 6 (Midnight SUNNY), CLOUDY's 4PM on line 92.
std::vector<TableCase> RefusedTables(const std::vector<std::string>& lines);
std::vector<TableCase> OddReadableTables(const std::vector<std::string>& lines);

// A text's lines, without their CR LF or LF.
std::vector<std::string> TextLines(const std::string& text);
std::string Joined(const std::vector<std::string>& lines, const char* end = "\n");
// The lines joined, line `number` (from 1) replaced.
std::string WithLine(std::vector<std::string> lines, int number, const std::string& replacement);
// A table's text with the first value of sunny noon's row (the row after
// "// Midday") replaced, as a modder edits it.
std::string WithNoonAmbientRed(std::string text, int value);
// ASCII text as UTF-16, little- or big-endian, as a "Unicode" save writes it.
std::string Utf16(const std::string& text, bool big);
