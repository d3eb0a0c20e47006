// Pictures of host frames, and session scripts: what they accept, what
// they refuse, and that a refused script runs nothing and writes nothing.
#include "front/session.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "editor_fixture.h"
#include "host_fixture.h"
#include "overlay_look.h"
#include "picture_ink.h"
#include "model/render.h"
#include "scratch_folder.h"
#include "test_environment.h"
#include "model/timecycle_host.h"

namespace {

namespace look = overlay_look;

std::string Rgb(const sim::DrawColour& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Puts a sky into the live table at (hour, weather) and makes it current.
void SetSky(int hour, int weather, sim::DrawColour top, sim::DrawColour bottom) {
  const uint8_t values[6] = {top.r, top.g, top.b, bottom.r, bottom.g, bottom.b};
  for (int i = 0; i < 6; ++i) sim::TimecycleInt(sim::col::SKY_TOP_R + i, hour, weather) = values[i];
  sim::HostHour() = static_cast<int8_t>(hour);
  sim::HostWeather() = static_cast<int16_t>(weather);
}

class Render : public HostTest {
 protected:
  sim::Picture Paint(const sim::FrameDrawing& drawing, int width = 640, int height = 448) {
    sim::Picture picture;
    std::string error;
    EXPECT_TRUE(sim::RenderFrame(drawing, sim::CurrentScene(), width, height, picture, error)) << error;
    return picture;
  }
};

TEST_F(Render, SkyRunsFromTheCurrentSkyTopToItsBottomAtTheHorizon) {
  SetSky(7, 0, {1, 2, 3, 255}, {4, 5, 6, 255});  // another hour's sky, not shown
  SetSky(5, 2, {10, 20, 30, 255}, {210, 160, 110, 255});
  sim::TimecycleFloat(sim::col::BLUR_A, 5, 2) = 0;  // no tint over the sketch
  const sim::Scene sky = sim::CurrentScene();
  EXPECT_EQ(Rgb(sky.skyTop), "10,20,30");
  EXPECT_EQ(Rgb(sky.skyBottom), "210,160,110");

  // Rows clear of the clouds, with the sun below the horizon at 5AM.
  const sim::Picture p = Paint({});
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 448);
  const int horizon = static_cast<int>(sim::HORIZON * 448);
  EXPECT_EQ(Rgb(p.At(0, 0)), "10,20,30");
  const sim::DrawColour low = p.At(639, horizon - 1);
  EXPECT_NEAR(low.r, 210, 1);
  EXPECT_NEAR(low.g, 160, 1);
  EXPECT_NEAR(low.b, 110, 1);
  const sim::DrawColour middle = p.At(320, horizon / 2);
  EXPECT_NEAR(middle.r, 110, 1);
  EXPECT_NEAR(middle.b, 70, 1);
}

TEST_F(Render, SkyComponentsOutsideTheByteRangeAreClamped) {
  SetSky(0, 0, {0, 0, 0, 255}, {0, 0, 0, 255});
  sim::TimecycleInt(sim::col::SKY_TOP_R, 0, 0) = 300;
  sim::TimecycleInt(sim::col::SKY_TOP_G, 0, 0) = -5;
  EXPECT_EQ(Rgb(sim::CurrentScene().skyTop), "255,0,0");
}

TEST_F(Render, RectangleCoversThePixelsWhoseCentresLieInside) {
  SetSky(0, 0, {0, 0, 0, 255}, {0, 0, 0, 255});
  sim::FrameDrawing d;
  d.rects.push_back({580, 388, 620, 428, {12, 200, 34, 255}});
  d.rects.push_back({10, 10, 20, 20, {200, 100, 0, 128}});  // half over black
  d.rects.push_back({30, 10, 40, 20, {255, 255, 255, 0}});  // invisible
  const sim::Picture p = Paint(d);
  const sim::Picture under = Paint({});
  const Ink box = InkIn(p, {12, 200, 34, 255}, 0, 0, 640, 448);
  EXPECT_EQ(box.count, 40 * 40);
  EXPECT_EQ(box.left, 580);
  EXPECT_EQ(box.right, 619);
  EXPECT_EQ(box.top, 388);
  EXPECT_EQ(box.bottom, 427);
  // Half of the colour over the sketch under it; the invisible one leaves it.
  auto half = [](int over, int was) { return std::to_string((over * 128 + was * 127 + 127) / 255); };
  const sim::DrawColour was = under.At(15, 15);
  EXPECT_EQ(Rgb(p.At(15, 15)), half(200, was.r) + "," + half(100, was.g) + "," + half(0, was.b));
  EXPECT_EQ(Rgb(p.At(35, 15)), Rgb(under.At(35, 15)));
}

// Each text where its place alone would suggest another alignment: the
// right-aligned one near the left edge, the centred and the left-aligned one
// in the right quarter.
TEST_F(Render, TextIsLaidRightCentredOrLeftOfItsPointAsItsAlignmentSays) {
  SetSky(0, 0, {0, 0, 80, 255}, {0, 0, 80, 255});
  const sim::DrawColour red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
  sim::FrameDrawing d;
  d.texts.push_back({100, 84, 0.7f, 0.7f, red, "SKY TOP", sim::TextAlign::RIGHT});
  d.texts.push_back({560, 400, 0.7f, 0.7f, green, "  >120", sim::TextAlign::CENTRE});
  d.texts.push_back({500, 200, 1.0f, 1.0f, blue, "LEFT", sim::TextAlign::LEFT});
  const sim::Picture p = Paint(d);

  const int lineHeight = static_cast<int>(sim::TEXT_LINE_HEIGHT * 0.7f) + 1;
  const Ink right = InkIn(p, red, 0, 0, 640, 448);
  ASSERT_GT(right.count, 20);
  EXPECT_LE(right.right, 100);
  EXPECT_GE(right.right, 92);
  EXPECT_GE(right.top, 84);
  EXPECT_LE(right.bottom, 84 + lineHeight);

  const Ink centre = InkIn(p, green, 0, 0, 640, 448);
  ASSERT_GT(centre.count, 20);
  sim::TextBox box;
  std::string error;
  ASSERT_TRUE(sim::MeasureText(d.texts[1], box, error)) << error;
  EXPECT_NEAR((box.left + box.right) / 2, 560.0f, 0.5f);
  EXPECT_GE(centre.left, box.left - 1);
  EXPECT_LE(centre.right, box.right + 1);

  const Ink left = InkIn(p, blue, 0, 0, 640, 448);
  ASSERT_GT(left.count, 20);
  EXPECT_GE(left.left, 500);
  EXPECT_LE(left.left, 502);
  EXPECT_GT(left.bottom - left.top, static_cast<int>(0.5f * sim::TEXT_LINE_HEIGHT));  // scale 1.0 is taller
}

TEST_F(Render, ShadowPrintedBeforeItsTextStaysVisibleBesideIt) {
  SetSky(0, 0, {90, 90, 90, 255}, {90, 90, 90, 255});
  sim::FrameDrawing d;
  d.texts.push_back({12, 102, 1.0f, 1.0f, {0, 0, 0, 255}, "I"});
  d.texts.push_back({10, 100, 1.0f, 1.0f, {255, 255, 255, 255}, "I"});
  const sim::Picture p = Paint(d);
  const Ink text = InkIn(p, {255, 255, 255, 255}, 0, 0, 640, 448);
  const Ink shadow = InkIn(p, {0, 0, 0, 255}, 0, 0, 640, 448);
  ASSERT_GT(text.count, 10);
  ASSERT_GT(shadow.count, 10);
  EXPECT_EQ(shadow.right - text.right, 2);
  EXPECT_EQ(shadow.bottom - text.bottom, 2);
}

TEST_F(Render, PictureHasTheScreenSizeAndReadsBackFromItsPng) {
  SetSky(12, 0, {10, 20, 30, 255}, {250, 200, 150, 255});
  const sim::Picture p = Paint({}, 1280, 896);
  EXPECT_EQ(p.width, 1280);
  EXPECT_EQ(p.bytes.size(), size_t{1280} * 896 * 3);
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const std::string path = std::string(folder) + "sundial-render-test.png";
  ASSERT_TRUE(sim::WritePng(p, path));
  sim::Picture back;
  ASSERT_TRUE(sim::ReadPng(path, back));
  std::remove(path.c_str());
  EXPECT_EQ(back.width, 1280);
  EXPECT_EQ(back.height, 896);
  EXPECT_EQ(back.bytes, p.bytes);
  EXPECT_FALSE(sim::WritePng(p, std::string(folder) + "no-such-folder\\x.png"));
}

// A frame of the editor as the module draws it, painted.
class OverlayPicture : public ShippedEditorTest {
 protected:
  // The editor switched on and paged to "SKY TOP", at a noon whose sky top
  // is the colour of the value line and the preview.
  void ShowSkyTopPage() {
    SetSky(12, 0, SKY_TOP, {200, 120, 40, 255});
    EditorOnAt(5);
  }
  static constexpr sim::DrawColour SKY_TOP{30, 60, 200, 255};
};

TEST_F(OverlayPicture, PreviewBoxPageListAndValueLineStandWhereTheOverlayDrawsThem) {
  struct Case {
    int width, height;
  };
  for (const Case& c : {Case{640, 448}, Case{1280, 896}}) {
    SCOPED_TRACE(c.width);
    sim::UnloadModule();
    sim::ResetHost();
    sim::SetScreenSize(c.width, c.height);
    LoadShippedModule();
    ShowSkyTopPage();
    sim::RunFrame();
    const sim::FrameDrawing& drawing = sim::LastFrameDrawing();
    sim::Picture p;
    std::string error;
    ASSERT_TRUE(sim::RenderFrame(drawing, sim::CurrentScene(), c.width, c.height, p, error)) << error;
    const int k = c.width / 640;

    // The preview box: 40 x 40 units at 580, 388, in the preview colour.
    const Ink box = InkIn(p, SKY_TOP, 560 * k, 380 * k, c.width, 440 * k);
    EXPECT_EQ(box.count,
              (look::PREVIEW_RIGHT - look::PREVIEW_LEFT) * k * (look::PREVIEW_BOTTOM - look::PREVIEW_TOP) * k);
    EXPECT_EQ(box.left, look::PREVIEW_LEFT * k);
    EXPECT_EQ(box.top, look::PREVIEW_TOP * k);
    const int middle = (look::PREVIEW_TOP + look::PREVIEW_BOTTOM) / 2 * k;
    EXPECT_EQ(Rgb(p.At((look::PREVIEW_LEFT + look::PREVIEW_RIGHT) / 2 * k, middle)), Rgb(SKY_TOP));
    EXPECT_FALSE(SameRgb(p.At(look::PREVIEW_LEFT * k - 1, middle), SKY_TOP));
    EXPECT_FALSE(SameRgb(p.At(look::PREVIEW_RIGHT * k, middle), SKY_TOP));

    // The page list: nine rows ending at x 620, 16 units apart, the fifth
    // (the current page) in the highlight colour.
    for (int row = 0; row < look::LIST_ROWS; ++row) {
      SCOPED_TRACE(row);
      const sim::DrawColour colour = row == look::CURRENT_ROW ? look::CURRENT_TITLE_COLOUR : look::TITLE_COLOUR;
      const int top = look::RowY(row) * k;
      const Ink ink = InkIn(p, colour, 0, top, c.width, top + 14 * k);
      ASSERT_GT(ink.count, 20 * k * k);
      EXPECT_LE(ink.right, look::LIST_X * k);
      EXPECT_GE(ink.right, (look::LIST_X - 10) * k);
      EXPECT_GT(ink.left, 480 * k);
    }
    const Ink highlight = InkIn(p, look::CURRENT_TITLE_COLOUR, 0, 0, c.width, c.height);
    EXPECT_GE(highlight.top, 84 * k);
    EXPECT_LT(highlight.bottom, 100 * k);

    // The value line, white, centred on 320 above its shadow.
    const Ink status = InkIn(p, look::STATUS_COLOUR, 0, 0, c.width, c.height);
    ASSERT_GT(status.count, 20 * k * k);
    EXPECT_GE(status.top, look::STATUS_Y * k);
    EXPECT_LE(status.bottom, (look::STATUS_Y + 16) * k);
    EXPECT_NEAR((status.left + status.right) / 2.0, look::STATUS_X * k, 20.0 * k);

    const sim::SnapshotSummary summary = sim::SummariseDrawing(drawing);
    EXPECT_TRUE(summary.overlayDrawn);
    EXPECT_EQ(summary.page, "SKY TOP");
    EXPECT_EQ(summary.status, "  >30   60  200");
    EXPECT_TRUE(summary.previewShown);
    EXPECT_EQ(Rgb(summary.preview), Rgb(SKY_TOP));
  }
}

TEST_F(OverlayPicture, EditorOffLeavesTheSketchAlone) {
  ShowSkyTopPage();
  ASSERT_TRUE(Shown().overlayDrawn);
  SwitchEditor();
  sim::RunFrame();
  sim::Picture p, sketch;
  std::string error;
  ASSERT_TRUE(sim::RenderFrame(sim::LastFrameDrawing(), sim::CurrentScene(), 640, 448, p, error)) << error;
  ASSERT_TRUE(sim::RenderFrame({}, sim::CurrentScene(), 640, 448, sketch, error)) << error;
  EXPECT_TRUE(p.bytes == sketch.bytes);
  EXPECT_FALSE(sim::SummariseDrawing(sim::LastFrameDrawing()).overlayDrawn);
}

// Session scripts.

TEST(SessionScript, EveryCommandReadsAsItsOperation) {
  const char* text =
      "# a comment line\n"
      "\n"
      "screen 1280 896   # trailing comment\n"
      "set hour 23\n"
      "set weather rainy\n"
      "set weather 1\n"
      "pad hold decrease 4\n"
      "pad press switch\n"
      "key hold switch coarse-2\n"
      "key press fine 1050\n"
      "frames 3\n"
      "pad release 16\n"
      "key release switch\n"
      "release-all\n"
      "snapshot first.png\n";
  sim::Session s;
  std::string error;
  ASSERT_TRUE(sim::ParseSession("t.session", text, s, error)) << error;
  ASSERT_EQ(s.commands.size(), 13u);
  struct Expected {
    int line;
    sim::SessionOp op;
    std::vector<int> values;
  };
  const Expected expected[] = {
      {3, sim::SessionOp::SCREEN, {1280, 896}},
      {4, sim::SessionOp::SET_HOUR, {23}},
      {5, sim::SessionOp::SET_WEATHER, {2}},
      {6, sim::SessionOp::SET_WEATHER, {1}},
      {7, sim::SessionOp::PAD_HOLD, {sim::Pad("decrease"), 4}},
      {8, sim::SessionOp::PAD_PRESS, {sim::Pad("switch")}},
      {9, sim::SessionOp::KEY_HOLD, {sim::Key("switch"), sim::Key("coarse-2")}},
      {10, sim::SessionOp::KEY_PRESS, {sim::Key("fine"), 1050}},
      {11, sim::SessionOp::FRAMES, {3}},
      {12, sim::SessionOp::PAD_RELEASE, {16}},
      {13, sim::SessionOp::KEY_RELEASE, {sim::Key("switch")}},
      {14, sim::SessionOp::RELEASE_ALL, {}},
      {15, sim::SessionOp::SNAPSHOT, {}},
  };
  for (size_t i = 0; i < s.commands.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.commands[i].line, expected[i].line);
    EXPECT_EQ(s.commands[i].op, expected[i].op);
    EXPECT_EQ(s.commands[i].values, expected[i].values);
  }
  EXPECT_EQ(s.commands.back().file, "first.png");
}

