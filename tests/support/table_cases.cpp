#include "table_cases.h"

#include <sstream>

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, const char* end) {
  std::string joined;
  for (const std::string& l : lines) joined += l + end;
  return joined;
}

std::string WithLine(std::vector<std::string> lines, int number, const std::string& replacement) {
  lines[number - 1] = replacement;
  return Joined(lines);
}

std::string Utf16(const std::string& text, bool big) {
  std::string wide;
  for (const char c : text) wide += big ? std::string{'\0', c} : std::string{c, '\0'};
  return wide;
}

namespace {

// The good file with `end` line ends and comment lines after it, exactly
// `size` bytes on disk.
std::string OfSize(const std::vector<std::string>& lines, const std::string& end, size_t size) {
  std::string text = Joined(lines, end.c_str());
  const size_t longest = 2046 + end.size(), step = 1000 + end.size();
  size_t left = size - text.size();
  for (; left > longest; left -= step) text += "//" + std::string(step - 2 - end.size(), '-') + end;
  return text + "//" + std::string(left - 2 - end.size(), '-') + end;
}

constexpr size_t LIMIT = 1 << 20;

}  // namespace

std::vector<TableCase> RefusedTables(const std::vector<std::string>& lines) {
  const std::string good = Joined(lines);
  auto withLine = [&](int number, const std::string& replacement) { return WithLine(lines, number, replacement); };
  // Line `number` with its values changed: value `index` (from 1) replaced
  // by `word` (or taken out when `word` is empty), or the row cut to `keep`
  // values.
  auto changed = [&](int number, int index, const std::string& word, int keep = 40) {
    std::istringstream w(lines[number - 1]);
    std::vector<std::string> values;
    for (std::string v; w >> v;) values.push_back(v);
    if (index > 0 && word.empty()) values.erase(values.begin() + index - 1), --keep;
    if (index > 0 && !word.empty()) values[index - 1] = word;
    if (index == 0 && !word.empty()) values.push_back(word);
    values.resize(keep);
    std::string row;
    for (const std::string& v : values) row += (row.empty() ? "" : " ") + v;
    return withLine(number, row);
  };
  // Lines `first`..`last` taken out, or written twice.
  auto without = [&](int first, int last) {
    std::vector<std::string> copy = lines;
    copy.erase(copy.begin() + first - 1, copy.begin() + last);
    return Joined(copy);
  };
  auto doubled = [&](int first, int last) {
    std::vector<std::string> copy = lines;
    copy.insert(copy.begin() + last, lines.begin() + first - 1, lines.begin() + last);
    return Joined(copy);
  };
  // The rows alone, with no heading to tell where one is missing.
  std::vector<std::string> rows;
  for (const std::string& l : lines) {
    if (l.rfind("//", 0) != 0) rows.push_back(l);
  }
  const std::string bareRows = Joined(std::vector<std::string>(rows.begin(), rows.end() - 1));
  const std::string extraRow = Joined(rows) + rows.back() + "\n";

  // "// 2AM" taken out, the 5AM row written twice.
  std::vector<std::string> unheaded = lines;
  unheaded.insert(unheaded.begin() + 16, lines[15]);
  unheaded.erase(unheaded.begin() + 8);

  const std::string slashedRow = "/" + lines[5];
  const std::string slashedValue = slashedRow.substr(0, slashedRow.find_first_of(" \t"));
  // The first row with `between` before value `next` (from 0) instead of a
  // space, and how a message shows the fifth value joined to the sixth.
  std::istringstream firstRow(lines[5]);
  std::vector<std::string> values;
  for (std::string v; firstRow >> v;) values.push_back(v);
  auto splitBy = [&](size_t next, const std::string& between) {
    std::string row;
    for (size_t i = 0; i < values.size(); ++i) row += (i == 0 ? "" : i == next ? between : " ") + values[i];
    return withLine(6, row);
  };
  // The first row's first `count` values with `between` between each two.
  auto joinedBy = [&](const std::string& between, size_t count = 40) {
    std::string row;
    for (size_t i = 0; i < count; ++i) row += (i == 0 ? "" : between) + values[i];
    return withLine(6, row);
  };
  auto fifthAndSixth = [&](const std::string& shown) { return values[4] + shown + values[5]; };
  // 4PM's heading and row gone, and a tab in 5PM's heading, which a message shows as \x09.
  std::vector<std::string> tabbed = lines;
  tabbed[92] = "//\t5PM";
  tabbed.erase(tabbed.begin() + 90, tabbed.begin() + 92);

  using enum TableCase::Kind;
  return {
      {"cut.dat", changed(6, 0, "", 25), TEXT, ":6: Midnight SUNNY: 25 values, 40 expected"},
      // Counted before the types, which the values left would no longer fit.
      {"dropped.dat", changed(16, 5, ""), TEXT, ":16: 5AM SUNNY: 39 values, 40 expected"},
      {"word.dat", changed(6, 3, "seventy-two"), TEXT,
       ":6: Midnight SUNNY: value 3 (Amb B) \"seventy-two\" is not a whole number"},
      {"float.dat", changed(8, 19, "big"), TEXT, ":8: 1AM SUNNY: value 19 (SunSz) \"big\" is not a number"},
      {"short.dat", changed(6, 22, "40000"), TEXT,
       ":6: Midnight SUNNY: value 22 (Shdw) 40000 is out of range for 16 bits (-32768..32767)"},
      // One past each end of a 16-bit column, which would wrap to the other.
      {"short-high.dat", changed(6, 22, "32768"), TEXT,
       ":6: Midnight SUNNY: value 22 (Shdw) 32768 is out of range for 16 bits (-32768..32767)"},
      {"short-low.dat", changed(92, 24, "-32769"), TEXT,
       ":92: 4PM CLOUDY: value 24 (TreeShd) -32769 is out of range for 16 bits (-32768..32767)"},
      {"int-high.dat", changed(6, 1, "2147483648"), TEXT,
       ":6: Midnight SUNNY: value 1 (Amb R) 2147483648 is out of range for 32 bits (-2147483648..2147483647)"},
      {"long.dat", changed(6, 0, "7", 41), TEXT, ":6: Midnight SUNNY: more than 40 values"},
      // A spreadsheet's habits: a decimal comma, values separated by commas.
      {"decimal-comma.dat", changed(8, 19, "1,5"), TEXT,
       ":8: 1AM SUNNY: value 19 (SunSz) \"1,5\" is not a number; use a point for the decimals, not a comma: 1.5"},
      {"decimal-commas.dat", changed(8, 19, "1,5,0"), TEXT,
       ":8: 1AM SUNNY: value 19 (SunSz) \"1,5,0\" is not a number; a number takes a point for its decimals, not a "
       "comma"},
      {"whole-comma.dat", changed(6, 3, "255,0"), TEXT,
       ":6: Midnight SUNNY: value 3 (Amb B) \"255,0\" is not a whole number; write a whole number, with no comma"},
      {"commas.dat", joinedBy(","), TEXT,
       ":6: Midnight SUNNY: values separated by commas; separate them by spaces or tabs"},
      {"comma-space.dat", joinedBy(", "), TEXT,
       ":6: Midnight SUNNY: values separated by commas; separate them by spaces or tabs"},
      {"commas-short.dat", joinedBy(",", 39), TEXT,
       ":6: Midnight SUNNY: values separated by commas (39 values, 40 expected); separate them by spaces or tabs"},
      // A comment starts with "//" and stands on its own line.
      {"slash.dat", withLine(5, "/ Midnight"), TEXT,
       ":5: Midnight SUNNY: \"/\" at the start of the line: a comment stands on its own line and starts with \"//\""},
      {"slash-row.dat", withLine(6, slashedRow), TEXT,
       ":6: Midnight SUNNY: \"" + slashedValue +
           "\" at the start of the line: a comment stands on its own line and starts with \"//\""},
      {"hash.dat", withLine(5, "# Midnight"), TEXT,
       ":5: Midnight SUNNY: \"#\" at the start of the line: a comment stands on its own line and starts with \"//\""},
      {"semicolon.dat", withLine(5, ";Midnight"), TEXT,
       ":5: Midnight SUNNY: \";Midnight\" at the start of the line: a comment stands on its own line and starts with "
       "\"//\""},
      {"note.dat", withLine(6, lines[5] + "\t// note"), TEXT,
       ":6: Midnight SUNNY: \"//\" after value 40 (Blur A): a comment stands on its own line and starts with \"//\""},
      {"inside.dat", changed(6, 4, "//"), TEXT,
       ":6: Midnight SUNNY: \"//\" after value 3 (Amb B): a comment stands on its own line and starts with \"//\""},
      // Invisible in an editor; read as part of a value they were.
      {"bom.dat", "\xEF\xBB\xBF" + good, TEXT, ":1: starts with a UTF-8 byte order mark; save the file without one"},
      {"utf16le.dat", "\xFF\xFE" + Utf16(good, false), TEXT,
       ":1: starts with a UTF-16 byte order mark (FF FE), a \"Unicode\" save; save the file as ANSI text"},
      {"utf16be.dat", "\xFE\xFF" + Utf16(good, true), TEXT,
       ":1: starts with a UTF-16 byte order mark (FE FF), a \"Unicode\" save; save the file as ANSI text"},
      {"utf16.dat", Utf16(good, false), TEXT,
       ":1: is UTF-16 text, a NUL byte beside each character (a \"Unicode\" save); save the file as ANSI text"},
      {"nbsp.dat", splitBy(5, "\xC2\xA0"), TEXT,
       ":6: Midnight SUNNY: value 5 (Dir G) \"" + fifthAndSixth("\\xc2\\xa0") +
           "\" holds a non-breaking space (\\xc2\\xa0); values are separated by spaces or tabs"},
      {"nbsp-ansi.dat", splitBy(5, "\xA0"), TEXT,
       ":6: Midnight SUNNY: value 5 (Dir G) \"" + fifthAndSixth("\\xa0") +
           "\" holds a non-breaking space (\\xa0); values are separated by spaces or tabs"},
      // An A0 byte inside another letter ("à", "†") is no space.
      {"letter.dat", changed(6, 5, "4\xC3\xA0"), TEXT,
       ":6: Midnight SUNNY: value 5 (Dir G) \"4\\xc3\\xa0\" is not a whole number"},
      {"dagger.dat", changed(6, 1, "1\xE2\x80\xA0"), TEXT,
       ":6: Midnight SUNNY: value 1 (Amb R) \"1\\xe2\\x80\\xa0\" is not a whole number"},
      {"mac.dat", Joined(lines, "\r"), TEXT, ":1: a line ends in CR alone; save the file with CR LF or LF line ends"},
      {"stray-cr.dat", withLine(7, "// 1AM\rnote"), TEXT,
       ":7: a line ends in CR alone; save the file with CR LF or LF line ends"},
      {"wide.dat", withLine(3, "//" + std::string(2045, '-')), TEXT, ":3: line longer than 2046 characters"},
      // NUL bytes where a row or comment should be, named at their line.
      {"nul-row.dat", splitBy(4, std::string("\0 ", 2)), TEXT,
       ":6: Midnight SUNNY: a NUL byte (\\x00) after value 4 (Dir R) cuts the row short"},
      {"nul-start.dat", withLine(6, '\0' + lines[5]), TEXT,
       ":6: Midnight SUNNY: a NUL byte (\\x00) before value 1 (Amb R) cuts the row short"},
      {"zeros.dat", std::string(12000, '\0'), TEXT, ":1: a line of NUL bytes (\\x00), neither a row nor a comment"},
      {"nul-tail.dat", good + std::string(4000, '\0'), TEXT,
       ":213: a line of NUL bytes (\\x00), neither a row nor a comment"},
      // A row missing: where the headings show it.
      {"rows.dat", withLine(212, "// no last row"), TEXT,
       ":211: no row after the heading \"// 11PM\"; the file ends after 95 rows, 96 expected"},
      {"gone.dat", without(8, 8), TEXT,
       ":7: no row after the heading \"// 1AM\"; the file ends after 95 rows, 96 expected"},
      {"blank.dat", withLine(53, ""), TEXT,
       ":52: no row after the heading \"// 11PM\"; the file ends after 95 rows, 96 expected"},
      {"gap.dat", without(91, 92), TEXT,
       ":91: the headings jump from \"// 3PM\" to \"// 5PM\"; the file ends after 95 rows, 96 expected"},
      // Across a weather's banner, from one day's end to the next one's start.
      {"midnight.dat", without(58, 59), TEXT,
       ":58: the headings jump from \"// 11PM\" to \"// 1AM\"; the file ends after 95 rows, 96 expected"},
      {"gap-tab.dat", Joined(tabbed), TEXT,
       ":91: the headings jump from \"// 3PM\" to \"//\\x095PM\"; the file ends after 95 rows, 96 expected"},
      {"bare.dat", bareRows, TEXT, ":95: the file ends after 95 rows, 96 expected"},
      {"empty.dat", "", TEXT, ":1: no rows, 96 expected"},
      // A row too many: where the headings show an hour had its row already.
      {"doubled-row.dat", doubled(92, 92), TEXT, ":93: a second row after the heading \"// 4PM\"; more than 96 rows"},
      {"doubled-hour.dat", doubled(91, 92), TEXT,
       ":93: the heading \"// 4PM\" again, though that hour had its row on line 92; more than 96 rows"},
      {"doubled-last.dat", doubled(212, 212), TEXT,
       ":213: a second row after the heading \"// 11PM\"; more than 96 rows"},
      // A heading missing and a row doubled further on: the doubled row is named.
      {"doubled-unheaded.dat", Joined(unheaded), TEXT,
       ":16: a second row after the heading \"// 5AM\"; more than 96 rows"},
      {"extra.dat", extraRow, TEXT, ":97: more than 96 rows"},
      {"fifth.dat", good + "// Midnight\n" + lines[5] + "\n", TEXT, ":214: more than 96 rows"},
      {"missing.dat", "", NO_FILE, ": cannot open the file (No such file or directory)"},
      {"folder.dat", "", FOLDER, ": a folder, not a time-cycle file"},
      // Comments of a megabyte: a table far larger than any real one.
      {"huge.dat", good + Joined(std::vector<std::string>(50000, "// padding of the table")), TEXT,
       ": larger than 1 MiB (1048576 bytes); a time-cycle file is some 10 to 20 KB"},
      // A byte over, counted on disk: CR LF is two bytes there.
      {"over-lf.dat", OfSize(lines, "\n", LIMIT + 1), TEXT,
       ": larger than 1 MiB (1048576 bytes); a time-cycle file is some 10 to 20 KB"},
      {"over-crlf.dat", OfSize(lines, "\r\n", LIMIT + 1), TEXT,
       ": larger than 1 MiB (1048576 bytes); a time-cycle file is some 10 to 20 KB"},
  };
}

