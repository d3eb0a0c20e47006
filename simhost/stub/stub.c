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
 * thread has come and gone it even ends the process with exit code 0.
 *
 * Built with SIM_WINDOW_STARTER (and the GUI subsystem), the same stub is the
 * window starter that Explorer runs: no console, and the live window on the
 * table it is given (StarterArguments); what the run says on standard error
 * when it refuses is shown in a message box, since no console is there. */
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#include <shlobj.h>

#include "model/host_range.h"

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
// stack (an overflow), too few for the report. The reporter waits on a
// condition, not on an event: Wine ends a thread that waits in its server
// (as on an event) with a signal that, on a busy machine, now and then
// catches it a second time as it dies, and then kills the whole process
// with SIGSEGV as it ends, its work done; a thread waiting on a condition
// waits in the kernel, and is not caught so.
static EXCEPTION_POINTERS* volatile fault;
static DWORD faultThread;
static BOOL reporting;  // whether the reporter runs
static SRWLOCK faultLock = SRWLOCK_INIT;
static CONDITION_VARIABLE faultHandedOver = CONDITION_VARIABLE_INIT;
static BOOL handedOver;  // under faultLock: fault and faultThread stand

static DWORD WINAPI Reporter(LPVOID unused) {
  (void)unused;
  AcquireSRWLockExclusive(&faultLock);
  while (!handedOver) SleepConditionVariableSRW(&faultHandedOver, &faultLock, INFINITE, 0);
  ReleaseSRWLockExclusive(&faultLock);
  ReportAndEnd(fault, faultThread);
  return 0;
}

static LONG WINAPI OnUnhandledFault(EXCEPTION_POINTERS* info) {
  // The first fault is reported; a thread that faults after it waits for the end.
  if (InterlockedCompareExchangePointer((void* volatile*)&fault, info, NULL) == NULL) {
    faultThread = GetCurrentThreadId();
    if (!reporting) ReportAndEnd(info, faultThread);
    AcquireSRWLockExclusive(&faultLock);
    handedOver = TRUE;
    WakeConditionVariable(&faultHandedOver);
    ReleaseSRWLockExclusive(&faultLock);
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

// The program's file name without ".exe", which its messages begin with
// ("simhost", or "sundial-tools" in the modder's kit).
static void ProgramName(wchar_t name[MAX_PATH]) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(NULL, path, MAX_PATH);
  const wchar_t* file = length && length < MAX_PATH ? wcsrchr(path, L'\\') : NULL;
  wcscpy(name, file ? file + 1 : L"simhost");
  const size_t size = wcslen(name);
  if (size > 4 && _wcsicmp(name + size - 4, L".exe") == 0) name[size - 4] = 0;
}

#ifdef SIM_WINDOW_STARTER
#define STARTER_TITLE L"Sundial tools"

static void Refuse(const wchar_t* text) { MessageBoxW(NULL, text, STARTER_TITLE, MB_OK | MB_ICONERROR); }

static char* Utf8Of(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, NULL, 0, NULL, NULL);
  char* utf8 = size > 0 ? malloc((size_t)size) : NULL;
  if (utf8 && !WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, size, NULL, NULL)) utf8[0] = 0;
  return utf8;
}

// "...\DATA\timecyc.dat", in any case: a game folder's own table, which the
// window works on in place. The run decides the same for --table; the
// starter must know it to leave --out away for such a file.
static int IsGameTable(const wchar_t* path) {
  const wchar_t* name = wcsrchr(path, L'\\');
  const wchar_t* slash = wcsrchr(path, L'/');
  if (slash > name) name = slash;
  if (!name || name - path < 5 || _wcsicmp(name + 1, L"timecyc.dat") != 0) return 0;
  const wchar_t* folder = name - 4;
  return _wcsnicmp(folder, L"DATA", 4) == 0 &&
         (folder == path || folder[-1] == L'\\' || folder[-1] == L'/' || folder[-1] == L':');
}

