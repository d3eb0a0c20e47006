// The screenshot's image writers, run in the loaded module on images laid
// out as the host lays them out: the bytes of the BMP and TGA files, what the
// writers leave in the image's memory, and what a failed write leaves on disk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "model/screenshot_host.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The host's image record as the simulated host states it, not the module's.
using sim::ImageRecord;

constexpr uint8_t GAP = 0xEE;  // bytes between rows when the stride is larger

// A distinct pixel at every place, red never equal to blue for small images,
// alpha varying.
Bytes PixelAt(int x, int y) {
  return {uint8_t(1 + 37 * x + 11 * y), uint8_t(2 + 5 * x + 71 * y), uint8_t(200 + 19 * x + 3 * y),
          uint8_t(9 + 29 * x + 53 * y)};
}

// An image with its pixel memory; the stride defaults to 4 × width.
struct Picture {
  Bytes memory;
  ImageRecord record{};

  Picture(int width, int height, int stride = 0, int depth = 32) {
    if (stride == 0) stride = 4 * width;
    memory.assign(size_t(stride) * size_t(height), GAP);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const Bytes p = PixelAt(x, y);
        std::copy(p.begin(), p.end(), memory.begin() + y * stride + 4 * x);
      }
    record = {0xDEADBEEF, width, height, depth, stride, memory.data()};
  }
  Picture(const Picture&) = delete;
};

// The file as the layout demands it, from the pixels the image held.
Bytes ExpectedBmp(int width, int height) {
  const uint32_t rowBytes = (3 * width + 3) & ~3;
  Bytes file(54 + height * rowBytes, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, uint32_t(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  file[26] = 1;
  file[28] = 24;
  put32(38, 2835);
  put32(42, 2835);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Bytes p = PixelAt(x, y);
      const size_t at = 54 + (height - 1 - y) * rowBytes + 3 * x;
      file[at] = p[2];
      file[at + 1] = p[1];
      file[at + 2] = p[0];
    }
  return file;
}

Bytes ExpectedTga(int width, int height) {
  Bytes file = {
      0,  0,   2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8),
      32, 0x28};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Bytes p = PixelAt(x, y);
      file.insert(file.end(), {p[2], p[1], p[0], p[3]});
    }
  return file;
}

Bytes FileBytes(const fs::path& path) {
  const std::string text = FileText(path);
  return Bytes(text.begin(), text.end());
}

void PutFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

enum Writer { BMP, TGA };
const char* NameOf(Writer w) { return w == BMP ? "BMP" : "TGA"; }

class ImageWriters : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    LoadModuleIn(1);
  }

  // The host's record goes to the module as the host hands it over; the
  // writers read it by their own declaration.
  void Write(Writer w, Picture& picture, const fs::path& path) {
    auto& write = w == BMP ? internals::WriteBmp24() : internals::WriteTga32();
    write(reinterpret_cast<HostImage*>(&picture.record), path.string().c_str());
  }

  fs::path At(const std::string& name) const { return scratch_.path() / name; }

 private:
  ScratchFolder scratch_{"sundial-images"};
};

TEST_F(ImageWriters, BmpOfFiveByTwoHasTheHeaderFieldByField) {
  Picture picture(5, 2);
  Write(BMP, picture, At("a.bmp"));
  const Bytes file = FileBytes(At("a.bmp"));
  ASSERT_EQ(file.size(), 86u);
  const Bytes header = {
      'B', 'M', 86, 0, 0, 0, 0, 0, 0,    0,    54, 0, 0,    0,            // file header
      40,  0,   0,  0, 5, 0, 0, 0, 2,    0,    0,  0, 1,    0,    24, 0,  // size, width, height, planes, bits
      0,   0,   0,  0, 0, 0, 0, 0, 0x13, 0x0B, 0,  0, 0x13, 0x0B, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 54), header);
  // Bottom-up: the image's row 1 comes first, blue, green, red, then one fill byte.
  EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 57), (Bytes{PixelAt(0, 1)[2], PixelAt(0, 1)[1], PixelAt(0, 1)[0]}));
  EXPECT_EQ(file[69], 0);
  EXPECT_EQ(file, ExpectedBmp(5, 2));
}

