// PNG files as the tools write them: their data compressed in slices on
// several threads, read back by stb_image and by zlib itself (which checks
// the Adler-32), the same bytes whatever the number of threads.
#include "pictures/png_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "pictures/deflate_slices.h"
#include "scratch_folder.h"

namespace {

constexpr size_t SLICE = sim::DEFLATE_SLICE_BYTES;

// Noise that comes back every PERIOD bytes, under a slow ramp: deflate finds
// matches only by reaching back, often across a slice's cut.
constexpr size_t PERIOD = 7919;
std::vector<uint8_t> Noise(size_t size) {
  std::vector<uint8_t> tile(PERIOD);
  uint32_t seed = 20261;
  for (uint8_t& b : tile) b = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  std::vector<uint8_t> data(size);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(tile[i % PERIOD] + i / 100000);
  return data;
}

sim::Picture NoisePicture(int width, int height) {
  sim::Picture picture;
  picture.width = width;
  picture.height = height;
  picture.layout = sim::PixelLayout::RGB;
  picture.bytes = Noise(static_cast<size_t>(width) * height * 3);
  return picture;
}

std::vector<uint8_t> Compress2(const std::vector<uint8_t>& data, int level) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level), Z_OK);
  out.resize(size);
  return out;
}

// What zlib reads from the stream, which it refuses unless the Adler-32 at
// its end is that of the whole; empty when refused.
std::vector<uint8_t> Inflated(const std::vector<uint8_t>& stream, size_t size) {
  std::vector<uint8_t> out(size + 1);
  uLongf length = static_cast<uLongf>(out.size());
  if (uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size())) != Z_OK) return {};
  out.resize(length);
  return out;
}

// A PNG's image data: every IDAT's, joined.
std::vector<uint8_t> ImageData(const std::vector<uint8_t>& png) {
  std::vector<uint8_t> data;
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t length = size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
    if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT")
      data.insert(data.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
    at += 12 + length;
  }
  return data;
}

TEST(DeflateInSlices, EverySizeIsOneZlibStreamOfTheDataWhateverTheThreads) {
  // Around the slice's size: none, within one, exactly one, one byte over,
  // exactly three, three and a part.
  for (const size_t size : {size_t(0), size_t(1), SLICE - 1, SLICE, SLICE + 1, 3 * SLICE, 3 * SLICE + 17}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> data = Noise(size);
    std::vector<uint8_t> alone;
    ASSERT_TRUE(sim::DeflateInSlices(data.data(), data.size(), 3, 1, alone));
    EXPECT_EQ(Inflated(alone, size), data);
    // Data of one slice comes out as zlib's own one stream.
    if (size <= SLICE) {
      EXPECT_EQ(alone, Compress2(data, 3));
    }
    for (const unsigned threads : {2u, 3u, 4u, 0u}) {
      std::vector<uint8_t> shared;
      ASSERT_TRUE(sim::DeflateInSlices(data.data(), data.size(), 3, threads, shared));
      EXPECT_EQ(shared, alone) << threads << " threads";
    }
  }
}

TEST(DeflateInSlices, TheHeaderNamesTheLevelAsZlibsOwnDoes) {
  const std::vector<uint8_t> data = Noise(2 * SLICE + 5);
  for (const int level : {0, 1, 3, 6, 9, Z_DEFAULT_COMPRESSION}) {
    SCOPED_TRACE(level);
    std::vector<uint8_t> stream;
    ASSERT_TRUE(sim::DeflateInSlices(data.data(), data.size(), level, 0, stream));
    const std::vector<uint8_t> own = Compress2(data, level);
    EXPECT_EQ(stream[0], own[0]);
    EXPECT_EQ(stream[1], own[1]);
    EXPECT_EQ(Inflated(stream, data.size()), data);
  }
}

TEST(DeflateInSlices, ASliceReachesBackIntoTheOneBeforeIt) {
  // The noise repeats well within deflate's window: one stream codes it once.
  // Slices that each began afresh would code it again in every slice.
  const std::vector<uint8_t> data = Noise(8 * SLICE);
  std::vector<uint8_t> stream;
  ASSERT_TRUE(sim::DeflateInSlices(data.data(), data.size(), 3, 0, stream));
  EXPECT_LE(stream.size(), Compress2(data, 3).size() + 8 * 64);
}

