/*
 * Drives the simulated host frame by frame with weighted random input, or with input a test names,
 * and stops at the first frame that breaks a rule. ChooseInput or RunFrameWith first works out
 * which pad slots and keys are down now and which were down in the frame before. RunCheckedFrame
 * then notes the state, runs the host's frame and judges the result from the call log, the drawing
 * path and the bytes that watch_ saw change, and from the editor's internals where they are shown.
 * A fault travels back as text, and "" means none. Everything random comes from one seeded
 * generator, so the order and number of draws decide what a seed replays.
 */
#include "soak_driver.h"

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "facts/editor_facts.h"
#include "front/session.h"
#include "model/call_log.h"
#include "model/frame.h"
#include "model/host_addresses.h"
#include "model/host_memory.h"
#include "model/input.h"
#include "model/module.h"
#include "model/timecycle_host.h"
#include "module_internals.h"
#include "test_environment.h"

namespace {

namespace addr = sim::addr;
using sim::Key;
using sim::Pad;
using sim::PageKind;

// The pad slots and host keys the editor reads, and how a player's hands
// move over them: how likely a free input is taken and held, or pressed for
// one frame, and how likely a held one is let go, per frame.
struct InputHabit {
  // True when code is a pad slot, false when it is a host key number; it also picks which held set
  // the row works on.
  bool pad;
  int code;
  // Chances per frame. hold and press share one roll, so their sum must not pass 1. A release of
  // 0.05 keeps an input down for 20 frames on average.
  double hold, press, release;
};
// ChooseInput rolls once for each row, in this order, so adding, removing or moving a row changes
// the input that a known seed produces.
const InputHabit HABITS[] = {
    // Modifiers: held for a while.
    {true, Pad("coarse"), 0.01, 0.0, 0.05},
    {true, Pad("fine"), 0.01, 0.0, 0.05},
    {true, Pad("once"), 0.01, 0.0, 0.05},
    {false, Key("once"), 0.01, 0.0, 0.05},
    {false, Key("coarse"), 0.006, 0.0, 0.05},
    {false, Key("coarse-2"), 0.006, 0.0, 0.05},
    {false, Key("fine"), 0.01, 0.0, 0.05},
    {false, Key("fine-2"), 0.006, 0.0, 0.05},
    // Paging, left and right: mostly single presses.
    {true, Pad("page-back"), 0.002, 0.02, 0.2},
    {true, Pad("page-forward"), 0.002, 0.02, 0.2},
    {false, Key("page-back"), 0.002, 0.01, 0.2},
    {false, Key("page-forward"), 0.002, 0.01, 0.2},
    {true, Pad("left"), 0.003, 0.03, 0.2},
    {true, Pad("right"), 0.003, 0.03, 0.2},
    {false, Key("left"), 0.003, 0.02, 0.2},
    {false, Key("right"), 0.003, 0.02, 0.2},
    // Increase, decrease and the action: held and pressed.
    {true, Pad("increase"), 0.02, 0.03, 0.1},
    {true, Pad("decrease"), 0.02, 0.03, 0.1},
    {false, Key("increase"), 0.02, 0.03, 0.1},
    {false, Key("decrease"), 0.02, 0.03, 0.1},
    {false, Key("action"), 0.002, 0.01, 0.2},
    // The other halves of the switch.
    {true, Pad("switch"), 0.002, 0.004, 0.2},
    {false, Key("switch"), 0.002, 0.004, 0.2},
    // Slots and keys the editor does not read.
    {true, 0, 0.005, 0.01, 0.1},
    {true, 12, 0.005, 0.01, 0.1},
    {true, 20, 0.005, 0.01, 0.1},
    {false, 1044, 0.005, 0.01, 0.1},
    {false, 1048, 0.005, 0.01, 0.1},
};

// The host keys of the editor's controls.
const std::set<int> EDITOR_KEYS = [] {
  std::set<int> keys;
  for (const sim::ControlName& c : sim::CONTROL_NAMES) {
    // A negative keyCode is no key number, so that control adds nothing to the set.
    if (c.keyCode >= 0) keys.insert(c.keyCode);
  }
  return keys;
}();

// The host routines the editor, its overlay and its writer call.
const std::set<std::string> EDITOR_ROUTINES = {
    "HostHookedRoutine", "HostGetPad",        "HostKeyJustDown",   "HostKeyDown",        "HostLoadTimecycle",
    "HostPostEditCallA", "HostPostEditCallB", "HostPostEditCallC", "HostFileSetup",      "HostTextStateA",
    "HostTextStateB",    "HostTextStateC",    "HostTextStateD",    "HostTextStateE",     "HostTextStateF",
    "HostTextStateG",    "HostTextStateH",    "HostTextStateInt",  "HostTextStateFloat", "HostTextScale",
    "HostTextColour",    "HostTextFromAscii", "HostTextPrint",     "HostDrawRect",
};

// The end address is one past the column's last byte, as in the other ranges here, where a single
// byte is written as address to address + 1.
AllowedBytes WholeColumn(int column) {
  return {addr::COLUMNS[column].address, addr::COLUMNS[column].address + sim::TimecycleColumnBytes(column),
          addr::COLUMNS[column].name};
}

// Declared apart from its definition because GCC takes the attribute only on a declaration; with
// it the compiler checks the arguments against the format.
std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Text(const char* format, ...) {
  // Longer text is cut to 511 characters, so callers append parts of unbounded length, such as the
  // list of stray writes, to the returned string instead of passing them through the format.
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

}  // namespace

uint32_t SoakSeed() { return TestSeed("SUNDIAL_SOAK_SEED"); }

long SoakFrames(long frames) { return long(TestVariableValue("SUNDIAL_SOAK_FRAMES", frames)); }

// Taking overlayShown_ from the last frame drawn keeps an editor that is already on from being
// counted as switched on in the first frame when only the overlay can be seen.
SoakDriver::SoakDriver(uint32_t seed, ModuleView view, bool editorHooked)
    : random_(seed),
      view_(view),
      editorHooked_(editorHooked),
      overlayShown_(sim::SummariseDrawing(sim::LastFrameDrawing()).overlayDrawn) {
  // The pages of the host variables and of the host's drawing step are
  // written in most frames: kept open instead of trapped.
  watch_.Open(addr::HOUR, 1);
  watch_.Open(addr::RESET_FLOAT, 4);
  watch_.Open(addr::DRAW_STEP_MARK, 1);
}

// Fills each element from one roll, which picks the kind of value, and one 32-bit draw, which
// supplies it; both are taken even when the value comes from an edge list.
void SoakDriver::ScrambleTable() {
  std::uniform_real_distribution<double> chance(0, 1);
  auto pick = [&](auto const& list) {
    return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random_)];
  };
  const int32_t intEdges[] = {INT_MIN, INT_MAX, -1, 0, 1, 254, 255, 256, 300, -255, 99999999, -9999999};
  const int16_t shortEdges[] = {-32768, 32767, -1, 0, 1, 254, 255, 256, -255};
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Among these, 1e-40f is denormal, 2147483648.0f is the first float too large for an int32, and
  // -2147483904.0f is the first float below INT_MIN.
  const float floatEdges[] = {nan,
                              -nan,
                              inf,
                              -inf,
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(),
                              1e30f,
                              -1e30f,
                              100000,
                              100000.5f,
                              99999.95f,
                              1.0f,
                              0.95f,
                              0.05f,
                              -0.0f,
                              0.0f,
                              1e-40f,
                              -1e-40f,
                              2147483648.0f,
                              -2147483904.0f,
                              127.9f,
                              -0.5f,
                              255.5f,
                              256.0f,
                              -1.0f};
  for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) {
    for (int h = 0; h < 24; ++h) {
      for (int w = 0; w < 4; ++w) {
        const double roll = chance(random_);
        const uint32_t bits = random_();
        switch (addr::COLUMNS[c].type) {
          case addr::ColumnType::INT32:
            // Of the values, 45% lie in 0..255, 15% are edges, 30% are any 32 bits, and the last
            // 10% run from -300 to 599, just around the colour range.
            sim::TimecycleInt(c, h, w) = roll < 0.45  ? int32_t(bits % 256)
                                         : roll < 0.6 ? pick(intEdges)
                                         : roll < 0.9 ? int32_t(bits)
                                                      : int32_t(bits % 900) - 300;
            break;
          case addr::ColumnType::INT16:
            // The same shares as for INT32; the cast of the raw draw keeps its low 16 bits.
            sim::TimecycleShort(c, h, w) = roll < 0.45  ? int16_t(bits % 256)
                                           : roll < 0.6 ? pick(shortEdges)
                                           : roll < 0.9 ? int16_t(bits)
                                                        : int16_t(int(bits % 900) - 300);
            break;
          case addr::ColumnType::FLOAT: {
            float value;
            if (roll < 0.3) {
              // Hundredths from 0 to 1999.99: a draw of 12345 gives 123.45.
              value = float((bits % 200000) / 100.0);
            } else if (roll < 0.6) {
              value = pick(floatEdges);
            } else {
              std::memcpy(&value, &bits, sizeof value);  // any float: NaNs, denormals, the lot
            }
            sim::TimecycleFloat(c, h, w) = value;
            break;
          }
        }
      }
    }
  }
  // The draw is unsigned, so the remainders are 0..23 and 0..3, the ranges that CheckEditorState
  // demands after each frame.
  sim::HostHour() = int8_t(random_() % 24);
  sim::HostWeather() = int16_t(random_() % 4);
  // Comes after the last write above, so that the scramble's own changes are not held against the
  // editor in the next frame.
  watch_.Accept();
}

