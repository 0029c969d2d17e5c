#include "app/review.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

#include "activities/additions.h"
#include "app/session_setup.h"
#include "platform/backend.h"
#include "platform/input_stage.h"
#include "platform/machine.h"
#include "platform/script/key_script.h"
#include "platform/script/script_delivery.h"
#include "platform/services.h"
#include "platform/utf8.h"
#include "shell/pointer_input.h"
#include "shell/program.h"
#include "stats/uniform_random.h"
#include "texts/catalogue.h"

namespace {

// The script's steps without pauses, as the headless driver takes them,
// its dump: steps passed over; the watcher sees every step's screen.
struct RecordEnded {};

// The record asks for more than the review's budget.
struct BudgetSpent {};

// What renderScreen reads of the machine: the mode, the cursor and the
// cells of the text screen, or the pixels of the graphics screen.
class ShownScreen {
 public:
  // The screen now, unless it is the one kept.
  void keep() {
    if (kept_ && version_ == machine.screenVersion) return;
    kept_ = true;
    version_ = machine.screenVersion;
    mode_ = machine.mode;
    row_ = machine.row;
    column_ = machine.column;
    cursorVisible_ = machine.cursorVisible;
    if (mode_ == ScreenMode::Text)
      cells_ = machine.cells;
    else
      pixels_ = machine.pixels;
  }
  bool kept() const { return kept_; }
  // Puts it back into the machine, for renderScreen.
  void show() const {
    machine.mode = mode_;
    machine.row = row_;
    machine.column = column_;
    machine.cursorVisible = cursorVisible_;
    if (mode_ == ScreenMode::Text)
      machine.cells = cells_;
    else
      machine.pixels = pixels_;
    ++machine.screenVersion;
  }

 private:
  bool kept_ = false;
  std::uint64_t version_ = 0;
  ScreenMode mode_ = ScreenMode::Text;
  int row_ = 1;
  int column_ = 1;
  bool cursorVisible_ = true;
  decltype(Machine::cells) cells_{};
  decltype(Machine::pixels) pixels_{};
};

class ReplayBackend : public Backend {
 public:
  // seen, when given, keeps the screen of the latest wait: the one the
  // student saw when pressing the key that ended the program.
  ReplayBackend(std::string_view text, const StepWatcher& watch, std::uint64_t budget, ShownScreen* seen)
      : cursor_(KeyScriptReader::over(text)), watch_(watch), budget_(budget), lastSeen_(seen) {}
  void pumpEvents() override {}
  void beep() override {}
  void waitForInput(Wait) override {
    watchStep();
    if (lastSeen_ != nullptr) lastSeen_->keep();
    // A record's dump: steps are passed over. Each wait takes one step (a
    // key, an empty poll, a pointer action), so waits count what the
    // driver's budget counts; a record that ends right at the budget is
    // whole.
    if (!deliverNextStep(cursor_, {})) throw RecordEnded{};
    if (++delivered_ > budget_) throw BudgetSpent{};
  }
  int line() const { return cursor_.line(); }
  // The step's screen, the first time the program waits after it, or as
  // the run ends (F10 takes no wait after it).
  void watchStep() {
    if (!watch_ || (watched_ && keysTaken() == seen_)) return;
    watched_ = true;
    seen_ = keysTaken();
    watch_(seen_);
  }

 private:
  ScriptCursor cursor_;
  const StepWatcher& watch_;
  std::uint64_t budget_;
  ShownScreen* lastSeen_;
  std::uint64_t delivered_ = 0;
  bool watched_ = false;
  std::uint64_t seen_ = 0;
};

// The language a review found the program in, back however it ends.
class LanguageKept {
 public:
  LanguageKept() : language_(currentLanguage()) {}
  ~LanguageKept() { setLanguage(language_); }
  LanguageKept(const LanguageKept&) = delete;
  LanguageKept& operator=(const LanguageKept&) = delete;

 private:
  Language language_;
};

// The caller's additions (--extensions, --data), back however a record's
// own ended.
class AdditionsKept {
 public:
  // A copy, not a move: the program goes on with the caller's values until reviewRecord sets the
  // record's own.
  AdditionsKept() : extensions_(extensionsOn), data_(teacherData) {}
  ~AdditionsKept() {
    extensionsOn = extensions_;
    teacherData = std::move(data_);
  }
  AdditionsKept(const AdditionsKept&) = delete;
  AdditionsKept& operator=(const AdditionsKept&) = delete;

