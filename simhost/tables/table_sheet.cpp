/*
 * Writes a time-cycle table as a CSV sheet and reads such a sheet back, cell by cell.
 * ReadTableSheet takes in the bytes under a size limit and SheetParse goes through them by line:
 * the header row settles the separator and what each column holds, then each row is split, placed
 * by its hour and weather, and its cells are turned into numbers by CellValue. Faults gather in
 * the reading and parsing goes on where it can, so one run can tell several. Accepted values are
 * stored at once, so they form a whole table only when no fault was recorded.
 */
#include "tables/table_sheet.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/escaped.h"
#include "base/wide_text.h"
#include "model/host_addresses.h"
#include "model/timecycle_host.h"
#include "model/timecycle_loader.h"
#include "tables/table_text.h"

namespace sim {

namespace {

// A sheet gone wrong throughout (the wrong file, the wrong separator) is
// told by its first faults; the rest would bury them.
constexpr size_t MAX_FAULTS = 50;

// The columns besides the values, as the header row names them.
constexpr const char* HOUR = "hour";
// These names must stay in lower case, since ColumnNamed lowers a header cell before comparing it
// with them.
constexpr const char* HOUR_NAME = "hour name";
constexpr const char* WEATHER = "weather";

// What a column of the sheet holds.
constexpr int HOUR_COLUMN = -1, HOUR_NAME_COLUMN = -2, WEATHER_COLUMN = -3, NO_COLUMN = -4;

char Separator(SheetForm form) { return form == SheetForm::SEMICOLONS ? ';' : ','; }

// Only A to Z change, whatever the locale; bytes of other alphabets stay as they are.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& ch : lower) ch = char(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  return lower;
}

bool Blank(char ch) { return ch == ' ' || ch == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  return text;
}

// A cell as a message shows it: quoted, invisible bytes as \xNN, cut short.
std::string Shown(std::string_view text) {
  // The text is escaped before it is measured, so the limit counts what the reader sees: one
  // control byte takes four characters as \xNN.
  const std::string escaped = Escaped(text, Escape::CONTROLS_AND_NON_ASCII);
  return "\"" + (escaped.size() <= SHOWN_VALUE_LENGTH ? escaped : escaped.substr(0, SHOWN_VALUE_LENGTH) + "...") + "\"";
}

std::string Replaced(std::string text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
  return text;
}

// One line's cells, split at the separator outside quotes ("" inside quotes
// is one quote). False with the fault when a quote does not close on the
// line or something other than blanks follows it; `cells` then holds the
// cells before it.
bool SplitCells(std::string_view line, char separator, std::vector<std::string>& cells, std::string& fault) {
  cells.clear();
  // Each pass reads one cell and stops on its separator or at the line's end. A separator at the
  // very end still opens one more pass, so "a," gives two cells, the second empty.
  for (size_t at = 0;;) {
    std::string cell;
    while (at < line.size() && Blank(line[at])) ++at;
    if (at < line.size() && line[at] == '"') {
      // A quote followed by another is skipped and the second one kept, so "a""b" in quotes yields
      // a"b; a quote followed by anything else ends the cell. Separators and blanks inside the
      // quotes are kept as text.
      for (++at;; ++at) {
        if (at >= line.size()) {
          fault = "a quote that does not close on its line";
          return false;
        }
        if (line[at] == '"' && (at + 1 >= line.size() || line[at + 1] != '"')) break;
        if (line[at] == '"') ++at;
        cell += line[at];
      }
      // Moves past the closing quote and the blanks behind it; only a separator or the line's end
      // may follow.
      for (++at; at < line.size() && Blank(line[at]);) ++at;
      if (at < line.size() && line[at] != separator) {
        fault = "something after its closing quote";
        return false;
      }
    } else {
      // A quote that is not the cell's first character is plain text here. When no separator is
      // left, find gives npos and min turns it into the line's end.
      const size_t end = std::min(line.find(separator, at), line.size());
      cell = Trimmed(line.substr(at, end - at));
      at = end;
    }
    cells.push_back(std::move(cell));
    if (at >= line.size()) return true;
    ++at;
  }
}

// The header row's separator: ";" when one stands outside its quotes.
char SeparatorOf(std::string_view header) {
  // A doubled quote flips the state twice and so leaves it unchanged. A comma proves nothing,
  // since it may stand inside a name in a sheet of semicolons, so the scan runs on until a
  // semicolon or the end.
  bool quoted = false;
  for (char ch : header) {
    if (ch == '"') quoted = !quoted;
    if (ch == ';' && !quoted) return ';';
  }
  return ',';
}

// The text of a number without a leading '+', which from_chars does not take.
std::string_view Unsigned(std::string_view text) {
  // "+5" becomes "5", but "+", "+-5" and "++5" stay whole, so that from_chars refuses them instead
  // of reading what follows the plus.
  return text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+' ? text.substr(1) : text;
}

// A float as the host's loader reads one: beyond the float range infinity,
// below it zero. False when the text is not a number, whole.
bool FloatOf(std::string_view text, float& value) {
  text = Unsigned(text);
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(text.data(), last, value);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves value untouched when the number is out of range, so it is read again as a
    // double and narrowed: 1e39 becomes infinity and 1e-50 becomes 0.
    double wide = 0;
    const std::from_chars_result read = std::from_chars(text.data(), last, wide);
    end = read.ptr;
    ec = read.ec;
    if (ec == std::errc::result_out_of_range) {
      // Beyond even a double: the exponent says which way.
      const size_t e = text.find_first_of("eE");
      wide = e != std::string_view::npos && text.substr(e + 1, 1) != "-" ? HUGE_VAL : 0.0;
      if (text[0] == '-') wide = -wide;
      ec = std::errc();
      end = last;
    }
    value = float(wide);
  }
  return ec == std::errc() && end == last;
}

