// The test program runs inside the simulated host: the stub owns the host's
// address range and calls this.
#include <gtest/gtest.h>

extern "C" __declspec(dllexport) int SimMain(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