 private:
  bool extensions_;
  std::optional<DataTable> data_;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether text at `at` matches the pattern, 'd' a digit, else itself.
bool matches(std::string_view text, std::size_t at, std::string_view pattern) {
  // A pattern that would run past the end is no match, so callers may ask at any position, even
  // one beyond the text, without a check of their own.
  if (at + pattern.size() > text.size()) return false;
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    if (pattern[k] == 'd' ? !isDigit(text[at + k]) : text[at + k] != pattern[k]) return false;
  }
  return true;
}

// The text of the first comment, read as the script's reader reads: a '#'
// where a token would begin.
std::string_view firstComment(std::string_view text) {
  // A UTF-8 byte order mark is three bytes and no blank; left in, it would hide a '#' that opens
  // the file, as that would seem to stand inside a token.
  std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (at < text.size()) {
    if (blank(text[at])) {
      ++at;
    } else if (text[at] == '#') {
      const std::size_t end = text.find('\n', at);
      return text.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1);
    } else {
      if (text[at] == '"') {
        // To its closing quote on the line; a text without one ends there.
        std::size_t i = at + 1;
        // A backslash takes the next character with it, so \" does not end the text and a '#'
        // after it stays quoted. It never takes a newline, which ends the text in any case.
        while (i < text.size() && text[i] != '"' && text[i] != '\n')
          i += text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n' ? 2 : 1;
        at = i < text.size() && text[i] == '"' ? i + 1 : i;
      }
      while (at < text.size() && !blank(text[at])) ++at;
    }
  }
  // No comment at all reads the same as an empty one: recordDate finds no date in either.
  return {};
}

}  // namespace

// Takes the first place in the comment that has the shape of a date. Only the shape is tested, so
// a month of 99 passes, and the text is returned as it stands. Without a match the result is
// empty.
std::string recordDate(std::string_view text) {
  const std::string_view comment = firstComment(text);
  for (std::size_t at = 0; at < comment.size(); ++at) {
    if (!matches(comment, at, "dddd-dd-dd")) continue;
    std::size_t length = 10;
    // The longer pattern goes first, because a time with seconds also matches the one without and
    // would be cut from 19 characters to 16.
    if (matches(comment, at + 10, " dd:dd:dd"))
      length = 19;
    else if (matches(comment, at + 10, " dd:dd"))
      length = 16;
    return std::string(comment.substr(at, length));
  }
  return {};
}

ReviewedSession reviewRecord(const std::string& name, const std::string& text, const StepWatcher& watch,
                             std::uint64_t budget, bool lastScreenSeen) {
  ReviewedSession session;
  SessionRow& row = session.row;
  row.file = name;
  row.date = recordDate(text);
  ScriptHeader header;
  ReviewError error;
  const LanguageKept kept;
  const AdditionsKept keptAdditions;
  resetProgramState();
  if (!readScriptHeader(text, header, error)) {
    if (header.language) row.language = codeOf(*header.language);
    row.error = std::move(error);
    return session;
  }
  if (!header.source.seed && !header.source.values) {
    // Replayed from another random source, its clouds would not be the
    // student's, nor its verdicts.
    const int line = header.firstActionLine > 0 ? header.firstActionLine : 1;
    row.error = ReviewError{line,
                            "",
                            "key script line " + std::to_string(line) +
                                ": not a session's record: no seed: or uniform: before its first key",
                            {.kind = ScriptProblem::Kind::noRandomSource}};
    if (header.language) row.language = codeOf(*header.language);
    return session;
  }
  // As a --keys run without --lang: the record's lang:, else Catalan.
  const Language language = settleLanguage(header.language, std::nullopt, std::nullopt);
  row.language = codeOf(language);
  setLanguage(language);
  // As a --keys run without --extensions or --data: the record's own
  // switch and data, or none.
  extensionsOn = header.extensions || header.data.has_value();
  teacherData = std::move(header.data);
  const std::size_t values = header.source.values ? header.source.values->size() : 0;
  chooseRandomSource(header.source);
  // A large object: kept only when asked for.
  std::unique_ptr<ShownScreen> seen = lastScreenSeen ? std::make_unique<ShownScreen>() : nullptr;
  ReplayBackend backend(text, watch, budget, seen.get());
  row.replayed = true;
  {
    const ServicesScope services(
        {.backend = &backend, .input = {.translation = &pointerInput()}, .close = quitProgram});
    try {
      runProgram();
    } catch (const RecordEnded&) {
    } catch (const UniformExhausted& e) {
      // The session itself stopped here: its values ran out.
      row.error = ReviewError{backend.line(),
                              "",
                              "key script line " + std::to_string(backend.line()) + ": " + e.what(),
                              {.kind = ScriptProblem::Kind::valuesRanOut, .count = values}};
    } catch (const BudgetSpent&) {
      // Its counts up to here are the student's; the rest is not reviewed.
      row.error = ReviewError{backend.line(),
                              "",
                              "key script line " + std::to_string(backend.line()) + ": the review stops after " +
                                  std::to_string(budget) + " keys and empty polls, its budget for one record",
                              {.kind = ScriptProblem::Kind::budget, .count = budget}};
    }
    backend.watchStep();
    row.keys = keysTaken();
  }
  // The end's cleared screen is no screen of the session.
  if (seen && machine.ended && seen->kept()) seen->show();
  row.tally = outcomeTally();
  session.outcomes = outcomes();
  session.outcomesNotKept = outcomesNotKept();
  return session;
}

