// The cost of one sketched frame: the renderer's picture of a host frame
// (the sketch of the current hour and weather, with the editor's overlay
// over it) at 640x448 and 1920x1080, at noon and at midnight on a foggy
// day. A live window shows such a frame 30 times a second. No target here:
// the figures are for reading.
#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"
#include "model/components.h"
#include "model/timecycle_host.h"
#include "overlay_look.h"
#include "pictures/render.h"

namespace {

constexpr int RUNS = 41;

// What the overlay draws on "SKY TOP": nine page titles, the value line
// with its shadow, the preview box.
sim::FrameDrawing EditorDrawing(int width, int height) {
  return overlay_look::SkyTopDrawing(width, height, overlay_look::LIST_ROWS);
}

bool SketchBench() {
  sim::ResetHost();
  std::printf("sketched frame (RenderFrame), median of %d:\n", RUNS);
  struct Size {
    int width, height;
  };
  struct Moment {
    const char* name;
    int hour, weather;
  };
  for (const Size s : {Size{640, 448}, Size{1920, 1080}}) {
    for (const Moment m : {Moment{"noon, sunny", 12, 0}, Moment{"midnight, foggy", 0, 3}}) {
      const sim::Scene scene = sim::SceneAt(m.hour, m.weather);
      const sim::FrameDrawing overlay = EditorDrawing(s.width, s.height);
      sim::Picture picture;
      std::string error;
      const auto render = [&](const sim::FrameDrawing& drawing) {
        return [&] {
          if (error.empty()) sim::RenderFrame(drawing, scene, s.width, s.height, picture, error);
        };
      };
      const sim::FrameDrawing nothing;
      const std::vector<double> ms = bench::MedianMs(RUNS, {{[] {}, render(nothing)}, {[] {}, render(overlay)}});
      if (!error.empty()) {
        std::printf("    cannot render: %s\n", error.c_str());
        return true;
      }
      const double sketch = ms[0], overlaid = ms[1];
      std::printf("  %4dx%-4d %-16s sketch alone %6.2f ms   with the editor's overlay %6.2f ms\n", s.width, s.height,
                  m.name, sketch, overlaid);
    }
  }
  return true;
}

const bench::Registrar registrar(3, &SketchBench);

}  // namespace
