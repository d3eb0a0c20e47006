// --compare A B: every value that B changes against A, one line per hour,
// weather and value or colour, then the count; two values are the same when
// the module's save writes the same text for them; exit 0, 1 or 2 as diff
// does; with --poster, B's poster with exactly the changed cells framed,
// A's sketch beside B's in each and what changed named; with --chart, B's
// chart over A's.
#include "front/table_compare.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "front/chart.h"
#include "front/options.h"
#include "front/poster.h"
#include "model/components.h"
#include "model/host_addresses.h"
#include "model/timecycle_host.h"
#include "model/timecycle_loader.h"
#include "picture_ink.h"
#include "pictures/png_file.h"
#include "scratch_folder.h"
#include "tables/table_text.h"
#include "tenths_sweep.h"

namespace {

using namespace sim::col;
using sim::TIMECYCLE_COLUMNS;
using sim::TIMECYCLE_HOURS;
using sim::TIMECYCLE_WEATHERS;

// One value of a table file: column, hour, weather, and its text there.
struct Value {
  int column, hour, weather;
  std::string text;
};

// A value of every column in every row, each of its column's kind: whole
// numbers, one decimal for the floats, whole numbers for the blur colour.
std::string BaseText(int c, int h, int w) {
  if (sim::addr::COLUMNS[c].type != sim::addr::ColumnType::FLOAT) return std::to_string((c * 7 + h * 3 + w) % 250);
  if (c >= BLUR_R) return std::to_string((c + h + w) % 200);
  return std::to_string(h) + "." + std::to_string((c + w) % 10);
}

// A table file of the host loader's format: the base values, those given
// in place of theirs; the rows in the file's order, weathers then hours.
std::string TableText(const std::vector<Value>& changed) {
  std::map<std::tuple<int, int, int>, std::string> texts;
  for (const Value& v : changed) texts[{v.column, v.hour, v.weather}] = v.text;
  std::string file;
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
      file += "// " + std::string(sim::TIMECYCLE_HOUR_NAMES[h]) + "\r\n";
      for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
        const auto given = texts.find({c, h, w});
        file += (given != texts.end() ? given->second : BaseText(c, h, w)) + (c + 1 < TIMECYCLE_COLUMNS ? " " : "\r\n");
      }
    }
  }
  return file;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

class TableCompare : public ::testing::Test {
 protected:
  void SetUp() override { sim::ResetHost(); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(scratch.prefix() + name, std::ios::binary) << text;
    return scratch.prefix() + name;
  }

  ScratchFolder scratch{"sundial-compare"};
};

