/*
 * Reads a 32-bit Windows program from a buffer that holds the file as it is on disk, without
 * loading it. ReadPe comes first and must return PE_OK: it checks the headers and section table
 * and fills a PeImage whose pointers lead into the caller's buffer, so that buffer must outlive
 * the image. The other calls turn relative addresses into file bytes through SpanAtRva, on which
 * both the import walk and the version lookup rest. A version string lies behind two trees: the
 * resource directory, then the nested blocks of the resource it leads to.
 */
#include "pe_image.h"

namespace {

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  // Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 as an int
  // would reach the sign bit.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Whether [offset, offset + length) lies inside `size` bytes, without overflow.
bool Within(uint32_t offset, uint32_t length, uint32_t size) { return offset <= size && length <= size - offset; }

constexpr uint32_t SECTION_HEADER_SIZE = 40;
constexpr uint32_t MAX_SECTIONS = 96;  // the most the Windows loader takes
constexpr uint16_t MACHINE_I386 = 0x14c;
constexpr uint16_t MACHINE_AMD64 = 0x8664;
constexpr uint16_t MACHINE_ARM64 = 0xaa64;
constexpr uint16_t MAGIC_PE32 = 0x10b;
constexpr uint16_t MAGIC_PE32_PLUS = 0x20b;
constexpr uint32_t OPTIONAL_FIXED_SIZE = 96;  // PE32 optional header before its data directories
constexpr uint16_t FILE_IS_DLL = 0x2000;

// The bytes of the section that holds the relative address, from it to the
// end of what the file gives that section.
const uint8_t* SpanAtRva(const PeImage& image, uint32_t rva, uint32_t* available) {
  for (uint32_t i = 0; i < image.sectionCount; ++i) {
    const uint8_t* s = image.sections + i * SECTION_HEADER_SIZE;
    const uint32_t virtualSize = U32(s + 8), start = U32(s + 12), rawSize = U32(s + 16), rawOffset = U32(s + 20);
    // Past its virtual size a section's file bytes are not mapped; past its raw size the loader gives zeros.
    const uint32_t extent = virtualSize != 0 && virtualSize < rawSize ? virtualSize : rawSize;
    // With start 0x1000, virtual size 0x150, raw size 0x200 and raw offset 0x400, address 0x1010
    // gives file offset 0x410 with 0x140 bytes available. The test for rva < start comes first, so
    // the subtraction cannot wrap. An address outside the sections' file bytes, such as one in the
    // headers, ends in null.
    if (rva < start || rva - start >= extent) continue;
    *available = extent - (rva - start);
    return image.data + rawOffset + (rva - start);  // ReadPe made sure the raw data lies in the file
  }
  *available = 0;
  return nullptr;
}

// A block of the version resource: length, value length, type, key, value, children.
struct VersionBlock {
  const uint8_t* key;
  // UTF-16 letters, without the closing zero.
  uint32_t keyLetters;
  const uint8_t* value;
  uint32_t valueBytes;
  const uint8_t* children;
  uint32_t childrenBytes;
  uint32_t length;  // the whole block, padded to 4
};

uint32_t Align4(uint32_t n) { return (n + 3) & ~3u; }

// Offsets are padded to 4 from the block's own start. For the key VS_VERSION_INFO, 15 letters end
// at 36, the closing zero at 38, and the value starts at 40; a value of 52 bytes puts the children
// at 92. Fails if the header or the key's closing zero does not fit.
bool ReadBlock(const uint8_t* p, uint32_t available, VersionBlock* block) {
  if (available < 6) return false;
  const uint32_t length = U16(p), valueLength = U16(p + 2), type = U16(p + 4);
  if (length < 6 || length > available) return false;
  uint32_t at = 6;
  block->key = p + at;
  block->keyLetters = 0;
  while (true) {
    if (!Within(at, 2, length)) return false;
    if (U16(p + at) == 0) break;
    at += 2;
    ++block->keyLetters;
  }
  at = Align4(at + 2);
  // A text value counts letters, a binary one bytes.
  uint32_t valueBytes = type == 1 ? valueLength * 2 : valueLength;
  // Padding or a stated value length may run past the block's end, so both are cut to it;
  // otherwise length - at would wrap.
  if (at > length) at = length;
  if (valueBytes > length - at) valueBytes = length - at;
  block->value = p + at;
  block->valueBytes = valueBytes;
  at = Align4(at + valueBytes);
  if (at > length) at = length;
  block->children = p + at;
  block->childrenBytes = length - at;
  // The last block may lack its padding, so the step to the next one is cut to what is left. It is
  // at least 6, which keeps ForEachChild moving.
  block->length = Align4(length) < available ? Align4(length) : available;
  return true;
}

// An exact match, case included: a key that is only the beginning of the other does not pass.
bool KeyIs(const VersionBlock& block, const wchar_t* key) {
  uint32_t i = 0;
  for (; i < block.keyLetters; ++i)
    if (key[i] == 0 || U16(block.key + 2 * i) != uint16_t(key[i])) return false;
  return key[i] == 0;
}

// Calls `each` on every child block; stops at the first that it accepts.
template <typename Each>
bool ForEachChild(const VersionBlock& parent, Each each) {
  uint32_t at = 0;
  VersionBlock child;
  while (at < parent.childrenBytes && ReadBlock(parent.children + at, parent.childrenBytes - at, &child)) {
    if (each(child)) return true;
    at += child.length;
  }
  return false;
}

// The version resource's bytes: type 16 (RT_VERSION), its first name, its first language.
const uint8_t* VersionResource(const PeImage& image, uint32_t* size) {
  uint32_t total;
  const uint8_t* root = SpanAtRva(image, image.resourceRva, &total);
  if (!root || image.resourceRva == 0) return nullptr;
  if (image.resourceSize < total) total = image.resourceSize;
  uint32_t directory = 0;
  // Levels 0, 1 and 2 are type, name and language. Offsets inside the directory count from root,
  // not from the start of the image.
  for (int level = 0; level < 3; ++level) {
    if (!Within(directory, 16, total)) return nullptr;
    // Named entries come first, then those with ids; the two counts together give the table's
    // length.
    const uint32_t entries = uint32_t(U16(root + directory + 12)) + U16(root + directory + 14);
    uint32_t found = 0;
    bool any = false;
    for (uint32_t i = 0; i < entries && !any; ++i) {
      const uint32_t entry = directory + 16 + 8 * i;
      if (!Within(entry, 8, total)) return nullptr;
      const uint32_t name = U32(root + entry);
      if (level == 0 && name != 16) continue;  // by type: an id, not a name
      found = U32(root + entry + 4);
      any = true;
    }
    if (!any) return nullptr;
    const bool subdirectory = (found & 0x80000000u) != 0;
    // The top bit marks an offset to another directory. The first two levels must have it and the
    // third must not, so the walk ends at a data entry after exactly three steps.
    if (subdirectory != (level < 2)) return nullptr;
    directory = found & 0x7fffffffu;
  }
  if (!Within(directory, 16, total)) return nullptr;
  *size = U32(root + directory + 4);
  // Unlike the directory offsets, the data entry holds an address relative to the image, so it
  // goes through the section table again.
  return BytesAtRva(image, U32(root + directory), *size);
}

}  // namespace

