// A fresh host with the module loaded in build 1, where its entry leads the
// host's per-frame call to the editor's frame update: every frame runs the editor.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "front/session.h"
#include "host_fixture.h"
#include "model/input.h"
#include "model/timecycle_host.h"
#include "test_environment.h"

// The module's colour record, compared and shown by its channels.
inline bool operator==(const Rgba& x, const Rgba& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// What is down during one frame: pad slots and host key numbers.
struct Frame {
  std::vector<int> pads;
  std::vector<int> keys;
  Frame() = default;
  Frame(std::vector<int> padsDown, std::vector<int> keysDown = {}) : pads(padsDown), keys(keysDown) {}
};

// Frames with chosen inputs down, for either build of the module.
class EditorFrames : public HostTest {
 protected:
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
};

class EditorTest : public EditorFrames {
 protected:
  // In build 1 the module entry leads the host's per-frame call to the editor.
  void SetUp() override {
    HostTest::SetUp();
    LoadModuleIn(1);
  }

  // The editor's state, by the module's own declarations.
  static auto& editorActive() { return internals::editorActive(); }
  static auto& currentPage() { return internals::currentPage(); }
  static auto& selectedComponent() { return internals::selectedComponent(); }
  static auto& componentCount() { return internals::componentCount(); }
  static auto& previewColour() { return internals::previewColour(); }
  static auto& blurShadow(int component, int hour, int weather) {
    return internals::blurShadow()[component][hour][weather];
  }
  // The status line up to its end, never past the module's buffer.
  static std::string statusText() {
    const auto& text = internals::statusText();
    return std::string(text, std::find(std::begin(text), std::end(text), '\0'));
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
};

// The shipped module in build 1, which shows no internals: the editor is
// driven the way the host drives it (the key pair switches it, the page
// buttons page) and read where the host sees it, in what its text and
// rectangle routines were asked to draw.
class ShippedEditorTest : public EditorFrames {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    LoadShippedModule();
  }

  // A freshly loaded module: the editor off, on page 1.
  void LoadShippedModule() {
    LoadModuleIn(1, ProductModule());
    page_ = 1;
  }

  // The editor switched on if it is off, then paged the shorter way round
  // to the given page, each press after a frame with nothing down; it ends
  // with a frame with nothing down, so that what the next frame holds is
  // newly pressed. The page is counted from the load: only this pages.
  void EditorOnAt(int page) {
    RunFrameWith({});
    if (!Shown().overlayDrawn) {
      SwitchEditor();
      RunFrameWith({});
    }
    const int forward = (page - page_ + sim::EDITOR_PAGE_COUNT) % sim::EDITOR_PAGE_COUNT;
    const bool back = forward > 12;
    for (int step = 0; step < (back ? sim::EDITOR_PAGE_COUNT - forward : forward); ++step) {
      RunFrameWith({{back ? sim::Pad("page-back") : sim::Pad("page-forward")}});
      RunFrameWith({});
    }
    page_ = page;
  }

  // The keys' switch, both down together. Not the pad's: its held control is
  // the decrease, which the frame that switches on applies to a value page.
  void SwitchEditor() { RunFrameWith({{}, {sim::Key(sim::KEY_SWITCH.held), sim::Key(sim::KEY_SWITCH.pressed)}}); }

  // What the last frame drew: whether the overlay drew, the highlighted
  // page, the value line, the preview box.
  sim::SnapshotSummary Shown() const { return sim::SummariseDrawing(sim::LastFrameDrawing()); }
  std::string statusText() const { return Shown().status; }

 private:
  int page_ = 1;
};
