// The editor's frame update, driven frame by frame through the host's
// per-frame call with pad buttons and host keys.
//
// Pad: 4 coarse, 5 fine, 6 once-per-press, 8/9 page back/forward, 10/11 left/
// right, 14 increase and action, 16 decrease, 15 with 16 the switch.
// Keys: 1017/1018 increase/decrease, 32 once-per-press, 1019/1020 paging,
// 1021/1022 left/right, 1045 action, 1046/1047 coarse, 1049/1050 fine,
// 1043 with 1049 the switch.
#include <climits>
#include <cmath>
#include <limits>
#include <set>

#include "editor_fixture.h"
#include "routines.h"

namespace {

using enum sim::col::Column;
using sim::HostHour;
using sim::HostWeather;
using sim::TimecycleFloat;
using sim::TimecycleInt;
using sim::TimecycleShort;

class EditorFrameUpdate : public EditorTest {};

// One frame on a page: the value before, what is down, the value after and
// the status line that shows it.
template <typename T>
struct StepCase {
  int page;
  T from;
  Frame frame;
  T to;
  const char* status;
};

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
  // Needs one entry per frame, because the test indexes it with the frame's position.
  std::vector<int> activeAfter;  // editorActive after each frame
};

TEST_F(EditorFrameUpdate, SwitchByPadAndByKeys) {
  // One input of the pair must be down when the other is newly pressed, in either order, or both
  // must be pressed in one frame. Both must come from the same device. Holding the pair does
  // nothing more, so three frames of 15 and 16 give 1, 1, 1, and 15 has to be let go before it can
  // switch off again.
  const ToggleCase cases[] = {
      {"hold 16, then press 15", {{{16}}, {{16, 15}}}, {0, 1}},
      {"hold 15, then press 16", {{{15}}, {{15, 16}}}, {0, 1}},
      {"15 and 16 in one frame switch on once", {{{15, 16}}, {{15, 16}}, {{15, 16}}}, {1, 1, 1}},
      {"15 and 16 one after the other", {{{15}}, {}, {{16}}}, {0, 0, 0}},
      {"pressing 15 again switches off", {{{16}}, {{16, 15}}, {{16}}, {{16, 15}}}, {0, 1, 1, 0}},
      {"hold key 1043, then press 1049", {{{}, {1043}}, {{}, {1043, 1049}}}, {0, 1}},
      {"hold key 1049, then press 1043", {{{}, {1049}}, {{}, {1049, 1043}}}, {0, 1}},
      {"keys 1043 and 1049 in one frame switch on once", {{{}, {1043, 1049}}, {{}, {1043, 1049}}}, {1, 1}},
      {"pressing key 1049 again switches off",
       {{{}, {1043}}, {{}, {1043, 1049}}, {{}, {1043}}, {{}, {1043, 1049}}},
       {0, 1, 1, 0}},
      {"button 16 held and key 1049 pressed are no pair", {{{16}}, {{16}, {1049}}}, {0, 0}},
      {"key 1043 held and button 15 pressed are no pair", {{{}, {1043}}, {{15}, {1043}}}, {0, 0}},
  };
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The editor goes off first, then a frame with nothing down makes the next inputs count as new
    // presses. The second case ends with 15 and 16 down, and the third expects both to be fresh
    // presses in its very first frame.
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
    double from;
    std::vector<Frame> edits;
    double edited;
    Frame switchOff;
  };
  // Button 16 takes 1 off in each of three frames, 100 to 97. It is still down when 15 is pressed,
  // so an edit in that frame would give 96. Key 1017 with the fine key 1049 adds 0.1 twice, 5.0 to
  // 5.2, and both stay down when 1043 completes the switch.
  const Case cases[] = {
      {"button 15 while 16 decreases", 3, AMB_R, 100, {{{16}}, {{16}}, {{16}}}, 97, {{16, 15}}},
      {"key 1043 while the fine modifier is held", 9, SUN_SZ, 5.0, {{{}, {1049, 1017}}, {{}, {1049, 1017}}}, 5.2,
       {{}, {1049, 1043, 1017}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorOnAt(c.page);
    sim::SetTimecycleValue(c.column, 12, 0, c.from);
    RunFramesWith(c.edits);
    // Compared as floats with a small tolerance, because one column holds whole numbers and the
    // other a float that has gained 0.1 twice, which is not exact in binary.
    EXPECT_FLOAT_EQ(float(sim::TimecycleValue(c.column, 12, 0)), float(c.edited));
    EXPECT_EQ(editorActive(), 1);
    RunFrameWith(c.switchOff);
    EXPECT_EQ(editorActive(), 0);
    EXPECT_FLOAT_EQ(float(sim::TimecycleValue(c.column, 12, 0)), float(c.edited));
  }
}

// The range is half open: a variable of size 2 covers its own address and the next one, not the
// one after.
bool InVariable(uint32_t address, uint32_t variable, uint32_t size) {
  return address >= variable && address < variable + size;
}

TEST_F(EditorFrameUpdate, SwitchingOnWritesTheHostVariablesOnceAndSwitchingOffNone) {
  HostWeather() = 3;
  sim::HostSecondWeather() = 1;
  RunFrameWith({{16}});
  // Taken with 16 already down, so the differences found below come from the switching frame
  // alone.
  const sim::HostSnapshot before = sim::Snapshot();
  RunFrameWith({{16, 15}});
  ASSERT_EQ(editorActive(), 1);
  // The first weather was 3 and the second 1, so a 3 here can only be a copy of the first.
  EXPECT_EQ(sim::HostSecondWeather(), 3);
  EXPECT_EQ(sim::HostResetFloat(), 0.0f);
  EXPECT_EQ(sim::HostResetByte(), 0);
  EXPECT_EQ(sim::HostResetShort(), 0);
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
  // The first weather is still 3, so a copy made in a later frame would show as a 3 in place of
  // this 0. The three reset variables likewise hold values other than the zeros written at
  // switching on.
  sim::HostSecondWeather() = 0;
  // The empty frame lets go of both buttons, so that 15 counts as a new press when it switches the
  // editor off below.
  RunFramesWith({{{16}}, {}});
  EXPECT_EQ(sim::HostResetFloat(), 2.5f);
  EXPECT_EQ(sim::HostResetByte(), 9);
  EXPECT_EQ(sim::HostResetShort(), 4);
  EXPECT_EQ(sim::HostSecondWeather(), 0);

  // Button 16 goes down a frame early, so the snapshot that follows is compared with the
  // switching-off frame only. Here no host byte at all may change, not even the four variables
  // written at switching on.
  RunFrameWith({{16}});
  const sim::HostSnapshot beforeOff = sim::Snapshot();
  RunFrameWith({{16, 15}});
  ASSERT_EQ(editorActive(), 0);
  for (const sim::ByteChange& c : sim::Diff(beforeOff)) {
    EXPECT_LT(c.address, sim::addr::HOST_LOWEST) << "switching off changed host byte " << std::hex << c.address;
  }
}

// --- The editor bit around the host routine ----------------------------------

// A host routine that does something of its own to the flag byte.
uint8_t flagSeen = 0;
// The routine gets nothing but its receiver, so the test hands it the byte to write, and whether
// to write it, through these file-level variables. Each case must set both, or it runs with the
// values of the case before.
uint8_t flagAfter = 0;
bool hostChangesFlag = false;
void SIM_THISCALL FlagChangingRoutine(uint8_t* receiver) {
  // Read before the write below, so this holds the byte as the module passed it in, not what the
  // host made of it.
  flagSeen = receiver[0];
  if (hostChangesFlag) receiver[0] = flagAfter;
}

// The bit is set from the editor's state before the frame's input is handled. That is why the host
// routine does not see it in the frame that switches on, yet still sees it in the frame that
// switches off.
TEST_F(EditorFrameUpdate, EditorBitIsSetAroundTheHostRoutineFromTheFrameAfterSwitchingOn) {
  RunFramesWith({{}, {{16}}});
  EXPECT_EQ(sim::HookedRoutineCalls(), 2);
  EXPECT_FALSE(sim::EditorBitSeenByHost());

  RunFrameWith({{16, 15}});
  EXPECT_FALSE(sim::EditorBitSeenByHost()) << "set in the frame that switches on";
  RunFrameWith({});
  EXPECT_TRUE(sim::EditorBitSeenByHost());
  EXPECT_EQ(sim::HostFlagByte(), 0x41) << "the byte goes back as it was";

  RunFrameWith({{16}});
  RunFrameWith({{16, 15}});
  EXPECT_EQ(editorActive(), 0);
  EXPECT_TRUE(sim::EditorBitSeenByHost()) << "the frame that switches off still sets it";
  EXPECT_EQ(sim::HostFlagByte(), 0x41);
  RunFrameWith({});
  EXPECT_FALSE(sim::EditorBitSeenByHost());
  // Two frames at the start, two around switching on, two for switching off and this last one make
  // seven, so the host routine ran exactly once in each frame, with the editor on or off.
  EXPECT_EQ(sim::HookedRoutineCalls(), 7);
}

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
  // The editor bit is 0x02, so 0x41 is seen as 0x43. After the routine the bit decides: 0xC3 still
  // has it, so the whole old byte 0x41 comes back and the host's 0x80 is lost; 0x10 does not have
  // it, so 0x10 stays. With the editor off the host's write stands in any case.
  const Case cases[] = {
      {false, 0x41, false, 0, 0x41, 0x41},  // off: not touched
      {false, 0x41, true, 0x10, 0x41, 0x10},
      {true, 0x41, false, 0, 0x43, 0x41},
      {true, 0x43, false, 0, 0x43, 0x43},   // a bit the host had set itself stays
      {true, 0x41, true, 0xC3, 0x43, 0x41},  // other bits changed, editor bit still set: restored
      {true, 0x41, true, 0x10, 0x43, 0x10},  // the host cleared the bit: left as the host made it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "active " << c.active << " byte " << int(c.before) << " host writes "
                                    << int(c.hostWrites));
    // Setting the state directly spares the switching frames, so the single frame below already
    // starts with the editor on or off as the case needs.
    editorActive() = c.active;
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
  std::vector<std::string> calls;
  for (const sim::HostCall& c : sim::CallLog()) {
    // Searching backwards from position 0 can only match at the start of the name, so this is a
    // prefix test. Names are kept in log order and with repeats, which lets the caller check order
    // and count with one comparison.
    if (c.routine.rfind("HostPostEditCall", 0) == 0) calls.push_back(c.routine);
  }
  return calls;
}