// Call it once for each frame, just before the frame runs: it moves the current input into the
// "before" sets, and a second call would lose what the host read last and spoil the test for new
// presses.
void SoakDriver::ChooseInput() {
  std::uniform_real_distribution<double> chance(0, 1);
  std::set<int> padPressed, keysPressed;
  for (const InputHabit& habit : HABITS) {
    std::set<int>& held = habit.pad ? padHeld_ : keysHeld_;
    const double roll = chance(random_);
    if (held.count(habit.code)) {
      // An input let go here gets no second roll in this frame, so it is up for at least one frame
      // before it can be taken again.
      if (roll < habit.release) held.erase(habit.code);
    } else if (roll < habit.hold) {
      // For the pad's page-back (hold 0.002, press 0.02), a roll below 0.002 starts a hold, one
      // from there to 0.022 is a single press, and any other leaves it up.
      held.insert(habit.code);
    } else if (roll < habit.hold + habit.press) {
      (habit.pad ? padPressed : keysPressed).insert(habit.code);
    }
  }
  sim::ReleaseAllInput();
  // The old sets must be saved before the new ones replace them.
  padBefore_ = padNow_;
  keysBefore_ = keysNow_;
  padNow_ = padHeld_;
  keysNow_ = keysHeld_;
  for (int slot : padHeld_) sim::HoldPad(slot);
  for (int key : keysHeld_) sim::HoldKey(key);
  // Presses enter the "now" set but not the held one, so they are gone when the next frame's sets
  // are built.
  for (int slot : padPressed) sim::PressPad(slot), padNow_.insert(slot);
  for (int key : keysPressed) sim::PressKey(key), keysNow_.insert(key);
}