std::vector<TableCase> OddReadableTables(const std::vector<std::string>& lines) {
  auto withLine = [&](int number, const std::string& replacement) { return WithLine(lines, number, replacement); };
  using enum TableCase::Kind;
  return {
      {"lf.dat", Joined(lines), TEXT, ""},
      // NUL bytes at a row's end and in a comment, which the host reads past.
      {"nul-row-end.dat", withLine(6, lines[5] + std::string(3, '\0')), TEXT, ""},
      {"nul-comment.dat", withLine(4, lines[3] + '\0' + "x"), TEXT, ""},
      {"wide-comment.dat", withLine(3, "//" + std::string(2044, '-')), TEXT, ""},
      // Headings of one's own say nothing: 96 rows load.
      {"headings.dat", withLine(7, "// 3PM"), TEXT, ""},
      // The most a file may hold, and what text mode takes for its end.
      {"limit-lf.dat", OfSize(lines, "\n", LIMIT), TEXT, ""},
      {"limit-crlf.dat", OfSize(lines, "\r\n", LIMIT), TEXT, ""},
      {"ctrl-z.dat", Joined(lines) + "\x1A" + "not a row\n", TEXT, ""},
  };
}

std::string WithNoonAmbientRed(std::string text, int value) {
  const size_t row = text.find('\n', text.find("// Midday")) + 1;
  const size_t end = text.find_first_of(" \t", row);
  return text.replace(row, end - row, std::to_string(value));
}
