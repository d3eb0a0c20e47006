// Folders of a test's own: a scratch folder, and a game folder made current.
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

// A folder of one test's own under the temporary folder, removed with all it
// holds (read-only files too) when the test's fixture goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    static int counter = 0;
    path_ = std::filesystem::path(temp) /
            (name + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter));
    Remove();
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    if (!previous_.empty()) SetCurrentDirectoryA(previous_.c_str());
    Remove();
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as text, ending in a backslash, for names to be appended.
  std::string prefix() const { return path_.string() + "\\"; }

  // The current folder until this one goes.
  bool MakeCurrent() {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    previous_ = cwd;
    return SetCurrentDirectoryA(path_.string().c_str()) != 0;
  }

 private:
  void Remove() {
    std::error_code ec;
    // Read-only files must be made writable before they can go.
    for (const auto& e : std::filesystem::recursive_directory_iterator(path_, ec)) {
      SetFileAttributesA(e.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(path_, ec);
  }

  std::filesystem::path path_;
  std::string previous_;
};

// A game folder of one test's own: a scratch folder with a DATA folder in
// it, made the current folder, since the host's loader and the module's save
// find the table at the relative path DATA\timecyc.dat. The folder that was
// current before is current again when this goes.
class GameFolder {
 public:
  explicit GameFolder(const std::string& name) : folder_(name) {}

  // Makes DATA and the folder the current one; false when either fails.
  bool Enter() {
    std::error_code ec;
    std::filesystem::create_directory(data(), ec);
    return !ec && folder_.MakeCurrent();
  }

  const std::filesystem::path& path() const { return folder_.path(); }
  std::filesystem::path data() const { return path() / "DATA"; }
  // DATA\timecyc.dat, the table the host reads and the module saves.
  std::filesystem::path table() const { return data() / "timecyc.dat"; }

 private:
  ScratchFolder folder_;
};

// A file's bytes as they stand; empty when it cannot be read.
inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
