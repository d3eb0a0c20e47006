// The table reader fuzzed: seeded mutations of real time-cycle files (the
// demo's save, the small table of the tests' data, and tables in the
// format with random values written here), with bytes flipped, put in and
// taken out, lines dropped, doubled and swapped, separators, signs,
// decimal points and headings changed, and the file cut. Each goes to the
// host's loader through the editor's LOAD FILE page, and ends one of two ways:
// - refused: one printable line naming the file and a line of it; the
//   table stays as it was and nothing is written;
// - read: the module's save (SAVE FILE) writes the values read, and the
//   loader reads them back as the save defines (see ValueWrittenBack).
// The check of a table (--check) finds errors exactly when the loader
// refuses, its first being the loader's message; the comparison's reading
// (--compare) gives that message, or the numbers the host's loader put in
// host memory, bit for bit. The module is loaded once and works on every
// input in turn, as a modder's session would.
//
// A fresh seed each run, printed; SUNDIAL_FUZZ_SEED replays one. The
// inputs can be cut into slices run side by side (SUNDIAL_FUZZ_SLICES, and
// SUNDIAL_FUZZ_SLICE from 0): each makes its share from a seed of its own,
// made from the printed seed and its number.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/host_run.h"
#include "facts/editor_facts.h"
#include "front/session.h"
#include "front/table_check.h"
#include "model/host_addresses.h"
#include "model/input.h"
#include "model/timecycle_host.h"
#include "model/timecycle_loader.h"
#include "scratch_folder.h"
#include "table_cases.h"
#include "tables/table_differences.h"
#include "tables/table_text.h"
#include "test_environment.h"

namespace {

namespace fs = std::filesystem;
namespace col = sim::col;

constexpr int INPUTS = 10000;
// The host's loader and the module's save both name the file so.
constexpr const char* TABLE = "DATA\\timecyc.dat";

using Random = std::mt19937;

int Pick(Random& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
template <size_t N>
const char* PickOf(Random& random, const char* const (&texts)[N]) {
  return texts[Pick(random, 0, int(N) - 1)];
}

// --- Tables in the format with random values ---------------------------------

std::string RandomInteger(Random& random, bool narrow) {
  const long long low = narrow ? -32768 : -2147483648LL, high = narrow ? 32767 : 2147483647LL;
  long long value = 0;
  switch (Pick(random, 0, 5)) {
    case 0:
    case 1:
      value = Pick(random, 0, 255);
      break;
    case 2:
      value = std::uniform_int_distribution<long long>(low, high)(random);
      break;
    case 3:
      value = Pick(random, 0, 1) ? low : high;
      break;
    case 4:
      return "+" + std::to_string(Pick(random, 0, 300));
    default:
      return "00" + std::to_string(Pick(random, 0, 99));
  }
  return std::to_string(value);
}

std::string RandomFloat(Random& random, bool blur) {
  char text[64];
  switch (Pick(random, 0, 9)) {
    case 0:
    case 1:
      std::snprintf(text, sizeof text, blur ? "%.0f" : "%.1f", Pick(random, 0, 25500) / (blur ? 100.0 : 10.0));
      return text;
    case 2:  // more decimals than the save keeps
      std::snprintf(text, sizeof text, "%.6f", Pick(random, -1000000, 100000000) / 997.0);
      return text;
    case 3:  // halves between tenths, which the save rounds to the even tenth
      std::snprintf(text, sizeof text, "%d.%s", Pick(random, -300, 300), PickOf(random, {"25", "75", "05", "95"}));
      return text;
    case 4: {  // any finite float, shortest text
      uint32_t bits = uint32_t(random());
      float f;
      std::memcpy(&f, &bits, sizeof f);
      if (!std::isfinite(f)) f = 1.0f;
      std::snprintf(text, sizeof text, "%.9g", double(f));
      return text;
    }
    case 5:
      return PickOf(random, {"nan", "inf", "-inf", "-0.0", "0", ".5", "5.", "+2.5", "1e3", "1E-3", "3.4028235e38",
                             "-3.4028235e38", "1e39", "1e-46", "2147483648", "-2147483649", "4e9", "INF", "NaN"});
    default:
      std::snprintf(text, sizeof text, "%d", Pick(random, blur ? -10 : 0, blur ? 300 : 2000));
      return text;
  }
}

// A table as the module's save lays it out, each row's values random and
// the blanks between them too, with LF or CR LF line ends.
std::string RandomTable(Random& random) {
  const char* end = Pick(random, 0, 1) ? "\r\n" : "\n";
  static const char* const BLANKS[] = {" ", "\t", "  ", " \t", "\t\t"};
  std::string text;
  for (int w = 0; w < sim::TIMECYCLE_WEATHERS; ++w) {
    text += std::string("//") + end + "/////////////////////////////////////////// " + sim::WEATHER_NAMES[w] + end +
            "//" + end;
    for (int h = 0; h < sim::TIMECYCLE_HOURS; ++h) {
      if (h % 12 == 0) text += std::string("// Amb     Dir          Sky top") + end;
      text += std::string("// ") + sim::TIMECYCLE_HOUR_NAMES[h] + end;
      if (Pick(random, 0, 9) == 0) text += PickOf(random, BLANKS);
      for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) {
        const sim::addr::ColumnType type = sim::addr::COLUMNS[c].type;
        text += type == sim::addr::ColumnType::FLOAT ? RandomFloat(random, c >= col::BLUR_R)
                                                     : RandomInteger(random, type == sim::addr::ColumnType::INT16);
        text += c + 1 < sim::TIMECYCLE_COLUMNS ? PickOf(random, BLANKS) : Pick(random, 0, 9) == 0 ? "\t" : "";
      }
      text += end;
    }
  }
  return text;
}

// --- Mutations ---------------------------------------------------------------

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : random_(seed) {}
  Random& Rng() { return random_; }

