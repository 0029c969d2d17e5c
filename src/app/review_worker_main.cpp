// The review page's worker: the program with no screen of its own replays
// each record it is given (reviewRecord) and keeps the screens of its steps
// (ScreenHistory), so that the page can show any step's screen, rendered as
// the page's canvas and the headless dumps are. The page's side is
// review_worker.js (the messages) and review.js.

#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/review.h"
#include "platform/screen_history.h"
#include "platform/screen_render.h"
#include "texts/catalogue.h"

namespace {

struct Kept {
  SessionRow row;
  ScreenHistory screens;
  std::vector<std::uint32_t> steps;  // the keys taken at each screen kept
};

std::vector<std::unique_ptr<Kept>> sessions;  // by the id the page is given
std::string answer;                           // the text handed out last
std::vector<std::uint32_t> rgb;
std::vector<std::uint8_t> rgba;

const Kept* session(int id) {
  if (id < 0 || static_cast<std::size_t>(id) >= sessions.size()) return nullptr;
  return sessions[static_cast<std::size_t>(id)].get();
}

std::vector<SessionRow> rowsOf(const int* ids, int count) {
  std::vector<SessionRow> rows;
  for (int k = 0; k < count; ++k)
    if (const Kept* s = session(ids[k])) rows.push_back(s->row);
  return rows;
}

std::string reviewed(const char* name, const char* text, int length) {
  auto kept = std::make_unique<Kept>();
  Kept& k = *kept;
  const ReviewedSession reviewed =
      reviewRecord(name, std::string(text, static_cast<std::size_t>(length)), [&k](std::uint64_t step) {
        k.screens.capture(step);
        k.steps.push_back(static_cast<std::uint32_t>(step));
      });
  // The last screen, where the run ended without waiting again (F10).
  if (reviewed.row.replayed && (k.steps.empty() || k.steps.back() < reviewed.row.keys)) {
    k.screens.capture(reviewed.row.keys);
    k.steps.push_back(static_cast<std::uint32_t>(reviewed.row.keys));
  }
  k.row = reviewed.row;
  const int id = static_cast<int>(sessions.size());
  sessions.push_back(std::move(kept));
  return "{\"id\":" + std::to_string(id) + "," + sessionJson(reviewed).substr(1);
}

}  // namespace

// Exported by the link (cmake/web.cmake), so this file needs no host header.
extern "C" {

// Replays a record (its bytes as they are) and keeps its screens; the
// session as JSON, sessionJson's form with "id" beside it (or {"failed":
// why, in English} where the program could not go on).
const char* reviewSession(const char* name, const char* text, int length) {
  try {
    answer = reviewed(name, text, length);
  } catch (const std::bad_alloc&) {
    answer = "{\"failed\":\"out of memory\"}";
  } catch (const std::exception& e) {
    // Its words as a JSON string: the few characters that need it escaped.
    std::string why;
    for (const char c : std::string_view(e.what())) {
      if (c == '"' || c == '\\') why += '\\';
      if (static_cast<unsigned char>(c) >= 0x20) why += c;
    }
    answer = "{\"failed\":\"" + why + "\"}";
  } catch (...) {
    answer = "{\"failed\":\"internal error\"}";
  }
  return answer.c_str();
}

// The screens kept of a session, and the keys taken at each.
int screenCount(int id) {
  const Kept* s = session(id);
  return s ? static_cast<int>(s->steps.size()) : 0;
}
const std::uint32_t* screenSteps(int id) {
  const Kept* s = session(id);
  return s && !s->steps.empty() ? s->steps.data() : nullptr;
}

// The screen kept at `index`, as 640 x 400 RGBA; its border through
// screenBorder. Null for none.
const std::uint8_t* screenImage(int id, int index) {
  const Kept* s = session(id);
  if (!s || index < 0 || static_cast<std::size_t>(index) >= s->steps.size()) return nullptr;
  s->screens.show(static_cast<std::size_t>(index));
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
int screenBorder() { return static_cast<int>(borderColour()); }

// The table of the sessions of these ids, in this order, as --review
// --csv writes it; and their class row as JSON.
const char* classCsv(const int* ids, int count) {
  const std::vector<SessionRow> rows = rowsOf(ids, count);
  answer = reviewCsv(rows, classRow(rows));
  return answer.c_str();
}
const char* classJson(const int* ids, int count) {
  answer = classRowJson(classRow(rowsOf(ids, count)));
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
