#include "front/window_strip.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/counted.h"

namespace sim {

namespace {

std::string Capitalised(std::string line) {
  // toupper is undefined for negative values, which a UTF-8 byte can be in a plain char.
  if (!line.empty()) line[0] = char(std::toupper(static_cast<unsigned char>(line[0])));
  return line;
}

std::string Outcome(const HostRun::FileEvent& e) {
  using Kind = HostRun::FileEvent::Kind;
  if (e.kind == Kind::LOAD_REFUSED || e.kind == Kind::FOLLOW_REFUSED)
    return "The host's loader refused the file: " + e.text + "; the table stays as it was";
  return Capitalised(e.text);
}

bool IsRefusal(HostRun::FileEvent::Kind kind) {
  return kind == HostRun::FileEvent::Kind::LOAD_REFUSED || kind == HostRun::FileEvent::Kind::FOLLOW_REFUSED;
}

bool IsOutsideChange(HostRun::FileEvent::Kind kind) {
  return kind == HostRun::FileEvent::Kind::CHANGED_OUTSIDE || kind == HostRun::FileEvent::Kind::ORIGINAL_CHANGED;
}

// Where the UTF-8 character after `at` starts.
size_t NextCharacter(const std::string& text, size_t at) {
  ++at;
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

}  // namespace

std::string OutsideChangeLine(const HostRun::OutsideChange& change, int unsavedValues) {
  if (change.removed) return change.file + " removed outside: LOAD FILE finds no file, SAVE FILE writes it again";
  // A followed change waits only while values are unsaved: it is taken in at once otherwise.
  const std::string waits = change.followed && unsavedValues > 0
                                ? " (not followed while " + Counted(unsavedValues, "value") +
                                      (unsavedValues == 1 ? " is" : " are") + " unsaved)"
                                : "";
  if (change.intoCopy)
    return change.file + " changed outside: LOAD FILE drops the edits and takes it into the copy, SAVE FILE keeps " +
           "them in the copy" + waits;
  return change.file + " changed outside: LOAD FILE takes the new file, SAVE FILE writes over it" + waits;
}

std::vector<std::string> WrappedRows(const std::string& line, int width,
                                     const std::function<int(const std::string&)>& measure) {
  std::vector<std::string> rows{""};
  for (size_t at = 0; at < line.size();) {
    const size_t start = line.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const size_t end = std::min(line.find(' ', start), line.size());
    const std::string spaces = line.substr(at, start - at), word = line.substr(start, end - start);
    at = end;
    std::string& row = rows.back();
    if (measure(row + spaces + word) <= width) {
      row += spaces + word;
      continue;
    }
    if (!row.empty()) rows.emplace_back();
    // A word wider than a row: as many of its characters as fit, then the rest.
    std::string rest = word;
    while (measure(rest) > width) {
      size_t cut = NextCharacter(rest, 0);
      for (size_t next; cut < rest.size() && measure(rest.substr(0, next = NextCharacter(rest, cut))) <= width;)
        cut = next;
      if (cut == rest.size()) break;
      rows.back() = rest.substr(0, cut);
      rows.emplace_back();
      rest = rest.substr(cut);
    }
    rows.back() = rest;
  }
  return rows;
}

std::vector<std::string> StripStatus::Lines(const StripFacts& facts, double now) {
  // Clamped as the picture clamps them: in the window only the module
  // changes the host's hour and weather, and a module other than this one
  // (--module) may leave either out of range. A session's script cannot.
  const int hour = std::clamp(facts.hour, 0, HOST_HOURS - 1);
  const int weather = std::clamp(facts.weather, 0, HOST_WEATHERS - 1);
  std::string shown =
      std::string("Shown: ") + HourName(hour) + " (hour " + std::to_string(hour) + "), " + WeatherName(weather);
  if (facts.playing) {
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", hour, std::clamp(facts.minute, 0, 59));
    shown = std::string("Playing ") + time + ", " + WeatherName(weather) + ": " + HourName(hour) + " blended into " +
            HourName((hour + 1) % HOST_HOURS) + " by the simulated host, not the game; a day in " +
            std::to_string(facts.daySeconds) + " s";
  }
  if (facts.unsavedValues > 0 && !facts.quitting) shown += "; " + Counted(facts.unsavedValues, "value") + " unsaved";

  std::string outcome;
  const std::vector<HostRun::FileEvent> none;
  const std::vector<HostRun::FileEvent>& events = facts.events ? *facts.events : none;
  if (events.size() > eventsSeen_) {
    eventsSeen_ = events.size();
    lastEventSeen_ = now;
  }
  if (facts.quitting) {
    outcome = facts.unsavedValues > 0 ? "Quit with " + Counted(facts.unsavedValues, "value") +
                                            " unsaved: they differ from " + HostRun::UnsavedAgainst(events)
                                      : "Quit with nothing unsaved";
  } else if (eventsSeen_ > 0) {
    const HostRun::FileEvent& last = events[eventsSeen_ - 1];
    // A refusal stands until the next event; a change from outside until
    // a load or a save answers it.
    if (IsRefusal(last.kind) || (now - lastEventSeen_ < OUTCOME_SECONDS && !IsOutsideChange(last.kind)))
      outcome = Outcome(last);
    else if (facts.outside)
      outcome = OutsideChangeLine(*facts.outside, facts.unsavedValues);
    else if (now - lastEventSeen_ < OUTCOME_SECONDS)
      outcome = Outcome(last);
  }
  return {Capitalised(facts.workingTableLine), shown, outcome};
}

}  // namespace sim
