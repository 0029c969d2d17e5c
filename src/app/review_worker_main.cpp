// The review page's worker: the program with no screen of its own replays
// each record it is given (reviewRecord) and keeps the screens of its steps
// (ScreenHistory), so that the page can show any step's screen, rendered as
// the page's canvas and the headless dumps are. The page runs one on each
// core; each keeps the sessions it replayed and hands the page their rows
// packed, so that any of them can write the class's table from them. The
// page's side is review_worker.js (the messages) and the review page's
// scripts (platform/web/review/).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/review.h"
#include "app/session_setup.h"
#include "platform/screen_history.h"
#include "platform/screen_render.h"
#include "texts/catalogue.h"

namespace {

// The screens of the steps about one asked for whose screen was not kept,
// replayed then: from the screen kept this many steps before it to the one
// kept as many after it.
constexpr std::size_t nearbyLimit = std::size_t{16} << 20;
constexpr std::uint64_t nearbySteps = 2048;

struct Kept {
  std::string name;
  SessionRow row;
  ScreenHistory screens;
  // The record, while some steps' screens are not kept.
  std::string text;
  // The steps after `nearbyFrom` up to `nearbyTo` replayed last.
  std::optional<ScreenHistory> nearby;
  std::uint64_t nearbyFrom = 0;
  std::uint64_t nearbyTo = 0;
};

std::vector<std::unique_ptr<Kept>> sessions;  // by the id the page is given
std::string answer;                           // the text handed out last
std::string packed;                           // the row packed last
std::vector<std::uint32_t> rgb;
std::vector<std::uint8_t> rgba;
double shown = 0;  // the step of the screen shown last

Kept* session(int id) {
  if (id < 0 || static_cast<std::size_t>(id) >= sessions.size()) return nullptr;
  return sessions[static_cast<std::size_t>(id)].get();
}

// ---- a row packed, for another worker of the page to read back: the
// same program, so the tally goes as its bytes.

static_assert(std::is_trivially_copyable_v<OutcomeTally>);

void put(std::string& out, const void* bytes, std::size_t size) { out.append(static_cast<const char*>(bytes), size); }
void putText(std::string& out, std::string_view text) {
  const auto size = static_cast<std::uint32_t>(text.size());
  put(out, &size, sizeof size);
  out += text;
}

std::string packRow(const SessionRow& row) {
  std::string out;
  putText(out, row.file);
  putText(out, row.language);
  putText(out, row.date);
  put(out, &row.keys, sizeof row.keys);
  put(out, &row.tally, sizeof row.tally);
  out += static_cast<char>(row.replayed ? 1 : 0);
  out += static_cast<char>(row.error ? 1 : 0);
  if (row.error) {
    put(out, &row.error->line, sizeof row.error->line);
    putText(out, row.error->token);
    putText(out, row.error->message);
  }
  return out;
}

class Unpacker {
 public:
  Unpacker(const std::uint8_t* bytes, std::size_t size) : at_(bytes), end_(bytes + size) {}
  bool done() const { return at_ == end_; }
  bool get(void* into, std::size_t size) {
    if (static_cast<std::size_t>(end_ - at_) < size) return false;
    std::memcpy(into, at_, size);
    at_ += size;
    return true;
  }
  bool text(std::string& into) {
    std::uint32_t size = 0;
    if (!get(&size, sizeof size) || static_cast<std::size_t>(end_ - at_) < size) return false;
    into.assign(reinterpret_cast<const char*>(at_), size);
    at_ += size;
    return true;
  }
  bool row(SessionRow& row) {
    char replayed = 0;
    char error = 0;
    if (!text(row.file) || !text(row.language) || !text(row.date) || !get(&row.keys, sizeof row.keys) ||
        !get(&row.tally, sizeof row.tally) || !get(&replayed, 1) || !get(&error, 1))
      return false;
    row.replayed = replayed != 0;
    if (error == 0) return true;
    row.error.emplace();
    return get(&row.error->line, sizeof row.error->line) && text(row.error->token) && text(row.error->message);
  }

