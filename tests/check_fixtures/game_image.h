// Executables and DLLs for the player's check, made from nothing of the
// game's: a 32-bit program whose sections hold, at the host's addresses as
// the simulated host states them (model/host_addresses.h, not the module's
// binding), the build signature at one build's probe address and the
// editor's three sites as the host's code has them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GameImageSpec {
  int build = 0;  // 1..6: the signature at that build's probe; 0: at none
  bool dll = false;
  bool sixtyFourBit = false;
  // One of the editor's sites as a patcher or protection may leave it: the
  // per-frame call made a jump, the drawing branch re-aimed, or a jump out
  // of the image at the drawing path's jump site.
  enum Site { NONE, FRAME_CALL, DRAW_BRANCH, DRAW_JUMP } changedSite = NONE;
  std::vector<std::string> imports;  // DLL names its import table lists
  std::vector<uint8_t> data;         // bytes of its read-only data (a loader's ".asi")
};

std::vector<uint8_t> GameImage(const GameImageSpec& spec);

// ".asi" as single-byte or UTF-16 letters, amid other text.
std::vector<uint8_t> AsiText(bool wide);

// Where the section table and the first section's data stand in a GameImage,
// for damaging it on purpose.
constexpr uint32_t GAME_IMAGE_PE_HEADER = 0x80;
uint32_t GameImageSectionTable();
