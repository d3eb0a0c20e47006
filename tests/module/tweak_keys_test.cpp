// The value tweak keys: the two stand-ins for the tweaked object's methods,
// called as the host's code would call them, with the keyboard held as a
// developer would hold it and the printed lines read from standard output.
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "checked_call.h"
#include "host_fixture.h"
#include "model/tweak_host.h"
#include "model/windows_keys.h"
#include "model/windows_protect.h"
#include "standard_output.h"

namespace {

// Three separate virtual-key codes for Alt. Only the left one, 0xA4, makes a digit act; the cases
// below hold the other two to show that they do nothing.
constexpr int LEFT_ALT = 0xA4, RIGHT_ALT = 0xA5, ALT = 0x12;
// A tenth has no exact float value, so expected results are built with the same float additions
// and compared exactly, not written as decimal literals.
constexpr float STEP = 0.1f;

// The line an update should print: selector, object field, then the selected entry of each table,
// with six decimals each, as in "1.000000 85.000000 1.500000 10.500000".
std::string Line(float selector, float field, float a, float b) {
  char text[128];
  std::snprintf(text, sizeof text, "%f %f %f %f\n", double(selector), double(field), double(a), double(b));
  return text;
}

// The arguments of the logged key queries as text, such as "0x31" for the digit 1, so that a test
// can compare the order of the questions as well as their number.
std::vector<std::string> KeyQueries() {
  std::vector<std::string> keys;
  for (const sim::HostCall& c : sim::CallsOf("GetAsyncKeyState")) keys.push_back(c.args);
  return keys;
}

// Loads the module for each test and captures standard output. The capture is a member, so it is
// constructed before SetUp loads the module, and its text keeps growing through a test: a test
// that loops over cases compares only what was added since its last look.
class TweakKeys : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    LoadModuleIn(1);
    ASSERT_TRUE(output.active());
  }

  // Returns a reference into the module, so tests can both read the value and set it.
  static auto& tweakValue() { return internals::tweakValue(); }

  // Update as the host calls it: receiver in ECX, three words on the stack,
  // popped by the method.
  void Update() {
    // The float arguments travel as their bit patterns in 32-bit words. Three words make the 12
    // bytes the method must pop; any other count would leave the host's stack pointer wrong after
    // the call.
    const sim::CheckedCallResult r =
        sim::CallChecked(reinterpret_cast<const void*>(&internals::TweakUpdateHook()), sim::TweakObject(),
                         {7, sim::FloatWord(1.5f), sim::FloatWord(2.5f)});
    EXPECT_EQ(r.bytesPopped, 12u);
    EXPECT_TRUE(r.calleeSavedKept);
  }

  // A fresh host with the selector and keys given; the module's tweakValue back at its start.
  void Prepare(float selector, const std::vector<int>& held) {
    // The reset comes before the selector and keys, which must stand when the update runs. Calling
    // this for each case keeps moved targets and held keys from reaching the next one.
    sim::ResetHost();
    tweakValue() = 85.0f;
    sim::SetTweakSelector(selector);
    for (int vk : held) sim::HoldVirtualKey(vk);
  }

  sim::StandardOutputCapture output;
};

TEST_F(TweakKeys, ConstructHookBuildsTheObjectThenGivesItTweakValue) {
  EXPECT_EQ(tweakValue(), 85.0f);
  // The second value shows that the hook reads tweakValue at each call and does not store a fixed
  // 85.
  for (float value : {85.0f, 90.25f}) {
    tweakValue() = value;
    sim::ClearCallLog();
    const sim::CheckedCallResult r =
        sim::CallChecked(reinterpret_cast<const void*>(&internals::TweakConstructHook()), sim::TweakObject(),
                         {7, sim::FloatWord(1.5f), sim::FloatWord(2.5f), sim::FloatWord(3.5f)});
    // A constructor called this way hands the object back in EAX, and the host's code may go on to
    // use it from there.
    EXPECT_EQ(r.eax, sim::TweakObject());
    EXPECT_EQ(r.bytesPopped, 16u);
    EXPECT_TRUE(r.calleeSavedKept);
    EXPECT_EQ(sim::CallLines(), std::vector<std::string>{"HostTweakConstruct(this=0x420a00 7 1.5 2.5 3.5)"});
    EXPECT_EQ(sim::TweakObjectField(), value);  // stored after the host's constructor
  }
  EXPECT_EQ(output.Text(), "");
}

