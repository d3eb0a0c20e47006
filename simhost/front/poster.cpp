#include "front/poster.h"

#include <algorithm>

#include "core/host_run.h"
#include "front/picture_file.h"
#include "model/timecycle_host.h"
#include "pictures/sketch.h"

namespace sim {

namespace {

constexpr int MARGIN = 8;
constexpr int GAP = 4;
constexpr int CAPTION_HEIGHT = 16;
constexpr int FOOTER_HEIGHT = 22;
constexpr float CAPTION_SCALE = 0.55f;
constexpr DrawColour MARK_COLOUR{255, 196, 0, 255};
// The band that names a changed cell's values, at the foot of its sketches.
constexpr int NAME_LINE_HEIGHT = 11;
constexpr float NAME_SCALE = 0.5f;
constexpr int NAME_BAND_HEIGHT = POSTER_NAMED_LINES * NAME_LINE_HEIGHT + 3;

// One line of text on a strip of the poster's background, width wide, with
// its top left at (left, top) of the poster, laid around x of the strip as
// align says. The text goes to `texts` as drawn, its point in poster pixels.
bool Caption(Picture& poster, int left, int top, int width, float x, TextAlign align, const std::string& text,
             std::vector<DrawnText>* texts, std::string& error) {
  Picture strip;
  strip.SetSize(width, CAPTION_HEIGHT);
  strip.Fill(PICTURE_BACKGROUND);
  FrameDrawing d;
  d.texts.push_back({x, 2, CAPTION_SCALE, CAPTION_SCALE, PICTURE_TEXT, text, align});
  if (!PaintDrawing(d, strip, error)) return false;
  poster.Blit(strip, left, top);
  if (texts) {
    DrawnText& t = d.texts.back();
    t.x += float(left);
    t.y += float(top);
    texts->push_back(t);
  }
  return true;
}

// A frame around the cell's sketch and caption, half of it in the gap
// around the cell, half over the cell's own edge.
void MarkCell(Picture& poster, const PosterCell& at) {
  const PixelBox around{at.x - POSTER_MARK_WIDTH, at.y - POSTER_MARK_WIDTH,
                        at.x + POSTER_CELL_WIDTH + POSTER_MARK_WIDTH,
                        at.y + POSTER_CELL_HEIGHT + CAPTION_HEIGHT + POSTER_MARK_WIDTH};
  poster.Frame(around, 2 * POSTER_MARK_WIDTH, MARK_COLOUR);
}

// A changed cell: the scene before on the left half, the table's own on the
// right, and what changed named across its foot.
bool SideBySide(Picture& poster, const PosterMarks::Cell& c, std::vector<DrawnText>* texts, std::string& error) {
  const PosterCell at = PosterCellAt(c.hour, c.weather);
  Picture half;
  half.SetSize(POSTER_CELL_WIDTH / 2, POSTER_CELL_HEIGHT);
  PaintSketch(*c.before, half);
  poster.Blit(half, at.x, at.y);
  PaintSketch(SceneAt(c.hour, c.weather), half);
  poster.Blit(half, at.x + POSTER_CELL_WIDTH / 2, at.y);

  std::vector<std::string> lines = c.changed;
  if (int(lines.size()) > POSTER_NAMED_LINES) {
    lines.resize(POSTER_NAMED_LINES - 1);
    lines.push_back(std::to_string(c.values) + " values in all");
  }
  const int top = at.y + POSTER_CELL_HEIGHT - NAME_BAND_HEIGHT;
  poster.Fill({at.x, top, at.x + POSTER_CELL_WIDTH, at.y + POSTER_CELL_HEIGHT}, PICTURE_BACKGROUND);
  FrameDrawing d;
  for (size_t i = 0; i < lines.size(); ++i) {
    d.texts.push_back({float(at.x + 4), float(top + 2 + int(i) * NAME_LINE_HEIGHT), NAME_SCALE, NAME_SCALE,
                       PICTURE_TEXT, lines[i], TextAlign::LEFT});
  }
  if (texts) texts->insert(texts->end(), d.texts.begin(), d.texts.end());
  return PaintDrawing(d, poster, error);
}

}  // namespace

static_assert(2 * POSTER_MARK_WIDTH <= GAP, "the frames of two cells side by side must not overlap");

PosterCell PosterCellAt(int hour, int weather) {
  // The caption's 16 pixels belong to the row: weather 1 starts at 8 + the cell's height + 16 + 4.
  // No range is checked, and RenderPoster uses the row after the last one.
  return PosterCell{MARGIN + hour * (POSTER_CELL_WIDTH + GAP),
                    MARGIN + weather * (POSTER_CELL_HEIGHT + CAPTION_HEIGHT + GAP)};
}

bool RenderPoster(Picture& poster, std::string& error, std::vector<DrawnText>* texts, const PosterMarks* marks,
                  const std::string& tableName) {
  if (texts) texts->clear();
  poster.SetSize(2 * MARGIN + TIMECYCLE_HOURS * POSTER_CELL_WIDTH + (TIMECYCLE_HOURS - 1) * GAP,
                 PosterCellAt(0, TIMECYCLE_WEATHERS).y - GAP + FOOTER_HEIGHT + MARGIN);
  poster.Fill(PICTURE_BACKGROUND);
  Picture cell;
  cell.SetSize(POSTER_CELL_WIDTH, POSTER_CELL_HEIGHT);
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
      const PosterCell at = PosterCellAt(h, w);
      PaintSketch(SceneAt(h, w), cell);
      poster.Blit(cell, at.x, at.y);
      const std::string name = std::string(TIMECYCLE_HOUR_NAMES[h]) + " " + WEATHER_NAMES[w];
      if (!Caption(poster, at.x, at.y + POSTER_CELL_HEIGHT, POSTER_CELL_WIDTH, POSTER_CELL_WIDTH / 2.0f,
                   TextAlign::CENTRE, name, texts, error))
        return false;
    }
  }
  std::string note = (tableName.empty() ? std::string("Sundial: the simulated host's own table, not the game's "
                                                      "(--table FILE draws a file of your own)")
                                        : "Sundial: the table of " + tableName) +
                     ", 24 hours by 4 weathers. A sketch of what the values name, not the game's picture.";
  if (marks) {
    for (const PosterMarks::Cell& c : marks->cells) {
      if (c.before && !SideBySide(poster, c, texts, error)) return false;
      MarkCell(poster, PosterCellAt(c.hour, c.weather));
    }
    note += " " + marks->meaning;
  }
  return Caption(poster, MARGIN, poster.height - MARGIN - CAPTION_HEIGHT, poster.width - 2 * MARGIN, 0, TextAlign::LEFT,
                 note, texts, error);
}

int WritePoster(const std::string& path, std::string& error, const PosterMarks* marks) {
  Picture poster;
  if (!RenderPoster(poster, error, nullptr, marks)) return RUN_FAILED;
  return WritePictureFile(poster, DRAWING_PNG, path, "the poster", error);
}

int WritePosterOfTable(const std::string& table, const std::string& path, std::string& error) {
  return WriteTablePicture(
      table, DRAWING_PNG, path, "the poster",
      [&](Picture& p, std::string& e) { return RenderPoster(p, e, nullptr, nullptr, table); }, error);
}

}  // namespace sim
