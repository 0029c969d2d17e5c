/*
 * Keeps a program-wide list of outcome events and a running tally of them. A note function usually
 * starts an event with the present step and sums, fills in what its kind needs, updates the tally
 * and hands the event to the list. The list stops growing at its limit while the tally goes on.
 * Small counters carry state between calls: tries since the last sign answer, turns since the fit
 * exercise began, and the data set last chosen. Predictions and moves also need previousStats to
 * hold the cloud as it was before the move.
 */
#include "activities/outcomes.h"

#include "activities/activity_state.h"
#include "platform/input_stage.h"
#include "stats/data_sets.h"
#include "stats/point_cloud.h"

namespace {

std::vector<OutcomeEvent> events;
std::uint64_t notKept = 0;
OutcomeTally tally;
int classAttempts = 0;  // tries at the interval since the sign was answered
int lineTurns = 0;      // turns of the line since exercise 2 began
int cloudDataSet = 0;   // the data set of the cloud the menu gave last

// The sums are read at the moment of the call, so an outcome has to be noted while the cloud it
// judges still stands.
OutcomeEvent begun(OutcomeActivity activity, OutcomeKind kind) {
  OutcomeEvent event;
  event.step = keysTaken();
  event.activity = activity;
  event.kind = kind;
  event.sums = decidingSums(exactSums());
  return event;
}

// The oldest events are the ones kept: event 100001 is dropped and raises notKept to 1.
void keep(const OutcomeEvent& event) {
  if (events.size() < maxOutcomesKept)
    events.push_back(event);
  else
    ++notKept;
}

const char* changeCode(int comparison) { return comparison < 0 ? "smaller" : comparison > 0 ? "greater" : "equal"; }

// Before and after a move, as the screen shows them.
void takeMove(OutcomeEvent& event) {
  event.before = decidingSums(previousStats.sums);
  event.oldR = shownR(previousStats.r, previousStats.sums);
  event.oldSlope = shownSlope(previousStats.slope, previousStats.sums);
  const ExactSums now = exactSums();
  event.newR = shownR(stats.r, now);
  event.newSlope = shownSlope(stats.slope, now);
}

}  // namespace

DecidingSums decidingSums(const ExactSums& s) {
  // For the points (1,2), (2,4) and (3,5), a = 3 * 25 - 6 * 11 = 9, b = 3 * 14 - 36 = 6 and c = 3
  // * 45 - 121 = 14. The slope is a / b = 1.5, and r has the sign of a.
  return {s.n, s.n * s.sumXY - s.sumX * s.sumY, s.n * s.sumXX - s.sumX * s.sumX, s.n * s.sumYY - s.sumY * s.sumY};
}

const std::vector<OutcomeEvent>& outcomes() { return events; }
std::uint64_t outcomesNotKept() { return notKept; }
const OutcomeTally& outcomeTally() { return tally; }

void clearOutcomes() {
  events.clear();
  notKept = 0;
  tally = OutcomeTally{};
  classAttempts = 0;
  lineTurns = 0;
  cloudDataSet = 0;
}

static_assert(teacherDataSet == builtInDataSetCount + 1, "a teacher's data comes after the built-in sets");

std::string_view dataSetId(int dataSet) {
  if (dataSet >= 1 && dataSet <= builtInDataSetCount) return builtInDataNames[dataSet - 1];
  return dataSet == teacherDataSet ? "teacher" : "";
}

void noteCloudDataSet(int dataSet) { cloudDataSet = dataSet; }

void noteActivityEntered(OutcomeActivity activity) {
  if (activity == OutcomeActivity::fitExercise) lineTurns = 0;
  ++tally.activities;
  OutcomeEvent event = begun(activity, OutcomeKind::entered);
  event.dataSet = cloudDataSet;
  // Data set 3 sets bit 3, the value 8. A cloud of no data set leaves the mask alone.
  if (cloudDataSet != 0) tally.dataSetsUsed |= 1u << cloudDataSet;
  keep(event);
}

void noteSignAnswer(char answer, int signOfR, bool right) {
  OutcomeEvent event = begun(OutcomeActivity::signExercise, OutcomeKind::sign);
  event.answer = answer;
  event.verdict = signOfR > 0 ? "positive" : signOfR < 0 ? "negative" : "null";
  event.judgement = true;
  event.right = right;
  // A sign answer opens a new interval question, so the next class answer counts as attempt 1.
  classAttempts = 0;
  ++tally.signQuestions;
  if (right) ++tally.signRight;
  keep(event);
}

void noteClassAnswer(char answer, int rightClass, bool right) {
  static const char* const classes[] = {"1", "2", "3", "4", "5"};
  OutcomeEvent event = begun(OutcomeActivity::signExercise, OutcomeKind::rClass);
  event.answer = answer;
  // rightClass must lie in 1 to 5, as it indexes the table directly.
  event.verdict = classes[rightClass - 1];
  event.judgement = true;
  event.right = right;
  event.attempt = ++classAttempts;
  // A wrong try followed by a right one keeps two events but adds one to classQuestions and
  // nothing to classRightFirst.
  if (event.attempt == 1) {
    ++tally.classQuestions;
    if (right) ++tally.classRightFirst;
  }
  keep(event);
}

void noteLineTurned() {
  ++lineTurns;
  ++tally.turns;
}

void noteLineJudged(float slope, int hint, bool close) {
  OutcomeEvent event = begun(OutcomeActivity::fitExercise, OutcomeKind::judged);
  // The hint is read only when the line is not close, and anything but a positive hint then gives
  // "lower".
  event.verdict = close ? "close" : hint > 0 ? "raise" : "lower";
  event.judgement = true;
  event.right = close;
  event.turns = lineTurns;
  event.studentSlope = slope;
  ++tally.linesJudged;
  if (close) ++tally.linesFitted;
  keep(event);
}

void noteFitGivenUp(float slope) {
  OutcomeEvent event = begun(OutcomeActivity::fitExercise, OutcomeKind::gaveUp);
  event.verdict = "gaveUp";
  event.turns = lineTurns;
  event.studentSlope = slope;
  ++tally.linesGivenUp;
  keep(event);
}

void notePrediction(OutcomeKind kind, char answer, bool right) {
  OutcomeEvent event = begun(OutcomeActivity::pointsExercise, kind);
  event.answer = answer;
  const ExactSums now = exactSums();
  // The verdict is worked out here from the exact sums, while right is taken from the caller. Any
  // kind but predictR is compared as a slope.
  event.verdict = changeCode(kind == OutcomeKind::predictR ? compareAbsR(now, previousStats.sums)
                                                           : compareAbsSlope(now, previousStats.sums));
  event.judgement = true;
  event.right = right;
  takeMove(event);
  ++tally.predictions;
  if (right) ++tally.predictionsRight;
  keep(event);
}

void notePointMoved() {
  OutcomeEvent event = begun(OutcomeActivity::visualisation, OutcomeKind::pointMoved);
  const ExactSums now = exactSums();
  event.verdict = changeCode(compareAbsR(now, previousStats.sums));
  event.verdictSlope = changeCode(compareAbsSlope(now, previousStats.sums));
  takeMove(event);
  ++tally.pointsMoved;
  keep(event);
}