TEST_F(TweakKeys, SelectorPicksTheTargetsOrEndsTheUpdateAfterTheHostMethod) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float selector;
    int index;  // -1: no entry
  };
  // The fraction is cut off, then one is subtracted: 2.9 gives 2 and so entry 1, while 0.99999994
  // gives 0 and so none. Infinities, NaN and 1e10 do not fit an int, so they must be turned away
  // without relying on such a conversion.
  const Case cases[] = {
      {1.0f, 0},       {2.0f, 1},         {3.0f, 2},    {2.9f, 1},
      {3.9999998f, 2}, {0.5f, -1},        {0.0f, -1},   {-1.0f, -1},
      {4.0f, -1},      {1e10f, -1},       {-1e10f, -1}, {inf, -1},
      {-inf, -1},      {0.99999994f, -1}, {-0.5f, -1},  {std::numeric_limits<float>::quiet_NaN(), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "selector " << c.selector);
    // Alt+4 and Alt+6 raise the selected entry of each table.
    Prepare(c.selector, {LEFT_ALT, '4', '6'});
    const std::string printedBefore = output.Text();
    Update();
    const std::vector<std::string> log = sim::CallLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "HostTweakUpdate(this=0x420a00 7 1.5 2.5)");
    for (int i = 0; i < 3; ++i) {
      // Entries other than the selected one must stay exactly at their start; the selected one
      // must have moved by one step in both tables.
      EXPECT_EQ(sim::TweakTargetA(i), sim::TWEAK_TARGETS_A_START[i] + (i == c.index ? STEP : 0.0f));
      EXPECT_EQ(sim::TweakTargetB(i), sim::TWEAK_TARGETS_B_START[i] + (i == c.index ? STEP : 0.0f));
    }
    const std::string printed = output.Text().substr(printedBefore.size());
    if (c.index < 0) {
      EXPECT_EQ(log.size(), 1u);  // no key read
      EXPECT_EQ(printed, "");
      EXPECT_EQ(sim::TweakObjectField(), sim::UPDATED_FIELD);
    } else {
      // Neither Alt+1 nor Alt+2 is held, so the field receives tweakValue unchanged. Without an
      // entry, as above, the field is not overwritten.
      EXPECT_EQ(sim::TweakObjectField(), 85.0f);
      // The selector is printed as given, not cut to its whole part, and the targets are printed
      // with this update's step already in them.
      EXPECT_EQ(printed, Line(c.selector, 85.0f, sim::TweakTargetA(c.index), sim::TweakTargetB(c.index)));
    }
  }
}

TEST_F(TweakKeys, TenUpdatesWithAlt2RaiseTweakValueByOneInFloatSteps) {
  // The keys stay down through all ten calls, and each call must move the value again: a held key
  // repeats on every update.
  Prepare(1.0f, {LEFT_ALT, '2'});
  float expected = 85.0f;
  for (int call = 0; call < 10; ++call) {
    Update();
    expected += STEP;
    EXPECT_EQ(tweakValue(), expected);
    EXPECT_EQ(sim::TweakObjectField(), expected);  // in the same call
  }
  // Ten rounded additions need not land exactly on 86, hence the tolerance here beside the exact
  // comparisons in the loop.
  EXPECT_NEAR(tweakValue(), 86.0f, 1e-4f);
}

