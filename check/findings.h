// The check of one game folder: what it finds, one line each, and the
// verdict, in the order a player mends things: the game's build, the ASI
// loader, sundial.asi itself, the time-cycle file.
#pragma once

#include <cstdint>

enum CheckResult : int { CHECK_READY = 0, CHECK_MEND = 1, CHECK_CANNOT = 2 };

// Says every finding and the verdict line on standard output.
CheckResult CheckGameFolder(const wchar_t* folder);