// The increase and decrease requests and the modifiers, as the host's input
// of this frame makes them.
SoakDriver::Requests SoakDriver::RequestsOfThisFrame() const {
  auto pad = [&](int slot) { return padNow_.count(slot) != 0; };
  // New means down in this frame and up in the one before.
  auto padNew = [&](int slot) { return pad(slot) && !padBefore_.count(slot); };
  auto key = [&](int code) { return keysNow_.count(code) != 0; };
  auto keyNew = [&](int code) { return key(code) && !keysBefore_.count(code); };
  Requests r;
  // A held increase or decrease acts once per press with its own device's "once" held.
  auto request = [&](int slot, int code) {
    // With the pad's "once" and increase both kept down, the first frame asks and the following
    // ones do not. The key's "once" does not quiet the pad, nor the pad's the keys, so a pad
    // increase held with only the key's "once" asks in every frame.
    return (pad(slot) && (!pad(Pad("once")) || padNew(slot))) || keyNew(code) || (key(code) && !key(Key("once")));
  };
  r.increase = request(Pad("increase"), Key("increase"));
  r.decrease = request(Pad("decrease"), Key("decrease"));
  // The modifiers only add words to a fault's text; the range check does not depend on them.
  r.coarse = pad(Pad("coarse")) || key(Key("coarse")) || key(Key("coarse-2"));
  r.fine = pad(Pad("fine")) || key(Key("fine")) || key(Key("fine-2"));
  return r;
}