// The checks run from the outside in, each making the next reads possible. On any result but
// PE_OK, only data and size have been filled in.
PeStatus ReadPe(const uint8_t* data, uint32_t size, PeImage* image) {
  *image = PeImage{};
  image->data = data;
  image->size = size;
  if (size < 2 || data[0] != 'M' || data[1] != 'Z') return PE_NOT_A_PROGRAM;
  if (size < 64) return PE_TRUNCATED;
  const uint32_t pe = U32(data + 0x3c);
  // A header offset beyond the end counts as a file cut short while it is plausible: 0x100 in a
  // file of 200 bytes gives PE_TRUNCATED, 0xF0000000 gives PE_DAMAGED.
  if (!Within(pe, 24, size)) return pe < 0x10000000u ? PE_TRUNCATED : PE_DAMAGED;
  if (U32(data + pe) != 0x00004550) return PE_DAMAGED;  // "PE\0\0"
  const uint16_t machine = U16(data + pe + 4);
  const uint32_t sectionCount = U16(data + pe + 6);
  const uint32_t optionalSize = U16(data + pe + 20);
  const uint16_t characteristics = U16(data + pe + 22);
  const uint32_t optional = pe + 24;
  if (!Within(optional, 2, size)) return PE_TRUNCATED;
  const uint16_t magic = U16(data + optional);
  // Tested before the 32-bit rules, so that a 64-bit program gets its own answer instead of
  // PE_DAMAGED.
  if (magic == MAGIC_PE32_PLUS || machine == MACHINE_AMD64 || machine == MACHINE_ARM64) return PE_64_BIT;
  if (magic != MAGIC_PE32 || machine != MACHINE_I386 || optionalSize < OPTIONAL_FIXED_SIZE) return PE_DAMAGED;
  if (!Within(optional, optionalSize, size)) return PE_TRUNCATED;
  if (sectionCount == 0 || sectionCount > MAX_SECTIONS) return PE_DAMAGED;
  const uint32_t table = optional + optionalSize;
  if (!Within(table, sectionCount * SECTION_HEADER_SIZE, size)) return PE_SECTIONS_OUT_OF_RANGE;
  for (uint32_t i = 0; i < sectionCount; ++i) {
    const uint8_t* s = data + table + i * SECTION_HEADER_SIZE;
    const uint32_t rawSize = U32(s + 16), rawOffset = U32(s + 20);
    // SpanAtRva relies on this when it adds a raw offset without a check of its own. A section
    // without file bytes may hold any offset.
    if (rawSize != 0 && !Within(rawOffset, rawSize, size)) return PE_TRUNCATED;
  }
  image->imageBase = U32(data + optional + 28);
  image->sizeOfImage = U32(data + optional + 56);
  image->isDll = (characteristics & FILE_IS_DLL) != 0;
  image->sections = data + table;
  image->sectionCount = sectionCount;
  // Data directories: 8 bytes each after the fixed part, as many as both counts allow.
  uint32_t directories = U32(data + optional + 92);
  // An optional header of 224 bytes has room for (224 - 96) / 8 = 16 directories, whatever count
  // it states.
  if (directories > (optionalSize - OPTIONAL_FIXED_SIZE) / 8) directories = (optionalSize - OPTIONAL_FIXED_SIZE) / 8;
  const uint8_t* directory = data + optional + OPTIONAL_FIXED_SIZE;
  // Directory 1 is the import table and directory 2 the resources. An address left at 0 means
  // there is none.
  if (directories > 1) image->importRva = U32(directory + 8);
  if (directories > 2) {
    image->resourceRva = U32(directory + 16);
    image->resourceSize = U32(directory + 20);
  }
  return PE_OK;
}

