// The process a real game gives the module: a C runtime locale that another
// plug-in set, the x87 and SSE state the host's code runs with, a stack that
// the host's older compiler keeps 4-byte aligned only, and a plug-in loader
// that loads the module from its own DllMain. In each the shipped module
// gives what it gives in a plain process: the same edits, the same value
// lines, the same saved bytes.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/hex_text.h"
#include "base/wide_text.h"
#include "host_fixture.h"
#include "model/input.h"
#include "model/text_routines.h"
#include "model/timecycle_host.h"
#include "overlay_look.h"
#include "scratch_folder.h"
#include "test_environment.h"

namespace {

namespace col = sim::col;

namespace look = overlay_look;
using sim::Key;
using sim::Pad;

// The pad's switch, both of its controls down in one frame.
const std::vector<int> SWITCH_BY_PAD = {Pad(sim::PAD_SWITCH.held), Pad(sim::PAD_SWITCH.pressed)};

constexpr const char* LOADER_MODULE = "sundial_test_loader.dll";

// --- The C runtime's locale, as the module's msvcrt holds it ----------------

using SetLocaleFn = char*(__cdecl*)(int, const char*);

SetLocaleFn MsvcrtSetLocale() {
  return reinterpret_cast<SetLocaleFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("msvcrt.dll"), "setlocale")));
}

// A locale whose decimal point is a comma, and the process's own locale
// back when the guard goes.
class CommaLocale {
 public:
  CommaLocale() : previous_(MsvcrtSetLocale()(LC_ALL, nullptr)) {}
  ~CommaLocale() { MsvcrtSetLocale()(LC_ALL, previous_.c_str()); }
  bool Set() { return MsvcrtSetLocale()(LC_ALL, "German_Germany.1252") != nullptr; }

 private:
  std::string previous_;
};

// --- The floating-point state ----------------------------------------------

struct FpState {
  uint16_t x87;  // control word
  uint32_t mxcsr;
};

// The control bits alone: the status flags of MXCSR record what arithmetic ran.
constexpr uint32_t SSE_CONTROL = ~0x3Fu;
bool SameControl(const FpState& a, const FpState& b) {
  return a.x87 == b.x87 && (a.mxcsr & SSE_CONTROL) == (b.mxcsr & SSE_CONTROL);
}

FpState ReadFpState() {
  FpState s{};
  asm volatile("fnstcw %0" : "=m"(s.x87));
  asm volatile("stmxcsr %0" : "=m"(s.mxcsr));
  return s;
}

void WriteFpState(const FpState& s) {
  asm volatile("fldcw %0" ::"m"(s.x87));
  asm volatile("ldmxcsr %0" ::"m"(s.mxcsr));
}

constexpr uint16_t X87_PRECISION = 0x0300;  // 00: 24 bits
constexpr uint16_t X87_ROUNDING = 0x0C00;   // 10: up, 11: toward zero
constexpr uint32_t SSE_ROUNDING = 0x6000;   // 01: down, 10: up
constexpr uint32_t SSE_FTZ = 0x8000;
constexpr uint32_t SSE_DAZ = 0x0040;

// --- One session of the editor, driven as a player drives it ---------------

struct Input {
  std::vector<int> pads;
  std::vector<int> keys;
};

