// The test program runs inside the simulated host: the stub owns the host's
// address range and calls this.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdio>

namespace {

// The running test's name, kept where the stub's fault filter can read it
// without gtest's locks or the heap: a fault may stand anywhere, on any thread.
char runningTest[256];

class RunningTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& test) override {
    std::snprintf(runningTest, sizeof runningTest, "%s.%s", test.test_suite_name(), test.name());
  }
  void OnTestEnd(const testing::TestInfo&) override { runningTest[0] = '\0'; }
};

// --- The program's end ---------------------------------------------------------
//
// GoogleTest keeps a thread of its own waiting on the main thread, to clean
// up after it once it ends. Were the process ended from the main thread, as
// a program's end does, Wine would wake that thread and end it at the same
// moment; on a busy machine about one run in a hundred then died of SIGSEGV
// in Wine's own code, after every test had passed. So the main thread ends
// first: the waiting thread wakes, cleans up and ends on its own, and a
// thread of our own then ends the process with the tests' verdict, alone
// but for the stub's fault reporter, which waits on a condition, outside
// Wine's server (stub.c says why).

// How many threads of the process, other than the calling one, started in
// this program's own code: GoogleTest's, and any a test left running.
int ThreadsStartedHere() {
  using QueryThread = LONG(WINAPI*)(HANDLE, int, PVOID, ULONG, PULONG);
  constexpr int START_ADDRESS = 9;  // ThreadQuerySetWin32StartAddress
  static const auto query = reinterpret_cast<QueryThread>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
  const auto moduleOf = [](const void* address) {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCSTR>(address), &module);
    return module;
  };
  const HMODULE self = moduleOf(reinterpret_cast<const void*>(&ThreadsStartedHere));
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (!query || !self || snapshot == INVALID_HANDLE_VALUE) return 0;
  int started = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != GetCurrentProcessId() || entry.th32ThreadID == GetCurrentThreadId()) continue;
    HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
    void* start = nullptr;
    if (thread && query(thread, START_ADDRESS, &start, sizeof start, nullptr) == 0 && moduleOf(start) == self)
      ++started;
    if (thread) CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return started;
}

struct Verdict {
  HANDLE mainThread;
  int exitCode;
};
Verdict verdict;

// Waits for the main thread to end, then a while for the threads that
// waited on it, and ends the process with the tests' exit code.
DWORD WINAPI EndTheProcess(void*) {
  WaitForSingleObject(verdict.mainThread, 10000);
  for (int wait = 0; wait < 500 && ThreadsStartedHere() > 0; ++wait) Sleep(10);
  ExitProcess(static_cast<UINT>(verdict.exitCode));
}

}  // namespace

extern "C" __declspec(dllexport) const char* SimRunningTest() { return runningTest; }

extern "C" __declspec(dllexport) int SimMain(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new RunningTest);
  verdict.exitCode = RUN_ALL_TESTS();
  // Ended as a program ends, should no thread be had for the end above.
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &verdict.mainThread, SYNCHRONIZE,
                       FALSE, 0))
    return verdict.exitCode;
  HANDLE ender = CreateThread(nullptr, 0, &EndTheProcess, nullptr, 0, nullptr);
  if (!ender) return verdict.exitCode;
  CloseHandle(ender);
  ExitThread(static_cast<DWORD>(verdict.exitCode));
}
