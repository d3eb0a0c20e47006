#include "model/module.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/wide_text.h"

namespace sim {

namespace {

HMODULE loaded = nullptr;
std::string loadedCopy;  // the file it was loaded from

// Modules loaded by AddModule, in load order, and the copies made for them.
std::vector<HMODULE> added;
std::vector<std::string> copies;

// A local static is built at first use, so a registrar in another source file can add to the list
// even if it runs before this file's own statics are set up.
std::vector<ImportOverride>& Overrides() {
  static std::vector<ImportOverride> overrides;
  return overrides;
}

// One count for all modules the overrides were applied to; each successful LoadModule clears it.
AllocationCounts allocations;

IMAGE_NT_HEADERS* NtHeaders(HMODULE module) {
  auto* base = reinterpret_cast<uint8_t*>(module);
  // A module handle is the address its image starts at, where the DOS header lies; e_lfanew is the
  // offset from there to the PE headers.
  return reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
}

void* CountingMalloc(size_t n) {
  ++allocations.malloc;
  return std::malloc(n);
}
void* CountingCalloc(size_t n, size_t size) {
  ++allocations.calloc;
  return std::calloc(n, size);
}
void* CountingRealloc(void* p, size_t n) {
  ++allocations.realloc;
  return std::realloc(p, n);
}
// Blocks the module allocated before its imports were rewritten can also end up here, so the
// module and this program must share one C runtime heap.
void CountingFree(void* p) {
  ++allocations.free;
  std::free(p);
}

const ImportOverrideRegistrar allocationOverrides[] = {
    ImportOverrideRegistrar{{"msvcrt.dll", "malloc", reinterpret_cast<const void*>(&CountingMalloc)}},
    ImportOverrideRegistrar{{"msvcrt.dll", "calloc", reinterpret_cast<const void*>(&CountingCalloc)}},
    ImportOverrideRegistrar{{"msvcrt.dll", "realloc", reinterpret_cast<const void*>(&CountingRealloc)}},
    ImportOverrideRegistrar{{"msvcrt.dll", "free", reinterpret_cast<const void*>(&CountingFree)}},
};

}  // namespace

ImportOverrideRegistrar::ImportOverrideRegistrar(const ImportOverride& override) { Overrides().push_back(override); }

AllocationCounts& ModuleAllocations() { return allocations; }

const char* ModuleFolder() {
  static std::string folder;
  if (folder.empty()) {
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    folder = Utf8FromWide(program);
    // Keeps everything up to and including the last backslash: C:\sim\host.exe becomes C:\sim\,
    // ready to have a file name appended.
    folder.erase(folder.find_last_of('\\') + 1);
  }
  return folder.c_str();
}

namespace {

// A bare file name is looked for beside the simulated host; a path is
// taken from the current folder.
std::string ModulePath(const char* file) {
  if (!std::strpbrk(file, "/\\:")) return ModuleFolder() + std::string(file);
  wchar_t path[MAX_PATH];
  GetFullPathNameW(WideFromUtf8(file).c_str(), MAX_PATH, path, nullptr);
  return Utf8FromWide(path);
}

// A file loaded before in this process is loaded again as a copy of its
// own. A module whose hooks lead into it pins itself, and a LoadLibrary of
// the file it came from then gives back that instance, running neither its
// static initialisation nor its DllMain against the host as the next test
// laid it; a copy is a module of its own. The first load takes the file
// itself, so a run that loads the module once (every run of the tools)
// writes nothing beside it or in the temporary folder. A pinned copy's file
// cannot go while its process runs, so each process keeps its copies in a
// folder named by its id and start time, and the first copy of a later
// process removes the folders of processes that have ended.
constexpr wchar_t COPIES_PREFIX[] = L"sundial-module-copies-";

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return temp;
}

uint64_t StartTime(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return uint64_t(created.dwHighDateTime) << 32 | created.dwLowDateTime;
}

// Whether the process that made a folder of copies has ended: its id gone,
// taken by a process started at another time, or the process exited.
bool Ended(DWORD id, uint64_t start) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (!process) return GetLastError() != ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool ended = StartTime(process) != start || (GetExitCodeProcess(process, &code) && code != STILL_ACTIVE);
  CloseHandle(process);
  return ended;
}

