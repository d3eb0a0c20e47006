#include "model/screenshot_host.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "base/hex_text.h"
#include "model/call_log.h"
#include "model/components.h"
#include "model/host_addresses.h"
#include "model/host_memory.h"
#include "model/module.h"
#include "model/routines.h"

namespace sim {

namespace {

constexpr uint32_t IMAGE_MAGIC = 0x474d4931;
// Rows are longer than their pixels, so a reader that ignores the stride shows.
constexpr int32_t ROW_PADDING = 8;
constexpr uint8_t PADDING_BYTE = 0xEE;
constexpr uint8_t RELEASED_BYTE = 0xDD;

// One image with its pixel memory and its history. The history lies outside the record because
// release overwrites the record and the pixels, while Images must still report the size and steps
// afterwards.
struct HostImageSlot {
  ImageRecord record;
  std::vector<uint8_t> memory;
  ImageHistory history;
};
// Released images stay in memory, poisoned, so that a later touch shows.
std::vector<std::unique_ptr<HostImageSlot>> images;
std::vector<std::string> faults;

// The raster's size and pixels as the model keeps them; SetRaster writes the same size into the
// raw raster record that the camera points to.
int rasterWidth = 0, rasterHeight = 0;
std::vector<Pixel> rasterPixels;
alignas(16) uint8_t raster[0x20];
alignas(16) uint8_t camera[0x80];

bool makesNoImage = false;
uint32_t presentResult = 0;
int presentCalls = 0;
// The laid site code stores eax straight into this variable's address, so it must keep static
// storage.
uint32_t presentResultSeenByHost = 0;
int64_t calendarSeconds = 0;

void Fault(const std::string& what) { faults.push_back(what); }

// "image N" for an image of the host's, null for anything else.
HostImageSlot* Find(void* image, const char* routine, std::string& name) {
  for (size_t i = 0; i < images.size(); ++i) {
    if (&images[i]->record == image) {
      name = "image " + std::to_string(i + 1);
      if (images[i]->history.released) Fault(std::string(routine) + " on released " + name);
      return images[i]->history.released ? nullptr : images[i].get();
    }
  }
  name = Hex(AddressOf(image));
  Fault(std::string(routine) + " on unknown image " + name);
  return nullptr;
}

// Each channel steps differently along x and y, so swapped channels, rows or columns show up. With
// seed 0, pixel (1, 2) is r 57, g 103, b 165, a 161. The casts wrap larger values modulo 256.
Pixel PatternPixel(int x, int y, int seed) {
  return Pixel{uint8_t(17 + 40 * x + seed), uint8_t(3 + 50 * y + 7 * seed), uint8_t(200 - 9 * x - 13 * y - seed),
               uint8_t(0x80 + x + 16 * y)};
}

ImageRecord* SIM_CDECL MakeImage(int32_t width, int32_t height, int32_t depth) {
  LogCall("HostMakeImage", std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(depth));
  // The refusal comes after the log entry, so a failed attempt still appears in the call log but
  // adds no slot to the history.
  if (makesNoImage) return nullptr;
  auto slot = std::make_unique<HostImageSlot>();
  slot->record = ImageRecord{IMAGE_MAGIC, width, height, depth, 0, nullptr};
  slot->history.width = width;
  slot->history.height = height;
  slot->history.depth = depth;
  // The vector owns slots through pointers, so the record address returned here stays valid as
  // more images are added, until Reset clears the list.
  images.push_back(std::move(slot));
  return &images.back()->record;
}

uint32_t SIM_CDECL PrepareImagePixels(ImageRecord* image) {
  std::string name;
  // Find runs before LogCall because it supplies the name that is logged; a bad pointer is logged
  // in hex.
  HostImageSlot* slot = Find(image, "HostPrepareImagePixels", name);
  LogCall("HostPrepareImagePixels", name);
  if (!slot) return 0;
  const ImageRecord& r = slot->record;
  // A 5 x 3 image at depth 32 gets a stride of 5 * 4 + 8 = 28 bytes and 84 bytes of memory, all
  // set to the padding byte until pixels are copied in.
  const int32_t stride = r.width * (r.depth / 8) + ROW_PADDING;
  slot->memory.assign(size_t(stride) * r.height, PADDING_BYTE);
  slot->record.stride = stride;
  slot->record.pixels = slot->memory.data();
  slot->history.prepared = true;
  return 1;
}

uint32_t SIM_CDECL CopyRasterToImage(ImageRecord* image, const uint8_t* from) {
  std::string name;
  HostImageSlot* slot = Find(image, "HostCopyRasterToImage", name);
  LogCall("HostCopyRasterToImage", name + " " + (from == raster ? std::string("raster") : Hex(AddressOf(from))));
  if (!slot) return 0;
  if (from != raster) Fault("HostCopyRasterToImage from " + Hex(AddressOf(from)) + ", not the camera's raster");
  if (!slot->history.prepared) Fault("HostCopyRasterToImage on " + name + " before its pixels were prepared");
  if (from != raster || !slot->history.prepared) return 0;
  const ImageRecord& r = slot->record;
  for (int y = 0; y < r.height && y < rasterHeight; ++y) {
    for (int x = 0; x < r.width && x < rasterWidth; ++x) {
      std::memcpy(r.pixels + y * r.stride + 4 * x, &rasterPixels[size_t(y) * rasterWidth + x], 4);
    }
  }
  slot->history.copied = true;
  return 1;
}

// True only when a copy was made, the sizes agree and every pixel reads b, g, r, a where the
// raster holds r, g, b, a. Row padding is not compared.
bool ConvertedFromRaster(const HostImageSlot& slot) {
  const ImageRecord& r = slot.record;
  if (!slot.history.copied || r.width != rasterWidth || r.height != rasterHeight) return false;
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) {
      const uint8_t* p = r.pixels + y * r.stride + 4 * x;
      const Pixel& want = rasterPixels[size_t(y) * rasterWidth + x];
      if (p[0] != want.b || p[1] != want.g || p[2] != want.r || p[3] != want.a) return false;
    }
  }
  return true;
}

