// The build defines NDEBUG, but a camera without a raster or a host that makes no image must stop here, not fault on.
#undef NDEBUG

#include "screenshot/screenshot.h"

#include <windows.h>

#include <cassert>
#include <cstdio>
#include <ctime>

#include "host/build.h"
#include "host/function_table.h"
#include "host/host_binding.h"
#include "patch/patch.h"
#include "screenshot/image_writers.h"

uint8_t printScreenLatch = 0;

void InstallScreenshotHooks() {
  // Only these two builds have the routines the hook calls.
  if (BuildId != 1 && BuildId != 4) return;
  const uint32_t* s = host_address::SITE_PRESENT_CALL;
  const uint32_t site = SelectByBuild(s[0], s[1], s[2], s[3], s[4], s[5]);
  const Patch screenshotHooks[] = {HookPatch(site, RoutineAddress(&ScreenshotHook), HOOK_RETARGET)};
  (void)ApplyPatchSet(screenshotHooks);  // no result: nothing in the module installs the set
}

uint32_t HOST_CDECL ScreenshotHook(uint8_t* camera) {
  // Only the held bit counts; the "pressed since" bit would fire a second shot.
  const bool down = (GetAsyncKeyState(VK_SNAPSHOT) & 0x8000) != 0;
  if (!down) {
    printScreenLatch = 0;
  } else if (!printScreenLatch) {
    printScreenLatch = 1;
    TakeScreenshot(camera);
  }
  return HostPresentFrame(camera);
}

void TakeScreenshot(uint8_t* camera) {
  HostImage* image = CaptureFrameBuffer(camera);
  // This runtime's time_t is 32 bits wide on x86; the name takes the 64-bit count.
  const long long seconds = _time64(nullptr);
  char name[256];
  std::snprintf(name, sizeof name, "snapshots/snap_%lld.bmp", seconds);
  // A missing snapshots folder means no file; the image is released all the same.
  WriteBmp24(image, name);
  HostFreeImage(image);
}

HostImage* CaptureFrameBuffer(uint8_t* camera) {
  uint8_t* ras = HostField<uint8_t*>(camera, host_address::CAMERA_RASTER_OFFSET);
  assert(ras);
  HostImage* image = HostMakeImage(HostField<int32_t>(ras, host_address::RASTER_WIDTH_OFFSET),
                                   HostField<int32_t>(ras, host_address::RASTER_HEIGHT_OFFSET), 32);
  assert(image);
  HostPrepareImagePixels(image);
  HostCopyRasterToImage(image, ras);
  return image;
}
