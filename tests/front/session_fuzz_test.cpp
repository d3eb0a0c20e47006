// Session scripts fuzzed: seeded mutations of the shipped demo session
// (lines dropped, doubled and swapped; numbers changed and out of range;
// words cut; bytes flipped; CR, LF and NUL put in). Each one either plays,
// or is refused before the first frame with "FILE:LINE: reason" on one
// printable line, exit code 2 and nothing written. A played one writes the
// pictures whose names the demo does not have. A fresh seed each run,
// printed; SUNDIAL_FUZZ_SEED replays one. The mutations can be cut into
// slices run side by side (SUNDIAL_FUZZ_SLICES, and SUNDIAL_FUZZ_SLICE from
// 0): each plays its share, from a seed of its own made from the printed
// seed and its number, so that the seed and the slice replay it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "core/host_run.h"
#include "front/session.h"
#include "model/components.h"
#include "model/frame.h"
#include "model/host_addresses.h"
#include "model/host_memory.h"
#include "model/module.h"
#include "scratch_folder.h"
#include "test_environment.h"

namespace {

namespace fs = std::filesystem;

constexpr int MUTATIONS = 10000;
// A mutation may ask for up to 100,000 frames a command; a played case
// runs at most this many in all, which is twice the demo's, so that no case
// takes long and every command of a doubled demo still runs.
constexpr int FRAME_BUDGET = 120;
// Pictures that a played case writes are at most an eighth of the demo's
// screen across and down: cheap to paint, and the overlay's places stay
// exact in floats.
constexpr int PICTURE_WIDTH = 80;
constexpr int PICTURE_HEIGHT = 56;

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : random_(seed) {}

  std::string Mutate(const std::string& original, std::string& what) {
    std::string text = original;
    const int steps = Pick(1, 3);
    for (int i = 0; i < steps; ++i) text = Step(text, what);
    return text;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  static std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
  }

  std::string Step(const std::string& text, std::string& what) {
    std::vector<std::string> lines = Lines(text);
    if (lines.empty() || text.empty()) return text + "frames 1\n";
    const int n = int(lines.size());
    const int at = Pick(0, n - 1);
    switch (Pick(0, 8)) {
      case 0:
        what += "drop line " + std::to_string(at + 1) + "; ";
        lines.erase(lines.begin() + at);
        return Join(lines);
      case 1:
        what += "double line " + std::to_string(at + 1) + "; ";
        lines.insert(lines.begin() + at, lines[at]);
        return Join(lines);
      case 2: {
        const int other = Pick(0, n - 1);
        what += "swap lines " + std::to_string(at + 1) + " and " + std::to_string(other + 1) + "; ";
        std::swap(lines[at], lines[other]);
        return Join(lines);
      }
      case 3:
      case 4: {
        // A number of the text changed: small, large, negative, out of
        // every range, or not quite a number.
        // clang-format off
        static const char* const NUMBERS[] = {"0",   "1",     "-1",     "3",     "20",      "21",
                                              "23",  "24",    "255",    "4096",  "4097",    "100000",
                                              "100001", "65535", "65536", "2147483648", "99999999999999999999",
                                              "1x",  "+2",    "0x10",   "1e3",   ""};
        // clang-format on
        std::vector<size_t> starts;
        for (size_t i = 0; i < text.size(); ++i) {
          if (std::isdigit(static_cast<unsigned char>(text[i])) &&
              (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1]))))
            starts.push_back(i);
        }
        if (starts.empty()) return text;
        const size_t from = starts[Pick(0, int(starts.size()) - 1)];
        size_t to = from;
        while (to < text.size() && std::isdigit(static_cast<unsigned char>(text[to]))) ++to;
        const std::string number = NUMBERS[Pick(0, int(std::size(NUMBERS)) - 1)];
        what += "number at " + std::to_string(from) + " to \"" + number + "\"; ";
        return text.substr(0, from) + number + text.substr(to);
      }
      case 5: {
        const std::string& line = lines[at];
        if (line.empty()) return text;
        const int cut = Pick(0, int(line.size()) - 1);
        what += "cut line " + std::to_string(at + 1) + " at " + std::to_string(cut) + "; ";
        size_t end = line.find(' ', size_t(cut));
        lines[at] = line.substr(0, size_t(cut)) + (end == std::string::npos ? "" : line.substr(end));
        return Join(lines);
      }
      case 6: {
        std::string flipped = text;
        const int i = Pick(0, int(text.size()) - 1);
        flipped[i] = char(flipped[i] ^ (1 << Pick(0, 7)));
        what += "flip byte " + std::to_string(i) + "; ";
        return flipped;
      }
      default: {
        static const char INSERTS[3] = {'\r', '\n', '\0'};
        const char ch = INSERTS[Pick(0, 2)];
        const int i = Pick(0, int(text.size()));
        what += std::string("insert ") +
                (ch == '\r'   ? "CR"
                 : ch == '\n' ? "LF"
                              : "NUL") +
                " at " + std::to_string(i) + "; ";
        std::string inserted = text;
        inserted.insert(size_t(i), 1, ch);
        return inserted;
      }
    }
  }

  std::mt19937 random_;
};

