// The editor's working state: module globals, zero or constant initialised
// at load. Only the frame update writes it.
#pragma once

#include <cstdint>

#include "host/records.h"
#include "timecycle/columns.h"

constexpr int STATUS_TEXT_SIZE = 200;
extern uint8_t editorActive;
extern int32_t currentPage;
extern int32_t selectedComponent;
extern int32_t componentCount;
extern char statusText[STATUS_TEXT_SIZE];
extern Rgba previewColour;
// Whole-number working copies of the Blur columns, R, G, B, A.
extern int32_t blurShadow[4][HOURS][WEATHERS];
