// A Windows program or DLL read from its bytes on disk, never loaded: its
// headers, its section table, the bytes at a host address, the DLLs it
// imports and the strings of its version resource. Every offset and length
// the file states is checked against the bytes there are, so a cut or
// damaged file gives a status or nothing, never a read outside the bytes.
#pragma once

#include <cstdint>

enum PeStatus : int {
  PE_OK = 0,
  PE_NOT_A_PROGRAM = 1,          // no MZ header: not a Windows program at all
  PE_DAMAGED = 2,                // headers that contradict themselves or lead nowhere
  PE_TRUNCATED = 3,              // the file ends before what its headers say it holds
  PE_SECTIONS_OUT_OF_RANGE = 4,  // the section table lies outside the file
  PE_64_BIT = 5,                 // a 64-bit program, which a 32-bit game is not
};

struct PeImage {
  const uint8_t* data;
  uint32_t size;
  uint32_t imageBase;
  uint32_t sizeOfImage;
  bool isDll;
  const uint8_t* sections;  // IMAGE_SECTION_HEADER[sectionCount], inside data
  uint32_t sectionCount;
  uint32_t importRva, resourceRva, resourceSize;
};

[[nodiscard]] PeStatus ReadPe(const uint8_t* data, uint32_t size, PeImage* image);

// The file's bytes that the program's image holds at the relative address,
// or null where the file holds none there (outside every section's data,
// or in the part of a section that the loader fills with zeros).
const uint8_t* BytesAtRva(const PeImage& image, uint32_t rva, uint32_t size);
// The same at an address of the process, the image mapped at its base.
const uint8_t* BytesAtAddress(const PeImage& image, uint32_t address, uint32_t size);

// Calls `each` with the name of every DLL the import table names (not
// NUL-terminated, at most 255 letters), in table order.
void ForEachImport(const PeImage& image, void (*each)(void* context, const char* name, uint32_t length), void* context);

// The value of a string of the version resource ("ProductName"), at most
// `capacity - 1` letters and NUL-terminated; false when the file has none.
bool VersionString(const PeImage& image, const wchar_t* key, wchar_t* value, uint32_t capacity);