// Returns the first bound found broken. Pages count from 1, and the page number indexes
// EDITOR_PAGES directly, so CheckEditedValue is reached only after this has passed.
std::string SoakDriver::CheckEditorState() const {
  const int32_t page = internals::currentPage();
  if (page < 1 || page > sim::EDITOR_PAGE_COUNT) return Text("currentPage %d", page);
  if (internals::selectedComponent() < 0 || internals::selectedComponent() >= internals::componentCount()) {
    return Text("selectedComponent %d of %d", internals::selectedComponent(), internals::componentCount());
  }
  if (internals::componentCount() != 3 && internals::componentCount() != 4)
    return Text("componentCount %d", internals::componentCount());
  const auto& status = internals::statusText();
  // Searches the whole array, whose size survives because status is a reference to it and not a
  // pointer.
  if (!std::memchr(status, '\0', sizeof status))
    return Text("statusText not terminated in %u bytes", unsigned(sizeof status));
  if (sim::HostHour() < 0 || sim::HostHour() > 23) return Text("hour %d", sim::HostHour());
  if (sim::HostWeather() < 0 || sim::HostWeather() > 3) return Text("weather %d", sim::HostWeather());
  return "";
}

// Empties the log for the next frame, so whatever else is to be learnt from the log must be read
// before this runs.
std::string SoakDriver::CheckCallLog() {
  std::string fault;
  for (const sim::HostCall& call : sim::CallLog()) {
    ++calls[call.routine];
    // Once a fault is found the loop goes on only to keep the counts in calls complete.
    if (!fault.empty()) continue;
    if (!EDITOR_ROUTINES.count(call.routine)) {
      fault = "host routine " + call.routine + "(" + call.args + ") called";
    } else if (call.routine == "HostGetPad" && call.args != "1") {
      fault = "HostGetPad(" + call.args + ")";
    } else if ((call.routine == "HostKeyJustDown" || call.routine == "HostKeyDown") &&
               !EDITOR_KEYS.count(std::atoi(call.args.c_str()))) {
      fault = call.routine + "(" + call.args + "): not a key of the editor, or not a null receiver";
    }
  }
  sim::ClearCallLog();
  return fault;
}

