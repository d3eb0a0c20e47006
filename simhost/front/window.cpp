#include "front/window.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/wide_text.h"
#include "core/counted.h"
#include "core/host_run.h"
#include "facts/editor_facts.h"
#include "front/day_play.h"
#include "front/terminal_output.h"
#include "front/window_input.h"
#include "front/window_probe.h"
#include "front/window_strip.h"
#include "pictures/png_file.h"
#include "pictures/render.h"

namespace sim {

namespace {

constexpr const char* TITLE = "Sundial in the simulated host";
constexpr const char* NOT_THE_GAMES = "(the simulated host's keys, not the game's)";
constexpr const char* SKETCH_NOTE = "The picture is a sketch of the table's values, not the game's picture.";
// The strip's keys are wrapped to this width whatever the picture's, so
// its height is known before the window is sized.
constexpr int STRIP_TEXT_WIDTH = 632;
constexpr int STRIP_LINE_HEIGHT = 16;
// Below this the strip would wrap into a row a word: a narrower picture
// stands at the left of a window this wide.
constexpr int STRIP_MIN_WIDTH = 320;
constexpr int STRIP_MARGIN = 4;
constexpr double FRAME_SECONDS = 1.0 / 30;

// The window's state, reached from its procedure through the window's user data.
struct Shown {
  explicit Shown(const std::string& testPicture) : probe(testPicture) {}

