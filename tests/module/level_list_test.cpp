// The fixed level file list: how its install rewrites the host's two calls,
// and what the host's level loading calls once it runs through them.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "model/level_host.h"
#include "model/windows_protect.h"

namespace {

constexpr uint32_t IDE_NAMES_SITE = 0x4879a7;
constexpr uint32_t LEVEL_FILES_SITE = 0x4879b2;

const char* const IDE_NAMES[] = {
    "INDUSTNE\\INDUSTNE.ide", "INDUSTNW\\INDUSTNW.ide", "INDUSTSE\\INDUSTSE.ide", "INDUSTSW\\INDUSTSW.ide",
    "MAKING\\MAKING.ide",     "TEMPPART\\TEMPPART.ide", "INDROADS\\INDROADS.ide", "COMNtop\\COMNtop.ide",
    "COMNbtm\\COMNbtm.ide",   "COMSE\\COMSE.ide",       "COMSW\\COMSW.ide",       "COMROAD\\COMROAD.ide",
    "LANDne\\LANDne.ide",     "LANDsw\\LANDsw.ide",     "SUBROADS\\SUBROADS.ide",
};
const char* const IPL_FILES[] = {
    "COMNtop\\COMNtop.IPL",
    "COMNbtm\\COMNbtm.IPL",
    "COMSE\\COMSE.IPL",
    "COMSW\\COMSW.IPL",
    "CULL.IPL",
    "INDUSTNE\\INDUSTNE.IPL",
    "INDUSTNW\\INDUSTNW.IPL",
    "INDUSTSE\\INDUSTSE.IPL",
    "INDUSTSW\\INDUSTSW.IPL",
    "LANDne\\LANDne.IPL",
    "LANDsw\\LANDsw.IPL",
    "overview.IPL",
    "props.IPL",
};

// The host's log of one run of the host routine after the install: the
// name list's 15 calls, then the level files' 4 + 15 + 13 + 9.
std::vector<std::string> ExpectedLevelLoading() {
  std::vector<std::string> lines;
  for (const char* name : IDE_NAMES) lines.push_back(std::string("HostLevelIdeName(\"") + name + "\")");
  lines.insert(lines.end(),
               {"HostLevelBeforeA()", "HostLevelBeforeB()", "HostLevelBeforeC(this=0x8f6754)", "HostLevelBeforeD()"});
  for (const char* name : IDE_NAMES) lines.push_back(std::string("HostLevelLoadIde(\"DATA\\MAPS\\") + name + "\")");
  for (const char* name : IPL_FILES) lines.push_back(std::string("HostLevelLoadIpl(\"DATA\\MAPS\\") + name + "\")");
  lines.insert(lines.end(), {"HostLevelAfterA(this=0x8f6754)", "HostLevelAfterB()", "HostLevelAfterC()",
                             "HostLevelAfterD()", "HostLevelAfterE()", "HostLevelAfterF()", "HostLevelAfterG()",
                             "HostLevelAfterH()", "HostLevelAfterI()"});
  return lines;
}

class LevelList : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    LoadModuleIn(1);
  }
  static void install() { internals::InstallLevelListHooks()(); }
};

TEST_F(LevelList, InstallRewritesTheLevelFilesCallFirstAndOnlyTheTwoDisplacements) {
  // Not probed: an install that asked for the build would run detection.
  internals::BuildId() = -1;
  const std::vector<uint8_t> oldIde = sim::ReadBytes(IDE_NAMES_SITE + 1, 4);
  const std::vector<uint8_t> oldFiles = sim::ReadBytes(LEVEL_FILES_SITE + 1, 4);
  const std::vector<uint8_t> newIde =
      sim::Rel32Bytes(IDE_NAMES_SITE, internals::AddressOf(internals::ListFixedIdeNames()));
  const std::vector<uint8_t> newFiles =
      sim::Rel32Bytes(LEVEL_FILES_SITE, internals::AddressOf(internals::LoadFixedLevelFiles()));
  const sim::HostSnapshot before = sim::Snapshot();
  sim::RecordProtectionChanges(true);

  install();

  // Each site's four bytes are lifted, written and put back before the next.
  const std::vector<std::string> expected = {
      sim::ProtectionLine(LEVEL_FILES_SITE + 1, oldFiles), sim::ProtectionLine(LEVEL_FILES_SITE + 1, newFiles),
      sim::ProtectionLine(IDE_NAMES_SITE + 1, oldIde), sim::ProtectionLine(IDE_NAMES_SITE + 1, newIde)};
  EXPECT_EQ(sim::ProtectionLines(), expected);
  for (const sim::ByteChange& c : sim::Diff(before)) {
    const bool inIde = c.address > IDE_NAMES_SITE && c.address <= IDE_NAMES_SITE + 4;
    const bool inFiles = c.address > LEVEL_FILES_SITE && c.address <= LEVEL_FILES_SITE + 4;
    EXPECT_TRUE(inIde || inFiles) << sim::Describe({c});
  }
  EXPECT_EQ(sim::ReadBytes(IDE_NAMES_SITE, 5)[0], 0xE8);
  EXPECT_EQ(sim::ReadBytes(LEVEL_FILES_SITE, 5)[0], 0xE8);
  EXPECT_EQ(internals::BuildId(), -1);

  // Again: the same displacements, nothing else.
  const sim::HostSnapshot once = sim::Snapshot();
  install();
  EXPECT_EQ(sim::Describe(sim::Diff(once)), "");
}

TEST_F(LevelList, HostLevelLoadingRunsTheFixedListThroughThePatchedCalls) {
  sim::RunLevelLoading();
  EXPECT_EQ(sim::CallLines(), (std::vector<std::string>{"HostIdeNameList()", "HostLevelFileLoad()"}));

  install();
  sim::ClearCallLog();
  sim::RunLevelLoading();

  EXPECT_EQ(sim::CallLines(), ExpectedLevelLoading());
  // The host's own code between the two calls still runs, once a load.
  EXPECT_EQ(sim::LevelCodeBetweenCallsRuns(), 2);
}

TEST_F(LevelList, InstallWorksTheSameWithoutARecognisedBuild) {
  sim::UnloadModule();
  sim::ResetHost();
  LoadModuleIn(0);
  install();
  sim::ClearCallLog();
  sim::RunLevelLoading();
  EXPECT_EQ(sim::CallLines(), ExpectedLevelLoading());
}

}  // namespace
