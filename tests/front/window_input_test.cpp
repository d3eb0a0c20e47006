// The live window's keys as the host gets them, frame by frame, without a
// window: the key queue is fed what the window procedure would receive.
#include "front/window_input.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "editor_fixture.h"
#include "facts/editor_facts.h"
#include "model/components.h"
#include "model/input.h"

namespace {

// A control's host key by a name the window's key table gives.
int Control(const char* name) { return sim::FindControl(name)->keyCode; }

class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override { sim::ResetHost(); }
  void TearDown() override { sim::ResetHost(); }

  // One frame's turn of the queue; whether the run goes on.
  bool Frame() { return keys.TakeForFrame(input); }

  sim::HostInput input;
  sim::WindowKeyQueue keys;
};

TEST_F(WindowKeys, EveryKeyHoldsTheControlsItNames) {
  for (int i = 0; i < sim::WINDOW_KEY_COUNT; ++i) {
    const sim::WindowKey& k = sim::WINDOW_KEYS[i];
    SCOPED_TRACE(k.keyName);
    keys.Receive(k.virtualKey, true);
    ASSERT_TRUE(Frame());
    for (const char* name : k.controls) {
      if (!name) continue;
      ASSERT_NE(sim::FindControl(name), nullptr) << name;
      EXPECT_TRUE(sim::KeyHeld(Control(name))) << name;
    }
    keys.Receive(k.virtualKey, false);
    ASSERT_TRUE(Frame());
    for (const char* name : k.controls) {
      if (name) {
        EXPECT_FALSE(sim::KeyHeld(Control(name))) << name;
      }
    }
  }
  EXPECT_TRUE(sim::HostKeysOf('Q').empty());
}

TEST_F(WindowKeys, WithoutTheEditorTheSwitchKeysItemSaysItIsNotInstalled) {
  const std::vector<std::string> installed = sim::WindowKeyItems(true), without = sim::WindowKeyItems(false);
  EXPECT_EQ(installed.front(), "Space editor on/off");
  EXPECT_EQ(without.front(), "editor not installed");
  EXPECT_EQ(std::vector<std::string>(installed.begin() + 1, installed.end()),
            std::vector<std::string>(without.begin() + 1, without.end()));
  EXPECT_EQ(installed.back(), "Esc quit");
}

TEST_F(WindowKeys, ControlStaysDownWhileEitherOfItsTwoKeysIs) {
  const int increase = sim::Key("increase");
  keys.Receive(VK_PRIOR, true);
  keys.Receive(VK_ADD, true);
  Frame();
  Frame();
  keys.Receive(VK_PRIOR, false);
  Frame();
  EXPECT_TRUE(sim::KeyHeld(increase)) << "let go by Page Up while + holds it";
  keys.Receive(VK_ADD, false);
  Frame();
  EXPECT_FALSE(sim::KeyHeld(increase));
}

TEST_F(WindowKeys, AutoRepeatIsOnePress) {
  const int left = sim::Key("left");
  for (int i = 0; i < 3; ++i) keys.Receive(VK_LEFT, true);
  keys.Receive(VK_LEFT, false);
  Frame();
  EXPECT_TRUE(sim::KeyHeld(left));
  Frame();
  EXPECT_FALSE(sim::KeyHeld(left)) << "the repeats were queued as presses of their own";
}

TEST_F(WindowKeys, LosingFocusLetsGoOfEveryKeyAndItsLateReleaseIsDropped) {
  keys.Receive(VK_CONTROL, true);
  Frame();
  keys.Receive(VK_SPACE, true);
  Frame();
  keys.LoseFocus();
  Frame();
  EXPECT_FALSE(sim::KeyHeld(sim::Key("fine-2")));
  EXPECT_FALSE(sim::KeyHeld(sim::Key("switch")));
  // The release that the other window had, arriving late, is not a key of ours.
  keys.Receive(VK_CONTROL, false);
  keys.Receive(VK_CONTROL, true);
  Frame();
  EXPECT_TRUE(sim::KeyHeld(sim::Key("fine-2")));
}

TEST_F(WindowKeys, EscapeEndsTheRunAfterTheKeysBeforeIt) {
  keys.Receive(VK_RIGHT, true);
  keys.Receive(VK_ESCAPE, true);
  EXPECT_TRUE(Frame());
  EXPECT_TRUE(sim::KeyHeld(sim::Key("right")));
  EXPECT_FALSE(Frame());
}

// The queue feeding the editor: frames as the window runs them, each
// taking its turn of the keys received before it.
class WindowKeysInTheEditor : public EditorTest {
 protected:
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      keys.TakeForFrame(input);
      NextFrame();
    }
  }
  // Taps, each key down and up, all received before the next frame; the
  // modifier, if any, held around them.
  void Taps(int virtualKey, int count, int modifier = 0) {
    if (modifier) keys.Receive(modifier, true);
    for (int i = 0; i < count; ++i) {
      keys.Receive(virtualKey, true);
      keys.Receive(virtualKey, false);
    }
    if (modifier) keys.Receive(modifier, false);
  }

  sim::HostInput input;
  sim::WindowKeyQueue keys;
};

TEST_F(WindowKeysInTheEditor, TapsWithinOneFrameEachMakeOneStep) {
  struct Case {
    const char* name;
    int key, modifier, to;
  };
  const Case cases[] = {
      {"keypad +", VK_ADD, 0, 104},
      {"Page Down", VK_NEXT, 0, 96},
      {"keypad + with Shift held: coarse", VK_ADD, VK_SHIFT, 108},
      {"keypad - with Tab held", VK_SUBTRACT, VK_TAB, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorOnAt(6);
    selectedComponent() = 0;
    sim::TimecycleInt(sim::col::SKY_BOT_R, 12, 0) = 100;
    Taps(c.key, 4, c.modifier);
    Frames(12);
    EXPECT_EQ(sim::TimecycleInt(sim::col::SKY_BOT_R, 12, 0), c.to);
    EXPECT_EQ(editorActive(), 1);
  }
}

TEST_F(WindowKeysInTheEditor, SpaceAloneSwitchesAndCtrlIsFineWithoutSwitching) {
  EditorOnAt(9);  // a float page
  editorActive() = 0;
  Taps(VK_SPACE, 1);
  Frames(2);
  EXPECT_EQ(editorActive(), 1) << "Space switched the editor on";

  sim::TimecycleFloat(sim::col::SUN_SZ, 12, 0) = 5.0f;
  Taps(VK_ADD, 2, VK_CONTROL);
  Frames(6);
  EXPECT_FLOAT_EQ(sim::TimecycleFloat(sim::col::SUN_SZ, 12, 0), 5.2f);
  EXPECT_EQ(editorActive(), 1);

  Taps(VK_SPACE, 1, VK_CONTROL);
  Frames(3);
  EXPECT_EQ(editorActive(), 0) << "Space with Ctrl held switched the editor off";
}

}  // namespace
