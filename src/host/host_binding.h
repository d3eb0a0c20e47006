// The host game as the module sees it: every host routine, variable, record
// and code site the module touches, named by role, with its address and its
// calling convention. Nothing else in the module writes a raw host address.
//
// These are values of one host build unless the name says otherwise.
//
// The simulated host states the same addresses on its own
// (simhost/model/host_addresses.h) and includes nothing of this file: the two
// statements are written twice on purpose, so that a wrong number here cannot
// be carried into the test host and hidden there.
#pragma once

// Refused where the simulated host's statement is the one that counts: its
// tests and benches reach the module through testaccess/internals.h alone.
#ifdef SUNDIAL_SIMULATED_HOST
#error "host/host_binding.h is the module's statement of the host; the simulated host states its own"
#endif

#include <cstdint>
#include <cstring>

#include "host/calling_convention.h"

namespace host_address {

// Routines reached by the editor's frame update.
constexpr uint32_t HOOKED_ROUTINE = 0x48c850;  // member of hostFlagObject
constexpr uint32_t GET_PAD = 0x492f60;
constexpr uint32_t KEY_JUST_DOWN = 0x58d8a0;  // member, null receiver
constexpr uint32_t KEY_DOWN = 0x58d2a0;       // member, null receiver
constexpr uint32_t LOAD_TIMECYCLE = 0x4abae0;
constexpr uint32_t POST_EDIT_CALL_A = 0x4abf40;
constexpr uint32_t POST_EDIT_CALL_B = 0x4fa380;
constexpr uint32_t POST_EDIT_CALL_C = 0x4f8ec0;

// The time-cycle file.
constexpr uint32_t FILE_SETUP = 0x479020;

// Text and rectangle routines used by the overlay.
constexpr uint32_t TEXT_STATE_A = 0x501cf0;
constexpr uint32_t TEXT_STATE_B = 0x501d40;
constexpr uint32_t TEXT_STATE_C = 0x501c80;
constexpr uint32_t TEXT_STATE_D = 0x501c90;
constexpr uint32_t TEXT_STATE_E = 0x501d90;
constexpr uint32_t TEXT_STATE_F = 0x501cb0;
constexpr uint32_t TEXT_STATE_G = 0x501d50;
constexpr uint32_t TEXT_STATE_H = 0x501da0;
constexpr uint32_t TEXT_STATE_INT = 0x501db0;
constexpr uint32_t TEXT_STATE_FLOAT = 0x501dc0;
constexpr uint32_t TEXT_SCALE = 0x501b80;
constexpr uint32_t TEXT_COLOUR = 0x501bd0;
constexpr uint32_t TEXT_FROM_ASCII = 0x5009c0;
constexpr uint32_t TEXT_PRINT = 0x500f50;
constexpr uint32_t DRAW_RECT = 0x51f970;

// Variables and records.
constexpr uint32_t HOUR = 0x95cda6;
constexpr uint32_t WEATHER = 0x95ccec;
constexpr uint32_t SECOND_WEATHER = 0x95cc70;
constexpr uint32_t RESET_FLOAT = 0x8f2520;
constexpr uint32_t RESET_BYTE = 0x95cdc8;
constexpr uint32_t RESET_SHORT = 0x95cc7c;
constexpr uint32_t FLAG_OBJECT = 0x95cd7c;
constexpr uint32_t SCREEN_RECORD = 0x8f4360;

// Code sites of the editor hook set.
constexpr uint32_t SITE_FRAME_CALL = 0x48e49b;    // E8 call of HOOKED_ROUTINE, or of a plug-in loaded earlier
constexpr uint32_t SITE_DRAW_BRANCH = 0x48e417;   // displacement byte of EB rel8 at 0x48e416
constexpr uint32_t SITE_DRAW_JUMP = 0x48e464;     // five bytes that become E9 to the overlay
constexpr uint32_t DRAW_PATH_SKIPPED = 0x48e420;  // where the draw branch led originally
constexpr uint32_t DRAW_PATH_RESUME = 0x48e425;   // five bytes on: after the skipped instruction

// The time-cycle table's 40 column arrays, [hour 0..23][weather 0..3] each,
// in the order of one row of the host's time-cycle file.
constexpr uint32_t TIMECYCLE_COLUMNS[40] = {
    0x86af78,  // Amb R
    0x665308,  // Amb G
    0x72cf88,  // Amb B
    0x6fab78,  // Dir R
    0x6f4528,  // Dir G
    0x83ce58,  // Dir B
    0x87fb90,  // SkyTop R
    0x8460a8,  // SkyTop G
    0x87b158,  // SkyTop B
    0x6fa960,  // SkyBot R
    0x70d6a8,  // SkyBot G
    0x83d288,  // SkyBot B
    0x878360,  // SunCore R
    0x6ee088,  // SunCore G
    0x773a68,  // SunCore B
    0x664b60,  // SunCorona R
    0x6f01e0,  // SunCorona G
    0x6e6340,  // SunCorona B
    0x733510,  // SunSz
    0x87f820,  // SprSz
    0x6e96f0,  // SprBght
    0x83cfd8,  // Shdw
    0x72b0f8,  // LightShd
    0x733450,  // TreeShd
    0x8806c8,  // FarClp
    0x8804e0,  // FogSt
    0x83d108,  // LightOnGround
    0x726770,  // LowClouds R
    0x87bf08,  // LowClouds G
    0x87fa10,  // LowClouds B
    0x70f2b0,  // TopCloud R
    0x72d288,  // TopCloud G
    0x86b108,  // TopCloud B
    0x6e8da8,  // BottomCloud R
    0x715aa8,  // BottomCloud G
    0x6ee2d0,  // BottomCloud B
    0x87c7e0,  // Blur R
    0x774c10,  // Blur G
    0x8784e0,  // Blur B
    0x733690,  // Blur A
};

// Build signature probes, in probe order (build 1 to 6).
constexpr uint32_t BUILD_PROBES[6] = {0x5c1e75, 0x5c2135, 0x5c6fd5, 0x667bf5, 0x667c45, 0x666ba5};

// The screenshot hook set (builds 1 and 4) and the host records it reads.
// Per-build values stand in build order 1 to 6; 0 where a build has none.

// The host's once-per-frame E8 call of PRESENT_FRAME, with the camera record
// as its one argument.
// clang-format off
constexpr uint32_t SITE_PRESENT_CALL[6] = {0x48d45c, 0, 0, 0x4a6168, 0, 0};

// Rows of the per-build function table that the screenshot calls (cdecl).
constexpr uint32_t MAKE_IMAGE[6] = {0x5a9120, 0, 0, 0x651250, 0, 0};            // (width, height, depth) -> image
constexpr uint32_t PREPARE_IMAGE_PIXELS[6] = {0x5a91e0, 0, 0, 0x651310, 0, 0};  // (image)
constexpr uint32_t FREE_IMAGE[6] = {0x5a9180, 0x5a9440, 0x5ab6a0, 0x6512b0, 0x651300, 0x650260};  // (image)
constexpr uint32_t COPY_RASTER_TO_IMAGE[6] = {0x5bbf10, 0, 0, 0x660270, 0, 0};  // (image, raster)
constexpr uint32_t PRESENT_FRAME[6] = {0x5848a0, 0, 0, 0x6030e0, 0, 0};         // (camera) -> 32-bit value
// clang-format on

// The camera record holds its frame-buffer raster's pointer; the raster its
// size in pixels (signed 32-bit).
constexpr uint32_t CAMERA_RASTER_OFFSET = 0x60;
constexpr uint32_t RASTER_WIDTH_OFFSET = 0x0C;
constexpr uint32_t RASTER_HEIGHT_OFFSET = 0x10;

// The fixed level file list: its two call sites, the host object and routines.
constexpr uint32_t SITE_IDE_NAMES_CALL = 0x4879a7;    // E8 call, 11 bytes before the next
constexpr uint32_t SITE_LEVEL_FILES_CALL = 0x4879b2;  // E8 call
constexpr uint32_t LEVEL_OBJECT = 0x8f6754;           // receiver of the two member calls
constexpr uint32_t LEVEL_IDE_NAME = 0x476f30;         // (name below DATA\MAPS\)
constexpr uint32_t LEVEL_LOAD_IDE = 0x476db0;         // (full path of a .ide file)
constexpr uint32_t LEVEL_LOAD_IPL = 0x478370;         // (full path of a .IPL file)
constexpr uint32_t LEVEL_BEFORE_A = 0x4ad480;
constexpr uint32_t LEVEL_BEFORE_B = 0x4b4d50;
constexpr uint32_t LEVEL_BEFORE_C = 0x4294a0;  // member of the level object
constexpr uint32_t LEVEL_BEFORE_D = 0x524bc0;
constexpr uint32_t LEVEL_AFTER_A = 0x429610;  // member of the level object
constexpr uint32_t LEVEL_AFTER_B = 0x454f40;
constexpr uint32_t LEVEL_AFTER_C = 0x436f50;
constexpr uint32_t LEVEL_AFTER_D = 0x543360;
constexpr uint32_t LEVEL_AFTER_E = 0x421c60;
constexpr uint32_t LEVEL_AFTER_F = 0x4b42b0;
constexpr uint32_t LEVEL_AFTER_G = 0x524ec0;
constexpr uint32_t LEVEL_AFTER_H = 0x4aa940;
constexpr uint32_t LEVEL_AFTER_I = 0x4acf70;

// The lighting colour hooks: nine call sites and the colour routine.
constexpr uint32_t SET_COLOUR = 0x5bc320;  // cdecl (value, const float rgba[4])
// E8 calls taking one value, in the order they are retargeted.
constexpr uint32_t SITE_LIGHTING_CALLS[9] = {0x52661d, 0x526672, 0x526e45, 0x526e57, 0x526f1b,
                                             0x526f2d, 0x526c5b, 0x526f6b, 0x526f8b};

// The value tweak keys: the tweaked object's methods and the host floats.
// clang-format off
constexpr uint32_t TWEAK_CONSTRUCT = 0x45e3a0;  // thiscall (a, float, float, float) -> object
constexpr uint32_t TWEAK_UPDATE = 0x466650;     // thiscall (a, float, float)
constexpr uint32_t TWEAK_SELECTOR = 0x6fadd0;   // float
constexpr uint32_t TWEAK_TARGETS_A[3] = {0x5f08c4, 0x5f08c8, 0x5f046c};  // floats
constexpr uint32_t TWEAK_TARGETS_B[3] = {0x468959, 0x468978, 0x468998};  // floats, not 4-byte aligned
constexpr uint32_t TWEAK_OBJECT_FIELD = 0xB0;  // byte offset of the float both hooks store
// clang-format on

}  // namespace host_address

