// The scene sketch under the overlay: each column group drives its own part
// of the picture in the direction its value names and leaves the rest
// alone, both as the sketch labels its pixels and as the test places the
// sky, the ground, the solids and the sun itself; the same table and frame
// give the same bytes.
#include "pictures/sketch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "model/timecycle_day.h"
#include "model/timecycle_host.h"
#include "pictures/render.h"

namespace {

using sim::col::AMB_R;

constexpr int WIDTH = 640, HEIGHT = 448;
const int HORIZON_ROW = static_cast<int>(sim::HORIZON * HEIGHT);
constexpr double PI = 3.14159265358979;

// A row belongs to the sky when its centre lies above the horizon line.
bool AboveHorizon(int y) { return y + 0.5 < sim::HORIZON * HEIGHT; }

struct Painted {
  sim::Picture picture;
  std::vector<uint32_t> drives;
};

Painted PaintCurrent(int width = WIDTH, int height = HEIGHT) {
  Painted p;
  p.picture.width = width;
  p.picture.height = height;
  sim::PaintSketch(sim::CurrentScene(), p.picture, &p.drives);
  return p;
}

struct Px {
  int c[3];
};
Px PixelAt(const sim::Picture& p, size_t i) { return Px{{p.bytes[i * 3], p.bytes[i * 3 + 1], p.bytes[i * 3 + 2]}}; }

int Distance(const Px& a, const Px& b) {
  return std::abs(a.c[0] - b.c[0]) + std::abs(a.c[1] - b.c[1]) + std::abs(a.c[2] - b.c[2]);
}

// A colour of the current hour and weather from three columns, as it shows
// under the blur tint that lies over the whole picture.
Px Tinted(int firstColumn) {
  const int h = sim::HostHour(), w = sim::HostWeather();
  const double a = sim::TimecycleValue(sim::col::BLUR_A, h, w) / 255.0;
  Px px;
  for (int i = 0; i < 3; ++i) {
    const double c = sim::TimecycleValue(firstColumn + i, h, w);
    px.c[i] = static_cast<int>(std::lround(c + (sim::TimecycleValue(sim::col::BLUR_R + i, h, w) - c) * a));
  }
  return px;
}

enum class Direction { CHANNEL_UP, DARKER, BRIGHTER, TOWARD };

// Where a change may show, as the test sees the picture and not as the
// sketch labels its pixels.
enum class Reach {
  SKY,     // only rows above the horizon
  SUN,     // only rows above the horizon, inside a box around the sun
  GROUND,  // only rows below the horizon
  SCENE,   // the ground, and above the horizon only where a solid stands
  ALL,
};

struct Case {
  const char* name;
  int column;
  double delta;
  uint32_t drive;       // the group's bit
  uint32_t has, lacks;  // the part where the change must show
  Direction direction;
  int channelOrTarget;  // the channel 0..2, or the first column of the target colour
  Reach reach;
  int hour = 12;
};

constexpr uint32_t CLOUDS = sim::DRIVE_TOP_CLOUD | sim::DRIVE_BOTTOM_CLOUD | sim::DRIVE_LOW_CLOUDS;
constexpr uint32_t ALL = 0;

// Sunny, at noon unless the case names another hour, in the simulated
// host's own day with no blur tint (but in the blur's own cases).
const Case CASES[] = {
    {"ambient red: the unlit faces redder", AMB_R, 60, sim::DRIVE_AMBIENT, sim::DRIVE_AMBIENT,
     sim::DRIVE_DIRECTIONAL | sim::DRIVE_LIGHT_ON_GROUND, Direction::CHANNEL_UP, 0, Reach::SCENE},
    {"directional blue: the faces turned to the sun bluer", sim::col::DIR_B, 40, sim::DRIVE_DIRECTIONAL,
     sim::DRIVE_DIRECTIONAL, sim::DRIVE_LIGHT_ON_GROUND, Direction::CHANNEL_UP, 2, Reach::SCENE},
    {"sky top green: the upper sky greener", sim::col::SKY_TOP_G, 60, sim::DRIVE_SKY_TOP, sim::DRIVE_SKY_TOP, ALL,
     Direction::CHANNEL_UP, 1, Reach::SKY},
    {"sky bottom red: the lower sky and the fog redder", sim::col::SKY_BOT_R, 50, sim::DRIVE_SKY_BOTTOM,
     sim::DRIVE_SKY_BOTTOM, ALL, Direction::CHANNEL_UP, 0, Reach::ALL},
    {"sun core blue: the disc bluer", sim::col::SUN_CORE_B, 30, sim::DRIVE_SUN_CORE, sim::DRIVE_SUN_CORE, ALL,
     Direction::CHANNEL_UP, 2, Reach::SUN, 9},
    {"corona blue: the halo bluer", sim::col::SUN_CORONA_B, 80, sim::DRIVE_SUN_CORONA, sim::DRIVE_SUN_CORONA,
     sim::DRIVE_SUN_CORE, Direction::CHANNEL_UP, 2, Reach::SUN, 15},
    {"sun size: a wider disc", sim::col::SUN_SZ, 0.5, sim::DRIVE_SUN_SIZE, sim::DRIVE_SUN_SIZE, CLOUDS,
     Direction::TOWARD, sim::col::SUN_CORE_R, Reach::SUN},
    {"sprite size: a wider halo", sim::col::SPR_SZ, 0.5, sim::DRIVE_SPRITE_SIZE, sim::DRIVE_SPRITE_SIZE,
     CLOUDS | sim::DRIVE_SUN_CORE, Direction::TOWARD, sim::col::SUN_CORONA_R, Reach::SUN, 9},
    {"sprite brightness: a stronger halo", sim::col::SPR_BGHT, 0.15, sim::DRIVE_SPRITE_BRIGHTNESS,
     sim::DRIVE_SPRITE_BRIGHTNESS, CLOUDS | sim::DRIVE_SUN_CORE, Direction::TOWARD, sim::col::SUN_CORONA_R, Reach::SUN,
     15},
    {"shadow: the solids' shadows darker", sim::col::SHDW, 50, sim::DRIVE_SHADOW, sim::DRIVE_SHADOW, ALL,
     Direction::DARKER, 0, Reach::GROUND},
    {"light shadow: the lamp post's shadow darker", sim::col::LIGHT_SHD, 60, sim::DRIVE_LIGHT_SHADOW,
     sim::DRIVE_LIGHT_SHADOW, ALL, Direction::DARKER, 0, Reach::GROUND},
    {"tree shadow: the tree's shadow darker", sim::col::TREE_SHD, 60, sim::DRIVE_TREE_SHADOW, sim::DRIVE_TREE_SHADOW,
     ALL, Direction::DARKER, 0, Reach::GROUND},
    {"far clip nearer: the far ground and solids toward the sky's bottom colour", sim::col::FAR_CLP, -50,
     sim::DRIVE_FAR_CLIP, sim::DRIVE_FAR_CLIP, ALL, Direction::TOWARD, sim::col::SKY_BOT_R, Reach::SCENE},
    {"fog start nearer: the solids toward the sky's bottom colour", sim::col::FOG_ST, -140, sim::DRIVE_FOG_START,
     sim::DRIVE_AMBIENT, sim::DRIVE_LIGHT_ON_GROUND, Direction::TOWARD, sim::col::SKY_BOT_R, Reach::SCENE},
    {"light on ground: the ground brighter", sim::col::LIGHT_ON_GROUND, 1.0, sim::DRIVE_LIGHT_ON_GROUND,
     sim::DRIVE_LIGHT_ON_GROUND, ALL, Direction::BRIGHTER, 0, Reach::GROUND},
    {"low clouds blue: the band over the horizon bluer", sim::col::LOW_CLOUDS_B, 40, sim::DRIVE_LOW_CLOUDS,
     sim::DRIVE_LOW_CLOUDS, ALL, Direction::CHANNEL_UP, 2, Reach::SKY},
    {"top cloud red: the highest band redder", sim::col::TOP_CLOUD_R, 25, sim::DRIVE_TOP_CLOUD, sim::DRIVE_TOP_CLOUD,
     ALL, Direction::CHANNEL_UP, 0, Reach::SKY},
    {"bottom cloud green: the middle band greener", sim::col::BOTTOM_CLOUD_G, 60, sim::DRIVE_BOTTOM_CLOUD,
     sim::DRIVE_BOTTOM_CLOUD, ALL, Direction::CHANNEL_UP, 1, Reach::SKY},
    {"blur strength: the whole picture toward the blur colour", sim::col::BLUR_A, 100, sim::DRIVE_BLUR, sim::DRIVE_BLUR,
     ALL, Direction::TOWARD, sim::col::BLUR_R, Reach::ALL},
    {"blur red: the whole picture redder", sim::col::BLUR_R, 150, sim::DRIVE_BLUR, sim::DRIVE_BLUR, ALL,
     Direction::CHANNEL_UP, 0, Reach::ALL},
};

bool Moved(const Case& c, const Px& before, const Px& after, const Px& target) {
  switch (c.direction) {
    case Direction::CHANNEL_UP:
      for (int i = 0; i < 3; ++i) {
        if (i == c.channelOrTarget ? after.c[i] < before.c[i] : after.c[i] != before.c[i]) return false;
      }
      return true;
    case Direction::DARKER:
    case Direction::BRIGHTER:
      for (int i = 0; i < 3; ++i) {
        if (c.direction == Direction::DARKER ? after.c[i] > before.c[i] : after.c[i] < before.c[i]) return false;
      }
      return true;
    case Direction::TOWARD: {
      // Nearer, or as near again by a rounding step of at most 1 a channel.
      const int nearer = Distance(before, target) - Distance(after, target);
      if (nearer > 0) return true;
      if (nearer < 0) return false;
      for (int i = 0; i < 3; ++i) {
        if (std::abs(after.c[i] - before.c[i]) > 1) return false;
      }
      return true;
    }
  }
  return false;
}

class Sketch : public HostTest {};

// The pixels above the horizon where a solid stands: those that change when
// a far clip of 0 takes every solid out of the picture.
std::vector<bool> SolidsAboveTheHorizon(int h, int w) {
  float& farClip = sim::TimecycleFloat(sim::col::FAR_CLP, h, w);
  const float kept = farClip;
  farClip = 1e6f;
  const Painted all = PaintCurrent();
  farClip = 0;
  const Painted none = PaintCurrent();
  farClip = kept;
  std::vector<bool> solid(size_t(WIDTH) * HEIGHT, false);
  for (int y = 0; AboveHorizon(y); ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      const size_t i = size_t(y) * WIDTH + x;
      solid[i] = Distance(PixelAt(all.picture, i), PixelAt(none.picture, i)) != 0;
    }
  }
  return solid;
}

