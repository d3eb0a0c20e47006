// A fresh host with the module loaded in build 1, where its entry leads the
// host's per-frame call to the editor's frame update: every frame runs the editor.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "input.h"
#include "timecycle_host.h"

// The editor's preview colour as the overlay reads it: red, green, blue, alpha.
struct Colour {
  uint8_t r, g, b, a;
  bool operator==(const Colour&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Colour& c) {
  return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// What is down during one frame: pad slots and host key numbers.
struct Frame {
  std::vector<int> pads;
  std::vector<int> keys;
  Frame() = default;
  Frame(std::vector<int> padsDown, std::vector<int> keysDown = {}) : pads(padsDown), keys(keysDown) {}
};

class EditorTest : public HostTest {
 protected:
  // In build 1 the module entry leads the host's per-frame call to the editor.
  void SetUp() override {
    HostTest::SetUp();
    LoadModuleIn(1);
  }

  void NextFrame() { sim::RunFrame(); }

  // Runs one frame with exactly these inputs down, then lets go of them.
  void RunFrameWith(const Frame& frame) {
    sim::ReleaseAllInput();
    for (int slot : frame.pads) sim::PressPad(slot);
    for (int key : frame.keys) sim::PressKey(key);
    NextFrame();
  }
  void RunFramesWith(const std::vector<Frame>& frames) {
    for (const Frame& f : frames) RunFrameWith(f);
  }

  // The editor as switched on by earlier frames, showing the given page,
  // after a frame with nothing down, so that what the next frame holds is
  // newly pressed.
  void EditorOnAt(int page) {
    editorActive() = 0;
    RunFrameWith({});
    editorActive() = 1;
    currentPage() = page;
  }

  uint8_t& editorActive() { return sim::Internal<uint8_t>("editorActive"); }
  int32_t& currentPage() { return sim::Internal<int32_t>("currentPage"); }
  int32_t& selectedComponent() { return sim::Internal<int32_t>("selectedComponent"); }
  int32_t& componentCount() { return sim::Internal<int32_t>("componentCount"); }
  std::string statusText() { return &sim::Internal<char>("statusText"); }
  Colour previewColour() { return sim::Internal<Colour>("previewColour"); }
  int32_t& blurShadow(int component, int hour, int weather) {
    return (&sim::Internal<int32_t>("blurShadow"))[(component * 24 + hour) * 4 + weather];
  }
};
