// A front end's picture written as a PNG file, and nothing else.
#pragma once

#include <string>

#include "render.h"

namespace sim {

// RUN_DONE when written; RUN_CANNOT_WRITE, with "cannot write WHAT PATH:
// why" in error, when the file cannot be written, and nothing is left of it.
int WritePictureFile(const Picture& picture, const std::string& path, const std::string& what, std::string& error);

}  // namespace sim