// A box around the sun, worked out from the hour: it rises on the left at
// 6AM, stands highest at midday, and sets on the right at 6PM; its disc is
// SunSz times an eightieth of the picture's height across from its centre,
// its halo SprSz times an eighth.
struct SunBox {
  double x0, y0, x1, y1;
  bool Holds(int x, int y) const { return x + 0.5 >= x0 && x + 0.5 <= x1 && y + 0.5 >= y0 && y + 0.5 <= y1; }
};
SunBox SunBoxAt(int h, int w) {
  const double a = (h - 6) * PI / 12;
  const double horizon = sim::HORIZON * HEIGHT;
  const double x = WIDTH * (0.5 - 0.42 * std::cos(a)), y = horizon * (1 - 0.8 * std::sin(a));
  const double reach = std::max(sim::TimecycleValue(sim::col::SUN_SZ, h, w) * HEIGHT / 80,
                                sim::TimecycleValue(sim::col::SPR_SZ, h, w) * HEIGHT / 8) +
                       2;
  return SunBox{x - reach, y - reach, x + reach, y + reach};
}

TEST_F(Sketch, EachGroupChangesItsOwnPartInItsDirectionAndLeavesTheRestAlone) {
  const int w = sim::HostWeather();
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    const int h = c.hour;
    sim::HostHour() = static_cast<int8_t>(h);
    sim::SetDefaultTimecycle();
    if (c.drive != sim::DRIVE_BLUR) sim::TimecycleFloat(sim::col::BLUR_A, h, w) = 0;
    // The solid pixels above the horizon (two paints): read for a part that reaches the scene only.
    const std::vector<bool> solid = c.reach == Reach::SCENE ? SolidsAboveTheHorizon(h, w) : std::vector<bool>{};
    const Painted before = PaintCurrent();
    const double value = sim::TimecycleValue(c.column, h, w);
    sim::SetTimecycleValue(c.column, h, w, value + c.delta);
    ASSERT_NE(sim::TimecycleValue(c.column, h, w), value);
    const Painted after = PaintCurrent();
    const SunBox sun = SunBoxAt(h, w);  // with the larger of the two sizes
    const Px target = c.direction == Direction::TOWARD ? Tinted(c.channelOrTarget) : Px{};

    int changed = 0, inPart = 0, wrongWay = 0, elsewhere = 0, outOfReach = 0;
    for (size_t i = 0; i < before.drives.size(); ++i) {
      const Px a = PixelAt(before.picture, i), b = PixelAt(after.picture, i);
      if (Distance(a, b) == 0) continue;
      ++changed;
      const int x = int(i % WIDTH), y = int(i / WIDTH);
      switch (c.reach) {
        case Reach::SKY:
          outOfReach += !AboveHorizon(y);
          break;
        case Reach::SUN:
          outOfReach += !AboveHorizon(y) || !sun.Holds(x, y);
          break;
        case Reach::GROUND:
          outOfReach += AboveHorizon(y);
          break;
        case Reach::SCENE:
          outOfReach += AboveHorizon(y) && !solid[i];
          break;
        case Reach::ALL:
          break;
      }
      if (c.direction == Direction::TOWARD && !Moved(c, a, b, target)) ++wrongWay;
      const uint32_t drives = before.drives[i] | after.drives[i];
      if (!(drives & c.drive)) ++elsewhere;
      if ((drives & c.has) != c.has || (drives & c.lacks)) continue;
      ++inPart;
      if (c.direction != Direction::TOWARD && !Moved(c, a, b, target)) ++wrongWay;
    }
    EXPECT_EQ(outOfReach, 0) << "pixels changed where the group cannot show";
    EXPECT_EQ(elsewhere, 0) << "pixels changed that the group does not drive";
    EXPECT_GE(inPart, 20) << changed << " pixels changed in all";
    EXPECT_EQ(wrongWay, 0);
  }
}

