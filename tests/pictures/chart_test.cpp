// The chart of the table's day: a spike in one value shows in its own panel,
// at its hour and in its weather's colour, and nowhere else; the day wraps
// from 11PM to the next Midnight; each axis fits its values but keeps a flat
// line flat; the title names the table; the front end writes the PNG alone.
#include "front/chart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/host_run.h"
#include "host_fixture.h"
#include "model/timecycle_host.h"
#include "model/timecycle_loader.h"
#include "picture_ink.h"
#include "pictures/png_file.h"
#include "scratch_folder.h"
#include "tables/table_differences.h"

namespace {

using sim::TIMECYCLE_HOURS;
using sim::TIMECYCLE_WEATHERS;
namespace col = sim::col;

// The panels in the order the chart gives them: the groups of the table.
enum Panel {
  AMBIENT,
  DIRECTIONAL,
  SKY_TOP,
  SKY_BOTTOM,
  SUN_CORE,
  SUN_CORONA,
  SIZES,
  SPRITE_BRIGHTNESS,
  SHADOWS,
  FAR_CLIP_FOG_START,
  LIGHT_ON_GROUND,
  LOW_CLOUDS,
  TOP_CLOUD,
  BOTTOM_CLOUD,
  BLUR,
};

bool Inside(const sim::ChartBox& b, int x, int y) { return x >= b.left && x < b.right && y >= b.top && y < b.bottom; }

sim::Picture Drawn(const std::string& name = "") {
  sim::Picture p;
  std::string error;
  EXPECT_TRUE(sim::RenderChart(name, p, error)) << error;
  return p;
}

struct Pixel {
  int x, y;
  sim::DrawColour now;
};
std::vector<Pixel> Changed(const sim::Picture& before, const sim::Picture& after) {
  std::vector<Pixel> changed;
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) {
      if (!SameRgb(before.At(x, y), after.At(x, y))) changed.push_back({x, y, after.At(x, y)});
    }
  }
  return changed;
}

class Chart : public HostTest {};

TEST_F(Chart, FitsAFullHdScreenWithEveryPanelApartAndEachHourAcrossItsValues) {
  const sim::Picture p = Drawn();
  EXPECT_EQ(p.width, 1920);
  EXPECT_EQ(p.height, 1080);
  for (int i = 0; i < sim::CHART_PANELS; ++i) {
    SCOPED_TRACE("panel " + std::to_string(i));
    const sim::ChartBox panel = sim::ChartPanelAt(i);
    EXPECT_TRUE(panel.left >= 0 && panel.top >= 0 && panel.right <= p.width && panel.bottom <= p.height);
    for (int j = 0; j < i; ++j) {
      const sim::ChartBox other = sim::ChartPanelAt(j);
      EXPECT_TRUE(panel.left >= other.right || panel.right <= other.left || panel.top >= other.bottom ||
                  panel.bottom <= other.top)
          << "overlaps panel " << j;
    }
    const bool colour = i <= SUN_CORONA || i >= LOW_CLOUDS;
    int previousBottom = panel.top;
    for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
      const sim::ChartBox lines = sim::ChartLinesAt(i, w);
      const sim::ChartBox strip = sim::ChartStripAt(i, w);
      EXPECT_TRUE(lines.left >= panel.left && lines.right <= panel.right && lines.top >= previousBottom &&
                  lines.bottom <= panel.bottom);
      EXPECT_EQ(sim::ChartHourX(i, 0), lines.left);
      EXPECT_EQ(sim::ChartHourX(i, TIMECYCLE_HOURS), lines.right - 1);
      for (int h = 1; h <= TIMECYCLE_HOURS; ++h) EXPECT_GT(sim::ChartHourX(i, h), sim::ChartHourX(i, h - 1) + 4);
      if (!colour) {
        EXPECT_EQ(strip.right - strip.left, 0);
        EXPECT_GT(lines.bottom - lines.top, 150);
        continue;
      }
      // A band for each weather, top to bottom: its lines, then its strip.
      EXPECT_TRUE(strip.left == lines.left && strip.right == lines.right && strip.top >= lines.bottom &&
                  strip.bottom <= panel.bottom && strip.bottom > strip.top);
      previousBottom = strip.bottom;
    }
  }
}

// The group's lines stand apart through the whole day: a colour's
// components at 30, 90, 150 (and 210) in every weather; single values a
// step of `unit` apart, weather after weather. A spike then changes one
// line alone, and stays within the axis the rest of the group gives.
struct Spike {
  const char* what;
  int panel, first, count;
  bool colour;
  int column, hour, weather;
  double unit, by;
};