TEST(SessionScript, BadLineIsNamedWithWhatIsWrong) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"frobnicate 3", "s:1: unknown command \"frobnicate\""},
      {"# header\n\nframes 2\nframes x2", "s:4: bad number \"x2\" for frame count"},
      {"frames", "s:1: missing frame count"},
      {"frames 0", "s:1: frame count 0 is out of range 1..100000"},
      {"frames 100001", "s:1: frame count 100001 is out of range 1..100000"},
      {"frames 2 3", "s:1: unexpected \"3\" after the command"},
      {"pad hold", "s:1: missing pad slot after \"hold\""},
      {"pad", "s:1: missing hold, release or press after \"pad\""},
      {"pad tap 3", "s:1: \"tap\" is not hold, release or press"},
      {"pad hold 21", "s:1: pad slot 21 is out of range 0..20"},
      {"pad hold 4 -1", "s:1: pad slot -1 is out of range 0..20"},
      {"key press 1e3", "s:1: bad number \"1e3\" for key"},
      {"key press jump", "s:1: unknown control \"jump\""},
      {"pad press fine-2", "s:1: control \"fine-2\" has no pad slot"},
      {"screen 640", "s:1: missing screen height"},
      {"screen 640 0", "s:1: screen height 0 is out of range 1..4096"},
      {"set hour 24", "s:1: hour 24 is out of range 0..23"},
      {"set hour", "s:1: missing hour"},
      {"set weather WINDY", "s:1: unknown weather \"WINDY\" (0..3, SUNNY, CLOUDY, RAINY, FOGGY)"},
      {"set colour 3", "s:1: unknown host variable \"colour\" (hour or weather)"},
      {"snapshot a.png", "s:1: snapshot before any frame has run"},
      {"frames 1\nsnapshot", "s:2: missing picture file name"},
      {"frames 1\nsnapshot a.bmp", "s:2: picture name \"a.bmp\" must end in .png"},
      // A space cuts the name in two: the stray word is the fault, not the ending.
      {"frames 1\nsnapshot x .png",
       "s:2: stray word \".png\" after the picture name \"x\" (a picture name holds no spaces)"},
      {"frames 1\nsnapshot my picture.png",
       "s:2: stray word \"picture.png\" after the picture name \"my\" (a picture name holds no spaces)"},
      {"frames 1\nsnapshot a.png extra", "s:2: unexpected \"extra\" after the command"},
      {"frames 1\nsnapshot ..\\up.png", "s:2: picture name \"..\\up.png\" must be a plain file name"},
      {"frames 1\nsnapshot sub/a.png", "s:2: picture name \"sub/a.png\" must be a plain file name"},
      {"frames 1\nsnapshot a.png\nsnapshot A.PNG", "s:3: picture name \"A.PNG\" is used twice"},
      // Names that Windows refuses as files, or opens as devices.
      {"frames 1\nsnapshot a\x01"
       "b.png",
       "s:2: picture name \"a\\x01b.png\" must be a plain file name"},
      {"frames 1\nsnapshot a\x7f.png", "s:2: picture name \"a\\x7f.png\" must be a plain file name"},
      {"frames 1\nsnapshot a<b.png", "s:2: picture name \"a<b.png\" must be a plain file name"},
      {"frames 1\nsnapshot a|b.png", "s:2: picture name \"a|b.png\" must be a plain file name"},
      {"frames 1\nsnapshot c:a.png", "s:2: picture name \"c:a.png\" must be a plain file name"},
      {"frames 1\nsnapshot a..png", "s:2: picture name \"a..png\" has a dot or space before .png"},
      {"frames 1\nsnapshot con.png", "s:2: picture name \"con.png\" is a device name of Windows"},
      {"frames 1\nsnapshot NUL.png", "s:2: picture name \"NUL.png\" is a device name of Windows"},
      {"frames 1\nsnapshot Com1.png", "s:2: picture name \"Com1.png\" is a device name of Windows"},
      {"frames 1\nsnapshot lpt9.old.png", "s:2: picture name \"lpt9.old.png\" is a device name of Windows"},
      {"frames 1\nsnapshot aux.x.png", "s:2: picture name \"aux.x.png\" is a device name of Windows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    sim::Session s;
    std::string error;
    EXPECT_FALSE(sim::ParseSession("s", c.text, s, error));
    EXPECT_EQ(error, c.error);
  }
}