// Host routines. Each wrapper calls the host address through a pointer of
// the host's own convention; the arguments are passed as the host takes them.

// The routine the host's per-frame call led to when the editor took it
// over: HOOKED_ROUTINE itself, unless another plug-in had re-aimed the call
// first, in which case that plug-in's routine goes on to the host's. Read
// from the call site by the editor hook set's install routine.
inline uint32_t frameCallTarget = host_address::HOOKED_ROUTINE;

// The host's routine of the per-frame call, reached through whatever the
// call led to: a member call of the receiver, no arguments.
inline void HostHookedRoutine(void* receiver) { HostRoutineAt<void(HOST_THISCALL*)(void*)>(frameCallTarget)(receiver); }
// The pad record: 21 slots of this frame, then the same 21 of the previous one.
inline const int16_t* HostGetPad(int pad) {
  return HostRoutineAt<const int16_t*(HOST_CDECL*)(int)>(host_address::GET_PAD)(pad);
}
inline bool HostKeyJustDown(int key) {
  return HostRoutineAt<uint8_t(HOST_THISCALL*)(void*, int)>(host_address::KEY_JUST_DOWN)(nullptr, key) != 0;
}
inline bool HostKeyDown(int key) {
  return HostRoutineAt<uint8_t(HOST_THISCALL*)(void*, int)>(host_address::KEY_DOWN)(nullptr, key) != 0;
}
inline void HostLoadTimecycle() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::LOAD_TIMECYCLE)(); }
inline void HostPostEditCallA() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::POST_EDIT_CALL_A)(); }
inline void HostPostEditCallB() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::POST_EDIT_CALL_B)(); }
inline void HostPostEditCallC() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::POST_EDIT_CALL_C)(); }