// On, through every kind of page with its modifiers, a save, a load of what
// was saved, and off. Each press is followed by a frame with nothing down.
std::vector<Input> SessionInputs() {
  std::vector<Input> s;
  auto press = [&](std::vector<int> pads, std::vector<int> keys = {}) {
    s.push_back({pads, keys});
    s.push_back({});
  };
  auto hold = [&](int frames, std::vector<int> pads, std::vector<int> keys = {}) {
    for (int i = 0; i < frames; ++i) s.push_back({pads, keys});
    s.push_back({});
  };
  int page = 1;
  auto toPage = [&](int to) {
    for (; page < to; ++page) press({Pad("page-forward")});
  };
  press(SWITCH_BY_PAD);  // on, at "HOUR"
  press({Pad("right")});
  press({Pad("left")});
  toPage(3);  // "AMBIENT"
  hold(3, {Pad("increase"), Pad("coarse")});
  press({Pad("right")});
  hold(2, {Pad("decrease")});
  toPage(9);  // "SUN SIZE" from 0.25, in steps of 0.1, 0.5 and 10.0
  hold(3, {Pad("increase"), Pad("fine")});
  hold(2, {Pad("decrease"), Pad("coarse")});
  press({Pad("increase"), Pad("coarse")}, {Key("fine-2")});
  toPage(11);  // "SPRITE BGHT" from 0.95 to its bound of 1.0
  hold(2, {Pad("increase"), Pad("fine")});
  toPage(12);  // "SHADOW"
  hold(2, {Pad("increase")});
  toPage(16);  // "FOG START", which edits the far clip: 1712.4
  hold(4, {}, {Key("increase"), Key("fine-2")});
  hold(3, {Pad("decrease"), Pad("fine")});
  hold(2, {Pad("decrease"), Pad("coarse")});
  toPage(17);  // "LIGHT GROUND" from 0.05 down to 0.0 and up again
  hold(1, {Pad("decrease"), Pad("fine")});
  hold(2, {Pad("increase"), Pad("fine")});
  toPage(21);  // "BLUR" from 127.9
  hold(2, {Pad("increase")});
  toPage(23);  // "SAVE FILE"
  press({Pad("action")});
  press({Pad("page-back")});  // "LOAD FILE": the host reads the saved file back
  press({Pad("action")});
  press(SWITCH_BY_PAD);  // off
  return s;
}

// Values whose texts are easy to get wrong: ties that round to even, a
// negative that rounds to zero, a denormal, large and non-finite values.
// The edited ones stand at noon, sunny (the host's hour and weather); the
// sprite size there, a negative, shows on its page as the session pages past.
void SetTrickyValues() {
  sim::TimecycleFloat(col::SUN_SZ, 12, 0) = 0.25f;
  sim::TimecycleFloat(col::SPR_SZ, 12, 0) = -3.75f;
  sim::TimecycleFloat(col::SPR_BGHT, 12, 0) = 0.95f;
  sim::TimecycleFloat(col::FAR_CLP, 12, 0) = 1712.4f;
  sim::TimecycleFloat(col::FOG_ST, 12, 0) = 1712.25f;
  sim::TimecycleFloat(col::LIGHT_ON_GROUND, 12, 0) = 0.05f;
  sim::TimecycleFloat(col::BLUR_G, 12, 0) = 127.9f;
  sim::TimecycleFloat(col::SUN_SZ, 0, 0) = 0.35f;
  sim::TimecycleFloat(col::SPR_SZ, 0, 0) = -3.75f;
  sim::TimecycleFloat(col::SPR_BGHT, 0, 0) = -0.04f;
  sim::TimecycleFloat(col::FAR_CLP, 0, 0) = 123456.789f;
  sim::TimecycleFloat(col::FOG_ST, 0, 0) = 1e30f;
  sim::TimecycleFloat(col::LIGHT_ON_GROUND, 0, 0) = 1e-40f;
  sim::TimecycleFloat(col::FOG_ST, 0, 1) = std::numeric_limits<float>::quiet_NaN();
  sim::TimecycleFloat(col::LIGHT_ON_GROUND, 0, 1) = -std::numeric_limits<float>::infinity();
  sim::TimecycleFloat(col::BLUR_A, 0, 1) = -0.5f;
  sim::TimecycleFloat(col::BLUR_B, 0, 1) = 3e9f;
}

// What a session left where the host sees it.
struct Outcome {
  std::vector<std::string> frames;  // per frame: the value line and the preview, or what else was drawn
  std::vector<uint8_t> table;       // the host's table at the end
  std::string saved;                // DATA\timecyc.dat as saved
  std::vector<std::string> loads;   // what the host's loader said each time
};

std::string DrawnFrame() {
  const sim::FrameDrawing& d = sim::LastFrameDrawing();
  if (d.texts.size() != look::PRINTS_PER_FRAME || d.rects.size() != 1) {
    return std::to_string(d.texts.size()) + " texts, " + std::to_string(d.rects.size()) + " rectangles";
  }
  const sim::DrawColour& c = d.rects[0].colour;
  return "\"" + d.texts[look::STATUS_PRINT].text + "\" preview " + sim::ColourText(c);
}

uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// The first difference of each kind between two outcomes, one line each;
// "" when they agree.
std::string Difference(const Outcome& plain, const Outcome& got) {
  std::string lines;
  for (size_t i = 0; i < std::max(plain.frames.size(), got.frames.size()); ++i) {
    const std::string a = i < plain.frames.size() ? plain.frames[i] : "(no frame)";
    const std::string b = i < got.frames.size() ? got.frames[i] : "(no frame)";
    if (a != b) {
      lines += "frame " + std::to_string(i + 1) + ": " + b + ", plain " + a + "\n";
      break;
    }
  }
  if (plain.loads != got.loads) {
    const auto said = [](const std::vector<std::string>& loads) {
      return std::to_string(loads.size()) + " loads, the last \"" + (loads.empty() ? "" : loads.back()) + "\"";
    };
    lines += "the loader: " + said(got.loads) + "; plain " + said(plain.loads) + "\n";
  }
  uint32_t column = 0;  // where the column starts in the table's bytes
  for (int c = 0; c < sim::TIMECYCLE_COLUMNS && got.table.size() == plain.table.size() && plain.table != got.table;
       column += sim::TimecycleColumnBytes(c++)) {
    for (int e = 0; e < sim::TIMECYCLE_HOURS * sim::TIMECYCLE_WEATHERS; ++e) {
      const uint32_t at = column + uint32_t(e) * sim::TimecycleElementSize(c);
      uint32_t a = 0, b = 0;
      std::memcpy(&a, &plain.table[at], sim::TimecycleElementSize(c));
      std::memcpy(&b, &got.table[at], sim::TimecycleElementSize(c));
      if (a != b) {
        lines += "table column " + std::to_string(c) + " hour " + std::to_string(e / sim::TIMECYCLE_WEATHERS) +
                 " weather " + std::to_string(e % sim::TIMECYCLE_WEATHERS) + ": " + sim::HexDigits(b, 8) + ", plain " +
                 sim::HexDigits(a, 8) + "\n";
        c = sim::TIMECYCLE_COLUMNS;
        break;
      }
    }
  }
  if (plain.table.size() != got.table.size()) lines += "table size differs\n";
  if (plain.saved != got.saved) {
    size_t i = 0;
    while (i < plain.saved.size() && i < got.saved.size() && plain.saved[i] == got.saved[i]) ++i;
    const size_t start = plain.saved.rfind('\n', i) == std::string::npos ? 0 : plain.saved.rfind('\n', i) + 1;
    const auto excerpt = [&](const std::string& s) { return s.substr(start, s.find('\n', i) - start); };
    lines += "saved file: \"" + excerpt(got.saved) + "\", plain \"" + excerpt(plain.saved) + "\"\n";
  }
  return lines;
}

// Where the process differs from a plain one, and from when.
struct ProcessCase {
  const char* name;
  enum { PLAIN, COMMA_BEFORE_LOAD, COMMA_AFTER_LOAD, FP_STATE, STACK, LOADER } kind;
  uint16_t x87Set = 0, x87Mask = 0;  // control word bits set around each frame
  uint32_t sseSet = 0, sseMask = 0;  // MXCSR bits
  int stackOffset = 0;               // bytes below a 16-byte boundary at the hooks' calls
};

void PrintTo(const ProcessCase& c, std::ostream* out) { *out << c.name; }

class ProcessState : public HostTest {
 protected:
  void TearDown() override {
    if (!plugins_.empty()) UnloadPlugins();
    HostTest::TearDown();
  }

