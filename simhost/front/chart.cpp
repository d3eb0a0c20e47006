#include "front/chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "front/picture_file.h"
#include "tables/table_text.h"

namespace sim {

namespace {

// A panel shows one of the table's groups of values (TIMECYCLE_GROUPS), or
// a run of its single values that are alike enough to share an axis (the
// sun's and sprite's sizes, the three shadows, far clip and fog start): the
// chart's panels are coarser than the table's groups, which name each value.
struct PanelRow {
  int first;           // the first column of its first group
  int groups;          // how many groups, from that one on
  const char* about;   // what the names mean, in words, or null where they say it
  double minimumSpan;  // the least the value axis spans, so that a flat line stays flat
};

// clang-format off
constexpr PanelRow PANELS[CHART_PANELS] = {
    {col::AMB_R,           1, "ambient",             20},
    {col::DIR_R,           1, "directional",         20},
    {col::SKY_TOP_R,       1, nullptr,               20},
    {col::SKY_BOT_R,       1, "sky bottom",          20},
    {col::SUN_CORE_R,      1, "sun core",            20},
    {col::SUN_CORONA_R,    1, "sun corona",          20},
    {col::SUN_SZ,          2, "sun, sprite sizes",   1.0},
    {col::SPR_BGHT,        1, "sprite brightness",   0.5},
    {col::SHDW,            3, "shadows",             20},
    {col::FAR_CLP,         2, "far clip, fog start", 50},
    {col::LIGHT_ON_GROUND, 1, "light on ground",     0.5},
    {col::LOW_CLOUDS_R,    1, "low clouds",          20},
    {col::TOP_CLOUD_R,     1, "top cloud",           20},
    {col::BOTTOM_CLOUD_R,  1, "bottom cloud",        20},
    {col::BLUR_R,          1, nullptr,               20},
};
// clang-format on

constexpr int GROUP_COUNT = int(sizeof TIMECYCLE_GROUPS / sizeof TIMECYCLE_GROUPS[0]);

// The panels take the groups in order, each once, and only single values
// share a panel.
constexpr bool PanelsTakeEveryGroupOnce() {
  int group = 0;
  for (const PanelRow& row : PANELS) {
    if (group + row.groups > GROUP_COUNT || TIMECYCLE_GROUPS[group].first != row.first) return false;
    for (int i = 0; row.groups > 1 && i < row.groups; ++i) {
      if (TIMECYCLE_GROUPS[group + i].count != 1) return false;
    }
    group += row.groups;
  }
  return group == GROUP_COUNT;
}
static_assert(PanelsTakeEveryGroupOnce());

// A panel's columns: a colour's components in order, or single values that
// share an axis; and its title, "SunSz, SprSz: sun, sprite sizes".
struct Group {
  std::string title;
  int first = 0, count = 0;
  bool colour = false;
  double minimumSpan = 0;
};

const Group& GroupOf(int panel) {
  static const std::vector<Group> groups = [] {
    std::vector<Group> all;
    int group = 0;
    for (const PanelRow& row : PANELS) {
      Group g;
      g.first = row.first;
      g.colour = TIMECYCLE_GROUPS[group].count > 1;
      for (int i = 0; i < row.groups; ++i, ++group) {
        g.title += (i ? ", " : "") + std::string(TIMECYCLE_GROUPS[group].name);
        g.count += TIMECYCLE_GROUPS[group].count;
      }
      if (row.about) g.title += std::string(": ") + row.about;
      g.minimumSpan = row.minimumSpan;
      all.push_back(g);
    }
    return all;
  }();
  return groups[panel];
}

// The page: a title strip, then 5 panels across and 3 down.
constexpr int MARGIN = 10;
constexpr int GAP = 10;
constexpr int TITLE_HEIGHT = 34;
constexpr int PANELS_ACROSS = 5;
constexpr int PANEL_WIDTH = 372;
constexpr int PANEL_HEIGHT = 335;
static_assert(2 * MARGIN + PANELS_ACROSS * PANEL_WIDTH + (PANELS_ACROSS - 1) * GAP == CHART_WIDTH);
static_assert(MARGIN + TITLE_HEIGHT + 3 * PANEL_HEIGHT + 2 * GAP <= CHART_HEIGHT);

// A panel: its title, a legend line (two for several single values), the
// values, and the hours under them. The value labels stand in the gutter
// left of the values.
constexpr int GUTTER = 52;
constexpr int HOUR_WIDTH = 13;
constexpr int LEGEND_TOP = 24;
constexpr int LINE_STEP = 14;
constexpr int HOURS_HEIGHT = 18;
// A colour panel's band for each weather: its lines, then its strip.
constexpr int BAND_LINES = 48;
constexpr int STRIP_TOP = 50;
constexpr int STRIP_HEIGHT = 12;
constexpr int BAND_HEIGHT = 69;

constexpr float TITLE_SCALE = 0.9f;
constexpr float PANEL_TITLE_SCALE = 0.7f;
constexpr float SMALL_SCALE = 0.55f;
constexpr DrawColour PANEL_BACKGROUND{40, 43, 48, 255};
constexpr DrawColour PLOT_BACKGROUND{20, 22, 25, 255};
constexpr DrawColour GRID{58, 62, 69, 255};
constexpr DrawColour DIM_TEXT{150, 152, 150, 255};

int HeaderHeight(const Group& g) { return LEGEND_TOP + LINE_STEP + (!g.colour && g.count > 1 ? LINE_STEP : 0) + 2; }

// --- Painting ----------------------------------------------------------------

// The chart being painted, the texts painted on it (when asked for) and
// the reason it cannot be painted.
struct Canvas {
  Picture& p;
  std::vector<DrawnText>* texts;
  std::string& error;
};

bool WidthOf(const std::string& text, float scale, float& width, std::string& error) {
  TextBox box;
  if (!MeasureText({0, 0, scale, scale, PICTURE_TEXT, text}, box, error)) return false;
  width = box.right - box.left;
  return true;
}

// One line of text whose top stands at y, laid around x as `align` says.
// `width`, when given, receives its width in pixels.
bool Label(Canvas& c, float x, float y, float scale, const DrawColour& colour, const std::string& text, TextAlign align,
           float* width = nullptr) {
  if (width && !WidthOf(text, scale, *width, c.error)) return false;
  FrameDrawing d;
  d.texts.push_back({x, y, scale, scale, colour, text, align});
  if (c.texts) c.texts->push_back(d.texts[0]);
  return PaintDrawing(d, c.p, c.error);
}

// A text cut to `room` pixels: a name too long loses letters from its
// middle, where a path's folders stand, and keeps its start and its end.
bool Fit(std::string& text, float scale, float room, std::string& error) {
  float width = 0;
  if (!WidthOf(text, scale, width, error)) return false;
  if (width <= room) return true;
  std::vector<size_t> starts;  // where each letter begins
  for (size_t i = 0; i < text.size(); ++i) {
    if ((uint8_t(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  const size_t letters = starts.size();
  starts.push_back(text.size());
  const auto keeping = [&](size_t kept) {
    return text.substr(0, starts[kept - kept / 2]) + "\u2026" + text.substr(starts[letters - kept / 2]);
  };
  size_t fits = 0, tooWide = letters;
  while (fits + 1 < tooWide) {
    const size_t kept = (fits + tooWide) / 2;
    if (!WidthOf(keeping(kept), scale, width, error)) return false;
    (width <= room ? fits : tooWide) = kept;
  }
  text = keeping(fits);
  return true;
}

// How a line is stroked: on and off lengths in pixels along it, none for solid.
struct Dash {
  float on, off;
};
constexpr Dash STYLES[3] = {{0, 0}, {7, 4}, {2, 3}};  // solid, dashed, dotted

// Calls mark(x, y) at each point of a line from (x0, y0) to (x1, y1) that
// its dash draws, a point being the top left of two pixels by two.
// `along` carries the dash's place from one piece of a line to the next.
template <typename Mark>
void Trace(float x0, float y0, float x1, float y1, const Dash& dash, float& along, Mark mark) {
  const float length = std::hypot(x1 - x0, y1 - y0);
  const int steps = std::max(1, int(std::ceil(length * 2)));
  for (int i = 0; i <= steps; ++i) {
    const float k = float(i) / float(steps);
    const float at = along + length * k;
    if (dash.on > 0 && std::fmod(at, dash.on + dash.off) >= dash.on) continue;
    mark(int(std::lround(x0 + (x1 - x0) * k - 0.5f)), int(std::lround(y0 + (y1 - y0) * k - 0.5f)));
  }
  along += length;
}

ChartBox Within(const ChartBox& clip, int left, int top, int right, int bottom) {
  return {std::max(left, clip.left), std::max(top, clip.top), std::min(right, clip.right),
          std::min(bottom, clip.bottom)};
}

// A line two pixels wide from (x0, y0) to (x1, y1), kept inside `clip`.
void Stroke(Picture& p, const ChartBox& clip, float x0, float y0, float x1, float y1, const DrawColour& c,
            const Dash& dash, float& along) {
  Trace(x0, y0, x1, y1, dash, along, [&](int x, int y) { p.Fill(Within(clip, x, y, x + 2, y + 2), c); });
}

// A plot (of the chart's RGB pixels) as it stands before its lines: its
// ground, shading and grid. Each
// of the chart's own lines is cased in it, a pixel wide around the line, so
// that where lines cross, the one on top stands apart from those under it
// and each keeps its colour to its edge.
class Ground {
 public:
  Ground(const Picture& p, const ChartBox& box) : box_(box) {
    for (int y = box.top; y < box.bottom; ++y) {
      const uint8_t* row = &p.bytes[(size_t(y) * p.width + box.left) * 3];
      pixels_.insert(pixels_.end(), row, row + size_t(box.right - box.left) * 3);
    }
  }
  // The ground put back in the box's part of `r`.
  void Restore(Picture& p, const ChartBox& r) const {
    const ChartBox in = Within(box_, r.left, r.top, r.right, r.bottom);
    for (int y = in.top; y < in.bottom; ++y) {
      const uint8_t* from = &pixels_[(size_t(y - box_.top) * (box_.right - box_.left) + (in.left - box_.left)) * 3];
      std::copy(from, from + size_t(std::max(0, in.right - in.left)) * 3,
                &p.bytes[(size_t(y) * p.width + in.left) * 3]);
    }
  }

 private:
  ChartBox box_;
  std::vector<uint8_t> pixels_;
};

// --- The values --------------------------------------------------------------

// A value of the table in host memory, or of the table under it.
double ValueOf(const TableValues* t, int column, int hour, int weather) {
  return t ? t->At(column, hour, weather) : TimecycleValue(column, hour, weather);
}

// Whether the table under differs from the chart's own at an hour, in a
// weather (or in any, for -1), in the group's columns, as the save writes them.
bool Differs(const ChartUnder* under, const Group& g, int hour, int weather) {
  if (!under) return false;
  for (int w = weather < 0 ? 0 : weather; w < (weather < 0 ? TIMECYCLE_WEATHERS : weather + 1); ++w) {
    for (int c = g.first; c < g.first + g.count; ++c) {
      if (TimecycleWrittenText(c, TimecycleValue(c, hour, w)) != TimecycleWrittenText(c, under->values->At(c, hour, w)))
        return true;
    }
  }
  return false;
}

// A colour's axis: 0 to 255, ticked every 64.
constexpr int COLOUR_TOP = 255;
constexpr int COLOUR_TICK = 64;

// A value axis that fits a panel's values, in round steps; a colour's
// spans 0..255 at least.
struct Axis {
  double low = 0, high = 1, step = 1;
  float Y(double v, const ChartBox& b) const {
    return float(b.bottom - 1 - (v - low) / (high - low) * (b.bottom - b.top - 1));
  }
};

// The axis takes the values of the table under as well as the chart's own.
Axis AxisOf(const Group& g, const ChartUnder* under) {
  double low = HUGE_VAL, high = -HUGE_VAL;
  const TableValues* const tables[2] = {nullptr, under ? under->values : nullptr};
  for (int i = 0; i < (under ? 2 : 1); ++i) {
    const TableValues* t = tables[i];
    for (int c = g.first; c < g.first + g.count; ++c) {
      for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
        for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
          const double v = ValueOf(t, c, h, w);
          if (!std::isfinite(v)) continue;
          low = std::min(low, v);
          high = std::max(high, v);
        }
      }
    }
  }
  if (low > high) low = high = 0;
  if (g.colour && low >= 0 && high <= COLOUR_TOP) {
    // The whole range of a component, ticked every 64 so that a value
    // reads off it; values beyond it take round steps as any other.
    Axis a;
    a.low = 0;
    a.high = COLOUR_TOP;
    a.step = COLOUR_TICK;
    return a;
  }
  if (g.colour) low = std::min(low, 0.0), high = std::max(high, double(COLOUR_TOP));
  if (high - low < g.minimumSpan) {
    const double middle = low / 2 + high / 2;
    low = middle - g.minimumSpan / 2;
    high = middle + g.minimumSpan / 2;
  }
  // A step of 1, 2 or 5 times a power of ten, some four to six to a panel.
  const double rough = (high / 6 - low / 6);
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = power;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * power;
    if (step >= rough) break;
  }
  Axis a;
  a.step = step;
  a.low = std::floor(low / step) * step;
  a.high = std::ceil(high / step) * step;
  if (!(a.high > a.low) || !std::isfinite(a.high - a.low)) a.low = low, a.high = high;
  return a;
}

std::string Number(double v, double step) {
  char text[32];
  v += 0.0;  // no "-0"
  if (std::fabs(v) >= 1e7 || std::fabs(step) >= 1e7) {
    std::snprintf(text, sizeof text, "%.3g", v);
  } else {
    const int decimals = step >= 1 ? 0 : std::min(6, int(std::ceil(-std::log10(step) - 1e-9)));
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
  }
  return text;
}

// A colour's component as a strip shows it: blur's floats toward zero, all
// within 0..255.
int Component(int column, int hour, int weather) {
  const double v = TimecycleValue(column, hour, weather);
  if (std::isnan(v)) return 0;
  return int(std::clamp(std::trunc(v), 0.0, 255.0));
}

// Where the line of a weather's value stands at an hour, in whole rows.
long RowOf(const ChartBox& box, const Axis& axis, int column, int hour, int weather) {
  const double v = TimecycleValue(column, hour % TIMECYCLE_HOURS, weather);
  return std::isfinite(v) ? std::lround(axis.Y(v, box)) : -1;
}

// The lines that may lie on one another: the weathers of one value, in a
// panel of single values, or the components of one weather's colour, in its
// band. A line's place among them: its weather, or its component.
struct Kin {
  int first = 0, count = 0;  // the columns of a colour's components; count 0 for the weathers
  int Places() const { return count ? count : TIMECYCLE_WEATHERS; }
};

// Whether a line from `hour` to the next lies on the rows of another of its
// kin, so that one would hide the other.
bool SharesRows(const ChartBox& box, const Axis& axis, const Kin& kin, int column, int hour, int weather) {
  const int own = kin.count ? column - kin.first : weather;
  const auto row = [&](int place, int h) {
    return kin.count ? RowOf(box, axis, kin.first + place, h, weather) : RowOf(box, axis, column, h, place);
  };
  for (int k = 0; k < kin.Places(); ++k) {
    if (k != own && row(k, hour) == row(own, hour) && row(k, hour + 1) == row(own, hour + 1)) return true;
  }
  return false;
}

// How far apart lines that share rows stand, each in its own place: the
// first (SUNNY's, red) highest, the last (FOGGY's, blue or alpha) lowest,
// the value between: a line two pixels wide and a row of ground between
// two, whole rows, so that each reads as a line of its own.
constexpr int SIDE_BY_SIDE = 3;

// The lines of each value of the group over a weather's day, hour 24 being
// Midnight again; of the table under with `t`. With `kin`, an hour's line
// that lies on another of its kin in the chart's own table stands beside it,
// in its own place: a line of the table under takes the same place, so that
// where the two tables agree the chart's line hides it. With `ground`, the
// line is cased in it first, but for its pieces beside its equals.
void DayLine(Picture& p, int panel, const ChartBox& box, const Axis& axis, int column, int weather,
             const DrawColour& colour, const Dash& dash, const TableValues* t = nullptr, const Kin* kin = nullptr,
             const Ground* ground = nullptr) {
  const int place = kin && kin->count ? column - kin->first : weather;
  const int beside = kin ? SIDE_BY_SIDE * place - SIDE_BY_SIDE * (kin->Places() - 1) / 2 : 0;
  // The pieces of the line, those beside its equals only with `besideToo`:
  // they are not cased, since where the line is steep the casing of each
  // would cover the others. A piece beside its equals stands off across
  // its own slope, so that equal lines stand as far apart when they rise
  // as when they are flat, and a short piece joins it to the next.
  const auto trace = [&](bool besideToo, auto mark) {
    float along = 0, lastX = 0, lastY = 0;
    bool joined = false;  // to the piece before, which ended at lastX, lastY
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
      const double from = ValueOf(t, column, h, weather);
      const double to = ValueOf(t, column, (h + 1) % TIMECYCLE_HOURS, weather);
      if (!std::isfinite(from) || !std::isfinite(to)) {
        along += HOUR_WIDTH;
        joined = false;
        continue;
      }
      const bool shares = kin && SharesRows(box, axis, *kin, column, h, weather);
      float x0 = float(ChartHourX(panel, h)) + 0.5f, y0 = axis.Y(from, box) + 0.5f;
      float x1 = float(ChartHourX(panel, h + 1)) + 0.5f, y1 = axis.Y(to, box) + 0.5f;
      if (shares) {
        const float length = std::hypot(x1 - x0, y1 - y0);
        const float acrossX = -(y1 - y0) / length * float(beside), acrossY = (x1 - x0) / length * float(beside);
        x0 += acrossX, y0 += acrossY, x1 += acrossX, y1 += acrossY;
      }
      const auto piece = [&](int x, int y) {
        if (besideToo || !shares) mark(x, y);
      };
      if (joined && (x0 != lastX || y0 != lastY)) Trace(lastX, lastY, x0, y0, dash, along, piece);
      Trace(x0, y0, x1, y1, dash, along, piece);
      joined = true, lastX = x1, lastY = y1;
    }
  };
  if (ground) trace(false, [&](int x, int y) { ground->Restore(p, {x - 1, y - 1, x + 3, y + 3}); });
  trace(true, [&](int x, int y) { p.Fill(Within(box, x, y, x + 2, y + 2), colour); });
}

// The colour across a weather's day, blended from hour to hour as the
// values are.
void Strip(Picture& p, int panel, int weather, const Group& g) {
  const ChartBox b = ChartStripAt(panel, weather);
  for (int x = b.left; x < b.right; ++x) {
    const int h = std::min((x - b.left) / HOUR_WIDTH, TIMECYCLE_HOURS - 1);
    const float k = float(x - ChartHourX(panel, h)) / HOUR_WIDTH;
    uint8_t rgb[3];
    for (int i = 0; i < 3; ++i) {
      const int from = Component(g.first + i, h, weather);
      const int to = Component(g.first + i, (h + 1) % TIMECYCLE_HOURS, weather);
      rgb[i] = uint8_t(std::lround(from + (to - from) * k));
    }
    p.Fill({x, b.top, x + 1, b.bottom}, DrawColour{rgb[0], rgb[1], rgb[2], 255});
  }
}

// The faint lines at every six hours, and at each step of the axis.
void Grid(Picture& p, int panel, const ChartBox& box, const Axis& axis, bool steps) {
  for (int h = 0; h <= TIMECYCLE_HOURS; h += 6)
    p.Fill({ChartHourX(panel, h), box.top, ChartHourX(panel, h) + 1, box.bottom}, GRID);
  if (!steps) return;
  for (double v = axis.low; v <= axis.high + axis.step / 2; v += axis.step) {
    const int y = int(std::lround(axis.Y(std::min(v, axis.high), box)));  // a colour's 256 at its 255
    p.Fill({box.left, y, box.right, y + 1}, GRID);
  }
}

// Each hour where the table under differs, shaded across the box: half an
// hour either side of it, Midnight at both ends.
void ShadeDifferences(Picture& p, int panel, const ChartBox& box, const Group& g, const ChartUnder* under,
                      int weather) {
  for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
    if (!Differs(under, g, h, weather)) continue;
    for (int at : {h, h == 0 ? TIMECYCLE_HOURS : h}) {
      const int x = ChartHourX(panel, at);
      p.Fill({std::max(box.left, x - HOUR_WIDTH / 2), box.top, std::min(box.right, x + HOUR_WIDTH / 2 + 1), box.bottom},
             CHART_DIFFER_SHADE);
    }
  }
}

bool Legend(Canvas& c, const ChartBox& panel, const Group& g) {
  float x = float(panel.left + GUTTER);
  const float y = float(panel.top + LEGEND_TOP);
  float width = 0;
  if (g.colour) {
    const char* names[4] = {"R", "G", "B", "A"};
    for (int i = 0; i < g.count; ++i) {
      if (!Label(c, x, y, SMALL_SCALE, CHART_COMPONENT_COLOURS[i], names[i], TextAlign::LEFT, &width)) return false;
      x += width + 6;
    }
    return Label(c, x, y, SMALL_SCALE, DIM_TEXT, "lines over the colour, equal ones side by side", TextAlign::LEFT);
  }
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    if (!Label(c, x, y, SMALL_SCALE, CHART_WEATHER_COLOURS[w], WEATHER_NAMES[w], TextAlign::LEFT, &width)) return false;
    x += width + 9;
  }
  if (!Label(c, x, y, SMALL_SCALE, DIM_TEXT, "equal ones side by side", TextAlign::LEFT)) return false;
  if (g.count == 1) return true;
  x = float(panel.left + GUTTER);
  for (int i = 0; i < g.count; ++i) {
    float along = 0;
    const float middle = y + LINE_STEP + 5;
    Stroke(c.p, panel, x, middle, x + 20, middle, PICTURE_TEXT, STYLES[i], along);
    if (!Label(c, x + 24, y + LINE_STEP, SMALL_SCALE, PICTURE_TEXT, TimecycleColumnName(g.first + i), TextAlign::LEFT,
               &width))
      return false;
    x += 24 + width + 10;
  }
  return true;
}

