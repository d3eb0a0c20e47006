// The lines of the window's strip that follow the run, without a window: the
// facts a frame gives them, on the window's clock.
#include "front/window_strip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = sim::HostRun::FileEvent::Kind;
constexpr int OUTCOME = 2;  // the line of the last load's or save's outcome

class StripLines : public ::testing::Test {
 protected:
  std::vector<std::string> At(double now, int unsaved = 0, bool quitting = false) {
    sim::StripFacts facts;
    facts.workingTableLine = "working on game/DATA/timecyc.dat";
    facts.hour = hour;
    facts.weather = weather;
    facts.unsavedValues = unsaved;
    facts.events = &events;
    facts.quitting = quitting;
    return status.Lines(facts, now);
  }
  void Happens(Kind kind, const std::string& text) { events.push_back({kind, int(events.size()) + 1, text}); }

  sim::StripStatus status;
  std::vector<sim::HostRun::FileEvent> events;
  int hour = 12, weather = 0;
};

TEST_F(StripLines, SayWhatThePictureShowsAndTheFileWorkedOn) {
  struct Case {
    int hour, weather, unsaved;
    const char* shown;
  };
  const Case cases[] = {
      {12, 0, 0, "Shown: Midday (hour 12), SUNNY"},
      {17, 3, 1, "Shown: 5PM (hour 17), FOGGY; 1 value unsaved"},
      {0, 2, 96, "Shown: Midnight (hour 0), RAINY; 96 values unsaved"},
      // Out of the table's range, as a module may leave them: clamped as the picture is.
      {40, -1, 0, "Shown: 11PM (hour 23), SUNNY"},
  };
  for (const Case& c : cases) {
    hour = c.hour;
    weather = c.weather;
    const std::vector<std::string> lines = At(0, c.unsaved);
    ASSERT_EQ(lines.size(), size_t(sim::StripStatus::LINES));
    EXPECT_EQ(lines[0], "Working on game/DATA/timecyc.dat");
    EXPECT_EQ(lines[1], c.shown);
    EXPECT_EQ(lines[OUTCOME], "");
  }
}

TEST_F(StripLines, AnOutcomeStaysForSecondsFromWhenItIsFirstSeen) {
  At(10);
  Happens(Kind::SAVED, "saved game/DATA/timecyc.dat");
  EXPECT_EQ(At(20)[OUTCOME], "Saved game/DATA/timecyc.dat");
  EXPECT_EQ(At(20 + sim::OUTCOME_SECONDS - 0.1)[OUTCOME], "Saved game/DATA/timecyc.dat");
  EXPECT_EQ(At(20 + sim::OUTCOME_SECONDS)[OUTCOME], "");

  Happens(Kind::NOT_SAVED, "NOT SAVED: game/DATA/timecyc.dat is as it was");
  EXPECT_EQ(At(30)[OUTCOME], "NOT SAVED: game/DATA/timecyc.dat is as it was");
  Happens(Kind::CHANGED_OUTSIDE, "game/DATA/timecyc.dat changed outside the run");
  Happens(Kind::LOADED, "loaded game/DATA/timecyc.dat");
  EXPECT_EQ(At(31)[OUTCOME], "Loaded game/DATA/timecyc.dat") << "the last of two in one frame";
}

TEST_F(StripLines, ARefusedLoadStaysUntilTheNextFileEvent) {
  Happens(Kind::LOAD_REFUSED, "DATA\\timecyc.dat:5: 39 values, 40 expected");
  const std::string refused =
      "The host's loader refused the file: DATA\\timecyc.dat:5: 39 values, 40 expected; the table stays as it was";
  EXPECT_EQ(At(0)[OUTCOME], refused);
  EXPECT_EQ(At(600)[OUTCOME], refused);
  Happens(Kind::LOADED, "loaded game/DATA/timecyc.dat");
  EXPECT_EQ(At(601)[OUTCOME], "Loaded game/DATA/timecyc.dat");
  EXPECT_EQ(At(601 + sim::OUTCOME_SECONDS)[OUTCOME], "");
}