  // One session in a fresh host, game folder and module, in the process as
  // the case has it.
  Outcome Play(const ProcessCase& c) {
    Outcome out;
    GameFolder game{"sundial-process-state"};
    EXPECT_TRUE(game.Enter());
    CommaLocale locale;
    sim::ResetHost();
    SetTrickyValues();
    sim::PresentBuild(1);
    if (c.kind == ProcessCase::COMMA_BEFORE_LOAD) {
      EXPECT_TRUE(locale.Set());
    }
    if (c.kind == ProcessCase::LOADER) {
      if (!LoadThroughLoader(game)) return out;
    } else if (!sim::LoadModule(ProductModule())) {
      ADD_FAILURE() << "cannot load " << ProductModule();
      return out;
    }
    if (c.kind == ProcessCase::COMMA_AFTER_LOAD) {
      EXPECT_TRUE(locale.Set());
    }
    if (c.kind == ProcessCase::STACK) sim::SetHookStackOffset(c.stackOffset);

    const FpState plain = ReadFpState();
    FpState changed = plain;
    changed.x87 = uint16_t((plain.x87 & ~c.x87Mask) | c.x87Set);
    changed.mxcsr = (plain.mxcsr & ~c.sseMask) | c.sseSet;
    for (const Input& input : SessionInputs()) {
      sim::ReleaseAllInput();
      for (int slot : input.pads) sim::PressPad(slot);
      for (int key : input.keys) sim::PressKey(key);
      WriteFpState(changed);
      sim::RunFrame();
      const FpState after = ReadFpState();
      WriteFpState(plain);
      EXPECT_TRUE(SameControl(after, changed))
          << "frame " << sim::FrameNumber() << ": x87 " << sim::HexDigits(after.x87, 8) << " MXCSR "
          << sim::HexDigits(after.mxcsr, 8) << ", set " << sim::HexDigits(changed.x87, 8) << " "
          << sim::HexDigits(changed.mxcsr, 8);
      if (c.kind == ProcessCase::STACK) {
        EXPECT_EQ((16 - sim::LastHookStacks().frameCall % 16) % 16, uint32_t(c.stackOffset));
        EXPECT_EQ((16 - sim::LastHookStacks().drawJump % 16) % 16, uint32_t(c.stackOffset));
      }
      if (neighbourCalls) {
        EXPECT_EQ(neighbourCalls(), sim::FrameNumber()) << "the neighbour runs once a frame";
      }
      out.frames.push_back(DrawnFrame());
    }
    out.table = sim::TimecycleBytes();
    out.saved = FileText(game.table());
    for (const sim::TimecycleLoad& load : sim::TimecycleLoadHistory()) out.loads.push_back(load.error);
    if (c.kind == ProcessCase::LOADER) {
      EXPECT_FALSE(std::filesystem::exists(plugins_[0].parent_path() / "DATA" / "timecyc.dat"));
      UnloadPlugins();
    }
    sim::UnloadModule();
    return out;
  }

  // The game's folder holds DATA; the plug-in folder holds two copies of
  // the module, the neighbour plug-in, and a DATA folder of its own, where a
  // save made from the wrong current directory would land. The loader loads
  // the three from its DllMain, in name order: the neighbour takes over the
  // frame call first, the first copy goes on to it and pins itself, and the
  // second finds the editor in place. The plug-in folder stands among the
  // simulated host's copies, which go once the process has ended.
  bool LoadThroughLoader(const GameFolder& game) {
    const std::filesystem::path plugins = sim::WideFromUtf8(sim::NewCopyFolder());
    if (plugins.empty()) {
      ADD_FAILURE() << "cannot make a plug-in folder";
      return false;
    }
    std::filesystem::create_directories(plugins / "DATA");
    const std::string neighbour = std::string(sim::ModuleFolder()) + "neighbour.dll";
    plugins_ = {plugins / "neighbour.asi", plugins / "sundial.asi", plugins / "zz-sundial.asi"};
    const std::string sources[] = {neighbour, ProductModule(), ProductModule()};
    for (int i = 0; i < 3; ++i) {
      if (!CopyFileA(sources[i].c_str(), plugins_[i].string().c_str(), FALSE)) {
        ADD_FAILURE() << "cannot copy " << sources[i];
        return false;
      }
    }
    SetEnvironmentVariableA("SUNDIAL_TEST_PLUGIN_FOLDER", plugins.string().c_str());
    HMODULE loader = sim::AddModule(LOADER_MODULE);
    SetEnvironmentVariableA("SUNDIAL_TEST_PLUGIN_FOLDER", nullptr);
    if (!loader) {
      ADD_FAILURE() << "cannot load " << LOADER_MODULE;
      return false;
    }
    auto loaded = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(loader, "LoadedPlugins")));
    EXPECT_EQ(loaded ? loaded() : -1, 3) << "plug-ins the loader loaded";
    // The editor runs from the folder's own sundial.asi, not from the one of
    // that name beside the test program.
    HMODULE editor = nullptr;
    wchar_t editorFile[MAX_PATH] = L"";
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<const wchar_t*>(uintptr_t(sim::Rel32Target(sim::addr::FRAME_CALL_SITE))),
                           &editor)) {
      GetModuleFileNameW(editor, editorFile, MAX_PATH);
    }
    std::error_code unknown;
    EXPECT_TRUE(std::filesystem::equivalent(editorFile, plugins_[1], unknown))
        << "the per-frame call leads into \"" << sim::Utf8FromWide(editorFile) << "\"";
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), game.path()))
        << "the loader puts the current directory back";
    HMODULE n = GetModuleHandleA(plugins_[0].string().c_str());
    neighbourCalls =
        n ? reinterpret_cast<long (*)()>(reinterpret_cast<void*>(GetProcAddress(n, "NeighbourCalls"))) : nullptr;
    EXPECT_NE(neighbourCalls, nullptr);
    return neighbourCalls != nullptr;
  }

  // The host's code leads into the plug-ins: laid afresh before they go.
  void UnloadPlugins() {
    sim::ResetHost();
    sim::UnloadAddedModules();
    for (const std::filesystem::path& p : plugins_) {
      if (HMODULE m = GetModuleHandleA(p.string().c_str())) FreeLibrary(m);
    }
    plugins_.clear();
    neighbourCalls = nullptr;
  }

  std::vector<std::filesystem::path> plugins_;
  long (*neighbourCalls)() = nullptr;
};

