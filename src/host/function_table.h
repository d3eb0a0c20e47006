// The per-build host function table: host routines whose address the module
// knows in several builds, one row each, resolved for the detected build
// during the module's static initialisation and called through the row's
// wrapper as if they were routines of the module.
#pragma once

#include <cstdint>

#include "host/calling_convention.h"

struct HostImage;

constexpr int HOST_FUNCTION_ROWS = 73;

// Row r's entry stands at index r - 1: the routine's address in the detected
// build, or 0 where that build has none or no build was recognised. Set once
// by the row's own static initialiser and never changed.
extern uint32_t HostFunctionTable[HOST_FUNCTION_ROWS];

// A row's host call wrapper: calls the row's routine (cdecl) with the
// caller's arguments and hands its result back. A row whose entry is 0 (the
// build has no such routine) calls nothing and gives 0: a call there would
// jump to address 0.
template <int ROW, typename Result, typename... Args>
inline Result HostCall(Args... args) {
  static_assert(ROW >= 1 && ROW <= HOST_FUNCTION_ROWS);
  const uint32_t entry = HostFunctionTable[ROW - 1];
  if (entry == 0) return Result();
  return HostRoutineAt<Result(HOST_CDECL*)(Args...)>(entry)(args...);
}

// The rows the module calls, all from the screenshot feature (builds 1 and 4).
constexpr int ROW_PREPARE_IMAGE_PIXELS = 32;
constexpr int ROW_MAKE_IMAGE = 33;
constexpr int ROW_FREE_IMAGE = 34;
constexpr int ROW_COPY_RASTER_TO_IMAGE = 36;
constexpr int ROW_PRESENT_FRAME = 73;

// A new image record of that size and depth, without pixel memory yet.
inline HostImage* HostMakeImage(int32_t width, int32_t height, int32_t depth) {
  return HostCall<ROW_MAKE_IMAGE, HostImage*>(width, height, depth);
}
// Gives a new image its pixel memory: its stride and pixel pointer are valid afterwards.
inline uint32_t HostPrepareImagePixels(HostImage* image) { return HostCall<ROW_PREPARE_IMAGE_PIXELS, uint32_t>(image); }
// The raster's picture into the image's pixels, top row first, R, G, B, A.
inline uint32_t HostCopyRasterToImage(HostImage* image, uint8_t* raster) {
  return HostCall<ROW_COPY_RASTER_TO_IMAGE, uint32_t>(image, raster);
}
// Releases the image and its pixel memory.
inline uint32_t HostFreeImage(HostImage* image) { return HostCall<ROW_FREE_IMAGE, uint32_t>(image); }
// What the host's per-frame call at the screenshot site called before it was re-aimed.
inline uint32_t HostPresentFrame(uint8_t* camera) { return HostCall<ROW_PRESENT_FRAME, uint32_t>(camera); }
