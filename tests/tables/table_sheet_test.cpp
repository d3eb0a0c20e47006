// A table as a spreadsheet's sheet and back: the writer of the host's text
// format held to the module's save, byte for byte, over every column and
// the values where a formatter slips; a sheet exported and read back in
// either form; and the forms a spreadsheet saves a sheet in, each read to
// the same table. The refusals of bad cells, as the command line shows
// them, are tests/scripts/table_sheet.sh's.
#include "tables/table_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "model/host_addresses.h"
#include "scratch_folder.h"
#include "tables/table_file.h"
#include "tenths_sweep.h"

namespace {

constexpr int BLUR_R = sim::col::BLUR_R;
using sim::SheetForm;
using sim::TIMECYCLE_COLUMNS;
using sim::TIMECYCLE_HOURS;
using sim::TIMECYCLE_ROWS;
using sim::TIMECYCLE_WEATHERS;

// Values each column's formatter could slip on: the ends of the integer
// types and negatives; for the floats the runtime's hard cases (halfway
// tenths, carries, signed zeroes, the largest, infinities, NaN); for the
// blur colour truncation toward zero, NaN and values beyond the int range.
const std::vector<double> INTS = {INT_MIN, INT_MAX, -1, 0, 255, 256, 1000000};
const std::vector<double> SHORTS = {-32768, 32767, -1, 0, 255};
const std::vector<double> BLURS = {127.9f, -0.5f, -127.9f, 255, 0, 64.99f, 1e10f, -1e10f, NAN, INFINITY};
std::vector<double> Floats() {
  std::vector<double> floats;
  for (const sim::TenthsCase& c : sim::TENTHS_CASES) floats.push_back(c.value);
  return floats;
}

// Every element of the host's table set from the lists, so that each column
// meets each of its kind's values in some row.
void SetEdgeTable() {
  const std::vector<double> floats = Floats();
  for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
    const std::vector<double>& list = c >= BLUR_R                                                  ? BLURS
                                      : sim::addr::COLUMNS[c].type == sim::addr::ColumnType::FLOAT ? floats
                                      : sim::addr::COLUMNS[c].type == sim::addr::ColumnType::INT16 ? SHORTS
                                                                                                   : INTS;
    for (int r = 0; r < TIMECYCLE_ROWS; ++r) {
      sim::SetTimecycleValue(c, r % TIMECYCLE_HOURS, r / TIMECYCLE_HOURS, list[(r + c) % list.size()]);
    }
  }
}

class SheetWriter : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(game_.Enter());
  }
  // The module's own save of the host's table, as the file holds it.
  std::string ModuleSave() {
    EXPECT_TRUE(internals::SaveTimecycleFile()());
    return FileText(game_.table());
  }

 private:
  GameFolder game_{"sundial-sheet"};
};

TEST_F(SheetWriter, WritesTheModulesSaveByteForByte) {
  // The host's own day, then the edge values.
  for (const bool edges : {false, true}) {
    if (edges) SetEdgeTable();
    const std::string saved = ModuleSave();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(sim::TimecycleFileText(sim::CurrentTableValues()), saved) << (edges ? "edge values" : "the host's day");
  }
}

TEST_F(SheetWriter, ASheetExportedAndReadBackSavesAsTheModuleDoes) {
  SetEdgeTable();
  const std::string saved = ModuleSave();
  for (const SheetForm form : {SheetForm::COMMAS, SheetForm::SEMICOLONS}) {
    const sim::SheetReading reading =
        sim::ParseTableSheet("edge.csv", sim::TableSheetText(sim::CurrentTableValues(), form));
    ASSERT_EQ(reading.faults, std::vector<std::string>{}) << (form == SheetForm::COMMAS ? "\",\"" : "\";\"");
    EXPECT_EQ(sim::TimecycleFileText(reading.values), saved);
  }
}

// A small table of distinct values, as a sheet in each form.
sim::TableValues SmallTable() {
  sim::TableValues t;
  for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
      for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
        const bool tenths = sim::addr::COLUMNS[c].type == sim::addr::ColumnType::FLOAT && c < BLUR_R;
        t.At(c, h, w) = tenths ? float((c + h * 4 + w) % 200) / 10.0f : (c * 7 + h * 3 + w) % 250;
      }
    }
  }
  return t;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, const char* end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Each cell of each line through `f(line, cell, text)`.
std::string EachCell(const std::string& sheet, char separator,
                     const std::function<std::string(size_t, size_t, const std::string&)>& f) {
  std::vector<std::string> lines = Lines(sheet);
  for (size_t l = 0; l < lines.size(); ++l) {
    std::string out, cell;
    size_t n = 0;
    for (size_t at = 0; at <= lines[l].size(); ++at) {
      if (at < lines[l].size() && lines[l][at] != separator) {
        cell += lines[l][at];
        continue;
      }
      if (n) out += separator;
      out += f(l, n++, cell);
      cell.clear();
    }
    lines[l] = out;
  }
  return Joined(lines, "\r\n");
}

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return char(std::tolower(c)); });
  return text;
}

bool SameValues(const sim::TableValues& a, const sim::TableValues& b) {
  return sim::TimecycleFileText(a) == sim::TimecycleFileText(b);
}

