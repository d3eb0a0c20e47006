// A run of the host ends with its scope, however it started, and a module
// that cannot load is named with why.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/host_run.h"
#include "front/session.h"
#include "host_fixture.h"
#include "scratch_folder.h"
#include "test_environment.h"

namespace {

// A run ends with its scope, however it started: the module unloaded and
// the current folder the one it started in.
class HostRunScope : public HostTest {
 protected:
  static std::string CurrentFolder() {
    char here[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, here);
    return here;
  }
  std::string LongFolder() const { return folder + std::string(250, 'x'); }
  // The scratch folder's removal cannot reach into it.
  void TearDown() override {
    for (const std::string& f : {LongFolder() + "\\DATA", LongFolder()})
      RemoveDirectoryW(std::filesystem::path("\\\\?\\" + f).wstring().c_str());
    HostTest::TearDown();
  }
  ScratchFolder scratch{"sundial-run"};
  const std::string folder = scratch.prefix();
};

TEST_F(HostRunScope, StopsWhenItEndsOrCannotStart) {
  std::ofstream(folder + "a-file", std::ios::binary) << "x";
  std::filesystem::create_directory(folder + "made");
  std::ofstream(folder + "bad.dat", std::ios::binary) << "1 2 3\n";
  struct Case {
    const char* name;
    std::string module, out, table;
    int status;
    std::string error;  // the start of it
  };
  const Case cases[] = {
      {"started in its folder", TEST_ACCESS_MODULE, folder + "made", "", sim::RUN_DONE, ""},
      // Nothing is made before something is written there.
      {"started before its folder is made", TEST_ACCESS_MODULE, folder + "out", "", sim::RUN_DONE, ""},
      {"no module", folder + "none.asi", folder + "out", "", sim::RUN_FAILED, "cannot load the module"},
      {"folder cannot be made", TEST_ACCESS_MODULE, folder + "a-file\\out", "", sim::RUN_FAILED,
       "cannot make the folder"},
      // Too long a path to be the current folder: the host would save into
      // the folder the run started in.
      {"folder too long to enter", TEST_ACCESS_MODULE, LongFolder(), "", sim::RUN_FAILED,
       "cannot make " + LongFolder() + "\\ the current folder"},
      {"bad table", TEST_ACCESS_MODULE, folder + "out", folder + "bad.dat", sim::RUN_REFUSED, folder},
  };
  const std::string before = CurrentFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::HostRunOptions options;
    options.module = c.module;
    options.outFolder = c.out;
    options.table = c.table;
    {
      const sim::HostRun run(options);
      EXPECT_EQ(run.Status(), c.status);
      EXPECT_EQ(run.Error().rfind(c.error, 0), 0u) << run.Error();
      EXPECT_EQ(sim::LoadedModule() != nullptr, c.status == sim::RUN_DONE);
      if (c.status == sim::RUN_DONE) {
        EXPECT_EQ(CurrentFolder() != before, c.out == folder + "made");
      }
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "out"));
    EXPECT_EQ(sim::LoadedModule(), nullptr);
    EXPECT_EQ(CurrentFolder(), before);
  }
}

// A module the system will not load is named with why: what the file is
// and the system's error code. Nothing is written, and nothing ran.
TEST_F(HostRunScope, ModuleThatCannotLoadSaysWhyAndWritesNothing) {
  const std::string testAccess = std::string(sim::ModuleFolder()) + TEST_ACCESS_MODULE;
  std::ofstream(folder + "text.asi", std::ios::binary) << "not a module\n";
  // The same module marked for x86-64 in its file header.
  {
    std::ifstream in(testAccess, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 0x100u);
    const uint32_t pe = *reinterpret_cast<const uint32_t*>(&bytes[0x3c]);
    bytes[pe + 4] = char(0x64);
    bytes[pe + 5] = char(0x86);
    std::ofstream(folder + "wide.asi", std::ios::binary) << bytes;
  }
  std::ofstream(folder + "frames.session", std::ios::binary) << "frames 1\n";
  struct Case {
    std::string module;
    const char* reason;  // after "cannot load the module FILE: "
  };
  const Case cases[] = {
      {folder + "none.asi", "not found (error 126)"},
      {folder + "text.asi", "not a DLL (error 193)"},
      {folder + "wide.asi", "not 32-bit (error 193)"},
      {"refusing.dll", "its initialisation failed (error 1114)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    sim::SessionOptions options;
    options.module = c.module;
    options.script = folder + "frames.session";
    options.outFolder = folder + "out";
    sim::SessionOutcome outcome;
    std::string report, error;
    EXPECT_EQ(sim::PlaySession(options, outcome, report, error), sim::RUN_FAILED);
    // Named as given, a bare name too, never as the full path the system was given.
    EXPECT_EQ(error, "cannot load the module " + c.module + ": " + c.reason);
    EXPECT_EQ(report, "");
    EXPECT_EQ(sim::FrameNumber(), 0);
    EXPECT_EQ(sim::LoadedModule(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(options.outFolder)) << "something was written";
  }
}

}  // namespace