// A folder the user owns, for the saves of a table that has no game folder:
// Sundial under their documents, never the kit's own folder.
static int SavesFolder(wchar_t* folder) {
  if (FAILED(SHGetFolderPathW(NULL, CSIDL_PERSONAL, NULL, SHGFP_TYPE_CURRENT, folder))) return 0;
  if (wcslen(folder) + 10 >= MAX_PATH) return 0;
  wcscat(folder, L"\\Sundial");
  return 1;
}

// The window's arguments: a table dropped on the starter (its only
// argument), else the game's table in the folder the starter stands in,
// else the day the host has. Null, with a message shown, when the starter
// was given anything else.
static char** StarterArguments(int* argc) {
  int given = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &given);
  if (!wide) return NULL;
  wchar_t table[MAX_PATH] = L"", out[MAX_PATH] = L"";
  if (given == 2 && wide[1][0] != L'-') {
    const DWORD length = GetFullPathNameW(wide[1], MAX_PATH, table, NULL);
    if (!length || length >= MAX_PATH) {
      Refuse(L"The dropped file's path is too long for the window.");
      LocalFree(wide);
      return NULL;
    }
  } else if (given == 1) {
    DWORD length = GetModuleFileNameW(NULL, table, MAX_PATH);
    wchar_t* name = wcsrchr(table, L'\\');
    if (!length || length >= MAX_PATH || !name || (size_t)(name - table) + 20 >= MAX_PATH) return NULL;
    wcscpy(name + 1, L"DATA\\timecyc.dat");
    if (GetFileAttributesW(table) == INVALID_FILE_ATTRIBUTES) table[0] = 0;
  } else {
    Refuse(
        L"Drop one timecyc.dat on this program, or double-click it.\n\n"
        L"For the options, run sundial-tools.exe from a command prompt (sundial-tools.exe --help).");
    LocalFree(wide);
    return NULL;
  }
  LocalFree(wide);
  if (!table[0] || !IsGameTable(table)) {
    if (!SavesFolder(out)) {
      Refuse(L"Cannot find your Documents folder, where the window would save.");
      return NULL;
    }
  }
  // A test of the starter names a folder in SUNDIAL_TEST_PROBE: the window
  // writes what it shows there (shown.png, as with --test-picture) and
  // prints its keyboard focus and frames into window.out there, since a
  // started program's output reaches no pipe. Nothing a user starts sets it.
  wchar_t probe[MAX_PATH] = L"";
  const DWORD probeLength = GetEnvironmentVariableW(L"SUNDIAL_TEST_PROBE", probe, MAX_PATH);
  if (probeLength && probeLength + 12 < MAX_PATH) {
    wchar_t output[MAX_PATH];
    wcscpy(output, probe);
    wcscat(output, L"\\window.out");
    HANDLE file = CreateFileW(output, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) SetStdHandle(STD_OUTPUT_HANDLE, file);
    wcscat(probe, L"\\shown.png");
  } else {
    probe[0] = 0;
  }
  char** utf8 = calloc(9, sizeof *utf8);
  if (!utf8) return NULL;
  *argc = 0;
  utf8[(*argc)++] = "sundial-window";
  utf8[(*argc)++] = "--window";
  if (table[0]) {
    utf8[(*argc)++] = "--table";
    utf8[(*argc)++] = Utf8Of(table);
  }
  if (out[0]) {
    utf8[(*argc)++] = "--out";
    utf8[(*argc)++] = Utf8Of(out);
  }
  if (probe[0]) {
    utf8[(*argc)++] = "--test-picture";
    utf8[(*argc)++] = Utf8Of(probe);
  }
  for (int i = 0; i < *argc; ++i)
    if (!utf8[i]) return NULL;
  return utf8;
}

// What the run writes on standard error, gathered on a thread of its own
// so that a long text cannot fill the pipe and stop the run.
static HANDLE errorRead;
static char errorText[4096];
static DWORD WINAPI GatherErrors(LPVOID unused) {
  (void)unused;
  DWORD got, used = 0;
  char chunk[512];
  while (ReadFile(errorRead, chunk, sizeof chunk, &got, NULL) && got > 0) {
    if (got > sizeof errorText - 1 - used) got = sizeof errorText - 1 - used;
    memcpy(errorText + used, chunk, got);
    used += got;
  }
  return 0;
}

