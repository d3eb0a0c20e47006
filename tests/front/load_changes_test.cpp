// The listing of changed bytes (simhost without --script or --window): it
// says only what it saw of the module that was loaded, the host bytes that
// changed and where the editor's sites lead now, whatever that module is.
#include "front/load_changes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>

#include "core/host_run.h"
#include "model/components.h"
#include "scratch_folder.h"
#include "test_environment.h"

namespace {

TEST(LoadChangesListing, SaysWhatTheLoadedModuleDidAndWhereTheEditorsSitesLead) {
  struct Case {
    const char* name;
    std::string module;
    int build;
    std::vector<std::string> lines;  // in the listing, in this order
  };
  const Case cases[] = {
      {"the editor on its build",
       ProductModule(),
       1,
       {"simulated host: presenting build 1", ": 10 host bytes changed", "  0x48e417: 08 -> 4c",
        "  per-frame call at 0x48e49b: leads into the module (0x",
        "  drawing path's short jump at 0x48e416: leads to 0x48e464, the drawing path's jump site",
        "  drawing path's jump site at 0x48e464: leads into the module (0x", "all three lead into the module"}},
      {"the editor on a build it does not install on",
       ProductModule(),
       4,
       {"simulated host: presenting build 4", ": 0 host bytes changed",
        "  per-frame call at 0x48e49b: leads to 0x48c850, the host's routine",
        "  drawing path's short jump at 0x48e416: leads to 0x48e420, the host's drawing step",
        "  drawing path's jump site at 0x48e464: holds no jump (its first byte is a2)",
        "not all three lead into the module"}},
      // Another plug-in that takes over the per-frame call, and nothing else.
      {"a neighbour plug-in",
       "neighbour.dll",
       4,
       {"simulated host: presenting build 4", "loaded neighbour.dll: 4 host bytes changed", "  0x48e49c: b0 -> ",
        "  per-frame call at 0x48e49b: leads into the module (0x",
        "  drawing path's short jump at 0x48e416: leads to 0x48e420, the host's drawing step",
        "not all three lead into the module"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string listing, error;
    ASSERT_EQ(sim::ListLoadChanges(c.build, c.module, listing, error), sim::RUN_DONE) << error;
    size_t at = 0;
    for (const std::string& line : c.lines) {
      const size_t found = listing.find(line, at);
      EXPECT_NE(found, std::string::npos) << "\"" << line << "\" not after " << at << " in\n" << listing;
      if (found != std::string::npos) at = found + line.size();
    }
    // A product module exports nothing, so nothing tells which build it detected.
    EXPECT_EQ(listing.find("detected"), std::string::npos) << listing;
  }
}

// The module loaded by a plug-in loader: the editor's sites lead into the
// plug-in, at its own address, which is neither the loaded module nor the
// host's routine.
TEST(LoadChangesListing, APlugInOfTheLoadedModuleIsNamedByItsAddressOnly) {
  ScratchFolder plugins{"sundial-listing-plugins"};
  const std::string plugin = plugins.prefix() + "timecycle-editor.asi";
  ASSERT_TRUE(CopyFileA(ProductModule(), plugin.c_str(), FALSE));
  SetEnvironmentVariableA("SUNDIAL_TEST_PLUGIN_FOLDER", plugins.path().string().c_str());
  std::string listing, error;
  const int rc = sim::ListLoadChanges(1, "sundial_test_loader.dll", listing, error);
  SetEnvironmentVariableA("SUNDIAL_TEST_PLUGIN_FOLDER", nullptr);
  ASSERT_EQ(rc, sim::RUN_DONE) << error;

  const std::string call = "  per-frame call at 0x48e49b: leads to 0x";
  const size_t at = listing.find(call);
  ASSERT_NE(at, std::string::npos) << listing;
  const uintptr_t target = std::strtoul(listing.c_str() + at + call.size(), nullptr, 16);
  HMODULE into = nullptr;
  char name[MAX_PATH] = "";
  ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<const char*>(target), &into))
      << "the call leads into no module: " << listing;
  GetModuleFileNameA(into, name, MAX_PATH);
  EXPECT_TRUE(std::filesystem::equivalent(name, plugin)) << "it leads into " << name;
  EXPECT_EQ(listing.find("the host's routine"), std::string::npos) << listing;
  EXPECT_NE(listing.find("not all three lead into the module\n"), std::string::npos) << listing;

  // The host's code leads into the plug-in: laid afresh before it goes.
  sim::ResetHost();
  FreeLibrary(into);
}

TEST(LoadChangesListing, AModuleThatCannotLoadListsNoChanges) {
  std::string listing, error;
  EXPECT_EQ(sim::ListLoadChanges(2, "missing.asi", listing, error), sim::RUN_FAILED);
  EXPECT_EQ(listing, "simulated host: presenting build 2\n");
  EXPECT_NE(error.find("missing.asi: not found (error 126)"), std::string::npos) << error;
}

}  // namespace
