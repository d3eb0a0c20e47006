// The PNG encoder of stb_image_write as it comes (its own compressor, the
// best of five filters tried on every row), for comparison.
#pragma once

#include <cstdint>
#include <vector>

#include "pictures/png_file.h"

namespace bench {

bool EncodePngAsStbDoes(const sim::Picture& picture, std::vector<uint8_t>& png);

}  // namespace bench