static int RunStarter(SimMainFn simMain) {
  int argc = 0;
  char** argv = StarterArguments(&argc);
  if (!argv) return 2;
  HANDLE errorWrite = NULL;
  HANDLE gatherer = NULL;
  if (CreatePipe(&errorRead, &errorWrite, NULL, 0)) {
    SetStdHandle(STD_ERROR_HANDLE, errorWrite);
    gatherer = CreateThread(NULL, 0, &GatherErrors, NULL, 0, NULL);
  }
  const int rc = simMain(argc, argv);
  if (errorWrite) CloseHandle(errorWrite);
  if (gatherer) WaitForSingleObject(gatherer, 5000);
  if (rc != 0) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, errorText, -1, NULL, 0);
    wchar_t* text = size > 1 ? malloc((size_t)size * sizeof *text) : NULL;
    if (text && MultiByteToWideChar(CP_UTF8, 0, errorText, -1, text, size)) {
      // The run names the program first, as on a console; a message box needs no name.
      wchar_t program[MAX_PATH + 2];
      ProgramName(program);
      wcscat(program, L": ");
      Refuse(wcsncmp(text, program, wcslen(program)) == 0 ? text + wcslen(program) : text);
    } else {
      Refuse(L"The window could not be started.");
    }
  }
  return rc;
}
#endif

// A start-up failure: on standard error, or in a message box from the
// window starter.
static int StartFailed(const char* format, ...) {
  char text[MAX_PATH + 128];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
#ifdef SIM_WINDOW_STARTER
  MessageBoxA(NULL, text, "Sundial tools", MB_OK | MB_ICONERROR);
#else
  wchar_t program[MAX_PATH];
  ProgramName(program);
  fprintf(stderr, "%ls: %s\n", program, text);
#endif
  return 70;
}

int main(int argc, char** argv) {
  // Before anything else, so that the DLL's start-up is covered too.
  mainThread = GetCurrentThreadId();
  // Without the reporter, a fault is reported on the thread it stands on.
  HANDLE reporter = CreateThread(NULL, 0, &Reporter, NULL, 0, NULL);
  reporting = reporter != NULL;
  if (reporter) CloseHandle(reporter);
  SetUnhandledExceptionFilter(&OnUnhandledFault);
  uintptr_t begin = (uintptr_t)hostImage;
  uintptr_t end = begin + sizeof hostImage;
  if (begin > SIM_HOST_RANGE_BEGIN || end < SIM_HOST_RANGE_END) {
    return StartFailed("image array at %#lx..%#lx does not cover the host range", (unsigned long)begin,
                       (unsigned long)end);
  }
  DWORD old;
  if (!VirtualProtect((void*)SIM_HOST_RANGE_BEGIN, SIM_HOST_RANGE_END - SIM_HOST_RANGE_BEGIN, PAGE_EXECUTE_READWRITE,
                      &old)) {
    return StartFailed("cannot make the host range executable (error %lu)", GetLastError());
  }
  HMODULE model = LoadLibraryA(SIM_DLL);
  if (!model) {
    return StartFailed("cannot load %s (error %lu)", SIM_DLL, GetLastError());
  }
  SimMainFn simMain = (SimMainFn)(void*)GetProcAddress(model, "SimMain");
  if (!simMain) {
    return StartFailed("%s has no SimMain", SIM_DLL);
  }
  runningTest = (SimRunningTestFn)(void*)GetProcAddress(model, "SimRunningTest");
#ifdef SIM_WINDOW_STARTER
  (void)argc;
  (void)argv;
  return RunStarter(simMain);
#endif
  int utf8Count = 0;
  char** utf8 = Utf8Arguments(&utf8Count);
  int rc = utf8 ? simMain(utf8Count, utf8) : simMain(argc, argv);
  fflush(stdout);
  return rc;
}