TEST_F(TweakKeys, EachAltDigitMovesItsValueAndNothingElseMovesAny) {
  // DOWN_UP repeats the two roundings in the order of the steps, down first, and does not assume
  // that they cancel to 85.
  constexpr float DOWN = 85.0f - STEP, UP = 85.0f + STEP, DOWN_UP = (85.0f - STEP) + STEP;
  struct Case {
    const char* keys;
    std::vector<int> held;
    std::vector<int> tapped;  // pressed and let go before the update
    float value;              // tweakValue afterwards
    int a, b;                 // steps of the selected targets
  };
  // Digits held together all act in one update: Alt+2, 3 and 6 raises tweakValue, lowers the first
  // table's entry and raises the second's.
  const Case cases[] = {
      {"Alt+1", {LEFT_ALT, '1'}, {}, DOWN, 0, 0},
      {"Alt+2", {LEFT_ALT, '2'}, {}, UP, 0, 0},
      {"Alt+1 and 2: down, then up", {LEFT_ALT, '1', '2'}, {}, DOWN_UP, 0, 0},
      {"Alt+3", {LEFT_ALT, '3'}, {}, 85.0f, -1, 0},
      {"Alt+4", {LEFT_ALT, '4'}, {}, 85.0f, +1, 0},
      {"Alt+5", {LEFT_ALT, '5'}, {}, 85.0f, 0, -1},
      {"Alt+6", {LEFT_ALT, '6'}, {}, 85.0f, 0, +1},
      {"Alt+2, 3 and 6", {LEFT_ALT, '2', '3', '6'}, {}, UP, -1, +1},
      {"digits alone", {'1', '2', '3', '4', '5', '6'}, {}, 85.0f, 0, 0},
      {"right Alt and digits", {RIGHT_ALT, '1', '2', '3', '4', '5', '6'}, {}, 85.0f, 0, 0},
      {"either-side Alt code and digits", {ALT, '2', '4', '6'}, {}, 85.0f, 0, 0},
      {"left Alt alone", {LEFT_ALT}, {}, 85.0f, 0, 0},
      {"Alt held, digits tapped", {LEFT_ALT}, {'2', '4'}, 85.0f, 0, 0},
      {"digits held, Alt tapped", {'2', '4'}, {LEFT_ALT}, 85.0f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Prepare(2.0f, c.held);
    // Each leaves only the "pressed since the last query" bit: not a held key.
    for (int vk : c.tapped) {
      sim::HoldVirtualKey(vk);
      sim::ReleaseVirtualKey(vk);
    }
    Update();
    EXPECT_EQ(tweakValue(), c.value);
    EXPECT_EQ(sim::TweakObjectField(), c.value);
    for (int i = 0; i < 3; ++i) {
      // Used as a factor of 0 or 1: entries 0 and 2 expect no steps, entry 1 expects the case's
      // count.
      const int selected = i == 1;  // selector 2.0
      EXPECT_EQ(sim::TweakTargetA(i), sim::TWEAK_TARGETS_A_START[i] + float(selected * c.a) * STEP) << i;
      EXPECT_EQ(sim::TweakTargetB(i), sim::TWEAK_TARGETS_B_START[i] + float(selected * c.b) * STEP) << i;
    }
  }
}

TEST_F(TweakKeys, TheDigitIsAskedFirstAndLeftAltOnlyWhileItIsDown) {
  struct Case {
    std::vector<int> held;
    std::vector<std::string> queries;
  };
  // Left Alt, 0xA4, is queried right after each digit found down. With Alt, 2 and 5 held that
  // makes eight queries: six digits and two for Alt. With no digit down, Alt is not asked for even
  // when it is held.
  const Case cases[] = {
      {{}, {"0x31", "0x32", "0x33", "0x34", "0x35", "0x36"}},
      {{LEFT_ALT}, {"0x31", "0x32", "0x33", "0x34", "0x35", "0x36"}},
      {{'4'}, {"0x31", "0x32", "0x33", "0x34", "0xA4", "0x35", "0x36"}},
      {{LEFT_ALT, '2', '5'}, {"0x31", "0x32", "0xA4", "0x33", "0x34", "0x35", "0xA4", "0x36"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held.size() << " keys held");
    Prepare(1.0f, c.held);
    Update();
    EXPECT_EQ(KeyQueries(), c.queries);
  }
}

TEST_F(TweakKeys, EveryUpdateWithoutKeysPrintsOneLine) {
  Prepare(1.0f, {});
  Update();
  Update();
  // The selector changes without a new Prepare, so the third line shows that each update reads it
  // afresh.
  sim::SetTweakSelector(3.0f);
  Update();
  // Written out literally, so the print format is also checked without the Line helper.
  EXPECT_EQ(output.Text(),
            "1.000000 85.000000 1.500000 10.500000\n"
            "1.000000 85.000000 1.500000 10.500000\n"
            "3.000000 85.000000 3.500000 30.500000\n");
  EXPECT_EQ(sim::TweakObjectField(), 85.0f);
}

// The targets lie among the host's code and read-only data. Each step lifts
// the protection of the four bytes it writes and puts it back; a target
// whose protection cannot be lifted keeps its value, and the others still move.

TEST_F(TweakKeys, TargetsOnPagesThatAreNotWritableMoveAndKeepTheirProtection) {
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(testing::Message() << "entry " << index);
    // Selectors count from one, table entries from zero.
    Prepare(float(index + 1), {LEFT_ALT, '4', '6'});
    // The two targets get different protections, so putting back one fixed value instead of the
    // one found would fail for at least one of them.
    ASSERT_TRUE(sim::SetPageProtection(sim::addr::TWEAK_TARGETS_A[index], PAGE_READONLY));
    ASSERT_TRUE(sim::SetPageProtection(sim::addr::TWEAK_TARGETS_B[index], PAGE_EXECUTE_READ));
    Update();
    EXPECT_EQ(sim::TweakTargetA(index), sim::TWEAK_TARGETS_A_START[index] + STEP);
    EXPECT_EQ(sim::TweakTargetB(index), sim::TWEAK_TARGETS_B_START[index] + STEP);
    EXPECT_EQ(sim::ProtectionOf(sim::addr::TWEAK_TARGETS_A[index]), uint32_t(PAGE_READONLY));
    EXPECT_EQ(sim::ProtectionOf(sim::addr::TWEAK_TARGETS_B[index]), uint32_t(PAGE_EXECUTE_READ));
  }
}

TEST_F(TweakKeys, TargetWhoseProtectionCannotBeLiftedKeepsItsValue) {
  Prepare(2.0f, {LEFT_ALT, '2', '4', '6'});
  // The page is made unwritable first, so the step depends on lifting the protection, which the
  // next call then refuses for the target's four bytes.
  ASSERT_TRUE(sim::SetPageProtection(sim::addr::TWEAK_TARGETS_B[1], PAGE_EXECUTE_READ));
  sim::RefuseProtectionChanges(sim::addr::TWEAK_TARGETS_B[1], 4);
  const std::string printedBefore = output.Text();
  Update();
  EXPECT_EQ(sim::TweakTargetB(1), sim::TWEAK_TARGETS_B_START[1]);
  EXPECT_EQ(sim::ProtectionOf(sim::addr::TWEAK_TARGETS_B[1]), uint32_t(PAGE_EXECUTE_READ));
  EXPECT_EQ(sim::TweakTargetA(1), sim::TWEAK_TARGETS_A_START[1] + STEP);
  EXPECT_EQ(tweakValue(), 85.0f + STEP);
  // The line is still printed after the refusal, and shows the second target at its unchanged
  // start value.
  EXPECT_EQ(output.Text().substr(printedBefore.size()),
            Line(2.0f, 85.0f + STEP, sim::TWEAK_TARGETS_A_START[1] + STEP, sim::TWEAK_TARGETS_B_START[1]));
}

}  // namespace
