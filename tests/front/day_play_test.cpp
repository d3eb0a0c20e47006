// The window's play of the day on a clock of the test's own: the pace, the
// turn of the day, a stop on a whole hour; and what the strip says of it.
#include "front/day_play.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "front/window_strip.h"

namespace {

struct At {
  double seconds;
  int hour, minute;
};

TEST(DayPlay, RunsAtItsPaceRoundMidnightAndStopsOnTheHourItReached) {
  sim::DayPlay play;
  EXPECT_EQ(play.DaySeconds(), 24);  // an hour a second, as the film plays
  play.Start(22, 100.0);
  // An hour a second: half a second past 22:00 is 22:30; 2.25 s past is 00:15 the next day.
  for (const At& a : {At{100.0, 22, 0}, At{100.5, 22, 30}, At{101.0, 23, 0}, At{102.25, 0, 15}}) {
    SCOPED_TRACE(a.seconds);
    const sim::DayPlay::Moment m = play.At(a.seconds);
    EXPECT_EQ(m.hour, a.hour);
    EXPECT_EQ(m.minute, a.minute);
  }
  play.Stop();
  EXPECT_FALSE(play.Playing());
  const sim::DayPlay::Moment stopped = play.At(110.0);
  EXPECT_EQ(stopped.hour, 0);
  EXPECT_EQ(stopped.minute, 0);
}

TEST(DayPlay, PaceGoesFromAnHourASecondToADayInTenSecondsAndNoFurther) {
  sim::DayPlay play;
  play.Slower();
  EXPECT_EQ(play.DaySeconds(), 24);
  for (int i = 0; i < 10; ++i) play.Faster();
  EXPECT_EQ(play.DaySeconds(), 10);
  // A day in ten seconds: 2.4 hours a second, so 1 s past 6:00 is 8:24.
  play.Start(6, 0.0);
  const sim::DayPlay::Moment m = play.At(1.0);
  EXPECT_EQ(m.hour, 8);
  EXPECT_EQ(m.minute, 24);
}

TEST(DayPlay, OnlyItsOwnKeysDriveIt) {
  EXPECT_EQ(sim::PlayRequestOf('P'), sim::PlayRequest::PLAY_OR_STOP);
  EXPECT_EQ(sim::PlayRequestOf(VK_OEM_COMMA), sim::PlayRequest::SLOWER);
  EXPECT_EQ(sim::PlayRequestOf(VK_OEM_PERIOD), sim::PlayRequest::FASTER);
  EXPECT_EQ(sim::PlayRequestOf(VK_SPACE), sim::PlayRequest::NONE);
}

TEST(DayPlay, TheStripSaysTheMinuteTheTwoHoursAndWhoseBlendItIs) {
  sim::StripStatus status;
  sim::StripFacts facts;
  facts.playing = true;
  facts.hour = 23;
  facts.minute = 7;
  facts.weather = 3;
  facts.daySeconds = 16;
  EXPECT_EQ(status.Lines(facts, 0)[1],
            "Playing 23:07, FOGGY: 11PM blended into Midnight by the simulated host, not the game; a day in 16 s");
  facts.playing = false;
  EXPECT_EQ(status.Lines(facts, 0)[1], "Shown: 11PM (hour 23), FOGGY");
}

}  // namespace