// Comparing bits tells -0.0 from 0.0, which == would not; any two NaNs count as the same, whatever
// their bits.
bool SameFloat(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (a != a && b != b);
}

// The value of a cell in the column, or why it is refused. `text` is
// trimmed; `separator` says which decimal mark the sheet uses.
bool CellValue(int column, std::string_view text, char separator, double& value, std::string& why) {
  if (text.empty()) {
    why = "an empty cell; every value of the table is needed";
    return false;
  }
  // The separator fixes the decimal mark: with semicolons "1,5" is 1.5 and "1.5" is refused. In a
  // sheet of commas a decimal comma can only arrive inside a quoted cell, because an unquoted one
  // would have split it.
  const char mark = separator == ';' ? ',' : '.', other = separator == ';' ? '.' : ',';
  std::string number = Replaced(std::string(text), mark, '.');
  if (text.find(other) != std::string_view::npos) {
    why = separator == ','
              ? "a decimal comma in a sheet separated by commas; write " + Replaced(std::string(text), ',', '.')
              : "a point in a sheet separated by semicolons, whose decimals are commas; write " +
                    Replaced(std::string(text), '.', ',');
    return false;
  }
  const addr::ColumnType type = addr::COLUMNS[column].type;
  if (type != addr::ColumnType::FLOAT) {
    const std::string_view digits = Unsigned(number);
    // Read into 64 bits so that a number too large for the column still parses and gets the range
    // message: 40000 in a 16-bit column is told -32768..32767, not that it is no number.
    int64_t whole = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), whole);
    const bool wide = type == addr::ColumnType::INT32;
    const int64_t low = wide ? INT32_MIN : INT16_MIN, high = wide ? INT32_MAX : INT16_MAX;
    float f = 0;
    if (ec == std::errc() && end == digits.data() + digits.size() && whole >= low && whole <= high) {
      value = double(whole);
      return true;
    }
    // The reasons go from the narrowest to the widest. "12.5" stops from_chars at the point, so it
    // is no whole number, but FloatOf accepts it; "12.0" is refused the same way, and "abc" fails
    // both.
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && end == digits.data() + digits.size()))
      why = "beyond the column's " + std::string(wide ? "32" : "16") + "-bit range " + std::to_string(low) + ".." +
            std::to_string(high);
    else if (FloatOf(number, f))
      why = "not a whole number, which the column holds";
    else
      why = "not a number";
    return false;
  }
  float f = 0;
  if (!FloatOf(number, f)) {
    why = "not a number";
    return false;
  }
  // What the save writes must read back as this value, or the file would hold another.
  std::string written = TimecycleWrittenText(column, f);
  // 12.34 would be saved as 12.3 and is refused, while 12.30 passes because it is the same float
  // as 12.3.
  float saved = 0;
  if (!FloatOf(written, saved) || !SameFloat(f, saved)) {
    // The suggestion is shown with the sheet's own decimal mark, so that it can be typed into the
    // cell as it stands.
    if (separator == ';') written = Replaced(written, '.', ',');
    // Every column from BLUR_R on is taken as blur, so the blur columns have to remain the last of
    // the table.
    why = column >= col::BLUR_R ? "a fraction in the blur colour, which the file holds as whole numbers; the save "
                                  "would write " +
                                      written
                                : "more than the one decimal the file holds; the save would write " + written;
    return false;
  }
  // value is set only once the cell is accepted; after a refusal it keeps what it held.
  value = double(f);
  return true;
}

