#include "findings.h"

#include <windows.h>

#include "console.h"
#include "files.h"
#include "host/build.h"
#include "host/host_binding.h"
#include "patch/editor_hooks.h"
#include "patch/patch.h"
#include "pe_image.h"

namespace {

// The largest file read whole: well above any build of the game's executable.
constexpr uint32_t PROGRAM_LIMIT = 256u << 20;
constexpr uint32_t MODULE_LIMIT = 16u << 20;

// The module as its version resource names it (src/version.rc.in).
constexpr const wchar_t* MODULE_PRODUCT = L"Sundial";
constexpr const wchar_t* MODULE_FILE = L"sundial.asi";

// Names under which ASI loaders are commonly put beside a game: system DLLs
// that a game loads from its own folder before Windows' own.
constexpr const wchar_t* LOADER_NAMES[] = {
    L"dinput8.dll", L"dinput.dll",  L"dsound.dll",    L"version.dll", L"winmm.dll",      L"d3d8.dll",
    L"d3d9.dll",    L"d3d10.dll",   L"d3d11.dll",     L"dxgi.dll",    L"ddraw.dll",      L"wininet.dll",
    L"winhttp.dll", L"msacm32.dll", L"xinput1_3.dll", L"msvfw32.dll", L"xinput9_1_0.dll"};

struct Check {
  const wchar_t* folder;
  Line verdict;
  bool mended = false;
  bool cannotCheck = false;
  // DLL names the folder's programs import, lower case aside.
  static constexpr uint32_t MAX_IMPORTS = 128;
  wchar_t imports[MAX_IMPORTS][64];
  uint32_t importCount = 0;
};

// The first thing to mend is the one the verdict names.
void Mend(Check& check, const Line& what) {
  if (check.mended) return;
  check.mended = true;
  check.verdict = what;
}

void SayError(Line& line, const wchar_t* what, uint32_t error) {
  line << what << L" (Windows error " << error << L")";
  Say(line);
}

// Says why a file could not be read; true when it was.
bool SayRead(Line& line, ReadStatus status, const FileBytes& file) {
  switch (status) {
    case READ_OK:
      return true;
    case READ_CANNOT_OPEN:
      SayError(line, L"cannot be opened: another program may hold it, or Windows does not let you read it", file.error);
      return false;
    case READ_TOO_LARGE:
      Say(line << L"too large to be the game's file; not looked into");
      return false;
    default:
      SayError(line, L"cannot be read to its end", file.error);
      return false;
  }
}

// Says what is wrong with a file that is no 32-bit Windows program.
void SayBadProgram(Line& line, PeStatus status) {
  switch (status) {
    case PE_NOT_A_PROGRAM:
      line << L"not a Windows program";
      break;
    case PE_TRUNCATED:
      line << L"cut short: the file ends before what its own headers say it holds (a damaged or incomplete copy)";
      break;
    case PE_SECTIONS_OUT_OF_RANGE:
      line << L"damaged: its table of sections lies outside the file";
      break;
    case PE_64_BIT:
      line << L"a 64-bit program, not the game (the game is a 32-bit program)";
      break;
    default:
      line << L"damaged: its headers do not hold together";
      break;
  }
  Say(line);
}

bool HoldsAsiText(const FileBytes& file) {
  for (uint32_t i = 0; i + 4 <= file.size; ++i) {
    const uint8_t* p = file.data + i;
    if (p[0] == '.' && (p[1] | 0x20) == 'a' && (p[2] | 0x20) == 's' && (p[3] | 0x20) == 'i') return true;
    if (i + 8 <= file.size && p[0] == '.' && !p[1] && (p[2] | 0x20) == 'a' && !p[3] && (p[4] | 0x20) == 's' && !p[5] &&
        (p[6] | 0x20) == 'i' && !p[7])
      return true;
  }
  return false;
}

// The build whose probe address holds the signature, in probe order as the
// module probes; 0 for none. The executable is mapped at its own base.
int32_t BuildOf(const PeImage& image) {
  for (int32_t build = 1; build <= 6; ++build) {
    const uint8_t* bytes = BytesAtAddress(image, host_address::BUILD_PROBES[build - 1], 4);
    if (!bytes) continue;
    const uint32_t value =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    if (value == BUILD_SIGNATURE) return build;
  }
  return 0;
}

// The first of the editor's three sites that the install would refuse, as
// the file holds it: the per-frame call must be a call, the drawing
// branch must lead to the host's drawing step, and the jump site must hold
// no call or jump out of the image. 0 when all three are as it expects.
uint32_t RefusedSite(const PeImage& image) {
  using namespace host_address;
  const uint8_t* call = BytesAtAddress(image, SITE_FRAME_CALL, RELATIVE_BRANCH_SIZE);
  if (!call || call[0] != OPCODE_CALL_REL32) return SITE_FRAME_CALL;
  const uint8_t* branch = BytesAtAddress(image, SITE_DRAW_BRANCH, 1);
  if (!branch || branch[0] != DRAW_BRANCH_TO_STEP) return SITE_DRAW_BRANCH;
  const uint8_t* jump = BytesAtAddress(image, SITE_DRAW_JUMP, RELATIVE_BRANCH_SIZE);
  if (!jump) return SITE_DRAW_JUMP;
  if (jump[0] == OPCODE_CALL_REL32 || jump[0] == OPCODE_JMP_REL32) {
    const uint32_t rel = uint32_t(jump[1]) | uint32_t(jump[2]) << 8 | uint32_t(jump[3]) << 16 | uint32_t(jump[4]) << 24;
    const uint32_t target = SITE_DRAW_JUMP + RELATIVE_BRANCH_SIZE + rel;
    if (target - image.imageBase >= image.sizeOfImage) return SITE_DRAW_JUMP;
  }
  return 0;
}

void KeepImport(void* context, const char* name, uint32_t length) {
  Check& check = *static_cast<Check*>(context);
  if (check.importCount == Check::MAX_IMPORTS || length >= 64) return;
  wchar_t* kept = check.imports[check.importCount++];
  for (uint32_t i = 0; i < length; ++i) kept[i] = wchar_t(uint8_t(name[i]));
  kept[length] = 0;
}

bool ProductIsSundial(const PeImage& image) {
  wchar_t product[64];
  return VersionString(image, L"ProductName", product, 64) && SameName(product, MODULE_PRODUCT);
}

// The module, and not the check or another program of Sundial's, with its version.
bool IsSundialModule(const PeImage& image, wchar_t* version, uint32_t capacity) {
  wchar_t original[64];
  return ProductIsSundial(image) && VersionString(image, L"OriginalFilename", original, 64) &&
         SameName(original, MODULE_FILE) && VersionString(image, L"FileVersion", version, capacity);
}

// 1. The builds of the folder's programs.
void CheckPrograms(Check& check, const Folder& folder) {
  uint32_t programs = 0, unread = 0, recognised = 0, editorBuilds = 0, editorReady = 0;
  int32_t otherBuild = 0;
  const wchar_t* changed = nullptr;
  for (uint32_t i = 0; i < folder.count; ++i) {
    const FolderEntry& entry = folder.entries[i];
    if (IsFolder(entry) || !EndsWith(entry.name, L".exe")) continue;
    ++programs;
    wchar_t path[PATH_CAPACITY];
    Line line;
    line << entry.name << L": ";
    FileBytes file;
    if (!JoinPath(path, check.folder, entry.name)) {
      Say(line << L"its path is too long to be read");
      ++unread;
      continue;
    }
    if (!SayRead(line, ReadWholeFile(path, PROGRAM_LIMIT, &file), file)) {
      ++unread;
      continue;
    }
    PeImage image;
    const PeStatus status = ReadPe(file.data, file.size, &image);
    if (status != PE_OK) {
      SayBadProgram(line, status);
    } else if (ProductIsSundial(image)) {
      --programs;  // the check itself, as in the archive's own folder
      Say(line << L"Sundial's check, not the game");
    } else {
      ForEachImport(image, KeepImport, &check);
      const int32_t build = BuildOf(image);
      if (build == 0) {
        Say(line << L"not one of the six known builds (if this is the game, it may be a changed or protected "
                    L"executable, whose code on disk differs from what runs)");
      } else {
        ++recognised;
        line << L"build " << uint32_t(build) << (build == EDITOR_HOOKS_BUILD ? L", " : L"; ");
        if (build == EDITOR_HOOKS_BUILD) {
          ++editorBuilds;
          Say(line << L"the one build the editor comes up in");
          Line sites;
          sites << entry.name << L": ";
          if (const uint32_t site = RefusedSite(image)) {
            sites << L"the game's code at ";
            sites.Hex(site) << L" is not as build " << uint32_t(build)
                            << L" has it, so Sundial leaves the game alone and the editor does not come up";
            if (!changed) changed = entry.name;
          } else {
            sites << L"the editor's three places in the game's code are as build " << uint32_t(build) << L" has them";
            ++editorReady;
          }
          Say(sites);
        } else {
          if (!otherBuild) otherBuild = build;
          Say(line << L"the editor comes up in build " << uint32_t(EDITOR_HOOKS_BUILD) << L" only, not in this one");
        }
      }
    }
    FreeFile(&file);
  }
  Line mend;
  if (programs == 0) {
    Say(Line() << L"No program (.exe) of the game in this folder.");
    Mend(check, mend << L"This is not the game's folder: put sundial-check.exe beside the game's executable and start "
                        L"it there, or drop the game's executable or its folder on it.");
  } else if (unread == programs) {
    check.cannotCheck = true;
  } else if (recognised == 0) {
    Mend(check,
         mend << L"None of the programs here is one of the six builds of the game that Sundial knows, so it "
                 L"changes nothing and the editor does not come up (see \"Which build of the game\" in README.txt).");
  } else if (editorBuilds == 0) {
    Mend(check, mend << L"The game here is build " << uint32_t(otherBuild) << L": the editor comes up in build "
                     << uint32_t(EDITOR_HOOKS_BUILD) << L" only (see \"Which build of the game\" in README.txt).");
  } else if (editorReady == 0) {
    Mend(check, mend << changed
                     << L" is changed where the editor hooks in (a patched or protected executable): "
                        L"the editor comes up only with the build's own, unchanged executable.");
  }
}

// Case aside, as Windows compares names.
bool Contains(const wchar_t* name, const wchar_t* part) {
  const int n = int(wcslen(part));
  for (const wchar_t* at = name; wcslen(at) >= size_t(n); ++at)
    if (CompareStringOrdinal(at, n, part, n, TRUE) == CSTR_EQUAL) return true;
  return false;
}

bool Imported(const Check& check, const wchar_t* name) {
  for (uint32_t i = 0; i < check.importCount; ++i)
    if (SameName(check.imports[i], name)) return true;
  return false;
}

bool CommonLoaderName(const wchar_t* name) {
  for (const wchar_t* known : LOADER_NAMES)
    if (SameName(known, name)) return true;
  return false;
}

// 2. The ASI loader: a DLL beside the game, under a name it loads, that names .asi files.
void CheckLoader(Check& check, const Folder& folder) {
  bool found = false;
  for (uint32_t i = 0; i < folder.count; ++i) {
    const FolderEntry& entry = folder.entries[i];
    if (IsFolder(entry) || !EndsWith(entry.name, L".dll")) continue;
    if (!Imported(check, entry.name) && !CommonLoaderName(entry.name)) continue;
    wchar_t path[PATH_CAPACITY];
    FileBytes file;
    if (!JoinPath(path, check.folder, entry.name) || ReadWholeFile(path, PROGRAM_LIMIT, &file) != READ_OK) continue;
    PeImage image;
    const PeStatus status = ReadPe(file.data, file.size, &image);
    if (HoldsAsiText(file)) {
      Line line;
      if (status == PE_OK && image.isDll) {
        found = true;
        Say(line << L"ASI loader: " << entry.name
                 << (Imported(check, entry.name) ? L" (a DLL the game imports)" : L""));
      } else if (status == PE_64_BIT) {
        Say(line << entry.name << L": a 64-bit ASI loader, which this 32-bit game cannot load");
      }
    }
    FreeFile(&file);
  }
  if (!found) {
    Say(Line() << L"ASI loader: none found in the game's folder");
    Mend(check, Line() << L"Install an ASI loader for the game: without one, sundial.asi is never loaded (see \"ASI "
                          L"loaders\" in README.txt).");
  }
}

// Where loaders look for .asi files, and how the player reads each place.
struct Place {
  const wchar_t* folder;  // below the game's folder; empty for the folder itself
  const wchar_t* said;
};
constexpr Place LOADER_PLACES[] = {{L"", L"in the game's folder"},
                                   {L"scripts", L"in scripts\\, where ASI loaders look"},
                                   {L"plugins", L"in plugins\\, where ASI loaders look"}};

bool IsLoaderPlace(const wchar_t* name) {
  for (const Place& place : LOADER_PLACES)
    if (place.folder[0] && SameName(place.folder, name)) return true;
  return false;
}

// "scripts\" before a name below the game's folder.
void PlacedName(Line& line, const wchar_t* below, const wchar_t* name) {
  if (below[0]) line << below << L"\\";
  line << name;
}

// What the search found. A module left in its zip, under a .txt name or in
// a folder no loader looks in is the thing to mend only when no copy stands
// where a loader finds it; beside one, it is said and left alone.
struct ModuleSearch {
  uint32_t copies = 0;
  uint32_t strangers = 0;  // files named sundial.asi that are not the module
  bool mistake = false;
  Line mistakeMend;
};

void Mistake(ModuleSearch& search, const Line& mend) {
  if (!search.mistake) search.mistakeMend = mend;
  search.mistake = true;
}

// Looks at the .asi files of one folder; with `loaded` false, a folder no loader looks in.
void CheckModulesIn(Check& check, const wchar_t* below, const wchar_t* said, bool loaded, ModuleSearch& search) {
  wchar_t path[PATH_CAPACITY];
  Folder folder;
  if (!JoinPath(path, check.folder, below) || !ListFolder(path, &folder)) return;
  for (uint32_t i = 0; i < folder.count; ++i) {
    const FolderEntry& entry = folder.entries[i];
    if (IsFolder(entry)) continue;
    const bool asi = EndsWith(entry.name, L".asi");
    const bool namedLikeIt = StartsWith(entry.name, L"sundial");
    if (!asi && !namedLikeIt) continue;
    wchar_t file[PATH_CAPACITY];
    FileBytes bytes;
    if (!JoinPath(file, path, entry.name)) continue;
    Line line;
    PlacedName(line, below, entry.name);
    line << L": ";
    if (ReadWholeFile(file, MODULE_LIMIT, &bytes) != READ_OK) {
      if (asi && SameName(entry.name, MODULE_FILE)) Say(line << L"cannot be read");
      continue;
    }
    PeImage image;
    wchar_t version[64];
    const bool sundial = ReadPe(bytes.data, bytes.size, &image) == PE_OK && IsSundialModule(image, version, 64);
    FreeFile(&bytes);
    Line mend;
    if (sundial && asi && loaded) {
      ++search.copies;
      Say(line << L"Sundial " << version << L", " << said);
    } else if (sundial && asi) {
      Say(line << L"Sundial " << version << L", in a folder no ASI loader looks in");
      mend << L"Move ";
      PlacedName(mend, below, entry.name);
      Mistake(search, mend << L" into the game's folder: ASI loaders do not look in " << below << L"\\.");
    } else if (sundial && loaded && Contains(entry.name, L".asi")) {
      Say(line << L"Sundial's module, but its name does not end in .asi, so no loader loads it");
      mend << L"Rename ";
      PlacedName(mend, below, entry.name);
      Mistake(search, mend << L" to sundial.asi (Windows may hide the last part of a name: see \"Nothing happens\" in "
                              L"README.txt).");
    } else if (namedLikeIt && EndsWith(entry.name, L".zip") && !below[0]) {
      Say(line << L"Sundial's archive: a loader cannot load sundial.asi from inside it");
      Mistake(search, mend << L"Unpack " << entry.name << L" and copy sundial.asi from it into the game's folder.");
    } else if (asi && SameName(entry.name, MODULE_FILE) && loaded) {
      ++search.strangers;
      Say(line << L"not Sundial's module, though it has its name");
      Mend(check, mend << L"Replace " << entry.name << L" with the sundial.asi from Sundial's archive.");
    }
  }
  FreeFolder(&folder);
}

// 3. sundial.asi itself, its copies and the mistakes the guide lists.
void CheckModule(Check& check, const Folder& game) {
  ModuleSearch search;
  for (const Place& place : LOADER_PLACES) {
    const wchar_t* below = place.folder;
    if (below[0]) {
      below = nullptr;
      for (uint32_t i = 0; i < game.count; ++i)
        if (IsFolder(game.entries[i]) && SameName(game.entries[i].name, place.folder)) below = game.entries[i].name;
      if (!below) continue;
    }
    CheckModulesIn(check, below, place.said, true, search);
  }
  // A folder of the game's that no loader looks in: DATA, or the archive unpacked into a folder of its own.
  for (uint32_t i = 0; i < game.count; ++i)
    if (IsFolder(game.entries[i]) && !IsLoaderPlace(game.entries[i].name))
      CheckModulesIn(check, game.entries[i].name, L"", false, search);
  if (search.copies > 1) {
    Say(Line() << search.copies
               << L" copies of Sundial: only one of them runs the editor, and which one depends on the ASI loader");
    Mend(check, Line() << L"Keep one copy of Sundial and delete the others.");
  } else if (search.copies == 0 && search.mistake) {
    Mend(check, search.mistakeMend);
  } else if (search.copies == 0 && !search.strangers) {
    Say(Line() << L"sundial.asi: not in the game's folder, nor in scripts\\ or plugins\\");
    Mend(check, Line() << L"Copy sundial.asi into the game's folder (see \"Installing\" in README.txt).");
  }
}

// Whether Windows lets this user add a file to the folder, by its security.
// A folder's read-only attribute refuses nothing, so it is not asked.
bool FolderTakesNewFiles(const wchar_t* path, bool* known) {
  *known = false;
  DWORD needed = 0;
  const SECURITY_INFORMATION asked =
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  GetFileSecurityW(path, asked, nullptr, 0, &needed);
  if (needed == 0) return true;
  auto* descriptor = static_cast<PSECURITY_DESCRIPTOR>(HeapAlloc(GetProcessHeap(), 0, needed));
  HANDLE token = nullptr, impersonation = nullptr;
  BOOL granted = TRUE;
  if (descriptor && GetFileSecurityW(path, asked, descriptor, needed, &needed) &&
      OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &token) &&
      DuplicateToken(token, SecurityImpersonation, &impersonation)) {
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    PRIVILEGE_SET privileges;
    DWORD privilegesSize = sizeof privileges, access = 0;
    if (AccessCheck(descriptor, impersonation, FILE_ADD_FILE, &mapping, &privileges, &privilegesSize, &access,
                    &granted))
      *known = true;
  }
  if (impersonation) CloseHandle(impersonation);
  if (token) CloseHandle(token);
  if (descriptor) HeapFree(GetProcessHeap(), 0, descriptor);
  return *known ? granted != FALSE : true;
}

