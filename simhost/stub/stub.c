/* The simulated host's executable. Its only job is to own the host game's
 * address range: the image sits at 0x400000 like the host's, and the zero
 * array below fills .bss up past the highest host address the module uses.
 * Wine maps its own data into that range in any process whose image does not
 * cover it, so the range cannot be allocated later.
 *
 * The host model, the tests and the drivers live in a DLL (loaded anywhere)
 * whose SimMain this stub calls. The stub's own code and data must end below
 * 0x420000, which is why it is plain C.
 *
 * A fault that nothing handles, on any thread, ends the process here with
 * FAULT_EXIT_CODE and one line naming the exception, the address, the module
 * it lies in and, when the DLL can say (SimRunningTest), the test that was
 * running. Left to Wine, such a fault starts its debugger, and once another
 * thread has come and gone it even ends the process with exit code 0. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#define HOST_RANGE_BEGIN 0x420000u
#define HOST_RANGE_SIZE 0x600000u

static unsigned char hostImage[7u << 20];

// A code no run ends with otherwise.
#define FAULT_EXIT_CODE 99

typedef int(__cdecl* SimMainFn)(int argc, char** argv);
// "Suite.Name" of the test running now, or "" between tests.
typedef const char*(__cdecl* SimRunningTestFn)(void);

static SimRunningTestFn runningTest;
static DWORD mainThread;

// "sundial.asi+0x2950" for an address inside a loaded module, "host code"
// inside this image (the host's range), "no module" elsewhere.
static void DescribePlace(uintptr_t address, char* text, size_t size) {
  HMODULE module = NULL;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          (LPCSTR)address, &module)) {
    snprintf(text, size, "no module");
  } else if (module == GetModuleHandleA(NULL)) {
    snprintf(text, size, "host code");
  } else {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, sizeof path);
    const char* name = strrchr(path, '\\');
    snprintf(text, size, "%s+%#lx", name ? name + 1 : path, (unsigned long)(address - (uintptr_t)module));
  }
}

static DWORD WINAPI FlushStandardOutput(LPVOID unused) {
  (void)unused;
  fflush(stdout);
  return 0;
}

static void ReportAndEnd(const EXCEPTION_POINTERS* info, DWORD threadId) {
  const EXCEPTION_RECORD* r = info->ExceptionRecord;
  const uintptr_t address = (uintptr_t)r->ExceptionAddress;
  char place[MAX_PATH + 32], access[64] = "", test[320] = "";
  DescribePlace(address, place, sizeof place);
  if (r->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r->NumberParameters >= 2) {
    const ULONG_PTR kind = r->ExceptionInformation[0];
    snprintf(access, sizeof access, " (%s 0x%08lx)",
             kind == 1   ? "writing"
             : kind == 8 ? "executing"
                         : "reading",
             (unsigned long)r->ExceptionInformation[1]);
  }
  const char* running = runningTest ? runningTest() : "";
  if (running && running[0]) snprintf(test, sizeof test, ", in test %s", running);
  char program[MAX_PATH] = "";
  GetModuleFileNameA(NULL, program, sizeof program);
  const char* name = strrchr(program, '\\');
  char thread[48] = "the main thread";
  if (threadId != mainThread) snprintf(thread, sizeof thread, "thread %#lx", threadId);
  char line[2 * MAX_PATH + 512];
  snprintf(line, sizeof line, "%s: unhandled exception 0x%08lx%s at 0x%08lx (%s) on %s%s\n", name ? name + 1 : program,
           (unsigned long)r->ExceptionCode, access, (unsigned long)address, place, thread, test);
  // What the program printed so far comes first. The faulting thread may
  // hold the stream's lock, so the flush gets a thread and a while of its own.
  HANDLE flusher = CreateThread(NULL, 0, &FlushStandardOutput, NULL, 0, NULL);
  if (flusher) WaitForSingleObject(flusher, 2000);
  DWORD written;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, (DWORD)strlen(line), &written, NULL);
  // At once: no other thread runs on, and no DLL detaches over a broken state.
  TerminateProcess(GetCurrentProcess(), FAULT_EXIT_CODE);
}

// The fault, handed from the thread it stands on to the reporter, a thread
// made at start-up: the faulting thread may be down to the last bytes of its
// stack (an overflow), too few for the report.
static EXCEPTION_POINTERS* volatile fault;
static DWORD faultThread;
static HANDLE faultHandedOver;

static DWORD WINAPI Reporter(LPVOID unused) {
  (void)unused;
  WaitForSingleObject(faultHandedOver, INFINITE);
  ReportAndEnd(fault, faultThread);
  return 0;
}

static LONG WINAPI OnUnhandledFault(EXCEPTION_POINTERS* info) {
  // The first fault is reported; a thread that faults after it waits for the end.
  if (InterlockedCompareExchangePointer((void* volatile*)&fault, info, NULL) == NULL) {
    faultThread = GetCurrentThreadId();
    if (!faultHandedOver || !SetEvent(faultHandedOver)) ReportAndEnd(info, faultThread);
  }
  Sleep(INFINITE);
  return EXCEPTION_EXECUTE_HANDLER;
}

// The arguments as UTF-8, read from the wide command line: the C runtime's
// argv comes through the ANSI code page, which makes "????" of a Cyrillic or
// CJK file name. Null when the command line cannot be read so.
static char** Utf8Arguments(int* argc) {
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), argc);
  if (!wide) return NULL;
  char** utf8 = calloc((size_t)*argc + 1, sizeof *utf8);
  for (int i = 0; utf8 && i < *argc; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, NULL, 0, NULL, NULL);
    utf8[i] = size > 0 ? malloc((size_t)size) : NULL;
    if (!utf8[i] || !WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8[i], size, NULL, NULL)) utf8 = NULL;
  }
  LocalFree(wide);
  return utf8;
}

int main(int argc, char** argv) {
  // Before anything else, so that the DLL's start-up is covered too.
  mainThread = GetCurrentThreadId();
  faultHandedOver = CreateEventA(NULL, TRUE, FALSE, NULL);
  HANDLE reporter = faultHandedOver ? CreateThread(NULL, 0, &Reporter, NULL, 0, NULL) : NULL;
  if (reporter) {
    CloseHandle(reporter);
  } else {
    faultHandedOver = NULL;  // reported on the faulting thread, then
  }
  SetUnhandledExceptionFilter(&OnUnhandledFault);
  uintptr_t begin = (uintptr_t)hostImage;
  uintptr_t end = begin + sizeof hostImage;
  if (begin > HOST_RANGE_BEGIN || end < HOST_RANGE_BEGIN + HOST_RANGE_SIZE) {
    fprintf(stderr, "simhost: image array at %#lx..%#lx does not cover the host range\n", (unsigned long)begin,
            (unsigned long)end);
    return 70;
  }
  DWORD old;
  if (!VirtualProtect((void*)HOST_RANGE_BEGIN, HOST_RANGE_SIZE, PAGE_EXECUTE_READWRITE, &old)) {
    fprintf(stderr, "simhost: cannot make the host range executable (error %lu)\n", GetLastError());
    return 70;
  }
  HMODULE model = LoadLibraryA(SIM_DLL);
  if (!model) {
    fprintf(stderr, "simhost: cannot load %s (error %lu)\n", SIM_DLL, GetLastError());
    return 70;
  }
  SimMainFn simMain = (SimMainFn)(void*)GetProcAddress(model, "SimMain");
  if (!simMain) {
    fprintf(stderr, "simhost: %s has no SimMain\n", SIM_DLL);
    return 70;
  }
  runningTest = (SimRunningTestFn)(void*)GetProcAddress(model, "SimRunningTest");
  int utf8Count = 0;
  char** utf8 = Utf8Arguments(&utf8Count);
  int rc = utf8 ? simMain(utf8Count, utf8) : simMain(argc, argv);
  fflush(stdout);
  return rc;
}
