#include "picture_file.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "host_run.h"

namespace sim {

int WritePictureFile(const Picture& picture, const std::string& path, const std::string& what, std::string& error) {
  // Opening a folder to write fails as "Permission denied", which hides the fault.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = "cannot write " + what + " " + path + ": it is a folder; name a .png file";
    return RUN_CANNOT_WRITE;
  }
  errno = 0;
  if (!WritePng(picture, path)) {
    error = "cannot write " + what + " " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return RUN_CANNOT_WRITE;
  }
  return RUN_DONE;
}

}  // namespace sim
