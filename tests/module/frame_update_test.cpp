// The editor's frame update, driven frame by frame through the host's
// per-frame call with pad buttons and host keys, each named by its control
// (editor_facts.h): Pad("decrease") is the decrease's pad slot.
#include <climits>
#include <cmath>
#include <limits>
#include <set>

#include "editor_fixture.h"
#include "model/routines.h"

namespace {

using enum sim::col::Column;
using sim::HostHour;
using sim::HostWeather;
using sim::Key;
using sim::Pad;
using sim::TimecycleFloat;
using sim::TimecycleInt;
using sim::TimecycleShort;

// The class adds nothing to EditorTest; it only gives these tests a suite name of their own.
class EditorFrameUpdate : public EditorTest {};

// One frame on a page: the value before, what is down, the value after and
// the status line that shows it.
template <typename T>
struct StepCase {
  int page;
  T from;
  // The first list holds pad buttons and the second holds keys, so {{}, {Key("right")}} is a frame
  // with keys alone and {} is a frame with nothing down.
  Frame frame;
  T to;
  // Compared with the whole status line, so the number of decimals counts: a float page must give
  // "6.0000", not "6".
  const char* status;
};

// Nothing is set before these checks, so they read the module's own starting values. Pages count
// from 1 and components from 0. The one frame at the end shows that the hook passes through to the
// host's routine while the editor is off.
TEST_F(EditorFrameUpdate, EditorStartsOffOnPageOneWithAWhitePreview) {
  EXPECT_EQ(editorActive(), 0);
  EXPECT_EQ(currentPage(), 1);
  EXPECT_EQ(selectedComponent(), 0);
  EXPECT_EQ(componentCount(), 3);
  EXPECT_EQ(statusText(), "");
  EXPECT_EQ(previewColour(), (Rgba{255, 255, 255, 255}));
  RunFrameWith({});
  EXPECT_EQ(sim::HookedRoutineCalls(), 1) << "the host's own routine still runs";
}

// --- Switching on and off ----------------------------------------------------

struct ToggleCase {
  const char* name;
  std::vector<Frame> frames;
  // Indexed by the frame's number without a size check, so it must have as many entries as frames.
  std::vector<int> activeAfter;  // editorActive after each frame
};

TEST_F(EditorFrameUpdate, SwitchByPadAndByKeys) {
  // The pair fires when both inputs are down and at least one of them went down in this frame.
  // Holding both afterwards does nothing more, and one released before the other is pressed does
  // not count. The pad's pair is decrease and switch, the keys' pair is switch and fine, and one
  // half from each device makes no pair.
  const ToggleCase cases[] = {
      {"hold decrease, then press switch", {{{Pad("decrease")}}, {{Pad("decrease"), Pad("switch")}}}, {0, 1}},
      {"hold switch, then press decrease", {{{Pad("switch")}}, {{Pad("switch"), Pad("decrease")}}}, {0, 1}},
      {"switch and decrease in one frame switch on once",
       {{{Pad("switch"), Pad("decrease")}}, {{Pad("switch"), Pad("decrease")}}, {{Pad("switch"), Pad("decrease")}}},
       {1, 1, 1}},
      {"switch and decrease one after the other", {{{Pad("switch")}}, {}, {{Pad("decrease")}}}, {0, 0, 0}},
      {"pressing switch again switches off",
       {{{Pad("decrease")}},
        {{Pad("decrease"), Pad("switch")}},
        {{Pad("decrease")}},
        {{Pad("decrease"), Pad("switch")}}},
       {0, 1, 1, 0}},
      {"hold key switch, then press fine", {{{}, {Key("switch")}}, {{}, {Key("switch"), Key("fine")}}}, {0, 1}},
      {"hold key fine, then press switch", {{{}, {Key("fine")}}, {{}, {Key("fine"), Key("switch")}}}, {0, 1}},
      {"keys switch and fine in one frame switch on once",
       {{{}, {Key("switch"), Key("fine")}}, {{}, {Key("switch"), Key("fine")}}},
       {1, 1}},
      {"pressing key fine again switches off",
       {{{}, {Key("switch")}},
        {{}, {Key("switch"), Key("fine")}},
        {{}, {Key("switch")}},
        {{}, {Key("switch"), Key("fine")}}},
       {0, 1, 1, 0}},
      {"the pad's decrease held and the keys' fine pressed are no pair",
       {{{Pad("decrease")}}, {{Pad("decrease")}, {Key("fine")}}},
       {0, 0}},
      {"the keys' switch held and the pad's switch pressed are no pair",
       {{{}, {Key("switch")}}, {{Pad("switch")}, {Key("switch")}}},
       {0, 0}},
  };
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The idle frame releases whatever the case before left down. The first case ends with the
    // pad's switch held and the second begins by pressing it; without a release between them that
    // press would not be a new one.
    editorActive() = 0;
    RunFrameWith({});
    for (size_t i = 0; i < c.frames.size(); ++i) {
      RunFrameWith(c.frames[i]);
      EXPECT_EQ(editorActive(), c.activeAfter[i]) << "after frame " << i + 1;
    }
  }
}