class SessionRun : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    options.script = folder + "test.session";
    options.outFolder = folder + "out";
    options.module = ProductModule();
  }
  void WriteScript(const std::string& text) { std::ofstream(options.script, std::ios::binary) << text; }
  bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

  ScratchFolder scratch{"sundial-session"};
  const std::string folder = scratch.prefix();
  sim::SessionOptions options;
};

TEST_F(SessionRun, BadScriptRunsNoFrameAndWritesNothing) {
  struct Case {
    const char* text;
    const char* error;  // after the script's path
  };
  const Case cases[] = {
      {"frames 2\nsnapshot one.png\npad press switch\nframes 1\nbogus\n", ":5: unknown command \"bogus\""},
      {"frames 2\nsnapshot one.png\nframes two\n", ":3: bad number \"two\" for frame count"},
      {"frames 2\nsnapshot one.png\nscreen 640\n", ":3: missing screen height"},
      {"frames 2\nsnapshot one.png\nframes 1\nsnapshot con.png\n",
       ":4: picture name \"con.png\" is a device name of Windows"},
      {"frames 2\nsnapshot a\x01"
       "b.png\n",
       ":2: picture name \"a\\x01b.png\" must be a plain file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteScript(c.text);
    sim::SessionOutcome outcome;
    std::string report, error;
    EXPECT_EQ(sim::PlaySession(options, outcome, report, error), 2);
    EXPECT_EQ(error, options.script + c.error);
    EXPECT_EQ(report, "");
    EXPECT_EQ(sim::FrameNumber(), 0);
    EXPECT_FALSE(Exists(options.outFolder));
  }
}

TEST_F(SessionRun, MissingScriptIsReportedAndWritesNothing) {
  sim::SessionOutcome outcome;
  std::string report, error;
  EXPECT_EQ(sim::PlaySession(options, outcome, report, error), 2);
  EXPECT_EQ(error, "cannot read the session script " + options.script + " (No such file or directory)");
  EXPECT_FALSE(Exists(options.outFolder));
}

TEST_F(SessionRun, ShippedDemoShowsEachStepAndSavesTheEditedSky) {
  options.script = SUNDIAL_SOURCE_DIR "/sessions/demo.session";
  options.module = ProductModule();
  sim::SessionOutcome outcome;
  std::string report, error;
  ASSERT_EQ(sim::PlaySession(options, outcome, report, error), 0) << error;

  struct Expected {
    const char* file;
    const char* page;  // "" when the editor is off
    const char* status;
  };
  const Expected expected[] = {
      {"00-game.png", "", ""},
      {"01-editor-on.png", "HOUR", "12"},
      {"02-sky-top.png", "SKY TOP", "  >40  110  200"},
      {"03-sky-top-raised.png", "SKY TOP", "   40  110 >240"},
      {"04-hour.png", "HOUR", "14"},
      {"05-save-page.png", "SAVE FILE", ""},
      {"06-saved.png", "SAVE FILE", "TIMECYC.DAT  SAVED"},
      {"07-editor-off.png", "", ""},
  };
  ASSERT_EQ(outcome.snapshots.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].file);
    const sim::SnapshotSummary& s = outcome.snapshots[i];
    EXPECT_EQ(s.file, expected[i].file);
    EXPECT_EQ(s.overlayDrawn, expected[i].page[0] != '\0');
    EXPECT_EQ(s.page, expected[i].page);
    EXPECT_EQ(s.status, expected[i].status);
    EXPECT_NE(report.find(expected[i].file), std::string::npos);
    EXPECT_TRUE(Exists(options.outFolder + "\\" + expected[i].file));
  }

  // The raised blue shows at the top of the sky (under the noon's faint
  // blur tint) and in the preview box.
  sim::Picture before, raised;
  ASSERT_TRUE(sim::ReadPng(options.outFolder + "\\02-sky-top.png", before));
  ASSERT_TRUE(sim::ReadPng(options.outFolder + "\\03-sky-top-raised.png", raised));
  EXPECT_EQ(raised.At(0, 0).r, before.At(0, 0).r);
  EXPECT_EQ(raised.At(0, 0).g, before.At(0, 0).g);
  EXPECT_GE(raised.At(0, 0).b, before.At(0, 0).b + 30);
  EXPECT_EQ(Rgb(raised.At(600, 408)), "40,110,240");

  // The saved file holds it: noon's sunny row, its sky top the seventh to
  // ninth values.
  std::ifstream saved(options.outFolder + "\\DATA\\timecyc.dat");
  ASSERT_TRUE(saved) << "no DATA\\timecyc.dat";
  std::string line, noon;
  int lines = 0;
  for (bool next = false; std::getline(saved, line); ++lines) {
    if (next && noon.empty()) noon = line;
    next = line == "// Midday" && noon.empty();
  }
  EXPECT_EQ(lines, 212);
  std::istringstream values(noon);
  int v[9] = {};
  for (int& x : v) values >> x;
  EXPECT_EQ(v[6], 40);
  EXPECT_EQ(v[7], 110);
  EXPECT_EQ(v[8], 240);
  EXPECT_NE(report.find("DATA/timecyc.dat: 212 lines, saved in this run"), std::string::npos);
}