uint32_t SIM_CDECL FreeImage(ImageRecord* image) {
  std::string name;
  HostImageSlot* slot = Find(image, "HostFreeImage", name);
  LogCall("HostFreeImage", name);
  if (!slot) return 0;
  // The comparison must come before the poisoning below, which destroys the size, the stride and
  // the pixel pointer it reads.
  slot->history.convertedAtRelease = ConvertedFromRaster(*slot);
  slot->history.released = true;
  std::memset(&slot->record, RELEASED_BYTE, sizeof slot->record);
  std::memset(slot->memory.data(), RELEASED_BYTE, slot->memory.size());
  return 1;
}

uint32_t SIM_CDECL PresentFrame(const uint8_t* cameraRecord) {
  LogCall("HostPresentFrame", cameraRecord == camera ? std::string("camera") : Hex(AddressOf(cameraRecord)));
  ++presentCalls;
  return presentResult;
}

int64_t SIM_CDECL ModelTime64(int64_t* out) {
  LogCall("_time64");
  if (out) *out = calendarSeconds;
  return calendarSeconds;
}

// Built during static initialisation, it names the msvcrt import that ModelTime64 stands in for.
const ImportOverrideRegistrar timeOverride{{"msvcrt.dll", "_time64", reinterpret_cast<const void*>(&ModelTime64)}};

// Build 4 uses the second entry of each address table; any other number falls back to the first.
int BuildIndex(int build) { return build == 4 ? 1 : 0; }

// push camera; call PRESENT_FRAME; add esp, 4; mov [result], eax; ret
void LayPresentCode(int index) {
  const uint32_t site = addr::PRESENT_CALL_SITE[index];
  const uint32_t cam = AddressOf(camera);
  const uint32_t seen = AddressOf(&presentResultSeenByHost);
  // The push takes five bytes, so it starts at site - 5 and ends where the call begins. The call
  // fills five more, which puts the stack clean-up at site + 5 and the store at site + 8. Without
  // the clean-up, ret would take the pushed camera pointer as its return address.
  LayBytes(site - 5, {0x68, uint8_t(cam), uint8_t(cam >> 8), uint8_t(cam >> 16), uint8_t(cam >> 24)});
  LayCall(site, addr::PRESENT_FRAME[index]);
  LayBytes(site + 5, {0x83, 0xC4, 0x04});
  LayBytes(site + 8, {0xA3, uint8_t(seen), uint8_t(seen >> 8), uint8_t(seen >> 16), uint8_t(seen >> 24), 0xC3});
}

