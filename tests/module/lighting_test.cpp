// The lighting colour hooks: the install's nine retargets, and what the
// host's code at each site gets back and hands its colour routine.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "model/lighting_host.h"
#include "model/windows_protect.h"

namespace {

struct Site {
  uint32_t address;
  // Picks the pair a site is checked against: true for the white hook and its colour record, false
  // for the third-grey ones.
  bool white;
};
// In the order the install must retarget them.
const Site SITES[sim::LIGHTING_SITES] = {
    {0x52661d, false}, {0x526672, true},  {0x526e45, false}, {0x526e57, true},  {0x526f1b, false},
    {0x526f2d, true},  {0x526c5b, false}, {0x526f6b, false}, {0x526f8b, false},
};

const std::vector<float> WHITE = {1, 1, 1, 1};
// The fourth component is 0 here but 1 in WHITE. Both are compared with exact float equality, so
// the thirds must be the same single-precision quotient the module holds.
const std::vector<float> THIRD_GREY = {1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, 0};

uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

class Lighting : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    LoadModuleIn(1);
  }
  static void install() { internals::InstallLightingHooks()(); }
  // Must agree with RecordOf on what the flag means: this is the call's target, that is the record
  // the target hands on.
  static uint32_t HookOf(const Site& s) {
    return s.white ? internals::AddressOf(internals::ApplyWhiteColour())
                   : internals::AddressOf(internals::ApplyThirdGreyColour());
  }
  static uint32_t RecordOf(const Site& s) {
    return s.white ? internals::AddressOf(internals::whiteColour())
                   : internals::AddressOf(internals::thirdGreyColour());
  }
  // A near call's displacement counts from the end of its five-byte instruction, so two sites with
  // the same hook still need different bytes.
  static std::vector<uint8_t> Rel32To(const Site& s) { return sim::Rel32Bytes(s.address, HookOf(s)); }
};

TEST_F(Lighting, InstallRetargetsTheNineCallsInOrderAndAgainToTheSameBytes) {
  const sim::HostSnapshot before = sim::Snapshot();
  std::vector<std::string> expected;
  for (const Site& s : SITES) {
    // Read before the install runs, while the site still holds its old displacement. Each site
    // adds two lines, old bytes then new, so nine sites give 18 in order.
    expected.push_back(sim::ProtectionLine(s.address + 1, sim::ReadBytes(s.address + 1, 4)));
    expected.push_back(sim::ProtectionLine(s.address + 1, Rel32To(s)));
  }
  sim::RecordProtectionChanges(true);
  install();
  EXPECT_EQ(sim::ProtectionLines(), expected);

  // Only the 9 x 4 displacement bytes; every call keeps its E8.
  for (const sim::ByteChange& c : sim::Diff(before)) {
    bool inSite = false;
    // For the first site, 0x52661d, this accepts 0x52661e to 0x526621 and leaves out the opcode
    // byte.
    for (const Site& s : SITES) inSite |= c.address > s.address && c.address <= s.address + 4;
    EXPECT_TRUE(inSite) << sim::Describe({c});
  }
  for (const Site& s : SITES) {
    EXPECT_EQ(sim::At<uint8_t>(s.address), 0xE8) << std::hex << s.address;
    EXPECT_EQ(sim::ReadBytes(s.address + 1, 4), Rel32To(s)) << std::hex << s.address;
  }

  const sim::HostSnapshot once = sim::Snapshot();
  install();
  EXPECT_EQ(sim::Describe(sim::Diff(once)), "");
}

TEST_F(Lighting, EachSiteHandsTheModulesColourRecordAndGetsItsValueBack) {
  // 41 comes back as 42, so the unhooked call is distinguishable from a hook that returns its
  // input unchanged.
  ASSERT_EQ(sim::RunLightingSite(0, 41), 42u);  // the host's own routine before the install
  install();
  // Drops what the run above logged, so the HostLightingCall check at the end covers hooked runs
  // only.
  sim::ClearCallLog();

  // Both ends of the 32-bit range and both sides of the sign bit, so a truncated or altered value
  // would show.
  const uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x00AD3F10};
  for (int i = 0; i < sim::LIGHTING_SITES; ++i) {
    const Site& s = SITES[i];
    for (uint32_t value : values) {
      SCOPED_TRACE(testing::Message() << "site " << std::hex << s.address << " value " << value);
      const size_t calls = sim::SetColourCalls().size();
      // What the host's code after the call sees, not what HostSetColour returned.
      EXPECT_EQ(sim::RunLightingSite(i, value), value);
      // Fatal on failure, since back() on an empty list is undefined. One run must add exactly one
      // call.
      ASSERT_EQ(sim::SetColourCalls().size(), calls + 1);
      const sim::SetColourCall& call = sim::SetColourCalls().back();
      EXPECT_EQ(call.value, value);
      // Checks the record's address; the floats are compared separately below.
      EXPECT_EQ(call.colour, RecordOf(s));
      const std::vector<float> rgba(call.rgba, call.rgba + 4);
      EXPECT_EQ(rgba, s.white ? WHITE : THIRD_GREY);
    }
  }
  EXPECT_TRUE(sim::CallsOf("HostLightingCall").empty());
  // The first recorded call is from site 0, a third-grey one, so its red is checked to the bit.
  EXPECT_EQ(FloatBits(sim::SetColourCalls().front().rgba[0]), 0x3EAAAAABu);  // 0.33333334f
}

}  // namespace
