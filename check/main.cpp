// sundial-check.exe: tells a player whether Sundial is in place in a game's
// folder, and if not, the first thing to mend. It reads files only: it
// writes nothing, and never runs or loads any of the game's files.
//
// Started from Explorer (a double-click, or a file or folder dropped on it)
// it has a console window of its own and waits for Enter before closing;
// from a command prompt it does not wait.
#include <windows.h>

#include "console.h"
#include "files.h"
#include "findings.h"

namespace {

// Cuts a file's name off its path, leaving its folder ("C:\\" whole).
bool CutToFolder(wchar_t* path) {
  wchar_t* last = wcsrchr(path, L'\\');
  if (!last) return false;
  last[last - path == 2 ? 1 : 0] = 0;
  return true;
}

// The folder the check looks at: the one given, the folder of a file
// dropped on it, or with nothing given, the folder it stands in.
CheckResult Start(int argc, wchar_t** argv) {
  wchar_t folder[PATH_CAPACITY];
  if (argc > 2) {
    Say(Line() << L"Cannot check: give one folder, or the game's executable (a name with spaces goes in quotes).");
    return CHECK_CANNOT;
  }
  if (argc == 2) {
    const DWORD n = GetFullPathNameW(argv[1], PATH_CAPACITY, folder, nullptr);
    if (n == 0 || n >= PATH_CAPACITY) {
      Say(Line() << L"Cannot check: " << argv[1] << L" is not a name of a folder.");
      return CHECK_CANNOT;
    }
    const DWORD attributes = GetFileAttributesW(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      Say(Line() << L"Cannot check: there is no folder or file " << folder << L".");
      return CHECK_CANNOT;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) CutToFolder(folder);
  } else {
    const DWORD n = GetModuleFileNameW(nullptr, folder, PATH_CAPACITY);
    if (n == 0 || n >= PATH_CAPACITY || !CutToFolder(folder)) {
      Say(Line() << L"Cannot check: the folder of this program is not known.");
      return CHECK_CANNOT;
    }
  }
  // "C:\Games\" and "C:\Games" alike, but "C:\" stays whole.
  size_t length = wcslen(folder);
  while (length > 3 && (folder[length - 1] == L'\\' || folder[length - 1] == L'/')) folder[--length] = 0;
  return CheckGameFolder(folder);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const CheckResult result = Start(argc, argv);
  if (OwnConsole()) WaitForEnter();
  return result;
}
