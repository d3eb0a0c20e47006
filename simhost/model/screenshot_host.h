// The host's side of the screenshot feature (builds 1 and 4): the camera
// record and its frame-buffer raster, the image routines, the routine the
// per-frame call at the screenshot site makes, the host code at that site,
// and the calendar time the module reads.
//
// Both builds' routines and sites are laid on every reset; the module only
// reaches those of the build it finds. Calls are logged as
// HostMakeImage(5 3 32), HostPrepareImagePixels(image 1),
// HostCopyRasterToImage(image 1 raster), HostFreeImage(image 1),
// HostPresentFrame(camera) and _time64().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// The host's image record (width +4, height +8, depth +12, stride +16,
// pixels +20), as the simulated host knows it, apart from the module's own
// declaration, so that a wrong offset there shows.
struct ImageRecord {
  uint32_t hostOwned;
  int32_t width;
  int32_t height;
  int32_t depth;
  int32_t stride;
  uint8_t* pixels;
};
static_assert(offsetof(ImageRecord, width) == 4 && offsetof(ImageRecord, height) == 8 &&
              offsetof(ImageRecord, depth) == 12 && offsetof(ImageRecord, stride) == 16 &&
              offsetof(ImageRecord, pixels) == 20);

struct Pixel {
  uint8_t r, g, b, a;
  bool operator==(const Pixel&) const = default;
};

// The camera's raster: a picture of this size (4 x 3 after a reset), every
// pixel different, and different again for another seed.
void SetRaster(int width, int height, int seed = 0);
Pixel RasterPixel(int x, int y);

// The camera record the host's code passes to its per-frame call, with the
// raster's pointer at +0x60.
uint8_t* Camera();
// From now on the host makes no image: HostMakeImage returns null.
void HostMakesNoImage();

// The host's per-frame code at the screenshot site of build 1 or 4: push the
// camera, call, store the call's result where the host keeps it. Returns
// that stored value.
uint32_t RunPresentCall(int build);
uint32_t PresentCallSite(int build);
uint32_t PresentFrameRoutine(int build);
// What HostPresentFrame returns, and how often it ran since the reset.
void SetPresentFrameResult(uint32_t value);
int PresentFrameCalls();

// The seconds the module's calendar time reads.
void SetCalendarTime(int64_t seconds);

// Every image the host made since the reset, in order.
struct ImageHistory {
  int32_t width = 0, height = 0, depth = 0;
  bool prepared = false, copied = false, released = false;
  // At release every pixel held the raster's with red and blue exchanged:
  // the BMP writer had been through the image before it was released.
  bool convertedAtRelease = false;
};
std::vector<ImageHistory> Images();
// Misuse of the images seen so far: a call on a released or unknown image,
// a copy before the pixels were prepared, a released image touched since.
std::vector<std::string> ImageFaults();

}  // namespace sim