// An increase never leaves a value above its page's top, a decrease never
// below 0, and a value within the range stays within it. (A value the host
// holds out of range may stay out of range on the other side: a decrease
// from 1000 gives 999.)
std::string SoakDriver::CheckEditedValue(const Requests& r) {
  // The value is looked up at the page, hour and weather as they stand after the frame, and
  // compared with the bytes watch_ holds from before it.
  if (!r.increase && !r.decrease) return "";
  const int page = internals::currentPage();
  const sim::PageFacts& info = sim::EDITOR_PAGES[page];
  const int h = sim::HostHour();
  const int w = sim::HostWeather();
  double before, after;
  switch (info.kind) {
    case PageKind::COLOUR: {
      const uint32_t at = sim::TimecycleElementAddress(info.columns[internals::selectedComponent()], h, w);
      before = watch_.BeforeAs<int32_t>(at);
      after = sim::At<int32_t>(at);
      break;
    }
    case PageKind::BLUR: {
      const int k = internals::selectedComponent();
      // A blur page is judged by the editor's whole-number copy, not by the float in the table, so
      // the earlier float is made whole to be comparable.
      before = WholeNumber(watch_.BeforeAs<float>(sim::TimecycleElementAddress(info.columns[k], h, w)));
      after = internals::blurShadow()[k][h][w];
      break;
    }
    case PageKind::SHORT: {
      const uint32_t at = sim::TimecycleElementAddress(info.columns[0], h, w);
      before = watch_.BeforeAs<int16_t>(at);
      after = sim::At<int16_t>(at);
      break;
    }
    case PageKind::FLOAT: {
      const uint32_t at = sim::TimecycleElementAddress(info.columns[0], h, w);
      before = watch_.BeforeAs<float>(at);
      after = sim::At<float>(at);
      break;
    }
    default:
      // Kinds without a table value to bound, the hour and weather pages among them, are passed
      // over and not counted in editsChecked.
      return "";
  }
  ++editsChecked;
  const bool inRange = after >= 0 && after <= info.top;
  const char* broken = nullptr;
  // Written as a negated comparison so that NaN, which fails every comparison, counts as broken.
  if (r.decrease && !(after >= 0)) broken = "a decrease left it below 0";
  // When both are asked for in one frame, only the decrease's rule applies here.
  if (!r.decrease && !(after <= info.top)) broken = "an increase left it above the top";
  // Catches a step out of the far side too, such as an increase that wraps below 0. With a top of
  // 255, going from 250 to 260 breaks this rule and the one above, and this later message is the
  // one reported.
  if (before >= 0 && before <= info.top && !inRange) broken = "it left the range";
  if (!broken) return "";
  // Nine significant digits are enough to tell any two floats apart.
  return Text("page %d, hour %d, weather %d: %.9g became %.9g (%s%s%s%s): %s", page, h, w, before, after,
              r.increase ? "increase" : "", r.decrease ? " decrease" : "", r.coarse ? " coarse" : "",
              r.fine ? " fine" : "", broken);
}

AllowedSet EditorWritableBytes() {
  AllowedSet allowed = {{addr::DRAW_STEP_MARK, addr::DRAW_STEP_MARK + 1, "the host's own drawing step"},
                        {addr::FLAG_OBJECT, addr::FLAG_OBJECT + 1, "flag object's first byte"},
                        {addr::HOUR, addr::HOUR + 1, "hour"},
                        {addr::WEATHER, addr::WEATHER + 2, "weather"},
                        {addr::SECOND_WEATHER, addr::SECOND_WEATHER + 2, "second weather"},
                        {addr::RESET_FLOAT, addr::RESET_FLOAT + 4, "reset float"},
                        {addr::RESET_BYTE, addr::RESET_BYTE + 1, "reset byte"},
                        {addr::RESET_SHORT, addr::RESET_SHORT + 2, "reset short"}};
  for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) allowed.push_back(WholeColumn(c));
  return allowed;
}