TEST(DeflateInSlices, ALevelZlibRefusesFailsTheWholeStream) {
  const std::vector<uint8_t> data = Noise(5 * SLICE);
  for (const unsigned threads : {1u, 4u}) {
    std::vector<uint8_t> stream{1, 2, 3};
    EXPECT_FALSE(sim::DeflateInSlices(data.data(), data.size(), 42, threads, stream));
    EXPECT_TRUE(stream.empty());
  }
  sim::Picture picture = NoisePicture(640, 448);
  std::vector<uint8_t> png;
  EXPECT_FALSE(sim::EncodePng(picture, {sim::PngFilter::SUB, 42}, png));
  // The encoder is whole afterwards.
  EXPECT_TRUE(sim::EncodePng(picture, sim::FRAME_PNG, png));
}

TEST(DeflateInSlices, CallersSideBySideEachGetTheirOwnStream) {
  // One caller is helped at a time; the others compress on their own thread.
  std::vector<std::vector<uint8_t>> data, alone(4), shared(4);
  for (size_t i = 0; i < 4; ++i) {
    data.push_back(Noise((6 + i) * SLICE + i));
    ASSERT_TRUE(sim::DeflateInSlices(data[i].data(), data[i].size(), 3, 1, alone[i]));
  }
  std::vector<std::thread> callers;
  bool compressed[4] = {};
  for (size_t i = 0; i < 4; ++i) {
    callers.emplace_back([&, i] {
      for (int round = 0;
           round < 20 && (compressed[i] = sim::DeflateInSlices(data[i].data(), data[i].size(), 3, 4, shared[i]));
           ++round) {
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(compressed[i]) << i;
    EXPECT_TRUE(shared[i] == alone[i]) << i;
  }
}

TEST(PngFile, ThePicturesPixelsComeBackFromEveryNumberOfSlices) {
  ScratchFolder folder("sundial-png");
  struct Case {
    int width, height;
    const char* what;
  };
  // A row of 341 pixels is 1024 bytes with its filter's byte.
  const Case cases[] = {{64, 48, "within one slice"},
                        {341, 128, "exactly one slice"},
                        {341, 256, "exactly two slices"},
                        {640, 448, "seven slices, the last a part"},
                        {1920, 1080, "48 slices"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const sim::Picture picture = NoisePicture(c.width, c.height);
    for (const sim::PngForm form : {sim::DRAWING_PNG, sim::FRAME_PNG}) {
      const std::string path = folder.prefix() + "picture.png";
      ASSERT_TRUE(sim::WritePng(picture, form, path));
      sim::Picture back;
      ASSERT_TRUE(sim::ReadPng(path, back));
      EXPECT_EQ(back.width, c.width);
      EXPECT_EQ(back.height, c.height);
      EXPECT_TRUE(back.bytes == picture.bytes);

      std::vector<uint8_t> png, alone;
      ASSERT_TRUE(sim::EncodePng(picture, form, png));
      ASSERT_TRUE(sim::EncodePng(picture, form, alone, 1));
      EXPECT_TRUE(png == alone) << "other bytes on one thread";
    }
  }
}

TEST(PngFile, ZlibReadsTheImageDataWithItsAdler32) {
  // Unfiltered, the image data is each row led by its filter's byte, 0.
  const sim::Picture picture = NoisePicture(640, 448);
  std::vector<uint8_t> rows;
  for (int y = 0; y < picture.height; ++y) {
    rows.push_back(0);
    const auto row = picture.bytes.begin() + static_cast<ptrdiff_t>(y) * picture.width * 3;
    rows.insert(rows.end(), row, row + picture.width * 3);
  }
  std::vector<uint8_t> png;
  ASSERT_TRUE(sim::EncodePng(picture, sim::DRAWING_PNG, png));
  EXPECT_TRUE(Inflated(ImageData(png), rows.size()) == rows);
}

}  // namespace