  // Up to three changes; none at times, so that a table with random values
  // also goes through as it was written.
  std::string Mutate(std::string text, std::string& what) {
    const int steps = Pick(random_, 0, 3);
    if (steps == 0) what += "unchanged; ";
    for (int i = 0; i < steps; ++i) text = Step(text, what);
    return text;
  }

 private:
  // Where a line starts and ends (its LF not included).
  struct Span {
    size_t at, size;
  };
  static std::vector<Span> Lines(const std::string& text) {
    std::vector<Span> lines;
    for (size_t at = 0; at < text.size();) {
      const size_t end = std::min(text.find('\n', at), text.size());
      lines.push_back({at, end - at});
      at = end + 1;
    }
    return lines;
  }
  static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // The places in the text where `found` says yes, one picked; npos for none.
  template <typename Found>
  size_t PickPlace(const std::string& text, Found found) {
    std::vector<size_t> places;
    for (size_t i = 0; i < text.size(); ++i) {
      if (found(i)) places.push_back(i);
    }
    return places.empty() ? std::string::npos : places[size_t(Pick(random_, 0, int(places.size()) - 1))];
  }
  // The start of a value: a byte not blank after a blank or a line start,
  // on a line that is not a comment.
  size_t ValueStart(const std::string& text) {
    return PickPlace(text, [&](size_t i) {
      if (IsBlank(text[i]) || text[i] == '\n' || text[i] == '\r' || text[i] == '/') return false;
      return i == 0 || IsBlank(text[i - 1]) || text[i - 1] == '\n';
    });
  }