void LayFlatGroup(const Spike& s) {
  for (int i = 0; i < s.count; ++i) {
    for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
      const double level = s.colour ? 30 + 60 * i : s.unit * (1 + w * s.count + i);
      for (int h = 0; h < TIMECYCLE_HOURS; ++h) sim::SetTimecycleValue(s.first + i, h, w, level);
    }
  }
}

// Whether x stands within an hour of `hour`; Midnight stands at both ends.
bool NearHour(int panel, int x, int hour) {
  const int step = sim::ChartHourX(panel, 1) - sim::ChartHourX(panel, 0);
  const auto within = [&](int h) { return std::abs(x - sim::ChartHourX(panel, h)) <= step + 2; };
  return within(hour) || (hour == 0 && within(TIMECYCLE_HOURS));
}

TEST_F(Chart, ASpikeShowsInItsPanelAtItsHourInItsWeathersColourAndNowhereElse) {
  // clang-format off
  const Spike cases[] = {
      {"SprBght at 3PM, CLOUDY",     SPRITE_BRIGHTNESS, col::SPR_BGHT,  1, false, col::SPR_BGHT,   15, 1, 0.1, 0.05},
      {"Sky top G at 9AM, RAINY",    SKY_TOP,           col::SKY_TOP_R, 3, true,  col::SKY_TOP_G,  9,  2, 0,   40},
      {"LightShd at 11PM, SUNNY",    SHADOWS,           col::SHDW,      3, false, col::LIGHT_SHD,  23, 0, 10,  5},
      {"TopCloud B at Midnight, FOGGY", TOP_CLOUD,      col::TOP_CLOUD_R, 3, true, col::TOP_CLOUD_B, 0, 3, 0,  -40},
  };
  // clang-format on
  for (const Spike& s : cases) {
    SCOPED_TRACE(s.what);
    sim::ResetHost();
    LayFlatGroup(s);
    const sim::Picture before = Drawn();
    sim::SetTimecycleValue(s.column, s.hour, s.weather, sim::TimecycleValue(s.column, s.hour, s.weather) + s.by);
    const sim::Picture after = Drawn();
    const std::vector<Pixel> changed = Changed(before, after);
    ASSERT_FALSE(changed.empty());

    // Its own colour: the weather's line, or the component's line over the
    // weather's strip.
    const sim::DrawColour own =
        s.colour ? sim::CHART_COMPONENT_COLOURS[s.column - s.first] : sim::CHART_WEATHER_COLOURS[s.weather];
    const sim::ChartBox lines = sim::ChartLinesAt(s.panel, s.weather);
    const sim::ChartBox strip = sim::ChartStripAt(s.panel, s.weather);
    // Changes at the left and right ends of the day, in the lines and in the strip.
    int inOwnColour = 0, inStrip = 0, lineEnds[2] = {}, stripEnds[2] = {};
    for (const Pixel& px : changed) {
      const bool inLines = Inside(lines, px.x, px.y);
      ASSERT_TRUE(inLines || Inside(strip, px.x, px.y)) << "changed at " << px.x << ", " << px.y;
      ASSERT_TRUE(NearHour(s.panel, px.x, s.hour)) << "changed at " << px.x << ", " << px.y;
      const bool ownLine = inLines && SameRgb(px.now, own);
      inOwnColour += ownLine;
      inStrip += !inLines;
      const bool left = px.x <= sim::ChartHourX(s.panel, 2);
      const bool right = px.x >= sim::ChartHourX(s.panel, TIMECYCLE_HOURS - 2);
      if ((left || right) && (ownLine || !inLines)) ++(ownLine ? lineEnds : stripEnds)[right];
      // No line of another weather or another component comes into view.
      for (int other = 0; inLines && other < (s.colour ? 4 : TIMECYCLE_WEATHERS); ++other) {
        const sim::DrawColour c = s.colour ? sim::CHART_COMPONENT_COLOURS[other] : sim::CHART_WEATHER_COLOURS[other];
        if (!SameRgb(c, own)) {
          ASSERT_FALSE(SameRgb(px.now, c)) << "another line at " << px.x << ", " << px.y;
        }
      }
    }
    EXPECT_GT(inOwnColour, 10);
    if (s.hour == 0) {
      EXPECT_GT(lineEnds[0], 0);
      EXPECT_GT(lineEnds[1], 0);
      EXPECT_GT(stripEnds[0], 0);
      EXPECT_GT(stripEnds[1], 0);
    }
    if (s.colour) {
      // The strip holds the colour itself at the spike's hour.
      EXPECT_GT(inStrip, 0);
      const sim::DrawColour shown = after.At(sim::ChartHourX(s.panel, s.hour), strip.top + 2);
      const uint8_t expected[3] = {uint8_t(sim::TimecycleInt(s.first, s.hour, s.weather)),
                                   uint8_t(sim::TimecycleInt(s.first + 1, s.hour, s.weather)),
                                   uint8_t(sim::TimecycleInt(s.first + 2, s.hour, s.weather))};
      EXPECT_EQ(shown.r, expected[0]);
      EXPECT_EQ(shown.g, expected[1]);
      EXPECT_EQ(shown.b, expected[2]);
    }
  }
}

