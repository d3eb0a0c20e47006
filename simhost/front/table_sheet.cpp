#include "front/table_sheet.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/wide_text.h"
#include "core/host_run.h"
#include "tables/table_file.h"

namespace sim {

namespace {

// The bytes put in place whole: written beside the file, then renamed over
// it, so that a file that was there stays as it was when the write fails.
int WriteWhole(const std::string& path, const std::string& bytes, const std::string& what, std::string& error) {
  const std::string fault = "cannot write " + what + " " + path + ": ";
  if (IsFolder(path)) {
    error = fault + "it is a folder; name a file";
    return RUN_CANNOT_WRITE;
  }
  const std::string aside = path + ".new";
  errno = 0;
  FILE* file = OpenFile(aside, "wb");
  bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // A buffered write fails only when it is flushed, at the close.
  written = file && std::fclose(file) == 0 && written;
  const int code = errno;
  if (written && MoveFileExW(WideFromUtf8(aside).c_str(), WideFromUtf8(path).c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return RUN_DONE;
  error =
      fault + (!written ? std::strerror(code ? code : EIO) : "it cannot be replaced (held open by another program?)");
  if (file) _wremove(WideFromUtf8(aside).c_str());
  return RUN_CANNOT_WRITE;
}

}  // namespace

int ExportTableSheet(const std::string& table, const std::string& sheet, SheetForm form, std::string& error) {
  TableValues values;
  if (!ReadTableValues(table, values, error)) return RUN_REFUSED;
  return WriteWhole(sheet, TableSheetText(values, form), "the sheet", error);
}

int ImportTableSheet(const std::string& sheet, const std::string& table, std::vector<std::string>& faults) {
  const SheetReading reading = ReadTableSheet(sheet);
  faults = reading.faults;
  if (!faults.empty()) return RUN_REFUSED;
  std::string error;
  const int rc = WriteWhole(table, TimecycleFileText(reading.values), "the table", error);
  if (rc != RUN_DONE) faults.push_back(error);
  return rc;
}

}  // namespace sim