  HWND window = nullptr;
  int shownWidth = 0, shownHeight = 0;  // the host's picture on screen: smaller where the display is
  std::vector<std::string> strip;
  std::vector<std::string> rows;  // the strip's lines wrapped to the window's width, as painted
  StripStatus status;             // the strip's lines that follow the run
  Picture picture;                // the frame at the shown size, as a 32-bit DIB holds it
  WindowKeyQueue keys;
  WindowProbe probe;  // what tests see of the window; silent unless asked
  DayPlay play;
  std::vector<PlayRequest> playRequests;  // play keys pressed since the last frame
  bool editorKeyDown = false;             // an editor key went down since the last frame
  bool quit = false;
  bool closing = false;  // the close button or Alt+F4: the run ends as with Escape
};

Shown& ShownOf(HWND window) { return *reinterpret_cast<Shown*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

int StripHeight(const Shown& shown) { return 4 + STRIP_LINE_HEIGHT * int(shown.rows.size()); }

int ClientWidth(int shownWidth) { return std::max(shownWidth, STRIP_MIN_WIDTH); }

// The strip's lines wrapped, in the strip's font, to a window showing the
// picture `shownWidth` wide. True when the rows changed.
bool LayOutStrip(Shown& shown, int shownWidth) {
  HDC dc = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  const auto measure = [dc](const std::string& text) {
    const std::wstring wide = WideFromUtf8(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
    return int(size.cx);
  };
  std::vector<std::string> rows;
  for (const std::string& line : shown.strip) {
    for (std::string& row : WrappedRows(line, ClientWidth(shownWidth) - 2 * STRIP_MARGIN, measure))
      rows.push_back(std::move(row));
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  if (rows == shown.rows) return false;
  shown.rows = std::move(rows);
  return true;
}

// The key items of the one key table, as many to a line as fit, the note,
// then room for the lines that follow the run (window_strip.h).
std::vector<std::string> StripLines(bool editorInstalled) {
  HDC dc = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  std::vector<std::string> lines{"Simulated host's keys:"};
  std::vector<std::string> items = WindowKeyItems(editorInstalled);
  const std::vector<std::string> play = PlayKeyItems();
  items.insert(items.end() - 1, play.begin(), play.end());  // before Esc
  for (const std::string& item : items) {
    const std::wstring longer = WideFromUtf8(lines.back() + "   " + item);
    SIZE size{};
    GetTextExtentPoint32W(dc, longer.c_str(), int(longer.size()), &size);
    if (size.cx <= STRIP_TEXT_WIDTH)
      lines.back() = Utf8FromWide(longer);
    else
      lines.push_back(item);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  lines.push_back(SKETCH_NOTE);
  lines.resize(lines.size() + StripStatus::LINES);
  return lines;
}

// The picture comes drawn at the size it is shown and in a 32-bit DIB's
// layout: a stretch here (HALFTONE took 580 ms a frame under Wine) or a
// 24-bit DIB (converted to the display's 32 bits) would cost the frame.
void Paint(const Shown& shown, HDC dc) {
  const Picture& p = shown.picture;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = p.width;
  info.bmiHeader.biHeight = -p.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  if (!p.bytes.empty())
    SetDIBitsToDevice(dc, 0, 0, p.width, p.height, 0, 0, 0, p.height, p.bytes.data(), &info, DIB_RGB_COLORS);
  const int top = shown.shownHeight, width = ClientWidth(shown.shownWidth);
  RECT beside{shown.shownWidth, 0, width, top};
  if (width > shown.shownWidth) FillRect(dc, &beside, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RECT strip{0, top, width, top + StripHeight(shown)};
  FillRect(dc, &strip, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(200, 200, 200));
  for (size_t i = 0; i < shown.rows.size(); ++i) {
    const int y = top + 2 + STRIP_LINE_HEIGHT * int(i);
    RECT line{STRIP_MARGIN, y, width - STRIP_MARGIN, y + STRIP_LINE_HEIGHT};
    const std::wstring text = WideFromUtf8(shown.rows[i]);
    DrawTextW(dc, text.c_str(), int(text.size()), &line, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  if (!GetWindowLongPtrW(window, GWLP_USERDATA)) return DefWindowProcW(window, message, w, l);
  Shown& shown = ShownOf(window);
  switch (message) {
    case WM_KEYDOWN:
      // The play's keys are the window's own; a key held repeats nothing.
      if (PlayRequestOf(int(w)) != PlayRequest::NONE) {
        if (!(l & (1 << 30))) shown.playRequests.push_back(PlayRequestOf(int(w)));
        return 0;
      }
      shown.editorKeyDown = shown.editorKeyDown || !HostKeysOf(int(w)).empty();
      shown.keys.Receive(int(w), true);
      return 0;
    case WM_KEYUP:
      shown.keys.Receive(int(w), false);
      return 0;
    case WM_SETFOCUS:
      shown.probe.Focus(true);
      return 0;
    case WM_KILLFOCUS:
      shown.keys.LoseFocus();
      shown.probe.Focus(false);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      Paint(shown, BeginPaint(window, &ps));
      EndPaint(window, &ps);
      return 0;
    }
    case WM_CLOSE:
      // The run loop closes the window once its last frame says what is unsaved.
      shown.closing = true;
      return 0;
    case WM_DESTROY:
      shown.quit = true;
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Wine waits, by default, for a window manager to hand a window the X focus
// ("take focus"). Under a bare X server none does, so a window that gets the
// X focus back is never made active again, and keys go nowhere until a
// click. Told before its display driver starts, Wine activates the window
// on the X focus itself. The setting is this program's alone and volatile:
// it ends with the Wine session and is never written into the user's prefix.
// A setting of the user's own stands.
void ActivateOnXFocus() {
  if (!UnderWine()) return;
  wchar_t program[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  std::wstring name = program;
  name = name.substr(name.find_last_of(L"\\/") + 1);
  const std::wstring path = L"Software\\Wine\\AppDefaults\\" + name + L"\\X11 Driver";
  HKEY key;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                      &disposition) != ERROR_SUCCESS)
    return;
  if (disposition == REG_CREATED_NEW_KEY) {
    static const wchar_t NO[] = L"N";
    RegSetValueExW(key, L"UseTakeFocus", 0, REG_SZ, reinterpret_cast<const BYTE*>(NO), sizeof NO);
  }
  RegCloseKey(key);
}

// Under Wine a window needs an X display. Without one the window would
// fail only once the run had begun and made its folders, so look first:
// the variable, then a hidden window of the system's own class.
bool FindDisplay(std::string& error) {
  const bool underWine = UnderWine();
  char display[256] = "";
  if (underWine && GetEnvironmentVariableA("DISPLAY", display, sizeof display) == 0) {
    error = "no display found: DISPLAY is not set";
    return false;
  }
  HWND probe = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!probe) {
    const DWORD code = GetLastError();
    error = std::string("no display found") + (underWine ? std::string(": cannot reach DISPLAY ") + display : "") +
            (code ? " (error " + std::to_string(code) + ")" : "");
    return false;
  }
  DestroyWindow(probe);
  return true;
}

// The host's picture at full size, or scaled down to fit the display's work
// area with the strip below it still on screen. The strip's lines stand in
// `shown` already: wrapped to the window's width, they decide its height.
bool OpenWindow(Shown& shown, int width, int height, const std::string& title, std::string& error) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = L"SundialSimulatedHost";
  RegisterClassW(&wc);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT border{0, 0, 0, 0};
  AdjustWindowRect(&border, style, FALSE);
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int roomWidth = (work.right - work.left) - (border.right - border.left);
  // A picture scaled down narrows the strip, which may then wrap into more
  // rows and leave less room: laid out again until the rows stay.
  shown.shownWidth = std::min(width, roomWidth);
  bool scaled = false;
  for (int tries = 0; tries < 4; ++tries) {
    if (!LayOutStrip(shown, shown.shownWidth) && tries > 0) break;
    const int roomHeight = (work.bottom - work.top) - (border.bottom - border.top) - StripHeight(shown);
    shown.shownWidth = width;
    shown.shownHeight = height;
    scaled = width > roomWidth || height > roomHeight;
    if (scaled) {
      const double scale = std::min(double(roomWidth) / width, double(roomHeight) / height);
      shown.shownWidth = std::max(1, int(width * scale));
      shown.shownHeight = std::max(1, std::min(roomHeight, int(height * scale)));
    }
  }
  shown.picture.width = shown.shownWidth;
  shown.picture.height = shown.shownHeight;
  shown.picture.layout = PixelLayout::BGRX;
  RECT frame{0, 0, ClientWidth(shown.shownWidth), shown.shownHeight + StripHeight(shown)};
  AdjustWindowRect(&frame, style, FALSE);
  shown.window = CreateWindowW(wc.lpszClassName, WideFromUtf8(title).c_str(), style,
                               scaled ? int(work.left) : CW_USEDEFAULT, scaled ? int(work.top) : CW_USEDEFAULT,
                               frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, &shown);
  if (!shown.window) {
    error = "cannot open a window (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  ShowWindow(shown.window, SW_SHOW);
  SetForegroundWindow(shown.window);
  SetFocus(shown.window);
  return true;
}

// Paints the window now, not when the system next asks.
void Repaint(const Shown& shown) {
  HDC dc = GetDC(shown.window);
  Paint(shown, dc);
  ReleaseDC(shown.window, dc);
}

// Seconds since it was made, by the performance counter.
class Clock {
 public:
  Clock() {
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&start_);
  }
  double Seconds() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart - start_.QuadPart) / double(frequency_.QuadPart);
  }

 private:
  LARGE_INTEGER frequency_, start_;
};

// The table's file name; a game folder's own DATA/timecyc.dat, which the
// window works on in place, with its game folder: "my game/DATA/timecyc.dat".
std::string TableName(const std::string& table) {
  const size_t data = GameDataFolderAt(table);
  if (data == std::string::npos) return table.substr(table.find_last_of("/\\") + 1);  // npos + 1 is 0
  return table.substr(data < 2 ? data : table.find_last_of("/\\", data - 2) + 1);
}

// "prepared.dat - Sundial in the simulated host: Space editor on/off, Esc quit (...)".
std::string Title(const HostRunOptions& options, bool editorInstalled) {
  const std::string name = TableName(options.table);
  return (name.empty() ? "" : name + " - ") + TITLE + ": " + WindowKeyItems(editorInstalled)[0] + ", Esc quit " +
         NOT_THE_GAMES;
}

// The window's size for the strip as it stands: a strip that wraps into
// more or fewer rows makes the window taller or shorter, and the picture
// keeps its size.
void FitStrip(const Shown& shown) {
  const DWORD style = DWORD(GetWindowLongPtrW(shown.window, GWL_STYLE));
  RECT frame{0, 0, ClientWidth(shown.shownWidth), shown.shownHeight + StripHeight(shown)};
  AdjustWindowRect(&frame, style, FALSE);
  SetWindowPos(shown.window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The strip's lines that follow the run, brought up to date.
void UpdateStrip(const HostRun& run, Shown& shown, bool quitting, double now) {
  StripFacts facts;
  facts.workingTableLine = run.WorkingTableLine();
  facts.hour = run.ShownHour();
  facts.weather = run.ShownWeather();
  facts.unsavedValues = run.UnsavedValues();
  facts.events = &run.FileEvents();
  HostRun::OutsideChange outside;
  if (run.PendingChange(outside)) facts.outside = &outside;
  facts.quitting = quitting;
  facts.playing = shown.play.Playing();
  facts.minute = run.ShownMinute();
  facts.daySeconds = shown.play.DaySeconds();
  const std::vector<std::string> lines = shown.status.Lines(facts, now);
  const size_t first = shown.strip.size() - lines.size();
  bool changed = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (shown.strip[first + i] == lines[i]) continue;
    shown.strip[first + i] = lines[i];
    shown.probe.StripChanged(lines[i]);
    changed = true;
  }
  if (!changed || !shown.window) return;  // laid out as the window opens
  const size_t rows = shown.rows.size();
  if (LayOutStrip(shown, shown.shownWidth) && shown.rows.size() != rows) {
    FitStrip(shown);
    shown.probe.Placed(shown.window, shown.shownWidth, shown.shownHeight);
  }
}

// The run's first words, the strip laid out and the window on screen.
bool Open(const HostRun& run, const HostRunOptions& options, bool editor, Shown& shown, std::string& error) {
  PrintOut(run.WorkingTableLine() + "\n");
  shown.strip = StripLines(editor);
  shown.probe.StripLaidOut(shown.strip);
  UpdateStrip(run, shown, false, 0);
  if (!OpenWindow(shown, options.screenWidth, options.screenHeight, Title(options, editor), error)) return false;
  shown.probe.Placed(shown.window, shown.shownWidth, shown.shownHeight);
  return true;
}

// The frame last run, as the window shows it and as the probe sees it.
bool ShowFrame(const HostRun& run, Shown& shown, std::string& error) {
  if (!run.ScaledPictureOfShownFrame(shown.picture, error)) return false;
  Repaint(shown);
  return shown.probe.PictureShown(run, error);
}

// The play's keys since the last frame, then the hour and minute it has
// reached. Playing moves the host's hour, so the editor's pages follow it;
// the minute is the sketch's alone. An editor key stops the play on the
// whole hour it had reached, which the editor then edits.
void Play(HostRun& run, Shown& shown, double now) {
  DayPlay& play = shown.play;
  for (PlayRequest r : shown.playRequests) {
    if (r == PlayRequest::SLOWER) play.Slower();
    if (r == PlayRequest::FASTER) play.Faster();
    if (r != PlayRequest::PLAY_OR_STOP) continue;
    if (play.Playing())
      play.Stop();
    else
      play.Start(std::clamp(run.ShownHour(), 0, HOST_HOURS - 1), now);
  }
  shown.playRequests.clear();
  if (shown.editorKeyDown && play.Playing()) play.Stop();
  shown.editorKeyDown = false;
  if (!play.Playing()) {
    run.SetShownMinute(0);
    return;
  }
  const DayPlay::Moment at = play.At(now);
  run.SetHour(at.hour);
  run.SetShownMinute(at.minute);
}

// One frame of the host, run and shown; false, with the reason, when the
// window cannot show it.
bool RunFrame(HostRun& run, Shown& shown, double now, std::string& error) {
  Play(run, shown, now);
  run.RunShownFrames(1);
  shown.probe.Drawn(run.ShownDrawing());
  UpdateStrip(run, shown, false, now);
  const bool ok = ShowFrame(run, shown, error);
  shown.probe.KeysTaken(shown.keys, run.ShownFrames());
  return ok;
}

// No dialog: the last frame shown says what is left unsaved, and so does
// the report.
void ShowLastFrame(const HostRun& run, Shown& shown, double now) {
  UpdateStrip(run, shown, true, now);
  Repaint(shown);
  DestroyWindow(shown.window);
}

// Sleeps in the message wait until a message comes or `wait` ms have
// passed, then hands the window every message queued.
void Dispatch(Shown& shown, DWORD wait) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) shown.quit = true;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Runs frames until Escape or the close button ends the run. Frames are
// paced by the clock: each is due a thirtieth of a second after the one
// before, and the loop sleeps in the message wait until then. A run that
// falls behind starts counting afresh rather than racing to catch up.
// `lastFrame` is when the last frame ran, in seconds from the first.
bool RunFrames(HostRun& run, Shown& shown, double& lastFrame, std::string& error) {
  const Clock clock;
  double due = 0;
  bool ok = true;
  timeBeginPeriod(1);  // waits to the millisecond, not the system's default tick
  while (!shown.quit && ok) {
    double t = clock.Seconds();
    if (t >= due) {
      shown.probe.BeforeFrame(shown.keys);
      if (!shown.keys.TakeForFrame(run.Input()) || shown.closing) {
        ShowLastFrame(run, shown, t);
        break;
      }
      lastFrame = t;
      ok = RunFrame(run, shown, t, error);
      due += FRAME_SECONDS;
      if (t > due + 4 * FRAME_SECONDS) due = t + FRAME_SECONDS;
      t = clock.Seconds();
    }
    Dispatch(shown, t >= due ? 0 : DWORD((due - t) * 1000));
  }
  timeEndPeriod(1);
  return ok;
}

// The run's report, with the window's line: the build, the editor, the
// frames and their rate.
std::string Report(HostRun& run, const HostRunOptions& options, bool editor, double lastFrame) {
  char rate[96];
  // The rate from the first frame to the last, which ran at time 0 and lastFrame.
  std::snprintf(rate, sizeof rate, " in %.1f s (%.1f a second)", lastFrame,
                lastFrame > 0 ? (run.ShownFrames() - 1) / lastFrame : 0.0);
  return run.Report(
      "window: " + BuildAndEditorText(options.build, editor) + "; " + Counted(run.ShownFrames(), "frame") + rate, "");
}

}  // namespace

int RunWindow(const HostRunOptions& options, const std::string& testPicture, std::string& report, std::string& error) {
  report.clear();
  ActivateOnXFocus();
  if (!FindDisplay(error)) return RUN_REFUSED;
  if (!CanPaint(error)) return RUN_FAILED;
  HostRun run(options);
  if (run.Status() != RUN_DONE) {
    error = run.Error();
    return run.Status();
  }
  // Whether the editor's patches stand once the module is loaded, before any frame.
  const bool editor = EditorInstalled();
  Shown shown(testPicture);
  if (!Open(run, options, editor, shown, error)) return RUN_FAILED;
  double lastFrame = 0;
  const bool ok = RunFrames(run, shown, lastFrame, error);
  if (!shown.quit) DestroyWindow(shown.window);
  if (!ok) return RUN_FAILED;
  report = Report(run, options, editor, lastFrame);
  return RUN_DONE;
}

}  // namespace sim
