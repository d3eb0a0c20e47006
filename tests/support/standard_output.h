// What is written to the C runtime's standard output while a capture lives.
//
// The module and the simulated host use the same msvcrt, so whatever route
// the module's printf takes (straight to printf, or through the runtime's
// FILE functions), it ends in the runtime's file descriptor 1. The capture
// points that descriptor at a temporary file opened in binary mode, so the
// text reads back byte for byte as it was formatted, without the console's
// line-feed translation.
#pragma once

#include <string>

namespace sim {

class StandardOutputCapture {
 public:
  StandardOutputCapture();
  ~StandardOutputCapture();
  StandardOutputCapture(const StandardOutputCapture&) = delete;
  StandardOutputCapture& operator=(const StandardOutputCapture&) = delete;

  bool active() const { return file_ >= 0; }
  // Everything written since the capture began.
  std::string Text();

 private:
  int saved_ = -1;
  int file_ = -1;
};

}  // namespace sim
