#include "model/frame.h"

#include "base/hex_text.h"
#include "model/call_log.h"
#include "model/components.h"
#include "model/host_addresses.h"
#include "model/host_memory.h"
#include "model/routines.h"

// The drawing path is entered with a known pattern in every general register
// and in the flags, and the state is taken again where the path ends, so a
// test sees whether the code the module put in the path kept the machine
// state as the host's code expects it.
extern "C" {
uint32_t simDrawEntry;   // host address the entry jumps to
uint32_t simStateIn[9];  // eax ebx ecx edx esi edi ebp eflags esp
uint32_t simStateOut[9];
uint32_t simCallerEsp;
uint32_t simStackShift;  // 0, or how far below a 16-byte boundary the hooks find esp
uint32_t simFrameCallEsp;
void SimEnterDrawPath();
void SimDrawPathReturn();
void SimRunUpdatePath(uint32_t entry);
}

asm(R"(
    .text
    .globl _SimEnterDrawPath
_SimEnterDrawPath:
    pushal
    pushfl
    movl %esp, _simCallerEsp
    movl _simStackShift, %eax
    testl %eax, %eax
    jz 1f
    andl $-16, %esp
    subl %eax, %esp
1:  movl %esp, _simStateIn+32
    movl _simStateIn+4, %ebx
    movl _simStateIn+8, %ecx
    movl _simStateIn+12, %edx
    movl _simStateIn+16, %esi
    movl _simStateIn+20, %edi
    movl _simStateIn+24, %ebp
    pushl _simStateIn+28
    popfl
    movl _simStateIn+0, %eax
    jmp *_simDrawEntry

    .globl _SimDrawPathReturn
_SimDrawPathReturn:
    movl %eax, _simStateOut+0
    movl %ebx, _simStateOut+4
    movl %ecx, _simStateOut+8
    movl %edx, _simStateOut+12
    movl %esi, _simStateOut+16
    movl %edi, _simStateOut+20
    movl %ebp, _simStateOut+24
    movl %esp, _simStateOut+32
    pushfl
    popl _simStateOut+28
    movl _simCallerEsp, %esp
    popfl
    popal
    ret

    .globl _SimRunUpdatePath
_SimRunUpdatePath:
    pushl %ebx
    movl %esp, %ebx
    movl 8(%esp), %eax
    movl _simStackShift, %edx
    testl %edx, %edx
    jz 1f
    andl $-16, %esp
    subl %edx, %esp
    addl $4, %esp           /* the call below pushes 4 more before the host's own call */
1:  leal -4(%esp), %ecx     /* esp at the host's call: below this call's return address */
    movl %ecx, _simFrameCallEsp
    call *%eax
    movl %ebx, %esp
    popl %ebx
    ret
)");