bool HourLabels(Canvas& c, int panel) {
  const float y = float(ChartPanelAt(panel).bottom - HOURS_HEIGHT + 3);
  for (int h = 0; h <= TIMECYCLE_HOURS; h += 6) {
    const TextAlign align = h == 0 ? TextAlign::LEFT : h == TIMECYCLE_HOURS ? TextAlign::RIGHT : TextAlign::CENTRE;
    if (!Label(c, float(ChartHourX(panel, h)), y, SMALL_SCALE, DIM_TEXT, TIMECYCLE_HOUR_NAMES[h % TIMECYCLE_HOURS],
               align))
      return false;
  }
  return true;
}

bool PaintPanel(Canvas& c, int panel, const ChartUnder* under) {
  Picture& p = c.p;
  const Group& g = GroupOf(panel);
  const ChartBox box = ChartPanelAt(panel);
  p.Fill(box, PANEL_BACKGROUND);
  if (!Label(c, float(box.left + 8), float(box.top + 5), PANEL_TITLE_SCALE, PICTURE_TEXT, g.title, TextAlign::LEFT) ||
      !Legend(c, box, g) || !HourLabels(c, panel))
    return false;
  const Axis axis = AxisOf(g, under);
  const Kin weathers, components{g.first, g.count};
  const float labelX = float(box.left + GUTTER - 5);
  if (!g.colour) {
    const ChartBox plot = ChartLinesAt(panel, 0);
    p.Fill(plot, PLOT_BACKGROUND);
    ShadeDifferences(p, panel, plot, g, under, -1);
    Grid(p, panel, plot, axis, true);
    const Ground ground(p, plot);
    for (double v = axis.low; v <= axis.high + axis.step / 2; v += axis.step) {
      if (!Label(c, labelX, axis.Y(v, plot) - 5, SMALL_SCALE, DIM_TEXT, Number(v, axis.step), TextAlign::RIGHT))
        return false;
    }
    for (int i = 0; under && i < g.count; ++i) {
      for (int w = 0; w < TIMECYCLE_WEATHERS; ++w)
        DayLine(p, panel, plot, axis, g.first + i, w, ChartFaint(CHART_WEATHER_COLOURS[w]), STYLES[i], under->values,
                &weathers);
    }
    for (int i = 0; i < g.count; ++i) {
      for (int w = 0; w < TIMECYCLE_WEATHERS; ++w)
        DayLine(p, panel, plot, axis, g.first + i, w, CHART_WEATHER_COLOURS[w], STYLES[i], nullptr, &weathers, &ground);
    }
    return true;
  }
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    const ChartBox lines = ChartLinesAt(panel, w);
    const ChartBox strip = ChartStripAt(panel, w);
    p.Fill(lines, PLOT_BACKGROUND);
    ShadeDifferences(p, panel, lines, g, under, w);
    Grid(p, panel, lines, axis, true);
    const Ground ground(p, lines);
    for (int i = 0; under && i < g.count; ++i)
      DayLine(p, panel, lines, axis, g.first + i, w, ChartFaint(CHART_COMPONENT_COLOURS[i]), STYLES[0], under->values,
              &components);
    for (int i = 0; i < g.count; ++i)
      DayLine(p, panel, lines, axis, g.first + i, w, CHART_COMPONENT_COLOURS[i], STYLES[0], nullptr, &components,
              &ground);
    Strip(p, panel, w, g);
    // A component's own range has its middle named too.
    const double middle = COLOUR_TICK * 2;
    const bool own = axis.low == 0 && axis.high == COLOUR_TOP;
    if (!Label(c, labelX, float(lines.top - 1), SMALL_SCALE, DIM_TEXT, Number(axis.high, axis.step),
               TextAlign::RIGHT) ||
        (own && !Label(c, labelX, axis.Y(middle, lines) - 5, SMALL_SCALE, DIM_TEXT, Number(middle, axis.step),
                       TextAlign::RIGHT)) ||
        !Label(c, labelX, float(lines.bottom - 11), SMALL_SCALE, DIM_TEXT, Number(axis.low, axis.step),
               TextAlign::RIGHT) ||
        !Label(c, labelX, float(strip.top), SMALL_SCALE, CHART_WEATHER_COLOURS[w], WEATHER_NAMES[w], TextAlign::RIGHT))
      return false;
  }
  return true;
}

}  // namespace