// The column a header cell names, NO_COLUMN for none.
int ColumnNamed(const std::string& cell) {
  // Case and outer blanks do not matter, so " amb r " names the same column as "Amb R".
  const std::string name = Lower(Trimmed(cell));
  if (name == HOUR) return HOUR_COLUMN;
  if (name == HOUR_NAME) return HOUR_NAME_COLUMN;
  if (name == WEATHER) return WEATHER_COLUMN;
  for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
    if (name == Lower(TimecycleColumnName(c))) return c;
  }
  return NO_COLUMN;
}

// The reverse of ColumnNamed, for messages. It must not be given NO_COLUMN, which would fall
// through to TimecycleColumnName as a negative index; the callers rule that out.
std::string ColumnTitle(int column) {
  return column == HOUR_COLUMN        ? HOUR
         : column == HOUR_NAME_COLUMN ? HOUR_NAME
         : column == WEATHER_COLUMN   ? WEATHER
                                      : TimecycleColumnName(column);
}

std::string RowName(int hour, int weather) {
  return "hour " + std::to_string(hour) + " (" + TIMECYCLE_HOUR_NAMES[hour] + ") " + WEATHER_NAMES[weather];
}

// Parses one sheet into the reading it was given. Header fills separator_ and columns_, which Row
// relies on, and Row fills seen_, from which Parse finds the missing rows. An object is good for
// one Parse, since columns_ and seen_ are not reset, and it holds only references, so the path and
// the reading must outlive it.
class SheetParse {
 public:
  SheetParse(const std::string& path, SheetReading& reading) : path_(path), reading_(reading) {}