// Narrows the writable bytes to what this frame's events explain. The product build does not show
// its page, so there the whole list has to do; with no editor installed only the host's drawing
// step may write.
AllowedSet SoakDriver::AllowedThisFrame(bool activeBefore, bool activeAfter, bool loadRan) const {
  if (editorHooked_ && view_ == ModuleView::PRODUCT) return EditorWritableBytes();
  AllowedSet allowed = {{addr::DRAW_STEP_MARK, addr::DRAW_STEP_MARK + 1, "the host's own drawing step"}};
  if (!editorHooked_) return allowed;
  const AllowedBytes flag = {addr::FLAG_OBJECT, addr::FLAG_OBJECT + 1, "flag object's first byte"};
  // The second weather must stay first, because the weather page below takes it by index 0.
  const AllowedBytes switchedOnWrites[] = {{addr::SECOND_WEATHER, addr::SECOND_WEATHER + 2, "second weather"},
                                           {addr::RESET_FLOAT, addr::RESET_FLOAT + 4, "reset float"},
                                           {addr::RESET_BYTE, addr::RESET_BYTE + 1, "reset byte"},
                                           {addr::RESET_SHORT, addr::RESET_SHORT + 2, "reset short"}};
  const AllowedBytes hour = {addr::HOUR, addr::HOUR + 1, "hour"};
  const AllowedBytes weather = {addr::WEATHER, addr::WEATHER + 2, "weather"};
  // A load rewrites the table, so every column is open in that frame, even if the editor ends it
  // switched off.
  if (loadRan) {
    for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) allowed.push_back(WholeColumn(c));
  }
  // Judged by the state before the frame, so it also covers the frame that switches the editor
  // off.
  if (activeBefore) allowed.push_back(flag);
  if (!activeBefore && activeAfter)
    allowed.insert(allowed.end(), std::begin(switchedOnWrites), std::end(switchedOnWrites));
  if (!activeAfter) return allowed;

  const sim::PageFacts& info = sim::EDITOR_PAGES[internals::currentPage()];
  if (info.kind == PageKind::HOUR) allowed.push_back(hour);
  if (info.kind == PageKind::WEATHER) allowed.insert(allowed.end(), {weather, switchedOnWrites[0]});
  const int h = sim::HostHour();
  const int w = sim::HostWeather();
  // All of the page's columns are allowed, not only the selected component's, but each at a single
  // hour and weather.
  for (int i = 0; i < info.columnCount; ++i) {
    const int c = info.columns[i];
    const uint32_t at = sim::TimecycleElementAddress(c, h, w);
    allowed.push_back(
        {at, at + sim::TimecycleElementSize(c), std::string(addr::COLUMNS[c].name) + " at this hour and weather"});
  }
  return allowed;
}

// Whether the frame just run changed one of the table's values at this hour
// and weather: the only ones the editor edits.
bool SoakDriver::ValueChangedAt(int h, int w) const {
  // Indices outside the table count as no change and never reach the address arithmetic.
  if (h < 0 || h >= 24 || w < 0 || w >= 4) return false;
  for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) {
    const uint32_t at = sim::TimecycleElementAddress(c, h, w);
    for (uint32_t i = 0; i < sim::TimecycleElementSize(c); ++i) {
      // Compared byte by byte, which suits all element types and does not take an unchanged NaN
      // for an edit, as comparing floats would.
      if (watch_.Before(at + i) != sim::At<uint8_t>(at + i)) return true;
    }
  }
  return false;
}

