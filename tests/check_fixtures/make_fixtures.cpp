// check_fixtures ROOT PACKAGE ARCHIVE: game folders for the player's check,
// one a case, under ROOT: executables of each build made by game_image.cpp,
// loaders, Sundial's module as the player's archive holds it (PACKAGE is the
// unpacked archive, ARCHIVE the zip itself), and the folder rights and
// attributes of the cases that need them. Run in the prefix where the check
// runs: it writes as a Windows user would, wide names and all.
#include <aclapi.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game_image.h"

namespace {

std::wstring root, package, archive;
bool failed = false;

void Fail(const std::wstring& what) {
  std::fwprintf(stderr, L"check_fixtures: %ls (error %lu)\n", what.c_str(), GetLastError());
  failed = true;
}

void Folder(const std::wstring& path) {
  if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) Fail(L"cannot make " + path);
}

void Write(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  if (file == INVALID_HANDLE_VALUE || !WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) ||
      written != bytes.size())
    Fail(L"cannot write " + path);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

void Copy(const std::wstring& from, const std::wstring& to) {
  if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) Fail(L"cannot copy " + from + L" to " + to);
}

// The player's archive itself, under its own name.
void CopyArchiveInto(const std::wstring& folder) {
  Copy(archive, folder + L"\\" + archive.substr(archive.find_last_of(L'\\') + 1));
}

std::vector<uint8_t> Text(const char* text) { return std::vector<uint8_t>(text, text + strlen(text)); }

std::vector<uint8_t> Game(int build) {
  GameImageSpec spec;
  spec.build = build;
  spec.imports = {"KERNEL32.dll", "USER32.dll"};
  return GameImage(spec);
}

std::vector<uint8_t> Dll(const std::vector<uint8_t>& data) {
  GameImageSpec spec;
  spec.dll = true;
  spec.imports = {"KERNEL32.dll"};
  spec.data = data;
  return GameImage(spec);
}

std::vector<uint8_t> Loader(bool wide) { return Dll(AsiText(wide)); }

// A game folder as a player has it once Sundial is in place: the game of
// the build, a loader, the module, and the time-cycle file.
std::wstring GameFolder(const std::wstring& name, int build, bool loader = true, bool module = true) {
  const std::wstring folder = root + L"\\" + name;
  Folder(folder);
  Write(folder + L"\\game.exe", Game(build));
  if (loader) Write(folder + L"\\dinput8.dll", Loader(false));
  if (module) Copy(package + L"\\sundial.asi", folder + L"\\sundial.asi");
  Folder(folder + L"\\DATA");
  Write(folder + L"\\DATA\\timecyc.dat", Text("// the game's table of the time cycle stands here\r\n"));
  return folder;
}

