// The simulated host's run driver: loads the plug-in into a host that
// presents a given build and either shows what loading changed, plays a
// session script, or shows the host live in a window; or, with no plug-in,
// draws a table as a poster or a chart, checks tables as the host's loader
// reads them, compares two, or takes one to a spreadsheet's sheet and back.
#include <windows.h>

#include <string>
#include <vector>

#include "base/wide_text.h"
#include "core/host_run.h"
#include "front/chart.h"
#include "front/film.h"
#include "front/load_changes.h"
#include "front/options.h"
#include "front/poster.h"
#include "front/session.h"
#include "front/table_check.h"
#include "front/table_compare.h"
#include "front/table_sheet.h"
#include "front/terminal_output.h"
#include "front/window.h"

namespace {

// The program as the user started it, which its messages name: its file's
// name without ".exe" ("simhost" here, "sundial-tools" in the modder's kit).
std::string ProgramName() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, length < MAX_PATH ? length : 0);
  name.erase(0, name.find_last_of(L"\\/") + 1);
  if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0) name.resize(name.size() - 4);
  return name.empty() ? "simhost" : sim::Utf8FromWide(name);
}

}  // namespace

// The arguments come in UTF-8 (the stub reads the wide command line).
extern "C" __declspec(dllexport) int SimMain(int argc, char** argv) {
  sim::PrepareTerminalOutput();
  sim::DriverOptions options;
  std::string report, error;
  const std::string program = ProgramName();
  if (!sim::ParseDriverOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    sim::PrintError(program + ": " + error + "\n");
    return sim::RUN_REFUSED;
  }
  int rc = sim::RUN_DONE;
  switch (options.mode) {
    case sim::DriverMode::HELP:
      sim::PrintOut(sim::UsageText(program));
      return sim::RUN_DONE;
    case sim::DriverMode::VERSION:
      sim::PrintOut(program + " (Sundial) " + SUNDIAL_VERSION + "\n");
      return sim::RUN_DONE;
    case sim::DriverMode::LIST_CHANGES:
      rc = sim::ListLoadChanges(options.run.build, options.run.module, report, error);
      break;
    case sim::DriverMode::SCRIPT: {
      sim::SessionOutcome outcome;
      rc = sim::PlaySession(options.run, outcome, report, error);
      break;
    }
    case sim::DriverMode::POSTER:
      rc = sim::WritePosterOfTable(options.run.table, options.poster, error);
      break;
    case sim::DriverMode::CHECK:
      rc = sim::CheckTables(options.checked, report);
      if (!sim::PrintOut(report)) {
        sim::PrintError(program + ": cannot write the check's report\n");
        return sim::CHECK_ERRORS;
      }
      return rc;
    case sim::DriverMode::CHART:
      rc = sim::WriteChartOfTable(options.run.table, options.chart, error);
      break;
    case sim::DriverMode::FILM:
      rc = sim::WriteFilmOfTable(options.run.table, options.weather, options.run.screenWidth, options.run.screenHeight,
                                 options.film, error);
      break;
    case sim::DriverMode::COMPARE:
      rc = sim::CompareTables(options.compareA, options.compareB, {options.poster, options.chart}, report, error);
      sim::PrintOut(report);
      if (rc == sim::TABLES_TROUBLE) sim::PrintError(program + ": " + error + "\n");
      return rc;
    case sim::DriverMode::EXPORT:
      rc = sim::ExportTableSheet(options.sheetFrom, options.sheetTo,
                                 options.decimalComma ? sim::SheetForm::SEMICOLONS : sim::SheetForm::COMMAS, error);
      break;
    case sim::DriverMode::IMPORT: {
      std::vector<std::string> faults;
      rc = sim::ImportTableSheet(options.sheetFrom, options.sheetTo, faults);
      for (const std::string& fault : faults) sim::PrintError(program + ": " + fault + "\n");
      return rc;
    }
    case sim::DriverMode::WINDOW:
      rc = sim::RunWindow(options.run, options.testPicture, report, error);
      break;
  }
  sim::PrintOut(report);
  if (rc != sim::RUN_DONE) sim::PrintError(program + ": " + error + "\n");
  return rc;
}