// A fresh host with a freshly loaded module for every played case, made
// by putting back the host's range and the module's writable sections as
// they stood right after one load. Loading anew each time would be slower,
// and a module linked with a thread runtime leaves a TLS slot behind at
// each unload, of which a process has about a thousand.
class FreshRuns {
 public:
  bool Start(const sim::HostRunOptions& options, std::string& error) {
    run_ = std::make_unique<sim::HostRun>(options);
    if (run_->Status() != sim::RUN_DONE) {
      error = run_->Error();
      return false;
    }
    host_ = sim::Snapshot();
    for (const sim::ModuleSection& s : sim::LoadedModuleWritableSections())
      sections_.push_back({s.at, std::vector<uint8_t>(s.at, s.at + s.size)});
    return true;
  }
  sim::HostRun& Run() { return *run_; }

  // Every component reset, then the memory of the host and the module as after the load.
  void Fresh() {
    sim::ResetHost();
    std::memcpy(&sim::At<uint8_t>(sim::addr::RANGE_BEGIN), host_.data(), host_.size());
    for (const Section& s : sections_) std::memcpy(s.at, s.bytes.data(), s.bytes.size());
    std::error_code ignored;
    fs::remove("DATA/timecyc.dat", ignored);
    fs::remove("DATA/timecyc.dat.bak", ignored);
  }

 private:
  struct Section {
    uint8_t* at;
    std::vector<uint8_t> bytes;
  };
  std::unique_ptr<sim::HostRun> run_;
  sim::HostSnapshot host_;
  std::vector<Section> sections_;
};

// "NAME:LINE: reason", LINE a line of the text, the whole on one printable line.
bool NamesTheLine(const std::string& error, const std::string& name, const std::string& text) {
  if (error.compare(0, name.size() + 1, name + ":") != 0) return false;
  size_t i = name.size() + 1, digits = 0;
  long line = 0;
  while (i < error.size() && std::isdigit(static_cast<unsigned char>(error[i])) && digits < 9)
    line = line * 10 + (error[i++] - '0'), ++digits;
  const long lines = long(std::count(text.begin(), text.end(), '\n')) + 1;
  if (digits == 0 || line < 1 || line > lines || error.compare(i, 2, ": ") != 0 || error.size() <= i + 2) return false;
  for (const char ch : error) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return false;
  }
  return true;
}

// The session with only the pictures whose names the demo does not have,
// so that those are written: a changed name is what can fail to make a
// file, and writing every played case's pictures would take a minute
// more. A picture only looks at the host, so the rest plays as before.
sim::Session NewPicturesOnly(sim::Session session, const sim::Session& demo, int& pictures) {
  pictures = 0;
  std::vector<sim::SessionCommand> kept;
  for (sim::SessionCommand& c : session.commands) {
    if (c.op == sim::SessionOp::SNAPSHOT) {
      const bool known = std::any_of(demo.commands.begin(), demo.commands.end(),
                                     [&c](const sim::SessionCommand& d) { return d.file == c.file; });
      if (known) continue;
      ++pictures;
    }
    kept.push_back(std::move(c));
  }
  session.commands = std::move(kept);
  return session;
}

// The session with every screen, and the one it starts with, at most
// PICTURE_WIDTH x PICTURE_HEIGHT.
sim::Session WithSmallPictures(sim::Session session) {
  sim::SessionCommand first;
  first.op = sim::SessionOp::SCREEN;
  first.values = {PICTURE_WIDTH, PICTURE_HEIGHT};
  session.commands.insert(session.commands.begin(), first);
  for (sim::SessionCommand& c : session.commands) {
    if (c.op != sim::SessionOp::SCREEN) continue;
    c.values[0] = std::min(c.values[0], PICTURE_WIDTH);
    c.values[1] = std::min(c.values[1], PICTURE_HEIGHT);
  }
  return session;
}

// The played part of a session: its frames cut to the budget.
sim::Session WithinBudget(sim::Session session, int& frames) {
  frames = 0;
  for (size_t i = 0; i < session.commands.size(); ++i) {
    sim::SessionCommand& c = session.commands[i];
    if (c.op != sim::SessionOp::FRAMES) continue;
    c.values[0] = std::min(c.values[0], FRAME_BUDGET - frames);
    frames += c.values[0];
    if (frames == FRAME_BUDGET) {
      session.commands.resize(i + 1);
      break;
    }
  }
  return session;
}