// A change from outside is said at once and until a load or a save answers
// it (the run then reports none pending); a newer outcome stands over it
// for its seconds, a refusal until the next event.
TEST_F(StripLines, AChangeFromOutsideIsSaidUntilALoadOrSave) {
  const std::string note =
      "game/DATA/timecyc.dat changed outside: LOAD FILE takes the new file, SAVE FILE writes over it";
  sim::HostRun::OutsideChange change{"game/DATA/timecyc.dat"};
  auto with = [&](double now, int unsaved = 0) {
    sim::StripFacts facts;
    facts.events = &events;
    facts.unsavedValues = unsaved;
    facts.outside = &change;
    return status.Lines(facts, now)[OUTCOME];
  };
  Happens(Kind::CHANGED_OUTSIDE, "game/DATA/timecyc.dat changed outside the run");
  EXPECT_EQ(with(0), note);
  EXPECT_EQ(with(600), note);
  Happens(Kind::NOT_SAVED, "NOT SAVED: game/DATA/timecyc.dat is as it was");
  EXPECT_EQ(with(601), "NOT SAVED: game/DATA/timecyc.dat is as it was");
  EXPECT_EQ(with(601 + sim::OUTCOME_SECONDS), note);
  // Followed, it waits only while values are unsaved.
  change.followed = true;
  EXPECT_EQ(with(700, 2), note + " (not followed while 2 values are unsaved)");
  EXPECT_EQ(with(700, 1), note + " (not followed while 1 value is unsaved)");
  change.intoCopy = true;
  change.file = "mine.dat";
  EXPECT_EQ(with(700, 1),
            "mine.dat changed outside: LOAD FILE drops the edits and takes it into the copy, SAVE FILE keeps them in "
            "the copy (not followed while 1 value is unsaved)");
  change = {"game/DATA/timecyc.dat", true};
  EXPECT_EQ(with(700), "game/DATA/timecyc.dat removed outside: LOAD FILE finds no file, SAVE FILE writes it again");
  Happens(Kind::FOLLOW_REFUSED, "game/DATA/timecyc.dat:5: 39 values, 40 expected");
  EXPECT_EQ(with(900),
            "The host's loader refused the file: game/DATA/timecyc.dat:5: 39 values, 40 expected; the table stays as "
            "it was");
  // Answered: the run has none pending.
  Happens(Kind::FOLLOWED, "followed game/DATA/timecyc.dat: loaded it");
  EXPECT_EQ(At(901)[OUTCOME], "Followed game/DATA/timecyc.dat: loaded it");
  EXPECT_EQ(At(901 + sim::OUTCOME_SECONDS)[OUTCOME], "");
}

TEST_F(StripLines, TheLastFrameSaysWhatIsLeftUnsaved) {
  EXPECT_EQ(At(0, 0, true)[OUTCOME], "Quit with nothing unsaved");
  EXPECT_EQ(At(0, 3, true)[OUTCOME], "Quit with 3 values unsaved: they differ from the table the run started with");
  EXPECT_EQ(At(0, 3, true)[1], "Shown: Midday (hour 12), SUNNY") << "the count stands once";
  // A refused load wrote nothing into the table; a load, as a save, did.
  for (const auto& [kind, text] : {std::pair{Kind::LOADED, "loaded game/DATA/timecyc.dat"},
                                   std::pair{Kind::SAVED, "saved game/DATA/timecyc.dat"}}) {
    SCOPED_TRACE(text);
    events.clear();
    status = sim::StripStatus{};
    Happens(Kind::LOAD_REFUSED, "DATA\\timecyc.dat:1: no rows, 96 expected");
    EXPECT_EQ(At(1, 1, true)[OUTCOME], "Quit with 1 value unsaved: they differ from the table the run started with");
    Happens(kind, text);
    EXPECT_EQ(At(2, 1, true)[OUTCOME], "Quit with 1 value unsaved: they differ from what the last load or save wrote");
  }
}

// Widths in characters, as a fixed-pitch font would give them.
int Characters(const std::string& text) {
  int n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

TEST(StripRows, WrapAtSpacesAndBreakAWordOnlyWhereItAloneIsWiderNeverCuttingALine) {
  struct Case {
    const char* line;
    int width;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"Working on a.dat", 40, {"Working on a.dat"}},
      {"", 10, {""}},
      // The spaces of a break go; those within a row stay.
      {"Space editor   Esc quit   F5 load", 15, {"Space editor", "Esc quit   F5", "load"}},
      {"ab abcdefghij", 4, {"ab", "abcd", "efgh", "ij"}},
      {"таблица 表", 3, {"таб", "лиц", "а 表"}},
      // However narrow, a row holds a character.
      {"ab", 0, {"a", "b"}},
      {"та", 0, {"т", "а"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(sim::WrappedRows(c.line, c.width, Characters), c.rows);
  }
  // A refused load's whole message, at any width: every row fits, and every
  // character but the spaces broken at is there, in order.
  const std::string refused =
      "The host's loader refused the file: Z:\\home\\modder\\my-mods\\night-sky\\DATA\\timecyc.dat:92: 4PM CLOUDY: "
      "values separated by commas; separate them by spaces or tabs; the table stays as it was";
  std::string letters;
  for (const char ch : refused) letters += ch == ' ' ? "" : std::string(1, ch);
  for (int width = 1; width <= 120; ++width) {
    SCOPED_TRACE(width);
    std::string joined;
    for (const std::string& row : sim::WrappedRows(refused, width, Characters)) {
      EXPECT_LE(Characters(row), width) << row;
      for (const char ch : row) joined += ch == ' ' ? "" : std::string(1, ch);
    }
    EXPECT_EQ(joined, letters);
  }
}

}  // namespace