TEST(SheetReader, TakesWhatSpreadsheetsSave) {
  const sim::TableValues table = SmallTable();
  const std::string commas = sim::TableSheetText(table, SheetForm::COMMAS);
  const std::string semicolons = sim::TableSheetText(table, SheetForm::SEMICOLONS);
  struct Case {
    const char* name;
    std::string sheet;
  };
  std::vector<std::string> reversed = Lines(commas);
  std::reverse(reversed.begin() + 1, reversed.end());
  const auto noDecimal = [](size_t, size_t, const std::string& t) {
    return t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0 ? t.substr(0, t.size() - 2) : t;
  };
  std::string lf = Joined(Lines(commas), "\n");
  lf.pop_back();
  std::string noName =
      EachCell(commas, ',', [](size_t, size_t n, const std::string& t) { return n == 1 ? std::string("\x01") : t; });
  for (size_t at; (at = noName.find(",\x01")) != std::string::npos;) noName.erase(at, 2);
  const Case cases[] = {
      {"as exported", commas},
      {"in the semicolon form", semicolons},
      {"a UTF-8 byte order mark", "\xEF\xBB\xBF" + semicolons},
      {"LF line ends, none after the last row", lf},
      {"the rows in another order", Joined(reversed, "\r\n")},
      {"floats without their decimal", EachCell(commas, ',', noDecimal)},
      {"every cell quoted, a quote doubled in one", EachCell(commas, ',',
                                                             [](size_t l, size_t n, const std::string& t) {
                                                               return l == 5 && n == 1 ? "\"4\"\"AM\""
                                                                                       : "\"" + t + "\"";
                                                             })},
      {"hour names as times, blanks around cells, headings in other letters",
       EachCell(semicolons, ';',
                [](size_t l, size_t n, const std::string& t) {
                  if (l == 0) return " " + (n == 0 ? std::string("HOUR") : n == 3 ? std::string("amb r") : t) + " ";
                  return n == 1 ? "01:00:00 AM" : n == 2 ? " " + Lowered(t) : t + "\t";
                })},
      {"empty rows and columns of the spreadsheet's range",
       EachCell(commas, ',', [](size_t, size_t n, const std::string& t) { return n == 42 ? t + ",," : t; }) +
           ",,,,\r\n\r\n"},
      {"no hour name column", noName},
      {"a plus sign and an exponent", EachCell(commas, ',',
                                               [](size_t l, size_t n, const std::string& t) {
                                                 return l == 1 && n == 3 ? "+" + t : l == 1 && n == 23 ? t + "E+00" : t;
                                               })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sim::SheetReading reading = sim::ParseTableSheet("t.csv", c.sheet);
    ASSERT_EQ(reading.faults, std::vector<std::string>{});
    EXPECT_TRUE(SameValues(reading.values, table));
  }
}

TEST(SheetReader, NamesTheRowsMissingOrDoubled) {
  std::vector<std::string> lines = Lines(sim::TableSheetText(SmallTable(), SheetForm::COMMAS));
  lines[3] = lines[2];             // hour 2 SUNNY gives way to a second hour 1 SUNNY
  lines.resize(lines.size() - 1);  // and hour 23 FOGGY is gone
  EXPECT_EQ(
      sim::ParseTableSheet("t.csv", Joined(lines, "\r\n")).faults,
      (std::vector<std::string>{"t.csv:4: hour 1 (1AM) SUNNY again; line 3 gave it",
                                "t.csv: no row for hour 2 (2AM) SUNNY", "t.csv: no row for hour 23 (11PM) FOGGY"}));
}

TEST(SheetReader, TellsOfAWrongFileOnceAndStopsAfterFiftyFaults) {
  const std::vector<std::string> header = Lines(sim::TableSheetText(SmallTable(), SheetForm::COMMAS));
  struct Case {
    const char* name;
    std::string sheet;
    std::vector<std::string> faults;
  };
  const Case cases[] = {
      {"empty", "", {"t.csv: no header row; a sheet starts with one naming its columns (--export writes one)"}},
      {"a header row alone", header[0] + "\r\n", {"t.csv: no rows under the header row, 96 expected"}},
      {"a time-cycle file",
       "//\r\n",
       {"t.csv:1: column 1 \"//\" is none of the sheet's: hour, hour name, weather and the 40 values, as --export "
        "names them (\"Amb R\", \"Blur A\")"}},
      {"UTF-16",
       std::string("\xFF\xFEh\0", 4),
       {"t.csv:1: UTF-16 text (a \"Unicode\" save); save the sheet as CSV, in UTF-8"}},
      {"tabs between the cells",
       std::string("hour\thour name\tweather\r\n"),
       {"t.csv:1: the header row is separated by tabs; save the sheet as CSV, with \",\" or \";\" between the cells"}},
      {"CR line ends",
       header[0] + "\r" + header[1] + "\r",
       {"t.csv:1: a line ends in CR alone; save the sheet with CR LF or LF line ends"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> faults = sim::ParseTableSheet("t.csv", c.sheet).faults;
    EXPECT_EQ(std::vector<std::string>(faults.begin(), faults.begin() + std::min<size_t>(faults.size(), 1)), c.faults)
        << c.name;
    if (std::string(c.name) == "a time-cycle file") {
      EXPECT_EQ(faults.size(), 43u) << "and the 42 columns missing";
    }
  }
  // A sheet whose every value is refused.
  const std::string bad = EachCell(sim::TableSheetText(SmallTable(), SheetForm::COMMAS), ',',
                                   [](size_t l, size_t n, const std::string& t) { return l && n > 2 ? "x" : t; });
  const std::vector<std::string> faults = sim::ParseTableSheet("t.csv", bad).faults;
  ASSERT_EQ(faults.size(), 50u);
  EXPECT_EQ(faults.back(),
            "t.csv:3: hour 1 (1AM) SUNNY, Sky bot R \"x\": not a number (and no more faults are shown: mend "
            "these first)");
}

}  // namespace
