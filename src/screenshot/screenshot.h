// The screenshot feature: each time Print Screen goes down, the frame that
// the host shows is written to snapshots/snap_<seconds>.bmp. Its hook set is
// one re-aimed call, the host's once-per-frame call with its camera record;
// nothing at start-up installs it.
#pragma once

#include <cstdint>

#include "host/calling_convention.h"

struct HostImage;

// 1 from the frame a screenshot was taken until Print Screen is seen up.
extern uint8_t printScreenLatch;

// Re-aims the host's per-frame call at ScreenshotHook in builds 1 and 4;
// does nothing in any other build.
void InstallScreenshotHooks();

// Takes the host call's place: at most one screenshot per key press, then
// the host's own routine, whose result goes back to the host unchanged.
uint32_t HOST_CDECL ScreenshotHook(uint8_t* camera);

// Captures the frame, writes it under a name made from the current time,
// releases the image.
void TakeScreenshot(uint8_t* camera);

// The camera's frame-buffer raster copied into a new 32-bit host image,
// which the caller releases with HostFreeImage.
HostImage* CaptureFrameBuffer(uint8_t* camera);