TEST_F(EditorFrameUpdate, PostEditCallsOnlyWhileOnOncePerFrameInOrderOnEveryPage) {
  sim::ClearCallLog();
  RunFramesWith({{}, {}, {}});
  EXPECT_TRUE(PostEditCalls().empty());
  // Shows that the three frames did run, so the empty list above means the calls were held back
  // and not that nothing happened.
  EXPECT_EQ(sim::CallsOf("HostHookedRoutine").size(), 3u);

  const std::vector<std::string> inOrder = {"HostPostEditCallA", "HostPostEditCallB", "HostPostEditCallC"};
  for (int page = 1; page <= 24; ++page) {
    SCOPED_TRACE(page);
    EditorOnAt(page);
    sim::ClearCallLog();
    RunFrameWith({});
    EXPECT_EQ(PostEditCalls(), inOrder);
    // The update's last host calls; the overlay draws after them in the frame.
    const auto& log = sim::CallLog();
    // Stops at the first HostTextStateA, which marks the start of the overlay's drawing, or at the
    // end of the log if there is none.
    size_t updateEnd = 0;
    while (updateEnd < log.size() && log[updateEnd].routine != "HostTextStateA") ++updateEnd;
    // The index is unsigned, so with fewer than three calls the subtractions below would wrap
    // round and read far outside the log. The assertion ends the test before that.
    ASSERT_GE(updateEnd, 3u);
    EXPECT_EQ(log[updateEnd - 3].routine, "HostPostEditCallA") << "the update's last host calls";
    EXPECT_EQ(log[updateEnd - 1].routine, "HostPostEditCallC");
  }
}

