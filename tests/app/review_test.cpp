// The review in-process: the rows that recorded sessions with known right
// and wrong answers imply, the outcomes behind them, the files that are no
// record, and the screens a replay shows step by step.

#include "app/review.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "activities/additions.h"
#include "platform/files/dump.h"
#include "platform/machine.h"
#include "support/run_binary.h"
#include "support/scenario.h"
#include "texts/catalogue.h"

namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VELDAMOR_SOURCE_DIR) + "/tests/app/review/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Counts {
  std::int64_t activities, signs, signRight, intervals, firstRight, judged, fitted, gaveUp, turns, predicted,
      predictedRight, moved;
};

Counts countsOf(const OutcomeTally& t) {
  return {t.activities,  t.signQuestions, t.signRight, t.classQuestions, t.classRightFirst,  t.linesJudged,
          t.linesFitted, t.linesGivenUp,  t.turns,     t.predictions,    t.predictionsRight, t.pointsMoved};
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The data sets an activity was entered on, by id, in the session's order.
std::vector<std::string> enteredOn(const std::vector<OutcomeEvent>& events) {
  std::vector<std::string> ids;
  for (const OutcomeEvent& e : events)
    if (e.kind == OutcomeKind::entered) ids.emplace_back(dataSetId(e.dataSet));
  return ids;
}

// The caller's additions for the length of a test, and none after it.
struct CallersAdditions {
  CallersAdditions(bool extensions, std::optional<DataTable> data) {
    extensionsOn = extensions;
    teacherData = std::move(data);
  }
  ~CallersAdditions() {
    extensionsOn = false;
    teacherData.reset();
  }
};

void expectCounts(const Counts& got, const Counts& want) {
  EXPECT_EQ(got.activities, want.activities);
  EXPECT_EQ(got.signs, want.signs);
  EXPECT_EQ(got.signRight, want.signRight);
  EXPECT_EQ(got.intervals, want.intervals);
  EXPECT_EQ(got.firstRight, want.firstRight);
  EXPECT_EQ(got.judged, want.judged);
  EXPECT_EQ(got.fitted, want.fitted);
  EXPECT_EQ(got.gaveUp, want.gaveUp);
  EXPECT_EQ(got.turns, want.turns);
  EXPECT_EQ(got.predicted, want.predicted);
  EXPECT_EQ(got.predictedRight, want.predictedRight);
  EXPECT_EQ(got.moved, want.moved);
}

}  // namespace

