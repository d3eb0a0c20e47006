/*
 * Gives the editor's shared state its starting values: editor off, first page selected.
 */
#include "timecycle/editor_state.h"

uint8_t editorActive = 0;
int32_t currentPage = 1;
int32_t selectedComponent = 0;
int32_t componentCount = 3;
char statusText[STATUS_TEXT_SIZE] = "";
Rgba previewColour(255, 255, 255, 255);
int32_t blurShadow[4][HOURS][WEATHERS] = {};