TEST_F(ImageWriters, TgaOfFiveByTwoHasTheHeaderFieldByField) {
  Picture picture(5, 2);
  Write(TGA, picture, At("a.tga"));
  const Bytes file = FileBytes(At("a.tga"));
  ASSERT_EQ(file.size(), 18u + 40u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 18), (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 2, 0, 32, 0x28}));
  // Top-down: the image's row 0 comes first, blue, green, red, alpha.
  const Bytes first = PixelAt(0, 0);
  EXPECT_EQ(Bytes(file.begin() + 18, file.begin() + 22), (Bytes{first[2], first[1], first[0], first[3]}));
  EXPECT_EQ(file, ExpectedTga(5, 2));
}

// Every width's row length and fill, with no rows, one row and several.
TEST_F(ImageWriters, RowLengthsAndFillForWidthsOneToFive) {
  struct Case {
    int width;
    size_t rowBytes;
  };
  // A one-pixel BMP is 58 bytes: header, blue, green, red, one zero.
  const Case cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}};
  for (const Case& c : cases) {
    for (int height : {0, 1, 3}) {
      SCOPED_TRACE("width " + std::to_string(c.width) + ", height " + std::to_string(height));
      Picture bmp(c.width, height), tga(c.width, height);
      Write(BMP, bmp, At("r.bmp"));
      Write(TGA, tga, At("r.tga"));
      const Bytes bmpFile = FileBytes(At("r.bmp"));
      EXPECT_EQ(bmpFile.size(), 54 + height * c.rowBytes);
      EXPECT_EQ(bmpFile, ExpectedBmp(c.width, height));
      EXPECT_EQ(FileBytes(At("r.tga")), ExpectedTga(c.width, height));
    }
  }
}

// Rows longer than the pieces the writer hands over, many rows of an odd
// width, and a row whose pixels fill the first piece to one byte short of
// its padding (349,507 pixels after the header), come out whole, with AVX2 (where the processor has it) and with SSE2
// alone.
TEST_F(ImageWriters, LargeImagesComeOutWholeWithoutAllocating) {
  struct Case {
    int width, height;
  };
  auto& avx2Present = internals::avx2Present();
  std::vector<bool> paths = {false};
  if (avx2Present) paths.push_back(true);
  for (bool avx2 : paths)
    for (const Case c :
         {Case{300001, 1}, Case{30001, 3}, Case{1921, 60}, Case{7, 9000}, Case{13, 5}, Case{349507, 1}}) {
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (avx2 ? ", AVX2" : ", SSE2"));
      avx2Present = avx2;
      // A TGA header cannot hold the widest; padded rows take the TGA writer's other way.
      const bool tga = c.width <= 0xFFFF;
      Picture bmp(c.width, c.height), tgaPacked(tga ? c.width : 0, c.height),
          tgaPadded(tga ? c.width : 0, c.height, tga ? 4 * c.width + 8 : 0);
      sim::ModuleAllocations() = sim::AllocationCounts{};
      Write(BMP, bmp, At("big.bmp"));
      if (tga) {
        Write(TGA, tgaPacked, At("big.tga"));
        Write(TGA, tgaPadded, At("padded.tga"));
      }
      EXPECT_EQ(sim::ModuleAllocations().total(), 0);
      EXPECT_TRUE(FileBytes(At("big.bmp")) == ExpectedBmp(c.width, c.height));
      if (tga) {
        EXPECT_TRUE(FileBytes(At("big.tga")) == ExpectedTga(c.width, c.height));
        EXPECT_TRUE(FileBytes(At("padded.tga")) == ExpectedTga(c.width, c.height));
      }
    }
}

// Red and blue change places in the image's memory; the gap bytes past each
// row (stride larger than the row) stay as they were.
TEST_F(ImageWriters, RedAndBlueAreExchangedInTheImageMemory) {
  for (Writer w : {BMP, TGA}) {
    SCOPED_TRACE(NameOf(w));
    const int stride = 24;
    Picture picture(3, 4, stride);
    Bytes expected = picture.memory;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 3; ++x) std::swap(expected[y * stride + 4 * x], expected[y * stride + 4 * x + 2]);
    Write(w, picture, At("x.img"));
    EXPECT_EQ(picture.memory, expected);
  }
}

