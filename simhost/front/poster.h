// A poster of the whole time-cycle table: one small sketch per hour and
// weather, 24 hours across and the 4 weathers down, each with its hour and
// weather written under it, drawn from the table as it stands in host
// memory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pictures/render.h"
#include "pictures/sketch.h"

namespace sim {

constexpr int POSTER_CELL_WIDTH = 128;
constexpr int POSTER_CELL_HEIGHT = 90;

// Where the sketch of an hour and weather stands on the poster (its top
// left pixel; it is POSTER_CELL_WIDTH x POSTER_CELL_HEIGHT).
struct PosterCell {
  int x = 0, y = 0;
};
PosterCell PosterCellAt(int hour, int weather);

// Cells framed on the poster, so that they stand out at a glance, and what
// the frames mean, said in the poster's footer.
struct PosterMarks {
  struct Cell {
    int hour = 0, weather = 0;
    // With `before`, the cell shows that scene's sketch on its left half
    // (POSTER_CELL_WIDTH / 2 pixels) and the table's own on its right, the
    // two at half the width, and a band across its foot names what
    // changed: up to POSTER_NAMED_LINES lines, or the first and "N values
    // in all" when there are more.
    std::optional<Scene> before;
    std::vector<std::string> changed;  // "Sky top G B", "SunSz"
    int values = 0;                    // how many values changed, in all
  };
  std::vector<Cell> cells;
  std::string meaning;  // "Framed: ..."
};
// The frame's width: it stands this far out of the cell (sketch and
// caption) into the gap around it, and as far again into the cell.
constexpr int POSTER_MARK_WIDTH = 2;
constexpr int POSTER_NAMED_LINES = 2;

// False, with a reason, when the font cannot be read. With `texts`, lists
// every text painted, in paint order, its point in poster pixels.
// `tableName` is the file the table was read from, named in the footer as
// given; empty for the simulated host's own day, which the footer then
// says it is.
bool RenderPoster(Picture& poster, std::string& error, std::vector<DrawnText>* texts = nullptr,
                  const PosterMarks* marks = nullptr, const std::string& tableName = "");

// Renders the poster and writes it as a PNG file, and nothing else:
// RUN_DONE when written, RUN_FAILED when it cannot be made (no font),
// RUN_CANNOT_WRITE when the file cannot be written (nothing is left of it
// then). The reason goes to error.
int WritePoster(const std::string& path, std::string& error, const PosterMarks* marks = nullptr);

// The poster front end: a run of the host without a module, its table read
// from `table` by the host's loader when there is one, drawn into `path`.
// RUN_REFUSED for a table the loader cannot read, else as WritePoster.
int WritePosterOfTable(const std::string& table, const std::string& path, std::string& error);

}  // namespace sim
