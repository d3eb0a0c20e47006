/*
 * Builds an animation by encoding each frame as a complete PNG, taking that apart and writing its
 * image data into chunks of one growing file. Open fixes the frame count and rate, Add must then
 * be called once per frame, and Close ends the file. A failed write or frame clears ok_, which
 * nothing sets again before the next Open, so later Adds refuse and Close removes the file.
 */
#include "pictures/animated_png.h"

#include <zlib.h>

#include <chrono>
#include <cstring>

#include "base/wide_text.h"

namespace sim {

namespace {

constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

void Put32(std::vector<uint8_t>& to, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) to.push_back(uint8_t(v >> shift));
}
void Put16(std::vector<uint8_t>& to, uint16_t v) {
  to.push_back(uint8_t(v >> 8));
  to.push_back(uint8_t(v));
}
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// A PNG's IHDR data and its image data (every IDAT's, joined), as the
// encoder laid them out; false for bytes that are not a PNG.
bool TakeApart(const std::vector<uint8_t>& png, std::vector<uint8_t>& header, std::vector<uint8_t>& image) {
  if (png.size() < 8 || std::memcmp(png.data(), SIGNATURE, 8) != 0) return false;
  header.clear();
  image.clear();
  // A chunk is 12 bytes besides its data: length, type and CRC, 4 each.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = Get32(&png[at]);
    // Subtracting cannot wrap, as the loop's condition leaves at least 12 bytes; adding a huge
    // length to the position could.
    if (length > png.size() - at - 12) return false;
    const uint8_t* type = &png[at + 4];
    const uint8_t* data = type + 4;
    if (std::memcmp(type, "IHDR", 4) == 0) header.assign(data, data + length);
    if (std::memcmp(type, "IDAT", 4) == 0) image.insert(image.end(), data, data + length);
    if (std::memcmp(type, "IEND", 4) == 0) return header.size() == 13 && !image.empty();
    at += 12 + length;
  }
  return false;
}

}  // namespace

bool AnimatedPng::Open(const std::string& path, int frames, int framesPerSecond, PngForm form) {
  // An unfinished file from an earlier Open is closed and removed first.
  Drop();
  // The rate goes into a 16-bit field of fcTL, hence the upper limit.
  if (frames < 1 || framesPerSecond < 1 || framesPerSecond > 0xffff) return false;
  file_ = OpenFile(path, "wb");
  if (!file_) return false;
  path_ = path;
  frames_ = frames;
  added_ = 0;
  fps_ = framesPerSecond;
  form_ = form;
  sequence_ = 0;
  encodeSeconds_ = 0;
  ok_ = std::fwrite(SIGNATURE, 1, 8, file_) == 8;
  return ok_;
}

bool AnimatedPng::Chunk(const char type[4], const std::vector<uint8_t>& data) {
  std::vector<uint8_t> head;
  Put32(head, uint32_t(data.size()));
  head.insert(head.end(), type, type + 4);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  crc = crc32(crc, data.data(), uInt(data.size()));
  std::vector<uint8_t> tail;
  Put32(tail, uint32_t(crc));
  // After one short write the later chunks write nothing.
  ok_ = ok_ && std::fwrite(head.data(), 1, head.size(), file_) == head.size() &&
        std::fwrite(data.data(), 1, data.size(), file_) == data.size() &&
        std::fwrite(tail.data(), 1, tail.size(), file_) == tail.size();
  return ok_;
}

bool AnimatedPng::Add(const Picture& frame) {
  if (!file_ || !ok_ || added_ >= frames_) return false;
  const auto start = std::chrono::steady_clock::now();
  std::vector<uint8_t> png, header, image;
  const bool encoded = EncodePng(frame, form_, png) && TakeApart(png, header, image);
  // Counts the taking apart as well as the encoding, and failed frames too.
  encodeSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!encoded) return ok_ = false;
  // The first frame sets the size for the rest and supplies the file's only IHDR. The frame count
  // is written now, before the frames exist, which is why Close insists on exactly that many.
  if (added_ == 0) {
    width_ = frame.width;
    height_ = frame.height;
    std::vector<uint8_t> control;  // acTL: the frame count, and plays: 0 for ever
    Put32(control, uint32_t(frames_));
    Put32(control, 0);
    if (!Chunk("IHDR", header) || !Chunk("acTL", control)) return false;
  } else if (frame.width != width_ || frame.height != height_) {
    return ok_ = false;
  }
  // fcTL: the whole picture, shown 1/fps s, nothing disposed or blended.
  std::vector<uint8_t> control;
  // One sequence runs through fcTL and fdAT together: the first frame takes 0, the second 1 and 2,
  // the third 3 and 4.
  Put32(control, sequence_++);
  Put32(control, uint32_t(width_));
  Put32(control, uint32_t(height_));
  Put32(control, 0);
  Put32(control, 0);
  Put16(control, 1);
  Put16(control, uint16_t(fps_));
  control.push_back(0);  // APNG_DISPOSE_OP_NONE
  control.push_back(0);  // APNG_BLEND_OP_SOURCE
  if (!Chunk("fcTL", control)) return false;
  // The first frame is the file's own image (IDAT); the others stand in
  // fdAT, their data after a sequence number.
  if (added_ == 0) {
    if (!Chunk("IDAT", image)) return false;
  } else {
    std::vector<uint8_t> data;
    data.reserve(image.size() + 4);
    Put32(data, sequence_++);
    data.insert(data.end(), image.begin(), image.end());
    if (!Chunk("fdAT", data)) return false;
  }
  ++added_;
  return true;
}

bool AnimatedPng::Close() {
  if (!file_) return false;
  const bool whole = ok_ && added_ == frames_ && Chunk("IEND", {});
  // Closing comes before removal because Windows will not delete a file this handle still holds
  // open. It also flushes buffered data, so a failure here means the file is not whole.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (whole && closed) return true;
  _wremove(WideFromUtf8(path_).c_str());
  return false;
}

void AnimatedPng::Drop() {
  if (!file_) return;
  // Makes Close skip the end chunk and remove the file.
  ok_ = false;
  Close();
}

AnimatedPng::~AnimatedPng() { Drop(); }

}  // namespace sim