namespace {

// part / whole in units of 1 / scale, rounded half up; counts are far
// below where the products would overflow.
std::int64_t scaled(const Share& share, std::int64_t scale) {
  return (2 * share.part * scale + share.whole) / (2 * share.whole);
}

}  // namespace

std::string shareDecimal(const Share& share) {
  const std::int64_t units = scaled(share, 10000);
  std::string fraction = std::to_string(units % 10000);
  fraction.insert(0, 4 - fraction.size(), '0');
  return std::to_string(units / 10000) + "." + fraction;
}

std::string sharePercent(const Share& share) { return std::to_string(scaled(share, 100)) + "%"; }

ClassRow classRow(const std::vector<SessionRow>& rows) {
  ClassRow total;
  for (const SessionRow& row : rows) {
    ++total.sessions;
    // A file not replayed to its end is no session of the class.
    if (row.error) {
      ++total.failed;
      continue;
    }
    total.keys += row.keys;
    OutcomeTally& t = total.tally;
    const OutcomeTally& r = row.tally;
    t.activities += r.activities;
    t.signQuestions += r.signQuestions;
    t.signRight += r.signRight;
    t.classQuestions += r.classQuestions;
    t.classRightFirst += r.classRightFirst;
    t.linesJudged += r.linesJudged;
    t.linesFitted += r.linesFitted;
    t.linesGivenUp += r.linesGivenUp;
    t.turns += r.turns;
    t.predictions += r.predictions;
    t.predictionsRight += r.predictionsRight;
    t.pointsMoved += r.pointsMoved;
    t.dataSetsUsed |= r.dataSetsUsed;
  }
  auto share = [](std::int64_t part, std::int64_t whole) -> std::optional<Share> {
    if (whole == 0) return std::nullopt;
    return Share{part, whole};
  };
  const OutcomeTally& t = total.tally;
  total.signShare = share(t.signRight, t.signQuestions);
  total.classShare = share(t.classRightFirst, t.classQuestions);
  total.fittedShare = share(t.linesFitted, t.linesFitted + t.linesGivenUp);
  total.predictionShare = share(t.predictionsRight, t.predictions);
  return total;
}

namespace {

// JSON written here, so that the browser build needs no JSON library.
class JsonObject {
 public:
  // The braces follow the object's lifetime: the constructor opens, the destructor closes. A
  // nested object must therefore end before its parent writes again, and the string is complete
  // only once the outermost object is gone.
  explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
  ~JsonObject() { out_ += '}'; }
  JsonObject(const JsonObject&) = delete;
  JsonObject& operator=(const JsonObject&) = delete;

  std::string& key(std::string_view name) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += name;
    out_ += "\":";
    return out_;
  }
  void number(std::string_view name, std::int64_t value) { key(name) += std::to_string(value); }
  void number(std::string_view name, std::uint64_t value) { key(name) += std::to_string(value); }
  void number(std::string_view name, int value) { key(name) += std::to_string(value); }
  void real(std::string_view name, float value);
  void share(std::string_view name, const std::optional<Share>& value) {
    key(name) += value ? shareDecimal(*value) : "null";
  }
  void string(std::string_view name, std::string_view value);
  void boolean(std::string_view name, bool value) { key(name) += value ? "true" : "false"; }

