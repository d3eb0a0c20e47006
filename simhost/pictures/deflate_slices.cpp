#include "pictures/deflate_slices.h"

#include <windows.h>
#include <zlib.h>

#include <atomic>
#include <functional>
#include <thread>

namespace sim {

namespace {

constexpr size_t WINDOW_BYTES = 32 * 1024;  // deflate's window: the farthest a match reaches back

struct Slice {
  std::vector<uint8_t> bytes;
  uLong adler = 1;
};

// The slice [start, end) of the data as raw deflate, primed with the window
// before it; false when zlib refuses or memory runs out.
bool DeflateSlice(const uint8_t* data, size_t size, size_t start, size_t end, int level, Slice& slice) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  bool ok = true;
  if (start > 0) {
    const size_t from = start > WINDOW_BYTES ? start - WINDOW_BYTES : 0;
    ok = deflateSetDictionary(&z, data + from, static_cast<uInt>(start - from)) == Z_OK;
  }
  const bool last = end == size;
  if (ok) {
    try {
      // deflateBound counts a stream's end, not a sync flush's empty stored block.
      slice.bytes.resize(deflateBound(&z, static_cast<uLong>(end - start)) + 16);
    } catch (...) {
      ok = false;
    }
  }
  if (ok) {
    z.next_in = const_cast<Bytef*>(data + start);
    z.avail_in = static_cast<uInt>(end - start);
    z.next_out = slice.bytes.data();
    z.avail_out = static_cast<uInt>(slice.bytes.size());
    const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    // A sync flush is whole when room was left over.
    ok = last ? result == Z_STREAM_END : result == Z_OK && z.avail_in == 0 && z.avail_out > 0;
    slice.bytes.resize(z.total_out);
    slice.adler = adler32(1, data + start, static_cast<uInt>(end - start));
  }
  deflateEnd(&z);
  return ok;
}

// The second byte of a zlib header, as zlib's own writes it for the level.
uint8_t HeaderFlags(uint8_t method, int level) {
  if (level == Z_DEFAULT_COMPRESSION) level = 6;
  const unsigned speed = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  const unsigned header = unsigned(method) << 8 | speed << 6;
  return static_cast<uint8_t>((header + 31 - header % 31) & 0xff);
}

// The threads that help the calling one, started when an encode first needs
// them and kept, parked, for the next: under Wine a thread's start and end
// cost some 0.45 ms, so that a thread started per core for every encode took
// 6.5 ms of a 1920 x 1080 frame's 14. They are never stopped (the process
// ends them), so that no destructor at exit waits on a thread.
class Helpers {
 public:
  // Runs `work` on the calling thread and on up to `count` helpers at once,
  // and returns when every helper that took it up is done with it. A second
  // caller while one runs is not helped: its work runs on its own thread.
  void Run(const std::function<void()>& work, unsigned count) noexcept {
    if (!TryAcquireSRWLockExclusive(&running_)) {
      work();
      return;
    }
    AcquireSRWLockExclusive(&lock_);
    try {
      while (threads_.size() < count) threads_.emplace_back([this] { Serve(); });
    } catch (...) {
      // Fewer helpers than asked for: the same bytes, later.
    }
    if (count > threads_.size()) count = static_cast<unsigned>(threads_.size());
    work_ = &work;
    wanted_ = count;
    ReleaseSRWLockExclusive(&lock_);
    if (count > 0) WakeAllConditionVariable(&wake_);
    work();
    AcquireSRWLockExclusive(&lock_);
    wanted_ = 0;  // the work is done: a helper not yet awake need not take it up
    while (busy_ > 0) SleepConditionVariableSRW(&done_, &lock_, INFINITE, 0);
    work_ = nullptr;
    ReleaseSRWLockExclusive(&lock_);
    ReleaseSRWLockExclusive(&running_);
  }

 private:
  void Serve() {
    AcquireSRWLockExclusive(&lock_);
    for (;;) {
      while (wanted_ == 0) SleepConditionVariableSRW(&wake_, &lock_, INFINITE, 0);
      --wanted_;
      ++busy_;
      const std::function<void()>* work = work_;
      ReleaseSRWLockExclusive(&lock_);
      (*work)();
      AcquireSRWLockExclusive(&lock_);
      if (--busy_ == 0) WakeAllConditionVariable(&done_);
    }
  }

  // Windows' own locks, which Wine keeps in the process: a wake through the
  // C++ library's condition variables cost about as much as a thread's start.
  SRWLOCK running_ = SRWLOCK_INIT;  // held by the one caller being helped, the only one to touch what follows
  SRWLOCK lock_ = SRWLOCK_INIT;     // over everything below
  CONDITION_VARIABLE wake_ = CONDITION_VARIABLE_INIT, done_ = CONDITION_VARIABLE_INIT;
  std::vector<std::thread> threads_;
  const std::function<void()>* work_ = nullptr;
  unsigned wanted_ = 0;  // helpers still to take up the work
  unsigned busy_ = 0;    // helpers in it
};

Helpers& TheHelpers() {
  static Helpers* helpers = new Helpers;  // never destroyed: see Helpers
  return *helpers;
}

}  // namespace

unsigned MachineThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

unsigned ThreadsOf(size_t size, unsigned threads) {
  if (threads == 0) threads = MachineThreads();
  return SlicesOf(size) < threads ? static_cast<unsigned>(SlicesOf(size)) : threads;
}

bool DeflateInSlices(const uint8_t* data, size_t size, int level, unsigned threads, std::vector<uint8_t>& stream) {
  stream.clear();
  try {
    const size_t count = SlicesOf(size);
    std::vector<Slice> slices(count);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    // Each thread takes the next slice not yet taken; which thread compresses
    // a slice changes nothing in its bytes.
    const std::function<void()> work = [&]() noexcept {
      for (size_t i = next++; i < count && !failed; i = next++) {
        const size_t start = i * DEFLATE_SLICE_BYTES;
        const size_t end = start + DEFLATE_SLICE_BYTES < size ? start + DEFLATE_SLICE_BYTES : size;
        bool ok = false;
        try {
          ok = DeflateSlice(data, size, start, end, level, slices[i]);
        } catch (...) {
        }
        if (!ok) failed = true;
      }
    };
    const unsigned helpers = ThreadsOf(size, threads) - 1;
    if (helpers == 0)
      work();
    else
      TheHelpers().Run(work, helpers);
    if (failed) return false;

    constexpr uint8_t METHOD = 0x78;  // deflate with a 32 KiB window
    size_t total = 2 + 4;
    for (const Slice& slice : slices) total += slice.bytes.size();
    stream.reserve(total);
    stream.push_back(METHOD);
    stream.push_back(HeaderFlags(METHOD, level));
    uLong adler = 1;
    for (size_t i = 0; i < count; ++i) {
      stream.insert(stream.end(), slices[i].bytes.begin(), slices[i].bytes.end());
      const size_t length = i + 1 < count ? DEFLATE_SLICE_BYTES : size - i * DEFLATE_SLICE_BYTES;
      adler = i == 0 ? slices[i].adler : adler32_combine(adler, slices[i].adler, static_cast<z_off_t>(length));
    }
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<uint8_t>(adler >> shift));
    return true;
  } catch (...) {
    stream.clear();
    return false;
  }
}

}  // namespace sim