// Each fixture's comments say what the student did; the row is what that
// implies, exercise by exercise, in the record's own language.
TEST(Review, RowsAreWhatTheSessionsKnownAnswersImply) {
  const struct {
    const char* file;
    const char* language;
    const char* date;
    Counts counts;
  } cases[] = {
      // sign and interval right; the line right at once; |r| right, |slope| wrong
      {"ana.keys", "ca", "2026-03-14 09:05:12", {3, 1, 1, 1, 1, 1, 1, 0, 0, 2, 1, 0}},
      // sign wrong, interval at the third try; 13 turns to fit, 2 before F3
      {"bernat.keys", "es", "2026-03-15 10:20:00", {3, 1, 0, 1, 0, 2, 1, 1, 15, 0, 0, 0}},
      // two points moved with F4; r = 0: a sign and no interval
      {"carla.keys", "en", "", {2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
      // the interval at the second try
      {"dani.keys", "ca", "2026-03-16", {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  std::vector<SessionRow> rows;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ReviewedSession session = reviewRecord(c.file, fixture(c.file));
    ASSERT_FALSE(session.row.error) << session.row.error->message;
    EXPECT_TRUE(session.row.replayed);
    EXPECT_EQ(session.row.file, c.file);
    EXPECT_EQ(session.row.language, c.language);
    EXPECT_EQ(session.row.date, c.date);
    expectCounts(countsOf(session.row.tally), c.counts);
    rows.push_back(session.row);
  }
  // One key a token in dani's record.
  EXPECT_EQ(rows[3].keys, 15u);
  // The review leaves the program's language as it found it.
  EXPECT_EQ(currentLanguage(), Language::catalan);

  const ClassRow total = classRow(rows);
  EXPECT_EQ(total.sessions, 4);
  EXPECT_EQ(total.failed, 0);
  EXPECT_EQ(total.keys, rows[0].keys + rows[1].keys + rows[2].keys + rows[3].keys);
  expectCounts(countsOf(total.tally), {9, 4, 3, 3, 1, 3, 2, 1, 15, 2, 1, 2});
  EXPECT_EQ(shareDecimal(*total.signShare), "0.7500");
  EXPECT_EQ(shareDecimal(*total.classShare), "0.3333");
  EXPECT_EQ(shareDecimal(*total.fittedShare), "0.6667");
  EXPECT_EQ(shareDecimal(*total.predictionShare), "0.5000");
}

// A share is written from its counts exactly, to four places or in whole
// percent, halves up: never a binary fraction's digits (0.33333334), and
// never a half lost below it (29 of 200 is 14.5 %, 0.145f is below).
TEST(Review, SharesAreExactDecimalsRoundedHalfUp) {
  const struct {
    std::int64_t part, whole;
    const char* decimal;
    const char* percent;
  } cases[] = {
      {1, 3, "0.3333", "33%"},
      {2, 3, "0.6667", "67%"},
      {1, 8, "0.1250", "13%"},
      {29, 200, "0.1450", "15%"},
      {1, 20000, "0.0001", "0%"},
      {1, 20001, "0.0000", "0%"},
      {0, 7, "0.0000", "0%"},
      {7, 7, "1.0000", "100%"},
      {199, 200, "0.9950", "100%"},
      {19999, 20000, "1.0000", "100%"},
      {123456789, 987654321, "0.1250", "12%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.part) + " of " + std::to_string(c.whole));
    EXPECT_EQ(shareDecimal({c.part, c.whole}), c.decimal);
    EXPECT_EQ(sharePercent({c.part, c.whole}), c.percent);
  }
}

// Bernat's outcomes one by one: the verdicts as codes, the tries, the
// hint, the turns, and the exact sums of his cloud (50, 50), (100, 150),
// (150, 100): A = 7500, B = C = 15000.
TEST(Review, OutcomesCarryTheVerdictsAndTheSumsThatDecidedThem) {
  const ReviewedSession session = reviewRecord("bernat.keys", fixture("bernat.keys"));
  const struct {
    OutcomeActivity activity;
    OutcomeKind kind;
    char answer;
    const char* verdict;
    bool right;
    int attempt;
    int turns;
  } want[] = {
      {OutcomeActivity::signExercise, OutcomeKind::entered, 0, "", false, 0, 0},
      {OutcomeActivity::signExercise, OutcomeKind::sign, '-', "positive", false, 0, 0},
      {OutcomeActivity::signExercise, OutcomeKind::rClass, '2', "3", false, 1, 0},
      {OutcomeActivity::signExercise, OutcomeKind::rClass, '4', "3", false, 2, 0},
      {OutcomeActivity::signExercise, OutcomeKind::rClass, '3', "3", true, 3, 0},
      {OutcomeActivity::fitExercise, OutcomeKind::entered, 0, "", false, 0, 0},
      {OutcomeActivity::fitExercise, OutcomeKind::judged, 0, "lower", false, 0, 12},
      {OutcomeActivity::fitExercise, OutcomeKind::judged, 0, "close", true, 0, 13},
      {OutcomeActivity::fitExercise, OutcomeKind::entered, 0, "", false, 0, 0},
      {OutcomeActivity::fitExercise, OutcomeKind::gaveUp, 0, "gaveUp", false, 0, 2},
  };
  ASSERT_EQ(session.outcomes.size(), std::size(want));
  std::uint64_t step = 0;
  for (std::size_t k = 0; k < std::size(want); ++k) {
    SCOPED_TRACE(k);
    const OutcomeEvent& e = session.outcomes[k];
    EXPECT_EQ(e.activity, want[k].activity);
    EXPECT_EQ(e.kind, want[k].kind);
    EXPECT_EQ(e.answer, want[k].answer);
    EXPECT_STREQ(e.verdict, want[k].verdict);
    EXPECT_EQ(e.right, want[k].right);
    EXPECT_EQ(e.attempt, want[k].attempt);
    EXPECT_EQ(e.turns, want[k].turns);
    EXPECT_EQ(e.sums.n, 3);
    EXPECT_EQ(e.sums.a, 7500);
    EXPECT_EQ(e.sums.b, 15000);
    EXPECT_EQ(e.sums.c, 15000);
    EXPECT_GT(e.step, step) << "steps grow with the session";
    step = e.step;
  }
  // The judged line was 12 turns below 45 degrees, the fitted one 13.
  EXPECT_GT(session.outcomes[6].studentSlope, 0.52f);
  EXPECT_LT(std::abs(session.outcomes[7].studentSlope - 0.5f), 0.02f);
}

// A point moved: the cloud before and after, r and the slope as the panel
// shows them, how each absolute value changed.
TEST(Review, PointsMovedCarryTheCloudBeforeAndAfter) {
  const ReviewedSession session = reviewRecord("carla.keys", fixture("carla.keys"));
  std::vector<OutcomeEvent> moves;
  for (const OutcomeEvent& e : session.outcomes)
    if (e.kind == OutcomeKind::pointMoved) moves.push_back(e);
  ASSERT_EQ(moves.size(), 2u);
  // The falling diagonal with its top point brought down: r -1 to 0.
  EXPECT_EQ(moves[0].before.a, -15000);
  EXPECT_EQ(moves[0].sums.a, 0);
  EXPECT_FLOAT_EQ(moves[0].oldR, -1.0f);
  EXPECT_FLOAT_EQ(moves[0].newR, 0.0f);
  EXPECT_STREQ(moves[0].verdict, "smaller");
  EXPECT_STREQ(moves[0].verdictSlope, "smaller");
  // Then a point raised: both grow.
  EXPECT_EQ(moves[1].before.a, moves[0].sums.a);
  EXPECT_STREQ(moves[1].verdict, "greater");
  EXPECT_STREQ(moves[1].verdictSlope, "greater");
  EXPECT_FLOAT_EQ(moves[1].newSlope, 0.5f);
}

// The review reads what a headless run's dump writes: the same events at
// the same steps.
TEST(Review, TheDumpsOutcomesAreTheReviews) {
  for (const char* file : {"ana.keys", "carla.keys"}) {
    SCOPED_TRACE(file);
    const std::string text = fixture(file);
    const ReviewedSession session = reviewRecord(file, text);
    // The fixtures' seeds, as a --keys run takes them.
    ScenarioOptions options;
    options.seed = std::string(file) == "ana.keys" ? 11 : 13;
    setLanguage(std::string(file) == "ana.keys" ? Language::catalan : Language::english);
    runScenario(text, options);
    setLanguage(Language::catalan);
    EXPECT_EQ(outcomesJson(), outcomesJson(session.outcomes, session.outcomesNotKept) + "\n");
    const nlohmann::json parsed = nlohmann::json::parse(outcomesJson());
    EXPECT_EQ(parsed["outcomes"].size(), session.outcomes.size());
    EXPECT_EQ(parsed["notKept"], 0);
  }
}

// A file that is not a record, or is one no more from some line on, gets
// the line and token to blame and is not replayed.
TEST(Review, FilesThatAreNoRecordNameTheLineAndToken) {
  const struct {
    const char* what;
    std::string text;
    int line;
    const char* token;
    const char* why;
  } cases[] = {
      {"text of another kind", "Dear parents,\nthe trip is on Monday.\n", 1, "Dear", "not a key name"},
      {"a token broken mid-way", "seed:1\nSPACE SPACE\nSPACE HOMEE 1\n", 3, "HOMEE", "not a key name"},
      {"a text never closed", "seed:1 lang:es\nSPACE \"abc\n", 2, "\"abc", "no closing quote"},
      {"no random source", "# a lesson without its seed\nSPACE SPACE SPACE 1 1\n", 2, "", "no seed: or uniform:"},
      {"a language it does not speak", "seed:1 lang:fr\nSPACE\n", 1, "lang:fr", "the languages are"},
      {"a list that is no list", "uniform:0.5,2\nSPACE\n", 1, "uniform:0.5,2", "uniform"},
      {"over the driver's budget",
       "seed:1\nSPACE*100000000 1*100000000 2*100000000 3*100000000 4*100000000\n"
       "5*100000000 6*100000000 7*100000000 8*100000000 9*100000000 0*100000000\n",
       3, "0*100000000", "more than 1000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReviewedSession session = reviewRecord("x.keys", c.text);
    ASSERT_TRUE(session.row.error);
    EXPECT_FALSE(session.row.replayed);
    EXPECT_EQ(session.row.error->line, c.line);
    EXPECT_EQ(session.row.error->token, c.token);
    EXPECT_NE(session.row.error->message.find(c.why), std::string::npos) << session.row.error->message;
    EXPECT_NE(session.row.error->message.find("line " + std::to_string(c.line)), std::string::npos)
        << session.row.error->message;
    EXPECT_EQ(session.row.keys, 0u);
    EXPECT_TRUE(session.outcomes.empty());
  }
}

// A record whose values run out stops where the session stopped: its row
// has what came before and the line it broke at; the class leaves it out.
TEST(Review, ARecordThatBreaksMidWayKeepsWhatCameBefore) {
  const ReviewedSession broken = reviewRecord("short.keys", "uniform:0.5\nSPACE SPACE SPACE\n2 1\n1 +\n");
  ASSERT_TRUE(broken.row.error);
  EXPECT_TRUE(broken.row.replayed);
  EXPECT_EQ(broken.row.error->line, 3);
  EXPECT_NE(broken.row.error->message.find("exhausted"), std::string::npos) << broken.row.error->message;
  EXPECT_GT(broken.row.keys, 0u);

  const ReviewedSession dani = reviewRecord("dani.keys", fixture("dani.keys"));
  // The earlier file's outcomes are gone: each replay starts at power-on.
  EXPECT_EQ(dani.row.tally.activities, 1);
  const ClassRow total = classRow({broken.row, dani.row});
  EXPECT_EQ(total.sessions, 2);
  EXPECT_EQ(total.failed, 1);
  EXPECT_EQ(total.keys, dani.row.keys);
}

// The review's own budget of keys and empty polls a record: a record that
// asks for more is replayed up to it and stops at the line of its first
// step not replayed, with the counts so far; one that asks for no more, or
// ends before, is whole.
TEST(Review, ARecordIsReplayedUpToTheBudgetAndStopsThere) {
  // Dani's sign (its 8th key), then empty polls and keys the question
  // passes over.
  const std::string text = "seed:1 lang:ca\nSPACE SPACE SPACE\n2 3 1 1 +\nwait:1000\nF8*10\n";
  const ReviewedSession whole = reviewRecord("whole.keys", text);
  ASSERT_FALSE(whole.row.error);
  const std::uint64_t asked = 8 + 1000 + 10;  // keys and empty polls
  const struct {
    std::uint64_t budget;
    bool stops;
    int line;
  } cases[] = {{asked, false, 0}, {asked - 1, true, 5}, {500, true, 4}, {8, true, 4}, {7, true, 3}, {1, true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.budget);
    const ReviewedSession session = reviewRecord("dani.keys", text, {}, c.budget);
    EXPECT_TRUE(session.row.replayed);
    ASSERT_EQ(session.row.error.has_value(), c.stops);
    if (!c.stops) {
      EXPECT_EQ(session.row.keys, whole.row.keys);
      continue;
    }
    const ReviewError& e = *session.row.error;
    EXPECT_EQ(e.line, c.line);
    EXPECT_EQ(e.problem.kind, ScriptProblem::Kind::budget);
    EXPECT_EQ(e.message, "key script line " + std::to_string(c.line) + ": the review stops after " +
                             std::to_string(c.budget) + " keys and empty polls, its budget for one record");
    // What came before the stop, counted.
    EXPECT_EQ(session.row.tally.signQuestions, c.budget >= 8 ? 1 : 0);
    EXPECT_LE(session.row.keys, std::min(c.budget, whole.row.keys));
    EXPECT_EQ(classRow({session.row, whole.row}).failed, 1);
  }
  // A record that ends (F10) before its budget is used up is whole too.
  const ReviewedSession ended = reviewRecord("ended.keys", "seed:1\nF10\nwait:100\n", {}, 50);
  EXPECT_FALSE(ended.row.error);
}

namespace {

// A record of Dani's exercise 1 whose `uniform:` values run out as the
// next activity draws its cloud: replayed, broken at line 4.
std::string brokenMidWay() {
  std::string list;
  for (int k = 0; k < 40; ++k) {
    char value[16];
    std::snprintf(value, sizeof value, "%s%g", k > 0 ? "," : "", (k + 0.5) / 40.0);
    list += value;
  }
  return "uniform:" + list + " lang:en # 2026-03-18\nSPACE SPACE SPACE\n2 3 1 1 + SPACE 4 SPACE 5 SPACE\n4 1 1 F9\n";
}

// The cells of a CSV line, quoted ones unquoted.
std::vector<std::string> csvCells(const std::string& line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t k = 0; k < line.size(); ++k) {
    const char c = line[k];
    if (quoted && c == '"' && k + 1 < line.size() && line[k + 1] == '"') {
      cells.back() += '"';
      ++k;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

// The cell of a text table's line in the column whose heading is at
// `at`: a left column's text to the next double blank, a count's the word
// that ends where its heading ends.
std::string tableCell(const std::string& line, std::size_t at, std::size_t headingEnd, bool left) {
  if (left) {
    if (at >= line.size()) return "";
    const std::size_t end = line.find("  ", at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  if (headingEnd > line.size() || line[headingEnd - 1] == ' ') return "";
  const std::size_t start = line.rfind(' ', headingEnd - 1);
  return line.substr(start + 1, headingEnd - start - 1);
}

}  // namespace

// A file not replayed shows no counts at all, in the table and the CSV,
// so that nobody reads it as a session in which nothing was done: its
// name, its language and date where the file gave them, its error. A
// record that broke mid-way keeps what it did up to the break.
TEST(Review, AFileNotReplayedHasNoCountsOneBrokenMidWayKeepsItsOwn) {
  const std::vector<std::string> none(13, "");
  const struct {
    const char* what;
    const char* file;
    std::string text;
    bool replayed;
    const char* language;
    const char* date;
    std::vector<std::string> counts;  // keys, then the table's columns
    const char* error;                // part of it; empty for none
  } cases[] = {
      {"no key script", "notes.keys", "Bring the worksheets.\n", false, "", "", none, "token 'Bring'"},
      {"a bad token, its language and date known", "late.keys",
       "lang:es # saved 2026-03-20 10:00\nseed:1 SPACE HOMEE\n", false, "es", "2026-03-20 10:00", none,
       "token 'HOMEE'"},
      {"data a teacher's file could not give", "data.keys", "seed:1 lang:en data:\"1 2\\x0A\" SPACE\n", false, "en", "",
       none, "token 'data:"},
      {"no random source", "lesson.keys", "# 2026-03-21 a lesson\nlang:ca SPACE\n", false, "ca", "2026-03-21", none,
       "no seed: or uniform:"},
      {"broken mid-way",
       "short.keys",
       brokenMidWay(),
       true,
       "en",
       "2026-03-18",
       {"16", "1", "1", "1", "1", "0", "0", "0", "0", "0", "0", "0", "0"},
       "line 4: uniform value list exhausted"},
      {"a whole session",
       "dani.keys",
       fixture("dani.keys"),
       true,
       "ca",
       "2026-03-16",
       {"15", "1", "1", "1", "1", "0", "0", "0", "0", "0", "0", "0", "0"},
       ""},
  };
  std::vector<SessionRow> rows;
  for (const auto& c : cases) {
    rows.push_back(reviewRecord(c.file, c.text).row);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rows.back().replayed, c.replayed);
    EXPECT_EQ(rows.back().error.has_value(), *c.error != '\0');
    const nlohmann::json json = nlohmann::json::parse(rowJson(rows.back()));
    ASSERT_TRUE(json.contains("replayed"));
    EXPECT_EQ(json["replayed"], c.replayed);
    EXPECT_TRUE(json["keys"].is_number()) << "the JSON's fields stay as they were";
  }
  const ClassRow total = classRow(rows);
  EXPECT_EQ(total.failed, 5);
  EXPECT_EQ(total.keys, 15u);

  std::vector<std::string> table;
  {
    std::istringstream in(reviewTable(rows, total));
    for (std::string line; std::getline(in, line);) table.push_back(line);
  }
  std::vector<std::string> csv;
  {
    const std::string text = reviewCsv(rows, total);
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      csv.push_back(text.substr(at, end - at));
      at = end + 2;
    }
  }
  ASSERT_EQ(table.size(), std::size(cases) + 2);
  ASSERT_EQ(csv.size(), std::size(cases) + 2);
  const std::string& heading = table[0];
  std::vector<std::string> countHeadings = {"keys"};
  for (const char* h : {"activities", "1:signs", "1:sign ok", "1:intervals", "1:first ok", "2:judged", "2:fitted",
                        "2:gave up", "2:turns", "3:predicted", "3:ok", "moved"})
    countHeadings.emplace_back(h);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.what);
    const std::string& line = table[k + 1];
    EXPECT_EQ(tableCell(line, 0, 0, true), c.file);
    EXPECT_EQ(tableCell(line, heading.find("lang"), 0, true), c.language);
    EXPECT_EQ(tableCell(line, heading.find("date"), 0, true), c.date);
    std::vector<std::string> counts;
    for (const std::string& h : countHeadings) {
      const std::size_t at = heading.find("  " + h + " ") + 2;
      counts.push_back(tableCell(line, at, at + h.size(), false));
    }
    EXPECT_EQ(counts, c.counts) << line;
    const std::string error = tableCell(line, heading.find("error"), 0, true);
    if (*c.error == '\0')
      EXPECT_EQ(error, "");
    else
      EXPECT_NE(error.find(c.error), std::string::npos) << line;

    const std::vector<std::string> cells = csvCells(csv[k + 1]);
    ASSERT_EQ(cells.size(), 24u) << csv[k + 1];
    EXPECT_EQ(cells[0], c.file);
    EXPECT_EQ(cells[1], c.language);
    EXPECT_EQ(cells[2], c.date);
    EXPECT_EQ(std::vector<std::string>(cells.begin() + 3, cells.begin() + 16), c.counts) << csv[k + 1];
    // No shares and no data sets in a session's row.
    EXPECT_EQ(std::vector<std::string>(cells.begin() + 16, cells.begin() + 21), std::vector<std::string>(5, ""));
    if (*c.error == '\0') {
      EXPECT_EQ(cells[21] + cells[22] + cells[23], "");
    } else {
      EXPECT_EQ(cells[21], std::to_string(rows[k].error->line));
      EXPECT_NE(cells[23].find(c.error), std::string::npos) << csv[k + 1];
    }
  }
}

// The watcher sees every step from 0 to the last, and at a step the screen
// a dump: after that key shows; the outcome's step is where its verdict
// stands.
TEST(Review, EachStepShowsTheScreenADumpAfterThatKeyShows) {
  const std::string text = fixture("dani.keys");
  std::vector<std::uint64_t> seen;
  std::vector<std::string> pixels;
  std::vector<std::string> texts;
  const ReviewedSession session = reviewRecord("dani.keys", text, [&](std::uint64_t step) {
    seen.push_back(step);
    pixels.push_back(pixelsDump());
    texts.push_back(textDump());
  });
  ASSERT_EQ(seen.size(), session.row.keys + 1);
  for (std::size_t k = 0; k < seen.size(); ++k) EXPECT_EQ(seen[k], k);

  // The sign's verdict, against a dump written after the same key.
  std::uint64_t signStep = 0;
  for (const OutcomeEvent& e : session.outcomes)
    if (e.kind == OutcomeKind::sign) signStep = e.step;
  ASSERT_GT(signStep, 0u);
  std::istringstream tokens(text.substr(text.find("SPACE")));
  std::string token;
  std::string script = "seed:1\n";
  for (std::uint64_t k = 0; k < signStep && tokens >> token; ++k) script += token + " ";
  script += "dump:at";
  char folder[] = "/tmp/veldamor-review-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  ScenarioOptions options;
  options.dumpFolder = folder;
  runScenario(script, options);
  std::ifstream in(std::string(folder) + "/at/pixels.pgm", std::ios::binary);
  std::ostringstream dumped;
  dumped << in.rdbuf();
  EXPECT_EQ(pixels[signStep], dumped.str());
  EXPECT_NE(pixels[signStep], pixels[signStep - 1]) << "the verdict came with the step's key";
  std::filesystem::remove_all(folder);
}

TEST(Review, TheDateComesFromTheFirstComment) {
  const struct {
    const char* text;
    const char* date;
  } cases[] = {
      {"seed:1 lang:ca  # Veldamor session recorded on 2026-03-14 09:05:12\nSPACE", "2026-03-14 09:05:12"},
      {"# lesson of 2025-11-02 at 10:15, group B\nseed:1", "2025-11-02"},
      {"seed:1 # 2025-11-02 10:15\n", "2025-11-02 10:15"},
      {"seed:1 SPACE\n", ""},
      {"# no date here\n# 2025-11-02 in the second comment\n", ""},
      {"\"#2025-11-02\" # 2024-01-01\n", "2024-01-01"},
      {"\xEF\xBB\xBF# 2024-01-01 from an editor\n", "2024-01-01"},
      {"# 2024-1-01\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(recordDate(c.text), c.date) << c.text;
}

// The JSON forms are JSON whatever a file's name holds, and have the
// fields the page reads.
TEST(Review, TheJsonFormsParseAndHoldEveryField) {
  ReviewedSession session = reviewRecord("ana.keys", fixture("ana.keys"));
  session.row.file = std::string("a \"quoted\"\\ name\x01\xff.keys");
  const nlohmann::json parsed = nlohmann::json::parse(sessionJson(session));
  EXPECT_EQ(parsed["row"]["file"], "a \"quoted\"\\ name\\x01\\xff.keys");
  EXPECT_EQ(parsed["row"]["error"], nullptr);
  for (const char* field :
       {"language", "date", "keys", "activities", "signQuestions", "signRight", "classQuestions", "classRightFirst",
        "linesJudged", "linesFitted", "linesGivenUp", "turns", "predictions", "predictionsRight", "pointsMoved"})
    EXPECT_TRUE(parsed["row"].contains(field)) << field;
  const nlohmann::json& events = parsed["outcomes"];
  ASSERT_EQ(events.size(), session.outcomes.size());
  const nlohmann::json& prediction = events.back();
  EXPECT_EQ(prediction["activity"], "exercise3");
  EXPECT_EQ(prediction["event"], "predictSlope");
  EXPECT_EQ(prediction["asked"], "changeOfAbsSlope");
  EXPECT_EQ(prediction["answer"], "+");
  EXPECT_EQ(prediction["verdict"], "smaller");
  EXPECT_EQ(prediction["right"], false);
  EXPECT_EQ(prediction["before"]["A"], 15000);
  EXPECT_EQ(prediction["sums"]["A"], 0);
  EXPECT_EQ(prediction["oldSlope"], 1.0);
  EXPECT_EQ(prediction["step"], session.outcomes.back().step);

  const SessionRow failed = reviewRecord("bad.keys", "seed:1\nHOMEE\n").row;
  const nlohmann::json review =
      nlohmann::json::parse(reviewJson({session.row, failed}, classRow({session.row, failed})));
  EXPECT_EQ(review["sessions"][1]["error"]["line"], 2);
  EXPECT_EQ(review["sessions"][1]["error"]["token"], "HOMEE");
  EXPECT_EQ(review["class"]["sessions"], 2);
  EXPECT_EQ(review["class"]["failed"], 1);
  EXPECT_EQ(review["class"]["signShare"], 1.0);
  EXPECT_EQ(review["class"]["fittedShare"], 1.0);
  EXPECT_EQ(review["class"]["predictionShare"], 0.5);
  EXPECT_EQ(classRowJson(classRow({failed})).find("\"signShare\":null") != std::string::npos, true);
}

// A cell a spreadsheet would run as a formula (a file's name is anyone's
// to choose) is kept as text; a comma or a quote keeps its cell whole.
TEST(Review, CsvCellsStayText) {
  const struct {
    const char* name;
    const char* cell;
  } cases[] = {
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+1.keys", "'+1.keys"},
      {"-2.keys", "'-2.keys"},
      {"@SUM(A1).keys", "'@SUM(A1).keys"},
      {"a,b.keys", "\"a,b.keys\""},
      {"plain.keys", "plain.keys"},
      // Always UTF-8 a spreadsheet shows as it is: what is not, and the
      // control characters and marks that reorder text, as \xNN.
      {"Alçada.keys", "Alçada.keys"},
      {"caf\xe9.keys", "caf\\xe9.keys"},
      {"tab\tand\r\nline.keys", "tab\\x09and\\x0d\\x0aline.keys"},
      {"\tformula", "\\x09formula"},
      {"\xe2\x80\xae"
       "evil.keys",
       "\\xe2\\x80\\xae"
       "evil.keys"},
      {"\xc0\xaf.keys", "\\xc0\\xaf.keys"},
  };
  for (const auto& c : cases) {
    SessionRow row;
    row.file = c.name;
    const std::string csv = reviewCsv({row}, classRow({row}));
    const std::string second = csv.substr(csv.find("\r\n") + 2);
    EXPECT_EQ(second.substr(0, std::string(c.cell).size() + 1), std::string(c.cell) + ",") << c.name;
  }
}

// A file's name is kept exactly: as itself where it is UTF-8 (control
// characters too, in JSON's escapes), and where it is not, in
// hexadecimal beside the name as the table shows it.
TEST(Review, TheJsonKeepsEveryNameExactly) {
  const struct {
    std::string name;
    const char* shown;  // "file", where the name is not UTF-8
  } cases[] = {
      {"plain.keys", nullptr},
      {"Alçada \"1\"\\2\x01\t\n\x7f\xe2\x80\xae.keys", nullptr},
      {"caf\xe9.keys", "caf\\xe9.keys"},
      {"\xc3\x28\xed\xa0\x80\xf4\x90\x80\x80\xc0\xaf", "\\xc3(\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80\\xc0\\xaf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRow row;
    row.file = c.name;
    const nlohmann::json parsed = nlohmann::json::parse(rowJson(row));
    if (c.shown == nullptr) {
      EXPECT_EQ(parsed["file"], c.name);
      EXPECT_FALSE(parsed.contains("fileBytes"));
      continue;
    }
    EXPECT_EQ(parsed["file"], c.shown);
    const std::string hex = parsed["fileBytes"];
    std::string bytes;
    for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
      bytes.push_back(static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16)));
    EXPECT_EQ(bytes, c.name);
  }
}

// Records made with the additions replay with them, whatever the caller
// runs with: Elena's real data sets (F5 in the visualisation, exercise 2
// turned with the sums shown), Ferran's teacher's data held in his record.
// The row is what the comments say, each activity names its data set, and
// the last screen is the headless run's.
TEST(Review, RecordsWithTheAdditionsReplayAsTheirHeadlessRun) {
  const struct {
    const char* file;
    const char* language;
    Counts counts;
    std::vector<std::string> enteredOn;
    const char* dataSets;  // the row's, in the JSON
  } cases[] = {
      {"elena.keys",
       "ca",
       {2, 0, 0, 0, 0, 2, 1, 0, 13, 0, 0, 0},
       {"anscombe-1", "anscombe-3"},
       R"(["anscombe-1","anscombe-3"])"},
      {"ferran.keys", "es", {2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {"teacher", "teacher"}, R"(["teacher"])"},
  };
  DataTable callers;
  DataFault fault;
  ASSERT_TRUE(parseDataTable("1 1\n2 5\n3 2\n", callers, fault));
  for (const bool callerHasThem : {false, true}) {
    const CallersAdditions additions(callerHasThem, callerHasThem ? std::optional<DataTable>(callers) : std::nullopt);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.file) + (callerHasThem ? ", the caller's additions on" : ""));
      const ReviewedSession session = reviewRecord(c.file, fixture(c.file));
      ASSERT_FALSE(session.row.error) << session.row.error->message;
      EXPECT_EQ(session.row.language, c.language);
      expectCounts(countsOf(session.row.tally), c.counts);
      EXPECT_EQ(enteredOn(session.outcomes), c.enteredOn);
      EXPECT_EQ(nlohmann::json::parse(rowJson(session.row))["dataSets"], nlohmann::json::parse(c.dataSets));
      const std::string pixels = pixelsDump();
      // The caller's switch and data are back.
      EXPECT_EQ(extensionsOn, callerHasThem);
      ASSERT_EQ(teacherData.has_value(), callerHasThem);
      if (callerHasThem) {
        EXPECT_EQ(teacherData->y, callers.y);
      }

      char folder[] = "/tmp/veldamor-review-XXXXXX";
      ASSERT_NE(mkdtemp(folder), nullptr);
      const std::string record = std::string(VELDAMOR_SOURCE_DIR) + "/tests/app/review/" + c.file;
      const Outcome run = runVeldamor({"--headless", "--keys", record, "--dump", folder}, folder);
      ASSERT_EQ(run.exitCode, 0) << describe(run);
      EXPECT_EQ(pixels, fileText(std::string(folder) + "/final/pixels.pgm"));
      const nlohmann::json dumped = nlohmann::json::parse(fileText(std::string(folder) + "/final/outcomes.json"));
      EXPECT_EQ(dumped, nlohmann::json::parse(outcomesJson(session.outcomes, session.outcomesNotKept)));
      std::filesystem::remove_all(folder);
    }
  }
}

// A record without the additions reviews without them, though the caller
// (--extensions, --data) has them: every step's screen is the same (with
// them, Carla's source menu would offer real data, her visualisation's
// panel F5).
TEST(Review, ARecordWithoutTheAdditionsReviewsWithoutThem) {
  std::vector<std::string> screens;
  const StepWatcher watch = [&screens](std::uint64_t) { screens.push_back(textDump() + pixelsDump()); };
  const ReviewedSession plain = reviewRecord("carla.keys", fixture("carla.keys"), watch);
  const std::vector<std::string> without = std::move(screens);
  screens.clear();
  DataTable callers;
  DataFault fault;
  ASSERT_TRUE(parseDataTable("1 1\n2 5\n3 2\n", callers, fault));
  const CallersAdditions additions(true, callers);
  const ReviewedSession again = reviewRecord("carla.keys", fixture("carla.keys"), watch);
  ASSERT_EQ(screens.size(), without.size());
  for (std::size_t k = 0; k < screens.size(); ++k) ASSERT_EQ(screens[k], without[k]) << "step " << k;
  EXPECT_EQ(outcomesJson(again.outcomes, 0), outcomesJson(plain.outcomes, 0));
  EXPECT_EQ(enteredOn(again.outcomes), (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(extensionsOn);
  EXPECT_TRUE(teacherData);
}

// Data a teacher's file could not give is the row's error, with its line
// and token as a --keys run names them, and nothing is replayed; the
// caller's data stays.
TEST(Review, ARecordsBadDataIsItsRowsError) {
  DataTable callers;
  DataFault fault;
  ASSERT_TRUE(parseDataTable("1 1\n2 5\n3 2\n", callers, fault));
  const CallersAdditions additions(true, callers);
  const struct {
    const char* what;
    std::string text;
    int line;
    std::string token;
    const char* why;
  } cases[] = {
      {"not a number", "seed:1 lang:ca\n# a comment\ndata:\"x;y\\x0A1;2\\x0Aa;4\\x0A\"\nSPACE\n", 3,
       "data:\"x;y\\x0A1;2\\x0Aa;4\\x0A\"", "row 3, column 1: not a number"},
      {"one row", "seed:1 extensions:on data:\"1 2\\x0A\" SPACE\n", 1, "data:\"1 2\\x0A\"", "rows"},
      {"a long header, the token cut", "seed:1 data:\"" + std::string(70, 'x') + " y\\x0A1 2\\x0A3 4 5\\x0A\"\n", 1,
       "data:\"" + std::string(54, 'x') + "...", "row 3, column 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReviewedSession session = reviewRecord("bad.keys", c.text);
    ASSERT_TRUE(session.row.error);
    EXPECT_FALSE(session.row.replayed);
    EXPECT_EQ(session.row.error->line, c.line);
    EXPECT_EQ(session.row.error->token, c.token);
    EXPECT_NE(session.row.error->message.find(c.why), std::string::npos) << session.row.error->message;
    EXPECT_EQ(session.row.error->message.rfind("key script line " + std::to_string(c.line) + ": token 'data:", 0), 0u)
        << session.row.error->message;
    EXPECT_EQ(session.row.keys, 0u);
    ASSERT_TRUE(teacherData);
    EXPECT_EQ(teacherData->y, callers.y);
  }
}

// The table gains the data sets' column only for a class that used one;
// the class row holds every set used.
TEST(Review, TheTableNamesTheDataSetsUsed) {
  const SessionRow ana = reviewRecord("ana.keys", fixture("ana.keys")).row;
  EXPECT_EQ(reviewTable({ana}, classRow({ana})).find("data sets"), std::string::npos);
  const SessionRow elena = reviewRecord("elena.keys", fixture("elena.keys")).row;
  const SessionRow ferran = reviewRecord("ferran.keys", fixture("ferran.keys")).row;
  std::istringstream table(reviewTable({ana, elena, ferran}, classRow({ana, elena, ferran})));
  std::vector<std::string> lines;
  for (std::string line; std::getline(table, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 5u);
  const std::size_t column = lines[0].find("data sets");
  ASSERT_NE(column, std::string::npos);
  const struct {
    std::size_t line;
    const char* cell;
  } cells[] = {{1, ""}, {2, "anscombe-1,anscombe-3"}, {3, "teacher"}, {4, "anscombe-1,anscombe-3,teacher"}};
  for (const auto& c : cells) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(lines[c.line].size() > column ? lines[c.line].substr(column) : "", c.cell);
  }
}

// The CSV's data sets' column is there for every class, before the error's
// columns: the ids a session's activities used, blank-separated, and every
// id used in the class row; a file not reviewed names none.
TEST(Review, TheCsvNamesTheDataSetsUsed) {
  const SessionRow ana = reviewRecord("ana.keys", fixture("ana.keys")).row;
  const SessionRow elena = reviewRecord("elena.keys", fixture("elena.keys")).row;
  const SessionRow ferran = reviewRecord("ferran.keys", fixture("ferran.keys")).row;
  const SessionRow broken = reviewRecord("broken.keys", "seed:1 extensions:on\nSPACE FLY\n").row;
  ASSERT_TRUE(broken.error);
  const auto cellsOf = [](const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    if (line.ends_with(",")) cells.emplace_back();
    return cells;
  };
  const struct {
    const char* what;
    std::vector<SessionRow> rows;
    std::vector<std::string> cells;  // each row's, the class row's last
  } cases[] = {
      {"no set used", {ana}, {"", ""}},
      {"real sets and a teacher's",
       {ana, elena, ferran, broken},
       {"", "anscombe-1 anscombe-3", "teacher", "", "anscombe-1 anscombe-3 teacher"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines;
    const std::string csv = reviewCsv(c.rows, classRow(c.rows));
    for (std::size_t at = 0; at < csv.size();) {
      const std::size_t end = csv.find("\r\n", at);
      lines.push_back(csv.substr(at, end - at));
      at = end + 2;
    }
    ASSERT_EQ(lines.size(), c.cells.size() + 1);
    const std::vector<std::string> heading = cellsOf(lines[0]);
    const auto column = std::find(heading.begin(), heading.end(), "dataSets") - heading.begin();
    ASSERT_EQ(heading.at(static_cast<std::size_t>(column) + 1), "errorLine");
    EXPECT_EQ(heading.at(static_cast<std::size_t>(column) - 1), "predictionShare");
    for (std::size_t k = 0; k < c.cells.size(); ++k) {
      const std::vector<std::string> cells = cellsOf(lines[k + 1]);
      ASSERT_GT(cells.size(), static_cast<std::size_t>(column)) << lines[k + 1];
      EXPECT_EQ(cells[static_cast<std::size_t>(column)], c.cells[k]) << lines[k + 1];
    }
  }
}

// Each activity names the set its cloud came from: every exercise on the
// set the source menu gave, none once another source gives the cloud.
TEST(Review, EachActivityNamesTheDataSetOfItsCloud) {
  const ReviewedSession session = reviewRecord("sets.keys",
                                               "seed:3 extensions:on\nSPACE SPACE SPACE\n"
                                               "1 5 8 SPACE F9\n"                              // Longley's, viewed
                                               "1 1 F9\n"                                      // a random cloud
                                               "2 5 4 SPACE 1 + SPACE 5 SPACE 3 SPACE F9 4\n"  // Anscombe's fourth
                                               "1 5 9\n");  // no teacher's data: no 9
  ASSERT_FALSE(session.row.error) << session.row.error->message;
  EXPECT_EQ(enteredOn(session.outcomes),
            (std::vector<std::string>{"longley-gnp-employed", "", "anscombe-4", "anscombe-4"}));
  const nlohmann::json events = nlohmann::json::parse(outcomesJson(session.outcomes, 0))["outcomes"];
  EXPECT_EQ(events[0]["dataSet"], 8);
  EXPECT_FALSE(events[1].contains("dataSet"));
  EXPECT_FALSE(events[1].contains("dataSetId"));
  EXPECT_EQ(events[2]["dataSet"], 4);
  EXPECT_EQ(nlohmann::json::parse(rowJson(session.row))["dataSets"],
            (nlohmann::json{"anscombe-4", "longley-gnp-employed"}));
}

// The guides' worked example: the table each guide shows is the one
// `veldamor --review lessons/class/*.keys` prints for the three students'
// records.
TEST(Review, EachGuideShowsTheTableOfItsExampleSessions) {
  const std::filesystem::path source = VELDAMOR_SOURCE_DIR;
  std::vector<SessionRow> rows;
  for (const char* name : {"lessons/class/anna.keys", "lessons/class/biel.keys", "lessons/class/carme.keys"}) {
    rows.push_back(reviewRecord(name, fileText(source / name)).row);
    ASSERT_FALSE(rows.back().error) << rows.back().error->message;
  }
  const std::string table = reviewTable(rows, classRow(rows));
  // Right and wrong answers in each exercise, and the data sets' column.
  EXPECT_NE(table.find("2 67%"), std::string::npos) << table;
  EXPECT_NE(table.find("1 33%"), std::string::npos) << table;
  EXPECT_NE(table.find("anscombe-1,anscombe-2"), std::string::npos) << table;
  for (const char* guide : {"guia-docent.md", "guia-docente.md", "teachers-guide.md"}) {
    SCOPED_TRACE(guide);
    EXPECT_NE(fileText(source / "docs" / guide).find("```\n" + table + "```\n"), std::string::npos) << table;
  }
}