TEST_F(TableCompare, ListsWhatDiffersAsTheSaveWouldWriteIt) {
  const int RAINY = 2, FOGGY = 3;
  struct Case {
    const char* name;
    std::vector<Value> a, b;
    std::vector<std::string> lines;  // then the count
    const char* count;
  };
  const Case cases[] = {
      {"the same texts", {}, {}, {}, "0 values differ, in 0 of 96 hour-weather rows"},
      // Each pair saves as one text: "0.2", "0.2", "2.2", "1.0", "-0.0", "inf", "nan".
      {"floats that round alike",
       {{SUN_SZ, 5, 0, "0.25"},
        {SPR_SZ, 5, 0, "0.15"},
        {SPR_BGHT, 5, 0, "2.25"},
        {FAR_CLP, 5, 0, "1"},
        {FOG_ST, 5, 0, "-0.04"},
        {LIGHT_ON_GROUND, 5, 0, "inf"}},
       {{SUN_SZ, 5, 0, "0.2"},
        {SPR_SZ, 5, 0, "0.2"},
        {SPR_BGHT, 5, 0, "2.2"},
        {FAR_CLP, 5, 0, "1.04"},
        {FOG_ST, 5, 0, "-0.0"},
        {LIGHT_ON_GROUND, 5, 0, "1e39"}},
       {},
       "0 values differ, in 0 of 96 hour-weather rows"},
      {"NaN is NaN, whatever its sign",
       {{SUN_SZ, 0, 0, "nan"}},
       {{SUN_SZ, 0, 0, "-NaN"}},
       {},
       "0 values differ, in 0 of 96 hour-weather rows"},
      {"blur values that truncate alike",
       {{BLUR_R, 3, 1, "10.7"}, {BLUR_A, 3, 1, "nan"}},
       {{BLUR_R, 3, 1, "10"}, {BLUR_A, 3, 1, "0"}},
       {},
       "0 values differ, in 0 of 96 hour-weather rows"},
      {"-0.0 against 0.0",
       {{FOG_ST, 0, 0, "-0.0"}},
       {{FOG_ST, 0, 0, "0.0"}},
       {"Midnight SUNNY  FogSt  -0.0 -> 0.0"},
       "1 value differs, in 1 of 96 hour-weather rows"},
      {"floats a tenth apart",
       {{SUN_SZ, 12, 1, "0.25"}},
       {{SUN_SZ, 12, 1, "0.26"}},
       {"Midday CLOUDY  SunSz  0.25 -> 0.26"},
       "1 value differs, in 1 of 96 hour-weather rows"},
      {"NaN against a number, infinities of two signs",
       {{SPR_SZ, 1, 0, "nan"}, {FAR_CLP, 1, 0, "inf"}},
       {{SPR_SZ, 1, 0, "0.0"}, {FAR_CLP, 1, 0, "-inf"}},
       {"1AM SUNNY  SprSz  nan -> 0.0", "1AM SUNNY  FarClp  inf -> -inf"},
       "2 values differ, in 1 of 96 hour-weather rows"},
      {"a colour on one line, the components that differ named",
       {{SKY_TOP_R, 22, RAINY, "40"}, {SKY_TOP_G, 22, RAINY, "110"}, {SKY_TOP_B, 22, RAINY, "200"}},
       {{SKY_TOP_R, 22, RAINY, "30"}, {SKY_TOP_G, 22, RAINY, "90"}, {SKY_TOP_B, 22, RAINY, "180"}},
       {"10PM RAINY  Sky top  40 110 200 -> 30 90 180 (R G B)"},
       "3 values differ, in 1 of 96 hour-weather rows"},
      {"one component of a colour, the whole colour shown",
       {{LOW_CLOUDS_R, 7, 0, "1"}, {LOW_CLOUDS_G, 7, 0, "2"}, {LOW_CLOUDS_B, 7, 0, "3"}},
       {{LOW_CLOUDS_R, 7, 0, "1"}, {LOW_CLOUDS_G, 7, 0, "-2"}, {LOW_CLOUDS_B, 7, 0, "3"}},
       {"7AM SUNNY  LowClouds  1 2 3 -> 1 -2 3 (G)"},
       "1 value differs, in 1 of 96 hour-weather rows"},
      {"the blur colour as whole numbers",
       {{BLUR_R, 9, 1, "1"}, {BLUR_G, 9, 1, "2"}, {BLUR_B, 9, 1, "3"}, {BLUR_A, 9, 1, "10.7"}},
       {{BLUR_R, 9, 1, "1"}, {BLUR_G, 9, 1, "2"}, {BLUR_B, 9, 1, "3"}, {BLUR_A, 9, 1, "11"}},
       {"9AM CLOUDY  Blur  1 2 3 10.7 -> 1 2 3 11 (A)"},
       "1 value differs, in 1 of 96 hour-weather rows"},
      // Past the 32-bit range the save writes the nearest end, so these two differ.
      {"blur values at the two ends of 32 bits",
       {{BLUR_R, 2, 0, "2147483648"}},
       {{BLUR_R, 2, 0, "-2147483648"}},
       {"2AM SUNNY  Blur  2147483648 39 40 41 -> -2147483648 39 40 41 (R)"},
       "1 value differs, in 1 of 96 hour-weather rows"},
      {"a 16-bit value",
       {{SHDW, 4, FOGGY, "7"}},
       {{SHDW, 4, FOGGY, "-7"}},
       {"4AM FOGGY  Shdw  7 -> -7"},
       "1 value differs, in 1 of 96 hour-weather rows"},
      // The first and last value of the first and last row, and two in one
      // row: counted once each, listed in the file's order.
      {"the corners, counted",
       {{BLUR_A, 23, FOGGY, "1"}, {AMB_R, 0, 0, "1"}, {TREE_SHD, 6, 1, "1"}, {FAR_CLP, 6, 1, "1.0"}},
       {{BLUR_A, 23, FOGGY, "2"}, {AMB_R, 0, 0, "2"}, {TREE_SHD, 6, 1, "2"}, {FAR_CLP, 6, 1, "2.0"}},
       {"Midnight SUNNY  Amb  1 7 14 -> 2 7 14 (R)", "6AM CLOUDY  TreeShd  1 -> 2", "6AM CLOUDY  FarClp  1.0 -> 2.0",
        "11PM FOGGY  Blur  62 63 64 1 -> 62 63 64 2 (A)"},
       "4 values differ, in 3 of 96 hour-weather rows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string a = Write("a.dat", TableText(c.a)), b = Write("b.dat", TableText(c.b));
    std::string report, error;
    const int rc = sim::CompareTables(a, b, {}, report, error);
    std::vector<std::string> expected = c.lines;
    expected.push_back(c.count);
    EXPECT_THAT(Lines(report), testing::ElementsAreArray(expected)) << report;
    EXPECT_EQ(rc, c.lines.empty() ? sim::TABLES_SAME : sim::TABLES_DIFFER) << error;
    EXPECT_EQ(error, "");
  }
}

TEST_F(TableCompare, AnyTableTheReaderTakesComparedWithItselfIsTheSame) {
  // Texts the reader takes that a save would not write back as they stand.
  std::vector<Value> odd;
  const char* const floats[] = {"nan", "-nan", "-0.0", "inf", "-inf", "1e39", "0.25", "3.4028235e38", "1e-45", "+2"};
  const char* const whole[] = {"-2147483648", "2147483647", "+7", "-0", "007"};
  for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
    for (int c = 0; c < TIMECYCLE_COLUMNS; ++c) {
      const bool isFloat = sim::addr::COLUMNS[c].type == sim::addr::ColumnType::FLOAT;
      const bool isShort = sim::addr::COLUMNS[c].type == sim::addr::ColumnType::INT16;
      const std::string text = isFloat ? floats[(c + h) % 10] : isShort ? "-32768" : whole[(c + h) % 5];
      odd.push_back({c, h, h % TIMECYCLE_WEATHERS, text});
    }
  }
  const std::string table = Write("odd.dat", TableText(odd));
  ASSERT_EQ(sim::LoadTimecycleFile(table), "");
  std::string report, error;
  EXPECT_EQ(sim::CompareTables(table, table, {}, report, error), sim::TABLES_SAME) << error;
  EXPECT_EQ(report, "0 values differ, in 0 of 96 hour-weather rows\n");
}

