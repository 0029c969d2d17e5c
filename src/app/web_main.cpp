// Browser entry: the page's address gives ?seed=N, ?uniform=LIST and
// ?pace=MS as the command line's --seed, --uniform and --pace; its ?play= is
// a lesson that plays at once. What is wrong with the address or a run is
// told in the page's words, Catalan. The page always keeps the record of the
// session, so that its button can save it. After the end the page offers
// to start again: the same options, every program-wide state as at
// power-on, and a new record.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "app/session_setup.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/script/key_script.h"
#include "platform/script/lesson_player.h"
#include "platform/script/session_recorder.h"
#include "platform/services.h"
#include "platform/web/web_backend.h"
#include "shell/pointer_input.h"
#include "shell/program.h"
#include "shell/screen_reading.h"
#include "stats/uniform_random.h"

namespace {

// A value of the address as the page shows it, cut when long.
std::string shown(const std::string& value) {
  constexpr std::size_t longest = 40;
  return "«" + (value.size() > longest ? value.substr(0, longest) + "…" : value) + "»";
}

// The address's ?seed=, ?uniform= and ?pace= into the options; false with
// the part that is wrong.
bool readAddress(Options& options, std::string& error) {
  if (const auto seed = pageParameter("seed")) {
    std::uint32_t value = 0;
    if (!parseSeed(*seed, value)) {
      error = "A l'adreça de la pàgina, ?seed= és " + shown(*seed) + ", i ha de ser un nombre enter de 0 a 4294967295.";
      return false;
    }
    options.random.seed = value;
  }
  if (const auto uniform = pageParameter("uniform")) {
    std::vector<float> values;
    std::string why;
    if (!parseUniformList(*uniform, values, why)) {
      // The first value that is not one, each alone.
      std::size_t start = 0;
      for (int item = 1;; ++item) {
        const std::size_t comma = uniform->find(',', start);
        const std::string value = uniform->substr(start, comma == std::string::npos ? comma : comma - start);
        std::vector<float> one;
        if (!parseUniformList(value, one, why) || comma == std::string::npos) {
          error = "A l'adreça de la pàgina, el valor " + std::to_string(item) + " de ?uniform= és " + shown(value) +
                  ", i cada valor ha de ser un nombre de 0 a 1 (sense arribar a 1), separat del següent per una coma.";
          return false;
        }
        start = comma + 1;
      }
    }
    options.random.values = std::move(values);
  }
  if (const auto pace = pageParameter("pace")) {
    if (!parsePace(*pace, options.paceMs)) {
      error = "A l'adreça de la pàgina, ?pace= és " + shown(*pace) +
              ", i ha de ser un nombre enter de mil·lisegons de 0 a 60000.";
      return false;
    }
    // As --pace without --play: a pace with no lesson is a mistake.
    if (!pageParameter("play")) {
      error = "A l'adreça de la pàgina hi ha ?pace= sense ?play=: el ritme és el d'una lliçó.";
      return false;
    }
  }
  return true;
}

// One run of the program; false if it failed, as the page's box then says.
// `values` names where a list of random values comes from, if one does.
bool runInPage(const std::string& values) {
  try {
    runProgram();
    return true;
  } catch (const UniformExhausted&) {
    showWebFailure("El programa ha fet servir tots els valors de " + values + " i en necessita més.");
  } catch (const std::bad_alloc&) {
    showWebFailure("No hi ha prou memòria.");
  } catch (const std::exception& e) {
    showWebFailure(std::string("Error intern: ") + e.what());
  }
  return false;
}

// The fewest digits that give the value back.
std::string number(float v) {
  char text[32];
  for (int digits = 1;; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
    if (digits == 9 || std::strtof(text, nullptr) == v) return text;
  }
}

// The points on the plot for the page's table, as JSON.
std::string pointsJson() {
  const auto points = pointsOnPlot();
  if (!points) return "null";
  std::string out = "[";
  for (const auto& [x, y] : *points) {
    if (out.size() > 1) out += ',';
    out += '[' + number(x) + ',' + number(y) + ']';
  }
  return out + ']';
}

}  // namespace

int main() {
  Options options;
  std::string error;
  if (!readAddress(options, error)) {
    showWebFailure(error);
    return 2;
  }
  const std::string lesson = pageParameter("play").value_or("");
  RandomSource fromLesson;
  if (!lesson.empty() && (!checkKeyScript(lesson, error) || !scriptRandomSource(lesson, fromLesson, error))) {
    // The key script's own words, after the page's.
    showWebFailure("A l'adreça de la pàgina, la lliçó de ?play= no és un guió de tecles correcte (" + error + ").");
    return 2;
  }
  const std::string values =
      options.random.values ? "la llista ?uniform= de l'adreça" : "la llista uniform: de la lliçó de ?play=";
  for (bool first = true;; first = false) {
    resetProgramState();
    // A record needs a known source: without one from the page or the
    // lesson, each run gets a seed of its own.
    RandomSource random = options.random;
    settleRandomSource(random, fromLesson, true);
    chooseRandomSource(random);
    // The lesson plays once; a run started again is the user's own.
    std::optional<LessonPlayer> player;
    if (first && !lesson.empty()) player.emplace(lesson, options.paceMs);
    SessionRecorder recorder(recordHeader(random, currentLanguage(), std::time(nullptr)), showRecordOnPage, true);
    ScreenReading reading;
    WebBackend backend([&reading] { return PageMirror{reading.lines(), pointsJson()}; });
    bool ran = false;
    {
      const ServicesScope services(
          {.backend = &backend,
           .input = {.translation = &pointerInput(), .lesson = player ? &*player : nullptr, .recorder = &recorder},
           .close = quitProgram});
      ran = runInPage(values);
    }
    recorder.finish();
    backend.finish();
    // After a failure no run could go further.
    if (!ran) return 0;
    waitForWebRestart();
  }
}
