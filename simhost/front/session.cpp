/*
 * Turns a script's text into a list of checked commands and plays them against a host run. Lines
 * are cut into words, a LineReader hands these out in order, and the first problem ends the parse
 * with the script's name and line number in front of it. Two facts carry over from line to line:
 * whether a frame has run yet, and which picture names are taken. RunSession uses the commands'
 * values without checking them again, so a session has to come through ParseSession first.
 * PlaySession joins the steps: read, check that pictures can be painted, start the host, play,
 * report.
 */
#include "front/session.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>

#include "base/device_names.h"
#include "base/escaped.h"
#include "base/strict_number.h"
#include "base/wide_text.h"
#include "core/counted.h"
#include "core/host_run.h"
#include "facts/editor_facts.h"
#include "front/picture_file.h"
#include "pictures/png_file.h"
#include "pictures/render.h"

namespace sim {

namespace {
// The highest key code a script may give as a number, used by both the help text and the parser,
// so that 65535 is accepted and 65536 refused.
constexpr int MAX_KEY_CODE = 0xFFFF;
}  // namespace

const std::vector<ScriptCommandForm>& ScriptGrammar() {
  // Built once, on the first call. The limits for frames, slots, keys and screen come from the
  // constants the parser checks against, but the hour and weather ranges are written out both here
  // and in ParseLine, so a change to them must be made in both places.
  static const std::vector<ScriptCommandForm> grammar = {
      {"frames N", "runs N host frames, 1.." + std::to_string(MAX_SESSION_FRAMES) + " (nearly an hour of the host)",
       "frames 3"},
      {"pad hold|release|press C...",
       "pad slots 0.." + std::to_string(HostInput::PAD_SLOTS - 1) + ", by number or by script name",
       "pad hold 16 switch"},
      {"key hold|release|press C...",
       "host key codes 0.." + std::to_string(MAX_KEY_CODE) + ", by number or by script name", "key press 1043 fine"},
      {"release-all", "lets go of every slot and key", "release-all"},
      {"screen W H",
       "the host screen size in pixels, 1.." + std::to_string(MAX_SCREEN) + " (" +
           std::to_string(DEFAULT_SCREEN_WIDTH) + " x " + std::to_string(DEFAULT_SCREEN_HEIGHT) +
           " at start); not followed when --screen is given",
       "screen 800 600"},
      {"set hour H", "the host's hour, 0..23", "set hour 14"},
      {"set weather W", "the host's weather, 0..3 or SUNNY, CLOUDY, RAINY, FOGGY", "set weather RAINY"},
      {"snapshot NAME.png",
       "a picture of the last frame run, in the output folder; a plain file name that Windows accepts (no "
       "control characters, none of the characters Windows forbids in names, no dot or space before .png, not a "
       "device name such as CON or COM1)",
       "snapshot one.png"},
  };
  return grammar;
}

const char* const SCRIPT_INPUT_NOTE =
    "A held slot or key stays down until it is released; a pressed one is down for the next frame only.";

namespace {

// Weather names match in any case, so "rainy" is RAINY. Command words, by contrast, are compared
// exactly.
bool SameName(const std::string& a, const char* b) { return _stricmp(a.c_str(), b) == 0; }

// Reads one line's words and reports what is wrong with it.
class LineReader {
 public:
  // Keeps a reference to `problem`, which must outlive the reader; the words are its own.
  LineReader(std::vector<std::string> words, std::string& problem) : words_(std::move(words)), problem_(problem) {}

  bool More() const { return next_ < words_.size(); }
  // Only valid while More() is true, since there is no bounds check here.
  const std::string& Peek() const { return words_[next_]; }

  // Consumes a word only on success. On failure `out` is left as it was, and `what` completes the
  // message, as in "missing weather".
  bool Word(const char* what, std::string& out) {
    if (!More()) return Fail(std::string("missing ") + what);
    out = words_[next_++];
    return true;
  }

  bool Number(const char* what, int low, int high, int& out) {
    std::string w;
    if (!Word(what, w)) return false;
    return ToNumber(w, what, low, high, out);
  }

