// A front end's picture written as a PNG file, and nothing else.
#pragma once

#include <functional>
#include <string>

#include "pictures/png_file.h"
#include "pictures/render.h"

namespace sim {

// The ground and the text of the front ends' own pictures (the poster, the
// chart), so that they read as one set.
constexpr DrawColour PICTURE_BACKGROUND{28, 30, 34, 255};
constexpr DrawColour PICTURE_TEXT{215, 215, 205, 255};

// Whether `name` names a PNG file: something before ".png", in any case. A
// picture is refused under any other name, which would hold a PNG under
// another type's name.
bool EndsInPng(const std::string& name);

// "cannot write WHAT PATH: it is a folder; name a .png file": a folder given
// where a picture is to be written.
std::string FolderRefusal(const std::string& what, const std::string& path);

// RUN_DONE when written (encoded in `form`); RUN_CANNOT_WRITE, with "cannot write WHAT PATH:
// why" in error, when the file cannot be written, and nothing is left of it.
int WritePictureFile(const Picture& picture, PngForm form, const std::string& path, const std::string& what,
                     std::string& error);

// A picture of a table: a run of the host without a module, its table read
// from `table` by the host's loader when there is one, drawn by `draw` and
// written into `path`. RUN_REFUSED for a table the loader cannot read,
// RUN_FAILED when `draw` cannot draw (no font), else as WritePictureFile.
int WriteTablePicture(const std::string& table, PngForm form, const std::string& path, const std::string& what,
                      const std::function<bool(Picture&, std::string&)>& draw, std::string& error);

}  // namespace sim
