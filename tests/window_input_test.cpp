// The live window's keys as the host gets them, frame by frame, without a
// window: the key queue is fed what the window procedure would receive.
#include "window_input.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "components.h"
#include "controls.h"
#include "input.h"

namespace {

int Control(const char* name) { return sim::FindControl(name)->keyCode; }

class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override { sim::ResetHost(); }
  void TearDown() override { sim::ResetHost(); }

  // One frame's turn of the queue; whether the run goes on.
  bool Frame() { return keys.TakeForFrame(); }

  sim::WindowKeyQueue keys;
};

TEST_F(WindowKeys, EveryKeyHoldsTheControlItNames) {
  for (int i = 0; i < sim::WINDOW_KEY_COUNT; ++i) {
    const sim::WindowKey& k = sim::WINDOW_KEYS[i];
    SCOPED_TRACE(k.keyName);
    ASSERT_NE(sim::FindControl(k.control), nullptr) << k.control;
    keys.Receive(k.virtualKey, true);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(sim::KeyHeld(Control(k.control)));
    keys.Receive(k.virtualKey, false);
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(sim::KeyHeld(Control(k.control)));
  }
  EXPECT_EQ(sim::HostKeyOf('Q'), -1);
}

TEST_F(WindowKeys, ControlStaysDownWhileEitherOfItsTwoKeysIs) {
  const int increase = Control("increase");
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
  const int left = Control("left");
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
  EXPECT_FALSE(sim::KeyHeld(Control("fine")));
  EXPECT_FALSE(sim::KeyHeld(Control("switch")));
  // The release that the other window had, arriving late, is not a key of ours.
  keys.Receive(VK_CONTROL, false);
  keys.Receive(VK_CONTROL, true);
  Frame();
  EXPECT_TRUE(sim::KeyHeld(Control("fine")));
}

TEST_F(WindowKeys, EscapeEndsTheRunAfterTheKeysBeforeIt) {
  keys.Receive(VK_RIGHT, true);
  keys.Receive(VK_ESCAPE, true);
  EXPECT_TRUE(Frame());
  EXPECT_TRUE(sim::KeyHeld(Control("right")));
  EXPECT_FALSE(Frame());
}

}  // namespace