  std::string Step(const std::string& text, std::string& what) {
    if (text.empty()) {
      what += "empty; ";
      return text;
    }
    const std::vector<Span> lines = Lines(text);
    const Span line = lines[size_t(Pick(random_, 0, int(lines.size()) - 1))];
    const size_t byte = size_t(Pick(random_, 0, int(text.size()) - 1));
    std::string t = text;
    switch (Pick(random_, 0, 11)) {
      case 0:
        t[byte] = char(t[byte] ^ (1 << Pick(random_, 0, 7)));
        what += "flip a bit of byte " + std::to_string(byte) + "; ";
        return t;
      case 1: {
        // A byte that means something to the reader, or any byte.
        static const std::string BYTES[] = {
            " ", "\t", "\r", "\n", std::string(1, '\0'), "/", "-", "+", ".", "e", "\xA0", "\xC2\xA0", "7", "x", "\xFF"};
        const int which = Pick(random_, 0, int(std::size(BYTES)));
        const std::string inserted = which == int(std::size(BYTES)) ? std::string(1, char(random_())) : BYTES[which];
        t.insert(byte, inserted);
        what += "insert " + Shown(inserted) + " at " + std::to_string(byte) + "; ";
        return t;
      }
      case 2: {
        const size_t count = size_t(Pick(random_, 1, 4));
        t.erase(byte, count);
        what += "delete " + std::to_string(count) + " bytes at " + std::to_string(byte) + "; ";
        return t;
      }
      case 3:
        return LineStep(text, lines, what);
      case 4: {
        // A run of blanks between two values.
        const size_t at = PickPlace(
            text, [&](size_t i) { return IsBlank(text[i]) && i > 0 && !IsBlank(text[i - 1]) && text[i - 1] != '\n'; });
        if (at == std::string::npos) return text;
        size_t end = at;
        while (end < text.size() && IsBlank(text[end])) ++end;
        static const char* const SEPARATORS[] = {"", " ", "\t", "\t \t", "\xA0", "\xC2\xA0", ",", ";", "\r", "\n"};
        const std::string with = PickOf(random_, SEPARATORS);
        t.replace(at, end - at, with);
        what += "separator at " + std::to_string(at) + " to " + Shown(with) + "; ";
        return t;
      }
      case 5: {
        const size_t at = ValueStart(text);
        if (at == std::string::npos) return text;
        if (t[at] == '-' && Pick(random_, 0, 1)) {
          t.erase(at, 1);
          what += "drop the sign at " + std::to_string(at) + "; ";
        } else {
          const std::string sign = PickOf(random_, {"-", "+", "--", "+-", "-+"});
          t.insert(at, sign);
          what += "sign " + sign + " at " + std::to_string(at) + "; ";
        }
        return t;
      }
      case 6: {
        const size_t point = PickPlace(text, [&](size_t i) { return text[i] == '.'; });
        if (point != std::string::npos && Pick(random_, 0, 2) != 0) {
          const std::string with = PickOf(random_, {"", "..", ",", ".5."});
          t.replace(point, 1, with);
          what += "point at " + std::to_string(point) + " to " + Shown(with) + "; ";
          return t;
        }
        const size_t digit = PickPlace(text, [&](size_t i) { return IsDigit(text[i]); });
        if (digit == std::string::npos) return text;
        t.insert(digit + 1, ".");
        what += "point after " + std::to_string(digit) + "; ";
        return t;
      }
      case 7:
        return HeadingStep(text, lines, what);
      case 8: {
        t.resize(byte);
        what += "cut at " + std::to_string(byte) + "; ";
        return t;
      }
      case 9: {
        const size_t at = ValueStart(text);
        if (at == std::string::npos) return text;
        size_t end = at;
        while (end < text.size() && !IsBlank(text[end]) && text[end] != '\r' && text[end] != '\n') ++end;
        static const char* const VALUES[] = {"0",
                                             "-1",
                                             "255",
                                             "256",
                                             "32767",
                                             "32768",
                                             "-32769",
                                             "2147483647",
                                             "-2147483648",
                                             "2147483648",
                                             "1e39",
                                             "-1e39",
                                             "nan",
                                             "-nan",
                                             "inf",
                                             "0x10",
                                             "1e",
                                             "1.5e+",
                                             "99999999999999999999",
                                             "0.05",
                                             "127.9",
                                             "-0.5",
                                             "1,5",
                                             "."};
        const std::string with = PickOf(random_, VALUES);
        t.replace(at, end - at, with);
        what += "value at " + std::to_string(at) + " to " + with + "; ";
        return t;
      }
      case 10: {
        // A line end: CR LF to LF or to CR, LF to CR LF, or two lines joined.
        const size_t lf = PickPlace(text, [&](size_t i) { return text[i] == '\n'; });
        if (lf == std::string::npos) return text;
        const bool crlf = lf > 0 && text[lf - 1] == '\r';
        const size_t from = crlf ? lf - 1 : lf;
        const std::string with = PickOf(random_, {"\n", "\r\n", "\r", "", " "});
        t.replace(from, lf + 1 - from, with);
        what += "line end at " + std::to_string(from) + " to " + Shown(with) + "; ";
        return t;
      }
      default: {
        // A line's blanks at its start or end.
        const std::string blank = PickOf(random_, {" ", "\t", "\t ", "\xA0"});
        const bool start = Pick(random_, 0, 1);
        t.insert(start ? line.at : line.at + line.size, blank);
        what +=
            "blank " + Shown(blank) + (start ? " before line at " : " after line at ") + std::to_string(line.at) + "; ";
        return t;
      }
    }
  }

