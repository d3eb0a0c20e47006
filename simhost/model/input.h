// The host's input devices: the pad record and the keyboard, driven per frame.
//
// A held slot or key stays down until released; a pressed one is down for
// the next frame only. The pad record's second half is the previous
// frame's first half, as the host keeps it. A key is "just down" in the
// first frame it is down, and "down" in every frame until it is released.
//
// Every query the module makes is logged: HostGetPad(pad),
// HostKeyJustDown(key) and HostKeyDown(key); a receiver other than the
// null one the host uses shows in the log as "this=<address> key".
#pragma once

#include <cstdint>

namespace sim {

constexpr int PAD_SLOTS = 21;
constexpr int PAD_RECORD_VALUES = 2 * PAD_SLOTS;
constexpr int16_t PAD_DOWN = 255;  // a slot's value while its button is down

void HoldPad(int slot);     // down from the next frame on
void ReleasePad(int slot);  // up from the next frame on
void PressPad(int slot);    // down for the next frame only

void HoldKey(int key);  // host key code; down (just down in its first frame)
void ReleaseKey(int key);
void PressKey(int key);  // down for the next frame only

void ReleaseAllInput();

// Whether a host key is held (HoldKey, not yet released) for the frames to come.
bool KeyHeld(int key);

// The record as the module will read it this frame (values 0..41). Only pad
// 1 is connected; the others read as a record of zeroes.
const int16_t* PadRecordNow();

}  // namespace sim