// The rows of a plot that hold a colour, top and bottom; -1 when none does.
std::pair<int, int> RowsHolding(const sim::Picture& p, const sim::ChartBox& b, const sim::DrawColour& c) {
  const Ink ink = InkIn(p, c, b.left, b.top, b.right, b.bottom);
  return ink.count ? std::pair{ink.top, ink.bottom} : std::pair{-1, -1};
}

TEST_F(Chart, EachAxisFitsItsValuesAndKeepsAFlatLineFlat) {
  const sim::ChartBox plot = sim::ChartLinesAt(LIGHT_ON_GROUND, 0);
  const sim::DrawColour foggy = sim::CHART_WEATHER_COLOURS[3];
  // A day that rises from 0 to 2.3 fills the plot from its bottom to its top.
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) sim::TimecycleFloat(col::LIGHT_ON_GROUND, h, w) = 0.1f * h;
  }
  const auto [top, bottom] = RowsHolding(Drawn(), plot, foggy);
  const int height = plot.bottom - plot.top;
  EXPECT_LT(top - plot.top, height / 5);
  EXPECT_LT(plot.bottom - bottom, height / 5);

  // A flat day but for a trace at one hour stays one flat line.
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) sim::TimecycleFloat(col::LIGHT_ON_GROUND, h, w) = 0.5f;
  }
  sim::TimecycleFloat(col::LIGHT_ON_GROUND, 7, 3) = 0.5001f;
  const auto [flatTop, flatBottom] = RowsHolding(Drawn(), plot, foggy);
  ASSERT_GE(flatTop, 0);
  EXPECT_LE(flatBottom - flatTop, 3);
  EXPECT_GT(flatTop - plot.top, height / 5);
  EXPECT_GT(plot.bottom - flatBottom, height / 5);
}

// A colour's bands span 0..255 whatever its values, so a component reads off
// its place: 255 on the band's top row, 0 on its bottom one, 128 between as
// far from each as its value.
TEST_F(Chart, AColoursAxisEndsAt255SoThatAComponentReadsOffItsPlace) {
  const double shown[TIMECYCLE_WEATHERS] = {255, 128, 0, 32};
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
      sim::SetTimecycleValue(col::SKY_TOP_R, h, w, 200);
      sim::SetTimecycleValue(col::SKY_TOP_G, h, w, shown[w]);
      sim::SetTimecycleValue(col::SKY_TOP_B, h, w, 100);
    }
  }
  const sim::Picture p = Drawn();
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    SCOPED_TRACE(shown[w]);
    const sim::ChartBox lines = sim::ChartLinesAt(SKY_TOP, w);
    const double expected = lines.bottom - 1 - shown[w] / 255 * (lines.bottom - lines.top - 1);
    const auto [top, bottom] = RowsHolding(p, lines, sim::CHART_COMPONENT_COLOURS[1]);
    ASSERT_GE(top, 0);
    EXPECT_LE(bottom - top, 2) << "a flat line";
    EXPECT_NEAR((top + bottom) / 2.0, expected, 1.5);
  }
}

// How many pieces the pixels of a colour in the box make, each pixel joined
// to the eight around it.
int PiecesOf(const sim::Picture& p, const sim::ChartBox& box, const sim::DrawColour& colour) {
  std::vector<bool> seen(size_t(p.width) * p.height);
  int pieces = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      if (seen[size_t(y) * p.width + x] || !SameRgb(p.At(x, y), colour)) continue;
      ++pieces;
      std::vector<std::pair<int, int>> open{{x, y}};
      seen[size_t(y) * p.width + x] = true;
      while (!open.empty()) {
        const auto [ox, oy] = open.back();
        open.pop_back();
        for (int ny = oy - 1; ny <= oy + 1; ++ny) {
          for (int nx = ox - 1; nx <= ox + 1; ++nx) {
            if (!Inside(box, nx, ny) || seen[size_t(ny) * p.width + nx] || !SameRgb(p.At(nx, ny), colour)) continue;
            seen[size_t(ny) * p.width + nx] = true;
            open.push_back({nx, ny});
          }
        }
      }
    }
  }
  return pieces;
}

