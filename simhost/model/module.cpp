/*
 * Loads DLLs into this process and points chosen entries of their import tables at replacements,
 * among them counting versions of the C allocation routines. One main module is held in loaded,
 * further ones in added, along with the file copies made for them. Registrars fill the override
 * list, and each load applies it once LoadLibraryW has returned, so what a module calls from its
 * static initialisation or DllMain still reaches the real functions. LoadModule leaves the reason
 * for a refusal in loadFailure, while AddModule only returns null.
 */
#include "model/module.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/wide_text.h"

namespace sim {

namespace {

HMODULE loaded = nullptr;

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

// Copies live under the temporary folder, one folder per process.
std::string CopyFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string folder = Utf8FromWide(temp) + "sundial-module-copies-" + std::to_string(GetCurrentProcessId());
  // A later call finds the folder already there; the creation then fails, and the same path is
  // returned all the same.
  CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
  return folder + "\\";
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

HMODULE LoadModule(const char* file) {
  // The old module goes first, so after a failed load none is loaded. It also makes a repeated
  // load of the same file a real one: while a file is still loaded, LoadLibraryW only raises its
  // reference count and runs no initialisation again.
  UnloadModule();
  const std::string path = ModulePath(file);
  // The file is named as given: its full path would read "Z:\..." under Wine.
  const std::string refusal = NotAPlugIn(path);
  if (!refusal.empty()) {
    loadFailure = std::string(file) + ": " + refusal;
    return nullptr;
  }
  loaded = LoadWithOverrides(path);
  if (!loaded) {
    loadFailure = std::string(file) + ": " + WhyNotLoaded(path, GetLastError());
    return nullptr;
  }
  loadFailure.clear();
  // Cleared last, so counting starts from zero for a module that is ready to use.
  allocations = AllocationCounts{};
  return loaded;
}

HMODULE AddModule(const char* file, const char* copyName) {
  std::string path = ModulePath(file);
  if (copyName) {
    const std::string copy = CopyFolder() + copyName;
    // Windows tells modules apart by their path, so only a copy makes the same file load twice.
    // FALSE lets the copy replace one of the same name.
    if (!CopyFileW(WideFromUtf8(path).c_str(), WideFromUtf8(copy).c_str(), FALSE)) return nullptr;
    // Noted before the load, so that a copy which then fails to load is still deleted by
    // UnloadAddedModules.
    copies.push_back(copy);
    path = copy;
  }
  HMODULE module = LoadWithOverrides(path);
  if (module) added.push_back(module);
  return module;
}

void UnloadAddedModules() {
  // The order matters throughout: Windows does not delete the file of a loaded DLL, and
  // RemoveDirectoryW takes only an empty folder. So modules go first, then the copies, then their
  // folder.
  for (auto m = added.rbegin(); m != added.rend(); ++m) FreeLibrary(*m);
  added.clear();
  for (const std::string& copy : copies) DeleteFileW(WideFromUtf8(copy).c_str());
  if (!copies.empty()) RemoveDirectoryW(WideFromUtf8(CopyFolder()).c_str());
  copies.clear();
}

void UnloadModule() {
  if (loaded) FreeLibrary(loaded);
  loaded = nullptr;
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