inline void HostFileSetup(const char* text) {
  HostRoutineAt<void(HOST_CDECL*)(const char*)>(host_address::FILE_SETUP)(text);
}

inline void HostTextStateA() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::TEXT_STATE_A)(); }
inline void HostTextStateB() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::TEXT_STATE_B)(); }
inline void HostTextStateC() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::TEXT_STATE_C)(); }
inline void HostTextStateD() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::TEXT_STATE_D)(); }
inline void HostTextStateE() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::TEXT_STATE_E)(); }
inline void HostTextStateF() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::TEXT_STATE_F)(); }
inline void HostTextStateG() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::TEXT_STATE_G)(); }
inline void HostTextStateH() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::TEXT_STATE_H)(); }
inline void HostTextStateInt(int value) { HostRoutineAt<void(HOST_CDECL*)(int)>(host_address::TEXT_STATE_INT)(value); }
inline void HostTextStateFloat(float value) {
  HostRoutineAt<void(HOST_CDECL*)(float)>(host_address::TEXT_STATE_FLOAT)(value);
}
inline void HostTextScale(float x, float y) {
  HostRoutineAt<void(HOST_CDECL*)(float, float)>(host_address::TEXT_SCALE)(x, y);
}
struct Rgba;
struct Rect;
inline void HostTextColour(const Rgba* colour) {
  HostRoutineAt<void(HOST_CDECL*)(const Rgba*)>(host_address::TEXT_COLOUR)(colour);
}
inline void HostTextFromAscii(const char* source, uint16_t* destination) {
  HostRoutineAt<void(HOST_CDECL*)(const char*, uint16_t*)>(host_address::TEXT_FROM_ASCII)(source, destination);
}
inline void HostTextPrint(float x, float y, const uint16_t* text) {
  HostRoutineAt<void(HOST_CDECL*)(float, float, const uint16_t*)>(host_address::TEXT_PRINT)(x, y, text);
}
inline void HostDrawRect(const Rect* rect, const Rgba* colour) {
  HostRoutineAt<void(HOST_CDECL*)(const Rect*, const Rgba*)>(host_address::DRAW_RECT)(rect, colour);
}

