// Bytes as a message shows them: those that print as they are, every other
// as \xNN, so that an invisible byte shows where it stands and a message
// stays one printable line.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// Which bytes are shown as \xNN.
enum class Escape {
  CONTROLS,                // below 0x20 and 0x7f; a UTF-8 letter stays as it is
  CONTROLS_AND_NON_ASCII,  // and every byte from 0x7f on: only printable ASCII stays
};

std::string Escaped(std::string_view text, Escape escape);

}  // namespace sim