// Weathers whose values are the same draw their lines side by side, SUNNY's
// highest, so that none hides another, nor the casing of one a row of
// another; and so do a colour's components.
TEST_F(Chart, EqualLinesStandSideBySideSoThatEachStaysVisible) {
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) sim::TimecycleFloat(col::SPR_BGHT, h, w) = w == 3 ? 0.8f : 0.5f;
  }
  const sim::Picture p = Drawn();
  const sim::ChartBox plot = sim::ChartLinesAt(SPRITE_BRIGHTNESS, 0);
  const int x = (sim::ChartHourX(SPRITE_BRIGHTNESS, 12) + sim::ChartHourX(SPRITE_BRIGHTNESS, 13)) / 2;
  int rows[TIMECYCLE_WEATHERS];
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    const Ink ink = InkIn(p, sim::CHART_WEATHER_COLOURS[w], x, plot.top, x + 1, plot.bottom);
    EXPECT_EQ(ink.count, 2) << sim::WEATHER_NAMES[w] << "'s line does not keep both its rows";
    rows[w] = ink.top;
  }
  EXPECT_EQ(rows[1] - rows[0], 3) << "two rows of a line, then a row of ground";
  EXPECT_EQ(rows[2] - rows[1], 3);
  EXPECT_LT(rows[3], rows[0] - 10) << "FOGGY's higher value";

  // On a steep rise too, from 6AM to 7AM (then flat to 8AM and down again
  // to 9AM), and a gentle one from Midday to 4PM, all below FOGGY's line,
  // the equal lines stand as far apart across it, each as plain as the one
  // drawn last.
  for (int w = 0; w < 3; ++w) {
    sim::TimecycleFloat(col::SPR_BGHT, 7, w) = sim::TimecycleFloat(col::SPR_BGHT, 8, w) = 0.7f;
    for (int h = 12; h <= 16; ++h) sim::TimecycleFloat(col::SPR_BGHT, h, w) = 0.5f + 0.025f * float(h - 12);
  }
  const sim::Picture rising = Drawn();
  for (const auto& [from, to] : {std::pair{6, 7}, std::pair{12, 16}}) {
    int seen[3];
    for (int w = 0; w < 3; ++w) {
      seen[w] = InkIn(rising, sim::CHART_WEATHER_COLOURS[w], sim::ChartHourX(SPRITE_BRIGHTNESS, from) + 3, plot.top,
                      sim::ChartHourX(SPRITE_BRIGHTNESS, to) - 3, plot.bottom)
                    .count;
    }
    for (int w = 0; w < 2; ++w)
      EXPECT_GT(seen[w] * 4, seen[2] * 3) << sim::WEATHER_NAMES[w] << "'s line on the rise from hour " << from;
  }
  // And each stays one line through the bends from 6AM to 9AM.
  const sim::ChartBox bends{sim::ChartHourX(SPRITE_BRIGHTNESS, 6) - 6, plot.top,
                            sim::ChartHourX(SPRITE_BRIGHTNESS, 9) + 6, plot.bottom};
  for (int w = 0; w < 3; ++w)
    EXPECT_EQ(PiecesOf(rising, bends, sim::CHART_WEATHER_COLOURS[w]), 1) << sim::WEATHER_NAMES[w] << "'s line";

  // So do a grey's components in its band, red's highest.
  for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
    for (int c = col::SKY_TOP_R; c <= col::SKY_TOP_B; ++c) sim::SetTimecycleValue(c, h, 0, 128);
  }
  const sim::Picture grey = Drawn();
  const sim::ChartBox band = sim::ChartLinesAt(SKY_TOP, 0);
  int last = -1;
  for (int i = 0; i < 3; ++i) {
    const Ink ink = InkIn(grey, sim::CHART_COMPONENT_COLOURS[i], x, band.top, x + 1, band.bottom);
    EXPECT_EQ(ink.count, 2) << "component " << i << " does not keep both its rows";
    EXPECT_GT(ink.top, last);
    last = ink.top;
  }
}

// A generated day whose lines cross at every hour: each value of each
// weather one of 0, 10 .. 230 that no other line of its panel (no other
// weather's, no other component of its colour) holds at the same hour.
double Tangled(int column, int hour, int weather) { return 10 * ((hour * 7 + weather * 13 + column % 4 * 5) % 24); }