  // The value is read as a long long and narrowed only after the range test. A screen width of
  // 4294967297 is therefore reported as out of range instead of wrapping round to 1 in an int.
  bool ToNumber(const std::string& w, const char* what, int low, int high, int& out) {
    long long v = 0;
    if (!IsWholeNumber(w, LLONG_MIN, LLONG_MAX, v)) return Fail("bad number \"" + w + "\" for " + what);
    if (v < low || v > high)
      return Fail(std::string(what) + " " + w + " is out of range " + std::to_string(low) + ".." +
                  std::to_string(high));
    out = static_cast<int>(v);
    return true;
  }

  // Called last for a command, so that surplus words are an error and not silently dropped:
  // "frames 3 4" fails on "4".
  bool End() {
    if (More()) return Fail("unexpected \"" + words_[next_] + "\" after the command");
    return true;
  }

  // The result is false in every case, so that a caller can record the reason and give up in one
  // statement: return in.Fail(...).
  bool Fail(const std::string& message) {
    problem_ = message;
    return false;
  }

 private:
  std::vector<std::string> words_;
  size_t next_ = 0;
  std::string& problem_;
};

// Looks at the first character only, to choose which kind of message a bad word gets. "-1" and
// "12x" go on to ToNumber and are refused as numbers, not as unknown control names.
bool IsNumber(const std::string& w) {
  return !w.empty() && (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-');
}

// Reads the action and then one or more controls up to the end of the line. Numbers and names may
// be mixed, and the values are kept in the order written.
bool ParseInput(LineReader& in, bool pad, SessionCommand& c) {
  const char* device = pad ? "pad slot" : "key";
  std::string action;
  if (!in.Word(pad ? "hold, release or press after \"pad\"" : "hold, release or press after \"key\"", action))
    return false;
  // Runs parallel to `actions` below: the index of the matching word picks the operation, so the
  // two arrays must keep the same order.
  const SessionOp ops[3] = {pad ? SessionOp::PAD_HOLD : SessionOp::KEY_HOLD,
                            pad ? SessionOp::PAD_RELEASE : SessionOp::KEY_RELEASE,
                            pad ? SessionOp::PAD_PRESS : SessionOp::KEY_PRESS};
  const char* const actions[3] = {"hold", "release", "press"};
  int which = -1;
  for (int i = 0; i < 3; ++i) {
    if (action == actions[i]) which = i;
  }
  if (which < 0) return in.Fail("\"" + action + "\" is not hold, release or press");
  c.op = ops[which];
  // Without this test "pad hold" alone would skip the loop and pass as a command that does
  // nothing.
  if (!in.More()) return in.Fail(std::string("missing ") + device + " after \"" + action + "\"");
  while (in.More()) {
    std::string w;
    in.Word(device, w);
    int value = -1;
    if (IsNumber(w)) {
      if (!in.ToNumber(w, device, 0, pad ? HostInput::PAD_SLOTS - 1 : MAX_KEY_CODE, value)) return false;
    } else {
      const ControlName* found = FindControl(w);
      if (!found) return in.Fail("unknown control \"" + w + "\"");
      // One control name can stand for a pad slot and for a key code. A negative number means that
      // it has none for the device asked for.
      value = pad ? found->padSlot : found->keyCode;
      if (value < 0) return in.Fail("control \"" + w + "\" has no " + device);
    }
    c.values.push_back(value);
  }
  return true;
}

// A snapshot is a plain file name that Windows accepts as a file: pictures
// stay inside the output folder, and a name is refused here, before any
// frame runs, rather than failing when its picture is written.
bool ParseSnapshotName(LineReader& in, std::set<std::string>& used, SessionCommand& c) {
  if (!in.Word("picture file name", c.file)) return false;
  const std::string& f = c.file;
  // "snapshot x .png": the name was cut in two by a space.
  if (in.More() && !EndsInPng(f))
    return in.Fail("stray word \"" + in.Peek() + "\" after the picture name \"" + f +
                   "\" (a picture name holds no spaces)");
  // From here on the name has at least 5 characters, which the indexing of f[0] and f[f.size() -
  // 5] below relies on.
  if (!EndsInPng(f)) return in.Fail("picture name \"" + f + "\" must end in .png");
  const bool control = std::any_of(f.begin(), f.end(), [](char ch) {
    return static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) == 0x7f;
  });
  // Separators and the drive colon would let a name lead out of the output folder; the other
  // characters cannot stand in a Windows file name.
  if (control || f.find_first_of("/\\:*?\"<>|") != std::string::npos || f[0] == '.')
    return in.Fail("picture name \"" + f + "\" must be a plain file name");
  // Names are UTF-8: other bytes would name another file than the one shown.
  if (!IsUtf8(f)) return in.Fail("the picture name is not UTF-8 text");
  // The character just before the extension: in "one..png", 8 characters long, it is index 3, the
  // first of the two dots.
  const char last = f[f.size() - 5];
  if (last == '.' || last == ' ') return in.Fail("picture name \"" + f + "\" has a dot or space before .png");
  if (IsWindowsDeviceName(f)) return in.Fail("picture name \"" + f + "\" is a device name of Windows");
  // Windows file names ignore case, so "One.png" and "one.png" would be one file and the second
  // picture would replace the first. Names are compared in lower case, while c.file keeps the
  // spelling of the script.
  std::string lower = f;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (!used.insert(lower).second) return in.Fail("picture name \"" + f + "\" is used twice");
  return true;
}

// Expects at least one word, which ParseSession ensures by skipping empty lines; that is why the
// result of the first Word call is not looked at. `framesRun` and `pictures` belong to the whole
// script and are updated here.
bool ParseLine(LineReader& in, bool& framesRun, std::set<std::string>& pictures, SessionCommand& c) {
  std::string command;
  in.Word("command", command);
  if (command == "frames") {
    c.op = SessionOp::FRAMES;
    int n = 0;
    if (!in.Number("frame count", 1, MAX_SESSION_FRAMES, n)) return false;
    c.values = {n};
    framesRun = true;
  } else if (command == "pad" || command == "key") {
    if (!ParseInput(in, command == "pad", c)) return false;
  } else if (command == "release-all") {
    c.op = SessionOp::RELEASE_ALL;
  } else if (command == "screen") {
    c.op = SessionOp::SCREEN;
    int w = 0, h = 0;
    if (!in.Number("screen width", 1, MAX_SCREEN, w) || !in.Number("screen height", 1, MAX_SCREEN, h)) return false;
    c.values = {w, h};
  } else if (command == "set") {
    std::string variable;
    if (!in.Word("host variable (hour or weather)", variable)) return false;
    int v = 0;
    if (variable == "hour") {
      c.op = SessionOp::SET_HOUR;
      if (!in.Number("hour", 0, 23, v)) return false;
    } else if (variable == "weather") {
      c.op = SessionOp::SET_WEATHER;
      std::string w;
      if (!in.Word("weather", w)) return false;
      // -1 stands for "no name matched". "set weather 2" matches no name, looks like a number and
      // is then read as 2, while "set weather SNOW" fails as an unknown weather.
      v = -1;
      for (int i = 0; i < HOST_WEATHERS; ++i) {
        if (SameName(w, WeatherName(i))) v = i;
      }
      if (v < 0 && !IsNumber(w)) return in.Fail("unknown weather \"" + w + "\" (0..3, SUNNY, CLOUDY, RAINY, FOGGY)");
      if (v < 0 && !in.ToNumber(w, "weather", 0, 3, v)) return false;
    } else {
      return in.Fail("unknown host variable \"" + variable + "\" (hour or weather)");
    }
    c.values = {v};
  } else if (command == "snapshot") {
    c.op = SessionOp::SNAPSHOT;
    if (!ParseSnapshotName(in, pictures, c)) return false;
    // A snapshot shows the last frame run, so one must exist. Commands run in the order they are
    // written, so this can be settled while parsing, before the host starts.
    if (!framesRun) return in.Fail("snapshot before any frame has run");
  } else {
    return in.Fail("unknown command \"" + command + "\"");
  }
  return in.End();
}

std::string LinePrefix(const std::string& name, int line) { return name + ":" + std::to_string(line) + ": "; }

std::string Describe(const SnapshotSummary& s) {
  char line[512];
  int n = std::snprintf(line, sizeof line, "  %-24s frame %-4d hour %2d %-7s", s.file.c_str(), s.frame, s.hour,
                        s.weather >= 0 && s.weather < HOST_WEATHERS ? WeatherName(s.weather) : "?");
  std::string text(line, static_cast<size_t>(n));
  // Page, status and preview describe the editor's overlay, so the line ends here when none was
  // drawn.
  if (!s.overlayDrawn) return text + "  editor off, nothing drawn\n";
  text += "  page \"" + s.page + "\"  status \"" + s.status + "\"";
  if (s.previewShown) text += "  preview " + RgbText(s.preview);
  return text + "\n";
}

}  // namespace

// On failure `session` still holds the commands before the bad line, so it must not be run unless
// this returns true.
bool ParseSession(const std::string& name, const std::string& text, Session& session, std::string& error) {
  session = Session{name, {}};
  std::istringstream lines(text);
  std::string line;
  bool framesRun = false;
  std::set<std::string> pictures;
  // Blank and comment lines are counted too, so that the number in a message is the one a text
  // editor shows.
  for (int number = 1; std::getline(lines, line); ++number) {
    const size_t hash = line.find('#');
    // A "#" cuts the line wherever it stands, even inside a word: "snapshot a#b.png" is read as
    // "snapshot a" and refused for not ending in .png.
    if (hash != std::string::npos) line.erase(hash);
    // Splitting at white space also drops the carriage return of a Windows line ending, which is
    // still there because scripts are read in binary mode.
    std::istringstream wordsIn(line);
    std::vector<std::string> words;
    for (std::string w; wordsIn >> w;) words.push_back(w);
    if (words.empty()) continue;
    std::string problem;
    LineReader in(std::move(words), problem);
    SessionCommand c;
    c.line = number;
    if (!ParseLine(in, framesRun, pictures, c)) {
      // The problem may quote words of the script, so control characters in them are escaped
      // before they reach the message.
      error = LinePrefix(name, number) + Escaped(problem, Escape::CONTROLS);
      return false;
    }
    session.commands.push_back(std::move(c));
  }
  return true;
}

bool RunSession(HostRun& run, const Session& session, SessionOutcome& outcome, std::string& error, bool paint,
                bool screenFixed) {
  // Starts from an empty outcome. After a failure it holds the frames and snapshots completed up
  // to then.
  outcome = SessionOutcome{};
  HostInput& input = run.Input();
  for (const SessionCommand& c : session.commands) {
    switch (c.op) {
      case SessionOp::FRAMES:
        // Frames advance only here; the input commands below just change the state of the pad and
        // keys for the frames that follow. After "pad press 16", "frames 3" has the slot down for
        // the first of its three frames.
        run.RunShownFrames(c.values[0]);
        outcome.frames += c.values[0];
        break;
      case SessionOp::PAD_HOLD:
        for (int v : c.values) input.HoldPad(v);
        break;
      case SessionOp::PAD_RELEASE:
        for (int v : c.values) input.ReleasePad(v);
        break;
      case SessionOp::PAD_PRESS:
        for (int v : c.values) input.PressPad(v);
        break;
      case SessionOp::KEY_HOLD:
        for (int v : c.values) input.HoldKey(v);
        break;
      case SessionOp::KEY_RELEASE:
        for (int v : c.values) input.ReleaseKey(v);
        break;
      case SessionOp::KEY_PRESS:
        for (int v : c.values) input.PressKey(v);
        break;
      case SessionOp::RELEASE_ALL:
        input.ReleaseAll();
        break;
      case SessionOp::SCREEN:
        // The line is noted, not treated as an error, so that the report can say which screen
        // commands had no effect.
        if (screenFixed)
          outcome.screenLinesNotFollowed.push_back(c.line);
        else
          run.SetScreenSize(c.values[0], c.values[1]);
        break;
      case SessionOp::SET_HOUR:
        run.SetHour(c.values[0]);
        break;
      case SessionOp::SET_WEATHER:
        run.SetWeather(c.values[0]);
        break;
      case SessionOp::SNAPSHOT: {
        Picture picture;
        std::string why;
        // The picture is painted before the output folder is made, so a picture that cannot be
        // painted does not leave a new folder behind.
        if (paint && !run.PictureOfShownFrame(picture, why)) {
          error = LinePrefix(session.name, c.line) + why;
          return false;
        }
        if (paint && !run.MakeOutFolder(why)) {
          error = LinePrefix(session.name, c.line) + why;
          return false;
        }
        if (paint && !WritePng(picture, FRAME_PNG, c.file)) {
          error = LinePrefix(session.name, c.line) + "cannot write " + c.file;
          return false;
        }
        SnapshotSummary s = run.ShownSummary();
        s.file = c.file;
        // Counts from the start of the session, not from the last snapshot: with "frames 3", a
        // snapshot, "frames 2" and another snapshot, the two get 3 and 5.
        s.frame = outcome.frames;
        outcome.snapshots.push_back(std::move(s));
        break;
      }
    }
  }
  return true;
}

namespace {

// Under Wine the file /dev/stdin is opened by the Wine server, whose
// standard input is not this program's: a piped script would read as empty.
bool IsStandardInput(const std::string& path) { return path == "-" || path == "/dev/stdin"; }

// The whole script, read to its end, or false once it holds more than
// MAX_SCRIPT_BYTES: a huge file, or an input that never ends (/dev/zero).
bool ReadScriptText(const std::string& path, std::string& text, std::string& error) {
  FILE* file = nullptr;
  if (IsStandardInput(path)) {
    file = stdin;
    // Matches the "rb" of a named file. In text mode Windows would translate line endings and take
    // a Ctrl-Z byte for the end of the input.
    _setmode(_fileno(stdin), _O_BINARY);
  } else {
    file = OpenFile(path, "rb");
  }
  if (!file) {
    error = "cannot read the session script " + path + " (" +
            (IsFolder(path) ? "it is a folder" : std::strerror(errno)) + ")";
    return false;
  }
  text.clear();
  char chunk[1 << 16];
  // Reading goes on while the text is at or under the limit, so a script of exactly 1,048,576
  // bytes gets one more read, finds the end and is accepted. A longer one stops at most one chunk
  // of 65,536 bytes past the limit, which bounds the memory used for an endless input.
  size_t n = 0;
  while (text.size() <= MAX_SCRIPT_BYTES && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
  // Taken before the close, after which the stream may no longer be asked.
  const bool failed = std::ferror(file);
  // Standard input was not opened here, so it is left open.
  if (file != stdin) std::fclose(file);
  if (text.size() > MAX_SCRIPT_BYTES) {
    error = path + ": longer than " + std::to_string(MAX_SCRIPT_BYTES) + " bytes, the most a session script may hold";
    return false;
  }
  if (failed) {
    error = "cannot read the session script " + path + " (a read failed)";
    return false;
  }
  return true;
}

}  // namespace

// The path is also the script's name in messages, so a bad third line from standard input given as
// "-" is reported as "-:3: ...". Parsing is not tried when the read fails.
bool ReadSession(const std::string& path, Session& session, std::string& error) {
  std::string text;
  return ReadScriptText(path, text, error) && ParseSession(path, text, session, error);
}

int PlaySession(const SessionOptions& options, SessionOutcome& outcome, std::string& report, std::string& error) {
  report.clear();
  outcome = SessionOutcome{};
  Session session;
  if (!ReadSession(options.script, session, error)) return RUN_REFUSED;

  // Everything that can fail for want of the machine's files fails here,
  // before a frame runs or a file is written.
  bool pictures = false;
  for (const SessionCommand& c : session.commands) pictures |= c.op == SessionOp::SNAPSHOT;
  // Asked only when the script takes pictures, so a script without a snapshot can still run where
  // painting is not possible.
  if (pictures && !CanPaint(error)) return RUN_FAILED;
  // Starts the host from the HostRunOptions part of the options. A failure shows in Status(),
  // which has to be checked before the session is played.
  HostRun run(options);
  if (run.Status() != RUN_DONE) {
    error = run.Error();
    return run.Status();
  }
  // Whether the editor's patches stand once the module is loaded, before any frame.
  const bool editor = EditorInstalled();
  // On this failure `report` stays empty, but `outcome` still lists the snapshots finished before
  // it.
  if (!RunSession(run, session, outcome, error, true, options.screenFixed)) return RUN_FAILED;

  // Pictures come first, in script order, then the screen lines that were not followed.
  std::string details;
  for (const SnapshotSummary& s : outcome.snapshots) details += Describe(s);
  for (const int line : outcome.screenLinesNotFollowed)
    details += "  " + LinePrefix(options.script, line) + "screen not followed: --screen " +
               std::to_string(options.screenWidth) + " " + std::to_string(options.screenHeight) +
               " holds for the run\n";
  report = run.Report("session " + options.script + ": " + BuildAndEditorText(options.build, editor) + "; " +
                          Counted(outcome.frames, "frame") + ", " + Counted(int(outcome.snapshots.size()), "picture"),
                      details);
  return RUN_DONE;
}

}  // namespace sim