// The editor on, three pages back to "LOAD FILE" and the action: the host's
// loader runs in frame 8.
constexpr const char* LOAD_PAGE_SCRIPT =
    "pad hold decrease\npad press switch\nframes 1\npad release decrease\n"
    "key press page-back\nframes 2\nkey press page-back\nframes 2\nkey press page-back\nframes 2\n"
    "key press action\nframes 1\n";

// --screen holds for the whole run: the script's screen lines are not
// followed, and the summary names each; without it, the script's size stands.
TEST_F(SessionRun, ScreenOptionWinsOverTheScriptsScreenLines) {
  WriteScript("frames 1\nsnapshot first.png\nscreen 320 200\nframes 1\nsnapshot second.png\n");
  struct Case {
    bool fixed;
    int width, height;  // of the second picture
  };
  for (const Case& c : {Case{true, 800, 600}, Case{false, 320, 200}}) {
    SCOPED_TRACE(c.fixed ? "--screen 800 600" : "no --screen");
    options.outFolder = folder + (c.fixed ? "fixed" : "free");
    options.screenWidth = 800;
    options.screenHeight = 600;
    options.screenFixed = c.fixed;
    sim::SessionOutcome outcome;
    std::string report, error;
    ASSERT_EQ(sim::PlaySession(options, outcome, report, error), sim::RUN_DONE) << error;
    sim::Picture first, second;
    ASSERT_TRUE(sim::ReadPng(options.outFolder + "\\first.png", first));
    ASSERT_TRUE(sim::ReadPng(options.outFolder + "\\second.png", second));
    EXPECT_EQ(first.width, 800);
    EXPECT_EQ(second.width, c.width);
    EXPECT_EQ(second.height, c.height);
    const std::string note = "  " + options.script + ":3: screen not followed: --screen 800 600 holds for the run\n";
    EXPECT_EQ(report.find(note) != std::string::npos, c.fixed) << report;
  }
}