// Many lines in one panel stay legible: where lines cross, the one on top
// is cased in the plot's ground, so that no two lines of different colours
// touch anywhere; and every line keeps most of its length in its own
// colour, worked out along it from the hours' places and the colour's axis.
TEST_F(Chart, CrossingLinesStayApartAndEachKeepsItsLength) {
  for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) {
    for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
      for (int h = 0; h < TIMECYCLE_HOURS; ++h) sim::SetTimecycleValue(c, h, w, Tangled(c, h, w));
    }
  }
  const sim::Picture p = Drawn("generated.dat");
  for (int panel = 0; panel < sim::CHART_PANELS; ++panel) {
    const bool colour = sim::ChartStripAt(panel, 0).right > 0;
    for (int w = 0; w < (colour ? TIMECYCLE_WEATHERS : 1); ++w) {
      SCOPED_TRACE("panel " + std::to_string(panel) + ", band " + std::to_string(w));
      const sim::ChartBox box = sim::ChartLinesAt(panel, w);
      const auto lineAt = [&](int x, int y) {
        const sim::DrawColour* colours = colour ? sim::CHART_COMPONENT_COLOURS : sim::CHART_WEATHER_COLOURS;
        for (int k = 0; k < 4; ++k) {
          if (SameRgb(p.At(x, y), colours[k])) return k;
        }
        return -1;
      };
      int touching = 0;
      for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
          const int line = lineAt(x, y);
          if (line < 0) continue;
          for (const auto& [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
            if (nx < box.right && ny < box.bottom && lineAt(nx, ny) >= 0 && lineAt(nx, ny) != line) ++touching;
          }
        }
      }
      EXPECT_EQ(touching, 0) << "pixels where two lines of different colours touch";
    }
  }
  // A colour's components along their lines, on its 0..255 axis.
  const std::pair<int, int> colourPanels[] = {
      {AMBIENT, col::AMB_R}, {SKY_TOP, col::SKY_TOP_R}, {LOW_CLOUDS, col::LOW_CLOUDS_R}, {BLUR, col::BLUR_R}};
  for (const auto& [panel, first] : colourPanels) {
    for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
      const sim::ChartBox band = sim::ChartLinesAt(panel, w);
      for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("panel " + std::to_string(panel) + ", weather " + std::to_string(w) + ", component " +
                     std::to_string(i));
        int shown = 0, all = 0;
        for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
          const int x0 = sim::ChartHourX(panel, h), x1 = sim::ChartHourX(panel, h + 1);
          const double from = sim::TimecycleValue(first + i, h, w);
          const double to = sim::TimecycleValue(first + i, (h + 1) % TIMECYCLE_HOURS, w);
          for (int x = x0; x < x1; ++x) {
            const double v = from + (to - from) * (x - x0) / (x1 - x0);
            const int y = int(std::lround(band.bottom - 1 - v / 255 * (band.bottom - band.top - 1)));
            ++all;
            shown += InkIn(p, sim::CHART_COMPONENT_COLOURS[i], x - 1, y - 2, x + 2, y + 3).count > 0;
          }
        }
        EXPECT_GE(shown * 10, all * 8) << shown << " of " << all << " places along the line show it";
      }
    }
  }
}

// A strip shows each component as the save writes it: blur's floats
// truncated toward zero, NaN as 0. The other components stay as they are,
// and the neighbouring hours blend into it.
TEST_F(Chart, AStripShowsAColourAsTheSaveWritesIt) {
  struct Case {
    const char* what;
    float red;  // Blur R at 5AM, SUNNY
    int shown;
  };
  const Case cases[] = {
      {"Blur R 100.7", 100.7f, 100},
      {"Blur R NaN", std::nanf(""), 0},
  };
  const sim::ChartBox strip = sim::ChartStripAt(BLUR, 0);
  const int y = strip.top + 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::ResetHost();
    LayFlatGroup({"blur", BLUR, col::BLUR_R, 4, true, col::BLUR_R, 5, 0, 0, 0});
    sim::TimecycleFloat(col::BLUR_R, 5, 0) = c.red;
    const sim::Picture p = Drawn();
    EXPECT_EQ(sim::RgbText(p.At(sim::ChartHourX(BLUR, 5), y)), std::to_string(c.shown) + " 90 150");
    for (int x = sim::ChartHourX(BLUR, 4); x <= sim::ChartHourX(BLUR, 6); ++x) {
      const sim::DrawColour shown = p.At(x, y);
      ASSERT_TRUE(shown.r >= std::min(30, c.shown) && shown.r <= std::max(30, c.shown) && shown.g == 90 &&
                  shown.b == 150)
          << sim::RgbText(shown) << " at " << x;
    }
  }
}