// The plain process itself gives today's texts: one decimal in the file,
// four on the value line, a point in both, ties to even.
TEST_F(ProcessState, PlainSessionSavesAndLoadsWithAPoint) {
  const Outcome plain = Play({"plain", ProcessCase::PLAIN});
  ASSERT_EQ(plain.loads, std::vector<std::string>{""}) << "the host reads the saved file back";
  const char* const fragments[] = {
      "\t0.3\t-3.8\t-0.0\t",                                   // 0.35 (0.3499999), -3.75, -0.04
      "\t123456.8\t1000000015047466219876688855040.0\t0.0\t",  // and a denormal
      "\tnan\t-inf\t",
      "\t1712.4\t",
  };
  for (const char* f : fragments) EXPECT_NE(plain.saved.find(f), std::string::npos) << f;
  // The float pages' lines, each as some frame showed it.
  for (const char* line :
       {"-3.7500", "0.2500", "0.3500", "10.0000", "1.0000", "1712.2500", "1712.5499", "1711.3500", "0.0000"}) {
    const std::string drawn = std::string("\"") + line + "\" preview 0 0 0 0";
    EXPECT_NE(std::find(plain.frames.begin(), plain.frames.end(), drawn), plain.frames.end()) << line;
  }
}

// Steps from values of every size, denormals and ties among them, under the
// default rounding and three others with flush-to-zero and denormals-are-
// zero: each gives the value the plain float sum gives, clamped as the page
// says, and the value line shows it with a point.
TEST_F(ProcessState, FloatStepsGiveThePlainSumInEveryRoundingMode) {
  GameFolder game{"sundial-process-state"};
  ASSERT_TRUE(game.Enter());
  sim::PresentBuild(1);
  ASSERT_NE(sim::LoadModule(ProductModule()), nullptr) << ProductModule();
  auto frame = [](std::vector<int> pads, std::vector<int> keys = {}) {
    sim::ReleaseAllInput();
    for (int slot : pads) sim::PressPad(slot);
    for (int key : keys) sim::PressKey(key);
    sim::RunFrame();
  };
  frame(SWITCH_BY_PAD);
  constexpr int SUN_SIZE_PAGE = 9;
  const double top = sim::EDITOR_PAGES[SUN_SIZE_PAGE].top;
  for (int page = 1; page < SUN_SIZE_PAGE; ++page) {
    frame({});
    frame({Pad("page-forward")});
  }
  frame({});

  const FpState plain = ReadFpState();
  const uint32_t modes[] = {0x0000, 0x2000, 0x4000, 0x6000};  // nearest, down, up, toward zero
  struct Step {
    float size;
    std::vector<int> pads, keys;
  };
  const sim::PageSteps& s = sim::EDITOR_PAGES[SUN_SIZE_PAGE].steps;
  const Step steps[] = {{float(s.plain), {}, {}},
                        {float(s.coarse), {Pad("coarse")}, {}},
                        {float(s.fine), {Pad("fine")}, {}},
                        {float(s.coarseAndFine), {Pad("coarse")}, {Key("fine-2")}}};
  std::mt19937 random(1712);
  float& value = sim::TimecycleFloat(col::SUN_SZ, 12, 0);
  for (int i = 0; i < 1200; ++i) {
    const bool up = i % 2 == 0;
    // Exponents from denormals to 2^17, past the bound; every eighth value a
    // power of two or just below one.
    const uint32_t exponent = random() % 145;
    const uint32_t fraction = i % 8 == 1 ? 0 : i % 8 == 3 ? 0x7fffff : random() & 0x7fffff;
    const uint32_t sign = up && random() % 4 == 0 ? 0x80000000u : 0;
    const uint32_t bits = sign | exponent << 23 | fraction;
    float start;
    std::memcpy(&start, &bits, sizeof start);
    const Step& step = steps[(i / 2) % 4];
    float expected = up ? start + step.size : start - step.size;
    if (up && !(expected <= top)) expected = float(top);
    if (!up && !(expected >= 0.0f)) expected = 0.0f;
    char line[64];
    std::snprintf(line, sizeof line, "%.4f", double(expected));

    value = start;
    std::vector<int> pads = step.pads;
    pads.push_back(up ? Pad("increase") : Pad("decrease"));
    FpState changed = plain;
    changed.mxcsr = (plain.mxcsr & ~(SSE_ROUNDING | SSE_FTZ | SSE_DAZ)) | modes[(i / 8) % 4];
    if (changed.mxcsr != plain.mxcsr) changed.mxcsr |= SSE_FTZ | SSE_DAZ;
    WriteFpState(changed);
    frame(pads, step.keys);
    WriteFpState(plain);
    if (FloatBits(value) != FloatBits(expected) || sim::LastFrameDrawing().texts.at(look::STATUS_PRINT).text != line) {
      ADD_FAILURE() << "value " << sim::HexDigits(bits, 8) << (up ? " + " : " - ") << step.size << " with MXCSR "
                    << sim::HexDigits(changed.mxcsr, 8) << ": " << sim::HexDigits(FloatBits(value), 8) << " \""
                    << sim::LastFrameDrawing().texts.at(look::STATUS_PRINT).text << "\", plain sum "
                    << sim::HexDigits(FloatBits(expected), 8) << " \"" << line << "\"";
      break;
    }
  }
}