TEST_F(SessionRun, SummaryNamesTheBuildAndWhetherTheEditorWasInstalled) {
  struct Case {
    int build;
    const char* module;
    const char* script;
    const char* head;  // after "session PATH: "
  };
  const Case cases[] = {
      {1, ProductModule(), "frames 1\n", "build 1, editor installed; 1 frame, 0 pictures\n"},
      {4, ProductModule(), "frames 2\nsnapshot a.png\n", "build 4, editor not installed; 2 frames, 1 picture\n"},
      {0, ProductModule(), "frames 3\n", "no known build, editor not installed; 3 frames, 0 pictures\n"},
      // Another plug-in takes over the per-frame call, and nothing else.
      {1, "neighbour.dll", "frames 1\n", "build 1, editor not installed; 1 frame, 0 pictures\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module + std::string(" in build ") + std::to_string(c.build));
    options.build = c.build;
    options.module = c.module;
    WriteScript(c.script);
    sim::SessionOutcome outcome;
    std::string report, error;
    ASSERT_EQ(sim::PlaySession(options, outcome, report, error), 0) << error;
    EXPECT_EQ(report.substr(0, report.find('\n') + 1), "session " + options.script + ": " + c.head);
  }
}

class EditorHooks : public HostTest {};

TEST_F(EditorHooks, CountAsInstalledOnlyWithAllThreePatchesLeadingIntoTheModule) {
  namespace addr = sim::addr;
  struct Case {
    const char* name;
    void (*change)();
  };
  const Case cases[] = {
      {"as the module left it", [] {}},
      {"per-frame call back at the host's routine", [] { sim::LayCall(addr::FRAME_CALL_SITE, addr::HOOKED_ROUTINE); }},
      {"per-frame call no longer a call", [] { sim::At<uint8_t>(addr::FRAME_CALL_SITE) = 0x90; }},
      {"short jump to the host's drawing step", [] { sim::At<uint8_t>(addr::DRAW_BRANCH_DISPLACEMENT) = 0x08; }},
      {"drawing jump site not a jump", [] { sim::At<uint8_t>(addr::DRAW_JUMP_SITE) = 0xE8; }},
      {"drawing jump into the host", [] { sim::LayJump(addr::DRAW_JUMP_SITE, addr::DRAW_STEP); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::ResetHost();
    LoadModuleIn(1, ProductModule());
    c.change();
    EXPECT_EQ(sim::EditorInstalled(), &c == &cases[0]);
    sim::UnloadModule();
  }
}

TEST_F(SessionRun, SummaryListsAsSavedOnlyWhatThisRunWrote) {
  struct Case {
    const char* name;
    const char* table;   // DATA\timecyc.dat before the run; null for none
    const char* backup;  // DATA\timecyc.dat.bak before the run
    bool save;
    // After the output folder, or whole when they begin with a space, {out} standing for the folder.
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"nothing there, nothing saved", nullptr, nullptr, false, {"  no DATA/timecyc.dat saved"}},
      {"nothing there, saved",
       nullptr,
       nullptr,
       true,
       {"  frame 6: saved {out}/DATA/timecyc.dat", "/DATA/timecyc.dat: 212 lines, saved in this run",
        "  no DATA/timecyc.dat.bak: no file stood there before the first save"}},
      {"an old backup, nothing saved",
       nullptr,
       "old\n",
       false,
       {"  no DATA/timecyc.dat saved", "/DATA/timecyc.dat.bak: 1 line, there before the run and kept"}},
      {"an old table, nothing saved",
       "// a header\n",
       nullptr,
       false,
       {"/DATA/timecyc.dat: 1 line, there before the run and not saved in it"}},
      {"an old table and backup, nothing saved",
       "a\nb\n",
       "old\n",
       false,
       {"/DATA/timecyc.dat: 2 lines, there before the run and not saved in it",
        "/DATA/timecyc.dat.bak: 1 line, there before the run and kept"}},
      {"an old table, saved",
       "// a header\n",
       nullptr,
       true,
       {"  frame 6: saved {out}/DATA/timecyc.dat", "/DATA/timecyc.dat: 212 lines, saved in this run",
        "/DATA/timecyc.dat.bak: 1 line, the file as it was before the first save"}},
      {"an old table and backup, saved",
       "a\nb\n",
       "old\n",
       true,
       {"  frame 6: saved {out}/DATA/timecyc.dat", "/DATA/timecyc.dat: 212 lines, saved in this run",
        "/DATA/timecyc.dat.bak: 1 line, there before the run and kept"}},
  };
  options.module = ProductModule();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(options.outFolder);
    std::filesystem::create_directories(options.outFolder + "\\DATA");
    if (c.table) std::ofstream(options.outFolder + "\\DATA\\timecyc.dat", std::ios::binary) << c.table;
    if (c.backup) std::ofstream(options.outFolder + "\\DATA\\timecyc.dat.bak", std::ios::binary) << c.backup;
    // Saving: the editor on, two pages back to "SAVE FILE" and the action, in frame 6.
    WriteScript(c.save ? FileText(SUNDIAL_TEST_DATA "/save.session") : "frames 6\n");
    sim::SessionOutcome outcome;
    std::string report, error;
    ASSERT_EQ(sim::PlaySession(options, outcome, report, error), 0) << error;
    // The lines after the last picture's and loader's: the files.
    std::string files;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
      if (line.find("timecyc.dat") != std::string::npos) files += line + "\n";
    }
    std::string expected;
    for (std::string l : c.lines) {
      if (l.find("{out}") != std::string::npos) l.replace(l.find("{out}"), 5, options.outFolder);
      expected += (l[0] == ' ' ? l : "  " + options.outFolder + l) + "\n";
    }
    EXPECT_EQ(files, expected);
  }
}