// An axis steps by 1, 2 or 5 times a power of ten, the least of them that
// gives six steps or fewer: a span of exactly six steps takes that step.
TEST_F(Chart, AnAxisTakesTheRoundStepThatGivesSixStepsAtMost) {
  struct Case {
    const char* what;
    int panel, column;
    double midday;  // at Midday, SUNNY; 0 elsewhere in the panel
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"SprBght 0 to 3.0", SPRITE_BRIGHTNESS, col::SPR_BGHT, 3.0, {"3.0", "2.5", "2.0", "1.5", "1.0", "0.5", "0.0"}},
      {"Shdw 0 to 60", SHADOWS, col::SHDW, 60, {"60", "50", "40", "30", "20", "10", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::ResetHost();
    for (int column = col::SUN_SZ; column <= col::LIGHT_ON_GROUND; ++column) {
      for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
        for (int h = 0; h < TIMECYCLE_HOURS; ++h) sim::SetTimecycleValue(column, h, w, 0);
      }
    }
    sim::SetTimecycleValue(c.column, 12, 0, c.midday);
    sim::Picture p;
    std::vector<sim::DrawnText> texts;
    std::string error;
    ASSERT_TRUE(sim::RenderChart("", p, error, &texts)) << error;
    // The value labels: right of the panel's edge, left of its values, top to bottom.
    const sim::ChartBox panel = sim::ChartPanelAt(c.panel);
    std::vector<std::pair<float, std::string>> labels;
    for (const sim::DrawnText& t : texts) {
      if (t.align == sim::TextAlign::RIGHT && t.x > panel.left && t.x < sim::ChartHourX(c.panel, 0) &&
          t.y >= panel.top && t.y < panel.bottom)
        labels.push_back({t.y, t.text});
    }
    std::sort(labels.begin(), labels.end());
    std::vector<std::string> shown;
    for (const auto& l : labels) shown.push_back(l.second);
    EXPECT_EQ(shown, c.labels);
  }
}

TEST_F(Chart, ValuesNoPictureCanShowDrawWithoutBreakingTheChart) {
  // NaN, infinities and the largest floats: the panel still draws, the
  // values it can show still show.
  const float odd[] = {std::nanf(""), HUGE_VALF, -HUGE_VALF, 3.4e38f, -3.4e38f, -0.0f};
  for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
    for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
      for (int c : {col::SUN_SZ, col::SPR_SZ, col::BLUR_A, col::FAR_CLP})
        sim::TimecycleFloat(c, h, w) = odd[(h + w) % 6];
      sim::TimecycleInt(col::AMB_R, h, w) = h % 2 ? 2147483647 : -2147483647 - 1;
    }
  }
  const sim::Picture p = Drawn();
  for (int panel : {SIZES, FAR_CLIP_FOG_START}) {
    SCOPED_TRACE("panel " + std::to_string(panel));
    int drawn = 0;
    for (int w = 0; w < TIMECYCLE_WEATHERS; ++w)
      drawn += RowsHolding(p, sim::ChartLinesAt(panel, w), sim::CHART_WEATHER_COLOURS[w]).first >= 0;
    EXPECT_GT(drawn, 0);
  }
}