// Denies every user the adding of files to the folder; everything else stays allowed.
void RefuseNewFiles(const std::wstring& folder) {
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
  EXPLICIT_ACCESSW rules[2] = {};
  rules[0].grfAccessPermissions = FILE_ADD_FILE;
  rules[0].grfAccessMode = DENY_ACCESS;
  rules[1].grfAccessPermissions = GENERIC_ALL;
  rules[1].grfAccessMode = GRANT_ACCESS;
  for (EXPLICIT_ACCESSW& rule : rules) {
    rule.grfInheritance = NO_INHERITANCE;
    rule.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    rule.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
  }
  PACL acl = nullptr;
  if (SetEntriesInAclW(2, rules, nullptr, &acl) != ERROR_SUCCESS ||
      SetNamedSecurityInfoW(const_cast<LPWSTR>(folder.c_str()), SE_FILE_OBJECT,
                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
                            nullptr) != ERROR_SUCCESS)
    Fail(L"cannot refuse new files in " + folder);
  LocalFree(acl);
  FreeSid(everyone);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fputs("usage: check_fixtures ROOT PACKAGE ARCHIVE\n", stderr);
    return 2;
  }
  root = argv[1];
  package = argv[2];
  archive = argv[3];
  Folder(root);

  for (int build = 1; build <= 6; ++build) GameFolder(L"build " + std::to_wstring(build), build);
  GameFolder(L"unknown", 0);

  std::wstring folder = GameFolder(L"damaged", 1);
  std::vector<uint8_t> damaged = Game(1);
  damaged[GAME_IMAGE_PE_HEADER + 1] = 'X';  // "PX\0\0": the header its first header points to is not there
  Write(folder + L"\\game.exe", damaged);

  // Build 1 changed at each of the editor's sites in turn, one executable each.
  folder = GameFolder(L"changed code", 1);
  GameImageSpec changed;
  changed.build = 1;
  const std::pair<const wchar_t*, GameImageSpec::Site> sites[] = {{L"game.exe", GameImageSpec::FRAME_CALL},
                                                                  {L"game-branch.exe", GameImageSpec::DRAW_BRANCH},
                                                                  {L"game-jump.exe", GameImageSpec::DRAW_JUMP}};
  for (const auto& [name, site] : sites) {
    changed.changedSite = site;
    Write(folder + L"\\" + name, GameImage(changed));
  }

  // A DLL under a loader's name that loads no .asi files: a wrapper of another kind.
  folder = GameFolder(L"no loader", 1, false);
  Write(folder + L"\\dinput8.dll", Dll(Text("a wrapper of the game's input, nothing else")));

  // A loader under a name of the game's own imports, its ".asi" in UTF-16 letters.
  folder = GameFolder(L"imported loader", 1, false);
  GameImageSpec game;
  game.build = 1;
  game.imports = {"KERNEL32.dll", "gamesnd.dll"};
  Write(folder + L"\\game.exe", GameImage(game));
  Write(folder + L"\\gamesnd.dll", Loader(true));

  folder = GameFolder(L"in scripts", 1, true, false);
  Folder(folder + L"\\scripts");
  Copy(package + L"\\sundial.asi", folder + L"\\scripts\\sundial.asi");
  Write(folder + L"\\DATA\\timecyc.dat.bak", Text("// the table before the first save\r\n"));
  // The archive left beside a module in place is no mistake.
  CopyArchiveInto(folder);

  folder = GameFolder(L"two copies", 1);
  Copy(package + L"\\sundial.asi", folder + L"\\sundial - Copy.asi");

  folder = GameFolder(L"read-only table", 1);
  if (!SetFileAttributesW((folder + L"\\DATA\\timecyc.dat").c_str(), FILE_ATTRIBUTE_READONLY))
    Fail(L"cannot make the table read-only");

  folder = GameFolder(L"folder refuses", 1);
  RefuseNewFiles(folder + L"\\DATA");

  folder = GameFolder(L"asi txt", 1, true, false);
  Copy(package + L"\\sundial.asi", folder + L"\\sundial.asi.txt");

  folder = GameFolder(L"zip not unpacked", 1, true, false);
  CopyArchiveInto(folder);

  folder = GameFolder(L"own folder", 1, true, false);
  Folder(folder + L"\\sundial-1.0.0");
  Copy(package + L"\\sundial.asi", folder + L"\\sundial-1.0.0\\sundial.asi");

  folder = GameFolder(L"not the module", 1, true, false);
  Write(folder + L"\\sundial.asi", Loader(false));

  folder = GameFolder(L"several", 1);
  Write(folder + L"\\unins000.exe", Game(0));
  Copy(package + L"\\sundial-check.exe", folder + L"\\sundial-check.exe");

  folder = GameFolder(L"64-bit", 1);
  GameImageSpec wide;
  wide.build = 1;
  wide.sixtyFourBit = true;
  Write(folder + L"\\game.exe", GameImage(wide));

  folder = GameFolder(L"truncated", 1);
  std::vector<uint8_t> cut = Game(1);
  cut.resize(cut.size() / 2);
  Write(folder + L"\\game.exe", cut);

  folder = GameFolder(L"not a program", 1);
  Write(folder + L"\\game.exe", Text("A shortcut's text, not a program.\r\n"));

  folder = root + L"\\no game";
  Folder(folder);
  Copy(package + L"\\sundial.asi", folder + L"\\sundial.asi");
  return failed ? 1 : 0;
}