 private:
  const std::uint8_t* at_;
  const std::uint8_t* end_;
};

// Rows packed one after another, each after its length.
std::vector<SessionRow> unpackRows(const std::uint8_t* bytes, int size) {
  std::vector<SessionRow> rows;
  Unpacker all(bytes, static_cast<std::size_t>(size));
  while (!all.done()) {
    std::string one;
    SessionRow row;
    if (!all.text(one)) break;
    Unpacker unpack(reinterpret_cast<const std::uint8_t*>(one.data()), one.size());
    if (!unpack.row(row)) break;
    rows.push_back(std::move(row));
  }
  return rows;
}

// ---- the sessions

std::string reviewed(const char* name, std::string text, bool tooLarge) {
  auto kept = std::make_unique<Kept>();
  Kept& k = *kept;
  k.name = name;
  ReviewedSession reviewed;
  if (tooLarge) {
    // Refused unread, as the command line refuses it.
    reviewed.row.file = name;
    reviewed.row.error = ReviewError{0, "", scriptTooLarge(name), {.kind = ScriptProblem::Kind::tooLarge}};
  } else {
    ScriptHeader header;
    ScriptRefusal refusal;
    if (readScriptHeader(text, header, refusal)) k.screens.expectSteps(std::min(header.steps, reviewKeyBudget));
    reviewed = reviewRecord(name, text, [&k](std::uint64_t step) { k.screens.capture(step); });
    // The last screen, the end's, whatever the stride.
    if (reviewed.row.replayed) k.screens.capture(reviewed.row.keys, true);
    if (!k.screens.complete()) k.text = std::move(text);
  }
  k.row = reviewed.row;
  packed = packRow(k.row);
  const int id = static_cast<int>(sessions.size());
  sessions.push_back(std::move(kept));
  return "{\"id\":" + std::to_string(id) + ",\"screenBytes\":" + std::to_string(k.screens.mostBytes()) + "," +
         sessionJson(reviewed).substr(1);
}

struct ReplayStopped {};

// The record replayed to `to`, the screens of the steps after `from` kept
// in the session's nearby screens.
void replayNearby(Kept& s, std::uint64_t from, std::uint64_t to) {
  s.nearby.reset();
  ScreenHistory& nearby = s.nearby.emplace(nearbyLimit);
  s.nearbyFrom = from;
  s.nearbyTo = to;
  try {
    reviewRecord(s.name, s.text, [&nearby, from, to](std::uint64_t step) {
      if (step > from) nearby.capture(step, step >= to);
      if (step >= to) throw ReplayStopped{};
    });
  } catch (const ReplayStopped&) {
  }
}

// Puts the screen of the first step at or after `step` into the machine;
// that step.
std::uint64_t showStep(Kept& s, std::uint64_t step) {
  const ScreenHistory& screens = s.screens;
  std::size_t index = screens.indexOfStep(step);
  if (index >= screens.size()) index = screens.size() - 1;
  if (screens.complete() || screens.stepAt(index) <= step || index == 0) {
    screens.show(index);
    return screens.stepAt(index);
  }
  // Between two screens kept: the steps about it, replayed once.
  const bool replayedAbout = s.nearby && s.nearby->complete() && step > s.nearbyFrom && step <= s.nearbyTo;
  if (!replayedAbout) {
    const std::size_t first = screens.indexOfStep(step > nearbySteps ? step - nearbySteps : 0);
    const std::size_t last = std::min(screens.indexOfStep(step + nearbySteps), screens.size() - 1);
    replayNearby(s, screens.stepAt(first > 0 ? first - 1 : 0), screens.stepAt(last));
    if (!s.nearby->complete()) replayNearby(s, step - 1, step);
  }
  const std::size_t at = s.nearby->indexOfStep(step);
  s.nearby->show(at);
  return s.nearby->stepAt(at);
}

}  // namespace