// Routines of the screenshot feature are reached through the per-build
// function table (host/function_table.h).

// Routines of the level file list. Two are members of this host object.
inline void* const hostLevelObject = reinterpret_cast<void*>(host_address::LEVEL_OBJECT);

inline void HostLevelIdeName(const char* name) {
  HostRoutineAt<void(HOST_CDECL*)(const char*)>(host_address::LEVEL_IDE_NAME)(name);
}
inline void HostLevelLoadIde(const char* path) {
  HostRoutineAt<void(HOST_CDECL*)(const char*)>(host_address::LEVEL_LOAD_IDE)(path);
}
inline void HostLevelLoadIpl(const char* path) {
  HostRoutineAt<void(HOST_CDECL*)(const char*)>(host_address::LEVEL_LOAD_IPL)(path);
}
inline void HostLevelBeforeA() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::LEVEL_BEFORE_A)(); }
inline void HostLevelBeforeB() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::LEVEL_BEFORE_B)(); }
inline void HostLevelBeforeC() {
  HostRoutineAt<void(HOST_THISCALL*)(void*)>(host_address::LEVEL_BEFORE_C)(hostLevelObject);
}
inline void HostLevelBeforeD() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::LEVEL_BEFORE_D)(); }
inline void HostLevelAfterA() {
  HostRoutineAt<void(HOST_THISCALL*)(void*)>(host_address::LEVEL_AFTER_A)(hostLevelObject);
}
inline void HostLevelAfterB() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::LEVEL_AFTER_B)(); }
inline void HostLevelAfterC() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::LEVEL_AFTER_C)(); }
inline void HostLevelAfterD() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::LEVEL_AFTER_D)(); }
inline void HostLevelAfterE() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::LEVEL_AFTER_E)(); }
inline void HostLevelAfterF() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::LEVEL_AFTER_F)(); }
inline void HostLevelAfterG() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::LEVEL_AFTER_G)(); }
inline void HostLevelAfterH() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::LEVEL_AFTER_H)(); }
inline void HostLevelAfterI() { HostRoutineAt<void(HOST_CDECL*)()>(host_address::LEVEL_AFTER_I)(); }

// Routines of the debug tweaks.
inline void HostSetColour(uint32_t value, const float* rgba) {
  HostRoutineAt<void(HOST_CDECL*)(uint32_t, const float*)>(host_address::SET_COLOUR)(value, rgba);
}
inline void* HostTweakConstruct(void* object, uint32_t a, float b, float c, float d) {
  return HostRoutineAt<void*(HOST_THISCALL*)(void*, uint32_t, float, float, float)>(host_address::TWEAK_CONSTRUCT)(
      object, a, b, c, d);
}
inline void HostTweakUpdate(void* object, uint32_t a, float b, float c) {
  HostRoutineAt<void(HOST_THISCALL*)(void*, uint32_t, float, float)>(host_address::TWEAK_UPDATE)(object, a, b, c);
}

// A field of a host record, read in place at a byte offset: the module has
// no declaration of most host records, and the field need not be aligned.
template <typename T>
inline T HostField(const void* record, uint32_t offset) {
  T value;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
  return value;
}

// Host variables, reached through pointer constants.
inline int8_t* const hostHour = reinterpret_cast<int8_t*>(host_address::HOUR);
inline int16_t* const hostWeather = reinterpret_cast<int16_t*>(host_address::WEATHER);
inline int16_t* const hostSecondWeather = reinterpret_cast<int16_t*>(host_address::SECOND_WEATHER);
inline float* const hostResetFloat = reinterpret_cast<float*>(host_address::RESET_FLOAT);
inline uint8_t* const hostResetByte = reinterpret_cast<uint8_t*>(host_address::RESET_BYTE);
inline int16_t* const hostResetShort = reinterpret_cast<int16_t*>(host_address::RESET_SHORT);
// Only the first byte of this host object is touched (the editor bit).
inline uint8_t* const hostFlagObject = reinterpret_cast<uint8_t*>(host_address::FLAG_OBJECT);

// The host's screen record: width at byte 12, height at byte 16 (signed 32-bit).
inline const uint8_t* const hostScreenRecord = reinterpret_cast<const uint8_t*>(host_address::SCREEN_RECORD);
constexpr uint32_t SCREEN_WIDTH_OFFSET = 12;
constexpr uint32_t SCREEN_HEIGHT_OFFSET = 16;