 private:
  std::string& out_;
  bool first_ = true;
};

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  // Whatever the bytes (a file's name), valid UTF-8 comes out.
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = nextUtf8(text, at);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029) {
      // Six characters and the closing zero fit: the code points that get here have at most four
      // hex digits.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      appendUtf8(out, c);
    }
  }
  out += '"';
}

// Whether the bytes are UTF-8 as a JSON string must be: no malformed or
// overlong sequence, no half of a UTF-16 pair.
bool wellFormedUtf8(std::string_view text) {
  std::string again;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = nextUtf8(text, at);
    again.clear();
    appendUtf8(again, c);
    if (again != text.substr(start, at - start) || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return false;
  }
  return true;
}

// The ids of the data sets a tally's activities used, in the menu's order.
std::vector<std::string_view> dataSetIds(std::uint32_t used) {
  std::vector<std::string_view> ids;
  // Bit n stands for data set n and bit 0 is not looked at: a value of 10, bits 1 and 3, gives the
  // ids of sets 1 and 3.
  for (int set = 1; set <= teacherDataSet; ++set)
    if ((used & (1u << set)) != 0) ids.push_back(dataSetId(set));
  return ids;
}

// The fewest digits that read back as the same float.
std::string shortestFloat(float value) {
  char number[32];
  // Nine digits are enough to tell any two floats apart, so the loop ends with an exact text: 0.25
  // stops at two digits, two thirds at 0.6666667.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(number, sizeof number, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(number, nullptr) == value) break;
  }
  return number;
}

void JsonObject::real(std::string_view name, float value) {
  // JSON has no infinity and no NaN, so null stands for them.
  key(name) += std::isfinite(value) ? shortestFloat(value) : "null";
}

void JsonObject::string(std::string_view name, std::string_view value) { appendJsonString(key(name), value); }

void sumsJson(std::string& out, const DecidingSums& sums) {
  JsonObject o(out);
  o.number("n", sums.n);
  o.number("A", sums.a);
  o.number("B", sums.b);
  o.number("C", sums.c);
}

const char* activityCode(OutcomeActivity activity) {
  switch (activity) {
    case OutcomeActivity::visualisation:
      return "visualisation";
    case OutcomeActivity::signExercise:
      return "exercise1";
    case OutcomeActivity::fitExercise:
      return "exercise2";
    case OutcomeActivity::pointsExercise:
      return "exercise3";
  }
  return "";
}

const char* eventCode(OutcomeKind kind) {
  switch (kind) {
    case OutcomeKind::entered:
      return "entered";
    case OutcomeKind::sign:
      return "sign";
    case OutcomeKind::rClass:
      return "class";
    case OutcomeKind::judged:
      return "judged";
    case OutcomeKind::gaveUp:
      return "gaveUp";
    case OutcomeKind::predictR:
      return "predictR";
    case OutcomeKind::predictSlope:
      return "predictSlope";
    case OutcomeKind::pointMoved:
      return "pointMoved";
  }
  return "";
}

// What the student was asked, a code.
const char* askedCode(OutcomeKind kind) {
  switch (kind) {
    case OutcomeKind::sign:
      return "signOfR";
    case OutcomeKind::rClass:
      return "intervalOfR";
    case OutcomeKind::judged:
      return "slope";
    case OutcomeKind::predictR:
      return "changeOfAbsR";
    case OutcomeKind::predictSlope:
      return "changeOfAbsSlope";
    case OutcomeKind::entered:
    case OutcomeKind::gaveUp:
    case OutcomeKind::pointMoved:
      break;
  }
  // Empty for events that ask nothing; eventJson then leaves the "asked" key out.
  return "";
}