  void Parse(std::string_view bytes) {
    // A UTF-8 byte order mark would otherwise become part of the first header cell, which would
    // then name no column.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
      Fault(1, "UTF-16 text (a \"Unicode\" save); save the sheet as CSV, in UTF-8");
      return;
    }
    bool headed = false;
    int number = 0;
    for (size_t at = 0; at < bytes.size() && !Full();) {
      // Blank lines are counted too, so the number in a message matches the line a text editor
      // shows.
      ++number;
      const size_t next = std::min(bytes.find('\n', at), bytes.size());
      std::string_view line = bytes.substr(at, next - at);
      // For a last line without a line feed this steps beyond the end, which stops the loop; a
      // file that ends in a line feed gives no extra line.
      at = next + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // The CR of a CR LF end is gone by now, so one found here stands inside the line. With CR
      // alone between rows the whole sheet would look like a single line.
      if (line.find('\r') != std::string_view::npos) {
        Fault(number, "a line ends in CR alone; save the sheet with CR LF or LF line ends");
        return;
      }
      if (line.find('\0') != std::string_view::npos) {
        Fault(number, "a NUL byte (\\x00); save the sheet as CSV text");
        return;
      }
      // Blank rows, and rows of separators alone, which a spreadsheet writes
      // for the empty rows of its range.
      if (line.find_first_not_of(" \t,;") == std::string_view::npos) continue;
      if (!headed) {
        headed = true;
        // Without a sound header no cell can be given its column, so nothing below it is read.
        if (!Header(number, line)) return;
      } else {
        Row(number, line);
      }
    }
    // A stop at the limit may leave lines unread, so rows not seen would prove nothing.
    if (Full()) return;
    if (!headed) {
      Fault(0, "no header row; a sheet starts with one naming its columns (--export writes one)");
      return;
    }
    // seen_ holds line numbers, which start at 1, so any entry other than 0 is a row that was
    // given.
    int rows = 0;
    for (const auto& hours : seen_)
      rows += int(std::count_if(std::begin(hours), std::end(hours), [](int l) { return l; }));
    if (rows == 0 && !Full()) Fault(0, "no rows under the header row, " + std::to_string(TIMECYCLE_ROWS) + " expected");
    // With no rows at all the single fault above is enough; otherwise each missing hour and
    // weather is named.
    for (int w = 0; w < TIMECYCLE_WEATHERS && rows > 0; ++w) {
      for (int h = 0; h < TIMECYCLE_HOURS && !Full(); ++h) {
        if (!seen_[h][w]) Fault(0, "no row for " + RowName(h, w));
      }
    }
  }

 private:
  bool Full() const { return reading_.faults.size() >= MAX_FAULTS; }

  void Fault(int line, const std::string& what) {
    if (Full()) return;
    reading_.faults.push_back(path_ + (line ? ":" + std::to_string(line) : std::string()) + ": " + what);
    // The limit is tested again after the push, so the 50th fault carries this note and later
    // calls return at the top.
    if (Full()) reading_.faults.back() += " (and no more faults are shown: mend these first)";
  }

  // The separator and what each column holds; false when the values cannot be found.
  bool Header(int number, std::string_view line) {
    // The header alone decides; every row below is split at this separator and read with the
    // decimal mark that goes with it.
    separator_ = SeparatorOf(line);
    // A spreadsheet's "text" save, or a copy of its cells.
    if (line.find_first_of(",;") == std::string_view::npos && line.find('\t') != std::string_view::npos) {
      Fault(number,
            "the header row is separated by tabs; save the sheet as CSV, with \",\" or \";\" between the cells");
      return false;
    }
    std::vector<std::string> cells;
    std::string fault;
    if (!SplitCells(line, separator_, cells, fault)) {
      // SplitCells leaves the cells before the bad one, so its place, counted from 1, is their
      // number plus one.
      Fault(number, "the header row's cell " + std::to_string(cells.size() + 1) + ": " + fault);
      return false;
    }
    // The added 3 moves WEATHER_COLUMN (-3) to index 0 and value column 0 to index 3. Places count
    // from 1 so that 0 can mean not named yet. NO_COLUMN would land on -1 and has to be sorted out
    // before the lookup.
    std::vector<int> at(TIMECYCLE_COLUMNS + 3, 0);  // each column's place from 1, by ColumnNamed + 3
    bool sound = true;
    for (size_t i = 0; i < cells.size(); ++i) {
      const int column = cells[i].empty() ? NO_COLUMN : ColumnNamed(cells[i]);
      // Empty cells and unknown names get an entry too, which keeps columns_[i] in line with cell
      // i of every row.
      columns_.push_back(column);
      const std::string place = "column " + std::to_string(i + 1) + " ";
      if (cells[i].empty()) continue;  // a spreadsheet's empty column beside the table
      if (column == NO_COLUMN) {
        Fault(number, place + Shown(cells[i]) + " is none of the sheet's: " + HOUR + ", " + HOUR_NAME + ", " + WEATHER +
                          " and the 40 values, as --export names them (\"Amb R\", \"Blur A\")");
        // Noted rather than returned, so that all faults of the header are told in one run.
        sound = false;
      } else if (at[column + 3]) {
        Fault(number, place + Shown(cells[i]) + " again; column " + std::to_string(at[column + 3]) + " named it");
        sound = false;
      } else {
        at[column + 3] = int(i + 1);
      }
    }
    // WEATHER_COLUMN is the lowest of the named columns, so this covers them all. The hour name
    // may be absent: it is there for the reader, and Row takes the hour from its number.
    for (int column = WEATHER_COLUMN; column < TIMECYCLE_COLUMNS; ++column) {
      if (column == HOUR_NAME_COLUMN || at[column + 3]) continue;
      Fault(number, "the header row names no column \"" + ColumnTitle(column) + "\"");
      sound = false;
    }
    return sound;
  }

  void Row(int number, std::string_view line) {
    std::vector<std::string> cells;
    std::string fault;
    if (!SplitCells(line, separator_, cells, fault)) {
      const size_t at = cells.size();
      fault = "cell " + std::to_string(at + 1) +
              (at < columns_.size() && columns_[at] != NO_COLUMN ? " (" + ColumnTitle(columns_[at]) + ")" : "") + ": " +
              fault;
    }
    // Empty cells beyond the header's are let through, as when a row ends in extra separators; the
    // first one with text is a fault.
    for (size_t i = columns_.size(); fault.empty() && i < cells.size(); ++i) {
      if (!cells[i].empty())
        fault = "cell " + std::to_string(i + 1) + " " + Shown(cells[i]) + " beyond the header row's " +
                std::to_string(columns_.size()) + " columns";
    }
    if (fault.empty() && cells.size() < columns_.size())
      fault = std::to_string(cells.size()) + " cells, " + std::to_string(columns_.size()) +
              " expected as in the header row";
    // Looked for even when the row already has a fault, so that the message can name the row. The
    // cells may then be fewer than the columns, hence the min.
    int hour = -1, weather = -1;
    for (size_t i = 0; i < std::min(cells.size(), columns_.size()); ++i) {
      const std::string_view cell = Trimmed(cells[i]);
      if (columns_[i] == HOUR_COLUMN) {
        int h = -1;
        // The whole cell must be digits that give 0..23: "07" is hour 7, while "7h", "24" and "+7"
        // leave hour at -1.
        const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), h);
        if (ec == std::errc() && end == cell.data() + cell.size() && h >= 0 && h < TIMECYCLE_HOURS) hour = h;
      } else if (columns_[i] == WEATHER_COLUMN) {
        for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
          if (Lower(cell) == Lower(WEATHER_NAMES[w])) weather = w;
        }
      }
    }
    // A row whose cells cannot all be read is named by its hour and weather
    // where they can be, and counts as given.
    if (!fault.empty()) {
      const bool named = hour >= 0 && weather >= 0;
      // Marking the row as given keeps Parse from also reporting it as missing. An earlier line's
      // number is kept.
      if (named && !seen_[hour][weather]) seen_[hour][weather] = number;
      Fault(number, (named ? RowName(hour, weather) + ", " : "") + fault);
      return;
    }
    // From here on there is a cell for every header column. Hour and weather are tested apart, so
    // a row wrong in both gets two faults.
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (columns_[i] == HOUR_COLUMN && hour < 0)
        Fault(number, "hour " + Shown(cells[i]) + ": not an hour's number 0..23");
      if (columns_[i] == WEATHER_COLUMN && weather < 0)
        Fault(number, "weather " + Shown(cells[i]) + ": none of SUNNY, CLOUDY, RAINY, FOGGY");
    }
    if (hour < 0 || weather < 0) return;
    const std::string row = RowName(hour, weather);
    // The first row given for an hour and weather keeps its values; a second is reported and none
    // of its cells are read.
    if (seen_[hour][weather]) {
      Fault(number, row + " again; line " + std::to_string(seen_[hour][weather]) + " gave it");
      return;
    }
    // Set before the values are judged, so a row with a refused cell is not also told as missing.
    seen_[hour][weather] = number;
    for (size_t i = 0; i < columns_.size(); ++i) {
      const int column = columns_[i];
      // The hour, the weather, the hour name and unnamed columns all have negative numbers and
      // hold no table value.
      if (column < 0) continue;
      std::string why;
      // A refused cell does not end the loop, so each bad value of the row gets its own fault.
      if (!CellValue(column, Trimmed(cells[i]), separator_, reading_.values.At(column, hour, weather), why))
        Fault(number, row + ", " + TimecycleColumnName(column) + " " + Shown(cells[i]) + ": " + why);
    }
  }

  const std::string& path_;
  SheetReading& reading_;
  char separator_ = ',';
  std::vector<int> columns_;                            // what each column of the sheet holds
  int seen_[TIMECYCLE_HOURS][TIMECYCLE_WEATHERS] = {};  // the line of each row, 0 for none yet
};

}  // namespace