// A second write of the same image stores red and blue exchanged compared
// with the first, whichever writers wrote.
TEST_F(ImageWriters, SecondWriteStoresRedAndBlueExchanged) {
  for (Writer first : {BMP, TGA}) {
    for (Writer second : {BMP, TGA}) {
      SCOPED_TRACE(std::string(NameOf(first)) + " then " + NameOf(second));
      Picture picture(3, 2);
      Write(first, picture, At("first"));
      Write(second, picture, At("second"));
      Bytes expected = second == BMP ? ExpectedBmp(3, 2) : ExpectedTga(3, 2);
      const size_t headerBytes = second == BMP ? 54 : 18;
      const size_t pixelBytes = second == BMP ? 3 : 4;
      const size_t rowBytes = 12;  // width 3 in either file
      for (size_t row = headerBytes; row < expected.size(); row += rowBytes)
        for (size_t at = row; at + 2 < row + 3 * pixelBytes; at += pixelBytes)
          std::swap(expected[at], expected[at + 2]);
      EXPECT_EQ(FileBytes(At("second")), expected);
    }
  }
}

// Both writers step from row to row by the stride: rows with gaps after
// them come out as the packed image's, in pieces and in one block alike.
TEST_F(ImageWriters, BothWritersReadTheStride) {
  struct Case {
    int width, height, stride;
  };
  for (const Case c : {Case{2, 3, 12}, Case{5, 4, 24}, Case{1, 2, 64}, Case{700, 500, 2804}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", stride " + std::to_string(c.stride));
    Picture bmp(c.width, c.height, c.stride), tga(c.width, c.height, c.stride);
    Write(BMP, bmp, At("s.bmp"));
    Write(TGA, tga, At("s.tga"));
    EXPECT_TRUE(FileBytes(At("s.bmp")) == ExpectedBmp(c.width, c.height));
    EXPECT_TRUE(FileBytes(At("s.tga")) == ExpectedTga(c.width, c.height));
  }
}

// A TGA header holds each size in 16 bits. A larger one is refused before
// anything is opened or exchanged: no file, and an older one left alone.
TEST_F(ImageWriters, TgaOfASizeItsHeaderCannotHoldWritesNoFile) {
  struct Case {
    int width, height;
    bool written;
  };
  const Case cases[] = {{70000, 1, false}, {65536, 1, false}, {1, 65536, false}, {2, 131071, false},
                        {70000, 0, false}, {65535, 1, true},  {1, 65535, true}};
  const std::string previous = "the previous picture";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Picture picture(c.width, c.height);
    const Bytes before = picture.memory;
    fs::remove(At("w.tga"));
    Write(TGA, picture, At("w.tga"));
    if (c.written) {
      EXPECT_TRUE(FileBytes(At("w.tga")) == ExpectedTga(c.width, c.height));
      continue;
    }
    PutFile(At("keep.tga"), previous);
    Picture again(c.width, c.height);
    Write(TGA, again, At("keep.tga"));
    EXPECT_FALSE(fs::exists(At("w.tga")));
    EXPECT_EQ(FileBytes(At("keep.tga")), Bytes(previous.begin(), previous.end()));
    EXPECT_TRUE(picture.memory == before);
  }
  // A negative size is no size either.
  Picture picture(1, 1);
  for (auto size : {std::pair{-1, 1}, std::pair{1, -1}}) {
    picture.record.width = size.first;
    picture.record.height = size.second;
    Write(TGA, picture, At("negative.tga"));
    EXPECT_FALSE(fs::exists(At("negative.tga")));
  }
}

// A depth other than 32 opens nothing: an existing file keeps its bytes, no
// file appears, and the pixels stay as they were. So it goes too when the
// file cannot be created.
TEST_F(ImageWriters, WrongDepthOrUncreatableFileWritesNothing) {
  const std::string previous = "the previous picture";
  for (Writer w : {BMP, TGA}) {
    SCOPED_TRACE(NameOf(w));
    for (int depth : {24, 0, 8, 16}) {
      PutFile(At("keep"), previous);
      Picture picture(3, 2, 0, depth);
      const Bytes before = picture.memory;
      Write(w, picture, At("keep"));
      Write(w, picture, At("absent"));
      EXPECT_EQ(FileBytes(At("keep")), Bytes(previous.begin(), previous.end())) << "depth " << depth;
      EXPECT_FALSE(fs::exists(At("absent"))) << "depth " << depth;
      EXPECT_EQ(picture.memory, before) << "depth " << depth;
    }
    Picture picture(3, 2);
    const Bytes before = picture.memory;
    Write(w, picture, At("no-such-folder") / "x.img");
    EXPECT_FALSE(fs::exists(At("no-such-folder")));
    EXPECT_EQ(picture.memory, before);
  }
}