TEST(SessionFuzz, EveryMutationOfTheDemoPlaysOrIsRefusedBeforeItsFirstFrame) {
  const uint32_t seed = TestSeed("SUNDIAL_FUZZ_SEED");
  const int slices = int(TestVariableValue("SUNDIAL_FUZZ_SLICES", 1));
  const int slice = int(TestVariableValue("SUNDIAL_FUZZ_SLICE", 0));
  const int mutations = MUTATIONS / slices + (slice < MUTATIONS % slices);
  const std::string replay =
      "SUNDIAL_FUZZ_SEED=" + std::to_string(seed) +
      (slices > 1 ? " SUNDIAL_FUZZ_SLICES=" + std::to_string(slices) + " SUNDIAL_FUZZ_SLICE=" + std::to_string(slice)
                  : "");
  std::printf("fuzz: seed %u, slice %d of %d: %d mutations of sessions/demo.session (replay with %s)\n", seed, slice,
              slices, mutations, replay.c_str());
  std::fflush(stdout);  // a crash still leaves the seed on record
  SCOPED_TRACE(testing::Message() << "seed " << seed << ", slice " << slice << " of " << slices << " (replay with "
                                  << replay << ")");

  std::string error;
  ScratchFolder scratch("sundial-fuzz");
  const std::string script = scratch.prefix() + "fuzz.session";
  const std::string refusedOut = scratch.prefix() + "refused";
  const std::string demo = FileText(SUNDIAL_SOURCE_DIR "/sessions/demo.session");
  ASSERT_FALSE(demo.empty());
  sim::Session demoSession;
  ASSERT_TRUE(sim::ParseSession("demo", demo, demoSession, error)) << error;
  // Slice 0 takes the seed as it stands, so a run in one slice replays as before.
  Mutator mutator(seed + uint32_t(slice) * 0x9E3779B9u);
  sim::HostRunOptions played;
  played.module = ProductModule();
  played.outFolder = scratch.prefix() + "played";
  FreshRuns runs;
  ASSERT_TRUE(runs.Start(played, error)) << error;
  int playedCases = 0, refused = 0, failures = 0;
  long framesPlayed = 0, pictures = 0;
  for (int i = 0; i < mutations && failures < 5; ++i) {
    std::string what;
    const std::string text = mutator.Mutate(demo, what);
    SCOPED_TRACE(testing::Message() << "mutation " << i << ": " << what);
    const int failuresBefore = testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    sim::Session session;
    if (!sim::ParseSession(script, text, session, error)) {
      // Refused by the check: the whole run stops there.
      ++refused;
      EXPECT_TRUE(NamesTheLine(error, script, text)) << error;
      std::ofstream(script, std::ios::binary) << text;
      sim::SessionOptions options;
      options.script = script;
      options.outFolder = refusedOut;
      options.module = ProductModule();
      const int framesBefore = sim::FrameNumber();
      sim::SessionOutcome outcome;
      std::string report, playError;
      EXPECT_EQ(sim::PlaySession(options, outcome, report, playError), sim::RUN_REFUSED);
      EXPECT_EQ(playError, error);
      EXPECT_EQ(report, "");
      EXPECT_EQ(sim::FrameNumber(), framesBefore);
      EXPECT_FALSE(fs::exists(refusedOut)) << "a refused script wrote something";
    } else {
      ++playedCases;
      int frames = 0;
      const sim::Session within = WithinBudget(session, frames);
      runs.Fresh();
      sim::SessionOutcome outcome;
      // New pictures are written into the played folder, the current one:
      // a name that the check let through must make a file of that name.
      int newPictures = 0;
      const sim::Session painted = NewPicturesOnly(within, demoSession, newPictures);
      const bool paint = newPictures > 0;
      const bool ran = paint ? sim::RunSession(runs.Run(), WithSmallPictures(painted), outcome, error)
                             : sim::RunSession(runs.Run(), within, outcome, error, false);
      EXPECT_TRUE(ran) << error;
      EXPECT_EQ(outcome.frames, frames);
      EXPECT_EQ(sim::FrameNumber(), frames);
      framesPlayed += frames;
      // Each stands under its own name; removed, so that the folder stays small.
      if (paint) {
        for (const sim::SnapshotSummary& picture : outcome.snapshots) {
          ++pictures;
          EXPECT_TRUE(DeleteFileA(picture.file.c_str())) << "no file " << picture.file;
        }
      }
    }
    if (testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != failuresBefore) {
      ++failures;
      std::string shown;
      for (const char ch : text) shown += ch == '\0' ? std::string("\\0") : std::string(1, ch);
      ADD_FAILURE() << "the mutated script:\n" << shown;
    }
  }
  std::printf("fuzz: %d played (%ld frames, %ld pictures written), %d refused before their first frame\n", playedCases,
              framesPlayed, pictures, refused);
  EXPECT_GT(playedCases, mutations / 20) << "the mutations hardly ever play: they test only the check";
  EXPECT_GT(refused, mutations / 20);
}

}  // namespace