// Keeps the first fault but still does the bookkeeping after it: the log is emptied and watch_ is
// checked in every frame.
std::string SoakDriver::RunCheckedFrame(const std::function<void()>& afterFrame) {
  const bool internalsShown = view_ == ModuleView::TEST_ACCESS;
  // The shipped module is on exactly when its overlay draws (the test-access
  // build's frames check that), so it is counted from the overlay.
  const bool activeBefore = internalsShown ? internals::editorActive() != 0 : overlayShown_;
  const int loadsBefore = sim::TimecycleLoads();
  // Kept from before the frame, since the frame itself may move the hour or the weather.
  const int hourBefore = sim::HostHour(), weatherBefore = sim::HostWeather();
  const Requests requests = RequestsOfThisFrame();

  sim::RunFrame();
  // Runs ahead of all the checks, so what the test does here is judged as if the frame had done
  // it.
  if (afterFrame) afterFrame();
  ++frame_;

  const bool loadRan = sim::TimecycleLoads() != loadsBefore;
  bool overlayDrew = false;
  // The overlay is known by its call to HostTextStateA, read now because CheckCallLog clears the
  // log.
  for (const sim::HostCall& call : sim::CallLog()) overlayDrew = overlayDrew || call.routine == "HostTextStateA";
  const bool activeAfter = internalsShown ? internals::editorActive() != 0 : overlayDrew;
  overlayShown_ = overlayDrew;
  saves += long(sim::CallsOf("HostFileSetup").size());
  loads += loadRan;
  // A load changes values too, so its frame is not counted as an edit.
  edits += !loadRan && ValueChangedAt(hourBefore, weatherBefore);

  std::string fault = CheckCallLog();
  if (fault.empty() && !sim::LastDrawPath().stateKept) fault = "drawing path: " + sim::LastDrawPath().difference;
  // Exactly one of the two must run in a frame, so equal flags are the fault: both true means both
  // drew, both false means neither did.
  if (fault.empty() && sim::LastDrawPath().hostDrawStepRan == overlayDrew) {
    fault = overlayDrew ? "the overlay drew and the host's drawing step ran too" : "neither drew";
  }
  if (internalsShown) {
    // Worth asking only with the internals shown, as otherwise activeAfter is itself taken from
    // the overlay.
    if (fault.empty() && overlayDrew != activeAfter)
      fault = "the overlay drew while the editor was off, or not while on";
    if (fault.empty()) fault = CheckEditorState();
    if (fault.empty() && activeAfter) fault = CheckEditedValue(requests);
    if (activeAfter) pagesVisited.insert(internals::currentPage());
  }
  if (activeAfter) {
    ++framesOn;
    pagesShown.insert(sim::SummariseDrawing(sim::LastFrameDrawing()).page);
  }
  switchedOn += !activeBefore && activeAfter;
  switchedOff += activeBefore && !activeAfter;
  const std::vector<StrayWrite> strays = watch_.Check(AllowedThisFrame(activeBefore, activeAfter, loadRan));
  if (fault.empty() && !strays.empty())
    fault = "host bytes written outside what the editor may write:\n" + Describe(strays);
  if (fault.empty()) return "";
  return Text("frame %ld", frame_) +
         (internalsShown ? Text(" (page %d, hour %d, weather %d, editor %s)", internals::currentPage(), sim::HostHour(),
                                sim::HostWeather(), activeAfter ? "on" : "off")
                         : "") +
         ": " + fault;
}

// With a count of 2500 and an interval of 1000 the whole range is compared after frames 1000, 2000
// and 2500. The interval is a divisor and must not be zero.
std::string SoakDriver::RunFrames(long count, long wholeRangeInterval) {
  for (long i = 0; i < count; ++i) {
    ChooseInput();
    const std::string fault = RunCheckedFrame(nullptr);
    if (!fault.empty()) return fault;
    if ((i + 1) % wholeRangeInterval == 0 || i + 1 == count) {
      // Nothing is allowed here, because each frame's own check has already dealt with the
      // permitted writes.
      const std::vector<StrayWrite> strays = watch_.CheckWholeRange({});
      if (!strays.empty()) {
        return Text("up to frame %ld: host bytes changed past the trap:\n", frame_) + Describe(strays);
      }
    }
  }
  return "";
}

// Drops any holds left from random input, yet still passes the last frame's input on as "before".
// The same increase with its "once" in two calls running therefore asks only in the first, unless
// a quiet frame comes between.
std::string SoakDriver::RunFrameWith(const std::set<int>& pads, const std::set<int>& keys,
                                     const std::function<void()>& afterFrame) {
  sim::ReleaseAllInput();
  padHeld_.clear();
  keysHeld_.clear();
  padBefore_ = padNow_;
  keysBefore_ = keysNow_;
  padNow_ = pads;
  keysNow_ = keys;
  for (int slot : pads) sim::PressPad(slot);
  for (int key : keys) sim::PressKey(key);
  return RunCheckedFrame(afterFrame);
}