// The switch's second input pressed while its first is held for an edit:
// the editor goes off in that frame, and the value keeps the edits before.
TEST_F(EditorFrameUpdate, SwitchPressedDuringAnEditSwitchesOffWithoutEditing) {
  struct Case {
    const char* name;
    int page, column;
    // A double holds the int and the float columns' values alike, so one table serves both pages.
    double from;
    std::vector<Frame> edits;
    double edited;
    Frame switchOff;
  };
  // Each case keeps the step input down in the frame that switches off, so an edit made there
  // would show. Three decreases take 100 to 97, and a fourth would give 96. Two fine steps of 0.1
  // take 5.0 to 5.2, and a third would give 5.3.
  const Case cases[] = {
      {"the pad's switch while its decrease decreases",
       3,
       AMB_R,
       100,
       {{{Pad("decrease")}}, {{Pad("decrease")}}, {{Pad("decrease")}}},
       97,
       {{Pad("decrease"), Pad("switch")}}},
      {"the keys' switch while their fine modifier is held",
       9,
       SUN_SZ,
       5.0,
       {{{}, {Key("fine"), Key("increase")}}, {{}, {Key("fine"), Key("increase")}}},
       5.2,
       {{}, {Key("fine"), Key("switch"), Key("increase")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorOnAt(c.page);
    // Hour 12 and weather 0 are what the host holds after a reset, so this is the element the page
    // edits.
    sim::SetTimecycleValue(c.column, 12, 0, c.from);
    RunFramesWith(c.edits);
    // Compared as floats with a small tolerance, because steps of 0.1 have no exact binary value
    // and 5.0 plus two of them need not be exactly 5.2.
    EXPECT_FLOAT_EQ(float(sim::TimecycleValue(c.column, 12, 0)), float(c.edited));
    EXPECT_EQ(editorActive(), 1);
    RunFrameWith(c.switchOff);
    EXPECT_EQ(editorActive(), 0);
    EXPECT_FLOAT_EQ(float(sim::TimecycleValue(c.column, 12, 0)), float(c.edited));
  }
}

// The range is half open: a two-byte variable at address v covers v and v + 1, and v + 2 is
// already outside it.
bool InVariable(uint32_t address, uint32_t variable, uint32_t size) {
  return address >= variable && address < variable + size;
}

TEST_F(EditorFrameUpdate, SwitchingOnWritesTheHostVariablesOnceAndSwitchingOffNone) {
  // The two weathers start unequal, so the copy made on switching on shows as the second one going
  // from 1 to 3.
  HostWeather() = 3;
  sim::HostSecondWeather() = 1;
  // Decrease goes down in a frame of its own before the snapshot, so the diff below covers the
  // switching frame alone.
  RunFrameWith({{Pad("decrease")}});
  const sim::HostSnapshot before = sim::Snapshot();
  RunFrameWith({{Pad("decrease"), Pad("switch")}});
  ASSERT_EQ(editorActive(), 1);
  EXPECT_EQ(sim::HostSecondWeather(), 3);
  EXPECT_EQ(sim::HostResetFloat(), 0.0f);
  EXPECT_EQ(sim::HostResetByte(), 0);
  EXPECT_EQ(sim::HostResetShort(), 0);
  // The diff lists only bytes whose value changed, so this loop proves that nothing else was
  // written, while the checks above prove that the four variables hold the right values.
  for (const sim::ByteChange& c : sim::Diff(before)) {
    if (c.address < sim::addr::HOST_LOWEST) continue;  // the host's own scratch marks
    EXPECT_TRUE(InVariable(c.address, sim::addr::SECOND_WEATHER, 2) ||
                InVariable(c.address, sim::addr::RESET_FLOAT, 4) || InVariable(c.address, sim::addr::RESET_BYTE, 1) ||
                InVariable(c.address, sim::addr::RESET_SHORT, 2))
        << std::hex << c.address;
  }

  // Later frames with the editor on leave them to the host.
  sim::HostResetFloat() = 2.5f;
  sim::HostResetByte() = 9;
  sim::HostResetShort() = 4;
  sim::HostSecondWeather() = 0;
  // The first of these frames still holds decrease but has let go of switch, and the second
  // releases both. The values set above are all unlike what switching on writes, so a repeated
  // write would show in either frame.
  RunFramesWith({{{Pad("decrease")}}, {}});
  EXPECT_EQ(sim::HostResetFloat(), 2.5f);
  EXPECT_EQ(sim::HostResetByte(), 9);
  EXPECT_EQ(sim::HostResetShort(), 4);
  EXPECT_EQ(sim::HostSecondWeather(), 0);

  // Decrease is pressed first and on its own again, so that the snapshot falls right before the
  // press of switch that turns the editor off.
  RunFrameWith({{Pad("decrease")}});
  const sim::HostSnapshot beforeOff = sim::Snapshot();
  RunFrameWith({{Pad("decrease"), Pad("switch")}});
  ASSERT_EQ(editorActive(), 0);
  for (const sim::ByteChange& c : sim::Diff(beforeOff)) {
    EXPECT_LT(c.address, sim::addr::HOST_LOWEST) << "switching off changed host byte " << std::hex << c.address;
  }
}

// --- The editor bit around the host routine ----------------------------------

// A host routine that does something of its own to the flag byte.
uint8_t flagSeen = 0;
// Written to the flag byte only when hostChangesFlag is true. These are globals because the host's
// routine is replaced by a plain function, which can carry no state of its own.
uint8_t flagAfter = 0;
bool hostChangesFlag = false;
// The first byte of the receiver is the flag byte. It is recorded before it is overwritten, so
// flagSeen is what the module handed to the host and not what the host made of it.
void SIM_THISCALL FlagChangingRoutine(uint8_t* receiver) {
  flagSeen = receiver[0];
  if (hostChangesFlag) receiver[0] = flagAfter;
}

// The bit follows the editor's state from before this frame's input is acted on. That is why it is
// missing in the frame that switches on and still there in the frame that switches off. Moving the
// switch ahead of the host's routine would shift both by one frame.
TEST_F(EditorFrameUpdate, EditorBitIsSetAroundTheHostRoutineFromTheFrameAfterSwitchingOn) {
  RunFramesWith({{}, {{Pad("decrease")}}});
  EXPECT_EQ(sim::HookedRoutineCalls(), 2);
  EXPECT_FALSE(sim::EditorBitSeenByHost());

  RunFrameWith({{Pad("decrease"), Pad("switch")}});
  EXPECT_FALSE(sim::EditorBitSeenByHost()) << "set in the frame that switches on";
  RunFrameWith({});
  EXPECT_TRUE(sim::EditorBitSeenByHost());
  // The host sees 0x43, which is 0x41 with the editor bit 0x02 added, and the byte is back at 0x41
  // once the frame is over.
  EXPECT_EQ(sim::HostFlagByte(), 0x41) << "the byte goes back as it was";

  RunFrameWith({{Pad("decrease")}});
  RunFrameWith({{Pad("decrease"), Pad("switch")}});
  EXPECT_EQ(editorActive(), 0);
  EXPECT_TRUE(sim::EditorBitSeenByHost()) << "the frame that switches off still sets it";
  EXPECT_EQ(sim::HostFlagByte(), 0x41);
  RunFrameWith({});
  EXPECT_FALSE(sim::EditorBitSeenByHost());
  // Two frames at the start and five single ones after them: the host's routine runs once in each,
  // whether the editor is on, off or changing.
  EXPECT_EQ(sim::HookedRoutineCalls(), 7);
}

// With the editor on, the byte is saved, the host's routine runs with bit 0x02 set, and the bit is
// then looked at again. If it is still set, the saved byte goes back whole: a host write of 0xC3
// keeps the bit, so 0x41 returns. If it is clear, as in 0x10, the host's byte stands.
TEST_F(EditorFrameUpdate, FlagByteGoesBackWholeUnlessTheHostClearedTheBit) {
  sim::Route(sim::addr::HOOKED_ROUTINE, &FlagChangingRoutine);
  struct Case {
    bool active;
    uint8_t before;
    bool hostChanges;
    uint8_t hostWrites;
    uint8_t seen;
    uint8_t after;
  };
  const Case cases[] = {
      {false, 0x41, false, 0, 0x41, 0x41},  // off: not touched
      {false, 0x41, true, 0x10, 0x41, 0x10}, {true, 0x41, false, 0, 0x43, 0x41},
      {true, 0x43, false, 0, 0x43, 0x43},    // a bit the host had set itself stays
      {true, 0x41, true, 0xC3, 0x43, 0x41},  // other bits changed, editor bit still set: restored
      {true, 0x41, true, 0x10, 0x43, 0x10},  // the host cleared the bit: left as the host made it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "active " << c.active << " byte " << int(c.before) << " host writes "
                                    << int(c.hostWrites));
    // The state is set directly and not through the switch, so the single frame below already runs
    // with the bit rule in force and no switching frame comes between.
    editorActive() = c.active;
    // Page 24 has no value to edit, so the frame does little besides the handling of the flag
    // byte.
    currentPage() = 24;
    sim::HostFlagByte() = c.before;
    hostChangesFlag = c.hostChanges;
    flagAfter = c.hostWrites;
    RunFrameWith({});
    EXPECT_EQ(flagSeen, c.seen);
    EXPECT_EQ(sim::HostFlagByte(), c.after);
  }
}

// --- Post-edit calls ---------------------------------------------------------

std::vector<std::string> PostEditCalls() {
  // Keeps the calls whose name starts with the prefix, in the order they were logged, so one
  // comparison checks the order and the count together. A search from position 0 that must match
  // at 0 is a starts-with test.
  std::vector<std::string> calls;
  for (const sim::HostCall& c : sim::CallLog()) {
    if (c.routine.rfind("HostPostEditCall", 0) == 0) calls.push_back(c.routine);
  }
  return calls;
}

TEST_F(EditorFrameUpdate, PostEditCallsOnlyWhileOnOncePerFrameInOrderOnEveryPage) {
  sim::ClearCallLog();
  RunFramesWith({{}, {}, {}});
  EXPECT_TRUE(PostEditCalls().empty());
  EXPECT_EQ(sim::CallsOf("HostHookedRoutine").size(), 3u);

  const std::vector<std::string> inOrder = {"HostPostEditCallA", "HostPostEditCallB", "HostPostEditCallC"};
  for (int page = 1; page <= 24; ++page) {
    SCOPED_TRACE(page);
    EditorOnAt(page);
    // Clearing after the page is set leaves the log with the calls of the one frame below, so a
    // set of three made twice would show as six entries.
    sim::ClearCallLog();
    RunFrameWith({});
    EXPECT_EQ(PostEditCalls(), inOrder);
    // The update's last host calls; the overlay draws after them in the frame.
    const auto& log = sim::CallLog();
    // Becomes the index of the first text call, which is where the overlay's drawing starts, so
    // the three entries before it are the last calls of the update.
    size_t updateEnd = 0;
    while (updateEnd < log.size() && log[updateEnd].routine != "HostTextStateA") ++updateEnd;
    // The index is unsigned, so with fewer than three calls before it the subtractions below would
    // wrap round to a huge index. The assertion ends the test before that.
    ASSERT_GE(updateEnd, 3u);
    EXPECT_EQ(log[updateEnd - 3].routine, "HostPostEditCallA") << "the update's last host calls";
    EXPECT_EQ(log[updateEnd - 1].routine, "HostPostEditCallC");
  }
}

// The sets compare which keys were asked about, not how often or in what order. An exact match is
// wanted both ways: a page that reads a key it has no use for fails just as one that misses a key.
TEST_F(EditorFrameUpdate, InputsAreAskedOfPadOneAndOnlyOnThePagesThatUseThem) {
  const std::set<int> switchKeys = {Key("switch"), Key("fine")};
  std::set<int> always = {Key("page-back"), Key("page-forward")};
  always.insert(switchKeys.begin(), switchKeys.end());
  const std::set<int> sideways = {Key("left"), Key("right")};
  // A value page's steps; the fine modifier on a float page only.
  const std::set<int> steps = {Key("coarse"), Key("coarse-2"), Key("increase"), Key("decrease")};
  std::set<int> sidewaysAndSteps = sideways, fineSteps = steps;
  sidewaysAndSteps.insert(steps.begin(), steps.end());
  fineSteps.insert({Key("fine"), Key("fine-2")});
  struct Case {
    int page;
    std::set<int> more;
  };
  // One or more pages of each kind. Pages 1 and 2 only move sideways, and the colour pages 3 and
  // 21 add steps to that. Page 9 is a float page and takes the fine modifiers, while the 16-bit
  // page 12 does not. The blur page 21 stores floats but steps like a colour page, so it has no
  // fine modifier either.
  const Case cases[] = {
      {1, sideways},          {2, sideways},         {3, sidewaysAndSteps},
      {21, sidewaysAndSteps}, {9, fineSteps},        {12, steps},
      {22, {Key("action")}},  {23, {Key("action")}}, {24, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EditorOnAt(c.page);
    sim::ClearCallLog();
    RunFrameWith({});
    std::set<int> asked;
    for (const sim::HostCall& call : sim::CallLog()) {
      // The logged argument is the key's number as text, so it has to be parsed before it can be
      // compared with the Key() values.
      if (call.routine == "HostKeyJustDown" || call.routine == "HostKeyDown") asked.insert(std::stoi(call.args));
      if (call.routine == "HostGetPad") {
        EXPECT_EQ(call.args, "1");
      }
    }
    std::set<int> expected = always;
    expected.insert(c.more.begin(), c.more.end());
    EXPECT_EQ(asked, expected);
    // The pad is fetched once per frame and that one state serves every button, so all buttons are
    // judged at the same moment.
    EXPECT_EQ(sim::CallsOf("HostGetPad").size(), 1u);
  }

  // With the editor off even the paging keys must not be read, so the two keys of the switch are
  // all that remain of the set every page shares.
  editorActive() = 0;
  sim::ClearCallLog();
  RunFrameWith({});
  std::set<int> asked;
  for (const sim::HostCall& call : sim::CallLog()) {
    if (call.routine == "HostKeyJustDown" || call.routine == "HostKeyDown") asked.insert(std::stoi(call.args));
  }
  EXPECT_EQ(asked, switchKeys) << "the editor off asks for the switch only";
}

// --- Paging ------------------------------------------------------------------

TEST_F(EditorFrameUpdate, PagingWrapsAndActsOncePerPress) {
  struct Case {
    const char* name;
    int from;
    std::vector<Frame> frames;
    int to;
  };
  // Pages run from 1 to 24 and wrap at both ends: three presses from 22 go through 23 and 24 to 1.
  // Back and forward in one frame cancel out. A button and a key for the same direction count as
  // one step, so 12 gives 11 and not 10.
  const Case cases[] = {
      {"page back from page 1 gives page 24", 1, {{{Pad("page-back")}}}, 24},
      {"page forward from page 24 gives page 1", 24, {{{Pad("page-forward")}}}, 1},
      {"back and forward in one frame", 5, {{{Pad("page-back"), Pad("page-forward")}}}, 5},
      {"key page-back from page 1", 1, {{{}, {Key("page-back")}}}, 24},
      {"key page-forward from page 24", 24, {{{}, {Key("page-forward")}}}, 1},
      {"keys page-back and page-forward in one frame", 12, {{{}, {Key("page-back"), Key("page-forward")}}}, 12},
      {"button and key page-back together are one step", 12, {{{Pad("page-back")}, {Key("page-back")}}}, 11},
      {"button page-forward held moves once",
       3,
       {{{Pad("page-forward")}}, {{Pad("page-forward")}}, {{Pad("page-forward")}}},
       4},
      {"key page-forward held moves once", 3, {{{}, {Key("page-forward")}}, {{}, {Key("page-forward")}}}, 4},
      {"three presses", 22, {{{Pad("page-forward")}}, {}, {{Pad("page-forward")}}, {}, {{Pad("page-forward")}}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorOnAt(c.from);
    // An idle frame releases what the case before left down. The second case ends with
    // page-forward held and the third presses back and forward together; if forward still counted
    // as held, only back would act and page 5 would become 4.
    RunFrameWith({});
    RunFramesWith(c.frames);
    EXPECT_EQ(currentPage(), c.to);
  }
}

// The switch is handled before paging in the same frame, so the page-back pressed along with it
// already counts and page 1 wraps to 24.
TEST_F(EditorFrameUpdate, PagingWorksInTheFrameThatSwitchesOn) {
  RunFrameWith({{Pad("decrease")}});
  RunFrameWith({{Pad("decrease"), Pad("switch"), Pad("page-back")}});
  EXPECT_EQ(editorActive(), 1);
  EXPECT_EQ(currentPage(), 24);
}

// --- Hour and weather --------------------------------------------------------

TEST_F(EditorFrameUpdate, HourAndWeatherWrapAround) {
  // Hours run from 0 to 23 and weathers from 0 to 3, and both wrap at either end. Left and right
  // together cancel out. The status is that of the value after the step, so it never lags a frame
  // behind.
  const StepCase<int> cases[] = {
      {1, 0, {{Pad("left")}}, 23, "23"},
      {1, 23, {{Pad("right")}}, 0, "0"},
      {1, 7, {{Pad("left"), Pad("right")}}, 7, "7"},
      {1, 7, {{}, {Key("right")}}, 8, "8"},
      {1, 7, {{}, {Key("left")}}, 6, "6"},
      {1, 7, {}, 7, "7"},
      {2, 0, {{Pad("left")}}, 3, "FOGGY"},
      {2, 3, {{Pad("right")}}, 0, "SUNNY"},
      {2, 2, {{}, {Key("left")}}, 1, "CLOUDY"},
      {2, 1, {{}, {Key("right")}}, 2, "RAINY"},
      {2, 1, {}, 1, "CLOUDY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " from " << c.from << " to " << c.to);
    EditorOnAt(c.page);
    HostHour() = 12;
    HostWeather() = 0;
    if (c.page == 1) HostHour() = int8_t(c.from);
    if (c.page == 2) HostWeather() = int16_t(c.from);
    // 77 is no weather, so a page that writes the second weather when it should not is noticed,
    // and so is a weather page that fails to. The idle row on page 2 expects 1 here, which shows
    // that the copy does not wait for a step.
    sim::HostSecondWeather() = 77;
    RunFrameWith(c.frame);
    EXPECT_EQ(c.page == 1 ? int(HostHour()) : int(HostWeather()), c.to);
    EXPECT_EQ(statusText(), c.status);
    // Kept equal in every frame on the weather page only.
    EXPECT_EQ(sim::HostSecondWeather(), c.page == 2 ? c.to : 77);
  }
}

// --- What each page edits ----------------------------------------------------

// Of the host's bytes, only the column's element at (h, w) differs from before.
void ExpectOnlyElementChanged(const sim::HostSnapshot& before, int column, int h, int w) {
  // The address comes from the column, hour and weather together, so a change at the right column
  // but the wrong hour or weather falls outside it and fails.
  const uint32_t element = sim::TimecycleElementAddress(column, h, w);
  for (const sim::ByteChange& change : sim::Diff(before)) {
    if (change.address < sim::addr::HOST_LOWEST) continue;
    EXPECT_TRUE(change.address >= element && change.address < element + 4) << std::hex << change.address;
  }
}

TEST_F(EditorFrameUpdate, EachPageIncreasesItsOwnElementAtTheCurrentHourAndWeatherAndNothingElse) {
  for (int page = 1; page <= sim::EDITOR_PAGE_COUNT; ++page) {
    // The table is indexed by page number, from 1. Pages that edit no timecycle column, such as
    // the hour and weather pages, are passed over here.
    if (!sim::EDITOR_PAGES[page].HasValue()) continue;
    const int column = sim::EDITOR_PAGES[page].columns[0];
    SCOPED_TRACE(testing::Message() << "page " << page << " column " << sim::addr::COLUMNS[column].name);
    // Two places with different hours and weathers, the second at the end of both ranges. An edit
    // that ignored either index, or swapped them, would miss at least one of the two.
    for (const auto& at : {std::pair{5, 2}, std::pair{23, 3}}) {
      EditorOnAt(page);
      selectedComponent() = 0;
      HostHour() = int8_t(at.first);
      HostWeather() = int16_t(at.second);
      // Starting from 0 lets one expectation serve every kind of page: a plain step is 1 for int,
      // float and 16-bit values, and 1 is still within the bounds of page 11, which stops at 1.0.
      sim::SetTimecycleValue(column, at.first, at.second, 0);
      RunFrameWith({});  // the blur page settles its working copies first
      const sim::HostSnapshot before = sim::Snapshot();
      RunFrameWith({{Pad("increase")}});
      EXPECT_EQ(sim::TimecycleValue(column, at.first, at.second), 1);
      ExpectOnlyElementChanged(before, column, at.first, at.second);
    }
  }
}

// "FAR CLIP" shows and edits the far clip, "FOG START" the fog start, though
// the file holds the far clip first.
TEST_F(EditorFrameUpdate, FarClipAndFogStartPagesEditTheColumnsTheirTitlesName) {
  const struct {
    int page;
    int column, other;
    const char* status;
  } cases[] = {{15, FAR_CLP, FOG_ST, "1500.0000"}, {16, FOG_ST, FAR_CLP, "150.0000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page);
    EditorOnAt(c.page);
    TimecycleFloat(FAR_CLP, 12, 0) = 1500.0f;
    TimecycleFloat(FOG_ST, 12, 0) = 150.0f;
    // Both columns are read back before the step, so the test shows that one moves by exactly 1
    // and the other stays, whichever of the two the page edits.
    const float before = TimecycleFloat(c.column, 12, 0), otherBefore = TimecycleFloat(c.other, 12, 0);
    RunFrameWith({});
    EXPECT_EQ(statusText(), c.status);
    RunFrameWith({{Pad("increase")}});
    EXPECT_EQ(TimecycleFloat(c.column, 12, 0), before + 1.0f);
    EXPECT_EQ(TimecycleFloat(c.other, 12, 0), otherBefore);
  }
}

// --- Colour pages ------------------------------------------------------------

// The R, G and B elements of a colour group at noon, sunny (the host's
// hour and weather after a reset).
void SetComponents(int firstColumn, int r, int g, int b) {
  // The three columns of a group follow one another in the column order, so the first one is
  // enough to reach green and blue.
  TimecycleInt(firstColumn, 12, 0) = r;
  TimecycleInt(firstColumn + 1, 12, 0) = g;
  TimecycleInt(firstColumn + 2, 12, 0) = b;
}

// Every component of every colour page, selected and increased, moves the
// host column it stands for, at the current hour and weather, and nothing else.
TEST_F(EditorFrameUpdate, EachColourComponentEditsItsOwnHostColumn) {
  constexpr int H = 7, W = 1;
  for (int page = 1; page <= sim::EDITOR_PAGE_COUNT; ++page) {
    const sim::PageFacts& p = sim::EDITOR_PAGES[page];
    // Colour pages have three components and the blur page has four. The inner loop goes by the
    // page's own count, so the blur page's alpha is covered too.
    if (p.kind != sim::PageKind::COLOUR && p.kind != sim::PageKind::BLUR) continue;
    for (int selected = 0; selected < p.columnCount; ++selected) {
      const int column = p.columns[selected];
      SCOPED_TRACE(testing::Message() << "page " << page << " component " << selected << " column "
                                      << sim::addr::COLUMNS[column].name);
      EditorOnAt(page);
      HostHour() = H;
      HostWeather() = W;
      // A different value in each component, so that whichever column moves shows.
      for (int i = 0; i < p.columnCount; ++i) sim::SetTimecycleValue(p.columns[i], H, W, 10.0 * double(i + 1));
      selectedComponent() = selected;
      RunFrameWith({});  // the blur page settles its working copies first
      const sim::HostSnapshot before = sim::Snapshot();
      RunFrameWith({{Pad("increase")}});
      for (int i = 0; i < p.columnCount; ++i) {
        // The components start at 10, 20, 30 and 40, and only the selected one gains 1: with
        // component 2 selected the expected values are 10, 20, 31 and 40. They are whole numbers,
        // so the blur page's truncation leaves them alone.
        EXPECT_EQ(sim::TimecycleValue(p.columns[i], H, W), 10.0 * double(i + 1) + (i == selected ? 1 : 0))
            << sim::addr::COLUMNS[p.columns[i]].name;
      }
      ExpectOnlyElementChanged(before, column, H, W);
    }
  }
}

struct ComponentCase {
  std::vector<int> from;
  int selected;
  Frame frame;
  std::vector<int> to;
  int selectedAfter;
};

TEST_F(EditorFrameUpdate, ColourComponentsStepClampAndSelect) {
  // A plain step is 1 and a coarse one 2. An increase is held only by the upper bound and a
  // decrease only by the lower: 300 goes down to 299 but up to 255, and -5 goes up to -4 but down
  // to 0. The bounds must be applied without overflow, so INT_MAX plus 2 gives 255 and not a
  // negative number.
  const ComponentCase cases[] = {
      {{100, 100, 100}, 0, {{Pad("increase")}}, {101, 100, 100}, 0},
      {{100, 100, 100}, 1, {{Pad("decrease")}}, {100, 99, 100}, 1},
      {{254, 0, 0}, 0, {{Pad("increase"), Pad("coarse")}}, {255, 0, 0}, 0},
      {{1, 0, 0}, 0, {{Pad("decrease"), Pad("coarse")}}, {0, 0, 0}, 0},
      {{0, 0, 100}, 2, {{}, {Key("increase"), Key("coarse")}}, {0, 0, 102}, 2},
      {{0, 0, 100}, 2, {{}, {Key("decrease"), Key("coarse-2")}}, {0, 0, 98}, 2},
      {{255, 0, 0}, 0, {{Pad("increase")}}, {255, 0, 0}, 0},
      {{0, 0, 0}, 0, {{Pad("decrease")}}, {0, 0, 0}, 0},
      // Out of range as the host holds it: shown and left until changed.
      {{300, -5, 0}, 0, {}, {300, -5, 0}, 0},
      {{300, -5, 0}, 0, {{Pad("increase")}}, {255, -5, 0}, 0},
      {{300, -5, 0}, 0, {{Pad("decrease")}}, {299, -5, 0}, 0},
      {{300, -5, 0}, 1, {{Pad("decrease")}}, {300, 0, 0}, 1},
      {{300, -5, 0}, 1, {{Pad("increase")}}, {300, -4, 0}, 1},
      {{INT_MAX, INT_MIN, 0}, 0, {{Pad("increase"), Pad("coarse")}}, {255, INT_MIN, 0}, 0},
      {{INT_MAX, INT_MIN, 0}, 1, {{Pad("decrease"), Pad("coarse")}}, {INT_MAX, 0, 0}, 1},
      // Left and right move the selection, wrapping, before the step.
      {{10, 20, 30}, 0, {{Pad("left")}}, {10, 20, 30}, 2},
      {{10, 20, 30}, 2, {{Pad("right")}}, {10, 20, 30}, 0},
      {{10, 20, 30}, 0, {{}, {Key("right")}}, {10, 20, 30}, 1},
      {{10, 20, 30}, 1, {{}, {Key("left")}}, {10, 20, 30}, 0},
      {{10, 20, 30}, 0, {{Pad("right"), Pad("increase")}}, {10, 21, 30}, 1},
      {{10, 20, 30}, 0, {{Pad("left"), Pad("right")}}, {10, 20, 30}, 0},
  };
  for (const ComponentCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from[0] << " " << c.from[1] << " " << c.from[2] << " selected "
                                    << c.selected);
    EditorOnAt(3);
    // The last hour and the last weather, so the steps are also checked at the far end of the
    // column.
    HostHour() = 23;
    HostWeather() = 3;
    selectedComponent() = c.selected;
    for (int i = 0; i < 3; ++i) TimecycleInt(AMB_R + i, 23, 3) = c.from[i];
    RunFrameWith(c.frame);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TimecycleInt(AMB_R + i, 23, 3), c.to[i]) << "component " << i;
    EXPECT_EQ(selectedComponent(), c.selectedAfter);
    EXPECT_EQ(componentCount(), 3);
  }
}

TEST_F(EditorFrameUpdate, StatusTextIsFiveCharacterFieldsWithTheSelectedOneMarked) {
  EditorOnAt(4);
  selectedComponent() = 1;
  SetComponents(DIR_R, 12, 34, 56);
  RunFrameWith({});
  // Each field is five characters wide and right-aligned, with the mark directly before its
  // number: "   12", "  >34", "   56". The mark takes the place of a space, so the line does not
  // shift when the selection moves.
  EXPECT_EQ(statusText(), "   12  >34   56");
  EXPECT_EQ(previewColour(), (Rgba{12, 34, 56, 255}));

  // The preview takes the low byte of each component.
  SetComponents(DIR_R, 300, -1, 256);
  RunFrameWith({});
  EXPECT_EQ(statusText(), "  300  >-1  256");
  // 300 is 256 + 44 and gives 44, -1 gives 255 and 256 gives 0. The text shows the full numbers
  // all the same, and the preview's alpha stays 255.
  EXPECT_EQ(previewColour(), (Rgba{44, 255, 0, 255}));
}

TEST_F(EditorFrameUpdate, NumbersTooLongForTheirFieldAreCutToEightCharacters) {
  EditorOnAt(5);
  selectedComponent() = 0;
  SetComponents(SKY_TOP_R, INT_MIN, INT_MAX, 99999999);
  RunFrameWith({});
  // Each number has one character of its own before it, a space or the mark, and that is not part
  // of the eight. So -2147483648 becomes ">-2147483", and fields that fill up still do not run
  // into each other.
  EXPECT_EQ(statusText(), ">-2147483 21474836 99999999");

  // Blur floats no int can hold: NaN is 0, the rest saturate.
  EditorOnAt(21);
  selectedComponent() = 3;
  TimecycleFloat(BLUR_R, 12, 0) = std::numeric_limits<float>::quiet_NaN();
  TimecycleFloat(BLUR_G, 12, 0) = 3e38f;
  TimecycleFloat(BLUR_B, 12, 0) = -3e38f;
  TimecycleFloat(BLUR_A, 12, 0) = std::numeric_limits<float>::infinity();
  // Converting a NaN or an out-of-range float to int is undefined in C++, so the update has to
  // settle these cases before it converts. Infinity is treated like any other value that is too
  // large.
  RunFrameWith({});
  EXPECT_EQ(statusText(), "    0 21474836 -2147483>21474836");
  EXPECT_EQ(blurShadow(1, 12, 0), INT_MAX);
  EXPECT_EQ(blurShadow(2, 12, 0), INT_MIN);
  EXPECT_EQ(TimecycleFloat(BLUR_R, 12, 0), 0.0f);
  // The int copy is written back as a float, and 2147483647 has no exact float value: it rounds to
  // 2147483648. The value shown and the value stored therefore differ by one here.
  EXPECT_EQ(TimecycleFloat(BLUR_G, 12, 0), 2147483648.0f);

  // The biggest float fits the status line whole.
  EditorOnAt(9);
  TimecycleFloat(SUN_SZ, 12, 0) = std::numeric_limits<float>::max();
  RunFrameWith({});
  // This is 39 digits, a point and four decimals, 44 characters in all, so the status buffer needs
  // room for at least that and the terminator.
  EXPECT_EQ(statusText(), "340282346638528859811704183484516925440.0000");
}

// The selection is one variable for all pages. When a page has fewer components than the selection
// needs, it is brought down to the last one: 3 on the blur page becomes 2 on page 20, and it does
// not return to 3 when the page changes again.
TEST_F(EditorFrameUpdate, SelectedComponentIsSharedByAllColourPages) {
  EditorOnAt(21);
  selectedComponent() = 3;
  SetComponents(BOTTOM_CLOUD_R, 1, 2, 3);
  RunFrameWith({{Pad("page-back")}});
  EXPECT_EQ(currentPage(), 20);
  EXPECT_EQ(selectedComponent(), 2);
  EXPECT_EQ(componentCount(), 3);
  EXPECT_EQ(statusText(), "    1    2   >3");

  RunFrameWith({{Pad("page-back")}});  // page 19: the selection carries over
  EXPECT_EQ(selectedComponent(), 2);

  EditorOnAt(21);
  selectedComponent() = 3;
  RunFrameWith({});
  EXPECT_EQ(componentCount(), 4);
  // These pages have no components, so left must move the hour or the weather, or do nothing, and
  // leave the selection and the count of 4 as the blur page set them.
  for (int page : {1, 2, 9, 12, 22, 24}) {
    SCOPED_TRACE(page);
    EditorOnAt(page);
    RunFrameWith({{Pad("left")}});
    EXPECT_EQ(selectedComponent(), 3);
    EXPECT_EQ(componentCount(), 4);
  }
}

// --- Increase and decrease held, and the once-per-press modifiers -----------

TEST_F(EditorFrameUpdate, HeldIncreaseRepeatsUnlessItsOwnOncePerPressModifierIsHeld) {
  struct Case {
    const char* name;
    std::vector<Frame> frames;
    int to;
  };
  // Every case starts from 100. Three held frames give 103, and with the modifier of the same
  // device held only the first frame counts and gives 101. Letting go of increase for the middle
  // frame makes the third a new press, hence 102. Each device's modifier acts on its own steps
  // alone.
  const Case cases[] = {
      {"button increase held, every frame", {{{Pad("increase")}}, {{Pad("increase")}}, {{Pad("increase")}}}, 103},
      {"button increase with once held, once per press",
       {{{Pad("increase"), Pad("once")}}, {{Pad("increase"), Pad("once")}}, {{Pad("increase"), Pad("once")}}},
       101},
      {"button increase pressed twice with once held",
       {{{Pad("increase"), Pad("once")}}, {{Pad("once")}}, {{Pad("increase"), Pad("once")}}},
       102},
      {"button decrease with once held, once per press",
       {{{Pad("decrease"), Pad("once")}}, {{Pad("decrease"), Pad("once")}}, {{Pad("decrease"), Pad("once")}}},
       99},
      {"key increase held, every frame",
       {{{}, {Key("increase")}}, {{}, {Key("increase")}}, {{}, {Key("increase")}}},
       103},
      {"key increase with once held, once per press",
       {{{}, {Key("increase"), Key("once")}},
        {{}, {Key("increase"), Key("once")}},
        {{}, {Key("increase"), Key("once")}}},
       101},
      {"key decrease with once held, once per press",
       {{{}, {Key("decrease"), Key("once")}},
        {{}, {Key("decrease"), Key("once")}},
        {{}, {Key("decrease"), Key("once")}}},
       99},
      {"button once does not hold back the keys",
       {{{Pad("once")}, {Key("increase")}}, {{Pad("once")}, {Key("increase")}}, {{Pad("once")}, {Key("increase")}}},
       103},
      {"key once does not hold back the pad",
       {{{Pad("increase")}, {Key("once")}}, {{Pad("increase")}, {Key("once")}}, {{Pad("increase")}, {Key("once")}}},
       103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorOnAt(6);
    selectedComponent() = 0;
    TimecycleInt(SKY_BOT_R, 12, 0) = 100;
    RunFramesWith(c.frames);
    EXPECT_EQ(TimecycleInt(SKY_BOT_R, 12, 0), c.to);
  }
}

// --- Float pages -------------------------------------------------------------

TEST_F(EditorFrameUpdate, FloatStepsAndBounds) {
  // A plain step is 1, coarse 0.5, fine 0.1, and the two together 10. The pad's coarse and a key's
  // fine combine as well, so 5 becomes 15. Page 11 stops at 1 and pages 9, 10 and 17 at 100000.
  // Bounds apply only in the direction of the step: 200000 stays while idle, drops to 199999 on a
  // decrease and falls to 100000 on an increase.
  const StepCase<float> cases[] = {
      {9, 5.0f, {{Pad("increase")}}, 6.0f, "6.0000"},
      {9, 5.0f, {{Pad("increase"), Pad("coarse")}}, 5.5f, "5.5000"},
      {9, 5.0f, {{Pad("increase"), Pad("fine")}}, 5.1f, "5.1000"},
      {9, 5.0f, {{Pad("increase"), Pad("coarse"), Pad("fine")}}, 15.0f, "15.0000"},
      {9, 5.0f, {{Pad("increase"), Pad("coarse")}, {Key("fine-2")}}, 15.0f, "15.0000"},
      {9, 5.0f, {{}, {Key("increase"), Key("fine")}}, 5.1f, "5.1000"},
      {9, 5.0f, {{}, {Key("decrease"), Key("coarse")}}, 4.5f, "4.5000"},
      {9, 5.0f, {{}, {Key("decrease"), Key("coarse-2"), Key("fine-2")}}, 0.0f, "0.0000"},
      {9, 5.0f, {{Pad("decrease")}}, 4.0f, "4.0000"},
      {11, 0.95f, {{Pad("increase")}}, 1.0f, "1.0000"},
      {11, 0.5f, {{Pad("increase"), Pad("fine")}}, 0.6f, "0.6000"},
      {11, 3.0f, {}, 3.0f, "3.0000"},
      {11, 3.0f, {{Pad("decrease"), Pad("fine")}}, 2.9f, "2.9000"},
      {9, 200000.0f, {}, 200000.0f, "200000.0000"},
      {9, 200000.0f, {{Pad("increase")}}, 100000.0f, "100000.0000"},
      {9, 200000.0f, {{Pad("decrease")}}, 199999.0f, "199999.0000"},
      {10, 99999.5f, {{Pad("increase")}}, 100000.0f, "100000.0000"},
      {17, 99999.5f, {{Pad("increase")}}, 100000.0f, "100000.0000"},
      {9, 0.05f, {{Pad("decrease"), Pad("fine")}}, 0.0f, "0.0000"},
      {16, -3.0f, {{Pad("increase")}}, -2.0f, "-2.0000"},
      {16, -1.0f, {{Pad("increase")}}, 0.0f, "0.0000"},  // +0, as x + -x gives
      {15, -3.0f, {{Pad("decrease")}}, 0.0f, "0.0000"},
      // NaN is within no bound: a step still brings back a number.
      {9, std::numeric_limits<float>::quiet_NaN(), {{Pad("increase")}}, 100000.0f, "100000.0000"},
      {11, -std::numeric_limits<float>::quiet_NaN(), {{Pad("increase"), Pad("fine")}}, 1.0f, "1.0000"},
      {17, std::numeric_limits<float>::quiet_NaN(), {{Pad("decrease")}}, 0.0f, "0.0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " from " << c.from << " to " << c.to);
    EditorOnAt(c.page);
    // Values a colour page could have left behind. They are checked again after the frame, because
    // a float page must not touch them.
    selectedComponent() = 2;
    componentCount() = 3;
    // A reference into the host's own table, so reading it after the frame gives what the editor
    // wrote there.
    float& value = TimecycleFloat(sim::EDITOR_PAGES[c.page].columns[0], 12, 0);
    value = c.from;
    RunFrameWith(c.frame);
    EXPECT_FLOAT_EQ(value, c.to);
    // The float comparison treats +0 and -0 as equal, so the sign needs a check of its own. It
    // also keeps "-0.0000" from passing unseen as a value.
    EXPECT_EQ(std::signbit(value), std::signbit(c.to)) << "the sign of the value";
    EXPECT_EQ(statusText(), c.status);
    EXPECT_EQ(selectedComponent(), 2);
    EXPECT_EQ(componentCount(), 3);
  }
}

// --- 16-bit pages ------------------------------------------------------------

TEST_F(EditorFrameUpdate, ShortStepsAndBounds) {
  // Steps are 1 and 2 as on the colour pages, with bounds 0 and 255 that again apply only in the
  // direction of the step. 254 with a coarse step stops at 255, and -32768 plus 1 is -32767, not
  // 0, since an increase does not look at the lower bound.
  const StepCase<int16_t> cases[] = {
      {12, 100, {{Pad("increase")}}, 101, "101"},
      {12, 100, {{Pad("increase"), Pad("coarse")}}, 102, "102"},
      {13, 100, {{}, {Key("decrease"), Key("coarse")}}, 98, "98"},
      {14, 254, {{Pad("increase"), Pad("coarse")}}, 255, "255"},
      {12, 1, {{Pad("decrease"), Pad("coarse")}}, 0, "0"},
      {12, 300, {}, 300, "300"},
      {12, 300, {{Pad("increase")}}, 255, "255"},
      {12, 300, {{Pad("decrease")}}, 299, "299"},
      {12, -1, {}, -1, "-1"},
      {12, -1, {{Pad("increase")}}, 0, "0"},
      {12, -1, {{Pad("decrease")}}, 0, "0"},
      // At the ends of the 16-bit range a step must not wrap round.
      {12, 32767, {{Pad("increase")}}, 255, "255"},
      {12, -32768, {{Pad("decrease")}}, 0, "0"},
      {12, -32768, {{Pad("increase")}}, -32767, "-32767"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " from " << c.from);
    EditorOnAt(c.page);
    const int column = sim::EDITOR_PAGES[c.page].columns[0];
    TimecycleShort(column, 12, 0) = c.from;
    RunFrameWith(c.frame);
    EXPECT_EQ(TimecycleShort(column, 12, 0), c.to);
    EXPECT_EQ(statusText(), c.status);
  }
}

// --- The blur page -----------------------------------------------------------

TEST_F(EditorFrameUpdate, BlurPageTruncatesTheHostValuesInItsFirstFrame) {
  HostHour() = 20;
  HostWeather() = 1;
  TimecycleFloat(BLUR_R, 20, 1) = 127.9f;
  // The fraction is dropped toward zero, so this becomes 0, where rounding down would give -1. The
  // 300.7 below becomes 300: the first frame truncates but does not clamp.
  TimecycleFloat(BLUR_G, 20, 1) = -0.5f;
  TimecycleFloat(BLUR_B, 20, 1) = 300.7f;
  TimecycleFloat(BLUR_A, 20, 1) = 255.0f;
  EditorOnAt(20);
  RunFrameWith({});
  EXPECT_EQ(TimecycleFloat(BLUR_R, 20, 1), 127.9f) << "untouched until the blur page is shown";

  selectedComponent() = 0;
  // Paging comes before the page's own work, so the frame that arrives at the blur page already
  // truncates the host's values and shows them.
  RunFrameWith({{Pad("page-forward")}});
  ASSERT_EQ(currentPage(), 21);
  EXPECT_EQ(statusText(), " >127    0  300  255");
  EXPECT_EQ(TimecycleFloat(BLUR_R, 20, 1), 127.0f);
  EXPECT_EQ(TimecycleFloat(BLUR_G, 20, 1), 0.0f);
  EXPECT_EQ(TimecycleFloat(BLUR_B, 20, 1), 300.0f);
  // The int copy is kept per component, hour and weather. Edits step this copy and the float is
  // written from it, which is why the host's value has to be brought in line with it first.
  EXPECT_EQ(blurShadow(0, 20, 1), 127);
  EXPECT_EQ(componentCount(), 4);

  RunFrameWith({{Pad("increase")}});
  EXPECT_EQ(TimecycleFloat(BLUR_R, 20, 1), 128.0f);
  selectedComponent() = 3;
  RunFrameWith({{Pad("increase")}});
  // Component 3 is the alpha, which is bound by 255 like the colours, so the step leaves it where
  // it was.
  EXPECT_EQ(TimecycleFloat(BLUR_A, 20, 1), 255.0f);
  EXPECT_EQ(statusText(), "  128    0  300 >255");
}

TEST_F(EditorFrameUpdate, BlurPreviewIsScaledByItsAlpha) {
  struct Case {
    float r, g, b, a;
    Rgba preview;
  };
  // Each colour is multiplied by alpha and divided by 255, with the fraction dropped. 200 * 128 /
  // 255 is 100.4 and gives 100, and 254 * 1 / 255 is just under 1 and gives 0. Alpha itself is not
  // cut to a byte: 510 doubles 100 to 200. The preview's own alpha is 255 throughout.
  const Case cases[] = {
      {200, 100, 50, 128, {100, 50, 25, 255}}, {200, 100, 50, 255, {200, 100, 50, 255}},
      {200, 100, 50, 0, {0, 0, 0, 255}},       {255, 255, 255, 1, {1, 1, 1, 255}},
      {254, 255, 255, 1, {0, 1, 1, 255}},      {10, 20, 30, 255, {10, 20, 30, 255}},
      {300, 0, 0, 255, {44, 0, 0, 255}},  // the low byte of 300, then scaled
      {100, 0, 0, 510, {200, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b << " alpha " << c.a);
    EditorOnAt(21);
    TimecycleFloat(BLUR_R, 12, 0) = c.r;
    TimecycleFloat(BLUR_G, 12, 0) = c.g;
    TimecycleFloat(BLUR_B, 12, 0) = c.b;
    TimecycleFloat(BLUR_A, 12, 0) = c.a;
    RunFrameWith({});
    EXPECT_EQ(previewColour(), c.preview);
  }
}

TEST_F(EditorFrameUpdate, PagesWithoutColourShowNoPreviewAndEmptyPagesNoText) {
  for (int page : {1, 2, 9, 10, 11, 12, 13, 14, 15, 16, 17, 22, 23, 24}) {
    SCOPED_TRACE(page);
    // A colour page runs first so that a visible preview is there to be cleared. Without it, a
    // page that never touched the preview could pass by chance.
    EditorOnAt(3);
    RunFrameWith({});
    ASSERT_EQ(previewColour().a, 255);
    EditorOnAt(page);
    RunFrameWith({});
    EXPECT_EQ(previewColour(), (Rgba{0, 0, 0, 0}));
    if (page >= 22) {
      EXPECT_EQ(statusText(), "");
    }
  }
}

TEST_F(EditorFrameUpdate, AFrameAllocatesNothing) {
  std::vector<Frame> frames = {{},
                               {{Pad("increase")}},
                               {{Pad("increase"), Pad("coarse")}},
                               {{Pad("decrease"), Pad("fine")}},
                               {{Pad("left")}},
                               {{Pad("right")}},
                               {{}, {Key("increase"), Key("fine")}}};
  // Reset only after the table of frames is built, so the counts cover the frames that follow. An
  // allocation in the update would be repeated in every frame of the host.
  sim::ModuleAllocations() = sim::AllocationCounts{};
  for (int page = 1; page <= 22; ++page) {
    EditorOnAt(page);
    RunFramesWith(frames);
  }
  EditorOnAt(23);
  RunFrameWith({});
  EditorOnAt(24);
  RunFrameWith({});
  // The frame with the editor off is counted too, since the hook runs in every frame of the host
  // and not only while someone edits.
  editorActive() = 0;
  RunFrameWith({});
  EXPECT_EQ(sim::ModuleAllocations().total(), 0);
}

}  // namespace
