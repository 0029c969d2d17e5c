#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "activities/outcomes.h"
#include "app/fault_texts.h"

// The review of a class's sessions: each record replayed in this process,
// with no screen, no files and no window (the browser build links it too),
// summed up as one row per session and one for the class.

// Why a file was not reviewed, or stopped: the line and the token to
// blame (0 and empty where none is), the whole fault in one English line,
// and what it is, for a page to tell in its language (refusalText).
using ReviewError = ScriptRefusal;

struct SessionRow {
  std::string file;        // the name the file was given by
  std::string language;    // its code: "ca", "es", "en"
  std::string date;        // from the record's first comment, empty where it has none
  std::uint64_t keys = 0;  // keys the program took: the session's steps
  OutcomeTally tally;
  // The program ran (its error, if any, came mid-way); a file not
  // replayed has no counts, which the table and the CSV leave empty.
  bool replayed = false;
  std::optional<ReviewError> error;
};

// A share of right answers, kept as its two counts (whole > 0).
struct Share {
  std::int64_t part = 0;
  std::int64_t whole = 0;
};

// The share as it is written: "0.3333" for 1 of 3, "0.6667" for 2 of 3,
// "1.0000"; four decimal places, rounded half up from the exact fraction.
std::string shareDecimal(const Share& share);
// In whole percent, rounded half up: "33%", "67%", "13%" for 1 of 8.
std::string sharePercent(const Share& share);

// The totals over the sessions reviewed without an error, and the shares
// (none where nothing was asked).
struct ClassRow {
  int sessions = 0;  // every file
  int failed = 0;    // of them, with an error
  std::uint64_t keys = 0;
  OutcomeTally tally;
  std::optional<Share> signShare;        // signRight / signQuestions
  std::optional<Share> classShare;       // classRightFirst / classQuestions
  std::optional<Share> fittedShare;      // linesFitted / (linesFitted + linesGivenUp)
  std::optional<Share> predictionShare;  // predictionsRight / predictions
};

struct ReviewedSession {
  SessionRow row;
  std::vector<OutcomeEvent> outcomes;  // as outcomes.json holds them
  std::uint64_t outcomesNotKept = 0;
};

// Called as the replay goes, once for every step k (k = 0, 1, ...): when
// the program first waits after taking its k-th key, which is when a
// dump: written after that key in the script would be taken, or when the
// program ends after it (F10, choice 0: the final dump's moment). The
// machine shows the screen of that step. (A record holds keys only; the keys a
// script's CLICK or DRAG stands for come without a wait between them, so
// only the last of them is seen.) A watcher may end the replay by throwing:
// the exception leaves reviewRecord, the caller's language and additions
// put back.
using StepWatcher = std::function<void(std::uint64_t step)>;

// The keys and empty polls (a pointer action counts one) that the review
// replays of one record at most: a record within the driver's budget can
// still ask for minutes of replaying, and a class's review must end.
constexpr std::uint64_t reviewKeyBudget = 20000000;

// Replays one record from power-on (resetProgramState) as a --headless
// --keys run takes it: its own seed:/uniform:, lang:, extensions:on and
// data:"…" header (the caller's --extensions and --data play no part), its
// dump: steps skipped. A file that is not a key script, has data a
// teacher's file could not give, or has no random source before its first
// key (its replay could not be the session), is not replayed: its row has
// the error. A record that asks for more than `budget` keys and empty
// polls stops there (a bound on its time that no machine changes), its
// counts up to there beside the error at the line it stopped at. The machine
// is left showing the final screen, or with lastScreenSeen, where the
// program ended (F10, choice 0), the screen before the end: the one the
// student last saw. The language, the additions' switch and the teacher's
// data chosen before are put back.
ReviewedSession reviewRecord(const std::string& name, const std::string& text, const StepWatcher& watch = {},
                             std::uint64_t budget = reviewKeyBudget, bool lastScreenSeen = false);

ClassRow classRow(const std::vector<SessionRow>& rows);

// The first date in a record's first comment, with its time where one
// follows ("2026-03-14 09:05:12", as a record's header writes it), or
// empty.
std::string recordDate(std::string_view text);

// The JSON forms, UTF-8, for a web entry to hand to JavaScript as they are
// and for --json:
//   outcomesJson   {"outcomes": [event...], "notKept": N}, as in a dump
//   sessionJson    {"row": row, "outcomes": [event...], "notKept": N}
//   rowJson, classRowJson, reviewJson {"sessions": [row...], "class": class}
std::string outcomesJson(const std::vector<OutcomeEvent>& events, std::uint64_t notKept);
std::string outcomesJson();  // the program's list now (the dumps' outcomes.json)
std::string rowJson(const SessionRow& row);
std::string classRowJson(const ClassRow& row);
std::string sessionJson(const ReviewedSession& session);
std::string reviewJson(const std::vector<SessionRow>& rows, const ClassRow& total);

// The command line's forms: an aligned text table, and CSV (RFC 4180, a
// header line first). Each has a row per session and the class row last;
// a file not replayed has its name, language and date where known, empty
// counts and its error.
// The table names the data sets used only where a session used one; the
// CSV's columns are always the same, for whatever reads them.
std::string reviewTable(const std::vector<SessionRow>& rows, const ClassRow& total);
std::string reviewCsv(const std::vector<SessionRow>& rows, const ClassRow& total);