  std::string LineStep(const std::string& text, const std::vector<Span>& lines, std::string& what) {
    const int n = int(lines.size());
    const int at = Pick(random_, 0, n - 1), other = Pick(random_, 0, n - 1);
    auto whole = [&](int i) { return text.substr(lines[i].at, lines[i].size) + "\n"; };
    std::vector<std::string> parts;
    for (int i = 0; i < n; ++i) parts.push_back(whole(i));
    // The text after the last LF, if any, has none.
    if (text.back() != '\n') parts.back().pop_back();
    switch (Pick(random_, 0, 2)) {
      case 0:
        parts.erase(parts.begin() + at);
        what += "drop line " + std::to_string(at + 1) + "; ";
        break;
      case 1:
        parts.insert(parts.begin() + at, whole(at));
        what += "double line " + std::to_string(at + 1) + "; ";
        break;
      default:
        std::swap(parts[at], parts[other]);
        what += "swap lines " + std::to_string(at + 1) + " and " + std::to_string(other + 1) + "; ";
        break;
    }
    std::string joined;
    for (const std::string& p : parts) joined += p;
    return joined;
  }

  // An hour heading ("// 5AM") taken out, doubled, named after another
  // hour, left without its slashes, or given other blanks or letters.
  std::string HeadingStep(const std::string& text, const std::vector<Span>& lines, std::string& what) {
    std::vector<size_t> headings;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string line = text.substr(lines[i].at, lines[i].size);
      for (const char* name : sim::TIMECYCLE_HOUR_NAMES) {
        if (line.find(name) != std::string::npos && line.rfind("//", 0) == 0 && line.size() < 16) headings.push_back(i);
      }
    }
    if (headings.empty()) return text;
    const Span line = lines[headings[size_t(Pick(random_, 0, int(headings.size()) - 1))]];
    const std::string heading = text.substr(line.at, line.size);
    const std::string name = sim::TIMECYCLE_HOUR_NAMES[Pick(random_, 0, sim::TIMECYCLE_HOURS - 1)];
    const bool cr = !heading.empty() && heading.back() == '\r';
    std::string with;
    switch (Pick(random_, 0, 5)) {
      case 0:
        with = "";
        break;
      case 1:
        with = heading + "\n" + heading;
        break;
      case 2:
        with = "// " + name + (cr ? "\r" : "");
        break;
      case 3:
        with = heading.substr(std::min<size_t>(3, heading.size()));
        break;
      case 4:
        with = "//\t" + name + " \t" + (cr ? "\r" : "");
        break;
      default:
        with = heading;
        for (char& c : with) c = char(std::tolower(static_cast<unsigned char>(c)));
        break;
    }
    std::string t = text;
    if (with.empty())
      t.erase(line.at, std::min(line.size + 1, text.size() - line.at));
    else
      t.replace(line.at, line.size, with);
    what += "heading at " + std::to_string(line.at) + " to " + Shown(with) + "; ";
    return t;
  }

  static std::string Shown(const std::string& bytes) {
    std::string shown = "\"";
    for (const unsigned char b : bytes) {
      char hex[8];
      std::snprintf(hex, sizeof hex, b >= 0x20 && b < 0x7f && b != '"' ? "%c" : "\\x%02x", b);
      shown += hex;
    }
    return shown + "\"";
  }

  Random random_;
};

// --- What the outcomes must be -----------------------------------------------