// Rows go out by weather, then hour, though the parser takes them in any order. The values are
// worded by TimecycleWrittenText, the same text CellValue holds a float cell against.
std::string TableSheetText(const TableValues& values, SheetForm form) {
  const char separator = Separator(form);
  std::string text = std::string(HOUR) + separator + HOUR_NAME + separator + WEATHER;
  for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) text += separator + TimecycleColumnName(c);
  text += "\r\n";
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
      text += std::to_string(h) + separator + TIMECYCLE_HOUR_NAMES[h] + separator + WEATHER_NAMES[w];
      for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
        const std::string written = TimecycleWrittenText(c, values.At(c, h, w));
        // Decimal commas go only with semicolons; the cells are written without quotes, so between
        // commas they would split.
        text += separator + (form == SheetForm::SEMICOLONS ? Replaced(written, '.', ',') : written);
      }
      text += "\r\n";
    }
  }
  return text;
}

// The path serves only to begin the messages; no file is opened here.
SheetReading ParseTableSheet(const std::string& path, const std::string& bytes) {
  SheetReading reading;
  SheetParse(path, reading).Parse(bytes);
  return reading;
}

SheetReading ReadTableSheet(const std::string& path) {
  SheetReading reading;
  FILE* file = OpenFile(path, "rb");
  if (!file) {
    // Saved at once, because IsFolder may change errno before the message is built.
    const int code = errno;
    reading.faults.push_back(path + (IsFolder(path)
                                         ? std::string(": a folder, not a sheet")
                                         : std::string(": cannot open the file (") + std::strerror(code) + ")"));
    return reading;
  }
  std::string bytes;
  char buffer[65536];
  bool within = true;
  for (size_t got; within && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    // Tested before the append, so bytes never grows beyond SHEET_LIMIT; a file of exactly that
    // size is still accepted.
    within = bytes.size() + got <= SHEET_LIMIT;
    if (within) bytes.append(buffer, got);
  }
  // The error state belongs to the open stream, so it must be asked for before fclose. A file cut
  // short by a read error is reported, not parsed.
  const bool failed = std::ferror(file);
  std::fclose(file);
  if (!within)
    reading.faults.push_back(path + ": larger than 1 MiB (1048576 bytes); a table's sheet is some 20 to 30 KB");
  else if (failed)
    reading.faults.push_back(path + ": cannot read the file");
  else
    return ParseTableSheet(path, bytes);
  return reading;
}

}  // namespace sim