ChartBox ChartPanelAt(int panel) {
  const int left = MARGIN + (panel % PANELS_ACROSS) * (PANEL_WIDTH + GAP);
  const int top = MARGIN + TITLE_HEIGHT + (panel / PANELS_ACROSS) * (PANEL_HEIGHT + GAP);
  return {left, top, left + PANEL_WIDTH, top + PANEL_HEIGHT};
}

int ChartHourX(int panel, int hour) { return ChartPanelAt(panel).left + GUTTER + hour * HOUR_WIDTH; }

ChartBox ChartLinesAt(int panel, int weather) {
  const Group& g = GroupOf(panel);
  const ChartBox b = ChartPanelAt(panel);
  const int left = ChartHourX(panel, 0), right = ChartHourX(panel, TIMECYCLE_HOURS) + 1;
  const int top = b.top + HeaderHeight(g);
  if (!g.colour) return {left, top, right, b.bottom - HOURS_HEIGHT};
  return {left, top + weather * BAND_HEIGHT, right, top + weather * BAND_HEIGHT + BAND_LINES};
}

ChartBox ChartStripAt(int panel, int weather) {
  if (!GroupOf(panel).colour) return {};
  const ChartBox lines = ChartLinesAt(panel, weather);
  return {lines.left, lines.top + STRIP_TOP, lines.right, lines.top + STRIP_TOP + STRIP_HEIGHT};
}

