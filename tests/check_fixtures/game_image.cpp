/*
 * Builds a small PE file in memory, byte by byte. The bytes that matter are first gathered in a
 * map keyed by host address; their pages are then merged into sections, with zero-filled sections
 * between them, and a read-only section with imports and caller's data goes last. Headers and
 * section data are written at the end, at file offsets that deliberately differ from the image
 * offsets. The order matters: later writes to the map replace earlier ones, and the headers need
 * the finished list of sections.
 */
#include "game_image.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "model/host_addresses.h"

namespace {

constexpr uint32_t IMAGE_BASE = 0x400000, DLL_BASE = 0x10000000;
// The headers' 0x400 bytes leave room for 16 section headers after the table's start at 0x178.
constexpr uint32_t PAGE = 0x1000, FILE_ALIGNMENT = 0x200, HEADERS_SIZE = 0x400;
constexpr uint32_t OPTIONAL_SIZE = 224;  // PE32, with 16 data directories

// Low byte first. Bits above the 16th are dropped, which lets Put32 pass its value unshifted for
// the lower half.
void Put16(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}
// Rounds up, and leaves a multiple as it is: 0x401 to 0x200 gives 0x600, 0x400 stays 0x400.
uint32_t Align(uint32_t n, uint32_t to) { return (n + to - 1) / to * to; }

struct Section {
  uint32_t rva, virtualSize;
  std::vector<uint8_t> bytes;  // empty: the loader's zeros only
};

// The host's code as the simulated host lays it (model/frame.cpp): the
// update path's call of the hooked routine, and the drawing path's short
// jump, drawing step and the five bytes the editor's jump replaces.
void LayHostCode(std::map<uint32_t, uint8_t>& at, GameImageSpec::Site changed) {
  using namespace sim::addr;
  auto lay = [&](uint32_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) at[address++] = b;
  };
  // The displacement counts from the end of the five-byte instruction: from 0x1000 to 0x1100 it is
  // 0xfb. For a target behind the site the unsigned subtraction wraps to the right negative value.
  auto rel32 = [&](uint32_t site, uint8_t opcode, uint32_t target) {
    const uint32_t rel = target - (site + 5);
    lay(site, {opcode, uint8_t(rel), uint8_t(rel >> 8), uint8_t(rel >> 16), uint8_t(rel >> 24)});
  };
  const uint32_t flag = FLAG_OBJECT;
  lay(UPDATE_PATH, {0xB9, uint8_t(flag), uint8_t(flag >> 8), uint8_t(flag >> 16), uint8_t(flag >> 24)});
  rel32(FRAME_CALL_SITE, changed == GameImageSpec::FRAME_CALL ? 0xE9 : 0xE8, HOOKED_ROUTINE);
  lay(UPDATE_PATH_END - 1, {0xC3});
  for (uint32_t a = DRAW_PATH; a < DRAW_BRANCH; ++a) at[a] = 0x90;
  // A short jump counts from the end of its two bytes and holds one signed byte, so the step must
  // lie close by. The changed form lands two bytes into the step.
  lay(DRAW_BRANCH, {0xEB, uint8_t(DRAW_STEP - (DRAW_BRANCH + 2) + (changed == GameImageSpec::DRAW_BRANCH ? 2 : 0))});
  const uint32_t mark = DRAW_STEP_MARK, stray = STRAY_STEP_MARK;
  lay(DRAW_STEP, {0xA2, uint8_t(mark), uint8_t(mark >> 8), uint8_t(mark >> 16), uint8_t(mark >> 24)});
  lay(DRAW_JUMP_SITE, {0xA2, uint8_t(stray), uint8_t(stray >> 8), uint8_t(stray >> 16), uint8_t(stray >> 24)});
  // Must follow the line above, whose five bytes it replaces.
  if (changed == GameImageSpec::DRAW_JUMP) rel32(DRAW_JUMP_SITE, 0xE9, 0x10000000);  // into another plug-in
  at[HOOKED_ROUTINE] = 0xC3;
}

}  // namespace

std::vector<uint8_t> AsiText(bool wide) {
  const std::string text = "plugins\\*.asi scripts\\*.asi *.asi";
  std::vector<uint8_t> bytes;
  for (char c : text) {
    bytes.push_back(uint8_t(c));
    if (wide) bytes.push_back(0);
  }
  return bytes;
}

// 24 is the four-byte signature and the 20-byte file header; the table then starts at 0x178.
uint32_t GameImageSectionTable() { return GAME_IMAGE_PE_HEADER + 24 + OPTIONAL_SIZE; }

