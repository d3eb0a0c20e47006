// Writes the host's whole time-cycle table to DATA\timecyc.dat in the host's
// own text format, for the host's loader to read back.
#pragma once

#include <cstddef>

// The file's text is made here and handed to the runtime in large pieces:
// its formatted print took most of a save's time. The host's day cycle fits
// in one piece. A save writes no byte of the module outside it.
constexpr size_t SAVE_PIECE = 32768;
extern char savePiece[SAVE_PIECE];

// True when the file was written completely; false leaves the previous
// file as it was.
bool SaveTimecycleFile();
