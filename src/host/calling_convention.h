// How the module calls the host and how the host calls the module: the
// host's two calling conventions, and a call through a host address. No host
// address stands here (those are host/host_binding.h's), so a header that
// only declares routines of one convention includes this alone.
#pragma once

#include <cstdint>

// A plain host call is cdecl: arguments on the stack, the caller pops them.
#define HOST_CDECL __attribute__((cdecl))
// A member call is thiscall: receiver in ECX, stack arguments popped by the callee.
#define HOST_THISCALL __attribute__((thiscall))

// A host routine at an address, as a pointer of the routine's own convention.
template <typename Fn>
inline Fn HostRoutineAt(uint32_t address) {
  return reinterpret_cast<Fn>(address);
}