TEST_F(Sketch, SkyCloudsAndSunStandAboveTheHorizonGroundAndShadowsBelowIt) {
  const Painted p = PaintCurrent();
  const uint32_t sky = sim::DRIVE_SKY_TOP | sim::DRIVE_SUN_CORE | sim::DRIVE_SUN_CORONA | CLOUDS;
  const uint32_t ground =
      sim::DRIVE_LIGHT_ON_GROUND | sim::DRIVE_SHADOW | sim::DRIVE_LIGHT_SHADOW | sim::DRIVE_TREE_SHADOW;
  uint32_t above = 0, below = 0;
  for (int y = 0; y < HEIGHT; ++y) {
    if (y == HORIZON_ROW) continue;  // the row the horizon crosses
    for (int x = 0; x < WIDTH; ++x) (y < HORIZON_ROW ? above : below) |= p.drives[size_t(y) * WIDTH + x];
  }
  EXPECT_EQ(below & sky, 0u);
  EXPECT_EQ(above & ground, 0u);
  // Every group shows somewhere at noon on a clear day.
  EXPECT_EQ(above | below, (sim::DRIVE_BLUR << 1) - 1);
}

TEST_F(Sketch, SunCrossesFromLeftToRightHighestAtMiddayAndIsGoneAtNight) {
  struct Place {
    double x = 0, y = 0;
    int pixels = 0;
  };
  auto sunAt = [](int hour) {
    sim::HostHour() = static_cast<int8_t>(hour);
    const Painted p = PaintCurrent();
    Place s;
    for (int y = 0; y < HEIGHT; ++y) {
      for (int x = 0; x < WIDTH; ++x) {
        if (!(p.drives[size_t(y) * WIDTH + x] & sim::DRIVE_SUN_CORE)) continue;
        s.x += x;
        s.y += y;
        ++s.pixels;
      }
    }
    if (s.pixels) s.x /= s.pixels, s.y /= s.pixels;
    return s;
  };
  Place previous;
  for (int hour = 7; hour <= 17; ++hour) {
    SCOPED_TRACE(hour);
    const Place s = sunAt(hour);
    ASSERT_GT(s.pixels, 0);
    if (hour > 7) {
      EXPECT_GT(s.x, previous.x);
      if (hour <= 12) {
        EXPECT_LT(s.y, previous.y);
      } else {
        EXPECT_GT(s.y, previous.y);
      }
    }
    previous = s;
  }
  for (int hour : {0, 3, 5, 19, 21, 23}) {
    SCOPED_TRACE(hour);
    EXPECT_EQ(sunAt(hour).pixels, 0);
  }
}