// Writes only the keys that have a meaning for the event's kind, so a reader must expect keys to
// be missing. verdict is read without a null check: an event without one must hold an empty
// string.
void eventJson(std::string& out, const OutcomeEvent& e) {
  JsonObject o(out);
  o.number("step", e.step);
  o.string("activity", activityCode(e.activity));
  o.string("event", eventCode(e.kind));
  if (*askedCode(e.kind) != '\0') o.string("asked", askedCode(e.kind));
  if (e.answer != 0) o.string("answer", std::string_view(&e.answer, 1));
  if (e.kind == OutcomeKind::judged || e.kind == OutcomeKind::gaveUp) o.real("slope", e.studentSlope);
  // A moved point has two verdicts, so its first one is named verdictR to set it apart from
  // verdictSlope.
  if (*e.verdict != '\0') o.string(e.kind == OutcomeKind::pointMoved ? "verdictR" : "verdict", e.verdict);
  if (e.kind == OutcomeKind::pointMoved) o.string("verdictSlope", e.verdictSlope);
  if (e.judgement) o.boolean("right", e.right);
  if (e.kind == OutcomeKind::rClass) o.number("attempt", e.attempt);
  if (e.kind == OutcomeKind::judged || e.kind == OutcomeKind::gaveUp) o.number("turns", e.turns);
  // Data set 0 stands for none, and both keys are left out.
  if (e.dataSet != 0) {
    o.number("dataSet", e.dataSet);
    o.string("dataSetId", dataSetId(e.dataSet));
  }
  sumsJson(o.key("sums"), e.sums);
  if (e.kind == OutcomeKind::predictR || e.kind == OutcomeKind::predictSlope || e.kind == OutcomeKind::pointMoved) {
    sumsJson(o.key("before"), e.before);
    o.real("oldR", e.oldR);
    o.real("newR", e.newR);
    o.real("oldSlope", e.oldSlope);
    o.real("newSlope", e.newSlope);
  }
}

void eventsJson(JsonObject& o, const std::vector<OutcomeEvent>& events, std::uint64_t notKept) {
  std::string& out = o.key("outcomes");
  out += '[';
  // An event a line, for whoever reads a dump.
  for (std::size_t k = 0; k < events.size(); ++k) {
    // The line breaks lie between values, where JSON allows them. No events give a plain [].
    out += k > 0 ? ",\n" : "\n";
    eventJson(out, events[k]);
  }
  out += events.empty() ? "]" : "\n]";
  o.number("notKept", notKept);
}

void tallyJson(JsonObject& o, const OutcomeTally& t) {
  o.number("activities", t.activities);
  o.number("signQuestions", t.signQuestions);
  o.number("signRight", t.signRight);
  o.number("classQuestions", t.classQuestions);
  o.number("classRightFirst", t.classRightFirst);
  o.number("linesJudged", t.linesJudged);
  o.number("linesFitted", t.linesFitted);
  o.number("linesGivenUp", t.linesGivenUp);
  o.number("turns", t.turns);
  o.number("predictions", t.predictions);
  o.number("predictionsRight", t.predictionsRight);
  o.number("pointsMoved", t.pointsMoved);
  std::string& sets = o.key("dataSets");
  sets += '[';
  for (const std::string_view id : dataSetIds(t.dataSetsUsed)) {
    // The text ends in '[' only before the first id, since each id written ends in a quote.
    if (sets.back() != '[') sets += ',';
    appendJsonString(sets, id);
  }
  sets += ']';
}

void rowJsonInto(std::string& out, const SessionRow& row) {
  JsonObject o(out);
  if (wellFormedUtf8(row.file)) {
    o.string("file", row.file);
  } else {
    // No JSON string holds such a name: it is shown as the table shows it,
    // and kept byte for byte in hexadecimal.
    o.string("file", escapedForTerminal(row.file));
    static const char hex[] = "0123456789abcdef";
    std::string bytes;
    for (const char b : row.file) {
      bytes.push_back(hex[static_cast<unsigned char>(b) >> 4]);
      bytes.push_back(hex[static_cast<unsigned char>(b) & 15]);
    }
    o.string("fileBytes", bytes);
  }
  o.string("language", row.language);
  o.string("date", row.date);
  o.number("keys", row.keys);
  tallyJson(o, row.tally);
  o.boolean("replayed", row.replayed);
  if (!row.error) {
    o.key("error") += "null";
    return;
  }
  JsonObject e(o.key("error"));
  e.number("line", row.error->line);
  e.string("token", row.error->token);
  e.string("message", row.error->message);
}

void classRowJsonInto(std::string& out, const ClassRow& row) {
  JsonObject o(out);
  o.number("sessions", row.sessions);
  o.number("failed", row.failed);
  o.number("keys", row.keys);
  tallyJson(o, row.tally);
  o.share("signShare", row.signShare);
  o.share("classShare", row.classShare);
  o.share("fittedShare", row.fittedShare);
  o.share("predictionShare", row.predictionShare);
}

}  // namespace

std::string outcomesJson(const std::vector<OutcomeEvent>& events, std::uint64_t notKept) {
  std::string out;
  {
    // The inner block ends the object, and so writes its closing brace, before out is returned.
    // sessionJson and reviewJson do the same.
    JsonObject o(out);
    eventsJson(o, events, notKept);
  }
  return out;
}