TEST_F(TableCompare, TableThatCannotBeReadGivesTwoWithTheReadersReasonAndWritesNothing) {
  const std::string good = Write("good.dat", TableText({}));
  const std::string bad = Write("bad.dat", TableText({{SKY_TOP_G, 0, 0, "x"}}));
  const std::string missing = scratch.prefix() + "missing.dat";
  struct Case {
    std::string a, b, reason;
  };
  const Case cases[] = {
      {missing, good, missing + ": cannot open the file"},
      {good, missing, missing + ": cannot open the file"},
      {bad, good, bad + ":2: Midnight SUNNY: value 8 (Sky top G) \"x\" is not a whole number"},
      {good, bad, bad + ":2: Midnight SUNNY: value 8 (Sky top G) \"x\" is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " " + c.b);
    std::string report, error;
    const sim::ComparePictures pictures{scratch.prefix() + "poster.png", scratch.prefix() + "chart.png"};
    EXPECT_EQ(sim::CompareTables(c.a, c.b, pictures, report, error), sim::TABLES_TROUBLE);
    EXPECT_THAT(error, testing::StartsWith(c.reason));
    EXPECT_EQ(report, "");
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "poster.png"));
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "chart.png"));
  }
}

// The poster's cells as the poster places them, each with its caption: the
// gap between two cells and a cell's full height worked out from where
// PosterCellAt puts its neighbours.
struct CellBox {
  int left, top, right, bottom;
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};
CellBox BoxOf(int hour, int weather) {
  const sim::PosterCell at = sim::PosterCellAt(hour, weather);
  const int gap = sim::PosterCellAt(1, 0).x - sim::PosterCellAt(0, 0).x - sim::POSTER_CELL_WIDTH;
  const int height = sim::PosterCellAt(0, 1).y - sim::PosterCellAt(0, 0).y - gap;
  return {at.x, at.y, at.x + sim::POSTER_CELL_WIDTH, at.y + height};
}
CellBox Grown(const CellBox& b, int by) { return {b.left - by, b.top - by, b.right + by, b.bottom + by}; }

// The commonest colour of a box of the picture.
std::vector<int> Commonest(const sim::Picture& p, int left, int top, int right, int bottom) {
  std::map<std::vector<int>, int> seen;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) ++seen[{p.At(x, y).r, p.At(x, y).g, p.At(x, y).b}];
  }
  return std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// A changed cell as the test expects it: where, the skies of A and B (set
