// Which of the six known host builds the module sits in.
#pragma once

#include <cstdint>

// Every build carries these bytes (EC 48 55 B8) at its own probe address
// (host/host_binding.h). Stated here, and not inside the probe, so that the
// player's check (check/) reads the executable on disk by the same value.
constexpr uint32_t BUILD_SIGNATURE = 0xB85548EC;

// -1 not probed yet, 0 no known build, 1..6 the recognised build.
extern int32_t BuildId;

// The value of the detected build out of six given in build order; 0 for an
// unrecognised build or a build without a value. Probes the host on first use.
uint32_t SelectByBuild(uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4, uint32_t v5, uint32_t v6);

// Probes the host once and sets BuildId to 0..6. Run by the first selection.
void DetectBuild();
