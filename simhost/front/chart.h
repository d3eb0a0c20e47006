// A chart of the time-cycle table's day: one panel per group of values, the
// day's 24 hours across from Midnight to the next Midnight, so that the step
// from 11PM back to Midnight shows. A panel of single values holds one line
// per weather in the weather's colour, the lines of weathers that are the
// same side by side; a colour panel holds, for each weather, a band from 0
// to 255 with the components as lines over a strip of the colour itself.
// Each line is cased in its plot's ground, so that where lines cross, the
// one on top stands apart from those it crosses.
// Drawn from the table as it stands in host memory.
#pragma once

#include <string>
#include <vector>

#include "model/timecycle_host.h"
#include "pictures/render.h"
#include "tables/table_differences.h"

namespace sim {

constexpr int CHART_WIDTH = 1920;
constexpr int CHART_HEIGHT = 1080;
// Ambient, directional, sky top, sky bottom, sun core, sun corona, the sun's
// and sprite's sizes, sprite brightness, the shadows, far clip and fog
// start, light on ground, the three cloud colours and blur, in that order.
constexpr int CHART_PANELS = 15;

// The weathers' colours: their lines, and their names in the legends.
constexpr DrawColour CHART_WEATHER_COLOURS[TIMECYCLE_WEATHERS] = {
    {245, 190, 40, 255}, {205, 210, 220, 255}, {70, 150, 255, 255}, {200, 115, 235, 255}};
// A colour's components as lines: red, green, blue, and blur's alpha in grey.
constexpr DrawColour CHART_COMPONENT_COLOURS[4] = {
    {235, 60, 60, 255}, {60, 205, 85, 255}, {85, 125, 255, 255}, {150, 150, 150, 255}};

// A box of the chart's pixels.
using ChartBox = PixelBox;
// The whole panel, title and legend included.
ChartBox ChartPanelAt(int panel);
// Where a weather's values are drawn as lines: a panel of single values has
// one plot, the same for every weather; a colour panel a band per weather.
ChartBox ChartLinesAt(int panel, int weather);
// A colour panel's strip of the weather's colour, under its lines; an empty
// box in a panel of single values.
ChartBox ChartStripAt(int panel, int weather);
// Where an hour stands across a panel: 0 is Midnight at the left end, 24
// the next Midnight at the right end.
int ChartHourX(int panel, int hour);

// A table drawn under the one in host memory, as --compare draws A under
// B: each of its lines under the same line of the chart's own table,
// fainter, and each hour where the two differ, as the save writes them,
// shaded across the plot (or across the weather's band of a colour panel).
// Neither dashes nor dots, so they cannot be taken for the line styles
// that tell a panel's single values apart; the title's legend says which
// is which.
struct ChartUnder {
  const TableValues* values = nullptr;
  std::string name;  // as the title names it
};
constexpr DrawColour CHART_DIFFER_SHADE{78, 66, 28, 255};
// A line's colour as it stands under another: a third of the way from the
// plot's ground to it.
DrawColour ChartFaint(const DrawColour& colour);

// Draws the chart of the table in host memory. `tableName` is the file the
// table was read from, named in the title as given; empty for the simulated
// host's own day, which the title then says it is. False, with a reason,
// when the font cannot be read. With `texts`, lists every text painted, in
// paint order, its point in chart pixels. With `under`, that table under it.
bool RenderChart(const std::string& tableName, Picture& chart, std::string& error,
                 std::vector<DrawnText>* texts = nullptr, const ChartUnder* under = nullptr);

// The chart front end: a run of the host without a module, its table read
// from `table` by the host's loader when there is one, charted into `path`
// and nothing else written. RUN_REFUSED for a table the loader cannot read,
// RUN_FAILED when the chart cannot be drawn (no font), RUN_CANNOT_WRITE
// when the file cannot be written (nothing is left of it then).
int WriteChartOfTable(const std::string& table, const std::string& path, std::string& error);

}  // namespace sim