// Run by tests/scripts/disk_full.sh under a file size limit: a file that
// cannot be written whole is removed, also when it replaced an older one;
// one that fits is kept.
TEST_F(ImageWriters, DiskFullLeavesNoTruncatedFile) {
  const char* limit = std::getenv("SUNDIAL_FILE_SIZE_LIMIT");
  if (!limit) GTEST_SKIP() << "needs a file size limit: run by tests/scripts/disk_full.sh";
  const size_t bytes = std::stoul(limit);
  for (Writer w : {BMP, TGA}) {
    SCOPED_TRACE(NameOf(w));
    Picture large(64, 64);
    ASSERT_LT(bytes, (w == BMP ? ExpectedBmp(64, 64) : ExpectedTga(64, 64)).size());
    Write(w, large, At("new.img"));
    EXPECT_FALSE(fs::exists(At("new.img")));

    // Larger than the pieces the BMP writer hands over: the write fails
    // early, yet every pixel is exchanged as after a good write.
    Picture tall(400, 300);
    Bytes exchanged = tall.memory;
    for (size_t i = 0; i < exchanged.size(); i += 4) std::swap(exchanged[i], exchanged[i + 2]);
    Write(w, tall, At("tall.img"));
    EXPECT_FALSE(fs::exists(At("tall.img")));
    EXPECT_TRUE(tall.memory == exchanged);

    PutFile(At("old.img"), "an older picture");
    Picture again(64, 64);
    Write(w, again, At("old.img"));
    EXPECT_FALSE(fs::exists(At("old.img")));

    Picture small(5, 2);
    Write(w, small, At("small.img"));
    EXPECT_EQ(FileBytes(At("small.img")), w == BMP ? ExpectedBmp(5, 2) : ExpectedTga(5, 2));
  }
}

// Samples for real decoders: tests/scripts/image_decoders.sh asks for them in
// SUNDIAL_IMAGE_DIR, else they go to the test's own folder. Each sample's
// pixels as the image held them (red, green, blue, alpha, top row first) go
// to a .rgba file beside it, and each file is the layout's bytes.
TEST_F(ImageWriters, DecoderSamplesHoldTheLayoutsBytes) {
  const char* asked = std::getenv("SUNDIAL_IMAGE_DIR");
  const fs::path folder = asked ? fs::path(asked) : At("samples");
  fs::create_directories(folder);
  struct Sample {
    int width, height;
    int stride = 0;  // 0: rows without gaps
  };
  std::ofstream list(folder / "samples.txt");
  const Sample samples[] = {{1, 1},   {3, 2},     {5, 7},        {6, 3},        {17, 11},
                            {640, 3}, {5, 7, 28}, {17, 11, 100}, {640, 3, 2624}};
  for (const Sample s : samples) {
    const std::string name =
        std::string(s.stride ? "padded_" : "sample_") + std::to_string(s.width) + "x" + std::to_string(s.height);
    SCOPED_TRACE(name);
    Picture bmp(s.width, s.height, s.stride), tga(s.width, s.height, s.stride);
    // The pixels alone, row after row, without the gaps.
    Bytes pixels;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        const Bytes p = PixelAt(x, y);
        pixels.insert(pixels.end(), p.begin(), p.end());
      }
    std::ofstream(folder / (name + ".rgba"), std::ios::binary)
        .write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
    Write(BMP, bmp, folder / (name + ".bmp"));
    Write(TGA, tga, folder / (name + ".tga"));
    list << name << " " << s.width << " " << s.height << "\n";
    EXPECT_TRUE(FileBytes(folder / (name + ".bmp")) == ExpectedBmp(s.width, s.height));
    EXPECT_TRUE(FileBytes(folder / (name + ".tga")) == ExpectedTga(s.width, s.height));
  }
}

}  // namespace
