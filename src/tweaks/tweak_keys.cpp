#include "tweaks/tweak_keys.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "host/host_binding.h"
#include "patch/unprotect.h"

float tweakValue = 85.0f;
const float* const selectorValue = reinterpret_cast<const float*>(host_address::TWEAK_SELECTOR);
float* const tweakTargetsA[3] = {
    reinterpret_cast<float*>(host_address::TWEAK_TARGETS_A[0]),
    reinterpret_cast<float*>(host_address::TWEAK_TARGETS_A[1]),
    reinterpret_cast<float*>(host_address::TWEAK_TARGETS_A[2]),
};
float* const tweakTargetsB[3] = {
    reinterpret_cast<float*>(host_address::TWEAK_TARGETS_B[0]),
    reinterpret_cast<float*>(host_address::TWEAK_TARGETS_B[1]),
    reinterpret_cast<float*>(host_address::TWEAK_TARGETS_B[2]),
};

namespace {

constexpr float STEP = 0.1f;
constexpr int VK_LEFT_ALT = VK_LMENU;  // 0xA4; the right Alt key does not count

// Bit 15 is "down now"; bit 0 (pressed since the last query) is not a level.
bool KeyDown(int vk) { return (static_cast<uint16_t>(GetAsyncKeyState(vk)) & 0x8000) != 0; }

// The digit is asked first, and left Alt only while the digit is down.
bool AltDigitDown(int digit) { return KeyDown('0' + digit) && KeyDown(VK_LEFT_ALT); }

// Some of the host's floats are not 4-byte aligned: read and write them as bytes.
float HostFloat(const float* p) {
  float value;
  std::memcpy(&value, p, sizeof value);
  return value;
}
void SetHostFloat(float* p, float value) { std::memcpy(p, &value, sizeof value); }

// The targets lie among the host's code, whose pages are not writable: the
// four bytes are made writable for the write and given their protection
// back. A target whose protection cannot be lifted keeps its value.
void StepHostFloat(float* p, float step) {
  ScopedUnprotect unprotect(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)), sizeof *p);
  if (!unprotect.lifted()) return;
  SetHostFloat(p, HostFloat(p) + step);
}

float* ObjectField(void* object) {
  return reinterpret_cast<float*>(static_cast<uint8_t*>(object) + host_address::TWEAK_OBJECT_FIELD);
}

// The selector truncated toward zero, minus one; -1 when it picks no entry.
// Only 1.0 <= s < 4.0 truncates to 1..3, and the test is false for NaN, so
// no float outside the int range is ever converted.
int SelectorIndex(float s) {
  if (!(s >= 1.0f && s < 4.0f)) return -1;
  return static_cast<int>(s) - 1;
}

}  // namespace

void* HOST_THISCALL TweakConstructHook(void* object, uint32_t a, float b, float c, float d) {
  HostTweakConstruct(object, a, b, c, d);
  SetHostFloat(ObjectField(object), tweakValue);
  return object;
}

void HOST_THISCALL TweakUpdateHook(void* object, uint32_t a, float b, float c) {
  HostTweakUpdate(object, a, b, c);
  const float selector = HostFloat(selectorValue);
  const int index = SelectorIndex(selector);
  if (index < 0) return;

  // Level-triggered: a held pair moves its value at every call.
  if (AltDigitDown(1)) tweakValue -= STEP;
  if (AltDigitDown(2)) tweakValue += STEP;
  SetHostFloat(ObjectField(object), tweakValue);
  if (AltDigitDown(3)) StepHostFloat(tweakTargetsA[index], -STEP);
  if (AltDigitDown(4)) StepHostFloat(tweakTargetsA[index], STEP);
  if (AltDigitDown(5)) StepHostFloat(tweakTargetsB[index], -STEP);
  if (AltDigitDown(6)) StepHostFloat(tweakTargetsB[index], STEP);

  std::printf("%f %f %f %f\n", static_cast<double>(selector), static_cast<double>(HostFloat(ObjectField(object))),
              static_cast<double>(HostFloat(tweakTargetsA[index])),
              static_cast<double>(HostFloat(tweakTargetsB[index])));
}
