/*
 * Builds a small host routine with two calls in it and stands in for the routines around it, each
 * of which only logs its name and what it was handed. A reset lays the routine afresh with the
 * host's own targets and routes the fixed addresses to the logging functions. Running it executes
 * the bytes at the site as they then are, so retargeted calls show up as different log entries.
 */
#include "model/level_host.h"

#include <string>

#include "base/hex_text.h"
#include "model/call_log.h"
#include "model/components.h"
#include "model/host_addresses.h"
#include "model/host_memory.h"
#include "model/routines.h"

namespace sim {

namespace {

std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }

// Logs the receiver's address without reading through it, so a wrong one shows in the log instead
// of faulting.
std::string Receiver(const void* receiver) { return "this=" + Hex(AddressOf(receiver)); }

// What stands at the two call sites before the module retargets them.
void SIM_CDECL IdeNameList() { LogCall("HostIdeNameList"); }
void SIM_CDECL LevelFileLoad() { LogCall("HostLevelFileLoad"); }

void SIM_CDECL IdeName(const char* name) { LogCall("HostLevelIdeName", Quoted(name)); }
void SIM_CDECL LoadIde(const char* path) { LogCall("HostLevelLoadIde", Quoted(path)); }
void SIM_CDECL LoadIpl(const char* path) { LogCall("HostLevelLoadIpl", Quoted(path)); }
void SIM_THISCALL BeforeC(void* receiver) { LogCall("HostLevelBeforeC", Receiver(receiver)); }
void SIM_THISCALL AfterA(void* receiver) { LogCall("HostLevelAfterA", Receiver(receiver)); }

// The routines without an argument differ only in their name.
template <const char* Name>
void SIM_CDECL Step() {
  LogCall(Name);
}
// Named arrays, because a string literal cannot be a template argument; each gives Step an
// instance, and so an address, of its own.
constexpr char BEFORE_A[] = "HostLevelBeforeA", BEFORE_B[] = "HostLevelBeforeB", BEFORE_D[] = "HostLevelBeforeD",
               AFTER_B[] = "HostLevelAfterB", AFTER_C[] = "HostLevelAfterC", AFTER_D[] = "HostLevelAfterD",
               AFTER_E[] = "HostLevelAfterE", AFTER_F[] = "HostLevelAfterF", AFTER_G[] = "HostLevelAfterG",
               AFTER_H[] = "HostLevelAfterH", AFTER_I[] = "HostLevelAfterI";

void LayLevelCode() {
  // Seven nops lead from the entry at 0x4879a0 to the first call at 0x4879a7.
  LayFill(addr::LEVEL_ROUTINE, addr::IDE_NAMES_CALL_SITE - addr::LEVEL_ROUTINE, 0x90);
  LayCall(addr::IDE_NAMES_CALL_SITE, AddressOf(reinterpret_cast<const void*>(&IdeNameList)));
  const uint32_t mark = addr::LEVEL_BETWEEN_MARK;
  // FF 05 takes an absolute address, low byte first: mark 0x420800 becomes 00 08 42 00. The six
  // bytes fill 0x4879ac to 0x4879b1 exactly, up to the second call.
  LayBytes(addr::LEVEL_BETWEEN_CALLS,
           {0xFF, 0x05, uint8_t(mark), uint8_t(mark >> 8), uint8_t(mark >> 16), uint8_t(mark >> 24)});
  LayCall(addr::LEVEL_FILES_CALL_SITE, AddressOf(reinterpret_cast<const void*>(&LevelFileLoad)));
  // The second call ends at 0x4879b6, so the ret belongs at 0x4879b7.
  LayBytes(addr::LEVEL_ROUTINE_END - 1, {0xC3});
}

void Reset() {
  LayLevelCode();
  Route(addr::LEVEL_IDE_NAME, &IdeName);
  Route(addr::LEVEL_LOAD_IDE, &LoadIde);
  Route(addr::LEVEL_LOAD_IPL, &LoadIpl);
  Route(addr::LEVEL_BEFORE_A, &Step<BEFORE_A>);
  Route(addr::LEVEL_BEFORE_B, &Step<BEFORE_B>);
  Route(addr::LEVEL_BEFORE_C, &BeforeC);
  Route(addr::LEVEL_BEFORE_D, &Step<BEFORE_D>);
  Route(addr::LEVEL_AFTER_A, &AfterA);
  Route(addr::LEVEL_AFTER_B, &Step<AFTER_B>);
  Route(addr::LEVEL_AFTER_C, &Step<AFTER_C>);
  Route(addr::LEVEL_AFTER_D, &Step<AFTER_D>);
  Route(addr::LEVEL_AFTER_E, &Step<AFTER_E>);
  Route(addr::LEVEL_AFTER_F, &Step<AFTER_F>);
  Route(addr::LEVEL_AFTER_G, &Step<AFTER_G>);
  Route(addr::LEVEL_AFTER_H, &Step<AFTER_H>);
  Route(addr::LEVEL_AFTER_I, &Step<AFTER_I>);
}

}  // namespace

void RunLevelLoading() { reinterpret_cast<void(SIM_CDECL*)()>(static_cast<uintptr_t>(addr::LEVEL_ROUTINE))(); }

// The mark lies inside the host range, so ClearHostRange zeroes the count; Reset above leaves it
// alone.
int LevelCodeBetweenCallsRuns() { return At<int32_t>(addr::LEVEL_BETWEEN_MARK); }

SIM_HOST_COMPONENT(levelLoading, "level loading", &Reset, nullptr, nullptr);

}  // namespace sim
