// A zlib stream compressed slice by slice on every core, as a parallel gzip
// does, for the PNG encoder (png_file.cpp hands it stb_image_write's filtered
// rows through stb_impl.cpp).
//
// zlib alone compresses a frame of the largest screens on one core in more
// time than the frame takes to draw. The data is therefore cut into slices,
// each compressed on its own as raw deflate, primed with the last 32 KiB of
// the data before it (so that a match may still reach back across the cut)
// and ended on a byte with a sync flush, the last with the stream's end; the
// pieces follow a zlib header in order, and the Adler-32 of the whole is put
// together from the slices' own. Any zlib decoder reads the result as one
// stream.
//
// The slice's size is fixed, never taken from the number of cores: the
// bytes of a picture then stand the same on every machine and with any
// number of threads (the build's pictures in docs/ are compared byte for
// byte). Data of one slice or less is compressed on the calling thread
// alone, and comes out as zlib's compress2 writes it. The threads that help
// it are started when first needed and then kept, waiting for the next
// encode (deflate_slices.cpp says why).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

// 128 KiB: a frame of 640 x 448 in 7 slices, one of 1920 x 1080 in 48, so
// that the cores share the work evenly. Measured against 256 and 512 KiB
// it was as fast or faster, with files a few hundred bytes smaller (each
// slice's blocks take codes of their own); 64 KiB was slower, each slice
// paying for its 32 KiB of priming.
constexpr size_t DEFLATE_SLICE_BYTES = 128 * 1024;

// The machine's cores, at least 1.
unsigned MachineThreads();

// The slices of `size` bytes of data, and the threads that compress them
// when at most `threads` are asked for (0: MachineThreads()).
constexpr size_t SlicesOf(size_t size) {
  return size == 0 ? 1 : (size + DEFLATE_SLICE_BYTES - 1) / DEFLATE_SLICE_BYTES;
}
unsigned ThreadsOf(size_t size, unsigned threads);

// The data as one zlib stream at the level (zlib's 0..9), its slices
// compressed on at most `threads` threads (0: MachineThreads()), and never
// on more threads than there are slices; the bytes do not depend on the
// number. False, with `stream` empty, when zlib refuses a slice or memory
// runs out; no thread works on the data any more then, as on success.
[[nodiscard]] bool DeflateInSlices(const uint8_t* data, size_t size, int level, unsigned threads,
                                   std::vector<uint8_t>& stream);

// The threads that stb_image_write's compressor (stb_impl.cpp) hands to
// DeflateInSlices, set by EncodePng around each encode: stb's hook takes no
// argument of its caller's. One per thread, so that encodes side by side
// keep their own.
extern thread_local unsigned pngCompressThreads;

}  // namespace sim
