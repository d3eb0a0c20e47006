// The poster of the whole table: 96 cells, each the sketch of its own hour
// and weather with a caption under it; an edit shows in its own cell alone;
// a file that cannot be written leaves nothing behind.
#include "front/poster.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/host_run.h"
#include "host_fixture.h"
#include "model/timecycle_host.h"
#include "model/timecycle_loader.h"
#include "pictures/png_file.h"
#include "pictures/sketch.h"
#include "scratch_folder.h"

namespace {

using sim::POSTER_CELL_HEIGHT;
using sim::POSTER_CELL_WIDTH;
using sim::TIMECYCLE_HOURS;
using sim::TIMECYCLE_WEATHERS;

sim::Picture RenderedPoster() {
  sim::Picture p;
  std::string error;
  EXPECT_TRUE(sim::RenderPoster(p, error)) << error;
  return p;
}

// The poster's pixels over one cell's sketch, as a picture of their own.
sim::Picture CellOf(const sim::Picture& poster, int hour, int weather) {
  const sim::PosterCell at = sim::PosterCellAt(hour, weather);
  sim::Picture cell;
  cell.width = POSTER_CELL_WIDTH;
  cell.height = POSTER_CELL_HEIGHT;
  for (int y = 0; y < POSTER_CELL_HEIGHT; ++y) {
    const auto row = poster.bytes.begin() + ((at.y + y) * poster.width + at.x) * 3;
    cell.bytes.insert(cell.bytes.end(), row, row + POSTER_CELL_WIDTH * 3);
  }
  return cell;
}

class Poster : public HostTest {};

TEST_F(Poster, HasACellForEachHourAndWeatherShowingItsOwnSketchAndSky) {
  // A sky of its own in every cell, top and bottom alike, no tint over it.
  for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
    for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
      for (int first : {sim::col::SKY_TOP_R, sim::col::SKY_BOT_R}) {
        sim::TimecycleInt(first, h, w) = 10 * h;
        sim::TimecycleInt(first + 1, h, w) = 60 * w;
        sim::TimecycleInt(first + 2, h, w) = 255 - 10 * h;
      }
      sim::TimecycleFloat(sim::col::BLUR_A, h, w) = 0;
    }
  }
  const sim::Picture p = RenderedPoster();
  const sim::PosterCell last = sim::PosterCellAt(TIMECYCLE_HOURS - 1, TIMECYCLE_WEATHERS - 1);
  ASSERT_GE(p.width, last.x + POSTER_CELL_WIDTH);
  ASSERT_GE(p.height, last.y + POSTER_CELL_HEIGHT);

  int cells = 0;
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
      SCOPED_TRACE(std::to_string(h) + " " + std::to_string(w));
      const sim::PosterCell at = sim::PosterCellAt(h, w);
      if (h > 0) {
        EXPECT_GE(at.x, sim::PosterCellAt(h - 1, w).x + POSTER_CELL_WIDTH);
      }
      if (w > 0) {
        EXPECT_GT(at.y, sim::PosterCellAt(h, w - 1).y + POSTER_CELL_HEIGHT);
      }

      sim::Picture expected;
      expected.width = POSTER_CELL_WIDTH;
      expected.height = POSTER_CELL_HEIGHT;
      sim::PaintSketch(sim::SceneAt(h, w), expected);
      EXPECT_TRUE(CellOf(p, h, w).bytes == expected.bytes);
      const sim::DrawColour top = p.At(at.x, at.y);
      EXPECT_EQ(top.r, 10 * h);
      EXPECT_EQ(top.g, 60 * w);
      EXPECT_EQ(top.b, 255 - 10 * h);

      // Its caption: ink in the strip under it.
      int ink = 0;
      const sim::DrawColour background = p.At(at.x, at.y + POSTER_CELL_HEIGHT + 1);
      for (int y = at.y + POSTER_CELL_HEIGHT; y < at.y + POSTER_CELL_HEIGHT + 14; ++y) {
        for (int x = at.x; x < at.x + POSTER_CELL_WIDTH; ++x) ink += p.At(x, y).r != background.r;
      }
      EXPECT_GT(ink, 30);
      ++cells;
    }
  }
  EXPECT_EQ(cells, 96);
}

// The hour names of the time-cycle file.
std::string HourName(int hour) {
  if (hour % 12 == 0) return hour == 0 ? "Midnight" : "Midday";
  return std::to_string(hour % 12) + (hour < 12 ? "AM" : "PM");
}

// Each caption stands centred under its cell, within the cell's width; the
// note under the poster starts at the cells' left edge.
TEST_F(Poster, EachCellsCaptionNamesItsOwnHourAndWeather) {
  const char* const weathers[TIMECYCLE_WEATHERS] = {"SUNNY", "CLOUDY", "RAINY", "FOGGY"};
  sim::Picture p;
  std::vector<sim::DrawnText> texts;
  std::string error;
  ASSERT_TRUE(sim::RenderPoster(p, error, &texts)) << error;
  sim::TextBox box;
  for (int w = 0; w < TIMECYCLE_WEATHERS; ++w) {
    for (int h = 0; h < TIMECYCLE_HOURS; ++h) {
      SCOPED_TRACE(std::to_string(h) + " " + std::to_string(w));
      // The texts whose point stands in the strip between the cell's sketch
      // and the cell below it.
      const sim::PosterCell at = sim::PosterCellAt(h, w);
      const int below = sim::PosterCellAt(h, w + 1).y;
      std::vector<const sim::DrawnText*> under;
      for (const sim::DrawnText& t : texts) {
        if (t.x >= at.x && t.x < at.x + POSTER_CELL_WIDTH && t.y >= at.y + POSTER_CELL_HEIGHT && t.y < below)
          under.push_back(&t);
      }
      ASSERT_EQ(under.size(), 1u);
      EXPECT_EQ(under[0]->text, HourName(h) + " " + weathers[w]);
      ASSERT_TRUE(sim::MeasureText(*under[0], box, error)) << error;
      EXPECT_NEAR((box.left + box.right) / 2, at.x + POSTER_CELL_WIDTH / 2.0f, 0.5f);
      EXPECT_GT(box.left, at.x);
      EXPECT_LT(box.right, at.x + POSTER_CELL_WIDTH);
    }
  }
  ASSERT_TRUE(sim::MeasureText(texts.back(), box, error)) << error;
  EXPECT_EQ(box.left, sim::PosterCellAt(0, 0).x) << texts.back().text;
}

