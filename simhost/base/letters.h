// The letters of a text as the simulated host shows it, in a picture or a
// window's title: a name from the command line is UTF-8, while the host's
// texts are 8-bit, one Latin-1 letter a byte.
#pragma once

#include <string>
#include <vector>

namespace sim {

// The text's letters as code points: UTF-8 where its bytes form it, and any
// other byte (one that starts no UTF-8 letter, an overlong form, a
// surrogate, a letter past U+10FFFF, a letter cut short) its Latin-1 letter.
std::vector<int> Letters(const std::string& text);

}  // namespace sim
