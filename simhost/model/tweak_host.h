// The tweaked object's constructor and update method, the host's selector
// and the six target floats the tweak keys move.
//
// Both methods are thiscall and pop their own arguments. They log
// HostTweakConstruct(this=0x420a00 7 1.5 2.5 3.5) and
// HostTweakUpdate(this=0x420a00 7 1.5 2.5), and each writes a value of its
// own into the object's float at 0xB0, so a test sees what is stored after
// them. After a reset the selector is 1.0 and the targets hold
// TWEAK_TARGETS_A_START and TWEAK_TARGETS_B_START.
#pragma once

#include <cstdint>

namespace sim {

constexpr float CONSTRUCTED_FIELD = 7.5f;  // what the host constructor leaves at 0xB0
constexpr float UPDATED_FIELD = -2.25f;    // what the host update method leaves there
constexpr float TWEAK_TARGETS_A_START[3] = {1.5f, 2.5f, 3.5f};
constexpr float TWEAK_TARGETS_B_START[3] = {10.5f, 20.5f, 30.5f};

// Host floats by address; some of the targets are not 4-byte aligned.
float HostFloat(uint32_t address);
void SetHostFloat(uint32_t address, float value);

float TweakTargetA(int index);
float TweakTargetB(int index);
void SetTweakSelector(float value);
// The object of the tweaked kind the simulated host keeps for tests, and its float at 0xB0.
uint32_t TweakObject();
float TweakObjectField();

}  // namespace sim
