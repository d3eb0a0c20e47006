// A time-cycle file for the benches of the table tools: the table in host
// memory, written as the module's save writes its values.
#pragma once

#include <cstdio>
#include <string>

#include "model/timecycle_host.h"
#include "tables/table_text.h"

namespace bench {

inline bool WriteHostTable(const std::string& path) {
  std::string text;
  for (int w = 0; w < sim::TIMECYCLE_WEATHERS; ++w) {
    for (int h = 0; h < sim::TIMECYCLE_HOURS; ++h) {
      for (int c = 0; c < sim::TIMECYCLE_COLUMNS; ++c) {
        text += sim::TimecycleWrittenText(c, sim::TimecycleValue(c, h, w)) +
                (c + 1 < sim::TIMECYCLE_COLUMNS ? "\t" : "\r\n");
      }
    }
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace bench