// 4. DATA\timecyc.dat: there, and replaceable by a save.
void CheckTable(Check& check, const Folder& game) {
  const wchar_t* data = nullptr;
  for (uint32_t i = 0; i < game.count; ++i)
    if (IsFolder(game.entries[i]) && SameName(game.entries[i].name, L"DATA")) data = game.entries[i].name;
  wchar_t folder[PATH_CAPACITY], table[PATH_CAPACITY], backup[PATH_CAPACITY];
  if (!data) {
    Say(Line() << L"DATA: no such folder here, so no DATA\\timecyc.dat");
    Mend(check, Line() << L"This folder has no DATA\\timecyc.dat: it is not the game's folder, or the game's files are "
                          L"incomplete.");
    return;
  }
  if (!JoinPath(folder, check.folder, data) || !JoinPath(table, folder, L"timecyc.dat") ||
      !JoinPath(backup, folder, L"timecyc.dat.bak"))
    return;
  const DWORD attributes = GetFileAttributesW(table);
  Line line;
  line << data << L"\\timecyc.dat: ";
  bool known;
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Say(line << L"not found");
    Mend(check,
         Line() << L"DATA\\timecyc.dat is missing: it is not the game's folder, or the game's files are incomplete.");
  } else if (attributes & FILE_ATTRIBUTE_READONLY) {
    Say(line << L"read-only, so a save cannot replace it");
    Mend(check,
         Line() << L"Clear \"Read-only\" in the properties of DATA\\timecyc.dat, so that a save can replace it.");
  } else if (!FolderTakesNewFiles(folder, &known)) {
    Say(line << L"there, but Windows does not let you add files to " << data
             << L"\\, so a save cannot write the new table beside it");
    Mend(check, Line() << L"Give your account leave to change the DATA folder (its properties, Security), or move the "
                          L"game to a folder of your own.");
  } else {
    Say(line << L"there, and a save can replace it");
  }
  if (GetFileAttributesW(backup) != INVALID_FILE_ATTRIBUTES)
    Say(Line() << data << L"\\timecyc.dat.bak: there: the table as it was before Sundial first saved over it");
}

// One check a run; its import list is large for the stack.
Check check;

}  // namespace

CheckResult CheckGameFolder(const wchar_t* folder) {
  check.folder = folder;
  Say(Line() << L"Sundial " SUNDIAL_VERSION L" check of " << folder);
  Folder game;
  if (!ListFolder(folder, &game)) {
    Line line;
    SayError(line, L"Cannot check: the folder cannot be read", game.error);
    return CHECK_CANNOT;
  }
  CheckPrograms(check, game);
  CheckLoader(check, game);
  CheckModule(check, game);
  CheckTable(check, game);
  FreeFolder(&game);
  if (check.cannotCheck) {
    Say(Line() << L"Cannot check: none of the programs in this folder could be read.");
    return CHECK_CANNOT;
  }
  if (check.mended) {
    Say(Line() << L"To mend: " << check.verdict.Text());
    return CHECK_MEND;
  }
  Say(Line() << L"Ready: start the game and switch the editor on (see \"Controls\" in README.txt).");
  return CHECK_READY;
}