// Removes all it can of a folder: a file that cannot go leaves the rest
// going, and another process removing the same folder at once stops nothing.
void RemoveFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::vector<std::filesystem::path> held;  // parents before what they hold
  for (std::filesystem::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error))
    held.push_back(entry->path());
  for (auto p = held.rbegin(); p != held.rend(); ++p) std::filesystem::remove(*p, error);
  std::filesystem::remove(folder, error);
}

void RemoveCopiesOfEndedProcesses() {
  const std::wstring temp = TempFolder();
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((temp + COPIES_PREFIX + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // "sundial-module-copies-ID-START"
    const wchar_t* id = found.cFileName + std::wcslen(COPIES_PREFIX);
    wchar_t* dash = nullptr;
    const unsigned long processId = std::wcstoul(id, &dash, 10);
    if (dash == id || *dash != L'-') continue;
    wchar_t* end = nullptr;
    const unsigned long long start = std::wcstoull(dash + 1, &end, 10);
    if (end == dash + 1 || *end != L'\0' || !Ended(processId, start)) continue;
    RemoveFolder(temp + found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// This process's folder of copies, made with its first copy. When the
// process ends with all its modules gone, the folder goes too.
struct OwnCopyFolder {
  std::string path;  // UTF-8, ending in a backslash; empty until made
  ~OwnCopyFolder() {
    if (!path.empty()) RemoveDirectoryW(WideFromUtf8(path.substr(0, path.size() - 1)).c_str());
  }
} ownCopyFolder;

const std::string& CopyFolder() {
  if (ownCopyFolder.path.empty()) {
    RemoveCopiesOfEndedProcesses();
    ownCopyFolder.path = CopyFolderOf(GetCurrentProcess());
    CreateDirectoryW(WideFromUtf8(ownCopyFolder.path).c_str(), nullptr);
  }
  return ownCopyFolder.path;
}

// A copy of the file under the name given (its own name when none is), in
// a folder of its own; empty when it cannot be made.
std::string NewCopy(const std::string& path, const char* name) {
  const std::string folder = NewCopyFolder();
  if (folder.empty()) return "";
  const std::string copy = folder + (name ? std::string(name) : path.substr(path.find_last_of('\\') + 1));
  if (!CopyFileW(WideFromUtf8(path).c_str(), WideFromUtf8(copy).c_str(), TRUE)) {
    const DWORD error = GetLastError();
    RemoveDirectoryW(WideFromUtf8(folder).c_str());
    SetLastError(error);
    return "";
  }
  return copy;
}

// The copy and its folder go, unless a pinned module still holds the file.
void RemoveCopy(const std::string& copy) {
  if (!DeleteFileW(WideFromUtf8(copy).c_str())) return;
  RemoveDirectoryW(WideFromUtf8(copy.substr(0, copy.find_last_of('\\'))).c_str());
}

std::string loadFailure;

// A file's PE headers, as far as they say what it is.
struct Headers {
  bool pe = false;
  IMAGE_FILE_HEADER file{};
  WORD magic = 0;
  bool code = false;         // a code section with bytes in the file
  bool discardable = false;  // a section with bytes in the file that is not loaded: debug information
};

Headers ReadHeaders(const std::string& path) {
  Headers h;
  IMAGE_DOS_HEADER dos{};
  DWORD signature = 0;
  FILE* file = OpenFile(path, "rb");
  // Each step runs only if the one before it succeeded, so pe also means that the file now stands
  // at its section table. The last seek skips the rest of the optional header, less the magic
  // already read: for a size of 224 it moves 222 bytes on.
  h.pe = file && std::fread(&dos, sizeof dos, 1, file) == 1 && dos.e_magic == IMAGE_DOS_SIGNATURE &&
         std::fseek(file, dos.e_lfanew, SEEK_SET) == 0 && std::fread(&signature, sizeof signature, 1, file) == 1 &&
         signature == IMAGE_NT_SIGNATURE && std::fread(&h.file, sizeof h.file, 1, file) == 1 &&
         std::fread(&h.magic, sizeof h.magic, 1, file) == 1 &&
         std::fseek(file, long(h.file.SizeOfOptionalHeader) - long(sizeof h.magic), SEEK_CUR) == 0;
  IMAGE_SECTION_HEADER section{};
  for (int i = 0; h.pe && i < h.file.NumberOfSections && std::fread(&section, sizeof section, 1, file) == 1; ++i) {
    h.code |= (section.Characteristics & IMAGE_SCN_CNT_CODE) && section.SizeOfRawData > 0;
    h.discardable |= (section.Characteristics & IMAGE_SCN_MEM_DISCARDABLE) && section.SizeOfRawData > 0;
  }
  if (file) std::fclose(file);
  return h;
}

// Why a file cannot be a plug-in, seen in its headers before the system is
// asked: a program loads as a DLL under Wine and runs nothing of its own,
// and a symbols file keeps the section list of its module without the code.
// Empty when it may be one.
std::string NotAPlugIn(const std::string& path) {
  const Headers h = ReadHeaders(path);
  // A file without readable PE headers is let through, so that the system refuses it and
  // WhyNotLoaded can give the reason with its error code.
  if (!h.pe) return "";
  if (!(h.file.Characteristics & IMAGE_FILE_DLL)) return "it is a program, not a plug-in";
  // This case must come before the next one, whose test holds for it as well.
  if (!h.code && h.discardable) return "it is a symbols file (debug information without code), not a plug-in";
  if (!h.code) return "it holds no code, not a plug-in";
  return "";
}

// What the file is, read from its headers, for a load the system refused.
std::string WhyNotLoaded(const std::string& path, DWORD code) {
  const std::string error = " (error " + std::to_string(code) + ")";
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  // The tests go from the outside in: a missing file has no attributes, a folder has no headers,
  // and only a 32-bit DLL gets as far as being judged by the error code.
  if (attributes == INVALID_FILE_ATTRIBUTES) return "not found" + error;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "a folder, not a DLL" + error;
  const Headers h = ReadHeaders(path);
  if (!h.pe || !(h.file.Characteristics & IMAGE_FILE_DLL)) return "not a DLL" + error;
  if (h.file.Machine != IMAGE_FILE_MACHINE_I386 || h.magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
    return "not 32-bit" + error;
  if (code == ERROR_DLL_INIT_FAILED) return "its initialisation failed" + error;
  return "the system refused it" + error;
}

HMODULE LoadWithOverrides(const std::string& path) {
  HMODULE module = LoadLibraryW(WideFromUtf8(path).c_str());
  if (!module) return nullptr;
  // The result is not looked at, since a module need not import every function in the list.
  for (const ImportOverride& o : Overrides()) PatchImport(module, o.dll, o.function, o.replacement);
  return module;
}

}  // namespace

std::string CopyFolderOf(HANDLE process) {
  return Utf8FromWide(TempFolder() + COPIES_PREFIX + std::to_wstring(GetProcessId(process)) + L"-" +
                      std::to_wstring(StartTime(process))) +
         "\\";
}

std::string NewCopyFolder() {
  static int made = 0;
  const std::string folder = CopyFolder() + std::to_string(++made);
  if (!CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr)) return "";
  return folder + "\\";
}

HMODULE LoadModule(const char* file) {
  UnloadModule();
  const std::string path = ModulePath(file);
  // The file is named as given: its full path would read "Z:\..." under Wine.
  const std::string refusal = NotAPlugIn(path);
  if (!refusal.empty()) {
    loadFailure = std::string(file) + ": " + refusal;
    return nullptr;
  }
  // A file that is not there, or a folder, is left to the system to refuse.
  const bool loadedBefore = GetModuleHandleW(WideFromUtf8(path).c_str()) != nullptr;
  const std::string copy = loadedBefore ? NewCopy(path, nullptr) : std::string();
  const DWORD copyError = GetLastError();
  if (loadedBefore && copy.empty()) {
    loadFailure = std::string(file) + ": loaded already, and no copy can be made to load afresh (error " +
                  std::to_string(copyError) + ")";
    return nullptr;
  }
  loaded = LoadWithOverrides(copy.empty() ? path : copy);
  if (!loaded) {
    const DWORD code = GetLastError();
    if (!copy.empty()) RemoveCopy(copy);
    loadFailure = std::string(file) + ": " + WhyNotLoaded(path, code);
    return nullptr;
  }
  loadedCopy = copy;
  loadFailure.clear();
  allocations = AllocationCounts{};
  return loaded;
}

HMODULE AddModule(const char* file, const char* copyName) {
  std::string path = ModulePath(file);
  if (copyName) {
    const std::string copy = NewCopy(path, copyName);
    if (copy.empty()) return nullptr;
    copies.push_back(copy);
    path = copy;
  }
  HMODULE module = LoadWithOverrides(path);
  if (module) added.push_back(module);
  return module;
}

void UnloadAddedModules() {
  for (auto m = added.rbegin(); m != added.rend(); ++m) FreeLibrary(*m);
  added.clear();
  for (const std::string& copy : copies) RemoveCopy(copy);
  copies.clear();
}

void UnloadModule() {
  if (loaded) FreeLibrary(loaded);
  loaded = nullptr;
  if (!loadedCopy.empty()) RemoveCopy(loadedCopy);
  loadedCopy.clear();
}

HMODULE LoadedModule() { return loaded; }

const std::string& ModuleLoadFailure() { return loadFailure; }

bool InLoadedModule(uint32_t address) {
  const auto base = reinterpret_cast<uintptr_t>(loaded);
  if (!base) return false;
  // The end is exclusive: with base 0x10000000 and an image size of 0x5000, 0x10004FFF is inside
  // and 0x10005000 is not.
  return address >= base && address < base + NtHeaders(loaded)->OptionalHeader.SizeOfImage;
}

std::vector<ModuleSection> LoadedModuleWritableSections() {
  std::vector<ModuleSection> sections;
  if (!loaded) return sections;
  auto* base = reinterpret_cast<uint8_t*>(loaded);
  const IMAGE_NT_HEADERS* nt = NtHeaders(loaded);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    // VirtualSize is the size in memory, which also covers zero-initialised data that takes no
    // room in the file. The pointers hold only until the module is unloaded.
    if (section->Characteristics & IMAGE_SCN_MEM_WRITE)
      sections.push_back({base + section->VirtualAddress, uint32_t(section->Misc.VirtualSize)});
  }
  return sections;
}

bool PatchImport(HMODULE module, const char* dll, const char* function, const void* replacement) {
  auto* base = reinterpret_cast<uint8_t*>(module);
  const IMAGE_DATA_DIRECTORY& dir = NtHeaders(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!dir.VirtualAddress) return false;
  for (auto* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); desc->Name; ++desc) {
    if (_stricmp(reinterpret_cast<const char*>(base + desc->Name), dll) != 0) continue;
    // The two arrays run in parallel: names still tells what each entry imports, while slots holds
    // the addresses the loader filled in and the module calls through. A match at the third name
    // therefore means rewriting the third slot.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      // An import by ordinal has no name, and its value would be misread as the offset of one.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      DWORD old;
      // The table may lie in read-only memory once the module is loaded, so it is opened for this
      // one write and then given back its former protection.
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
      slots->u1.Function = reinterpret_cast<uintptr_t>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
      return true;
    }
  }
  return false;
}

}  // namespace sim
