#include "host_write_watch.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/host_addresses.h"
#include "model/host_memory.h"

namespace {

constexpr uint32_t PAGE = 0x1000;
constexpr uint32_t RANGE_BEGIN = sim::addr::RANGE_BEGIN;
constexpr uint32_t RANGE_END = sim::addr::RANGE_END;
constexpr uint32_t PAGES = (RANGE_END - RANGE_BEGIN) / PAGE;

// Read-only but still executable: the host's code runs from these pages.
constexpr DWORD TRAPPED = PAGE_EXECUTE_READ;
constexpr DWORD WRITABLE = PAGE_EXECUTE_READWRITE;

// The handler's state. A fixed buffer: the handler allocates nothing, since
// the faulting write may stand anywhere, inside an allocation too.
struct TrappedWrite {
  uint32_t address;
  uint32_t eip;
};
constexpr int MAX_TRAPPED = 4096;
TrappedWrite trappedWrites[MAX_TRAPPED];
int trappedCount = 0;
long trappedTotal = 0;
bool trappedOverflow = false;
bool pageTrapped[PAGES];
bool pageOpenedByFault[PAGES];
void* handler = nullptr;

uint32_t PageIndex(uint32_t address) { return (address - RANGE_BEGIN) / PAGE; }
uint32_t PageAddress(uint32_t index) { return RANGE_BEGIN + index * PAGE; }

LONG CALLBACK OnWriteFault(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* r = info->ExceptionRecord;
  if (r->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || r->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
  if (r->ExceptionInformation[0] != 1) return EXCEPTION_CONTINUE_SEARCH;  // a read or an execute
  const uint32_t address = static_cast<uint32_t>(r->ExceptionInformation[1]);
  if (address < RANGE_BEGIN || address >= RANGE_END) return EXCEPTION_CONTINUE_SEARCH;
  const uint32_t page = PageIndex(address);
  // Only the watch's own read-only pages are opened; any other write fault
  // goes on to fail as it would without the watch.
  if (!pageTrapped[page]) return EXCEPTION_CONTINUE_SEARCH;

  if (trappedCount < MAX_TRAPPED) {
    trappedWrites[trappedCount++] = {address, static_cast<uint32_t>(info->ContextRecord->Eip)};
  } else {
    trappedOverflow = true;
  }
  ++trappedTotal;
  DWORD old;
  VirtualProtect(&sim::At<uint8_t>(PageAddress(page)), PAGE, WRITABLE, &old);
  pageTrapped[page] = false;
  pageOpenedByFault[page] = true;
  return EXCEPTION_CONTINUE_EXECUTION;
}

// The module and the offset in it: enough to find the instruction in a disassembly.
std::string WriterOf(uint32_t eip) {
  HMODULE module = nullptr;
  char text[MAX_PATH + 48];
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(eip)), &module)) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, MAX_PATH);
    const char* name = std::strrchr(path, '\\');
    std::snprintf(text, sizeof text, "written at %#x (%s+%#x)", eip, name ? name + 1 : path,
                  eip - sim::AddressOf(module));
  } else {
    std::snprintf(text, sizeof text, "written at %#x (no module)", eip);
  }
  return text;
}

bool PageInAllowedSet(uint32_t page, const AllowedSet& allowed) {
  const uint32_t from = PageAddress(page);
  const uint32_t to = from + PAGE;
  for (const AllowedBytes& a : allowed) {
    if (a.begin < to && a.end > from) return true;
  }
  return false;
}

}  // namespace

bool IsAllowed(const AllowedSet& allowed, uint32_t address) {
  for (const AllowedBytes& a : allowed) {
    if (address >= a.begin && address < a.end) return true;
  }
  return false;
}

std::string Describe(const std::vector<StrayWrite>& strays) {
  std::string text;
  for (const StrayWrite& s : strays) {
    text += sim::Describe(s);
    if (!s.writer.empty()) text += "  " + s.writer;
    text += "\n";
  }
  return text;
}

