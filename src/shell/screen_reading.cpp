#include "shell/screen_reading.h"

#include <string_view>
#include <utility>

#include "activities/points_shown.h"
#include "activities/visualisation_mode.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/screen_text.h"
#include "platform/utf8.h"
#include "stats/point_cloud.h"
#include "texts/catalogue.h"

namespace {

// Box drawing, blocks and shades: a reader would spell them out.
bool isFrame(char32_t c) { return c >= 0x2500 && c <= 0x259F; }

bool isBlank(char32_t c) { return c == U' ' || c == 0 || c == 0xA0; }

// The text without frame characters, each run of blanks as one, none at
// either end.
std::string cleaned(std::string_view utf8) {
  std::string out;
  bool blank = false;
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t c = nextUtf8(utf8, at);
    if (isFrame(c) || isBlank(c)) {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    appendUtf8(out, c);
  }
  return out;
}

// The text screen, band by band: a band is a region of cells of one
// background colour that touch side by side or one above the other; the
// bands come in the order of their first characters, each row by row.
void readTextScreen(std::vector<std::string>& out) {
  std::array<std::array<int, textColumns>, textRows> band;
  for (auto& row : band) row.fill(-1);
  int bands = 0;
  std::vector<std::pair<int, int>> pending;
  for (int r = 0; r < textRows; ++r) {
    for (int c = 0; c < textColumns; ++c) {
      if (band[r][c] >= 0) continue;
      const std::uint8_t bg = machine.cells[r][c].bg;
      band[r][c] = bands;
      pending.assign(1, {r, c});
      while (!pending.empty()) {
        const auto [y, x] = pending.back();
        pending.pop_back();
        for (const auto& [dy, dx] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
          const int ny = y + dy;
          const int nx = x + dx;
          if (ny < 0 || ny >= textRows || nx < 0 || nx >= textColumns) continue;
          if (band[ny][nx] >= 0 || machine.cells[ny][nx].bg != bg) continue;
          band[ny][nx] = bands;
          pending.push_back({ny, nx});
        }
      }
      ++bands;
    }
  }
  std::vector<int> order;
  std::vector<bool> ordered(static_cast<std::size_t>(bands), false);
  for (int r = 0; r < textRows; ++r) {
    for (int c = 0; c < textColumns; ++c) {
      const char32_t ch = cp437ToUnicode(machine.cells[r][c].ch);
      const auto b = static_cast<std::size_t>(band[r][c]);
      if (isBlank(ch) || isFrame(ch) || ordered[b]) continue;
      ordered[b] = true;
      order.push_back(band[r][c]);
    }
  }
  for (const int b : order) {
    for (int r = 0; r < textRows; ++r) {
      std::string row;
      for (int c = 0; c < textColumns; ++c) {
        if (band[r][c] == b)
          appendUtf8(row, cp437ToUnicode(machine.cells[r][c].ch));
        else
          row += ' ';
      }
      std::string line = cleaned(row);
      if (!line.empty()) out.push_back(std::move(line));
    }
  }
}

// The keys whose labels toggle, F5 being the additions' residuals.
constexpr std::array<int, 4> toggleKeys = {1, 2, 3, 5};
using Toggled = std::array<std::optional<bool>, toggleKeys.size()>;

// The place in toggleKeys of the key a label names, or -1.
int toggleIndex(const ScreenText& text) {
  for (std::size_t k = 0; k < toggleKeys.size(); ++k)
    if (text.names == Key::extended(functionKeyCode(toggleKeys[k]))) return static_cast<int>(k);
  return -1;
}

// The graphics screen in reading order. The legend says in which colour a
// label's key will show what it names and in which it will erase it: each
// label is read with the legend's word for its colour, and the legend is
// not read alone.
void readGraphicsScreen(std::vector<std::string>& out, Toggled& shown) {
  const std::vector<ScreenText> texts = screenTexts();
  const ScreenText* showWord = nullptr;
  const ScreenText* eraseWord = nullptr;
  for (const ScreenText& t : texts) {
    if (t.role == TextRole::legendShows) showWord = &t;
    if (t.role == TextRole::legendErases) eraseWord = &t;
  }
  for (const ScreenText& t : texts) {
    std::string s = cleaned(t.text);
    if (s.empty() || t.role != TextRole::plain) continue;
    if (const int index = toggleIndex(t); index >= 0) {
      if (showWord != nullptr && t.colour == showWord->colour) {
        s += ": " + cleaned(showWord->text);
        shown[static_cast<std::size_t>(index)] = false;
      } else if (eraseWord != nullptr && t.colour == eraseWord->colour) {
        s += ": " + cleaned(eraseWord->text);
        shown[static_cast<std::size_t>(index)] = true;
      }
    }
    out.push_back(std::move(s));
  }
}

// What a toggle of F1, F2, F3 or F5 changed.
std::string changed(int key, bool shown) {
  switch (key) {
    case 1:
      return shown ? trUtf8("mirror of the page, after F1", "Mitjana i eixos visibles")
                   : trUtf8("mirror of the page, after F1", "Mitjana i eixos amagats");
    case 2:
      return shown ? trUtf8("mirror of the page, after F2, r follows", "Coeficient de correlació visible: ") +
                         cleaned(rAsShown())
                   : trUtf8("mirror of the page, after F2", "Coeficient de correlació amagat");
    case 3:
      return shown ? trUtf8("mirror of the page, after F3", "Recta de regressió visible")
                   : trUtf8("mirror of the page, after F3", "Recta de regressió amagada");
    default:
      return shown ? trUtf8("mirror of the page, after F5", "Residus visibles")
                   : trUtf8("mirror of the page, after F5", "Residus amagats");
  }
}

}  // namespace

const std::vector<std::string>& ScreenReading::lines() {
  const std::uint64_t version = screenTextVersion();
  if (version_ == version) return lines_;
  version_ = version;
  lines_.clear();
  Toggled shown{};
  if (machine.mode == ScreenMode::Text)
    readTextScreen(lines_);
  else
    readGraphicsScreen(lines_, shown);
  for (std::size_t k = 0; k < shown.size(); ++k) {
    if (shown_[k] && shown[k] && *shown_[k] != *shown[k]) lines_.push_back(changed(toggleKeys[k], *shown[k]));
  }
  shown_ = shown;
  return lines_;
}

std::optional<std::vector<std::array<float, 2>>> pointsOnPlot() {
  const std::optional<int> count = pointsShown();
  if (!count || machine.mode != ScreenMode::Graphics) return std::nullopt;
  std::vector<std::array<float, 2>> points;
  for (int i = 1; i <= *count && i <= cloud.n; ++i) points.push_back({cloud.x[i], cloud.y[i]});
  return points;
}
