// The live window's whole frame at each host screen size, shown on a
// 1280 x 1024 display: a host frame with the editor on "SKY TOP" and its
// increase held, so that the sky changes in every frame; the scene read
// from the table; the picture drawn at the shown size in a 32-bit DIB's
// layout; the DIB handed to an off-screen device context, as the window
// hands it to the screen. The target holds the frame to half the 40 ms
// that 25 frames a second leave it. Beside it, for reading, the full
// picture drawn and stretched by GDI, as the window once did.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"
#include "core/host_run.h"
#include "facts/editor_facts.h"
#include "model/input.h"

namespace {

constexpr int ROUNDS = 41;
constexpr int STRETCH_ROUNDS = 3;
constexpr double TARGET_MS = 20;
// What a 1280 x 1024 display leaves the picture once the window has taken
// its frame and its strip below the picture, as the window measured them.
constexpr int ROOM_WIDTH = 1274, ROOM_HEIGHT = 931;

using sim::Key;

// The editor switched on and turned to "SKY TOP" (four pages on), its
// increase then held.
void EditorOnSkyTop(sim::HostRun& run) {
  sim::HoldKey(Key(sim::KEY_SWITCH.held));
  sim::HoldKey(Key(sim::KEY_SWITCH.pressed));
  run.RunShownFrames(1);
  sim::ReleaseAllInput();
  run.RunShownFrames(1);
  for (int page = 0; page < 4; ++page) {
    sim::PressKey(Key("page-forward"));
    run.RunShownFrames(2);
  }
  sim::HoldKey(Key("increase"));
}

// A 32-bit DIB section of the shown size, selected into a memory device context.
struct OffScreen {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;

  OffScreen(int width, int height) {
    BITMAPINFO info = Info(width, height);
    void* bits = nullptr;
    if (dc) bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) old = SelectObject(dc, bitmap);
  }
  ~OffScreen() {
    if (old) SelectObject(dc, old);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
  }
  static BITMAPINFO Info(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
  }
};

bool ShownFrameBench() {
  std::printf(
      "the window's whole frame on a 1280x1024 display (room for a %dx%d picture), editor on \"SKY TOP\" with its "
      "increase held: host frame, scene from the table, drawn at the shown size into a 32-bit DIB, handed to an "
      "off-screen DC; median of %d frames\n",
      ROOM_WIDTH, ROOM_HEIGHT, ROUNDS);
  struct Size {
    int width, height;
  };
  bool met = true;
  for (const Size s : {Size{640, 448}, Size{1920, 1080}, Size{3840, 2160}}) {
    const double scale = std::min(1.0, std::min(double(ROOM_WIDTH) / s.width, double(ROOM_HEIGHT) / s.height));
    const int shownWidth = std::max(1, int(s.width * scale)), shownHeight = std::max(1, int(s.height * scale));
    sim::HostRunOptions options;
    options.module = "sundial.asi";
    options.screenWidth = s.width;
    options.screenHeight = s.height;
    sim::HostRun run(options);
    OffScreen screen(shownWidth, shownHeight);
    if (run.Status() != sim::RUN_DONE || !screen.bitmap) {
      std::printf("  cannot run the frame: %s\n", run.Status() != sim::RUN_DONE ? run.Error().c_str() : "no DIB");
      bench::Missed("the shown frame could not be run");
      return false;
    }
    EditorOnSkyTop(run);

    sim::Picture shown;
    shown.width = shownWidth;
    shown.height = shownHeight;
    shown.layout = sim::PixelLayout::BGRX;
    const BITMAPINFO info = OffScreen::Info(shownWidth, shownHeight);
    std::string error;
    const auto frame = [&] {
      run.RunShownFrames(1);
      if (!run.ScaledPictureOfShownFrame(shown, error)) return;
      SetDIBitsToDevice(screen.dc, 0, 0, shownWidth, shownHeight, 0, 0, 0, shownHeight, shown.bytes.data(), &info,
                        DIB_RGB_COLORS);
      GdiFlush();
    };
    frame();
    const sim::DrawColour skyBefore = shown.At(0, 0);
    const double ms = bench::MedianMs(ROUNDS, {{[] {}, frame}})[0];
    if (!error.empty()) {
      std::printf("  cannot render: %s\n", error.c_str());
      bench::Missed("the shown frame could not be drawn");
      return false;
    }
    // The figure counts only if the sky changed under the held key, as in the window.
    const sim::DrawColour skyAfter = shown.At(0, 0);
    const bool changed = skyBefore.r != skyAfter.r || skyBefore.g != skyAfter.g || skyBefore.b != skyAfter.b;
    const bool fast = ms <= TARGET_MS;
    std::printf("  %4dx%-4d shown at %4dx%-4d %6.2f ms  (target <= %.0f ms) %s\n", s.width, s.height, shownWidth,
                shownHeight, ms, TARGET_MS, fast ? "met" : "MISSED");
    if (!changed)
      bench::Missed("the shown frame at " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                    ": the sky did not change under the held key");
    if (!fast)
      bench::Missed("the shown frame at " + std::to_string(s.width) + "x" + std::to_string(s.height) + ": above " +
                    std::to_string(int(TARGET_MS)) + " ms");
    met = met && fast && changed;

    if (shownWidth == s.width) continue;
    sim::Picture full;
    full.layout = sim::PixelLayout::BGRX;
    const BITMAPINFO fullInfo = OffScreen::Info(s.width, s.height);
    for (const int mode : {COLORONCOLOR, HALFTONE}) {
      SetStretchBltMode(screen.dc, mode);
      const auto stretched = [&] {
        run.RunShownFrames(1);
        if (!run.PictureOfShownFrame(full, error)) return;
        StretchDIBits(screen.dc, 0, 0, shownWidth, shownHeight, 0, 0, s.width, s.height, full.bytes.data(), &fullInfo,
                      DIB_RGB_COLORS, SRCCOPY);
        GdiFlush();
      };
      std::printf("    for reading: the full picture drawn and stretched, %-12s %7.2f ms (median of %d)\n",
                  mode == HALFTONE ? "HALFTONE" : "COLORONCOLOR",
                  bench::MedianMs(STRETCH_ROUNDS, {{[] {}, stretched}})[0], STRETCH_ROUNDS);
    }
  }
  return met;
}

const bench::Registrar registrar(4, &ShownFrameBench);

}  // namespace