std::vector<uint8_t> GameImage(const GameImageSpec& spec) {
  const uint32_t base = spec.dll ? DLL_BASE : IMAGE_BASE;
  // The bytes that count, by host address; the pages that hold them get
  // file data, the pages between are sections of the loader's zeros.
  std::map<uint32_t, uint8_t> code;
  if (!spec.dll) {
    LayHostCode(code, spec.changedSite);
    // emplace leaves host code already laid at a probe as it is, and gives every other probe a
    // filler, so that its page has file data to read. The signature below is assigned, and so does
    // replace what stands there.
    for (uint32_t probe : sim::addr::PROBES)
      for (uint32_t i = 0; i < 4; ++i) code.emplace(probe + i, 0xCC);
    if (spec.build >= 1 && spec.build <= 6)
      for (uint32_t i = 0; i < 4; ++i) code[sim::addr::PROBES[spec.build - 1] + i] = sim::addr::SIGNATURE_BYTES[i];
  } else {
    // A single return at the address the headers name as entry point.
    code[base + PAGE] = 0xC3;
  }
  std::set<uint32_t> pages;
  for (const auto& [address, byte] : code) pages.insert((address - base) / PAGE * PAGE);

  std::vector<Section> sections;
  uint32_t next = PAGE;
  // Adjoining pages become one section and each hole becomes a section without data, because
  // Windows wants sections without gaps. Pages 0x3000, 0x4000 and 0x8000 give zeros from 0x1000,
  // data from 0x3000, zeros from 0x5000 and data from 0x8000.
  for (auto page = pages.begin(); page != pages.end();) {
    const uint32_t start = *page;
    if (start > next) sections.push_back({next, start - next, {}});
    uint32_t end = start + PAGE;
    for (++page; page != pages.end() && *page == end; ++page) end += PAGE;
    Section s{start, end - start, std::vector<uint8_t>(end - start, 0xCC)};
    for (const auto& [address, byte] : code)
      if (address - base >= start && address - base < end) s.bytes[address - base - start] = byte;
    sections.push_back(std::move(s));
    next = end;
  }

  // Read-only data: the import table, then the given bytes.
  Section rdata{next, PAGE, std::vector<uint8_t>(PAGE, 0)};
  // One descriptor more than there are imports: the extra one stays zero and ends the table.
  const uint32_t descriptors = 0, names = 20 * uint32_t(spec.imports.size() + 1);
  uint32_t at = names;
  for (size_t i = 0; i < spec.imports.size(); ++i) {
    Put32(rdata.bytes, descriptors + 20 * uint32_t(i) + 12, rdata.rva + at);
    Put32(rdata.bytes, descriptors + 20 * uint32_t(i) + 16, rdata.rva + PAGE - 8);  // a thunk list of one zero
    std::memcpy(&rdata.bytes[at], spec.imports[i].c_str(), spec.imports[i].size() + 1);
    at += uint32_t(spec.imports[i].size()) + 1;
  }
  at = Align(at, 16);
  std::copy(spec.data.begin(), spec.data.end(), rdata.bytes.begin() + at);
  sections.push_back(rdata);

  // Headers, then each section's data at its own file offset, unrelated to its address.
  std::vector<uint8_t> file(HEADERS_SIZE, 0);
  file[0] = 'M';
  file[1] = 'Z';
  Put32(file, 0x3c, GAME_IMAGE_PE_HEADER);
  const uint32_t pe = GAME_IMAGE_PE_HEADER, optional = pe + 24, table = GameImageSectionTable();
  std::memcpy(&file[pe], "PE\0\0", 4);
  // The 64-bit form changes just this machine number and the magic below; the remaining fields
  // keep the 32-bit layout.
  Put16(file, pe + 4, spec.sixtyFourBit ? 0x8664 : 0x14c);
  Put16(file, pe + 6, uint32_t(sections.size()));
  Put16(file, pe + 20, OPTIONAL_SIZE);
  Put16(file, pe + 22, 0x0102 | (spec.dll ? 0x2000 : 0));  // executable, 32-bit words, DLL
  Put16(file, optional, spec.sixtyFourBit ? 0x20b : 0x10b);
  Put32(file, optional + 16, PAGE);  // entry point
  Put32(file, optional + 28, base);
  Put32(file, optional + 32, PAGE);
  Put32(file, optional + 36, FILE_ALIGNMENT);
  Put16(file, optional + 40, 4);  // operating system 4.0
  Put16(file, optional + 48, 4);  // subsystem 4.0
  Put32(file, optional + 56, rdata.rva + PAGE);
  Put32(file, optional + 60, HEADERS_SIZE);
  Put16(file, optional + 68, 3);  // console
  Put32(file, optional + 72, 0x100000);
  Put32(file, optional + 76, PAGE);
  Put32(file, optional + 80, 0x100000);
  Put32(file, optional + 84, PAGE);
  Put32(file, optional + 92, 16);
  // The import table is the second data directory, hence the 8 past the directories' start at 96.
  if (!spec.imports.empty()) {
    Put32(file, optional + 96 + 8, rdata.rva);
    Put32(file, optional + 96 + 12, 20 * uint32_t(spec.imports.size() + 1));
  }
  for (size_t i = 0; i < sections.size(); ++i) {
    const Section& s = sections[i];
    const uint32_t header = table + 40 * uint32_t(i);
    const std::string name = ".sect" + std::to_string(i);
    std::memcpy(&file[header], name.c_str(), std::min<size_t>(8, name.size()));
    Put32(file, header + 8, s.virtualSize);
    Put32(file, header + 12, s.rva);
    if (!s.bytes.empty()) {
      // The first section's data lands at 0x600, not at 0x400 where the headers end. The offset is
      // recorded after this resize, when the file's size is the place where the data will go.
      file.resize(Align(uint32_t(file.size()), FILE_ALIGNMENT) + FILE_ALIGNMENT);  // a gap: offsets are not addresses
      Put32(file, header + 16, Align(uint32_t(s.bytes.size()), FILE_ALIGNMENT));
      Put32(file, header + 20, uint32_t(file.size()));
      file.insert(file.end(), s.bytes.begin(), s.bytes.end());
      file.resize(Align(uint32_t(file.size()), FILE_ALIGNMENT));
    }
    // Tells the read-only section by its place as the last; `s` must be a reference for the
    // addresses to compare equal.
    const bool executable = &s != &sections.back();
    Put32(file, header + 36, executable ? 0x60000020 : 0x40000040);  // code, read and execute / data, read
  }
  return file;
}