std::string outcomesJson() { return outcomesJson(outcomes(), outcomesNotKept()) + "\n"; }

std::string rowJson(const SessionRow& row) {
  std::string out;
  rowJsonInto(out, row);
  return out;
}

std::string classRowJson(const ClassRow& row) {
  std::string out;
  classRowJsonInto(out, row);
  return out;
}

std::string sessionJson(const ReviewedSession& session) {
  std::string out;
  {
    JsonObject o(out);
    rowJsonInto(o.key("row"), session.row);
    eventsJson(o, session.outcomes, session.outcomesNotKept);
  }
  return out;
}

std::string reviewJson(const std::vector<SessionRow>& rows, const ClassRow& total) {
  std::string out;
  {
    JsonObject o(out);
    std::string& list = o.key("sessions");
    list += '[';
    for (std::size_t k = 0; k < rows.size(); ++k) {
      if (k > 0) list += ',';
      rowJsonInto(list, rows[k]);
    }
    list += ']';
    classRowJsonInto(o.key("class"), total);
  }
  return out + "\n";
}

namespace {

// The counts of a row in the table's order, with the share that goes
// beside a count in the class row.
struct Column {
  const char* table;  // the text table's heading
  const char* csv;    // the CSV's
  std::int64_t OutcomeTally::*count;
  std::optional<Share> ClassRow::*share = nullptr;
};

// The order here is the order of the columns in both the table and the CSV, for headings and cells
// alike, so a new count needs one entry here. JSON has its own list in tallyJson. An entry without
// a share leaves that pointer null.
const Column columns[] = {
    {"activities", "activities", &OutcomeTally::activities},
    {"1:signs", "signQuestions", &OutcomeTally::signQuestions},
    {"1:sign ok", "signRight", &OutcomeTally::signRight, &ClassRow::signShare},
    {"1:intervals", "classQuestions", &OutcomeTally::classQuestions},
    {"1:first ok", "classRightFirst", &OutcomeTally::classRightFirst, &ClassRow::classShare},
    {"2:judged", "linesJudged", &OutcomeTally::linesJudged},
    {"2:fitted", "linesFitted", &OutcomeTally::linesFitted, &ClassRow::fittedShare},
    {"2:gave up", "linesGivenUp", &OutcomeTally::linesGivenUp},
    {"2:turns", "turns", &OutcomeTally::turns},
    {"3:predicted", "predictions", &OutcomeTally::predictions},
    {"3:ok", "predictionsRight", &OutcomeTally::predictionsRight, &ClassRow::predictionShare},
    {"moved", "pointsMoved", &OutcomeTally::pointsMoved},
};

std::string classLabel(const ClassRow& total) {
  std::string label = "class (" + std::to_string(total.sessions) + (total.sessions == 1 ? " session" : " sessions");
  if (total.failed > 0) label += ", " + std::to_string(total.failed) + " not reviewed";
  return label + ")";
}

// Columns a terminal gives the text.
std::size_t width(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = 0; at < text.size();) {
    nextUtf8(text, at);
    ++n;
  }
  return n;
}