TEST_F(Chart, TitleNamesTheTableAsGivenOrSaysItIsTheSimulatedHostsOwnDay) {
  struct Case {
    std::string name, says;
  };
  const Case cases[] = {
      {"", "the simulated host's own day, not the game's"},
      {"mods/night.dat", "mods/night.dat"},
      {"\xd0\xbd\xd0\xbe\xd1\x87\xd1\x8c \xe5\xa4\x9c.dat", "\xd0\xbd\xd0\xbe\xd1\x87\xd1\x8c \xe5\xa4\x9c.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Picture p;
    std::vector<sim::DrawnText> texts;
    std::string error;
    ASSERT_TRUE(sim::RenderChart(c.name, p, error, &texts)) << error;
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.front().text.find(c.says), std::string::npos) << texts.front().text;
    EXPECT_LT(texts.front().y, sim::ChartPanelAt(0).top);
  }

  // A path too long for the title loses letters from its middle, and keeps
  // as many as stand 20 pixels clear of the note beside it: one more, and it
  // would not.
  std::string longPath;
  for (int i = 0; i < 40; ++i) longPath += "folder " + std::to_string(i) + "/";
  std::string justOver = "mods/";  // 180 letters
  while (justOver.size() < 171) justOver += "WiiW.i/";
  justOver.resize(171);
  const std::string night = "\xd0\xbd\xd0\xbe\xd1\x87\xd1\x8c.dat";
  for (const std::string& path : {longPath + night, justOver + "/" + night}) {
    SCOPED_TRACE(path);
    sim::Picture p;
    std::vector<sim::DrawnText> texts;
    std::string error;
    ASSERT_TRUE(sim::RenderChart(path, p, error, &texts)) << error;
    ASSERT_GE(texts.size(), 2u);
    const std::string& title = texts[0].text;
    const std::string full = "Sundial: the day of " + path;
    const size_t cut = title.find("\xe2\x80\xa6");
    ASSERT_NE(cut, std::string::npos) << title;
    const std::string start = title.substr(0, cut), end = title.substr(cut + 3);
    ASSERT_EQ(full.rfind(start, 0), 0u) << title;
    ASSERT_EQ(full.substr(full.size() - end.size()), end) << title;
    EXPECT_EQ(end.substr(end.size() - night.size()), night) << title;
    // Counted in letters, as the cut counts them: a Cyrillic letter is two bytes.
    const auto letters = [](const std::string& t) {
      return std::count_if(t.begin(), t.end(), [](char b) { return (uint8_t(b) & 0xC0) != 0x80; });
    };
    const long kept = letters(start) + letters(end);
    // As many letters kept from the start as from the end, the start taking an odd one.
    EXPECT_TRUE(letters(start) - letters(end) == 0 || letters(start) - letters(end) == 1) << title;
    // The same cut keeping one letter more.
    const auto prefix = [&](long n) {
      size_t at = 0;
      for (long seen = 0; at < full.size(); ++at) {
        if ((uint8_t(full[at]) & 0xC0) != 0x80 && seen++ == n) break;
      }
      return full.substr(0, at);
    };
    const long more = kept + 1;
    const std::string longer =
        prefix(more - more / 2) + "\xe2\x80\xa6" + full.substr(prefix(letters(full) - more / 2).size());
    sim::DrawnText longerText = texts[0];
    longerText.text = longer;
    sim::TextBox titleBox, longerBox, noteBox;
    ASSERT_TRUE(sim::MeasureText(texts[0], titleBox, error) && sim::MeasureText(longerText, longerBox, error) &&
                sim::MeasureText(texts[1], noteBox, error))
        << error;
    EXPECT_LE(titleBox.right, noteBox.left - 20 + 0.01f) << title;
    EXPECT_GT(longerBox.right, noteBox.left - 20 + 0.01f) << longer;
  }
}

TEST_F(Chart, IsWrittenAsThePngOfWhatItDrewAndNothingElse) {
  ScratchFolder folder("sundial-chart");
  const std::string table = SUNDIAL_TEST_DATA "/timecyc_small.dat";
  std::string error;
  ASSERT_EQ(sim::WriteChartOfTable(table, folder.prefix() + "day.png", error), sim::RUN_DONE) << error;
  sim::Picture back;
  ASSERT_TRUE(sim::ReadPng(folder.prefix() + "day.png", back));
  // Drawn from the table the loader read, named as given.
  sim::ResetHost();
  ASSERT_EQ(sim::LoadTimecycleFile(table), "");
  const sim::Picture drawn = Drawn(table);
  EXPECT_EQ(back.width, drawn.width);
  EXPECT_TRUE(back.bytes == drawn.bytes);
  EXPECT_FALSE(back.bytes == Drawn().bytes);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) files += entry.exists();
  EXPECT_EQ(files, 1);

  // A table the loader refuses and a file that cannot be written stop
  // before anything is written.
  std::filesystem::create_directories(folder.path() / "a-folder.png");
  EXPECT_EQ(sim::WriteChartOfTable(folder.prefix() + "missing.dat", folder.prefix() + "none.png", error),
            sim::RUN_REFUSED);
  EXPECT_NE(error.find("missing.dat"), std::string::npos) << error;
  for (const std::string& path : {folder.prefix() + "no-such-folder\\day.png", folder.prefix() + "a-folder.png"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(sim::WriteChartOfTable("", path, error), sim::RUN_CANNOT_WRITE);
    EXPECT_EQ(error.rfind("cannot write the chart " + path, 0), 0u) << error;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "none.png"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "no-such-folder"));
}

