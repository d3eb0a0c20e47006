// A fresh simulated host and a freshly loaded module for every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "builds.h"
#include "call_log.h"
#include "components.h"
#include "frame.h"
#include "host_addresses.h"
#include "host_memory.h"
#include "module.h"

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::ResetHost(); }
  void TearDown() override { sim::UnloadModule(); }

  // Presents the build and loads the module into the host as it stands.
  void LoadModuleIn(int build, const char* file = sim::TEST_ACCESS_MODULE) {
    sim::PresentBuild(build);
    ASSERT_NE(sim::LoadModule(file), nullptr) << "cannot load " << file;
  }
};

// The editor hook set as it stands once the test-access build is attached:
// the per-frame call's four displacement bytes, the drawing branch's
// displacement and the jump.
inline std::map<uint32_t, uint8_t> EditorPatches() {
  namespace addr = sim::addr;
  std::map<uint32_t, uint8_t> bytes;
  auto branch = [&](uint32_t site, const char* routine) {
    const std::vector<uint8_t> rel = sim::Rel32Bytes(site, sim::AddressOf(sim::InternalAddress(routine)));
    for (int i = 0; i < 4; ++i) bytes[site + 1 + i] = rel[i];
  };
  branch(addr::FRAME_CALL_SITE, "EditorFrameUpdate");
  bytes[addr::DRAW_BRANCH_DISPLACEMENT] = 0x4C;
  bytes[addr::DRAW_JUMP_SITE] = 0xE9;
  branch(addr::DRAW_JUMP_SITE, "OverlayTrampoline");
  return bytes;
}
