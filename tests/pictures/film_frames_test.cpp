// The simulated host's blend between two hours, value by value, and the
// animated PNG writer's refusals: a file it cannot finish is not left.
#include <cmath>
#include <filesystem>
#include <limits>

#include "host_fixture.h"
#include "model/timecycle_host.h"
#include "pictures/animated_png.h"
#include "pictures/sketch.h"
#include "scratch_folder.h"

namespace {

// Checks the scene blended between two hours and what the animated PNG writer leaves on disk. The
// blend is tested on two hand-made end scenes with a share from 0 to 1, then through table cells
// read back at a minute of the day. The writer is driven through Open with a frame count, Add for
// each frame and Close; its films share one path, so each is checked before the next opens.
class FilmFrames : public HostTest {};

sim::Scene Ends(bool second) {
  sim::Scene s;
  s.hour = second ? 13 : 12;
  s.skyTop = second ? sim::DrawColour{255, 10, 0, 255} : sim::DrawColour{0, 20, 101, 255};
  s.shadow = second ? 200 : 101;
  s.farClip = second ? 1000.0f : 500.0f;
  // NaN survives any arithmetic, even times zero, so a share of 0 gives 4 only if this end is left
  // out of the sum.
  s.blur[3] = second ? std::numeric_limits<float>::quiet_NaN() : 4.0f;
  return s;
}

TEST_F(FilmFrames, EachValueRunsLinearlyFromOneHourToTheNextWithTheSunMovingOn) {
  struct Case {
    float share;
    sim::DrawColour sky;
    int shadow;
    float farClip;
  };
  // Halfway: 127.5 and 150.5 round up, 101 + 99 / 2 = 150.5 too.
  const Case cases[] = {{0.0f, {0, 20, 101, 255}, 101, 500.0f},
                        {0.25f, {64, 18, 76, 255}, 126, 625.0f},
                        {0.5f, {128, 15, 51, 255}, 151, 750.0f},
                        {1.0f, {255, 10, 0, 255}, 200, 1000.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.share);
    // At 0.25 red is 255 * 0.25 = 63.75, so 64, and shadow is 101 + 99 * 0.25 = 125.75, so 126.
    const sim::Scene s = sim::BlendScenes(Ends(false), Ends(true), c.share);
    // The hour stays the first scene's even at a share of 1; only pastHour moves.
    EXPECT_EQ(s.hour, 12);
    EXPECT_FLOAT_EQ(s.pastHour, c.share);
    EXPECT_EQ(s.skyTop.r, c.sky.r);
    EXPECT_EQ(s.skyTop.g, c.sky.g);
    EXPECT_EQ(s.skyTop.b, c.sky.b);
    EXPECT_EQ(s.shadow, c.shadow);
    EXPECT_FLOAT_EQ(s.farClip, c.farClip);
  }
  // A whole hour is the hour's own values, a NaN beyond it included.
  EXPECT_FLOAT_EQ(sim::BlendScenes(Ends(false), Ends(true), 0).blur[3], 4.0f);
  EXPECT_TRUE(std::isnan(sim::BlendScenes(Ends(false), Ends(true), 0.5f).blur[3]));
}

TEST_F(FilmFrames, ElevenPmBlendsIntoMidnightOfTheSameWeather) {
  sim::TimecycleInt(sim::col::SKY_TOP_R, 23, 1) = 100;
  sim::TimecycleInt(sim::col::SKY_TOP_R, 0, 1) = 200;
  // A decoy: blending into this weather's midnight would give 50, not 150.
  sim::TimecycleInt(sim::col::SKY_TOP_R, 0, 0) = 0;
  EXPECT_EQ(sim::SceneAtMinute(23, 30, 1).skyTop.r, 150);
  EXPECT_EQ(sim::SceneAtMinute(23, 0, 1).skyTop.r, 100);
}

TEST_F(FilmFrames, AWriterThatCannotFinishLeavesNoFile) {
  ScratchFolder folder("film-frames");
  sim::Picture frame;
  frame.SetSize(8, 6);
  frame.Fill(sim::DrawColour{10, 20, 30, 255});
  // As many pixels as the first frame, 48, so comparing byte counts alone would not tell them
  // apart.
  sim::Picture other;
  other.SetSize(6, 8);
  other.Fill(sim::DrawColour{10, 20, 30, 255});
  const std::string path = folder.prefix() + "film.png";
  struct Case {
    const char* name;
    int frames;
    bool secondOfAnotherSize;
  };
  for (const Case c : {Case{"a frame short", 3, false}, Case{"a frame of another size", 2, true}}) {
    SCOPED_TRACE(c.name);
    sim::AnimatedPng film;
    ASSERT_TRUE(film.Open(path, c.frames, 10, sim::FRAME_PNG));
    EXPECT_TRUE(film.Add(frame));
    // The refused frame leaves this film one short of its two, so Close fails here as well.
    EXPECT_EQ(film.Add(c.secondOfAnotherSize ? other : frame), !c.secondOfAnotherSize);
    EXPECT_FALSE(film.Close());
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  {
    // Never closed: the braces end its life before the check below, so its destructor must remove
    // the file.
    sim::AnimatedPng dropped;
    ASSERT_TRUE(dropped.Open(path, 1, 10, sim::FRAME_PNG));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  sim::AnimatedPng whole;
  ASSERT_TRUE(whole.Open(path, 1, 10, sim::FRAME_PNG));
  EXPECT_TRUE(whole.Add(frame));
  EXPECT_FALSE(whole.Add(frame));  // every frame is there already
  // A refused surplus frame does not spoil a film that is already complete.
  EXPECT_TRUE(whole.Close());
  sim::Picture read;
  ASSERT_TRUE(sim::ReadPng(path, read));  // a reader of still PNGs sees the first frame
  EXPECT_EQ(read.bytes, frame.bytes);
}

}  // namespace
