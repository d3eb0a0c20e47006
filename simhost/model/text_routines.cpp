// The host's text and rectangle routines at their host addresses, all plain
// (cdecl) calls, and the host screen record they draw on.
#include "model/text_routines.h"

#include <cstdio>

#include "model/call_log.h"
#include "model/components.h"
#include "model/host_addresses.h"
#include "model/host_memory.h"
#include "model/routines.h"

namespace sim {

namespace {

constexpr uint32_t SCREEN_WIDTH = addr::SCREEN + 12;
constexpr uint32_t SCREEN_HEIGHT = addr::SCREEN + 16;

// The host's own record layouts, as it reads them through the pointers it gets.
struct HostRgba {
  uint8_t r, g, b, a;
};
struct HostRect {
  float left, top, right, bottom;
};

// The text state the print routine draws with.
float scaleX = 1, scaleY = 1;
DrawColour colour{255, 255, 255, 255};
TextAlign align = TextAlign::LEFT;

FrameDrawing current;
FrameDrawing last;

// A 16-bit text back in 8 bits; a character beyond 8 bits shows as '?'.
// Bounded so that a missing terminator shows in the log instead of a crash.
std::string Narrow(const uint16_t* text) {
  if (!text) return "(null)";
  std::string narrow;
  for (int i = 0; text[i] && i < 4096; ++i) narrow += text[i] <= 0xFF ? char(text[i]) : '?';
  return narrow;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

DrawColour ColourAt(const HostRgba* rgba) {
  return rgba ? DrawColour{rgba->r, rgba->g, rgba->b, rgba->a} : DrawColour{};
}

void SIM_CDECL TextStateA() {
  align = TextAlign::LEFT;
  LogCall("HostTextStateA");
}

// The state routines that select nothing a picture shows (text_routines.h).
#define SIM_TEXT_STATE(letter) \
  void SIM_CDECL TextState##letter() { LogCall("HostTextState" #letter); }
SIM_TEXT_STATE(B)
SIM_TEXT_STATE(C)
SIM_TEXT_STATE(D)
SIM_TEXT_STATE(E)
SIM_TEXT_STATE(F)
SIM_TEXT_STATE(G)
SIM_TEXT_STATE(H)
#undef SIM_TEXT_STATE

void SIM_CDECL TextStateInt(int value) {
  constexpr TextAlign ALIGN_OF_VALUE[] = {TextAlign::RIGHT, TextAlign::LEFT, TextAlign::CENTRE};
  if (value >= 0 && value < 3) align = ALIGN_OF_VALUE[value];
  LogCall("HostTextStateInt", std::to_string(value));
}
void SIM_CDECL TextStateFloat(float value) { LogCall("HostTextStateFloat", FormatFloat(value)); }

void SIM_CDECL TextScale(float x, float y) {
  scaleX = x;
  scaleY = y;
  LogCall("HostTextScale", FormatFloat(x) + " " + FormatFloat(y));
}

void SIM_CDECL TextColour(const HostRgba* rgba) {
  colour = ColourAt(rgba);  // taken now: the caller's record may be gone after the call
  LogCall("HostTextColour", ColourText(colour));
}

void SIM_CDECL TextFromAscii(const char* source, uint16_t* destination) {
  LogCall("HostTextFromAscii", source ? Quoted(source) : "(null)");
  if (!source || !destination) return;
  int i = 0;
  do {
    destination[i] = static_cast<uint8_t>(source[i]);
  } while (source[i++]);
}

void SIM_CDECL TextPrint(float x, float y, const uint16_t* text) {
  DrawnText drawn;
  drawn.x = x;
  drawn.y = y;
  drawn.scaleX = scaleX;
  drawn.scaleY = scaleY;
  drawn.colour = colour;
  drawn.text = Narrow(text);
  drawn.align = align;
  LogCall("HostTextPrint", FormatFloat(x) + " " + FormatFloat(y) + " " + Quoted(drawn.text));
  current.texts.push_back(drawn);
}

void SIM_CDECL DrawRect(const HostRect* rect, const HostRgba* rgba) {
  DrawnRect drawn;
  if (rect) {
    drawn.left = rect->left;
    drawn.top = rect->top;
    drawn.right = rect->right;
    drawn.bottom = rect->bottom;
  }
  drawn.colour = ColourAt(rgba);
  LogCall("HostDrawRect", FormatFloat(drawn.left) + " " + FormatFloat(drawn.top) + " " + FormatFloat(drawn.right) +
                              " " + FormatFloat(drawn.bottom) + ", " + ColourText(drawn.colour));
  current.rects.push_back(drawn);
}

void Reset() {
  scaleX = scaleY = 1;
  colour = DrawColour{255, 255, 255, 255};
  align = TextAlign::LEFT;
  current = FrameDrawing{};
  last = FrameDrawing{};
  SetScreenSize(DEFAULT_SCREEN_WIDTH, DEFAULT_SCREEN_HEIGHT);
  Route(addr::TEXT_STATE_A, &TextStateA);
  Route(addr::TEXT_STATE_B, &TextStateB);
  Route(addr::TEXT_STATE_C, &TextStateC);
  Route(addr::TEXT_STATE_D, &TextStateD);
  Route(addr::TEXT_STATE_E, &TextStateE);
  Route(addr::TEXT_STATE_F, &TextStateF);
  Route(addr::TEXT_STATE_G, &TextStateG);
  Route(addr::TEXT_STATE_H, &TextStateH);
  Route(addr::TEXT_STATE_INT, &TextStateInt);
  Route(addr::TEXT_STATE_FLOAT, &TextStateFloat);
  Route(addr::TEXT_SCALE, &TextScale);
  Route(addr::TEXT_COLOUR, &TextColour);
  Route(addr::TEXT_FROM_ASCII, &TextFromAscii);
  Route(addr::TEXT_PRINT, &TextPrint);
  Route(addr::DRAW_RECT, &DrawRect);
}

void BeginFrame() { current = FrameDrawing{}; }
void EndFrame() { last = current; }

}  // namespace

std::string RgbText(const DrawColour& c) {
  char text[16];
  std::snprintf(text, sizeof text, "%d %d %d", c.r, c.g, c.b);
  return text;
}

std::string ColourText(const DrawColour& c) { return RgbText(c) + " " + std::to_string(c.a); }

const FrameDrawing& LastFrameDrawing() { return last; }
const FrameDrawing& CurrentFrameDrawing() { return current; }

void SetScreenSize(int width, int height) {
  At<int32_t>(SCREEN_WIDTH) = width;
  At<int32_t>(SCREEN_HEIGHT) = height;
}
int ScreenWidth() { return At<int32_t>(SCREEN_WIDTH); }
int ScreenHeight() { return At<int32_t>(SCREEN_HEIGHT); }

SIM_HOST_COMPONENT(textRoutines, "text routines", &Reset, &BeginFrame, &EndFrame);

}  // namespace sim
