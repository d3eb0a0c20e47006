// Calling a routine the way the host's code would, with a check of the
// calling convention: the receiver in ECX, 32-bit words on the stack, and
// afterwards how many bytes the routine popped (a thiscall routine pops its
// stack arguments, a cdecl one none) and whether it kept EBX, ESI, EDI and
// EBP, which a routine whose own calls left its stack unbalanced does not.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace sim {

struct CheckedCallResult {
  uint32_t eax = 0;
  uint32_t bytesPopped = 0;
  bool calleeSavedKept = false;
};

// At most eight words; the first is the one nearest the return address.
CheckedCallResult CallChecked(const void* routine, uint32_t ecx, std::initializer_list<uint32_t> words);

// A float argument as the word the host pushes.
uint32_t FloatWord(float value);

}  // namespace sim
