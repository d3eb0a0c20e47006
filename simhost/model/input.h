// The host's input devices: the pad record and the keyboard, driven per frame.
//
// A held slot or key stays down until released; a pressed one is down for
// the next frame only. The pad record's second half is the previous
// frame's first half, as the host keeps it.
#pragma once

#include <cstdint>

namespace sim {

constexpr int PAD_SLOTS = 21;

void HoldPad(int slot);     // down from the next frame on
void ReleasePad(int slot);  // up from the next frame on
void PressPad(int slot);    // down for the next frame only

void HoldKey(int key);      // host key code; down (just down in its first frame)
void ReleaseKey(int key);
void PressKey(int key);     // down for the next frame only

void ReleaseAllInput();

// The record as the module will read it this frame (values 0..41).
const int16_t* PadRecordNow();

}  // namespace sim
