// What the simulated host's front ends print, UTF-8 inside. Under Wine a
// console turns UTF-8 bytes into other letters (it reads them in the ANSI
// code page), so a console gets the text through the wide call, and a pipe
// or a file gets the UTF-8 bytes. Lines end in LF either way.
#pragma once

#include <string>

namespace sim {

// Once, before anything is printed: the C runtime's streams in binary mode,
// so that whatever still prints through them ends its lines in LF too.
void PrepareTerminalOutput();

// False when the text could not all be written (a full disk, a closed pipe).
bool PrintOut(const std::string& text);
void PrintError(const std::string& text);

}  // namespace sim