DrawColour ChartFaint(const DrawColour& colour) {
  const auto third = [](uint8_t ground, uint8_t line) { return uint8_t(ground + (line - ground) / 3); };
  return {third(PLOT_BACKGROUND.r, colour.r), third(PLOT_BACKGROUND.g, colour.g), third(PLOT_BACKGROUND.b, colour.b),
          255};
}

bool RenderChart(const std::string& tableName, Picture& chart, std::string& error, std::vector<DrawnText>* texts,
                 const ChartUnder* under) {
  if (texts) texts->clear();
  Canvas canvas{chart, texts, error};
  chart.layout = PixelLayout::RGB;
  chart.SetSize(CHART_WIDTH, CHART_HEIGHT);
  chart.Fill(PICTURE_BACKGROUND);
  std::string title = tableName.empty()
                          ? "Sundial: the simulated host's own day, not the game's (--table FILE charts a file of "
                            "your own)"
                          : "Sundial: the day of " + tableName;
  // The legend at the right of the title: what the chart shows, or with a
  // table under it, a faint line and a shaded box, each with what it means.
  std::string note = "each value from Midnight to the next Midnight, for every weather";
  const std::string shaded = "shaded: an hour where they differ";
  if (under) {
    title += ", over " + under->name;
    note = "under each line, fainter: " + under->name + "'s";
  }
  constexpr int SWATCH = 14, SWATCH_GAP = 5, PART_GAP = 18;
  float noteWidth = 0, shadedWidth = 0;
  if (!WidthOf(note, SMALL_SCALE, noteWidth, error) || !WidthOf(shaded, SMALL_SCALE, shadedWidth, error)) return false;
  const float legendWidth = under ? 2 * (SWATCH + SWATCH_GAP) + noteWidth + PART_GAP + shadedWidth : noteWidth;
  if (!Fit(title, TITLE_SCALE, CHART_WIDTH - 2 * MARGIN - legendWidth - 20, error) ||
      !Label(canvas, MARGIN, 8, TITLE_SCALE, PICTURE_TEXT, title, TextAlign::LEFT))
    return false;
  float right = CHART_WIDTH - MARGIN;
  if (under) {
    if (!Label(canvas, right, 12, SMALL_SCALE, DIM_TEXT, shaded, TextAlign::RIGHT)) return false;
    right -= shadedWidth + SWATCH_GAP;
    chart.Fill({int(right) - SWATCH, 12, int(right), 24}, CHART_DIFFER_SHADE);
    right -= SWATCH + PART_GAP;
  }
  if (!Label(canvas, right, 12, SMALL_SCALE, DIM_TEXT, note, TextAlign::RIGHT)) return false;
  if (under) {
    float along = 0;
    const float x = right - noteWidth - SWATCH_GAP - SWATCH;
    Stroke(chart, {int(x), 10, int(x) + SWATCH + 2, 28}, x, 17, x + SWATCH, 17, ChartFaint(PICTURE_TEXT), STYLES[0],
           along);
  }
  for (int panel = 0; panel < CHART_PANELS; ++panel) {
    if (!PaintPanel(canvas, panel, under)) return false;
  }
  return true;
}

int WriteChartOfTable(const std::string& table, const std::string& path, std::string& error) {
  return WriteTablePicture(
      table, DRAWING_PNG, path, "the chart", [&](Picture& p, std::string& e) { return RenderChart(table, p, e); },
      error);
}

}  // namespace sim