// Exported by the link (cmake/web.cmake), so this file needs no host header.
extern "C" {

// The largest record the page reads.
int maxRecordBytes() { return static_cast<int>(maxScriptBytes); }

// Replays a record (its bytes as they are) and keeps its screens; a file
// larger than a record may be (tooLarge, not read) has its row with the
// command line's error. The session as JSON, sessionJson's form with "id"
// and "screenBytes" (the most its screens took) beside it, its row packed
// through packedRow; or {"failed": "out of memory"}, {"failed":
// "internal", "why": in English} where the program could not go on.
const char* reviewSession(const char* name, const char* text, int length, int tooLarge) {
  try {
    answer = reviewed(name, std::string(text, static_cast<std::size_t>(length)), tooLarge != 0);
  } catch (const std::bad_alloc&) {
    answer = "{\"failed\":\"out of memory\"}";
  } catch (const std::exception& e) {
    // Its words as a JSON string: the few characters that need it escaped.
    std::string why;
    for (const char c : std::string_view(e.what())) {
      if (c == '"' || c == '\\') why += '\\';
      if (static_cast<unsigned char>(c) >= 0x20) why += c;
    }
    answer = "{\"failed\":\"internal\",\"why\":\"" + why + "\"}";
  } catch (...) {
    answer = "{\"failed\":\"internal\",\"why\":\"\"}";
  }
  return answer.c_str();
}

// A session's error in the language of languages()'s line `language`, as
// the pages word it; empty where only the English line tells it.
const char* errorText(int id, int language) {
  const Kept* s = session(id);
  const auto names = languageNames();
  answer.clear();
  if (!s || !s->row.error || language < 0 || static_cast<std::size_t>(language) >= names.size()) return "";
  const Language before = currentLanguage();
  setLanguage(names[static_cast<std::size_t>(language)].language);
  answer = refusalText(*s->row.error);
  setLanguage(before);
  return answer.c_str();
}

// The row of the session reviewed last, packed, and its size.
const char* packedRow() { return packed.data(); }
int packedRowSize() { return static_cast<int>(packed.size()); }

// The screen of the first step at or after `step` that the program waited
// at, as 640 x 400 RGBA, replaying the record where that step's screen was
// not kept; its step through shownStep, its border through screenBorder.
// Null for none.
const std::uint8_t* screenImage(int id, double step) {
  Kept* s = session(id);
  if (!s || s->screens.size() == 0 || !(step >= 0)) return nullptr;
  try {
    shown = static_cast<double>(showStep(*s, static_cast<std::uint64_t>(step)));
  } catch (const std::exception&) {
    return nullptr;
  }
  renderScreen(rgb);
  rgba.resize(rgb.size() * 4);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    rgba[i * 4] = static_cast<std::uint8_t>(rgb[i] >> 16);
    rgba[i * 4 + 1] = static_cast<std::uint8_t>(rgb[i] >> 8);
    rgba[i * 4 + 2] = static_cast<std::uint8_t>(rgb[i]);
    rgba[i * 4 + 3] = 255;
  }
  return rgba.data();
}
double shownStep() { return shown; }
int screenBorder() { return static_cast<int>(borderColour()); }

// The table of these rows (packed, each after its length), in this order,
// as --review --csv writes it; and their class row as JSON.
const char* classCsv(const std::uint8_t* rows, int size) {
  const std::vector<SessionRow> all = unpackRows(rows, size);
  answer = reviewCsv(all, classRow(all));
  return answer.c_str();
}
const char* classJson(const std::uint8_t* rows, int size) {
  answer = classRowJson(classRow(unpackRows(rows, size)));
  return answer.c_str();
}

// Lets a session's screens go.
void forgetSession(int id) {
  if (session(id)) sessions[static_cast<std::size_t>(id)].reset();
}

// "code name" a line, each name in its own language, in the program's order.
const char* languages() {
  answer.clear();
  for (const LanguageName& n : languageNames())
    answer += (answer.empty() ? "" : "\n") + std::string(n.code) + " " + n.name;
  return answer.c_str();
}
}
