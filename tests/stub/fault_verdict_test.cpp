// Faults that nothing handles, for tests/scripts/fault_verdict.sh: each must
// end the test program with a failure that names the test, the address and
// the module, after the line the test printed. Disabled, so that an ordinary run never meets them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "model/host_memory.h"

namespace {

void WriteThroughNull() { *static_cast<volatile int*>(nullptr) = 1; }

// A line left in the C runtime's buffer, as a program that crashes leaves
// what it printed last: the fault's report must still bring it out. Put
// with fputs, which fills the stream's buffer; the runtime's printf flushes
// a stream that has no buffer of its own yet.
void PrintUnflushed() { std::fputs("printed before the fault, not flushed\n", stdout); }

DWORD WINAPI Idle(LPVOID) { return 0; }
DWORD WINAPI Fault(LPVOID) {
  WriteThroughNull();
  return 0;
}

// Recursion without end, as far as the compiler can tell.
volatile bool deeper = true;
int Deeper(int n) {
  volatile char frame[512];
  frame[0] = char(n);
  return deeper ? Deeper(n + 1) + frame[0] : n;
}

void RunThread(LPTHREAD_START_ROUTINE routine) {
  HANDLE thread = CreateThread(nullptr, 0, routine, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

// A second thread that has come and gone once let a fault on the main
// thread end the program with exit code 0.
TEST(FaultVerdict, DISABLED_MainThreadAfterAThreadEnded) {
  PrintUnflushed();
  RunThread(&Idle);
  WriteThroughNull();
}

TEST(FaultVerdict, DISABLED_SecondThread) {
  PrintUnflushed();
  RunThread(&Fault);
}

// An illegal instruction laid in host code, called: the fault stands at a
// host address.
TEST(FaultVerdict, DISABLED_HostCode) {
  constexpr uint32_t SITE = 0x500000;
  PrintUnflushed();
  sim::LayBytes(SITE, {0x0F, 0x0B});  // ud2
  reinterpret_cast<void (*)()>(static_cast<uintptr_t>(SITE))();
}

// No fault, a failure: the program ends with the verdict, what it printed
// flushed, after a thread of the test's own has come and gone.
TEST(FaultVerdict, DISABLED_FailsWithoutAFault) {
  PrintUnflushed();
  RunThread(&Idle);
  ADD_FAILURE() << "the failure the verdict reports";
}

// The report is made on what is left of the thread's stack.
TEST(FaultVerdict, DISABLED_StackOverflow) {
  PrintUnflushed();
  Deeper(0);
}

}  // namespace