void Reset() {
  // Frees every slot, so record pointers obtained before a reset must not be used after it.
  images.clear();
  faults.clear();
  makesNoImage = false;
  presentResult = 0;
  presentCalls = 0;
  presentResultSeenByHost = 0;
  calendarSeconds = 1700000000;
  std::memset(camera, 0, sizeof camera);
  std::memset(raster, 0, sizeof raster);
  const uint32_t r = AddressOf(raster);
  std::memcpy(camera + addr::CAMERA_RASTER, &r, 4);
  // Has to follow the clearing of the raster record, because it writes the width and height there.
  SetRaster(4, 3);
  for (int i = 0; i < 2; ++i) {
    Route(addr::MAKE_IMAGE[i], &MakeImage);
    Route(addr::PREPARE_IMAGE_PIXELS[i], &PrepareImagePixels);
    Route(addr::COPY_RASTER_TO_IMAGE[i], &CopyRasterToImage);
    Route(addr::FREE_IMAGE[i], &FreeImage);
    Route(addr::PRESENT_FRAME[i], &PresentFrame);
    LayPresentCode(i);
  }
}

}  // namespace

void SetRaster(int width, int height, int seed) {
  rasterWidth = width;
  rasterHeight = height;
  std::memcpy(raster + addr::RASTER_WIDTH, &width, 4);
  std::memcpy(raster + addr::RASTER_HEIGHT, &height, 4);
  // Pixels are stored row by row, which is the y * width + x order that the copy, the comparison
  // and RasterPixel index by.
  rasterPixels.clear();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rasterPixels.push_back(PatternPixel(x, y, seed));
  }
}

// The caller must keep x and y inside the current raster; there is no bounds check.
Pixel RasterPixel(int x, int y) { return rasterPixels[size_t(y) * rasterWidth + x]; }
uint8_t* Camera() { return camera; }
void HostMakesNoImage() { makesNoImage = true; }

uint32_t PresentCallSite(int build) { return addr::PRESENT_CALL_SITE[BuildIndex(build)]; }
uint32_t PresentFrameRoutine(int build) { return addr::PRESENT_FRAME[BuildIndex(build)]; }

uint32_t RunPresentCall(int build) {
  // Zeroed first so that a value left by an earlier run cannot pass for this run's result.
  presentResultSeenByHost = 0;
  reinterpret_cast<void(SIM_CDECL*)()>(static_cast<uintptr_t>(PresentCallSite(build) - 5))();
  return presentResultSeenByHost;
}

void SetPresentFrameResult(uint32_t value) { presentResult = value; }
int PresentFrameCalls() { return presentCalls; }
void SetCalendarTime(int64_t seconds) { calendarSeconds = seconds; }

std::vector<ImageHistory> Images() {
  std::vector<ImageHistory> history;
  for (const auto& slot : images) history.push_back(slot->history);
  return history;
}

std::vector<std::string> ImageFaults() {
  // Works on a copy, so asking repeatedly does not pile up the "touched" entries, which are worked
  // out afresh each time.
  std::vector<std::string> seen = faults;
  for (size_t i = 0; i < images.size(); ++i) {
    const HostImageSlot& slot = *images[i];
    if (!slot.history.released) continue;
    const auto* record = reinterpret_cast<const uint8_t*>(&slot.record);
    bool intact = true;
    for (size_t b = 0; b < sizeof slot.record; ++b) intact = intact && record[b] == RELEASED_BYTE;
    for (uint8_t b : slot.memory) intact = intact && b == RELEASED_BYTE;
    if (!intact) seen.push_back("released image " + std::to_string(i + 1) + " touched");
  }
  return seen;
}

SIM_HOST_COMPONENT(screenshotHost, "screenshot routines", &Reset, nullptr, nullptr);

}  // namespace sim