TEST_F(Sketch, SolidsBeyondTheFarClipAreClippedAndNearerOnesAreNot) {
  const int h = sim::HostHour(), w = sim::HostWeather();
  auto solidPixelsAbove = [&](float farClip) {
    sim::TimecycleFloat(sim::col::FAR_CLP, h, w) = farClip;
    const Painted p = PaintCurrent();
    int n = 0;
    for (int y = 0; y < HORIZON_ROW; ++y) {
      for (int x = 0; x < WIDTH; ++x) n += (p.drives[size_t(y) * WIDTH + x] & sim::DRIVE_AMBIENT) != 0;
    }
    return n;
  };
  const int all = solidPixelsAbove(100000.0f);
  const int some = solidPixelsAbove(1000.0f);
  EXPECT_GT(all, some);
  EXPECT_GT(some, 0);
  EXPECT_EQ(solidPixelsAbove(0.0f), 0);
}

TEST_F(Sketch, SameTableAndFrameGiveTheSameBytes) {
  sim::Picture first, second, other;
  std::string error;
  sim::FrameDrawing d;
  d.texts.push_back({320, 400, 0.7f, 0.7f, {255, 255, 255, 255}, "  >40  110  200"});
  d.rects.push_back({580, 388, 620, 428, {40, 110, 200, 255}});
  ASSERT_TRUE(sim::RenderFrame(d, sim::CurrentScene(), WIDTH, HEIGHT, first, error)) << error;
  // Another hour, weather and size between the two leave nothing behind.
  ASSERT_TRUE(sim::RenderFrame({}, sim::SceneAt(3, 3), 1920, 1080, other, error)) << error;
  ASSERT_TRUE(sim::RenderFrame(d, sim::CurrentScene(), WIDTH, HEIGHT, second, error)) << error;
  EXPECT_TRUE(first.bytes == second.bytes);
  EXPECT_FALSE(first.bytes == other.bytes);
}

TEST_F(Sketch, ValuesFromAnywhereInTheirTypesRangePaintAWholePicture) {
  const int h = sim::HostHour(), w = sim::HostWeather();
  const float floats[] = {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          -1e30f,
                          1e30f,
                          0.0f};
  for (float f : floats) {
    SCOPED_TRACE(f);
    using enum sim::col::Column;
    for (int c : {SUN_SZ, SPR_SZ, SPR_BGHT, FAR_CLP, FOG_ST, LIGHT_ON_GROUND, BLUR_R, BLUR_G, BLUR_B, BLUR_A})
      sim::TimecycleFloat(c, h, w) = f;
    for (int c : {sim::col::SHDW, sim::col::LIGHT_SHD, sim::col::TREE_SHD}) sim::TimecycleShort(c, h, w) = -32768;
    sim::TimecycleInt(AMB_R, h, w) = 1 << 30;
    const Painted a = PaintCurrent(), b = PaintCurrent();
    EXPECT_EQ(a.picture.bytes.size(), size_t{WIDTH} * HEIGHT * 3);
    EXPECT_TRUE(a.picture.bytes == b.picture.bytes);
  }
}

}  // namespace