// The footer names the table as the chart's title does: the file as given,
// or the simulated host's own; the front end names the file it drew.
TEST_F(Poster, FooterNamesItsTableAsGivenOrSaysItIsTheSimulatedHostsOwn) {
  struct Case {
    std::string name, says;
  };
  const Case cases[] = {
      {"", "Sundial: the simulated host's own table, not the game's"},
      {"mods/night.dat", "Sundial: the table of mods/night.dat, "},
      {"\xd0\xbd\xd0\xbe\xd1\x87\xd1\x8c \xe5\xa4\x9c.dat",
       "Sundial: the table of \xd0\xbd\xd0\xbe\xd1\x87\xd1\x8c \xe5\xa4\x9c.dat, "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Picture p;
    std::vector<sim::DrawnText> texts;
    std::string error;
    ASSERT_TRUE(sim::RenderPoster(p, error, &texts, nullptr, c.name)) << error;
    EXPECT_EQ(texts.back().text.rfind(c.says, 0), 0u) << texts.back().text;
  }
  ScratchFolder folder("sundial-poster");
  const std::string table = SUNDIAL_TEST_DATA "/timecyc_small.dat";
  std::string error;
  ASSERT_EQ(sim::WritePosterOfTable(table, folder.prefix() + "named.png", error), sim::RUN_DONE) << error;
  sim::Picture back, drawn;
  ASSERT_TRUE(sim::ReadPng(folder.prefix() + "named.png", back));
  ASSERT_EQ(sim::LoadTimecycleFile(table), "");
  ASSERT_TRUE(sim::RenderPoster(drawn, error, nullptr, nullptr, table)) << error;
  EXPECT_TRUE(back.bytes == drawn.bytes);
}

TEST_F(Poster, AnEditedHourChangesOnlyItsOwnCell) {
  const sim::Picture before = RenderedPoster();
  sim::TimecycleInt(sim::col::AMB_R, 7, 2) += 80;
  sim::TimecycleInt(sim::col::SKY_TOP_G, 7, 2) += 50;
  const sim::Picture after = RenderedPoster();
  ASSERT_EQ(after.bytes.size(), before.bytes.size());
  const sim::PosterCell at = sim::PosterCellAt(7, 2);
  int inside = 0, outside = 0;
  for (int y = 0; y < before.height; ++y) {
    for (int x = 0; x < before.width; ++x) {
      const size_t i = (size_t(y) * before.width + x) * 3;
      if (before.bytes[i] == after.bytes[i] && before.bytes[i + 1] == after.bytes[i + 1] &&
          before.bytes[i + 2] == after.bytes[i + 2])
        continue;
      const bool in = x >= at.x && x < at.x + POSTER_CELL_WIDTH && y >= at.y && y < at.y + POSTER_CELL_HEIGHT;
      ++(in ? inside : outside);
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, POSTER_CELL_WIDTH * POSTER_CELL_HEIGHT / 2);
}

TEST_F(Poster, IsWrittenAsThePngOfWhatItRendered) {
  ScratchFolder folder("sundial-poster");
  std::string error;
  ASSERT_EQ(sim::WritePoster(folder.prefix() + "poster.png", error), sim::RUN_DONE) << error;
  sim::Picture back;
  ASSERT_TRUE(sim::ReadPng(folder.prefix() + "poster.png", back));
  const sim::Picture p = RenderedPoster();
  EXPECT_EQ(back.width, p.width);
  EXPECT_EQ(back.height, p.height);
  EXPECT_TRUE(back.bytes == p.bytes);
  // Nothing else in the folder.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) files += entry.exists();
  EXPECT_EQ(files, 1);
}

TEST_F(Poster, FileThatCannotBeWrittenGivesTwoAndAReason) {
  ScratchFolder folder("sundial-poster");
  std::filesystem::create_directories(folder.path() / "a-folder.png");
  const std::string cases[] = {folder.prefix() + "no-such-folder\\poster.png", folder.prefix() + "a-folder.png"};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_EQ(sim::WritePoster(path, error), sim::RUN_CANNOT_WRITE);
    EXPECT_NE(error.find("cannot write the poster " + path), std::string::npos) << error;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "no-such-folder"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "a-folder.png"));
}

// Run by tests/scripts/disk_full.sh under a file size limit: the poster does
// not fit, and no part of it is left.
TEST_F(Poster, DiskFullLeavesNoPartialFile) {
  if (!std::getenv("SUNDIAL_FILE_SIZE_LIMIT"))
    GTEST_SKIP() << "needs a file size limit: run by tests/scripts/disk_full.sh";
  ScratchFolder folder("sundial-poster");
  std::string error;
  EXPECT_EQ(sim::WritePoster(folder.prefix() + "poster.png", error), sim::RUN_CANNOT_WRITE);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "poster.png"));
}

}  // namespace
