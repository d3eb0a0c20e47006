// What the documents tell a reader of the editor, held against the editor:
// the player's guide's page table against the pages the editor shows and the
// editor's facts, the modder's page's controls against the script names.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/drawing_summary.h"
#include "facts/editor_facts.h"
#include "host_fixture.h"
#include "model/frame.h"
#include "model/input.h"
#include "model/text_routines.h"
#include "model/timecycle_host.h"

namespace {

std::string SourceFile(const std::string& name) {
  std::ifstream file(std::string(SUNDIAL_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A line's cells, as the guide's plain-text table sets them: two blanks or
// more between cells.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  size_t at = line.find_first_not_of(' ');
  while (at != std::string::npos) {
    size_t end = line.find("  ", at);
    cells.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
  }
  return cells;
}

struct GuideRow {
  std::string title, bounds, steps;
};

// The rows of the guide's page table, by page number: "  9     SUN SIZE ...".
std::vector<GuideRow> GuidePageTable() {
  std::istringstream guide(SourceFile("docs/README.txt.in"));
  std::vector<GuideRow> rows;
  size_t boundsAt = 0, stepsAt = 0;
  bool inTable = false;
  for (std::string line; std::getline(guide, line);) {
    if (line.rfind("  Page  Title", 0) == 0) {
      inTable = true;
      boundsAt = line.find("Bounds");
      stepsAt = line.find("Steps");
      continue;
    }
    if (!inTable || line.rfind("  ----", 0) == 0) continue;
    if (line.empty()) break;
    const std::vector<std::string> cells = Cells(line);
    GuideRow row;
    row.title = cells.size() > 1 ? cells[1] : "";
    // The last two columns may be empty: they are read by where they start.
    auto column = [&](size_t from, size_t to) {
      if (line.size() <= from) return std::string();
      std::string cell = line.substr(from, to == std::string::npos ? to : to - from);
      return cell.erase(cell.find_last_not_of(' ') + 1);
    };
    row.bounds = column(boundsAt, stepsAt);
    row.steps = column(stepsAt, std::string::npos);
    EXPECT_EQ(cells[0], std::to_string(rows.size() + 1)) << line;
    rows.push_back(row);
  }
  return rows;
}

std::string Number(double value, bool whole) {
  char text[32];
  std::snprintf(text, sizeof text, whole ? "%.0f" : "%.1f", value);
  return text;
}

// A page's bounds and steps as the guide words them, from the editor's facts.
GuideRow AsTheFactsHaveIt(const sim::PageFacts& page) {
  GuideRow row;
  if (page.kind == sim::PageKind::HOUR) return {"", "0.." + std::to_string(sim::TIMECYCLE_HOURS - 1) + ", wraps", "1"};
  if (page.kind == sim::PageKind::WEATHER)
    return {"", std::string(sim::WEATHER_NAMES[0]) + ".." + sim::WEATHER_NAMES[sim::TIMECYCLE_WEATHERS - 1], "1"};
  if (!page.HasValue()) return row;
  const bool whole = page.Whole();
  row.bounds = Number(0, whole) + ".." + Number(page.top, whole);
  row.steps = Number(page.steps.plain, whole) + ", " + Number(page.steps.coarse, whole);
  if (!whole) row.steps += ", " + Number(page.steps.fine, false) + ", " + Number(page.steps.coarseAndFine, false);
  return row;
}

class Documents : public HostTest {};

// The guide's 24 rows, each titled as the editor's page list shows that
// page, with the bounds and steps that the editor's facts give it.
TEST_F(Documents, PlayersGuideStatesEachPageAsTheEditorHasIt) {
  const std::vector<GuideRow> rows = GuidePageTable();
  ASSERT_EQ(rows.size(), size_t(sim::EDITOR_PAGE_COUNT)) << "rows in the page table of docs/README.txt.in";

  LoadModuleIn(1);
  sim::HoldPad(sim::Pad("decrease"));
  sim::PressPad(sim::Pad("switch"));
  sim::RunFrame();
  sim::ReleaseAllInput();
  for (int page = 1; page <= sim::EDITOR_PAGE_COUNT; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    if (page > 1) {
      sim::RunFrame();  // the button up between two presses
      sim::PressPad(sim::Pad("page-forward"));
    }
    sim::RunFrame();
    const GuideRow& row = rows[page - 1];
    const std::string shown = sim::SummariseDrawing(sim::LastFrameDrawing()).page;
    EXPECT_EQ(row.title, shown.empty() ? "(no title)" : shown);
    const GuideRow facts = AsTheFactsHaveIt(sim::EDITOR_PAGES[page]);
    EXPECT_EQ(row.bounds, facts.bounds);
    EXPECT_EQ(row.steps, facts.steps);
  }
}

// The modder's page lists every control a script may name, in the order of
// the facts, with its pad slot and host key.
TEST_F(Documents, ModdersPageNamesEachControlWithItsSlotAndKey) {
  std::istringstream page(SourceFile("docs/modding.md"));
  std::vector<std::string> listed, facts;
  bool inTable = false;
  for (std::string line; std::getline(page, line);) {
    if (line.rfind("| Script name | Pad slot | Host key |", 0) == 0) inTable = true;
    if (!inTable || line.rfind("| `", 0) != 0) {
      if (inTable && line.empty()) break;
      continue;
    }
    std::vector<std::string> cells;
    std::istringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) {
      cell.erase(0, cell.find_first_not_of(" `"));
      cell.erase(cell.find_last_not_of(" `") + 1);
      cells.push_back(cell);
    }
    listed.push_back(cells[0] + " " + (cells[1].empty() ? "-" : cells[1]) + " " + cells[2]);
  }
  for (const sim::ControlName& c : sim::CONTROL_NAMES)
    facts.push_back(std::string(c.name) + " " + (c.padSlot < 0 ? "-" : std::to_string(c.padSlot)) + " " +
                    std::to_string(c.keyCode));
  EXPECT_EQ(listed, facts) << "docs/modding.md's table of the controls' script names";
}

}  // namespace
