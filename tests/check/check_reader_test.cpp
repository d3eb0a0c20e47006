// The player's check's reader of programs on disk (check/pe_image.h): the
// bytes at a host address through the section table, the statuses of bad
// files, and a seeded fuzz that mutates a game executable and the shipped
// module and reads each result with the mutated bytes ending at a page no
// read may touch.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "check_fixtures/game_image.h"
#include "gtest/gtest.h"
#include "model/host_addresses.h"
#include "pe_image.h"
#include "scratch_folder.h"
#include "test_environment.h"

namespace {

// The import names and their order are what the import test expects back; every section's bytes
// come from GameImage's defaults, so two calls with the same build give equal files.
std::vector<uint8_t> Game(int build) {
  GameImageSpec spec;
  spec.build = build;
  spec.imports = {"KERNEL32.dll", "gamesnd.dll"};
  return GameImage(spec);
}

// The image keeps pointers into the bytes (its section table is one), so the vector has to outlive
// the image and must not be reallocated while the image is used.
PeStatus Read(const std::vector<uint8_t>& bytes, PeImage* image) {
  return ReadPe(bytes.data(), uint32_t(bytes.size()), image);
}

// Overwrites four bytes in place, low byte first on this platform. The vector must already hold at
// + 4 bytes, since nothing here grows it.
void Put32(std::vector<uint8_t>& b, uint32_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// The shipped module's bytes, read beside the test program, as the check reads a file.
std::vector<uint8_t> ShippedModuleBytes() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  // Keeps the trailing backslash. Were there none, npos + 1 wraps to 0 and the folder becomes
  // empty, which leaves a name relative to the current directory.
  folder.resize(folder.find_last_of('\\') + 1);
  const std::string text = FileText(folder + "sundial.asi");
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The module cut to end where its resources end, its resource section the
// last: a read past the version resource is then a read past the file.
std::vector<uint8_t> ModuleEndingAtItsResources(std::vector<uint8_t> bytes, uint32_t* resources) {
  // The bytes are taken by value because they are edited below. An unreadable file gives an empty
  // vector and leaves *resources alone, so callers assert that the result is not empty.
  PeImage image;
  if (Read(bytes, &image) != PE_OK) return {};
  for (uint32_t i = 0; i < image.sectionCount; ++i) {
    // A section header is 40 bytes: its address in the image stands at 12, its data's file offset
    // at 20.
    const uint8_t* header = image.sections + 40 * i;
    uint32_t rva, offset;
    std::memcpy(&rva, header + 12, 4);
    std::memcpy(&offset, header + 20, 4);
    if (rva != image.resourceRva) continue;
    // The table's offset is worked out from the header pointer while both still refer to the same
    // buffer; from here on the edits go by offset.
    const uint32_t pe = bytes[0x3c] | bytes[0x3d] << 8, table = uint32_t(header - bytes.data());
    // The section count becomes i + 1, so the resource section is the last one listed. The
    // sections after it lose their data in the cut below, and would make the file read as
    // truncated if they were still counted.
    bytes[pe + 6] = uint8_t(i + 1);
    bytes[pe + 7] = 0;
    // Size in memory and size in the file both become exactly the resource size. With the old,
    // rounded-up file size the section would claim bytes beyond the new end.
    Put32(bytes, table + 8, image.resourceSize);
    Put32(bytes, table + 16, image.resourceSize);
    bytes.resize(offset + image.resourceSize);
    *resources = offset;
    return bytes;
  }
  // Reached when no section starts exactly at the resource directory's address.
  return {};
}

// Build 0 carries no signature, so all six probes must differ there; for builds 1 to 6 exactly the
// probe of that number matches. This catches both a missed signature and one read at the wrong
// place.
TEST(CheckReader, EachBuildsSignatureIsReadAtItsProbeThroughTheSectionTable) {
  for (int build = 0; build <= 6; ++build) {
    SCOPED_TRACE("build " + std::to_string(build));
    const std::vector<uint8_t> file = Game(build);
    PeImage image;
    ASSERT_EQ(Read(file, &image), PE_OK);
    for (int probe = 1; probe <= 6; ++probe) {
      const uint8_t* bytes = BytesAtAddress(image, sim::addr::PROBES[probe - 1], 4);
      ASSERT_NE(bytes, nullptr) << "probe " << probe;
      EXPECT_EQ(std::memcmp(bytes, sim::addr::SIGNATURE_BYTES, 4) == 0, probe == build) << "probe " << probe;
    }
    // The file's offsets are not the image's: the address read as an offset holds something else.
    const uint32_t rva = sim::addr::FRAME_CALL_SITE - image.imageBase;
    const uint8_t* site = BytesAtAddress(image, sim::addr::FRAME_CALL_SITE, 5);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site[0], 0xE8);
    // The fixture puts gaps between the sections' data in the file, so a reader that used the
    // image offset as a file offset would land on other bytes.
    EXPECT_NE(site - file.data(), ptrdiff_t(rva));
  }
}

TEST(CheckReader, NoBytesWhereTheFileHoldsNone) {
  const std::vector<uint8_t> file = Game(1);
  PeImage image;
  ASSERT_EQ(Read(file, &image), PE_OK);
  const uint32_t probe = sim::addr::PROBES[0];
  // Four below the base is the case where an unsigned address - base wraps round to 0xfffffffc
  // instead of going negative.
  EXPECT_EQ(BytesAtAddress(image, image.imageBase - 4, 4), nullptr) << "below the image";
  EXPECT_EQ(BytesAtAddress(image, probe + 0x2000000, 4), nullptr) << "beyond every section";
  // Between the pages that hold code, the sections are the loader's zeros alone.
  EXPECT_EQ(BytesAtAddress(image, (sim::addr::FRAME_CALL_SITE & ~0xfffu) + 0x10000, 1), nullptr);
  // A read that runs off the end of a section's data.
  const uint32_t pageEnd = (probe | 0xfffu) + 1;
  // Steps a page at a time until no byte is held, which finds the end of the data without knowing
  // how many adjoining pages the fixture merged into one section.
  uint32_t end = pageEnd;
  while (BytesAtAddress(image, end, 1)) end += 0x1000;
  EXPECT_NE(BytesAtAddress(image, end - 4, 4), nullptr);
  // The last four bytes, end - 4 to end - 1, can be read. Starting one later needs the byte at end
  // itself, so the whole read is refused rather than shortened.
  EXPECT_EQ(BytesAtAddress(image, end - 3, 4), nullptr);
}

TEST(CheckReader, ImportsAndVersionStrings) {
  PeImage image;
  const std::vector<uint8_t> game = Game(1);
  ASSERT_EQ(Read(game, &image), PE_OK);
  std::vector<std::string> names;
  // The callback captures nothing and gets the vector through the untyped pointer. Each name comes
  // with its length, and the string is built from that length, not from a terminator.
  ForEachImport(
      image,
      [](void* names, const char* name, uint32_t n) {
        static_cast<std::vector<std::string>*>(names)->emplace_back(name, n);
      },
      &names);
  EXPECT_EQ(names, (std::vector<std::string>{"KERNEL32.dll", "gamesnd.dll"}));
  wchar_t value[64];
  EXPECT_FALSE(VersionString(image, L"ProductName", value, 64)) << "a game of the tests' own has no version";

  const std::vector<uint8_t> module = ShippedModuleBytes();
  ASSERT_FALSE(module.empty());
  ASSERT_EQ(Read(module, &image), PE_OK);
  EXPECT_TRUE(image.isDll);
  ASSERT_TRUE(VersionString(image, L"ProductName", value, 64));
  EXPECT_STREQ(value, L"Sundial");
  ASSERT_TRUE(VersionString(image, L"OriginalFilename", value, 64));
  EXPECT_STREQ(value, L"sundial.asi");
  // A capacity of 3 counts the terminator, so two characters of the version remain: 1.0.0 would
  // come back as "1.".
  ASSERT_TRUE(VersionString(image, L"FileVersion", value, 3));
  EXPECT_STREQ(value, std::wstring(SUNDIAL_VERSION, SUNDIAL_VERSION + 2).c_str()) << "cut at the capacity";
}

// Each case spoils one thing in a program that otherwise reads well, so the status can be put down
// to that damage. The limits are met from both sides: 97 sections are refused for their number,
// while 96 pass that test and fail because the table runs past the cut file.
TEST(CheckReader, BadFilesEachGetTheirStatus) {
  const std::vector<uint8_t> good = Game(1);
  struct Case {
    const char* what;
    PeStatus status;
    void (*damage)(std::vector<uint8_t>&);
  };
  // clang-format off
  const Case cases[] = {
      {"text, not a program", PE_NOT_A_PROGRAM, [](std::vector<uint8_t>& b) { b.assign({'h', 'i', '\n'}); }},
      {"empty", PE_NOT_A_PROGRAM, [](std::vector<uint8_t>& b) { b.clear(); }},
      {"cut inside the first header", PE_TRUNCATED, [](std::vector<uint8_t>& b) { b.resize(0x30); }},
      {"cut before its PE header", PE_TRUNCATED, [](std::vector<uint8_t>& b) { b.resize(GAME_IMAGE_PE_HEADER + 10); }},
      {"PE header beyond any file", PE_DAMAGED, [](std::vector<uint8_t>& b) { Put32(b, 0x3c, 0xfffffff0u); }},
      {"no PE signature", PE_DAMAGED, [](std::vector<uint8_t>& b) { b[GAME_IMAGE_PE_HEADER + 1] = 'X'; }},
      {"64-bit magic", PE_64_BIT, [](std::vector<uint8_t>& b) { b[GAME_IMAGE_PE_HEADER + 25] = 0x02; }},
      {"64-bit machine", PE_64_BIT, [](std::vector<uint8_t>& b) { b[GAME_IMAGE_PE_HEADER + 4] = 0x64; b[GAME_IMAGE_PE_HEADER + 5] = 0x86; }},
      {"no sections", PE_DAMAGED, [](std::vector<uint8_t>& b) { b[GAME_IMAGE_PE_HEADER + 6] = 0; b[GAME_IMAGE_PE_HEADER + 7] = 0; }},
      {"97 sections", PE_DAMAGED, [](std::vector<uint8_t>& b) { b[GAME_IMAGE_PE_HEADER + 6] = 97; }},
      {"optional header too small", PE_DAMAGED, [](std::vector<uint8_t>& b) { b[GAME_IMAGE_PE_HEADER + 20] = 0x40; }},
      {"optional header past the end", PE_TRUNCATED, [](std::vector<uint8_t>& b) { b[GAME_IMAGE_PE_HEADER + 21] = 0xff; b.resize(0x1000); }},
      {"section table past the end", PE_SECTIONS_OUT_OF_RANGE, [](std::vector<uint8_t>& b) { b[GAME_IMAGE_PE_HEADER + 6] = 96; b.resize(GameImageSectionTable() + 40); }},
      {"cut inside a section's data", PE_TRUNCATED, [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
      {"a section's data at an offset near 4 GiB", PE_TRUNCATED, [](std::vector<uint8_t>& b) { Put32(b, GameImageSectionTable() + 40 + 20, 0xffffff00u); }},
  };
  // clang-format on
  for (const Case& c : cases) {
    // A fresh copy for each case, so that damage does not add up from one to the next.
    std::vector<uint8_t> file = good;
    c.damage(file);
    PeImage image;
    EXPECT_EQ(Read(file, &image), c.status) << c.what;
  }
}

// Mutations of a real file: bytes flipped, set to extremes, headers' words
// overwritten, the file cut or grown.
class Mutator {
 public:
  // One generator serves all mutations, so a mutation depends on the seed and on every draw before
  // it. Replaying a late one means running those before it too, with the same standard library, as
  // the distribution's algorithm is not fixed by the standard.
  explicit Mutator(uint32_t seed) : random_(seed) {}

  // Most damage where the reader's offsets come from: from `hot` on, the
  // headers and tables, or a resource; the rest anywhere.
  std::vector<uint8_t> Mutate(const std::vector<uint8_t>& original, uint32_t hot) {
    std::vector<uint8_t> b = original;
    const int steps = Pick(1, 4);
    // An earlier step may have cut the file to nothing; there is then no position left to pick, so
    // the loop ends.
    for (int i = 0; i < steps && !b.empty(); ++i) {
      // The start of the hot range is held to the last byte, because an earlier cut can leave the
      // file shorter than `hot`.
      const int last = int(b.size()) - 1, from = std::min<int>(int(hot), last);
      // Three draws in four fall in the hot range, up to 0x400 bytes past its start; the fourth
      // falls anywhere in the file.
      const uint32_t at = uint32_t(Pick(0, 3) ? Pick(from, std::min<int>(last, from + 0x400)) : Pick(0, last));
      switch (Pick(0, 5)) {
        case 0:
          b[at] ^= uint8_t(1u << Pick(0, 7));
          break;
        case 1:
          b[at] = Pick(0, 1) ? 0xff : 0x00;
          break;
        case 2:
          // The test is made on `at` before it is rounded down to a multiple of 4, so the write
          // stays inside: at 7 in a file of 11 bytes, bytes 4 to 7 are written. The file's own
          // size and one less are among the words, to try the bounds tests at their edge.
          if (at + 4 <= b.size()) {
            const uint32_t words[] = {
                0, 1, 0x7fffffffu, 0x80000000u, 0xffffffffu, uint32_t(b.size()), uint32_t(b.size()) - 1};
            Put32(b, at & ~3u, words[Pick(0, 6)]);
          }
          break;
        case 3:
          // The new size may be 0, which empties the file, or the present size, which changes
          // nothing.
          b.resize(uint32_t(Pick(0, int(b.size()))));
          break;
        case 4:
          // Everything behind the new byte moves up by one, so offsets stored in the headers now
          // point one byte short of what they meant.
          b.insert(b.begin() + at, uint8_t(Pick(0, 255)));
          break;
        default:
          b.erase(b.begin() + at);
          break;
      }
    }
    return b;
  }

 private:
  // Both ends are included, and low must not exceed high.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::mt19937 random_;
};

// The bytes at the end of committed memory: any read past them faults.
class FencedBytes {
 public:
  // The bytes are pushed against the end of whole pages: 0x1801 bytes get a body of 0x2000 and
  // start 0x7ff into it. Their start is thus often unaligned, unlike a vector's.
  explicit FencedBytes(const std::vector<uint8_t>& bytes) {
    const uint32_t page = 0x1000, body = (uint32_t(bytes.size()) + page - 1) / page * page;
    // One page more than the body is reserved and never committed; that page is the fence. An
    // empty file commits nothing, and its data pointer stands on the fence itself.
    base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, body + page, MEM_RESERVE, PAGE_NOACCESS));
    if (base_ && body) VirtualAlloc(base_, body, MEM_COMMIT, PAGE_READWRITE);
    data_ = base_ + body - bytes.size();
    if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
  }
  // MEM_RELEASE takes the address the reservation returned and a size of 0, so base_ is kept
  // beside data_.
  ~FencedBytes() { VirtualFree(base_, 0, MEM_RELEASE); }
  const uint8_t* data() const { return data_; }

 private:
  uint8_t* base_;
  uint8_t* data_;
};

// Offset of a UTF-16 text in the bytes.
size_t FindWide(const std::vector<uint8_t>& bytes, const std::wstring& text) {
  // Compares byte by byte, low byte of each letter first, and gives the first match at any offset.
  // A text that is not there gives bytes.size(), which the caller tests for.
  std::vector<uint8_t> wide;
  for (wchar_t c : text) wide.insert(wide.end(), {uint8_t(c), uint8_t(c >> 8)});
  return size_t(std::search(bytes.begin(), bytes.end(), wide.begin(), wide.end()) - bytes.begin());
}

TEST(CheckReader, VersionStringsAreReadWithinTheirBlocks) {
  uint32_t resources = 0;
  const std::vector<uint8_t> cut = ModuleEndingAtItsResources(ShippedModuleBytes(), &resources);
  ASSERT_FALSE(cut.empty());
  const size_t key = FindWide(cut, L"LegalCopyright");
  ASSERT_LT(key, cut.size());
  // Three 16-bit words stand before the key: block length, value length and type. The value
  // follows the key's 14 letters and terminator, 30 bytes, at the next multiple of 4: a key at
  // 0x106 has its value at 0x124.
  const size_t block = key - 6, value = (key + 2 * 15 + 3) & ~size_t(3);
  struct Case {
    const char* what;
    size_t from;           // every word from here to the file's end made a letter
    uint16_t valueLength;  // the string block's value length, in letters
    bool found;
  };
  const Case cases[] = {
      {"a key without its end", key, 0, false},
      {"a value longer than its block", value, 0xffff, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = cut;
    // Filling up to the file's end leaves no zero letter before the fence, so a search for a
    // terminator that ignored the block's length would fault.
    for (size_t i = c.from; i + 1 < bytes.size(); i += 2) bytes[i] = 'A', bytes[i + 1] = 0;
    // A length of 0 in the table means that the block keeps its own.
    if (c.valueLength) bytes[block + 2] = uint8_t(c.valueLength), bytes[block + 3] = uint8_t(c.valueLength >> 8);
    const FencedBytes fenced(bytes);
    PeImage image;
    ASSERT_EQ(ReadPe(fenced.data(), uint32_t(bytes.size()), &image), PE_OK) << c.what;
    static wchar_t text[8192];
    EXPECT_EQ(VersionString(image, L"LegalCopyright", text, 8192), c.found) << c.what;
  }
}

TEST(CheckReader, FuzzedProgramsAreReadWithinTheirBytes) {
  constexpr int MUTATIONS = 20000;
  const uint32_t seed = TestSeed("SUNDIAL_CHECK_FUZZ_SEED");
  std::printf(
      "fuzz: seed %u: %d mutations of a build 1 executable and of the shipped module, whole and cut after its "
      "resources (replay with "
      "SUNDIAL_CHECK_FUZZ_SEED=%u)\n",
      seed, MUTATIONS, seed);
  std::fflush(stdout);  // a fault still leaves the seed on record
  SCOPED_TRACE("seed " + std::to_string(seed));
  uint32_t resources = 0;
  const std::vector<uint8_t> module = ShippedModuleBytes();
  const std::vector<uint8_t> originals[] = {Game(1), module, ModuleEndingAtItsResources(module, &resources)};
  // Has to stand after `originals`: building the third of those is what sets `resources`. The two
  // arrays are paired by index.
  const uint32_t hot[] = {0, 0, resources};
  ASSERT_FALSE(originals[2].empty());
  {
    PeImage image;
    wchar_t value[64];
    // Shows that the cut module still yields its version before it is mutated; otherwise its share
    // of the fuzz would exercise nothing but refusals.
    ASSERT_EQ(Read(originals[2], &image), PE_OK);
    ASSERT_TRUE(VersionString(image, L"ProductName", value, 64)) << "the module cut after its resources";
  }
  Mutator mutator(seed);
  int statuses[6] = {};
  for (int i = 0; i < MUTATIONS; ++i) {
    const std::vector<uint8_t> bytes = mutator.Mutate(originals[i % 3], hot[i % 3]);
    const FencedBytes fenced(bytes);
    PeImage image;
    const PeStatus status = ReadPe(fenced.data(), uint32_t(bytes.size()), &image);
    // The status indexes the six counters below, so its range is asserted first.
    ASSERT_GE(int(status), 0);
    ASSERT_LE(int(status), 5);
    ++statuses[status];
    if (status != PE_OK) continue;
    // Everything the check asks of a program, every answer inside the bytes.
    for (uint32_t probe : sim::addr::PROBES) {
      // Null is a proper answer for a damaged file. A pointer, though, must have all four bytes
      // inside the file, which the fence alone cannot show for an address before the data.
      const uint8_t* p = BytesAtAddress(image, probe, 4);
      if (p) {
        ASSERT_TRUE(p >= fenced.data() && p + 4 <= fenced.data() + bytes.size()) << "mutation " << i;
      }
    }
    uint32_t names = 0;
    ForEachImport(
        image, [](void* n, const char*, uint32_t) { ++*static_cast<uint32_t*>(n); }, &names);
    wchar_t value[64];
    // The answers are ignored, since a mutated resource may or may not still hold the string; what
    // counts is that no read reaches the fence.
    VersionString(image, L"ProductName", value, 64);
    VersionString(image, L"FileVersion", value, 64);
  }
  std::printf(
      "fuzz: %d read whole, %d not programs, %d damaged, %d cut short, %d section tables out of range, %d 64-bit\n",
      statuses[PE_OK], statuses[PE_NOT_A_PROGRAM], statuses[PE_DAMAGED], statuses[PE_TRUNCATED],
      statuses[PE_SECTIONS_OUT_OF_RANGE], statuses[PE_64_BIT]);
  // More than 2000 of the 20000 must read whole. Without this floor the test could pass while
  // nearly every file was turned away at its headers and the calls above hardly ran.
  EXPECT_GT(statuses[PE_OK], MUTATIONS / 10) << "the mutations should leave many programs readable";
}

}  // namespace
