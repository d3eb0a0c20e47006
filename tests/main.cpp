// The test program runs inside the simulated host: the stub owns the host's
// address range and calls this.
#include <gtest/gtest.h>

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

}  // namespace

extern "C" __declspec(dllexport) const char* SimRunningTest() { return runningTest; }

extern "C" __declspec(dllexport) int SimMain(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new RunningTest);
  return RUN_ALL_TESTS();
}