TEST_F(SessionRun, SummaryReportsWhatTheHostsLoaderSaid) {
  struct Case {
    const char* file;  // DATA\timecyc.dat in the output folder; null for none
    const char* line;
  };
  const Case cases[] = {
      {nullptr,
       "  host loader, frame 8: DATA\\timecyc.dat: cannot open the file (No such file or directory); the table "
       "stays as it was\n"},
      {"// a header\n1 2 3\n",
       "  host loader, frame 8: DATA\\timecyc.dat:2: Midnight SUNNY: 3 values, 40 expected; the table stays as it was\n"},
  };
  options.module = ProductModule();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove_all(options.outFolder);
    if (c.file) {
      std::filesystem::create_directories(options.outFolder + "\\DATA");
      std::ofstream(options.outFolder + "\\DATA\\timecyc.dat", std::ios::binary) << c.file;
    }
    WriteScript(LOAD_PAGE_SCRIPT);
    sim::SessionOutcome outcome;
    std::string report, error;
    ASSERT_EQ(sim::PlaySession(options, outcome, report, error), 0) << error;
    EXPECT_NE(report.find(c.line), std::string::npos) << report;
  }

  // A good load says so.
  std::filesystem::remove_all(options.outFolder);
  WriteScript(std::string(LOAD_PAGE_SCRIPT) + "key press action\nframes 1\nkey press page-forward\nframes 2\n" +
              "key press action\nframes 1\nkey press page-back\nframes 2\nkey press action\nframes 1\n");
  sim::SessionOutcome outcome;
  std::string report, error;
  ASSERT_EQ(sim::PlaySession(options, outcome, report, error), 0) << error;
  EXPECT_NE(report.find("  host loader, frame 15: read DATA\\timecyc.dat\n"), std::string::npos) << report;
}

