// A fresh simulated host and a freshly loaded module for every test.
#pragma once

#include <gtest/gtest.h>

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
