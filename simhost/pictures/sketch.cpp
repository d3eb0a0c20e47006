#include "pictures/sketch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/timecycle_host.h"
#include "pictures/render.h"

namespace sim {

namespace {

constexpr float PI = 3.14159265f;

// The camera stands CAMERA_HEIGHT above the ground at the origin and looks
// along +z; its focal length is FOCAL picture heights, so a picture of any
// size shows the same scene. A scene unit is DEPTH_UNITS units of FogSt and
// FarClp: the synthetic day's fog then starts near the house and closes in
// beyond the tower.
constexpr float CAMERA_HEIGHT = 6.0f;
constexpr float FOCAL = 1.25f;
constexpr float DEPTH_UNITS = 4.0f;

struct Vec {
  float x, y, z;
  float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
};

float Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The table may hold any value of a column's type, NaN included: the
// picture bounds what it shows (NaN gives the lower bound).
float Bounded(float v, float lo, float hi) { return v >= lo ? (v <= hi ? v : hi) : lo; }

uint8_t Byte(float v) { return v >= 255.0f ? 255 : v > 0.0f ? static_cast<uint8_t>(v + 0.5f) : 0; }

struct Rgb {
  float r = 0, g = 0, b = 0;
};
Rgb Of(const DrawColour& c) { return Rgb{float(c.r), float(c.g), float(c.b)}; }
Rgb Mix(const Rgb& a, const Rgb& b, float f) {
  return Rgb{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

// Where a picture's pixels, and each pixel's channels, lie in its bytes.
struct Pixels {
  Picture& picture;
  uint8_t* bytes;
  int width, step;  // pixels a row, bytes a pixel
  int r, g, b;      // each channel's byte in a pixel

  uint8_t* At(int x, int y) const { return bytes + (size_t(y) * width + x) * step; }
  void Put(uint8_t* px, const Rgb& c) const {
    px[r] = Byte(c.r);
    px[g] = Byte(c.g);
    px[b] = Byte(c.b);
  }
  void BlendOver(uint8_t* px, const Rgb& c, float a) const {
    Put(px, Mix(Rgb{float(px[r]), float(px[g]), float(px[b])}, c, a));
  }
  // Row y in one colour.
  void FillRow(int y, const Rgb& c) const {
    picture.Fill(PixelBox{0, y, width, y + 1}, DrawColour{Byte(c.r), Byte(c.g), Byte(c.b), 255});
  }
};

// --- The scene's solids ------------------------------------------------------

enum class Shape { BOX, SPHERE };

struct Solid {
  Shape shape;
  Vec lo, hi;            // a box's corners; a sphere's centre in lo and radius in hi.x
  Rgb tint;              // the share of the light that each channel gives back
  uint32_t shadowDrive;  // which shadow value darkens its shadow
};

// Far to near, so that a nearer solid is painted over a farther one.
constexpr Solid SOLIDS[] = {
    {Shape::BOX, {118, 0, 330}, {160, 40, 350}, {0.80f, 0.85f, 0.90f}, DRIVE_SHADOW},  // a block in the distance
    {Shape::BOX, {-40, 0, 150}, {-28, 45, 160}, {0.90f, 0.90f, 0.92f}, DRIVE_SHADOW},  // a tower
    {Shape::BOX, {8, 0, 70}, {22, 16, 88}, {0.85f, 0.90f, 1.00f}, DRIVE_SHADOW},       // a block
    {Shape::BOX, {-4.0f, 0, 60}, {-3.4f, 3, 60.6f}, {0.55f, 0.40f, 0.28f}, DRIVE_TREE_SHADOW},       // a tree's trunk
    {Shape::SPHERE, {-3.7f, 4.6f, 60.3f}, {2.2f, 0, 0}, {0.45f, 0.75f, 0.40f}, DRIVE_TREE_SHADOW},   // its crown
    {Shape::BOX, {-16, 0, 36}, {-6, 5, 46}, {1.00f, 0.90f, 0.80f}, DRIVE_SHADOW},                    // a house
    {Shape::SPHERE, {9, 1.5f, 40}, {1.5f, 0, 0}, {1.00f, 0.60f, 0.50f}, DRIVE_SHADOW},               // a ball
    {Shape::BOX, {1.8f, 0, 28}, {2.2f, 7, 28.4f}, {0.50f, 0.50f, 0.55f}, DRIVE_LIGHT_SHADOW},        // a lamp post
    {Shape::BOX, {1.4f, 7, 27.8f}, {2.6f, 7.5f, 28.6f}, {0.60f, 0.60f, 0.50f}, DRIVE_LIGHT_SHADOW},  // its lamp
};
constexpr int SOLID_COUNT = sizeof SOLIDS / sizeof SOLIDS[0];

// The ground's own colour, and what a LightOnGround of 1.0 adds to it.
constexpr Rgb GROUND{0.36f, 0.45f, 0.28f};
constexpr Rgb GROUND_GLOW{32, 30, 22};

// Where a ray from o along d first meets the solid (t > 0), and the outward
// normal there.
bool Hit(const Solid& s, const Vec& o, const Vec& d, float& t, Vec& n) {
  if (s.shape == Shape::SPHERE) {
    const Vec oc{o.x - s.lo.x, o.y - s.lo.y, o.z - s.lo.z};
    const float r = s.hi.x;
    const float a = Dot(d, d), b = Dot(oc, d), c = Dot(oc, oc) - r * r;
    const float disc = b * b - a * c;
    if (disc < 0) return false;
    t = (-b - std::sqrt(disc)) / a;
    if (t <= 0) return false;
    n = Vec{(o.x + t * d.x - s.lo.x) / r, (o.y + t * d.y - s.lo.y) / r, (o.z + t * d.z - s.lo.z) / r};
    return true;
  }
  // Slabs: the ray is inside the box between the last entry and the first exit.
  float enter = -1e30f, leave = 1e30f;
  int axis = 0;
  float side = 0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) {
      if (o[i] < s.lo[i] || o[i] > s.hi[i]) return false;
      continue;
    }
    float t0 = (s.lo[i] - o[i]) / d[i], t1 = (s.hi[i] - o[i]) / d[i];
    float faceSide = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      faceSide = 1;
    }
    if (t0 > enter) {
      enter = t0;
      axis = i;
      side = faceSide;
    }
    leave = std::min(leave, t1);
  }
  if (enter > leave || leave <= 0) return false;
  t = std::max(enter, 0.0f);
  n = Vec{axis == 0 ? side : 0, axis == 1 ? side : 0, axis == 2 ? side : 0};
  return true;
}

// --- Light and view ----------------------------------------------------------

// The sun rises on the left at 6AM, stands highest at midday and sets on
// the right at 6PM.
float SunAngle(float hour) { return (hour - 6) * PI / 12.0f; }

// Toward the light: the sun by day; by night the opposite point of the sky,
// so that the directional colour and the shadows still show. Kept above a
// floor so that shadows at dawn and dusk stay in the picture.
Vec LightDirection(float hour) {
  float a = SunAngle(hour);
  if (std::sin(a) <= 0) a -= PI;
  const Vec l{-std::cos(a), std::max(std::sin(a), 0.3f), 0.3f};
  const float k = 1.0f / std::sqrt(Dot(l, l));
  return Vec{l.x * k, l.y * k, l.z * k};
}

struct View {
  int width, height;
  float cx, horizon, focal;

