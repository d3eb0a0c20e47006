// The host game's addresses as the simulated host knows them.
//
// This is the test host's own statement of the host, written from the host's
// description and not from the module: it includes nothing of the module's
// host binding (src/host/host_binding.h). The numbers stand twice on purpose,
// so that a wrong address or convention in the module shows up as a failing
// test instead of being shared by both sides.
#pragma once

#include <cstdint>

#include "model/host_range.h"

namespace sim::addr {

// The whole range the module may reach, and the part the stub makes ours.
constexpr uint32_t HOST_LOWEST = 0x421c60;
constexpr uint32_t HOST_HIGHEST = 0x95cdc8;
constexpr uint32_t RANGE_BEGIN = SIM_HOST_RANGE_BEGIN;
constexpr uint32_t RANGE_END = SIM_HOST_RANGE_END;

// Scratch space of the simulated host below the lowest host address: markers
// written by the host code laid at the sites, never touched by the module.
constexpr uint32_t SCRATCH = 0x420000;
constexpr uint32_t DRAW_STEP_MARK = SCRATCH + 0x100;   // written by the instruction at 0x48e420
constexpr uint32_t STRAY_STEP_MARK = SCRATCH + 0x104;  // written if the old bytes at 0x48e464 ever ran

// Build signature probes, build 1 to 6.
constexpr uint32_t PROBES[6] = {0x5c1e75, 0x5c2135, 0x5c6fd5, 0x667bf5, 0x667c45, 0x666ba5};
constexpr uint8_t SIGNATURE_BYTES[4] = {0xEC, 0x48, 0x55, 0xB8};

// The host's per-frame update code: mov ecx, flag object; call; ret.
constexpr uint32_t UPDATE_PATH = 0x48e496;
constexpr uint32_t FRAME_CALL_SITE = 0x48e49b;
constexpr uint32_t UPDATE_PATH_END = 0x48e4a1;

// The host's drawing path: a short jump whose displacement byte is 0x48e417,
// the instruction it leads to, the continuation five bytes on, and the five
// bytes at 0x48e464 that the module turns into its jump.
constexpr uint32_t DRAW_PATH = 0x48e410;
constexpr uint32_t DRAW_BRANCH = 0x48e416;
constexpr uint32_t DRAW_BRANCH_DISPLACEMENT = 0x48e417;
constexpr uint32_t DRAW_STEP = 0x48e420;
constexpr uint32_t DRAW_CONTINUE = 0x48e425;
constexpr uint32_t DRAW_JUMP_SITE = 0x48e464;
constexpr uint32_t DRAW_PATH_END = 0x48e469;

// Host routines (thiscall: receiver in ECX, callee pops; otherwise cdecl).
constexpr uint32_t HOOKED_ROUTINE = 0x48c850;  // thiscall on FLAG_OBJECT
constexpr uint32_t GET_PAD = 0x492f60;         // cdecl (int pad) -> 42 int16 values
constexpr uint32_t KEY_JUST_DOWN = 0x58d8a0;   // thiscall, null receiver, (int key) -> byte
constexpr uint32_t KEY_DOWN = 0x58d2a0;        // thiscall, null receiver, (int key) -> byte
constexpr uint32_t LOAD_TIMECYCLE = 0x4abae0;  // cdecl ()
constexpr uint32_t POST_EDIT_A = 0x4abf40;     // cdecl ()
constexpr uint32_t POST_EDIT_B = 0x4fa380;     // cdecl ()
constexpr uint32_t POST_EDIT_C = 0x4f8ec0;     // cdecl ()
constexpr uint32_t FILE_SETUP = 0x479020;      // cdecl (const char*)

constexpr uint32_t TEXT_STATE_A = 0x501cf0;  // cdecl ()
constexpr uint32_t TEXT_STATE_B = 0x501d40;
constexpr uint32_t TEXT_STATE_C = 0x501c80;
constexpr uint32_t TEXT_STATE_D = 0x501c90;
constexpr uint32_t TEXT_STATE_E = 0x501d90;
constexpr uint32_t TEXT_STATE_F = 0x501cb0;
constexpr uint32_t TEXT_STATE_G = 0x501d50;
constexpr uint32_t TEXT_STATE_H = 0x501da0;
constexpr uint32_t TEXT_STATE_INT = 0x501db0;    // cdecl (int)
constexpr uint32_t TEXT_STATE_FLOAT = 0x501dc0;  // cdecl (float)
constexpr uint32_t TEXT_SCALE = 0x501b80;        // cdecl (float x, float y)
constexpr uint32_t TEXT_COLOUR = 0x501bd0;       // cdecl (const rgba*)
constexpr uint32_t TEXT_FROM_ASCII = 0x5009c0;   // cdecl (const char* src, uint16_t* dst)
constexpr uint32_t TEXT_PRINT = 0x500f50;        // cdecl (float x, float y, const uint16_t*)
constexpr uint32_t DRAW_RECT = 0x51f970;         // cdecl (const float rect[4], const rgba*)

// Host variables and records.
constexpr uint32_t HOUR = 0x95cda6;            // int8
constexpr uint32_t WEATHER = 0x95ccec;         // int16
constexpr uint32_t SECOND_WEATHER = 0x95cc70;  // int16
constexpr uint32_t RESET_FLOAT = 0x8f2520;     // float
constexpr uint32_t RESET_BYTE = 0x95cdc8;      // uint8
constexpr uint32_t RESET_SHORT = 0x95cc7c;     // int16
constexpr uint32_t FLAG_OBJECT = 0x95cd7c;     // first byte, bit 1 = editor bit
constexpr uint32_t SCREEN = 0x8f4360;          // int32 width at +12, height at +16

// The time-cycle table: 40 arrays [hour 0..23][weather 0..3], hour-major,
// in the order of one row of the host's time-cycle file.
enum class ColumnType { INT32, FLOAT, INT16 };
struct ColumnInfo {
  const char* name;
  ColumnType type;
  uint32_t address;
};
// clang-format off
constexpr ColumnInfo COLUMNS[40] = {
    {"AMB_R", ColumnType::INT32, 0x86af78},
    {"AMB_G", ColumnType::INT32, 0x665308},
    {"AMB_B", ColumnType::INT32, 0x72cf88},
    {"DIR_R", ColumnType::INT32, 0x6fab78},
    {"DIR_G", ColumnType::INT32, 0x6f4528},
    {"DIR_B", ColumnType::INT32, 0x83ce58},
    {"SKY_TOP_R", ColumnType::INT32, 0x87fb90},
    {"SKY_TOP_G", ColumnType::INT32, 0x8460a8},
    {"SKY_TOP_B", ColumnType::INT32, 0x87b158},
    {"SKY_BOT_R", ColumnType::INT32, 0x6fa960},
    {"SKY_BOT_G", ColumnType::INT32, 0x70d6a8},
    {"SKY_BOT_B", ColumnType::INT32, 0x83d288},
    {"SUN_CORE_R", ColumnType::INT32, 0x878360},
    {"SUN_CORE_G", ColumnType::INT32, 0x6ee088},
    {"SUN_CORE_B", ColumnType::INT32, 0x773a68},
    {"SUN_CORONA_R", ColumnType::INT32, 0x664b60},
    {"SUN_CORONA_G", ColumnType::INT32, 0x6f01e0},
    {"SUN_CORONA_B", ColumnType::INT32, 0x6e6340},
    {"SUN_SZ", ColumnType::FLOAT, 0x733510},
    {"SPR_SZ", ColumnType::FLOAT, 0x87f820},
    {"SPR_BGHT", ColumnType::FLOAT, 0x6e96f0},
    {"SHDW", ColumnType::INT16, 0x83cfd8},
    {"LIGHT_SHD", ColumnType::INT16, 0x72b0f8},
    {"TREE_SHD", ColumnType::INT16, 0x733450},
    {"FAR_CLP", ColumnType::FLOAT, 0x8806c8},
    {"FOG_ST", ColumnType::FLOAT, 0x8804e0},
    {"LIGHT_ON_GROUND", ColumnType::FLOAT, 0x83d108},
    {"LOW_CLOUDS_R", ColumnType::INT32, 0x726770},
    {"LOW_CLOUDS_G", ColumnType::INT32, 0x87bf08},
    {"LOW_CLOUDS_B", ColumnType::INT32, 0x87fa10},
    {"TOP_CLOUD_R", ColumnType::INT32, 0x70f2b0},
    {"TOP_CLOUD_G", ColumnType::INT32, 0x72d288},
    {"TOP_CLOUD_B", ColumnType::INT32, 0x86b108},
    {"BOTTOM_CLOUD_R", ColumnType::INT32, 0x6e8da8},
    {"BOTTOM_CLOUD_G", ColumnType::INT32, 0x715aa8},
    {"BOTTOM_CLOUD_B", ColumnType::INT32, 0x6ee2d0},
    {"BLUR_R", ColumnType::FLOAT, 0x87c7e0},
    {"BLUR_G", ColumnType::FLOAT, 0x774c10},
    {"BLUR_B", ColumnType::FLOAT, 0x8784e0},
    {"BLUR_A", ColumnType::FLOAT, 0x733690},
};
// clang-format on

// The screenshot feature (builds 1 and 4): call site, per-build routines, records.
// Index 0 is build 1, index 1 build 4.
constexpr uint32_t PRESENT_CALL_SITE[2] = {0x48d45c, 0x4a6168};     // E8 call of PRESENT_FRAME
constexpr uint32_t MAKE_IMAGE[2] = {0x5a9120, 0x651250};            // cdecl (w, h, depth) -> image
constexpr uint32_t PREPARE_IMAGE_PIXELS[2] = {0x5a91e0, 0x651310};  // cdecl (image)
constexpr uint32_t COPY_RASTER_TO_IMAGE[2] = {0x5bbf10, 0x660270};  // cdecl (image, raster)
constexpr uint32_t FREE_IMAGE[2] = {0x5a9180, 0x6512b0};            // cdecl (image)
constexpr uint32_t PRESENT_FRAME[2] = {0x5848a0, 0x6030e0};         // cdecl (camera) -> 32-bit value
// Image record: width +4, height +8, depth +12, stride +16, pixels +20.
// Camera record: raster pointer at +0x60. Raster: width +12, height +16.
constexpr uint32_t CAMERA_RASTER = 0x60;
constexpr uint32_t RASTER_WIDTH = 12;
constexpr uint32_t RASTER_HEIGHT = 16;

// The fixed level file list.
// One host routine holding the two calls the module retargets, 11 bytes
// apart, with a counting instruction between them (FF 05: inc dword [mark]).
constexpr uint32_t LEVEL_ROUTINE = 0x4879a0;
constexpr uint32_t IDE_NAMES_CALL_SITE = 0x4879a7;  // E8 rel32
constexpr uint32_t LEVEL_BETWEEN_CALLS = 0x4879ac;
constexpr uint32_t LEVEL_FILES_CALL_SITE = 0x4879b2;  // E8 rel32
constexpr uint32_t LEVEL_ROUTINE_END = 0x4879b8;
constexpr uint32_t LEVEL_BETWEEN_MARK = SCRATCH + 0x800;  // counted by the instruction between the calls
constexpr uint32_t LEVEL_OBJECT = 0x8f6754;               // receiver of the two member routines
// The sixteen host routines, in the order a full load calls them first.
constexpr uint32_t LEVEL_IDE_NAME = 0x476f30;  // cdecl (const char* name below DATA\MAPS\)
constexpr uint32_t LEVEL_BEFORE_A = 0x4ad480;  // cdecl ()
constexpr uint32_t LEVEL_BEFORE_B = 0x4b4d50;  // cdecl ()
constexpr uint32_t LEVEL_BEFORE_C = 0x4294a0;  // thiscall on LEVEL_OBJECT ()
constexpr uint32_t LEVEL_BEFORE_D = 0x524bc0;  // cdecl ()
constexpr uint32_t LEVEL_LOAD_IDE = 0x476db0;  // cdecl (const char* path)
constexpr uint32_t LEVEL_LOAD_IPL = 0x478370;  // cdecl (const char* path)
constexpr uint32_t LEVEL_AFTER_A = 0x429610;   // thiscall on LEVEL_OBJECT ()
constexpr uint32_t LEVEL_AFTER_B = 0x454f40;   // cdecl () from here on
constexpr uint32_t LEVEL_AFTER_C = 0x436f50;
constexpr uint32_t LEVEL_AFTER_D = 0x543360;
constexpr uint32_t LEVEL_AFTER_E = 0x421c60;
constexpr uint32_t LEVEL_AFTER_F = 0x4b42b0;
constexpr uint32_t LEVEL_AFTER_G = 0x524ec0;
constexpr uint32_t LEVEL_AFTER_H = 0x4aa940;
constexpr uint32_t LEVEL_AFTER_I = 0x4acf70;

// The lighting colour hooks.
constexpr uint32_t SET_COLOUR = 0x5bc320;  // cdecl (uint32_t value, const float rgba[4])
// Nine calls taking one value, in the order the module retargets them. Each
// stands in host code of its own: push dword [value]; call; add esp, 4; ret.
constexpr uint32_t LIGHTING_CALL_SITES[9] = {0x52661d, 0x526672, 0x526e45, 0x526e57, 0x526f1b,
                                             0x526f2d, 0x526c5b, 0x526f6b, 0x526f8b};
constexpr uint32_t LIGHTING_VALUE = SCRATCH + 0x900;  // what the host code pushes

// The value tweak keys.
constexpr uint32_t TWEAK_CONSTRUCT = 0x45e3a0;  // thiscall (uint32_t, float, float, float) -> this
constexpr uint32_t TWEAK_UPDATE = 0x466650;     // thiscall (uint32_t, float, float)
constexpr uint32_t TWEAK_SELECTOR = 0x6fadd0;   // float
constexpr uint32_t TWEAK_TARGETS_A[3] = {0x5f08c4, 0x5f08c8, 0x5f046c};  // floats
constexpr uint32_t TWEAK_TARGETS_B[3] = {0x468959, 0x468978, 0x468998};  // floats, unaligned
constexpr uint32_t TWEAK_OBJECT = SCRATCH + 0xA00;                       // an object of the tweaked kind, 0x100 bytes
constexpr uint32_t TWEAK_FIELD = 0xB0;                                   // its float the module writes

}  // namespace sim::addr
