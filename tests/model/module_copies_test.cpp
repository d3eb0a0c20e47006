// The simulated host loads a fresh copy of the module file each time: a
// module whose hooks lead into it pins itself, and a pinned copy's file
// stays until its process has ended, when a later process removes it.
#include <windows.h>

#include <cstdio>
#include <string>

#include "base/wide_text.h"
#include "host_fixture.h"

namespace {

std::wstring LoadedFile() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(sim::LoadedModule(), path, MAX_PATH);
  return path;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

using ModuleCopies = HostTest;

TEST_F(ModuleCopies, EachLoadAttachesAfreshThoughAnEarlierOnePinnedItself) {
  LoadModuleIn(1);
  sim::UnloadModule();
  sim::ResetHost();
  LoadModuleIn(1);
  EXPECT_TRUE(sim::InLoadedModule(sim::Rel32Target(sim::addr::FRAME_CALL_SITE))) << "the second load did not attach";

  // A copy that did not pin itself goes with its unload.
  sim::ResetHost();
  LoadModuleIn(2);
  const std::wstring copy = LoadedFile();
  ASSERT_TRUE(Exists(copy));
  sim::UnloadModule();
  EXPECT_FALSE(Exists(copy));
}

// The test program again, running one test with sharding off, its output
// dropped; exit code 0 once it has ended.
bool RunTestProgram(const char* filter, HANDLE* process) {
  const char* const sharding[] = {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER"};
  std::string saved[3];
  for (int i = 0; i < 3; ++i) {
    char value[512];
    const DWORD n = GetEnvironmentVariableA(sharding[i], value, sizeof value);
    saved[i] = n > 0 && n < sizeof value ? value : "";
    SetEnvironmentVariableA(sharding[i], nullptr);
  }
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring line = L"\"" + std::wstring(program) + L"\" --gtest_filter=" + sim::WideFromUtf8(filter);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = start.hStdError = nul;
  PROCESS_INFORMATION info = {};
  const bool started =
      CreateProcessW(program, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &start, &info);
  for (int i = 0; i < 3; ++i) SetEnvironmentVariableA(sharding[i], saved[i].empty() ? nullptr : saved[i].c_str());
  CloseHandle(nul);
  if (!started) return false;
  CloseHandle(info.hThread);
  WaitForSingleObject(info.hProcess, 60000);
  DWORD code = 1;
  GetExitCodeProcess(info.hProcess, &code);
  *process = info.hProcess;
  return code == 0;
}

TEST_F(ModuleCopies, ThoseOfAnEndedProcessGoWithTheFirstCopyOfALaterOne) {
  // A process whose module pinned itself leaves its copy behind (though a
  // process that others start meanwhile may remove it at once).
  HANDLE pinned = nullptr, later = nullptr;
  ASSERT_TRUE(RunTestProgram("ModuleCopies.EachLoadAttachesAfreshThoughAnEarlierOnePinnedItself", &pinned));
  const std::wstring left = sim::WideFromUtf8(sim::CopyFolderOf(pinned));
  // A file among this running process's copies that no module holds.
  const std::wstring own = sim::WideFromUtf8(sim::NewCopyFolder()) + L"unheld.txt";
  std::FILE* file = _wfopen(own.c_str(), L"w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);

  ASSERT_TRUE(RunTestProgram("ModuleCopies.EachLoadAttachesAfreshThoughAnEarlierOnePinnedItself", &later));
  EXPECT_FALSE(Exists(left));
  EXPECT_TRUE(Exists(own)) << "a running process's copies stay";
  CloseHandle(pinned);
  CloseHandle(later);
}

}  // namespace
