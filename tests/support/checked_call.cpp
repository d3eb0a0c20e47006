/*
 * Calls a routine through an assembly stub and measures what it did to the stack and registers.
 * CallChecked fills the globals, the stub loads registers and stack from them and stores the
 * outcome back, and CallChecked turns that into a result. The globals are shared, so calls must
 * neither nest nor overlap.
 */
#include "checked_call.h"

#include <cstring>

#include "model/host_memory.h"

extern "C" {
// The assembly refers to these by symbol name, so they need C linkage and must be renamed in both
// places.
uint32_t simCheckedTarget;
uint32_t simCheckedEcx;
uint32_t simCheckedWords[8];
uint32_t simCheckedCount;
uint32_t simCheckedRegsIn[4];  // ebx esi edi ebp
uint32_t simCheckedRegsOut[4];
uint32_t simCheckedEspBefore;
uint32_t simCheckedEspAfter;
uint32_t simCheckedEax;
uint32_t simCheckedCallerEsp;
void SimCheckedCall();
}

// The caller's own stack pointer is kept aside, so a routine that pops the
// wrong number of bytes is measured instead of breaking this frame.
asm(R"(
    .text
    .globl _SimCheckedCall
_SimCheckedCall:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl %esp, _simCheckedCallerEsp
    movl _simCheckedCount, %ecx
1:
    testl %ecx, %ecx
    jz 2f
    pushl _simCheckedWords-4(,%ecx,4)
    decl %ecx
    jmp 1b
2:
    movl %esp, _simCheckedEspBefore
    movl _simCheckedRegsIn, %ebx
    movl _simCheckedRegsIn+4, %esi
    movl _simCheckedRegsIn+8, %edi
    movl _simCheckedRegsIn+12, %ebp
    movl _simCheckedEcx, %ecx
    call *_simCheckedTarget
    movl %esp, _simCheckedEspAfter
    movl %eax, _simCheckedEax
    movl %ebx, _simCheckedRegsOut
    movl %esi, _simCheckedRegsOut+4
    movl %edi, _simCheckedRegsOut+8
    movl %ebp, _simCheckedRegsOut+12
    movl _simCheckedCallerEsp, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

namespace sim {

CheckedCallResult CallChecked(const void* routine, uint32_t ecx, std::initializer_list<uint32_t> words) {
  simCheckedTarget = AddressOf(routine);
  simCheckedEcx = ecx;
  simCheckedCount = 0;
  for (uint32_t w : words) {
    if (simCheckedCount == 8) break;
    simCheckedWords[simCheckedCount++] = w;
  }
  // Four different values, so that swapped registers also count as not kept.
  const uint32_t pattern[4] = {0xB0B0B0B1, 0x51515152, 0xD1D1D1D3, 0xEBEBEBE4};
  std::memcpy(simCheckedRegsIn, pattern, sizeof pattern);
  SimCheckedCall();

  CheckedCallResult result;
  result.eax = simCheckedEax;
  // The return address cancels out: a routine ending in ret 8 gives 8, a plain ret 0.
  result.bytesPopped = simCheckedEspAfter - simCheckedEspBefore;
  result.calleeSavedKept = std::memcmp(simCheckedRegsIn, simCheckedRegsOut, sizeof pattern) == 0;
  return result;
}

// Copies the bits, not the value: 1.0f gives 0x3F800000, not 1.
uint32_t FloatWord(float value) {
  uint32_t word;
  std::memcpy(&word, &value, sizeof word);
  return word;
}

}  // namespace sim