TEST_F(EditorFrameUpdate, InputsAreAskedOfPadOneAndOnlyOnThePagesThatUseThem) {
  const std::set<int> always = {1049, 1043, 1019, 1020};
  struct Case {
    int page;
    std::set<int> more;
  };
  // Beyond the switch and paging keys, a page asks only for what it uses. Colour pages take left
  // and right, the coarse and the step keys; float pages add the fine keys; 16-bit pages have no
  // fine key 1050. Key 32 is in no row, since a frame with nothing down does not ask for it.
  const Case cases[] = {
      {1, {1021, 1022}},
      {2, {1021, 1022}},
      {3, {1021, 1022, 1046, 1047, 1017, 1018}},
      {21, {1021, 1022, 1046, 1047, 1017, 1018}},
      {9, {1046, 1047, 1049, 1050, 1017, 1018}},
      {12, {1046, 1047, 1017, 1018}},
      {22, {1045}},
      {23, {1045}},
      {24, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EditorOnAt(c.page);
    sim::ClearCallLog();
    RunFrameWith({});
    std::set<int> asked;
    for (const sim::HostCall& call : sim::CallLog()) {
      // The log holds arguments as text, and stoi reads the leading number as the key. A set is
      // enough here: it checks which keys are asked for, not how often.
      if (call.routine == "HostKeyJustDown" || call.routine == "HostKeyDown") asked.insert(std::stoi(call.args));
      if (call.routine == "HostGetPad") {
        EXPECT_EQ(call.args, "1");
      }
    }
    std::set<int> expected = always;
    expected.insert(c.more.begin(), c.more.end());
    EXPECT_EQ(asked, expected);
    // One fetch serves the whole frame, however many buttons the page looks at.
    EXPECT_EQ(sim::CallsOf("HostGetPad").size(), 1u);
  }

  // The page is still 24 from the last case, so what drops out of the set, the paging keys, is due
  // to the editor being off.
  editorActive() = 0;
  sim::ClearCallLog();
  RunFrameWith({});
  std::set<int> asked;
  for (const sim::HostCall& call : sim::CallLog()) {
    if (call.routine == "HostKeyJustDown" || call.routine == "HostKeyDown") asked.insert(std::stoi(call.args));
  }
  EXPECT_EQ(asked, (std::set<int>{1049, 1043})) << "the editor off asks for the switch only";
}

// --- Paging ------------------------------------------------------------------

TEST_F(EditorFrameUpdate, PagingWrapsAndActsOncePerPress) {
  struct Case {
    const char* name;
    int from;
    std::vector<Frame> frames;
    int to;
  };
  // Back and forward in one frame cancel out. A button and a key for the same direction count as
  // one press, so 12 goes to 11 and not 10. Holding moves one page only, while three separate
  // presses from 22 pass 23 and 24 and end on 1.
  const Case cases[] = {
      {"page back from page 1 gives page 24", 1, {{{8}}}, 24},
      {"page forward from page 24 gives page 1", 24, {{{9}}}, 1},
      {"back and forward in one frame", 5, {{{8, 9}}}, 5},
      {"key 1019 back from page 1", 1, {{{}, {1019}}}, 24},
      {"key 1020 forward from page 24", 24, {{{}, {1020}}}, 1},
      {"keys 1019 and 1020 in one frame", 12, {{{}, {1019, 1020}}}, 12},
      {"button 8 and key 1019 together are one step", 12, {{{8}, {1019}}}, 11},
      {"button 9 held moves once", 3, {{{9}}, {{9}}, {{9}}}, 4},
      {"key 1020 held moves once", 3, {{{}, {1020}}, {{}, {1020}}}, 4},
      {"three presses", 22, {{{9}}, {}, {{9}}, {}, {{9}}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorOnAt(c.from);
    // Nothing is down in this frame, so whatever the case's first frame holds is a new press.
    RunFrameWith({});
    RunFramesWith(c.frames);
    EXPECT_EQ(currentPage(), c.to);
  }
}

TEST_F(EditorFrameUpdate, PagingWorksInTheFrameThatSwitchesOn) {
  RunFrameWith({{16}});
  // Button 15 completes the switch and 8 is pressed in the same frame. The page goes from 1 back
  // to 24, which shows that the switch is handled before paging and that paging already sees the
  // editor as on.
  RunFrameWith({{16, 15, 8}});
  EXPECT_EQ(editorActive(), 1);
  EXPECT_EQ(currentPage(), 24);
}

// --- Hour and weather --------------------------------------------------------

TEST_F(EditorFrameUpdate, HourAndWeatherWrapAround) {
  // Hours run from 0 to 23 and weathers from 0 to 3, and a step past either end comes out at the
  // other. Left and right together leave the value alone. The status line shows the value after
  // the step, the weather by its name.
  const StepCase<int> cases[] = {
      {1, 0, {{10}}, 23, "23"},
      {1, 23, {{11}}, 0, "0"},
      {1, 7, {{10, 11}}, 7, "7"},
      {1, 7, {{}, {1022}}, 8, "8"},
      {1, 7, {{}, {1021}}, 6, "6"},
      {1, 7, {}, 7, "7"},
      {2, 0, {{10}}, 3, "FOGGY"},
      {2, 3, {{11}}, 0, "SUNNY"},
      {2, 2, {{}, {1021}}, 1, "CLOUDY"},
      {2, 1, {{}, {1022}}, 2, "RAINY"},
      {2, 1, {}, 1, "CLOUDY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " from " << c.from << " to " << c.to);
    EditorOnAt(c.page);
    // Both are set in every case, so the one that the page does not edit has a known value too and
    // nothing carries over from the last case.
    HostHour() = 12;
    HostWeather() = 0;
    if (c.page == 1) HostHour() = int8_t(c.from);
    if (c.page == 2) HostWeather() = int16_t(c.from);
    // 77 is no weather, so it survives only if the frame leaves the variable alone. On page 2 the
    // frame replaces it with the weather after the step, not before it.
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
  // A frame that changed nothing at all passes as well, so callers must check the new value
  // themselves.
  const uint32_t element = sim::TimecycleElementAddress(column, h, w);
  for (const sim::ByteChange& change : sim::Diff(before)) {
    if (change.address < sim::addr::HOST_LOWEST) continue;
    EXPECT_TRUE(change.address >= element && change.address < element + 4) << std::hex << change.address;
  }
}

TEST_F(EditorFrameUpdate, EachPageIncreasesItsOwnElementAtTheCurrentHourAndWeatherAndNothingElse) {
  const struct {
    int page;
    int column;
  } cases[] = {
      {3, AMB_R},          {4, DIR_R},          {5, SKY_TOP_R},    {6, SKY_BOT_R},     {7, SUN_CORE_R},
      {8, SUN_CORONA_R},   {9, SUN_SZ},         {10, SPR_SZ},      {11, SPR_BGHT},     {12, SHDW},
      {13, LIGHT_SHD},     {14, TREE_SHD},      {15, FAR_CLP},     {16, FOG_ST},       {17, LIGHT_ON_GROUND},
      {18, LOW_CLOUDS_R},  {19, TOP_CLOUD_R},   {20, BOTTOM_CLOUD_R}, {21, BLUR_R},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " column " << sim::addr::COLUMNS[c.column].name);
    // Two places, one inside the table and one at its far corner, the last hour with the last
    // weather, so that an index that mixes up hour and weather or runs short does not go
    // unnoticed.
    for (const auto& at : {std::pair{5, 2}, std::pair{23, 3}}) {
      EditorOnAt(c.page);
      // Colour pages step the selected component, and the table above names their R column, which
      // is component 0.
      selectedComponent() = 0;
      HostHour() = int8_t(at.first);
      HostWeather() = int16_t(at.second);
      // Starting from 0, one plain step gives exactly 1 in an int, a float or a 16-bit column, so
      // one check fits every page.
      sim::SetTimecycleValue(c.column, at.first, at.second, 0);
      RunFrameWith({});  // the blur page settles its working copies first
      const sim::HostSnapshot before = sim::Snapshot();
      RunFrameWith({{14}});
      EXPECT_EQ(sim::TimecycleValue(c.column, at.first, at.second), 1);
      ExpectOnlyElementChanged(before, c.column, at.first, at.second);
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
    // The two values differ, so a page that read the wrong column would show the other's number.
    // The step then has to give 1501 on page 15 or 151 on page 16 and leave the other column as it
    // was.
    TimecycleFloat(FAR_CLP, 12, 0) = 1500.0f;
    TimecycleFloat(FOG_ST, 12, 0) = 150.0f;
    const float before = TimecycleFloat(c.column, 12, 0), otherBefore = TimecycleFloat(c.other, 12, 0);
    RunFrameWith({});
    EXPECT_EQ(statusText(), c.status);
    RunFrameWith({{14}});
    EXPECT_EQ(TimecycleFloat(c.column, 12, 0), before + 1.0f);
    EXPECT_EQ(TimecycleFloat(c.other, 12, 0), otherBefore);
  }
}

// --- Colour pages ------------------------------------------------------------

// The R, G and B elements of a colour group at noon, sunny (the host's
// hour and weather after a reset).
void SetComponents(int firstColumn, int r, int g, int b) {
  // Relies on G and B following R directly in the column order, and on the columns holding ints.
  // The blur columns hold floats, so the tests set those through TimecycleFloat instead.
  TimecycleInt(firstColumn, 12, 0) = r;
  TimecycleInt(firstColumn + 1, 12, 0) = g;
  TimecycleInt(firstColumn + 2, 12, 0) = b;
}

// Every component of every colour page, selected and increased, moves the
// host column it stands for, at the current hour and weather, and nothing else.
TEST_F(EditorFrameUpdate, EachColourComponentEditsItsOwnHostColumn) {
  const struct {
    int page;
    std::vector<int> columns;  // components in order: R, G, B (and A)
  } pages[] = {
      {3, {AMB_R, AMB_G, AMB_B}},
      {4, {DIR_R, DIR_G, DIR_B}},
      {5, {SKY_TOP_R, SKY_TOP_G, SKY_TOP_B}},
      {6, {SKY_BOT_R, SKY_BOT_G, SKY_BOT_B}},
      {7, {SUN_CORE_R, SUN_CORE_G, SUN_CORE_B}},
      {8, {SUN_CORONA_R, SUN_CORONA_G, SUN_CORONA_B}},
      {18, {LOW_CLOUDS_R, LOW_CLOUDS_G, LOW_CLOUDS_B}},
      {19, {TOP_CLOUD_R, TOP_CLOUD_G, TOP_CLOUD_B}},
      {20, {BOTTOM_CLOUD_R, BOTTOM_CLOUD_G, BOTTOM_CLOUD_B}},
      {21, {BLUR_R, BLUR_G, BLUR_B, BLUR_A}},
  };
  constexpr int H = 7, W = 1;
  for (const auto& p : pages) {
    for (int selected = 0; selected < int(p.columns.size()); ++selected) {
      const int column = p.columns[selected];
      SCOPED_TRACE(testing::Message() << "page " << p.page << " component " << selected << " column "
                                      << sim::addr::COLUMNS[column].name);
      EditorOnAt(p.page);
      HostHour() = H;
      HostWeather() = W;
      // A different value in each component, so that whichever column moves shows.
      for (size_t i = 0; i < p.columns.size(); ++i) sim::SetTimecycleValue(p.columns[i], H, W, 10.0 * double(i + 1));
      // Set after the editor is put on the page and before the settling frame, so both the
      // settling and the step run with this component selected.
      selectedComponent() = selected;
      RunFrameWith({});  // the blur page settles its working copies first
      const sim::HostSnapshot before = sim::Snapshot();
      RunFrameWith({{14}});
      for (size_t i = 0; i < p.columns.size(); ++i) {
        // The components start at 10, 20, 30 and, for blur, 40. With component 2 selected only the
        // third may change, from 30 to 31. The byte comparison below then covers the rest of the
        // host's memory, outside this group.
        EXPECT_EQ(sim::TimecycleValue(p.columns[i], H, W), 10.0 * double(i + 1) + (int(i) == selected ? 1 : 0))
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
  // A plain step is 1 and a coarse one 2. An increase is bounded only at 255 and a decrease only
  // at 0: 254 plus 2 gives 255, and 300 plus 1 gives 255, but 300 less 1 stays 299 and -5 plus 1
  // stays -4. The INT_MAX and INT_MIN rows need a step that does not overflow. With 11 and 14 in
  // one frame the selection moves to G first, so G becomes 21.
  const ComponentCase cases[] = {
      {{100, 100, 100}, 0, {{14}}, {101, 100, 100}, 0},
      {{100, 100, 100}, 1, {{16}}, {100, 99, 100}, 1},
      {{254, 0, 0}, 0, {{14, 4}}, {255, 0, 0}, 0},
      {{1, 0, 0}, 0, {{16, 4}}, {0, 0, 0}, 0},
      {{0, 0, 100}, 2, {{}, {1017, 1046}}, {0, 0, 102}, 2},
      {{0, 0, 100}, 2, {{}, {1018, 1047}}, {0, 0, 98}, 2},
      {{255, 0, 0}, 0, {{14}}, {255, 0, 0}, 0},
      {{0, 0, 0}, 0, {{16}}, {0, 0, 0}, 0},
      // Out of range as the host holds it: shown and left until changed.
      {{300, -5, 0}, 0, {}, {300, -5, 0}, 0},
      {{300, -5, 0}, 0, {{14}}, {255, -5, 0}, 0},
      {{300, -5, 0}, 0, {{16}}, {299, -5, 0}, 0},
      {{300, -5, 0}, 1, {{16}}, {300, 0, 0}, 1},
      {{300, -5, 0}, 1, {{14}}, {300, -4, 0}, 1},
      {{INT_MAX, INT_MIN, 0}, 0, {{14, 4}}, {255, INT_MIN, 0}, 0},
      {{INT_MAX, INT_MIN, 0}, 1, {{16, 4}}, {INT_MAX, 0, 0}, 1},
      // Left and right move the selection, wrapping, before the step.
      {{10, 20, 30}, 0, {{10}}, {10, 20, 30}, 2},
      {{10, 20, 30}, 2, {{11}}, {10, 20, 30}, 0},
      {{10, 20, 30}, 0, {{}, {1022}}, {10, 20, 30}, 1},
      {{10, 20, 30}, 1, {{}, {1021}}, {10, 20, 30}, 0},
      {{10, 20, 30}, 0, {{11, 14}}, {10, 21, 30}, 1},
      {{10, 20, 30}, 0, {{10, 11}}, {10, 20, 30}, 0},
  };
  for (const ComponentCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from[0] << " " << c.from[1] << " " << c.from[2] << " selected "
                                    << c.selected);
    EditorOnAt(3);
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
  // Each number is set to the right in its five characters, and the mark stands directly before
  // the selected number, taking the place of one blank.
  EXPECT_EQ(statusText(), "   12  >34   56");
  EXPECT_EQ(previewColour(), (Rgba{12, 34, 56, 255}));

  // The preview takes the low byte of each component.
  SetComponents(DIR_R, 300, -1, 256);
  RunFrameWith({});
  EXPECT_EQ(statusText(), "  300  >-1  256");
  // 300 less 256 is 44, -1 has a low byte of 255, and 256 has 0. The text keeps the full numbers
  // and only the preview is cut down.
  EXPECT_EQ(previewColour(), (Rgba{44, 255, 0, 255}));
}

TEST_F(EditorFrameUpdate, NumbersTooLongForTheirFieldAreCutToEightCharacters) {
  EditorOnAt(5);
  selectedComponent() = 0;
  SetComponents(SKY_TOP_R, INT_MIN, INT_MAX, 99999999);
  RunFrameWith({});
  // Each field keeps one character for the mark or a blank and at most eight for the number, the
  // minus sign included. So -2147483648 becomes -2147483, and neighbouring numbers never run
  // together.
  EXPECT_EQ(statusText(), ">-2147483 21474836 99999999");

  // Blur floats no int can hold: NaN is 0, the rest saturate.
  EditorOnAt(21);
  selectedComponent() = 3;
  TimecycleFloat(BLUR_R, 12, 0) = std::numeric_limits<float>::quiet_NaN();
  TimecycleFloat(BLUR_G, 12, 0) = 3e38f;
  TimecycleFloat(BLUR_B, 12, 0) = -3e38f;
  TimecycleFloat(BLUR_A, 12, 0) = std::numeric_limits<float>::infinity();
  RunFrameWith({});
  // The selected alpha has its mark where the other fields have a blank, so nothing else separates
  // it from the number before. Infinity saturates just as 3e38 does.
  EXPECT_EQ(statusText(), "    0 21474836 -2147483>21474836");
  EXPECT_EQ(blurShadow(1, 12, 0), INT_MAX);
  EXPECT_EQ(blurShadow(2, 12, 0), INT_MIN);
  EXPECT_EQ(TimecycleFloat(BLUR_R, 12, 0), 0.0f);
  // INT_MAX is 2147483647, which no float can hold; converted back it rounds up to 2147483648, and
  // that is what the host gets.
  EXPECT_EQ(TimecycleFloat(BLUR_G, 12, 0), 2147483648.0f);

  // The biggest float fits the status line whole.
  EditorOnAt(9);
  TimecycleFloat(SUN_SZ, 12, 0) = std::numeric_limits<float>::max();
  RunFrameWith({});
  // The number has 39 digits, a point and four decimals, 44 characters in all, and unlike the
  // colour fields it must not be cut.
  EXPECT_EQ(statusText(), "340282346638528859811704183484516925440.0000");
}

TEST_F(EditorFrameUpdate, SelectedComponentIsSharedByAllColourPages) {
  EditorOnAt(21);
  selectedComponent() = 3;
  SetComponents(BOTTOM_CLOUD_R, 1, 2, 3);
  // Page 20 has three components, so the selected index 3 has to come down to 2, the last valid
  // one. This happens in the same frame as the page change, or the status line would mark nothing.
  RunFrameWith({{8}});
  EXPECT_EQ(currentPage(), 20);
  EXPECT_EQ(selectedComponent(), 2);
  EXPECT_EQ(componentCount(), 3);
  EXPECT_EQ(statusText(), "    1    2   >3");

  RunFrameWith({{8}});  // page 19: the selection carries over
  EXPECT_EQ(selectedComponent(), 2);

  EditorOnAt(21);
  selectedComponent() = 3;
  RunFrameWith({});
  EXPECT_EQ(componentCount(), 4);
  // These pages have no components, so they must leave the selection and count of the last colour
  // page alone. Button 10 is still used on pages 1 and 2, where it moves the hour and the weather
  // instead.
  for (int page : {1, 2, 9, 12, 22, 24}) {
    SCOPED_TRACE(page);
    EditorOnAt(page);
    RunFrameWith({{10}});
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
  // Three held frames step from 100 to 103. With the once-per-press input down only the first
  // frame counts, giving 101, and letting go of 14 for one frame gives a second step, 102. The
  // modifier works on its own device only: 6 does not slow key 1017, and 32 does not slow button
  // 14.
  const Case cases[] = {
      {"button 14 held, every frame", {{{14}}, {{14}}, {{14}}}, 103},
      {"button 14 with 6 held, once per press", {{{14, 6}}, {{14, 6}}, {{14, 6}}}, 101},
      {"button 14 pressed twice with 6 held", {{{14, 6}}, {{6}}, {{14, 6}}}, 102},
      {"button 16 with 6 held, once per press", {{{16, 6}}, {{16, 6}}, {{16, 6}}}, 99},
      {"key 1017 held, every frame", {{{}, {1017}}, {{}, {1017}}, {{}, {1017}}}, 103},
      {"key 1017 with 32 held, once per press", {{{}, {1017, 32}}, {{}, {1017, 32}}, {{}, {1017, 32}}}, 101},
      {"key 1018 with 32 held, once per press", {{{}, {1018, 32}}, {{}, {1018, 32}}, {{}, {1018, 32}}}, 99},
      {"button 6 does not hold back the keys", {{{6}, {1017}}, {{6}, {1017}}, {{6}, {1017}}}, 103},
      {"key 32 does not hold back the pad", {{{14}, {32}}, {{14}, {32}}, {{14}, {32}}}, 103},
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
  // A plain step is 1, a coarse one 0.5, a fine one 0.1, and coarse with fine 10, even when one
  // comes from the pad and the other from a key. Increases stop at 1 on page 11 and at 100000 on
  // the other pages, decreases at 0. As with colours, only the bound in the step's direction
  // applies, so -3 goes up to -2 and 200000 down to 199999.
  const StepCase<float> cases[] = {
      {9, 5.0f, {{14}}, 6.0f, "6.0000"},
      {9, 5.0f, {{14, 4}}, 5.5f, "5.5000"},
      {9, 5.0f, {{14, 5}}, 5.1f, "5.1000"},
      {9, 5.0f, {{14, 4, 5}}, 15.0f, "15.0000"},
      {9, 5.0f, {{14, 4}, {1050}}, 15.0f, "15.0000"},
      {9, 5.0f, {{}, {1017, 1049}}, 5.1f, "5.1000"},
      {9, 5.0f, {{}, {1018, 1046}}, 4.5f, "4.5000"},
      {9, 5.0f, {{}, {1018, 1047, 1050}}, 0.0f, "0.0000"},
      {9, 5.0f, {{16}}, 4.0f, "4.0000"},
      {11, 0.95f, {{14}}, 1.0f, "1.0000"},
      {11, 0.5f, {{14, 5}}, 0.6f, "0.6000"},
      {11, 3.0f, {}, 3.0f, "3.0000"},
      {11, 3.0f, {{16, 5}}, 2.9f, "2.9000"},
      {9, 200000.0f, {}, 200000.0f, "200000.0000"},
      {9, 200000.0f, {{14}}, 100000.0f, "100000.0000"},
      {9, 200000.0f, {{16}}, 199999.0f, "199999.0000"},
      {10, 99999.5f, {{14}}, 100000.0f, "100000.0000"},
      {17, 99999.5f, {{14}}, 100000.0f, "100000.0000"},
      {9, 0.05f, {{16, 5}}, 0.0f, "0.0000"},
      {16, -3.0f, {{14}}, -2.0f, "-2.0000"},
      {16, -1.0f, {{14}}, 0.0f, "0.0000"},  // +0, as x + -x gives
      {15, -3.0f, {{16}}, 0.0f, "0.0000"},
      // NaN is within no bound: a step still brings back a number.
      {9, std::numeric_limits<float>::quiet_NaN(), {{14}}, 100000.0f, "100000.0000"},
      {11, -std::numeric_limits<float>::quiet_NaN(), {{14, 5}}, 1.0f, "1.0000"},
      {17, std::numeric_limits<float>::quiet_NaN(), {{16}}, 0.0f, "0.0000"},
  };
  // Indexed by page number. The zeros only fill places for pages that no case here uses, so a case
  // for another page needs its column entered first.
  const int columnOf[18] = {0, 0, 0, 0, 0, 0, 0, 0, 0, SUN_SZ, SPR_SZ, SPR_BGHT, 0, 0, 0, FAR_CLP, FOG_ST,
                            LIGHT_ON_GROUND};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " from " << c.from << " to " << c.to);
    EditorOnAt(c.page);
    // Values that the float pages must not touch; the checks at the end of the loop look for the
    // same 2 and 3.
    selectedComponent() = 2;
    componentCount() = 3;
    TimecycleFloat(columnOf[c.page], 12, 0) = c.from;
    RunFrameWith(c.frame);
    EXPECT_FLOAT_EQ(TimecycleFloat(columnOf[c.page], 12, 0), c.to);
    // The comparison above takes -0 and +0 as equal, so the sign needs a check of its own. It also
    // shows that a negative NaN comes back as a positive 1.
    EXPECT_EQ(std::signbit(TimecycleFloat(columnOf[c.page], 12, 0)), std::signbit(c.to)) << "the sign of the value";
    EXPECT_EQ(statusText(), c.status);
    EXPECT_EQ(selectedComponent(), 2);
    EXPECT_EQ(componentCount(), 3);
  }
}

// --- 16-bit pages ------------------------------------------------------------

TEST_F(EditorFrameUpdate, ShortStepsAndBounds) {
  // The steps are 1 and 2 here too, with bounds 0 and 255 applied only in the step's direction. In
  // 16 bits, 32767 plus 1 would turn into -32768, which is below 255 and would slip past the upper
  // bound. The expected 255 rules that out.
  const StepCase<int16_t> cases[] = {
      {12, 100, {{14}}, 101, "101"},
      {12, 100, {{14, 4}}, 102, "102"},
      {13, 100, {{}, {1018, 1046}}, 98, "98"},
      {14, 254, {{14, 4}}, 255, "255"},
      {12, 1, {{16, 4}}, 0, "0"},
      {12, 300, {}, 300, "300"},
      {12, 300, {{14}}, 255, "255"},
      {12, 300, {{16}}, 299, "299"},
      {12, -1, {}, -1, "-1"},
      {12, -1, {{14}}, 0, "0"},
      {12, -1, {{16}}, 0, "0"},
      // At the ends of the 16-bit range a step must not wrap round.
      {12, 32767, {{14}}, 255, "255"},
      {12, -32768, {{16}}, 0, "0"},
      {12, -32768, {{14}}, -32767, "-32767"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " from " << c.from);
    EditorOnAt(c.page);
    // Only pages 12, 13 and 14 are told apart; any other page would be taken for 14.
    const int column = c.page == 12 ? SHDW : c.page == 13 ? LIGHT_SHD : TREE_SHD;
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
  // Truncation goes towards zero, so 127.9 becomes 127 and -0.5 becomes 0, not -1. 300.7 becomes
  // 300 and is not brought down to 255, because bounds apply only to a step.
  TimecycleFloat(BLUR_R, 20, 1) = 127.9f;
  TimecycleFloat(BLUR_G, 20, 1) = -0.5f;
  TimecycleFloat(BLUR_B, 20, 1) = 300.7f;
  TimecycleFloat(BLUR_A, 20, 1) = 255.0f;
  EditorOnAt(20);
  RunFrameWith({});
  EXPECT_EQ(TimecycleFloat(BLUR_R, 20, 1), 127.9f) << "untouched until the blur page is shown";

  selectedComponent() = 0;
  // Button 9 moves from page 20 to 21, and the same frame already shows the blur page, copies the
  // host's floats as ints and writes them back truncated.
  RunFrameWith({{9}});
  ASSERT_EQ(currentPage(), 21);
  EXPECT_EQ(statusText(), " >127    0  300  255");
  EXPECT_EQ(TimecycleFloat(BLUR_R, 20, 1), 127.0f);
  EXPECT_EQ(TimecycleFloat(BLUR_G, 20, 1), 0.0f);
  EXPECT_EQ(TimecycleFloat(BLUR_B, 20, 1), 300.0f);
  EXPECT_EQ(blurShadow(0, 20, 1), 127);
  EXPECT_EQ(componentCount(), 4);

  // The step starts from the truncated 127 and gives exactly 128; from the host's first value it
  // would have been 128.9.
  RunFrameWith({{14}});
  EXPECT_EQ(TimecycleFloat(BLUR_R, 20, 1), 128.0f);
  selectedComponent() = 3;
  RunFrameWith({{14}});
  EXPECT_EQ(TimecycleFloat(BLUR_A, 20, 1), 255.0f);
  EXPECT_EQ(statusText(), "  128    0  300 >255");
}

TEST_F(EditorFrameUpdate, BlurPreviewIsScaledByItsAlpha) {
  struct Case {
    float r, g, b, a;
    Rgba preview;
  };
  // Each component is multiplied by alpha and divided by 255, dropping the fraction: 200 times 128
  // over 255 is 100.39, shown as 100, and 254 times 1 over 255 is just under 1, shown as 0. Alpha
  // itself is not cut to its low byte: 510 doubles 100 to 200, while its low byte 254 would give
  // 99.
  const Case cases[] = {
      {200, 100, 50, 128, {100, 50, 25, 255}},
      {200, 100, 50, 255, {200, 100, 50, 255}},
      {200, 100, 50, 0, {0, 0, 0, 255}},
      {255, 255, 255, 1, {1, 1, 1, 255}},
      {254, 255, 255, 1, {0, 1, 1, 255}},
      {10, 20, 30, 255, {10, 20, 30, 255}},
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
    // Page 3 first leaves an opaque preview, and the assertion makes sure of it. The zeros found
    // afterwards therefore come from the next page clearing it and not from a preview that was
    // never set.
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
  std::vector<Frame> frames = {{}, {{14}}, {{14, 4}}, {{16, 5}}, {{10}}, {{11}}, {{}, {1017, 1049}}};
  // Reset after the list of frames is built, so the count covers the frames alone. Page 1 onwards
  // then goes through plain, coarse, fine, left and right input, by pad and by key.
  sim::ModuleAllocations() = sim::AllocationCounts{};
  for (int page = 1; page <= 22; ++page) {
    EditorOnAt(page);
    RunFramesWith(frames);
  }
  // Pages 23 and 24 get a frame with nothing down, so button 14, which is also the action button,
  // does not set off page 23's action here. Page 22 above does get it.
  EditorOnAt(23);
  RunFrameWith({});
  EditorOnAt(24);
  RunFrameWith({});
  // The frame with the editor off takes a different path, so it is counted as well before the
  // total is checked.
  editorActive() = 0;
  RunFrameWith({});
  EXPECT_EQ(sim::ModuleAllocations().total(), 0);
}

}  // namespace
