// A fresh simulated host and a freshly loaded module for every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "facts/editor_facts.h"
#include "model/builds.h"
#include "model/call_log.h"
#include "model/components.h"
#include "model/frame.h"
#include "model/host_addresses.h"
#include "model/host_memory.h"
#include "model/module.h"
#include "module_internals.h"

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::ResetHost(); }
  void TearDown() override { sim::UnloadModule(); }

  // Presents the build and loads the module into the host as it stands.
  void LoadModuleIn(int build, const char* file = TEST_ACCESS_MODULE) {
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
  auto branch = [&](uint32_t site, uint32_t routine) {
    const std::vector<uint8_t> rel = sim::Rel32Bytes(site, routine);
    for (int i = 0; i < 4; ++i) bytes[site + 1 + i] = rel[i];
  };
  branch(addr::FRAME_CALL_SITE, internals::AddressOf(internals::EditorFrameUpdate()));
  bytes[addr::DRAW_BRANCH_DISPLACEMENT] = sim::DRAW_BRANCH_TO_JUMP;
  bytes[addr::DRAW_JUMP_SITE] = 0xE9;
  branch(addr::DRAW_JUMP_SITE, internals::AddressOf(internals::OverlayTrampoline()));
  return bytes;
}

// The same for the shipped module, which shows no routine addresses: the
// bytes are read where they stand, once both re-aimed sites are seen to lead
// into the loaded module. Frames run through them show where they lead.
inline std::map<uint32_t, uint8_t> EditorPatchesAsWritten() {
  namespace addr = sim::addr;
  EXPECT_TRUE(sim::InLoadedModule(sim::Rel32Target(addr::FRAME_CALL_SITE)))
      << "the frame call does not reach the module";
  EXPECT_TRUE(sim::InLoadedModule(sim::Rel32Target(addr::DRAW_JUMP_SITE)))
      << "the drawing jump does not reach the module";
  std::map<uint32_t, uint8_t> bytes;
  for (uint32_t a = addr::FRAME_CALL_SITE + 1; a < addr::FRAME_CALL_SITE + 5; ++a) bytes[a] = sim::At<uint8_t>(a);
  bytes[addr::DRAW_BRANCH_DISPLACEMENT] = sim::DRAW_BRANCH_TO_JUMP;
  bytes[addr::DRAW_JUMP_SITE] = 0xE9;
  for (uint32_t a = addr::DRAW_JUMP_SITE + 1; a < addr::DRAW_JUMP_SITE + 5; ++a) bytes[a] = sim::At<uint8_t>(a);
  return bytes;
}