  float ScreenX(const Vec& p) const { return cx + focal * p.x / p.z; }
  float ScreenY(const Vec& p) const { return horizon - focal * (p.y - CAMERA_HEIGHT) / p.z; }
  // The camera's ray through a pixel's centre; its t is the depth.
  Vec Ray(int x, int y) const { return Vec{(x + 0.5f - cx) / focal, (horizon - (y + 0.5f)) / focal, 1.0f}; }
};

struct Box {
  int x0, y0, x1, y1;  // pixels x0..x1-1, y0..y1-1
};

Box Clip(float x0, float y0, float x1, float y1, const View& v) {
  auto lo = [](float f, int n) { return std::clamp(static_cast<int>(std::floor(f)) - 1, 0, n); };
  auto hi = [](float f, int n) { return std::clamp(static_cast<int>(std::ceil(f)) + 1, 0, n); };
  return Box{lo(x0, v.width), lo(y0, v.height), hi(x1, v.width), hi(y1, v.height)};
}

// The corners of a solid, or of the cube around a sphere.
void Corners(const Solid& s, Vec out[8]) {
  Vec lo = s.lo, hi = s.hi;
  if (s.shape == Shape::SPHERE) {
    const float r = s.hi.x;
    lo = Vec{s.lo.x - r, s.lo.y - r, s.lo.z - r};
    hi = Vec{s.lo.x + r, s.lo.y + r, s.lo.z + r};
  }
  for (int i = 0; i < 8; ++i) out[i] = Vec{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
}

Box ScreenBox(const Vec* points, int count, const View& v) {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (int i = 0; i < count; ++i) {
    // Points at or behind the camera reach the picture's bottom edge.
    const Vec p{points[i].x, points[i].y, std::max(points[i].z, 0.5f)};
    x0 = std::min(x0, v.ScreenX(p));
    x1 = std::max(x1, v.ScreenX(p));
    y0 = std::min(y0, v.ScreenY(p));
    y1 = std::max(y1, points[i].z < 0.5f ? float(v.height) : v.ScreenY(p));
  }
  return Clip(x0, y0, x1, y1, v);
}

// Where the solid's shadow may fall on the ground, on screen.
Box ShadowBox(const Solid& s, const Vec& light, const View& v) {
  Vec c[8], g[16];
  Corners(s, c);
  for (int i = 0; i < 8; ++i) {
    g[i] = Vec{c[i].x, 0, c[i].z};
    g[8 + i] = Vec{c[i].x - light.x * c[i].y / light.y, 0, c[i].z - light.z * c[i].y / light.y};
  }
  return ScreenBox(g, 16, v);
}

// The share of fog at a depth: none before FogSt, all of it from FarClp on.
float FogShare(float z, float start, float end) {
  if (z <= start) return 0;
  if (z >= end) return 1;
  return (z - start) / (end - start);
}

constexpr uint32_t FOG_DRIVES = DRIVE_FOG_START | DRIVE_FAR_CLIP | DRIVE_SKY_BOTTOM;

// Everything of the scene that a frame uses, bounded once.
struct Light {
  Rgb ambient, directional, fog;
  Vec toLight;
  float fogStart, farClip, lightOnGround;
  float shadow, lightShadow, treeShadow;  // shares of black, 0..1

  float ShadowShare(uint32_t drive) const {
    return drive == DRIVE_TREE_SHADOW ? treeShadow : drive == DRIVE_LIGHT_SHADOW ? lightShadow : shadow;
  }
};

Light LightOf(const Scene& s) {
  Light l;
  l.ambient = Of(s.ambient);
  l.directional = Of(s.directional);
  l.fog = Of(s.skyBottom);
  l.toLight = LightDirection(float(s.hour) + s.pastHour);
  l.fogStart = Bounded(s.fogStart, 0, 1e9f) / DEPTH_UNITS;
  l.farClip = Bounded(s.farClip, 0, 1e9f) / DEPTH_UNITS;
  l.lightOnGround = Bounded(s.lightOnGround, 0, 50);
  l.shadow = float(std::clamp(s.shadow, 0, 255)) / 255.0f;
  l.lightShadow = float(std::clamp(s.lightShadow, 0, 255)) / 255.0f;
  l.treeShadow = float(std::clamp(s.treeShadow, 0, 255)) / 255.0f;
  return l;
}

// --- The layers, back to front -------------------------------------------

void PaintSky(const Scene& s, const View& v, int rows, const Pixels& p, uint32_t* drives) {
  const Rgb top = Of(s.skyTop), bottom = Of(s.skyBottom);
  for (int y = 0; y < rows; ++y) {
    const float f = std::min((y + 0.5f) / v.horizon, 1.0f);
    p.FillRow(y, Mix(top, bottom, f));
    if (drives)
      std::fill(drives + size_t(y) * v.width, drives + size_t(y + 1) * v.width, DRIVE_SKY_TOP | DRIVE_SKY_BOTTOM);
  }
}

// The halo first (corona colour, SprSz wide, SprBght strong, fading to its
// rim), then the disc (sun core colour, SunSz wide, its rim smoothed).
void PaintSun(const Scene& s, const View& v, int rows, const Pixels& p, uint32_t* drives) {
  const float a = SunAngle(float(s.hour) + s.pastHour);
  const float sx = v.width * (0.5f - 0.42f * std::cos(a));
  const float sy = v.horizon * (1.0f - 0.8f * std::sin(a));
  const float core = Bounded(s.sunSize, 0, 40) * 0.012f * v.height;
  const float halo = Bounded(s.spriteSize, 0, 8) * 0.12f * v.height;
  const float brightness = Bounded(s.spriteBrightness, 0, 1);
  const float reach = std::max(core + 0.5f, halo);
  const Box b = Clip(sx - reach, sy - reach, sx + reach, sy + reach, v);
  const Rgb coreColour = Of(s.sunCore), coronaColour = Of(s.sunCorona);
  for (int y = b.y0; y < std::min(b.y1, rows); ++y) {
    for (int x = b.x0; x < b.x1; ++x) {
      const float dx = x + 0.5f - sx, dy = y + 0.5f - sy;
      const float d = std::sqrt(dx * dx + dy * dy);
      uint8_t* px = p.At(x, y);
      uint32_t bits = 0;
      if (d < halo) {
        const float fade = 1.0f - d / halo;
        p.BlendOver(px, coronaColour, brightness * fade * fade);
        bits |= DRIVE_SUN_CORONA | DRIVE_SPRITE_SIZE | DRIVE_SPRITE_BRIGHTNESS;
      }
      if (d < core + 0.5f) {
        p.BlendOver(px, coreColour, std::min(core + 0.5f - d, 1.0f));
        bits |= DRIVE_SUN_CORE | DRIVE_SUN_SIZE;
      }
      if (drives) drives[size_t(y) * v.width + x] |= bits;
    }
  }
}

struct CloudBand {
  float centre, thickness;  // shares of the horizon's height
  float phase, opacity;
  uint32_t drive;
};

constexpr CloudBand CLOUD_BANDS[] = {
    {0.10f, 0.045f, 0.0f, 0.85f, DRIVE_TOP_CLOUD},
    {0.32f, 0.035f, 1.7f, 0.80f, DRIVE_BOTTOM_CLOUD},
    {0.84f, 0.050f, 2.9f, 0.90f, DRIVE_LOW_CLOUDS},
};

// Each band is a row of puffs: thicker and thinner along its length,
// densest along its middle line.
void PaintClouds(const Scene& s, const View& v, int rows, const Pixels& p, uint32_t* drives) {
  const DrawColour colours[3] = {s.topCloud, s.bottomCloud, s.lowClouds};
  std::vector<float> half(v.width), middle(v.width);
  for (int i = 0; i < 3; ++i) {
    const CloudBand& band = CLOUD_BANDS[i];
    const Rgb colour = Of(colours[i]);
    const float thick = band.thickness * v.horizon;
    float top = 1e30f, bottom = -1e30f;
    for (int x = 0; x < v.width; ++x) {
      const float u = (x + 0.5f) / v.width;
      half[x] = thick * (0.65f + 0.35f * std::sin(2 * PI * (5.0f * u + band.phase)));
      middle[x] = band.centre * v.horizon + 0.3f * thick * std::sin(2 * PI * (2.0f * u + 0.5f * band.phase));
      top = std::min(top, middle[x] - half[x]);
      bottom = std::max(bottom, middle[x] + half[x]);
    }
    const int y0 = std::max(0, static_cast<int>(top)), y1 = std::min(rows, static_cast<int>(bottom) + 1);
    for (int y = y0; y < y1; ++y) {
      for (int x = 0; x < v.width; ++x) {
        const float e = (y + 0.5f - middle[x]) / half[x];
        if (e * e >= 1.0f) continue;
        p.BlendOver(p.At(x, y), colour, band.opacity * (1.0f - e * e));
        if (drives) drives[size_t(y) * v.width + x] |= band.drive;
      }
    }
  }
}

Rgb SolidColour(const Solid& s, const Light& l, const Vec& n, float z, uint32_t& bits) {
  const float facing = Dot(n, l.toLight);
  Rgb c{s.tint.r * l.ambient.r, s.tint.g * l.ambient.g, s.tint.b * l.ambient.b};
  bits = DRIVE_AMBIENT;
  if (facing > 0) {
    c.r += s.tint.r * l.directional.r * facing;
    c.g += s.tint.g * l.directional.g * facing;
    c.b += s.tint.b * l.directional.b * facing;
    bits |= DRIVE_DIRECTIONAL;
  }
  const float f = FogShare(z, l.fogStart, l.farClip);
  if (f > 0) bits |= FOG_DRIVES;
  return Mix(c, l.fog, f);
}

// The ground row by row: lit by the ambient and the directional colour and
// brightened by LightOnGround, darkened where a solid stands between it and
// the light (as dark as that solid's shadow value says), fogged by depth.
void PaintGround(const Light& l, const View& v, int firstRow, const Pixels& p, uint32_t* drives) {
  const float sunUp = std::max(l.toLight.y, 0.0f);
  const Rgb lit{GROUND.r * (l.ambient.r + l.directional.r * sunUp) + l.lightOnGround * GROUND_GLOW.r,
                GROUND.g * (l.ambient.g + l.directional.g * sunUp) + l.lightOnGround * GROUND_GLOW.g,
                GROUND.b * (l.ambient.b + l.directional.b * sunUp) + l.lightOnGround * GROUND_GLOW.b};
  Box shadows[SOLID_COUNT];
  for (int i = 0; i < SOLID_COUNT; ++i) shadows[i] = ShadowBox(SOLIDS[i], l.toLight, v);
  std::vector<float> dark(v.width);
  std::vector<uint32_t> shade(v.width);
  for (int y = firstRow; y < v.height; ++y) {
    const float depth = CAMERA_HEIGHT * v.focal / (y + 0.5f - v.horizon);
    const float f = FogShare(depth, l.fogStart, l.farClip);
    const uint32_t bits = DRIVE_AMBIENT | DRIVE_DIRECTIONAL | DRIVE_LIGHT_ON_GROUND | (f > 0 ? FOG_DRIVES : 0);
    p.FillRow(y, Mix(lit, l.fog, f));
    if (drives) std::fill(drives + size_t(y) * v.width, drives + size_t(y + 1) * v.width, bits);

    // The pixels of this row that some shadow box covers, cleared once.
    int from = v.width, to = 0;
    for (const Box& b : shadows) {
      if (y < b.y0 || y >= b.y1 || b.x0 >= b.x1) continue;
      from = std::min(from, b.x0);
      to = std::max(to, b.x1);
    }
    for (int x = from; x < to; ++x) dark[x] = 0, shade[x] = 0;
    for (int i = 0; i < SOLID_COUNT; ++i) {
      const Box& b = shadows[i];
      if (y < b.y0 || y >= b.y1) continue;
      for (int x = b.x0; x < b.x1; ++x) {
        const Vec ray = v.Ray(x, y);
        const Vec ground{ray.x * depth, 0, depth};
        float t;
        Vec n;
        if (!Hit(SOLIDS[i], ground, l.toLight, t, n)) continue;
        dark[x] = std::max(dark[x], l.ShadowShare(SOLIDS[i].shadowDrive));
        shade[x] |= SOLIDS[i].shadowDrive;
      }
    }
    for (int x = from; x < to; ++x) {
      if (!shade[x]) continue;
      const float keep = 1.0f - dark[x];
      p.Put(p.At(x, y), Mix(Rgb{lit.r * keep, lit.g * keep, lit.b * keep}, l.fog, f));
      if (drives) drives[size_t(y) * v.width + x] |= shade[x];
    }
  }
}

// Each solid's pixels are found by tracing the camera's rays inside its
// screen box; those at FarClp and beyond are clipped.
void PaintSolids(const Light& l, const View& v, const Pixels& p, uint32_t* drives) {
  const Vec eye{0, CAMERA_HEIGHT, 0};
  for (const Solid& s : SOLIDS) {
    Vec corners[8];
    Corners(s, corners);
    const Box b = ScreenBox(corners, 8, v);
    for (int y = b.y0; y < b.y1; ++y) {
      for (int x = b.x0; x < b.x1; ++x) {
        float t;
        Vec n;
        if (!Hit(s, eye, v.Ray(x, y), t, n)) continue;
        const size_t at = size_t(y) * v.width + x;
        if (t >= l.farClip) {
          if (drives) drives[at] |= DRIVE_FAR_CLIP;
          continue;
        }
        uint32_t bits;
        p.Put(p.At(x, y), SolidColour(s, l, n, t, bits));
        if (drives) drives[at] = bits;
      }
    }
  }
}

// The blur colour over everything, as strong as its fourth value says.
// Each channel's 256 outcomes are worked out once, by the same blend as
// every other layer.
void PaintBlur(const Scene& s, const View& v, const Pixels& p, uint32_t* drives) {
  const size_t pixels = size_t(v.width) * v.height;
  if (drives) {
    for (size_t i = 0; i < pixels; ++i) drives[i] |= DRIVE_BLUR;
  }
  const float a = Bounded(s.blur[3], 0, 255) / 255.0f;
  if (a <= 0) return;
  uint8_t tinted[3][256];
  for (int c = 0; c < 3; ++c) {
    const float tint = Bounded(s.blur[c], 0, 255);
    for (int x = 0; x < 256; ++x) tinted[c][x] = Byte(x + (tint - x) * a);
  }
  uint8_t* px = p.bytes;
  for (size_t i = 0; i < pixels; ++i, px += p.step) {
    px[p.r] = tinted[0][px[p.r]];
    px[p.g] = tinted[1][px[p.g]];
    px[p.b] = tinted[2][px[p.b]];
  }
}

DrawColour TableColour(int firstColumn, int hour, int weather) {
  auto c = [&](int i) {
    return static_cast<uint8_t>(std::clamp(TimecycleInt(firstColumn + i, hour, weather), 0, 255));
  };
  return DrawColour{c(0), c(1), c(2), 255};
}

}  // namespace

Scene SceneAt(int hour, int weather) {
  Scene s;
  s.hour = hour;
  s.ambient = TableColour(col::AMB_R, hour, weather);
  s.directional = TableColour(col::DIR_R, hour, weather);
  s.skyTop = TableColour(col::SKY_TOP_R, hour, weather);
  s.skyBottom = TableColour(col::SKY_BOT_R, hour, weather);
  s.sunCore = TableColour(col::SUN_CORE_R, hour, weather);
  s.sunCorona = TableColour(col::SUN_CORONA_R, hour, weather);
  s.sunSize = TimecycleFloat(col::SUN_SZ, hour, weather);
  s.spriteSize = TimecycleFloat(col::SPR_SZ, hour, weather);
  s.spriteBrightness = TimecycleFloat(col::SPR_BGHT, hour, weather);
  s.shadow = TimecycleShort(col::SHDW, hour, weather);
  s.lightShadow = TimecycleShort(col::LIGHT_SHD, hour, weather);
  s.treeShadow = TimecycleShort(col::TREE_SHD, hour, weather);
  s.farClip = TimecycleFloat(col::FAR_CLP, hour, weather);
  s.fogStart = TimecycleFloat(col::FOG_ST, hour, weather);
  s.lightOnGround = TimecycleFloat(col::LIGHT_ON_GROUND, hour, weather);
  s.lowClouds = TableColour(col::LOW_CLOUDS_R, hour, weather);
  s.topCloud = TableColour(col::TOP_CLOUD_R, hour, weather);
  s.bottomCloud = TableColour(col::BOTTOM_CLOUD_R, hour, weather);
  for (int i = 0; i < 4; ++i) s.blur[i] = TimecycleFloat(col::BLUR_R + i, hour, weather);
  return s;
}

namespace {

uint8_t BlendByte(uint8_t a, uint8_t b, float f) { return Byte(float(a) + (float(b) - float(a)) * f); }
DrawColour BlendColour(const DrawColour& a, const DrawColour& b, float f) {
  return DrawColour{BlendByte(a.r, b.r, f), BlendByte(a.g, b.g, f), BlendByte(a.b, b.b, f), 255};
}
int BlendInt(int a, int b, float f) { return static_cast<int>(std::lround(float(a) + float(b - a) * f)); }
// At the ends the value itself, so that a whole hour is the hour's own scene.
float BlendFloat(float a, float b, float f) { return f <= 0 ? a : f >= 1 ? b : a + (b - a) * f; }

}  // namespace

Scene BlendScenes(const Scene& from, const Scene& to, float share) {
  const float f = Bounded(share, 0, 1);
  if (f <= 0) return from;
  Scene s;
  s.hour = from.hour;
  s.pastHour = f;
  s.ambient = BlendColour(from.ambient, to.ambient, f);
  s.directional = BlendColour(from.directional, to.directional, f);
  s.skyTop = BlendColour(from.skyTop, to.skyTop, f);
  s.skyBottom = BlendColour(from.skyBottom, to.skyBottom, f);
  s.sunCore = BlendColour(from.sunCore, to.sunCore, f);
  s.sunCorona = BlendColour(from.sunCorona, to.sunCorona, f);
  s.sunSize = BlendFloat(from.sunSize, to.sunSize, f);
  s.spriteSize = BlendFloat(from.spriteSize, to.spriteSize, f);
  s.spriteBrightness = BlendFloat(from.spriteBrightness, to.spriteBrightness, f);
  s.shadow = BlendInt(from.shadow, to.shadow, f);
  s.lightShadow = BlendInt(from.lightShadow, to.lightShadow, f);
  s.treeShadow = BlendInt(from.treeShadow, to.treeShadow, f);
  s.farClip = BlendFloat(from.farClip, to.farClip, f);
  s.fogStart = BlendFloat(from.fogStart, to.fogStart, f);
  s.lightOnGround = BlendFloat(from.lightOnGround, to.lightOnGround, f);
  s.lowClouds = BlendColour(from.lowClouds, to.lowClouds, f);
  s.topCloud = BlendColour(from.topCloud, to.topCloud, f);
  s.bottomCloud = BlendColour(from.bottomCloud, to.bottomCloud, f);
  for (int i = 0; i < 4; ++i) s.blur[i] = BlendFloat(from.blur[i], to.blur[i], f);
  return s;
}

Scene SceneAtMinute(int hour, int minute, int weather) {
  return BlendScenes(SceneAt(hour, weather), SceneAt((hour + 1) % TIMECYCLE_HOURS, weather), float(minute) / 60.0f);
}

Scene CurrentScene() {
  // The host keeps its hour and weather in range; a picture must not read
  // past the table if a session set them otherwise.
  return SceneAt(std::clamp<int>(HostHour(), 0, TIMECYCLE_HOURS - 1),
                 std::clamp<int>(HostWeather(), 0, TIMECYCLE_WEATHERS - 1));
}

void PaintSketch(const Scene& scene, Picture& picture, std::vector<uint32_t>* drives) {
  const size_t pixels = size_t(picture.width) * picture.height;
  picture.bytes.resize(pixels * picture.PixelBytes());
  uint32_t* bits = nullptr;
  if (drives) {
    drives->assign(pixels, 0);
    bits = drives->data();
  }
  if (pixels == 0) return;
  const float h = float(picture.height);
  const View v{picture.width, picture.height, picture.width / 2.0f, HORIZON * h, FOCAL * h};
  // The first row whose centre lies below the horizon is ground.
  const int groundRow = std::min(picture.height, static_cast<int>(std::floor(v.horizon + 0.5f)));
  const Light light = LightOf(scene);
  const bool rgb = picture.layout == PixelLayout::RGB;
  const Pixels p{picture, picture.bytes.data(), picture.width, picture.PixelBytes(), rgb ? 0 : 2, 1, rgb ? 2 : 0};
  PaintSky(scene, v, groundRow, p, bits);
  PaintSun(scene, v, groundRow, p, bits);
  PaintClouds(scene, v, groundRow, p, bits);
  PaintGround(light, v, groundRow, p, bits);
  PaintSolids(light, v, p, bits);
  PaintBlur(scene, v, p, bits);
}

}  // namespace sim