// A save is what the run saw happen in a frame: the host's file set-up call
// and a new file in place after it. A file written from outside between
// frames is named as such, whatever its size.
TEST_F(SessionRun, AnOutsideRewriteIsNotCalledASave) {
  struct Case {
    const char* name;
    bool saveFirst;          // the editor saves in frame 6 before the rewrite
    bool afterTheLastFrame;  // the rewrite comes once the frames have run
    const char* event;       // the line the report has for the rewrite
    const char* fileLine;    // the file as the run left it
  };
  const Case cases[] = {
      {"between frames", false, false, "  after frame 6: {table} changed outside the run",
       "  {table}: 2 lines, changed outside the run and not saved in it"},
      {"after the last frame", false, true, "  after frame 12: {table} changed outside the run",
       "  {table}: 2 lines, changed outside the run and not saved in it"},
      {"after a save", true, false, "  after frame 6: {table} changed outside the run",
       "  {table}: 2 lines, changed outside the run after its last save"},
  };
  // The window's run, which looks for a change before each frame.
  options.worksOnTable = true;
  const std::string table = options.outFolder + "/DATA/timecyc.dat";
  auto expand = [&](std::string line) { return line.replace(line.find("{table}"), 7, table); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(options.outFolder);
    std::filesystem::create_directories(options.outFolder + "\\DATA");
    std::ofstream(table, std::ios::binary) << "a\nb\n";
    std::string report;
    {
      sim::HostRun run(options);
      ASSERT_EQ(run.Status(), sim::RUN_DONE) << run.Error();
      sim::Session first;
      std::string error;
      ASSERT_TRUE(sim::ParseSession("first", c.saveFirst ? FileText(SUNDIAL_TEST_DATA "/save.session") : "frames 6\n",
                                    first, error));
      sim::SessionOutcome outcome;
      ASSERT_TRUE(sim::RunSession(run, first, outcome, error, false)) << error;
      if (!c.afterTheLastFrame) std::ofstream(table, std::ios::binary) << "c\nd\n";
      run.RunShownFrames(6);
      // Another editor's rewrite of the same size, as a modder's fix of one digit.
      if (c.afterTheLastFrame) std::ofstream(table, std::ios::binary) << "c\nd\n";
      report = run.Report("heading", "");
      EXPECT_EQ(run.FileEvents().back().kind, sim::HostRun::FileEvent::Kind::CHANGED_OUTSIDE);
    }
    EXPECT_NE(report.find(expand(c.event) + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find(expand(c.fileLine) + "\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("saved in this run"), std::string::npos) << report;
  }
}

// The demo saves the same bytes into the same place each time it is played:
// each play saved, and says so. A file of the same size but other bytes
// there before is saved over too.
TEST_F(SessionRun, TheDemoPlayedTwiceIntoOneFolderIsASaveBothTimes) {
  options.script = SUNDIAL_SOURCE_DIR "/sessions/demo.session";
  const std::string table = options.outFolder + "/DATA/timecyc.dat";
  std::string saved;
  for (int play = 1; play <= 3; ++play) {
    SCOPED_TRACE(play);
    // The third play finds the saved file with one digit changed.
    if (play == 3) {
      std::string other = saved;
      other[other.find("40 110 240")] = '5';
      std::ofstream(table, std::ios::binary) << other;
    }
    sim::SessionOutcome outcome;
    std::string report, error;
    ASSERT_EQ(sim::PlaySession(options, outcome, report, error), sim::RUN_DONE) << error;
    EXPECT_NE(report.find("  frame 54: saved " + table + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  " + table + ": 212 lines, saved in this run\n"), std::string::npos) << report;
    if (play == 1) saved = FileText(table);
    EXPECT_EQ(FileText(table), saved);
  }
}

// The run's file events as the window shows them: each load and save with
// its frame, the loader's own message when it refuses, and NOT_SAVED when
// the set-up call came and the file stayed as it was.
TEST_F(SessionRun, FileEventsSayWhatTheLoaderAndTheSaveDid) {
  using Kind = sim::HostRun::FileEvent::Kind;
  const std::string table = options.outFolder + "/DATA/timecyc.dat";
  struct Case {
    const char* name;
    const char* file;  // DATA\timecyc.dat before the run; null for none
    enum { NONE, READ_ONLY, HELD_OPEN } hold;
    bool save;  // the save script, else the load script
    Kind kind;
    int frame;
    std::string text;
  };
  const Case cases[] = {
      {"no file to load", nullptr, Case::NONE, false, Kind::LOAD_REFUSED, 8,
       "DATA\\timecyc.dat: cannot open the file (No such file or directory)"},
      {"a file the loader refuses", "// a header\n1 2 3\n", Case::NONE, false, Kind::LOAD_REFUSED, 8,
       "DATA\\timecyc.dat:2: Midnight SUNNY: 3 values, 40 expected"},
      {"a save", nullptr, Case::NONE, true, Kind::SAVED, 6, "saved " + table},
      {"a read-only file", "a\n", Case::READ_ONLY, true, Kind::NOT_SAVED, 6,
       "NOT SAVED: " + table + " is as it was (the file is read-only)"},
      {"a file held open by another program", "a\n", Case::HELD_OPEN, true, Kind::NOT_SAVED, 6,
       "NOT SAVED: " + table + " is as it was"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(options.outFolder);
    std::filesystem::create_directories(options.outFolder + "\\DATA");
    if (c.file) std::ofstream(table, std::ios::binary) << c.file;
    if (c.hold == Case::READ_ONLY) SetFileAttributesA(table.c_str(), FILE_ATTRIBUTE_READONLY);
    // Open for reading, with no share of deletion: the save's rename over it is refused.
    HANDLE held = c.hold == Case::HELD_OPEN ? CreateFileA(table.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                            : INVALID_HANDLE_VALUE;
    std::string report;
    {
      sim::HostRun run(options);
      ASSERT_EQ(run.Status(), sim::RUN_DONE) << run.Error();
      sim::Session session;
      std::string error;
      ASSERT_TRUE(sim::ParseSession(
          "s", c.save ? FileText(SUNDIAL_TEST_DATA "/save.session") : std::string(LOAD_PAGE_SCRIPT), session, error));
      sim::SessionOutcome outcome;
      ASSERT_TRUE(sim::RunSession(run, session, outcome, error, false)) << error;
      ASSERT_EQ(run.FileEvents().size(), 1u);
      const sim::HostRun::FileEvent& e = run.FileEvents()[0];
      EXPECT_EQ(e.kind, c.kind);
      EXPECT_EQ(e.frame, c.frame);
      EXPECT_EQ(e.text, c.text);
      report = run.Report("heading", "");
    }
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    SetFileAttributesA(table.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (c.kind == Kind::NOT_SAVED) {
      EXPECT_NE(report.find("  frame 6: " + c.text + "\n"), std::string::npos) << report;
      EXPECT_EQ(FileText(table), c.file);
      EXPECT_FALSE(Exists(table + ".new")) << "a temporary file was left";
      EXPECT_EQ(report.find("saved in this run"), std::string::npos) << report;
    }
  }
}

// Leaving with edits not saved: the values that differ from what the last
// load or save wrote, counted in the run and named in its report.
TEST_F(SessionRun, ReportCountsTheValuesLeftUnsaved) {
  sim::Session demo;
  std::string error;
  ASSERT_TRUE(sim::ParseSession("demo", FileText(SUNDIAL_SOURCE_DIR "/sessions/demo.session"), demo, error));
  // Up to the raised blue (frame 37), and the rest, which saves at frame 54.
  sim::Session raise = demo, rest = demo;
  const auto raised = std::find_if(demo.commands.begin(), demo.commands.end(), [](const sim::SessionCommand& c) {
    return c.op == sim::SessionOp::SNAPSHOT && c.file == "03-sky-top-raised.png";
  });
  ASSERT_NE(raised, demo.commands.end());
  raise.commands.assign(demo.commands.begin(), raised);
  rest.commands.assign(raised, demo.commands.end());

  sim::SessionOutcome outcome;
  std::string unsaved, saved;
  {
    sim::HostRun run(options);
    ASSERT_EQ(run.Status(), sim::RUN_DONE) << run.Error();
    EXPECT_EQ(run.UnsavedValues(), 0);
    ASSERT_TRUE(sim::RunSession(run, raise, outcome, error, false)) << error;
    EXPECT_EQ(run.UnsavedValues(), 1);  // the sky top's blue at noon, sunny
    unsaved = run.Report("heading", "");
  }
  EXPECT_NE(unsaved.find("  1 value not saved: it differs from the table the run started with\n"), std::string::npos)
      << unsaved;
  {
    sim::HostRun run(options);
    ASSERT_TRUE(sim::RunSession(run, raise, outcome, error, false)) << error;
    ASSERT_TRUE(sim::RunSession(run, rest, outcome, error, false)) << error;
    EXPECT_EQ(run.UnsavedValues(), 0);
    saved = run.Report("heading", "");
  }
  EXPECT_EQ(saved.find("not saved"), std::string::npos) << saved;
}

// A run ends with its scope, however it started: the module unloaded and
// the current folder the one it started in.
class HostRunScope : public HostTest {
 protected:
  static std::string CurrentFolder() {
    char here[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, here);
    return here;
  }
  std::string LongFolder() const { return folder + std::string(250, 'x'); }
  // The scratch folder's removal cannot reach into it.
  void TearDown() override {
    for (const std::string& f : {LongFolder() + "\\DATA", LongFolder()})
      RemoveDirectoryW(std::filesystem::path("\\\\?\\" + f).wstring().c_str());
    HostTest::TearDown();
  }
  ScratchFolder scratch{"sundial-run"};
  const std::string folder = scratch.prefix();
};

TEST_F(HostRunScope, StopsWhenItEndsOrCannotStart) {
  std::ofstream(folder + "a-file", std::ios::binary) << "x";
  std::ofstream(folder + "bad.dat", std::ios::binary) << "1 2 3\n";
  struct Case {
    const char* name;
    std::string module, out, table;
    int status;
    std::string error;  // the start of it
  };
  const Case cases[] = {
      {"started", sim::TEST_ACCESS_MODULE, folder + "out", "", sim::RUN_DONE, ""},
      {"no module", folder + "none.asi", folder + "out", "", sim::RUN_FAILED, "cannot load the module"},
      {"folder cannot be made", sim::TEST_ACCESS_MODULE, folder + "a-file\\out", "", sim::RUN_FAILED,
       "cannot make the folder"},
      // Made, but too long a path to be the current folder: the host would
      // save into the folder the run started in.
      {"folder too long to enter", sim::TEST_ACCESS_MODULE, LongFolder(), "", sim::RUN_FAILED,
       "cannot make " + LongFolder() + "/ the current folder"},
      {"bad table", sim::TEST_ACCESS_MODULE, folder + "out", folder + "bad.dat", sim::RUN_REFUSED, folder},
  };
  const std::string before = CurrentFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::HostRunOptions options;
    options.module = c.module;
    options.outFolder = c.out;
    options.table = c.table;
    {
      const sim::HostRun run(options);
      EXPECT_EQ(run.Status(), c.status);
      EXPECT_EQ(run.Error().rfind(c.error, 0), 0u) << run.Error();
      EXPECT_EQ(sim::LoadedModule() != nullptr, c.status == sim::RUN_DONE);
      if (c.status == sim::RUN_DONE) {
        EXPECT_NE(CurrentFolder(), before);
      }
    }
    EXPECT_EQ(sim::LoadedModule(), nullptr);
    EXPECT_EQ(CurrentFolder(), before);
  }
}

// A module the system will not load is named with why: what the file is
// and the system's error code. Nothing is written, and nothing ran.
TEST_F(HostRunScope, ModuleThatCannotLoadSaysWhyAndWritesNothing) {
  const std::string testAccess = std::string(sim::ModuleFolder()) + sim::TEST_ACCESS_MODULE;
  std::ofstream(folder + "text.asi", std::ios::binary) << "not a module\n";
  // The same module marked for x86-64 in its file header.
  {
    std::ifstream in(testAccess, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 0x100u);
    const uint32_t pe = *reinterpret_cast<const uint32_t*>(&bytes[0x3c]);
    bytes[pe + 4] = char(0x64);
    bytes[pe + 5] = char(0x86);
    std::ofstream(folder + "wide.asi", std::ios::binary) << bytes;
  }
  std::ofstream(folder + "frames.session", std::ios::binary) << "frames 1\n";
  struct Case {
    std::string module;
    const char* reason;  // after "cannot load the module FILE: "
  };
  const Case cases[] = {
      {folder + "none.asi", "not found (error 126)"},
      {folder + "text.asi", "not a DLL (error 193)"},
      {folder + "wide.asi", "not 32-bit (error 193)"},
      {"refusing.dll", "its initialisation failed (error 1114)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    sim::SessionOptions options;
    options.module = c.module;
    options.script = folder + "frames.session";
    options.outFolder = folder + "out";
    sim::SessionOutcome outcome;
    std::string report, error;
    EXPECT_EQ(sim::PlaySession(options, outcome, report, error), sim::RUN_FAILED);
    // Named as given, a bare name too, never as the full path the system was given.
    EXPECT_EQ(error, "cannot load the module " + c.module + ": " + c.reason);
    EXPECT_EQ(report, "");
    EXPECT_EQ(sim::FrameNumber(), 0);
    EXPECT_EQ(sim::LoadedModule(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(options.outFolder)) << "something was written";
  }
}

}  // namespace