// in both tables, with no blur, sun or glow over them), the
// values B changes besides, and the lines the cell names them by.
struct ChangedCell {
  int hour, weather;
  int skyA[3], skyB[3];
  std::vector<Value> more;
  std::vector<std::string> named;
  int values;
};

TEST_F(TableCompare, PosterOfTheSecondTableShowsTheFirstBesideItInExactlyTheChangedCells) {
  const int CLOUDY = 1, RAINY = 2, FOGGY = 3;
  // The four corners of the poster, and cells that touch: side by side and
  // one above the other; one, two and more changes than a cell names.
  const std::vector<ChangedCell> changed = {
      {0, 0, {10, 20, 30}, {10, 200, 150}, {}, {"Sky top G B", "Sky bot G B"}, 4},
      {23,
       0,
       {10, 20, 30},
       {10, 20, 30},
       {{FAR_CLP, 23, 0, "777.7"}, {TREE_SHD, 23, 0, "200"}},
       {"TreeShd", "FarClp"},
       2},
      {0, FOGGY, {10, 20, 30}, {10, 20, 30}, {{FAR_CLP, 0, FOGGY, "777.7"}}, {"FarClp"}, 1},
      {23, FOGGY, {10, 20, 30}, {90, 20, 30}, {{TREE_SHD, 23, FOGGY, "200"}}, {"Sky top R", "3 values in all"}, 3},
      {7,
       RAINY,
       {10, 20, 30},
       {250, 240, 230},
       {{TREE_SHD, 7, RAINY, "200"}, {FAR_CLP, 7, RAINY, "777.7"}, {LIGHT_ON_GROUND, 7, RAINY, "0.9"}},
       {"Sky top R G B", "9 values in all"},
       9},
      {8, RAINY, {10, 20, 30}, {10, 20, 30}, {{FAR_CLP, 8, RAINY, "777.7"}}, {"FarClp"}, 1},
      {8, CLOUDY, {10, 20, 30}, {10, 20, 30}, {{FAR_CLP, 8, CLOUDY, "777.7"}}, {"FarClp"}, 1},
  };
  std::vector<Value> a, b;
  for (const ChangedCell& c : changed) {
    for (int i = 0; i < 3; ++i) {
      a.push_back({SKY_TOP_R + i, c.hour, c.weather, std::to_string(c.skyA[i])});
      b.push_back({SKY_TOP_R + i, c.hour, c.weather, std::to_string(c.skyB[i])});
    }
    // The sky in one colour at its top: no blur tint, no sun, no glow.
    for (std::vector<Value>* t : {&a, &b}) {
      for (int i = 0; i < 3; ++i) {
        t->push_back({SKY_BOT_R + i, c.hour, c.weather, std::to_string((t == &a ? c.skyA : c.skyB)[i])});
        t->push_back({SUN_CORE_R + i, c.hour, c.weather, "0"});
        t->push_back({SUN_CORONA_R + i, c.hour, c.weather, "0"});
      }
      for (int column : {int(BLUR_A), int(SUN_SZ), int(SPR_SZ)}) t->push_back({column, c.hour, c.weather, "0"});
    }
    b.insert(b.end(), c.more.begin(), c.more.end());
  }
  const std::string first = Write("a.dat", TableText(a)), second = Write("b.dat", TableText(b));
  const std::string path = scratch.prefix() + "marked.png";
  std::string report, error;
  ASSERT_EQ(sim::CompareTables(first, second, {path, ""}, report, error), sim::TABLES_DIFFER) << error;
  sim::Picture marked, plain, expected;
  ASSERT_TRUE(sim::ReadPng(path, marked));

  // The cells as the test builds them: A's scenes, then B's table.
  sim::PosterMarks marks;
  ASSERT_EQ(sim::LoadTimecycleFile(first), "");
  for (const ChangedCell& c : changed)
    marks.cells.push_back({c.hour, c.weather, sim::SceneAt(c.hour, c.weather), c.named, c.values});
  ASSERT_EQ(sim::LoadTimecycleFile(second), "");
  std::vector<sim::DrawnText> texts;
  ASSERT_TRUE(sim::RenderPoster(plain, error)) << error;
  ASSERT_TRUE(sim::RenderPoster(expected, error, &texts, &marks)) << error;
  ASSERT_EQ(marked.bytes.size(), plain.bytes.size());

  const int band = sim::POSTER_MARK_WIDTH;
  const int footer = Grown(BoxOf(0, FOGGY), band).bottom;
  // Above the footer, what the front end drew is what the cells built here draw.
  EXPECT_TRUE(std::equal(marked.bytes.begin(), marked.bytes.begin() + size_t(footer) * marked.width * 3,
                         expected.bytes.begin()));
  // Unchanged cells stay as B's plain poster has them.
  int elsewhere = 0;
  for (int y = 0; y < footer; ++y) {
    for (int x = 0; x < plain.width; ++x) {
      bool inChanged = false;
      for (const ChangedCell& c : changed) inChanged |= Grown(BoxOf(c.hour, c.weather), band).Holds(x, y);
      elsewhere += !inChanged && !SameRgb(plain.At(x, y), marked.At(x, y));
    }
  }
  EXPECT_EQ(elsewhere, 0) << "pixels changed outside the changed cells";

  const int half = sim::POSTER_CELL_WIDTH / 2;
  for (const ChangedCell& c : changed) {
    SCOPED_TRACE(std::string(sim::TIMECYCLE_HOUR_NAMES[c.hour]) + " " + sim::WEATHER_NAMES[c.weather]);
    const CellBox cell = BoxOf(c.hour, c.weather);
    // A's sky on the left half, B's on the right: the commonest colour of
    // each half's top rows under the frame (stars stand in a night sky).
    const int top = cell.top + band;
    EXPECT_EQ(Commonest(marked, cell.left + band, top, cell.left + half, top + 4),
              std::vector<int>(c.skyA, c.skyA + 3));
    EXPECT_EQ(Commonest(marked, cell.left + half, top, cell.right - band, top + 4),
              std::vector<int>(c.skyB, c.skyB + 3));
    // The values named inside the sketches, each within the cell.
    std::vector<std::string> named;
    for (const sim::DrawnText& t : texts) {
      if (!cell.Holds(int(t.x), int(t.y)) || t.y >= cell.top + sim::POSTER_CELL_HEIGHT) continue;
      named.push_back(t.text);
      sim::TextBox box;
      ASSERT_TRUE(sim::MeasureText(t, box, error)) << error;
      EXPECT_TRUE(box.left >= cell.left && box.right <= cell.right && box.top >= cell.top &&
                  box.bottom <= cell.top + sim::POSTER_CELL_HEIGHT)
          << t.text;
    }
    EXPECT_EQ(named, c.named);
    // Framed all round: most of its ring differs from the plain poster.
    const CellBox outer = Grown(cell, band);
    const CellBox inner = Grown(cell, -band);
    int ring = 0, framed = 0;
    for (int yy = outer.top; yy < outer.bottom; ++yy) {
      for (int x = outer.left; x < outer.right; ++x) {
        if (inner.Holds(x, yy)) continue;
        ++ring;
        framed += !SameRgb(plain.At(x, yy), marked.At(x, yy));
      }
    }
    EXPECT_GT(framed, ring * 9 / 10);
  }
}

