// What the live window tells a test, without a window: the probe says
// nothing and writes nothing unless asked, and asked, it prints the lines the
// window's test scripts read and writes the picture shown when it changes.
#include "front/window_probe.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "core/host_run.h"
#include "front/window_input.h"
#include "host_fixture.h"
#include "model/text_routines.h"
#include "model/timecycle_host.h"
#include "scratch_folder.h"
#include "standard_output.h"

namespace {

// Builds a drawing that holds nothing but these texts, all at one place and size, since the tests
// here look only at the words. Repeats and order are kept: {"HOUR", "12", "HOUR"} gives three
// entries.
sim::FrameDrawing Texts(std::initializer_list<const char*> texts) {
  sim::FrameDrawing d;
  for (const char* t : texts) d.texts.push_back({0, 0, 1, 1, {}, t, sim::TextAlign::LEFT});
  return d;
}

// Gives each test its own host run with one frame already shown, so that PictureShown has a
// picture to work on. The fixture bears the name of the class under test, so the tests must write
// sim::WindowProbe for the probe itself.
class WindowProbe : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    sim::HostRunOptions options;
    options.module = TEST_ACCESS_MODULE;
    run = std::make_unique<sim::HostRun>(options);
    // A failure here leaves SetUp before any frame is run, and GoogleTest then skips the test's
    // body.
    ASSERT_EQ(run->Status(), sim::RUN_DONE) << run->Error();
    run->RunShownFrames(1);
  }
  void TearDown() override {
    // The run goes first, because the base's TearDown unloads the module.
    run.reset();
    HostTest::TearDown();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(folder + name); }

  // What a window tells its probe from opening to a frame that takes a key.
  std::string Told(sim::WindowProbe& probe, std::string& error) {
    sim::StandardOutputCapture output;
    // Without this check a capture that never started would give empty text, and the silent
    // probe's test would pass for nothing.
    EXPECT_TRUE(output.active());
    // The empty row in the middle gets no "strip:" line in the expected output.
    probe.StripLaidOut({"Simulated host's keys:", "", "Working on nothing"});
    probe.StripChanged("Shown: Midday (hour 12), SUNNY");
    probe.Placed(nullptr, 640, 448);
    probe.Focus(true);
    sim::WindowKeyQueue keys;
    keys.Receive(VK_RIGHT, true);
    // The probe sees the queue before the frame takes from it and again in KeysTaken afterwards;
    // the line about keys rests on this order.
    probe.BeforeFrame(keys);
    keys.TakeForFrame(run->Input());
    probe.Drawn(Texts({"HOUR", "12"}));
    EXPECT_TRUE(probe.PictureShown(*run, error)) << error;
    probe.KeysTaken(keys, 7);
    probe.Focus(false);
    return output.Text();
  }

  ScratchFolder scratch{"sundial-probe"};
  // Must stand after scratch: members are initialised in the order declared, and this one reads
  // scratch.
  const std::string folder = scratch.prefix();
  std::unique_ptr<sim::HostRun> run;
};

TEST_F(WindowProbe, SaysNothingUnlessAskedAndAskedPrintsWhatTheScriptsRead) {
  std::string error;
  sim::WindowProbe silent("");
  EXPECT_EQ(Told(silent, error), "");
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  sim::WindowProbe asked(folder + "shown.png");
  EXPECT_EQ(Told(asked, error),
            "strip: Simulated host's keys:\n"
            "strip: Working on nothing\n"
            "strip: Shown: Midday (hour 12), SUNNY\n"
            "window client area at 0 0, 0 x 0, the picture shown at 640 x 448\n"
            "focus: gained\n"
            "drawn: HOUR\n"
            "drawn: 12\n"
            "keys: 1 pressed, all taken by frame 7\n"
            "focus: lost\n");
  EXPECT_TRUE(Exists("shown.png"));
  EXPECT_FALSE(Exists("shown.png.new"));
}

TEST_F(WindowProbe, NamesEachTextOnceInTheFirstFrameThatDrawsIt) {
  sim::WindowProbe probe(folder + "shown.png");
  sim::StandardOutputCapture output;
  probe.Drawn(Texts({"HOUR", "12", "HOUR"}));
  probe.Drawn(Texts({"HOUR", "TIMECYC.DAT SAVED"}));
  probe.Drawn(Texts({"HOUR"}));
  probe.Drawn(Texts({"HOUR", "TIMECYC.DAT SAVED"}));  // again, after a frame without it
  // HOUR, twice in the first frame and present in each later one, is named once. The saved message
  // is named for frames two and four, since frame three lacked it.
  EXPECT_EQ(output.Text(), "drawn: HOUR\ndrawn: 12\ndrawn: TIMECYC.DAT SAVED\ndrawn: TIMECYC.DAT SAVED\n");
}

TEST_F(WindowProbe, SaysTheKeysAreTakenOnlyByTheFrameThatTakesTheLastOfThem) {
  sim::WindowProbe probe(folder + "shown.png");
  sim::StandardOutputCapture output;
  sim::WindowKeyQueue keys;
  auto frame = [&](int number) {
    probe.BeforeFrame(keys);
    keys.TakeForFrame(run->Input());
    probe.KeysTaken(keys, number);
  };
  frame(1);  // nothing waited
  keys.Receive(VK_RIGHT, true);
  keys.Receive(VK_RIGHT, false);
  keys.Receive(VK_LEFT, true);
  frame(2);  // takes the first press; its release and the second press wait
  frame(3);
  frame(4);  // nothing waited since
  // Two presses are counted, not three keys: the release of Right adds nothing. Frame 2 leaves
  // keys waiting and so prints no line.
  EXPECT_EQ(output.Text(), "keys: 2 pressed, all taken by frame 3\n");
}

TEST_F(WindowProbe, WritesThePictureShownWhenItChangesAndSaysWhenItCannot) {
  sim::WindowProbe probe(folder + "shown.png");
  std::string error;
  ASSERT_TRUE(probe.PictureShown(*run, error)) << error;
  ASSERT_TRUE(Exists("shown.png"));
  // With the file gone, finding it again later proves a new write.
  std::filesystem::remove(folder + "shown.png");
  run->RunShownFrames(1);
  ASSERT_TRUE(probe.PictureShown(*run, error)) << error;
  EXPECT_FALSE(Exists("shown.png")) << "the same picture again";
  sim::HostHour() = 21;
  run->RunShownFrames(1);
  ASSERT_TRUE(probe.PictureShown(*run, error)) << error;
  EXPECT_TRUE(Exists("shown.png")) << "another hour's picture";

  // A new probe has shown no picture yet, so it must try to write, and the folder "missing" was
  // never made.
  sim::WindowProbe nowhere(folder + "missing\\shown.png");
  EXPECT_FALSE(nowhere.PictureShown(*run, error));
  EXPECT_EQ(error, "cannot write " + folder + "missing\\shown.png");
}

}  // namespace