// A text cell, always UTF-8 a spreadsheet can show: a byte that is not
// UTF-8 or belongs to a control character as \xNN (as on a terminal), and
// a cell a spreadsheet would take for a formula kept as text.
std::string csvCell(std::string_view text) {
  std::string cell = escapedForTerminal(text);
  if (!cell.empty() && (cell[0] == '=' || cell[0] == '+' || cell[0] == '-' || cell[0] == '@')) cell.insert(0, 1, '\'');
  if (cell.find_first_of(",\"") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// A file not replayed did nothing the review could see: its counts are
// empty, not 0, so that nobody reads it as a session with nothing done.
template <typename Count>
std::string countCell(const SessionRow& row, Count count) {
  // Goes by replayed, not by the error: a session stopped halfway shows the counts it reached.
  return row.replayed ? std::to_string(count) : "";
}

std::string csvShare(const std::optional<Share>& share) { return share ? shareDecimal(*share) : ""; }

// The ids joined by `between`: a comma in the text table, a blank in the
// CSV (no quotes needed there).
std::string dataSetsCell(std::uint32_t used, std::string_view between = ",") {
  std::string cell;
  for (const std::string_view id : dataSetIds(used)) cell.append(cell.empty() ? "" : between).append(id);
  return cell;
}

}  // namespace

std::string reviewTable(const std::vector<SessionRow>& rows, const ClassRow& total) {
  std::vector<std::vector<std::string>> cells;
  // The data sets' column only for a class that used one (the additions'
  // real data sets or a teacher's).
  const bool sets =
      std::any_of(rows.begin(), rows.end(), [](const SessionRow& r) { return r.tally.dataSetsUsed != 0; });
  std::vector<std::string> heading = {"file", "lang", "date", "keys"};
  for (const Column& c : columns) heading.emplace_back(c.table);
  if (sets) heading.emplace_back("data sets");
  heading.emplace_back("error");
  cells.push_back(std::move(heading));
  for (const SessionRow& row : rows) {
    std::vector<std::string> line = {escapedForTerminal(row.file), row.language, row.date, countCell(row, row.keys)};
    for (const Column& c : columns) line.push_back(countCell(row, row.tally.*c.count));
    if (sets) line.push_back(dataSetsCell(row.tally.dataSetsUsed));
    line.push_back(row.error ? escapedForTerminal(row.error->message) : "");
    cells.push_back(std::move(line));
  }
  std::vector<std::string> last = {classLabel(total), "", "", std::to_string(total.keys)};
  for (const Column& c : columns) {
    std::string cell = std::to_string(total.tally.*c.count);
    if (c.share != nullptr && total.*c.share) cell += " " + sharePercent(*(total.*c.share));
    last.push_back(std::move(cell));
  }
  if (sets) last.push_back(dataSetsCell(total.tally.dataSetsUsed));
  last.emplace_back("");
  cells.push_back(std::move(last));

  const std::size_t n = cells.front().size();
  std::vector<std::size_t> widths(n, 0);
  for (const auto& line : cells)
    for (std::size_t k = 0; k < n; ++k) widths[k] = std::max(widths[k], width(line[k]));
  std::string out;
  for (const auto& line : cells) {
    std::string text;
    for (std::size_t k = 0; k < n; ++k) {
      // Names and dates to the left, counts to the right.
      const bool left = k < 3 || k >= 4 + std::size(columns);
      const std::string pad(widths[k] - width(line[k]), ' ');
      if (k > 0) text += "  ";
      text += left ? line[k] + pad : pad + line[k];
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out += text + "\n";
  }
  return out;
}

// Lines end in CR LF, and each has the same number of fields whether or not there is an error.
// cell puts its comma first, so a line must begin with a field written directly.
std::string reviewCsv(const std::vector<SessionRow>& rows, const ClassRow& total) {
  std::string out = "file,language,date,keys";
  for (const Column& c : columns) out.append(",").append(c.csv);
  out += ",signShare,classShare,fittedShare,predictionShare,dataSets,errorLine,errorToken,error\r\n";
  auto cell = [&out](std::string_view text) { out.append(",").append(text); };
  for (const SessionRow& row : rows) {
    out += csvCell(row.file);
    cell(row.language);
    cell(csvCell(row.date));
    cell(countCell(row, row.keys));
    for (const Column& c : columns) cell(countCell(row, row.tally.*c.count));
    // Shares belong to the class alone; a session leaves its four fields empty.
    out += ",,,,";
    cell(dataSetsCell(row.tally.dataSetsUsed, " "));
    cell(row.error ? std::to_string(row.error->line) : "");
    cell(row.error ? csvCell(row.error->token) : "");
    cell(row.error ? csvCell(row.error->message) : "");
    out += "\r\n";
  }
  // Language and date stay empty: these two commas and the one cell adds bring keys to the fourth
  // field.
  out += "class,,";
  cell(std::to_string(total.keys));
  for (const Column& c : columns) cell(std::to_string(total.tally.*c.count));
  // Must keep the order of the four share names in the heading.
  for (const auto share : {total.signShare, total.classShare, total.fittedShare, total.predictionShare})
    cell(csvShare(share));
  cell(dataSetsCell(total.tally.dataSetsUsed, " "));
  out += ",,";
  // The class has no error line or token, so its last field is free to say how many sessions are
  // missing from the sums. Otherwise a lone comma keeps that field, empty.
  if (total.failed > 0)
    cell(std::to_string(total.failed) + " of " + std::to_string(total.sessions) + " sessions not reviewed");
  else
    out += ",";
  return out + "\r\n";
}
