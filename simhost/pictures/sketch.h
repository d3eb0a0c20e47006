// A sketch of what one hour's and weather's time-cycle values name: a sky,
// a sun with its halo, three cloud bands, a ground plane and a few lit
// solids with their shadows, fog and the blur tint. It is not the game's
// picture; it shows which value drives which part of a frame, so that an
// edit shows at once.
//
// Deterministic: the same scene and size always give the same bytes. Cheap:
// the sky, the clouds and the ground are painted a row at a time, and only
// the pixels inside each solid's and each shadow's screen box are traced.
#pragma once

#include <cstdint>
#include <vector>

#include "model/text_routines.h"

namespace sim {

struct Picture;

// The values of one hour and weather that the sketch shows, read from the
// host's table when the frame is taken. Colours are clamped to 0..255; the
// other values stand as the table holds them (the sketch bounds them).
struct Scene {
  int hour = 12;
  float pastHour = 0;  // how far the day stands past `hour`, 0..1: it moves the sun on
  DrawColour ambient, directional, skyTop, skyBottom, sunCore, sunCorona;
  float sunSize = 0, spriteSize = 0, spriteBrightness = 0;
  int shadow = 0, lightShadow = 0, treeShadow = 0;
  float farClip = 0, fogStart = 0, lightOnGround = 0;
  DrawColour lowClouds, topCloud, bottomCloud;
  float blur[4] = {0, 0, 0, 0};  // red, green, blue, strength
};

// The scene of an hour and weather of the live table, and of the host's
// current hour and weather (clamped into the table).
Scene SceneAt(int hour, int weather);
Scene CurrentScene();

// The simulated host's blend between two hours, not the game's: each value
// taken linearly from `from` (share 0) to `to` (share 1), whole numbers
// rounded, the sun `share` of the way to the next hour.
Scene BlendScenes(const Scene& from, const Scene& to, float share);
// The scene at a minute (0..59) of an hour and weather of the live table:
// that hour blended with the next (Midnight after 11PM) by minute / 60.
Scene SceneAtMinute(int hour, int minute, int weather);

// Which column groups a pixel's colour depends on: one bit a group, as
// PaintSketch reports them per pixel.
enum Drive : uint32_t {
  DRIVE_AMBIENT = 1u << 0,
  DRIVE_DIRECTIONAL = 1u << 1,
  DRIVE_SKY_TOP = 1u << 2,
  DRIVE_SKY_BOTTOM = 1u << 3,
  DRIVE_SUN_CORE = 1u << 4,
  DRIVE_SUN_CORONA = 1u << 5,
  DRIVE_SUN_SIZE = 1u << 6,
  DRIVE_SPRITE_SIZE = 1u << 7,
  DRIVE_SPRITE_BRIGHTNESS = 1u << 8,
  DRIVE_SHADOW = 1u << 9,
  DRIVE_LIGHT_SHADOW = 1u << 10,
  DRIVE_TREE_SHADOW = 1u << 11,
  DRIVE_FAR_CLIP = 1u << 12,
  DRIVE_FOG_START = 1u << 13,
  DRIVE_LIGHT_ON_GROUND = 1u << 14,
  DRIVE_LOW_CLOUDS = 1u << 15,
  DRIVE_TOP_CLOUD = 1u << 16,
  DRIVE_BOTTOM_CLOUD = 1u << 17,
  DRIVE_BLUR = 1u << 18,
};

// Where the horizon stands, as a share of the picture's height.
constexpr float HORIZON = 0.58f;

// Paints the sketch over the whole picture (its size and layout set by the
// caller). With drives given, it is resized to one entry a pixel,
// rows top to bottom, and holds the groups that each pixel depends on.
void PaintSketch(const Scene& scene, Picture& picture, std::vector<uint32_t>* drives = nullptr);

}  // namespace sim
