// The test-access build's registry of internals: every name stands once and
// leads to its internal, whichever table registered it.
#include <map>
#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

class TestAccess : public HostTest {};

TEST_F(TestAccess, EveryNameIsRegisteredOnceAndFound) {
  LoadModuleIn(1);
  auto* nameAt = sim::InternalRoutine<const char*(int)>("InternalNameAt");
  ASSERT_NE(nameAt, nullptr);
  EXPECT_EQ(nameAt(-1), nullptr);

  std::map<std::string, int> times;
  for (int i = 0; const char* name = nameAt(i); ++i) ++times[name];
  for (const auto& [name, count] : times) {
    EXPECT_EQ(count, 1) << name << " is registered " << count << " times";
    EXPECT_NE(sim::InternalAddress(name.c_str()), nullptr) << name;
  }
  // The last name of each access file's tables: none is cut off.
  const std::vector<std::string> lastOfEachTable = {
      "HostPresentFrame",    "DllMain",           "buildIdAtFirstInitialiser", "avx2Present",
      "LoadFixedLevelFiles", "EditorOverlayDraw", "printScreenLatch",          "blurShadow",
      "tweakTargetsB",       "InternalNameAt"};
  for (const std::string& name : lastOfEachTable) EXPECT_EQ(times.count(name), 1u) << name;
}

}  // namespace
