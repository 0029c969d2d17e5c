#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "stats/exact_stats.h"

// Every judgement the program makes, also kept as an event: what was
// asked, the student's answer, the verdict as a code no language changes,
// and the exact sums that decided it. A list kept program-wide, from
// power-on (resetProgramState empties it), with its tally; the dumps write
// it as outcomes.json and the review reads it.

enum class OutcomeActivity : std::uint8_t { visualisation, signExercise, fitExercise, pointsExercise };

enum class OutcomeKind : std::uint8_t {
  entered,       // an activity began
  sign,          // exercise 1: the sign of r
  rClass,        // exercise 1: the interval of |r|, each try
  judged,        // exercise 2: HOME, the line judged
  gaveUp,        // exercise 2: F3
  predictR,      // exercise 3: how |r| changed
  predictSlope,  // exercise 3: how the |slope| changed
  pointMoved,    // F4 in the visualisation: a point moved and the changes shown
};

// A = n·Σxy − Σx·Σy, B = n·Σx² − (Σx)², C = n·Σy² − (Σy)² (see
// exact_stats.h): what decides r and the slope exactly.
struct DecidingSums {
  std::int64_t n = 0;
  std::int64_t a = 0, b = 0, c = 0;
};
DecidingSums decidingSums(const ExactSums& sums);

struct OutcomeEvent {
  std::uint64_t step = 0;  // the keys the program had taken when it happened (keysTaken)
  OutcomeActivity activity = OutcomeActivity::visualisation;
  OutcomeKind kind = OutcomeKind::entered;
  // The key the student answered with ('+', '-', '0', '1'...'5', '='),
  // 0 where the student typed nothing (entered, judged, gaveUp,
  // pointMoved).
  char answer = 0;
  // The program's verdict, a code:
  //   sign: what r is, "positive", "negative" or "null"
  //   rClass: the interval r lies in, "1" ... "5"
  //   judged: "close" (within 1/50 of the slope), or the hint given,
  //           "raise" (+) or "lower" (-)
  //   gaveUp: "gaveUp"
  //   predictR, predictSlope: how the absolute value changed, "greater",
  //           "smaller" or "equal"
  //   pointMoved: how |r| changed (verdictSlope: the |slope|), as above
  //   entered: empty
  const char* verdict = "";
  const char* verdictSlope = "";  // pointMoved
  bool judgement = false;         // right says something: sign, rClass, judged, predictR, predictSlope
  bool right = false;
  int attempt = 0;           // rClass: 1 for the first try
  std::int64_t turns = 0;    // judged, gaveUp: turns of the line ("+" and "-") since the exercise began
  float studentSlope = 0;    // judged, gaveUp: the slope of the student's line
  DecidingSums sums;         // of the cloud when it was decided
  DecidingSums before;       // predictR, predictSlope, pointMoved: of the cloud before the move
  float oldR = 0, newR = 0;  // predictR, predictSlope, pointMoved: as the screen shows them
  float oldSlope = 0, newSlope = 0;
  // entered, with the additions on: the data set the cloud came from, its
  // digit in the real data sets' menu (teacherDataSet for a teacher's), 0
  // for a cloud of no data set.
  int dataSet = 0;
};

// A teacher's data, under the digit after the built-in sets.
constexpr int teacherDataSet = 9;

// A data set's id, which no language changes: the built-in set's file stem
// ("anscombe-1"), "teacher" for a teacher's data; empty for 0.
std::string_view dataSetId(int dataSet);

// The events so far, oldest first. A session of a billion keys could
// make more than memory holds: past this many the list keeps none, the
// tally counts them all.
constexpr std::size_t maxOutcomesKept = 100000;
const std::vector<OutcomeEvent>& outcomes();
std::uint64_t outcomesNotKept();

// What the events add up to, counted as they happen.
struct OutcomeTally {
  std::int64_t activities = 0;     // activities entered
  std::int64_t signQuestions = 0;  // exercise 1: signs answered
  std::int64_t signRight = 0;
  std::int64_t classQuestions = 0;   // intervals asked (a first try each)
  std::int64_t classRightFirst = 0;  // right at the first try
  std::int64_t linesJudged = 0;      // exercise 2: HOME judgements
  std::int64_t linesFitted = 0;      // judged close enough
  std::int64_t linesGivenUp = 0;     // F3
  std::int64_t turns = 0;            // "+" and "-"
  std::int64_t predictions = 0;      // exercise 3: |r| and |slope| each one
  std::int64_t predictionsRight = 0;
  std::int64_t pointsMoved = 0;    // F4 in the visualisation
  std::uint32_t dataSetsUsed = 0;  // bit k: an activity entered on data set k
};
const OutcomeTally& outcomeTally();

void clearOutcomes();

// One call per judgement, from where the program makes it.
// The source menu's choice: the data set the cloud now comes from (0 for
// none), for the activities entered on it.
void noteCloudDataSet(int dataSet);
void noteActivityEntered(OutcomeActivity activity);
void noteSignAnswer(char answer, int signOfR, bool right);
void noteClassAnswer(char answer, int rightClass, bool right);
void noteLineTurned();
void noteLineJudged(float slope, int hint, bool close);  // hint: -1 "-", 1 "+", 0 none (close)
void noteFitGivenUp(float slope);
// About the point just moved (previousStats before, the cloud now): a
// prediction (predictR or predictSlope) of how the absolute value changed,
// and the move with F4. How it changed is decided as the screens decide it.
void notePrediction(OutcomeKind kind, char answer, bool right);
void notePointMoved();