// "PATH:LINE: reason" on one line of printable characters, LINE a line of
// the text: a byte the message shows must show as \xNN.
bool NamesItsPlace(const std::string& error, const std::string& path, const std::string& text) {
  if (error.compare(0, path.size() + 1, path + ":") != 0) return false;
  size_t i = path.size() + 1, digits = 0;
  long line = 0;
  while (i < error.size() && error[i] >= '0' && error[i] <= '9' && digits < 9)
    line = line * 10 + (error[i++] - '0'), ++digits;
  const long lines = long(std::count(text.begin(), text.end(), '\n')) + 1;
  if (digits == 0 || line < 1 || line > lines || error.compare(i, 2, ": ") != 0 || error.size() <= i + 2) return false;
  return std::all_of(error.begin(), error.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// What the module's save guarantees, and so what a value read, saved and
// read again comes back as. The save writes the integers as they are; the
// blur floats truncated toward zero to a whole number (NaN as 0, beyond the
// 32-bit range its nearest end); the other floats rounded to the nearest
// tenth (a tie to the even tenth; inf, -inf, nan and the sign of a zero
// kept). TimecycleWrittenText states that text, apart from the module's
// code. A value comes back as that text read: the integers, and every
// float that is already what the save makes of it (one decimal at most,
// within the float's precision), bit for bit; a NaN as a NaN.
double ValueWrittenBack(int column, double value) {
  const std::string text = sim::TimecycleWrittenText(column, value);
  if (sim::addr::COLUMNS[column].type != sim::addr::ColumnType::FLOAT) return value;
  float back = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
  EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << "the save's text " << text;
  return back;
}

bool SameValue(int column, double x, double y) {
  if (sim::addr::COLUMNS[column].type != sim::addr::ColumnType::FLOAT) return x == y;
  const float a = float(x), b = float(y);
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// The number a value's text writes, read by the C runtime's own readers
// (in the "C" locale of the tests): apart from the loader's reading, and
// taking what it takes, a '+' before the number and, for a float, a value
// beyond the float's range as an infinity and one below it as a zero. NaN
// where the text is not all one number.
double TextValue(int column, const std::string& text) {
  char* end = nullptr;
  const bool whole = sim::addr::COLUMNS[column].type != sim::addr::ColumnType::FLOAT;
  const double value = whole ? double(std::strtoll(text.c_str(), &end, 10)) : std::strtof(text.c_str(), &end);
  return end == text.c_str() + text.size() ? value : std::nan("");
}

// Where the values the loader read are not those the file's texts write,
// or the host does not hold them, at most a few; or "".
std::string ValuesNotAsWritten(const sim::TimecycleReading& first) {
  std::string differ;
  int shown = 0;
  for (int r = 0; r < sim::TIMECYCLE_HOURS * sim::TIMECYCLE_WEATHERS; ++r) {
    for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) {
      const std::string& text = first.rows[size_t(r)].texts[size_t(c)];
      const double value = first.Value(c, r);
      const double held = sim::TimecycleValue(c, r % sim::TIMECYCLE_HOURS, r / sim::TIMECYCLE_HOURS);
      if (SameValue(c, value, TextValue(c, text)) && SameValue(c, value, held)) continue;
      if (++shown <= 3)
        differ += sim::TimecycleRowName(r) + " " + sim::TimecycleColumnName(c) + " \"" + text + "\": read as " +
                  sim::TimecycleValueText(c, value) + ", held as " + sim::TimecycleValueText(c, held) + "; ";
    }
  }
  return differ;
}

// What the two readings' values differ in, at most a few, or "".
std::string ValuesNotWrittenBack(const sim::TimecycleReading& first, const sim::TimecycleReading& again, int& exact) {
  std::string differ;
  int shown = 0;
  for (int r = 0; r < sim::TIMECYCLE_HOURS * sim::TIMECYCLE_WEATHERS; ++r) {
    for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) {
      const double value = first.Value(c, r), expected = ValueWrittenBack(c, value), back = again.Value(c, r);
      const std::string written = sim::TimecycleWrittenText(c, value);
      const std::string& saved = again.rows[size_t(r)].texts[size_t(c)];
      if (SameValue(c, back, expected) && saved == written) {
        exact += SameValue(c, value, back);
        continue;
      }
      if (++shown <= 3)
        differ += sim::TimecycleRowName(r) + " " + sim::TimecycleColumnName(c) + ": read \"" +
                  first.rows[size_t(r)].texts[size_t(c)] + "\", saved \"" + saved + "\" (the save should write \"" +
                  written + "\"), read again as " + sim::TimecycleValueText(c, back) + "; ";
    }
  }
  return differ;
}

// The names in the run's DATA folder.
std::vector<std::string> DataFolder() {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const fs::directory_entry& e : fs::directory_iterator("DATA", ignored))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The editor's LOAD FILE and SAVE FILE pages, driven as a player would: one
// press a frame, and a frame with nothing down after it, so that the next
// press is new.
class Editor {
 public:
  explicit Editor(sim::HostRun& run) : run_(run) {}
  void Press(int padSlot) {
    sim::ReleaseAllInput();
    sim::PressPad(padSlot);
    run_.RunShownFrames(2);
  }
  // From the page the demo leaves it on, "SAVE FILE", switched off: on, and
  // one page back to "LOAD FILE".
  void OnAtLoadPage() {
    sim::HoldPad(sim::Pad(sim::PAD_SWITCH.held));
    sim::PressPad(sim::Pad(sim::PAD_SWITCH.pressed));
    run_.RunShownFrames(1);
    sim::ReleaseAllInput();
    run_.RunShownFrames(1);
    Press(sim::Pad("page-back"));
  }
  // The host's loader reads DATA\timecyc.dat: what it said.
  std::string Load() {
    const int loads = sim::TimecycleLoads();
    Press(sim::Pad("action"));
    EXPECT_EQ(sim::TimecycleLoads(), loads + 1) << "LOAD FILE did not run the host's loader";
    return sim::LastTimecycleLoadError();
  }
  // One page on to "SAVE FILE", the save, and back.
  void Save() {
    const int setups = sim::TimecycleFileSetups();
    Press(sim::Pad("page-forward"));
    Press(sim::Pad("action"));
    Press(sim::Pad("page-back"));
    EXPECT_EQ(sim::TimecycleFileSetups(), setups + 1) << "SAVE FILE did not run the module's save";
  }

 private:
  sim::HostRun& run_;
};

TEST(TableReaderFuzz, EveryMutatedTableIsRefusedAtItsPlaceOrReadAndSavedBackAsTheSaveDefines) {
  const uint32_t seed = TestSeed("SUNDIAL_FUZZ_SEED");
  const int slices = int(TestVariableValue("SUNDIAL_FUZZ_SLICES", 1));
  const int slice = int(TestVariableValue("SUNDIAL_FUZZ_SLICE", 0));
  const int inputs = INPUTS / slices + (slice < INPUTS % slices);
  // The tables depend on the seed and the slice alone; the module named
  // is the one whose save wrote them back.
  const char* module = std::getenv("SUNDIAL_PRODUCT_MODULE");
  const std::string replay =
      "SUNDIAL_FUZZ_SEED=" + std::to_string(seed) +
      (slices > 1 ? " SUNDIAL_FUZZ_SLICES=" + std::to_string(slices) + " SUNDIAL_FUZZ_SLICE=" + std::to_string(slice)
                  : "") +
      (module ? std::string(" SUNDIAL_PRODUCT_MODULE=") + module : "");
  std::printf("fuzz: seed %u, slice %d of %d: %d mutated time-cycle tables (replay with %s)\n", seed, slice, slices,
              inputs, replay.c_str());
  std::fflush(stdout);  // a crash still leaves the seed on record
  SCOPED_TRACE(testing::Message() << "seed " << seed << ", slice " << slice << " of " << slices << " (replay with "
                                  << replay << ")");

  // One run, one load of the module: the demo plays in it and saves, and
  // the editor is then left on at LOAD FILE.
  ScratchFolder scratch("sundial-table-fuzz");
  sim::HostRunOptions options;
  options.module = ProductModule();
  options.outFolder = scratch.prefix() + "run";
  sim::HostRun run(options);
  ASSERT_EQ(run.Status(), sim::RUN_DONE) << run.Error();
  std::string error;
  sim::Session demo;
  ASSERT_TRUE(sim::ParseSession("demo", FileText(SUNDIAL_SOURCE_DIR "/sessions/demo.session"), demo, error)) << error;
  sim::SessionOutcome outcome;
  ASSERT_TRUE(sim::RunSession(run, demo, outcome, error, false)) << error;
  const std::string demoSave = FileText(TABLE);
  const std::string small = FileText(SUNDIAL_TEST_DATA "/timecyc_small.dat");
  ASSERT_EQ(TextLines(demoSave).size(), 212u) << "the demo saved no table";
  ASSERT_EQ(TextLines(small).size(), 212u);
  Editor editor(run);
  editor.OnAtLoadPage();

  // Slice 0 takes the seed as it stands, so a run in one slice replays as before.
  Mutator mutator(seed + uint32_t(slice) * 0x9E3779B9u);
  int read = 0, refused = 0, failures = 0;
  long exact = 0, rounded = 0;
  for (int i = 0; i < inputs && failures < 5; ++i) {
    // Half of them tables with random values, each new.
    const int base = Pick(mutator.Rng(), 0, 3);
    const std::string original = base == 0 ? demoSave : base == 1 ? small : RandomTable(mutator.Rng());
    std::string what = base == 0 ? "the demo's save: " : base == 1 ? "timecyc_small.dat: " : "a random table: ";
    const std::string text = mutator.Mutate(original, what);
    SCOPED_TRACE(testing::Message() << "input " << i << ", " << what);
    const int failuresBefore = testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();

    std::ofstream(TABLE, std::ios::binary) << text;
    const std::vector<uint8_t> before = sim::TimecycleBytes();
    const std::string refusal = editor.Load();
    const sim::TableCheck check = sim::CheckTable(TABLE);
    // --compare's reading: the loader's refusal, or the very numbers the host now holds.
    sim::TableValues values;
    std::string unread;
    const bool readAsTable = sim::ReadTableValues(TABLE, values, unread);
    if (!refusal.empty()) {
      EXPECT_FALSE(readAsTable);
      EXPECT_EQ(unread, refusal);
      ++refused;
      EXPECT_TRUE(NamesItsPlace(refusal, TABLE, text)) << refusal;
      EXPECT_TRUE(sim::TimecycleBytes() == before) << "a refused table changed the host's";
      EXPECT_EQ(DataFolder(), std::vector<std::string>{"timecyc.dat"});
      EXPECT_TRUE(FileText(TABLE) == text) << "the refused file was written";
      ASSERT_FALSE(run.FileEvents().empty());
      EXPECT_EQ(run.FileEvents().back().text, refusal);
      EXPECT_FALSE(check.errors.empty()) << "--check finds no error where the loader refuses: " << refusal;
      if (!check.errors.empty()) {
        EXPECT_EQ(check.errors.front(), refusal);
      }
    } else {
      ++read;
      EXPECT_TRUE(check.errors.empty()) << "--check finds an error where the loader reads the file: "
                                        << check.errors.front();
      const std::vector<double> held = sim::CurrentTableValues().values;
      EXPECT_TRUE(readAsTable && std::memcmp(values.values.data(), held.data(), held.size() * sizeof(double)) == 0)
          << "the tables' reading differs from the host's loader " << unread;
      const sim::TimecycleReading first = sim::ReadTimecycleFile(TABLE, false);
      ASSERT_TRUE(first.errors.empty());
      EXPECT_EQ(ValuesNotAsWritten(first), "");
      fs::remove(TABLE);
      editor.Save();
      const sim::TimecycleReading again = sim::ReadTimecycleFile(TABLE, false);
      if (!again.errors.empty()) {
        ADD_FAILURE() << "the loader refuses the module's save: " << again.Message(again.errors.front());
      } else {
        int same = 0;
        const std::string differ = ValuesNotWrittenBack(first, again, same);
        EXPECT_EQ(differ, "");
        exact += same;
        rounded += sim::TIMECYCLE_HOURS * sim::TIMECYCLE_WEATHERS * sim::TIMECYCLE_COLUMNS - same;
      }
      EXPECT_EQ(DataFolder(), std::vector<std::string>{"timecyc.dat"});
    }
    if (testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != failuresBefore) {
      ++failures;
      ADD_FAILURE() << "the input, with NUL as \\0:\n"
                    << [&] {
                         std::string shown;
                         for (const char ch : text) shown += ch == '\0' ? std::string("\\0") : std::string(1, ch);
                         return shown;
                       }();
    }
  }
  std::printf("fuzz: %d read and saved back (%ld values bit for bit, %ld as the save rounds them), %d refused\n", read,
              exact, rounded, refused);
  EXPECT_GT(read, inputs / 20) << "the mutations hardly ever read: they test only the refusals";
  EXPECT_GT(refused, inputs / 20);
}

}  // namespace