class ProcessStateCases : public ProcessState, public ::testing::WithParamInterface<ProcessCase> {};

TEST_P(ProcessStateCases, SameEditsValueLinesAndSavedBytesAsPlain) {
  const Outcome plain = Play({"plain", ProcessCase::PLAIN});
  const Outcome got = Play(GetParam());
  EXPECT_EQ(Difference(plain, got), "");
}

const ProcessCase CASES[] = {
    {"CommaLocaleBeforeLoad", ProcessCase::COMMA_BEFORE_LOAD},
    {"CommaLocaleAfterLoad", ProcessCase::COMMA_AFTER_LOAD},
    {"X87Precision24", ProcessCase::FP_STATE, 0x0000, X87_PRECISION},
    {"X87RoundingUp", ProcessCase::FP_STATE, 0x0800, X87_ROUNDING},
    {"X87RoundingTowardZero", ProcessCase::FP_STATE, 0x0C00, X87_ROUNDING},
    {"SseRoundingUpFlushToZeroDenormalsAreZero", ProcessCase::FP_STATE, 0, 0, 0x4000 | SSE_FTZ | SSE_DAZ,
     SSE_ROUNDING | SSE_FTZ | SSE_DAZ},
    {"SseRoundingDownFlushToZeroDenormalsAreZero", ProcessCase::FP_STATE, 0, 0, 0x2000 | SSE_FTZ | SSE_DAZ,
     SSE_ROUNDING | SSE_FTZ | SSE_DAZ},
    {"Stack4BelowBoundary", ProcessCase::STACK, 0, 0, 0, 0, 4},
    {"Stack8BelowBoundary", ProcessCase::STACK, 0, 0, 0, 0, 8},
    {"Stack12BelowBoundary", ProcessCase::STACK, 0, 0, 0, 0, 12},
    {"LoadedByALoaderFromItsDllMain", ProcessCase::LOADER},
};

INSTANTIATE_TEST_SUITE_P(ProcessState, ProcessStateCases, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<ProcessCase>& info) { return info.param.name; });

}  // namespace