// --compare's chart: B's day over A's. Where A differs, A's line shows
// fainter beside B's, and its hours are shaded in that plot or weather's
// band alone; where A is the same, B's line hides it and nothing changes.
TEST_F(Chart, ATableUnderShowsFainterWhereItDiffersWithItsHoursShaded) {
  // clang-format off
  const Spike spikes[] = {
      {"SprBght at 3PM, CLOUDY",  SPRITE_BRIGHTNESS, col::SPR_BGHT,  1, false, col::SPR_BGHT,  15, 1, 0.1, 0.1},
      {"Sky top G at 9AM, RAINY", SKY_TOP,           col::SKY_TOP_R, 3, true,  col::SKY_TOP_G, 9,  2, 0,   40},
  };
  // clang-format on
  for (const Spike& s : spikes) LayFlatGroup(s);
  const sim::TableValues a = sim::CurrentTableValues();
  for (const Spike& s : spikes)
    sim::SetTimecycleValue(s.column, s.hour, s.weather, sim::TimecycleValue(s.column, s.hour, s.weather) + s.by);
  const sim::Picture plain = Drawn("b.dat");
  const sim::ChartUnder under{&a, "a.dat"};
  sim::Picture p;
  std::string error;
  ASSERT_TRUE(sim::RenderChart("b.dat", p, error, nullptr, &under)) << error;

  // Changed only around the spikes' hours, in their own plot or band.
  for (const Pixel& px : Changed(plain, p)) {
    if (px.y < sim::ChartPanelAt(0).top) continue;  // the title and its legend
    bool nearSpike = false;
    for (const Spike& s : spikes)
      nearSpike |= Inside(sim::ChartLinesAt(s.panel, s.weather), px.x, px.y) && NearHour(s.panel, px.x, s.hour);
    ASSERT_TRUE(nearSpike) << "changed at " << px.x << ", " << px.y;
  }
  for (const Spike& s : spikes) {
    SCOPED_TRACE(s.what);
    const sim::ChartBox lines = sim::ChartLinesAt(s.panel, s.weather);
    // The shade down the column of the spike's hour, most of it in view
    // between the lines; none at another hour, nor in another weather's band.
    const auto shaded = [&](int hour, const sim::ChartBox& b) {
      const int x = sim::ChartHourX(s.panel, hour);
      return InkIn(p, sim::CHART_DIFFER_SHADE, x, b.top, x + 1, b.bottom).count;
    };
    EXPECT_GT(shaded(s.hour, lines), (lines.bottom - lines.top) / 2);
    EXPECT_EQ(shaded(4, lines), 0);
    if (s.colour) {
      EXPECT_EQ(shaded(s.hour, sim::ChartLinesAt(s.panel, 0)), 0);
    }
    // A's line, fainter, and B's over it in its own colour.
    const sim::DrawColour own =
        s.colour ? sim::CHART_COMPONENT_COLOURS[s.column - s.first] : sim::CHART_WEATHER_COLOURS[s.weather];
    const int left = sim::ChartHourX(s.panel, s.hour - 1), right = sim::ChartHourX(s.panel, s.hour + 1);
    EXPECT_GT(InkIn(p, sim::ChartFaint(own), left, lines.top, right, lines.bottom).count, 5);
    EXPECT_GT(InkIn(p, own, left, lines.top, right, lines.bottom).count, 10);
    EXPECT_EQ(InkIn(plain, sim::ChartFaint(own), left, lines.top, right, lines.bottom).count, 0);
  }
}

// The axis fits both tables: a value of A far above B's day squeezes B's
// lines toward the foot of the plot, and A's peak stands near its top.
TEST_F(Chart, AnAxisFitsTheTableUnderAsWellAsItsOwn) {
  const Spike flat{"SprBght", SPRITE_BRIGHTNESS, col::SPR_BGHT, 1, false, col::SPR_BGHT, 12, 0, 0.1, 0};
  LayFlatGroup(flat);
  sim::TableValues a = sim::CurrentTableValues();
  a.At(col::SPR_BGHT, 12, 0) = 4.0;
  const sim::ChartUnder under{&a, "a.dat"};
  sim::Picture p;
  std::string error;
  ASSERT_TRUE(sim::RenderChart("b.dat", p, error, nullptr, &under)) << error;
  const sim::ChartBox plot = sim::ChartLinesAt(SPRITE_BRIGHTNESS, 0);
  const int height = plot.bottom - plot.top;
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    const auto [top, bottom] = RowsHolding(p, plot, sim::CHART_WEATHER_COLOURS[w]);
    EXPECT_GT(top - plot.top, height * 3 / 4) << sim::WEATHER_NAMES[w];
  }
  const auto [peak, foot] = RowsHolding(p, plot, sim::ChartFaint(sim::CHART_WEATHER_COLOURS[0]));
  EXPECT_LT(peak - plot.top, height / 5);
}

}  // namespace