// The longest names a changed cell can hold stand within it.
TEST_F(TableCompare, LongestNamesOfChangedValuesFitTheirCell) {
  std::vector<std::string> longest;
  for (const sim::TimecycleGroup& g : sim::TIMECYCLE_GROUPS) {
    sim::TableDifferences::Change change{0, 0, &g, {}};
    for (int i = 0; i < g.count; ++i) change.components.push_back(i);
    longest.push_back(sim::ChangedValues(change));
  }
  sim::PosterMarks marks;
  for (size_t i = 0; i + 1 < longest.size(); i += 2) {
    marks.cells.push_back({int(i / 2), 1, sim::SceneAt(0, 0), {longest[i], longest[i + 1]}, 2});
  }
  sim::Picture p;
  std::vector<sim::DrawnText> texts;
  std::string error;
  ASSERT_TRUE(sim::RenderPoster(p, error, &texts, &marks)) << error;
  int inCells = 0;
  for (const sim::PosterMarks::Cell& c : marks.cells) {
    const CellBox cell = BoxOf(c.hour, c.weather);
    for (const sim::DrawnText& t : texts) {
      if (!cell.Holds(int(t.x), int(t.y)) || t.y >= cell.top + sim::POSTER_CELL_HEIGHT) continue;
      sim::TextBox box;
      ASSERT_TRUE(sim::MeasureText(t, box, error)) << error;
      EXPECT_LE(box.right, cell.right - sim::POSTER_MARK_WIDTH) << t.text;
      ++inCells;
    }
  }
  EXPECT_EQ(inCells, int(longest.size() / 2 * 2));
}