// The watch owns the protection of the whole range while it lives: every
// page starts read-only, and all are left writable, as the host's range
// stands without a watch. Its state is the handler's, so one watch at a time.
HostWriteWatch::HostWriteWatch() : base_(RANGE_BEGIN), shadow_(sim::Snapshot()), pinned_(PAGES, 0) {
  if (handler) ADD_FAILURE() << "a second HostWriteWatch while one is live";
  trappedCount = 0;
  trappedTotal = 0;
  trappedOverflow = false;
  handler = AddVectoredExceptionHandler(1, &OnWriteFault);
  DWORD old;
  VirtualProtect(&sim::At<uint8_t>(RANGE_BEGIN), RANGE_END - RANGE_BEGIN, TRAPPED, &old);
  for (uint32_t p = 0; p < PAGES; ++p) {
    pageTrapped[p] = true;
    pageOpenedByFault[p] = false;
  }
}

HostWriteWatch::~HostWriteWatch() {
  DWORD old;
  VirtualProtect(&sim::At<uint8_t>(RANGE_BEGIN), RANGE_END - RANGE_BEGIN, WRITABLE, &old);
  for (uint32_t p = 0; p < PAGES; ++p) pageTrapped[p] = pageOpenedByFault[p] = false;
  RemoveVectoredExceptionHandler(handler);
  handler = nullptr;
}

void HostWriteWatch::SetTrapped(uint32_t page, bool trapped) {
  if (pageTrapped[page] == trapped) return;
  DWORD old;
  VirtualProtect(&sim::At<uint8_t>(PageAddress(page)), PAGE, trapped ? TRAPPED : WRITABLE, &old);
  pageTrapped[page] = trapped;
}

void HostWriteWatch::Open(uint32_t address, uint32_t size) {
  for (uint32_t p = PageIndex(address); p <= PageIndex(address + size - 1); ++p) {
    pinned_[p] = 1;
    SetTrapped(p, false);
  }
}

void HostWriteWatch::CompareRange(uint32_t from, uint32_t to, const AllowedSet& allowed,
                                  std::vector<StrayWrite>& strays) {
  const uint8_t* live = &sim::At<uint8_t>(from);
  uint8_t* shadow = &shadow_[from - base_];
  const uint32_t size = to - from;
  // Word by word, since nearly every word is equal; byte by byte where one is not.
  for (uint32_t i = 0; i < size; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, live + i, 8);
    std::memcpy(&b, shadow + i, 8);
    if (a == b) continue;
    for (uint32_t j = i; j < i + 8; ++j) {
      if (live[j] == shadow[j]) continue;
      if (!IsAllowed(allowed, from + j)) strays.push_back({{from + j, shadow[j], live[j]}, ""});
      shadow[j] = live[j];
    }
  }
}

std::vector<StrayWrite> HostWriteWatch::Check(const AllowedSet& allowed) {
  std::vector<StrayWrite> strays;
  for (int i = 0; i < trappedCount; ++i) {
    const TrappedWrite& t = trappedWrites[i];
    if (!IsAllowed(allowed, t.address)) {
      strays.push_back({{t.address, Before(t.address), sim::At<uint8_t>(t.address)}, WriterOf(t.eip)});
    }
  }
  if (trappedOverflow) strays.push_back({{0, 0, 0}, "more trapped writes than the watch can hold"});
  trappedCount = 0;
  trappedOverflow = false;

  for (uint32_t p = 0; p < PAGES; ++p) {
    if (!pinned_[p] && !pageOpenedByFault[p]) continue;
    CompareRange(PageAddress(p), PageAddress(p) + PAGE, allowed, strays);
    if (pageOpenedByFault[p] && !PageInAllowedSet(p, allowed)) {
      SetTrapped(p, true);
      pageOpenedByFault[p] = false;
    }
  }
  return strays;
}

std::vector<StrayWrite> HostWriteWatch::CheckWholeRange(const AllowedSet& allowed) {
  std::vector<StrayWrite> strays = Check(allowed);
  CompareRange(RANGE_BEGIN, RANGE_END, allowed, strays);
  return strays;
}

void HostWriteWatch::Accept() {
  std::memcpy(shadow_.data(), &sim::At<uint8_t>(RANGE_BEGIN), shadow_.size());
  trappedCount = 0;
  trappedOverflow = false;
}

long HostWriteWatch::TrappedWrites() const { return trappedTotal; }
