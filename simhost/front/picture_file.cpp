/*
 * Turns picture drawing and file writing into one of the run codes, with a one-line reason when
 * something fails. A table's picture first gets a host run of its own, is drawn by the caller's
 * function while that run exists, and then takes the same path to disk as a picture that is
 * already painted.
 */
#include "front/picture_file.h"

#include <cerrno>
#include <cstring>

#include "base/wide_text.h"
#include "core/host_run.h"
#include "pictures/png_file.h"

namespace sim {

// The length test demands at least one character before the extension and keeps the pointer
// arithmetic inside the string: ".png" has 4 characters and is refused, "a.PNG" has 5 and passes.
bool EndsInPng(const std::string& name) {
  return name.size() >= 5 && _stricmp(name.c_str() + name.size() - 4, ".png") == 0;
}

std::string FolderRefusal(const std::string& what, const std::string& path) {
  return "cannot write " + what + " " + path + ": it is a folder; name a .png file";
}

int WritePictureFile(const Picture& picture, PngForm form, const std::string& path, const std::string& what,
                     std::string& error) {
  // Opening a folder to write fails as "Permission denied", which hides the fault.
  if (IsFolder(path)) {
    error = FolderRefusal(what, path);
    return RUN_CANNOT_WRITE;
  }
  // Cleared so that an error left by some earlier call is not given as the reason. If the write
  // fails and errno is still 0, the message ends after the path.
  errno = 0;
  if (!WritePng(picture, form, path)) {
    error = "cannot write " + what + " " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return RUN_CANNOT_WRITE;
  }
  return RUN_DONE;
}

int WriteTablePicture(const std::string& table, PngForm form, const std::string& path, const std::string& what,
                      const std::function<bool(Picture&, std::string&)>& draw, std::string& error) {
  // Stays in scope until the function returns, so `draw` works while the run and its table are in
  // place.
  const HostRun run(TableOnlyRun(table));
  if (run.Status() != RUN_DONE) {
    error = run.Error();
    return run.Status();
  }
  Picture picture;
  if (!draw(picture, error)) return RUN_FAILED;
  return WritePictureFile(picture, form, path, what, error);
}

}  // namespace sim