const uint8_t* BytesAtRva(const PeImage& image, uint32_t rva, uint32_t size) {
  uint32_t available;
  const uint8_t* bytes = SpanAtRva(image, rva, &available);
  return bytes && size <= available ? bytes : nullptr;
}

// Takes an absolute address as the program's code would use it: 0x401000 with image base 0x400000
// is relative address 0x1000.
const uint8_t* BytesAtAddress(const PeImage& image, uint32_t address, uint32_t size) {
  if (address < image.imageBase) return nullptr;
  return BytesAtRva(image, address - image.imageBase, size);
}

// Calls back once per imported DLL name, in table order. The name points into the file's buffer,
// and its length leaves out the closing zero.
void ForEachImport(const PeImage& image, void (*each)(void* context, const char* name, uint32_t length),
                   void* context) {
  if (image.importRva == 0) return;
  // The limits keep a damaged table from running on: a name of 255 letters is reported, one of 256
  // is skipped.
  constexpr uint32_t DESCRIPTOR_SIZE = 20, MAX_DESCRIPTORS = 1024, MAX_NAME = 255;
  for (uint32_t i = 0; i < MAX_DESCRIPTORS; ++i) {
    const uint8_t* descriptor = BytesAtRva(image, image.importRva + i * DESCRIPTOR_SIZE, DESCRIPTOR_SIZE);
    if (!descriptor) return;
    const uint32_t nameRva = U32(descriptor + 12);
    if (nameRva == 0) return;  // the table's closing entry
    uint32_t available;
    const uint8_t* name = SpanAtRva(image, nameRva, &available);
    if (!name) continue;
    uint32_t length = 0;
    while (length < available && length <= MAX_NAME && name[length] != 0) ++length;
    if (length == available || length > MAX_NAME) continue;  // no end inside the file
    each(context, reinterpret_cast<const char*>(name), length);
  }
}

// Goes down from the root through StringFileInfo and its language tables to the entries. The first
// table that has the key wins, whatever its language. When the result is false, value is left
// untouched.
bool VersionString(const PeImage& image, const wchar_t* key, wchar_t* value, uint32_t capacity) {
  uint32_t size = 0;
  const uint8_t* resource = VersionResource(image, &size);
  VersionBlock root;
  if (!resource || !ReadBlock(resource, size, &root) || !KeyIs(root, L"VS_VERSION_INFO")) return false;
  return ForEachChild(root, [&](const VersionBlock& info) {
    if (!KeyIs(info, L"StringFileInfo")) return false;
    return ForEachChild(info, [&](const VersionBlock& table) {
      return ForEachChild(table, [&](const VersionBlock& entry) {
        if (!KeyIs(entry, key) || capacity == 0) return false;
        uint32_t n = 0;
        // Keeps one place for the closing zero, so a longer text is cut to capacity - 1 letters,
        // and reads a letter only if both its bytes lie in the value.
        while (n + 1 < capacity && 2 * n + 1 < entry.valueBytes && U16(entry.value + 2 * n) != 0) {
          value[n] = wchar_t(U16(entry.value + 2 * n));
          ++n;
        }
        value[n] = 0;
        return true;
      });
    });
  });
}