// With --chart, B's chart with A's under it: what the chart's own tests
// hold of RenderChart, written into the file named.
TEST_F(TableCompare, ChartOfTheSecondTableHasTheFirstUnderIt) {
  const std::string first = Write("a.dat", TableText({})),
                    second = Write("b.dat", TableText({{SPR_BGHT, 15, 1, "9.5"}}));
  const std::string path = scratch.prefix() + "chart.png";
  std::string report, error;
  ASSERT_EQ(sim::CompareTables(first, second, {"", path}, report, error), sim::TABLES_DIFFER) << error;
  sim::TableValues under;
  ASSERT_TRUE(sim::ReadTableValues(first, under, error)) << error;
  ASSERT_EQ(sim::LoadTimecycleFile(second), "");
  const sim::ChartUnder a{&under, first};
  sim::Picture written, expected;
  ASSERT_TRUE(sim::ReadPng(path, written));
  ASSERT_TRUE(sim::RenderChart(second, expected, error, nullptr, &a)) << error;
  EXPECT_TRUE(written.bytes == expected.bytes);
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "poster.png"));
}

TEST(CompareOptions, TakeTwoTablesAPosterAndAChart) {
  struct Case {
    std::vector<std::string> args;
    const char* poster;
    const char* chart;
  };
  const Case cases[] = {
      {{"--compare", "a.dat", "b.dat"}, "", ""},
      {{"--poster", "p.png", "--compare", "a.dat", "b.dat"}, "p.png", ""},
      {{"--compare", "a.dat", "b.dat", "--chart", "c.png"}, "", "c.png"},
      {{"--chart", "c.png", "--compare", "a.dat", "b.dat", "--poster", "p.png"}, "p.png", "c.png"},
  };
  for (const Case& c : cases) {
    sim::DriverOptions options;
    std::string error;
    ASSERT_TRUE(sim::ParseDriverOptions(c.args, options, error)) << error;
    EXPECT_EQ(options.mode, sim::DriverMode::COMPARE);
    EXPECT_EQ(options.compareA, "a.dat");
    EXPECT_EQ(options.compareB, "b.dat");
    EXPECT_EQ(options.poster, c.poster);
    EXPECT_EQ(options.chart, c.chart);
  }
  // One file for both pictures, in any letters, is refused.
  sim::DriverOptions options;
  std::string error;
  EXPECT_FALSE(sim::ParseDriverOptions({"--compare", "a.dat", "b.dat", "--poster", "p.png", "--chart", "P.PNG"},
                                       options, error));
  EXPECT_EQ(error, "--chart and --poster name the same file, p.png");
}

// The one-decimal text of the floats, held against the C runtime's "%.1f"
// (which the module's writer is tested to match): its cases and its seeded
// sweep; and the blur colour truncated as the writer truncates it.
TEST(WrittenText, IsTheTextTheModulesSaveWrites) {
  sim::WriteTenthsFn* tenths = [](char* out, float value) {
    const std::string text = sim::TimecycleWrittenText(SUN_SZ, value);
    return std::copy(text.begin(), text.end(), out);
  };
  for (const sim::TenthsCase& c : sim::TENTHS_CASES) EXPECT_EQ(sim::ModuleTenths(tenths, c.value), c.text);
  const sim::TenthsSweepResult r = sim::TenthsSweep(tenths, sim::TENTHS_SWEEP_SEED, 100000);
  EXPECT_EQ(r.mismatches, 0) << "seed " << sim::TENTHS_SWEEP_SEED << ", " << r.values << " values; first: " << r.first;

  const std::pair<float, const char*> blur[] = {
      {127.9f, "127"},         {-0.5f, "0"}, {-1.5f, "-1"},           {NAN, "0"}, {3e38f, "2147483647"},
      {-3e38f, "-2147483648"}, {-0.0f, "0"}, {INFINITY, "2147483647"}};
  for (const auto& [value, text] : blur) EXPECT_EQ(sim::TimecycleWrittenText(BLUR_G, value), text) << value;
  EXPECT_EQ(sim::TimecycleWrittenText(SHDW, -1), "-1");
  EXPECT_EQ(sim::TimecycleWrittenText(AMB_R, -2147483648.0), "-2147483648");
}

}  // namespace
