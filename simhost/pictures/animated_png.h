// An animated PNG (APNG) written frame by frame: each frame encoded by the
// PNG encoder (png_file.h), its image data taken out of that PNG and laid in
// the animation's own chunks (acTL, fcTL, fdAT), each with its CRC. A viewer
// that reads no animation shows the first frame, which is the file's image.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pictures/png_file.h"

namespace sim {

class AnimatedPng {
 public:
  // A file of `frames` frames of one size, each shown 1 / framesPerSecond s,
  // played over and over. False when the file cannot be made.
  bool Open(const std::string& path, int frames, int framesPerSecond, PngForm form);
  // The next frame (RGB, the size of the first). False when it cannot be
  // encoded, is of another size or layout, or cannot be written, or when
  // every frame is already there.
  bool Add(const Picture& frame);
  // Ends the file; false, with the file removed, unless every frame was
  // added and everything written. A writer dropped before Close removes its file.
  bool Close();
  ~AnimatedPng();

  // The time spent encoding frames so far, in seconds (make bench shows it).
  double EncodeSeconds() const { return encodeSeconds_; }

 private:
  bool Chunk(const char type[4], const std::vector<uint8_t>& data);
  void Drop();

  FILE* file_ = nullptr;
  std::string path_;
  int frames_ = 0, added_ = 0, fps_ = 1;
  PngForm form_ = FRAME_PNG;
  int width_ = 0, height_ = 0;
  uint32_t sequence_ = 0;
  bool ok_ = false;
  double encodeSeconds_ = 0;
};

}  // namespace sim