namespace sim {

namespace {

int frameNumber = 0;
int hookedCalls = 0;
int otherReceivers = 0;
bool editorBitSeen = false;
DrawPathResult lastDraw;
HookStacks lastStacks;

// The host routine that the per-frame call site calls. It only reads the
// editor bit of its receiver, which is what the host does with it; a call
// that reaches it through other plug-ins must still bring the flag object.
void SIM_THISCALL HookedRoutine(uint8_t* receiver) {
  ++hookedCalls;
  if (AddressOf(receiver) != addr::FLAG_OBJECT) ++otherReceivers;
  editorBitSeen = (receiver[0] & 0x02) != 0;
  LogCall("HostHookedRoutine", editorBitSeen ? "editor bit" : "");
}

void LayFrameCode() {
  // mov ecx, flag object; call hooked routine; ret
  const uint32_t flag = addr::FLAG_OBJECT;
  LayBytes(addr::UPDATE_PATH, {0xB9, uint8_t(flag), uint8_t(flag >> 8), uint8_t(flag >> 16), uint8_t(flag >> 24)});
  LayCall(addr::FRAME_CALL_SITE, addr::HOOKED_ROUTINE);
  LayBytes(addr::UPDATE_PATH_END - 1, {0xC3});
  Route(addr::HOOKED_ROUTINE, &HookedRoutine);

  // The drawing path. Bytes never meant to run are int3.
  LayFill(addr::DRAW_PATH, addr::DRAW_PATH_END - addr::DRAW_PATH, 0xCC);
  LayFill(addr::DRAW_PATH, addr::DRAW_BRANCH - addr::DRAW_PATH, 0x90);  // the path's own work: nops
  LayBytes(addr::DRAW_BRANCH, {0xEB, 0x08});                            // jmp short 0x48e420
  // The host's drawing step: mov [mark], al. Five bytes that leave every
  // register and flag alone and show that they ran.
  const uint32_t mark = addr::DRAW_STEP_MARK;
  LayBytes(addr::DRAW_STEP, {0xA2, uint8_t(mark), uint8_t(mark >> 8), uint8_t(mark >> 16), uint8_t(mark >> 24)});
  LayJump(addr::DRAW_CONTINUE, AddressOf(reinterpret_cast<const void*>(&SimDrawPathReturn)));
  // The five bytes the module replaces; the branch does not reach them.
  const uint32_t stray = addr::STRAY_STEP_MARK;
  LayBytes(addr::DRAW_JUMP_SITE,
           {0xA2, uint8_t(stray), uint8_t(stray >> 8), uint8_t(stray >> 16), uint8_t(stray >> 24)});
}

void Reset() {
  frameNumber = 0;
  hookedCalls = 0;
  otherReceivers = 0;
  editorBitSeen = false;
  lastDraw = DrawPathResult{};
  lastStacks = HookStacks{};
  simStackShift = 0;
  LayFrameCode();
}

// Two patterns, taken in turn: arithmetic flags all set, then all clear.
// The direction flag stays clear, as the host's code keeps it.
constexpr uint32_t FLAGS_SET = 0x0202 | 0x0001 | 0x0004 | 0x0010 | 0x0040 | 0x0080 | 0x0800;
constexpr uint32_t FLAGS_CLEAR = 0x0202;

}  // namespace

void RunDrawingPath() {
  const bool odd = frameNumber % 2 != 0;
  const uint32_t in[8] = {odd ? 0x5A5A5A11u : 0xA1A1A1A5u, odd ? 0x22222222u : 0xDDDDDDDDu,
                          odd ? 0x33333333u : 0xCCCCCCCCu, odd ? 0x44444444u : 0xBBBBBBBBu,
                          odd ? 0x55555555u : 0xAAAAAAAAu, odd ? 0x66666666u : 0x99999999u,
                          odd ? 0x77777777u : 0x88888888u, odd ? FLAGS_SET : FLAGS_CLEAR};
  for (int i = 0; i < 8; ++i) simStateIn[i] = in[i];
  At<uint8_t>(addr::DRAW_STEP_MARK) = 0;
  simDrawEntry = addr::DRAW_PATH;
  SimEnterDrawPath();
  lastStacks.drawJump = simStateIn[8];

  static const char* const names[9] = {"eax", "ebx", "ecx", "edx", "esi", "edi", "ebp", "eflags", "esp"};
  lastDraw = DrawPathResult{};
  lastDraw.hostDrawStepRan = At<uint8_t>(addr::DRAW_STEP_MARK) == uint8_t(simStateIn[0]);
  lastDraw.stateKept = true;
  for (int i = 0; i < 9; ++i) {
    // Only the arithmetic and direction flags are compared.
    const uint32_t mask = i == 7 ? 0x0CD5u : 0xFFFFFFFFu;
    if ((simStateIn[i] & mask) != (simStateOut[i] & mask)) {
      lastDraw.difference +=
          std::string(names[i]) + " " + HexDigits(simStateIn[i], 8) + " -> " + HexDigits(simStateOut[i], 8) + "; ";
      lastDraw.stateKept = false;
    }
  }
}

void RunFrame() {
  BeginFrameComponents();
  SimRunUpdatePath(addr::UPDATE_PATH);
  lastStacks.frameCall = simFrameCallEsp;
  RunDrawingPath();
  EndFrameComponents();
  ++frameNumber;
}

void RunFrames(int count) {
  for (int i = 0; i < count; ++i) RunFrame();
}

void SetHookStackOffset(int bytes) { simStackShift = uint32_t(bytes); }
const HookStacks& LastHookStacks() { return lastStacks; }

int FrameNumber() { return frameNumber; }
const DrawPathResult& LastDrawPath() { return lastDraw; }
int HookedRoutineCalls() { return hookedCalls; }
int HookedRoutineOtherReceivers() { return otherReceivers; }
bool EditorBitSeenByHost() { return editorBitSeen; }

SIM_HOST_COMPONENT(frameCode, "frame code", &Reset, nullptr, nullptr);

}  // namespace sim
