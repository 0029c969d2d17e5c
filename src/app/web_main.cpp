// Browser entry: the page's address gives ?seed=N, ?uniform=LIST and
// ?pace=MS as the command line's --seed, --uniform and --pace; its ?play= is
// a lesson that plays at once, ?lang= the language, ?extensions= the
// additions and ?data= a teacher's data. What is wrong with the address or a
// run is told in the page's words and language. The page always keeps the
// record of the session, so that its button can save it. After the end the
// page offers to start again: the same options, every program-wide state as
// at power-on, and a new record; a language, the additions or a teacher's
// file chosen on the page start the program again at once, with them.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "activities/additions.h"
#include "app/fault_texts.h"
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
#include "stats/data_table.h"
#include "stats/uniform_random.h"
#include "texts/answers.h"
#include "texts/catalogue.h"

namespace {

// A value of the address as the page shows it, cut when long.
std::string shown(const std::string& value) {
  constexpr std::size_t longest = 40;
  return value.size() > longest ? value.substr(0, longest) + "…" : value;
}

// The address's ?seed=, ?uniform= and ?pace= into the options; false with
// the part that is wrong.
bool readAddress(Options& options, std::string& error) {
  if (const auto seed = pageParameter("seed")) {
    std::uint32_t value = 0;
    if (!parseSeed(*seed, value)) {
      error = filled(trUtf8("page, failure box: ?seed= of the address is no seed (%s: its value)",
                            "A l'adreça de la pàgina, ?seed= és «%s», i ha de ser un nombre enter de 0 a 4294967295."),
                     {shown(*seed)});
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
          error = filled(trUtf8("page, failure box: a value of ?uniform= in the address is no value (%s: its place 1, "
                                "2..., then %s: the value)",
                                "A l'adreça de la pàgina, el valor %s de ?uniform= és «%s», i cada valor ha de ser un "
                                "nombre de 0 a 1 (sense arribar a 1), separat del següent per una coma."),
                         {std::to_string(item), shown(value)});
          return false;
        }
        start = comma + 1;
      }
    }
    options.random.values = std::move(values);
  }
  if (const auto pace = pageParameter("pace")) {
    if (!parsePace(*pace, options.paceMs)) {
      error =
          filled(trUtf8("page, failure box: ?pace= of the address is no pace (%s: its value)",
                        "A l'adreça de la pàgina, ?pace= és «%s», i ha de ser un nombre enter de mil·lisegons de 0 a "
                        "60000."),
                 {shown(*pace)});
      return false;
    }
    // As --pace without --play: a pace with no lesson is a mistake.
    if (!pageParameter("play")) {
      error = trUtf8("page, failure box: ?pace= without ?play= in the address",
                     "A l'adreça de la pàgina hi ha ?pace= sense ?play=: el ritme és el d'una lliçó.");
      return false;
    }
  }
  return true;
}

// The address's ?extensions=: 1 on, 0 off; false with the fault.
bool readAdditions(std::optional<bool>& on, std::string& error) {
  const auto value = pageParameter("extensions");
  if (!value) return true;
  if (*value == "1" || *value == "0") {
    on = *value == "1";
    return true;
  }
  error = filled(trUtf8("page, failure box: ?extensions= of the address is neither 1 nor 0 (%s: its value)",
                        "A l'adreça de la pàgina, ?extensions= és «%s», i ha de ser 1 (amb les addicions) o 0 "
                        "(sense)."),
                 {shown(*value)});
  return false;
}

// The additions of the first run: a lesson's extensions:on or ?extensions=1
// turn them on; else, not for a lesson (which plays as it was recorded),
// the page's choice remembered from an earlier visit; else off.
bool firstAdditions(bool fromLesson, bool playing, std::optional<bool> fromAddress) {
  if (fromLesson) return true;
  if (fromAddress) return *fromAddress;
  return !playing && pagePreferredAdditions() == 1;
}

// A teacher's data from its text (a file's, or the address's ?data=); on a
// fault nothing of it is used and refusal says where and why.
bool readData(std::string_view text, DataTable& table, std::string& refusal) {
  DataFault fault;
  if (parseDataTable(text, table, fault)) return true;
  refusal = dataRefusal(fault);
  return false;
}

// The page's message for a file it offers: empty when the program takes it.
std::string checkOfferedData(std::size_t fileSize, std::string_view bytes) {
  DataTable table;
  std::string refusal = fileSize > maxDataBytes ? dataRefusal({.kind = DataFault::Kind::tooLarge}) : std::string();
  if (refusal.empty() && readData(bytes, table, refusal)) return {};
  return filled(trUtf8("page, message area: a teacher's file of data refused (%s: where and why)",
                       "No s'han fet servir les dades: %s."),
                {refusal});
}

// One run of the program; false if it failed, as the page's box then says.
// The list of random values, if one is used, comes from the address or else
// from the lesson.
bool runInPage(bool valuesFromAddress) {
  try {
    runProgram();
    return true;
  } catch (const UniformExhausted&) {
    showWebFailure(
        valuesFromAddress
            ? trUtf8("page, failure box: the list ?uniform= of the address is used up",
                     "El programa ha fet servir tots els valors de la llista ?uniform= de l'adreça i en "
                     "necessita més.")
            : trUtf8("page, failure box: the list uniform: of the lesson of ?play= is used up",
                     "El programa ha fet servir tots els valors de la llista uniform: de la lliçó de ?play= i "
                     "en necessita més."));
  } catch (const std::bad_alloc&) {
    showWebFailure(trUtf8("page, failure box: out of memory", "No hi ha prou memòria."));
  } catch (const std::exception& e) {
    showWebFailure(
        filled(trUtf8("page, failure box: an internal error (%s: its description, in English)", "Error intern: %s"),
               {e.what()}));
  }
  return false;
}

// The language of the list at an index the page gave, if it is one.
std::optional<Language> languageAt(int index) {
  const auto names = languageNames();
  if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return std::nullopt;
  return names[static_cast<std::size_t>(index)].language;
}

// The page's first language: a lesson's own (its lang:, which a record
// writes so that it replays as it was made), else ?lang=, else Catalan for a
// lesson, else the page's choice (remembered from an earlier visit, or the
// browser's), else Catalan.
Language firstLanguage(std::optional<Language> fromLesson, bool playing, std::optional<Language> fromAddress) {
  return settleLanguage(fromLesson, fromAddress, playing ? std::nullopt : languageAt(pagePreferredLanguageIndex()));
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

// A teacher's data and its text, which a record holds.
struct GivenData {
  DataTable table;
  std::string text;
};

// What was chosen on the page since the run began: the language, the
// additions (off forgets a teacher's data), a teacher's file (which the
// page took once the program had checked it; it turns the additions on);
// true if anything was.
bool takePageChoices(Language& language, bool& additions, std::optional<GivenData>& data) {
  bool chose = false;
  if (const auto chosen = languageAt(pageLanguageChosen())) {
    language = *chosen;
    chose = true;
  }
  if (const int on = pageAdditionsChosen(); on >= 0) {
    additions = on == 1;
    if (!additions) data.reset();
    chose = true;
  }
  if (const auto bytes = pageDataChosen()) {
    GivenData given{.text = *bytes};
    std::string refusal;
    if (readData(given.text, given.table, refusal)) {
      data = std::move(given);
      additions = true;
      chose = true;
    }
  }
  return chose;
}

}  // namespace

int main() {
  std::vector<std::pair<std::string, std::string>> offered;
  for (const LanguageName& n : languageNames()) offered.emplace_back(n.code, n.name);
  offerLanguagesOnPage(offered);
  // The language comes first: what is wrong with the address is told in it.
  const std::string lesson = pageParameter("play").value_or("");
  const auto asked = pageParameter("lang");
  const std::optional<Language> fromAddress = asked ? languageOfCode(*asked) : std::nullopt;
  // A lesson's lang: that is wrong is told below, with its other faults.
  std::optional<Language> lessonLanguage;
  std::string toldBelow;
  scriptLanguage(lesson, lessonLanguage, toldBelow);
  Language language = firstLanguage(lessonLanguage, !lesson.empty(), fromAddress);
  setLanguage(language);
  speakOnPage(codeOf(language), yesKey(), noKey());
  if (asked && !fromAddress) {
    showWebFailure(filled(trUtf8("page, failure box: ?lang= of the address is no language of the program (%s: its "
                                 "value, then %s: the list of the languages)",
                                 "A l'adreça de la pàgina, ?lang= és «%s», i ha de ser una d'aquestes llengües: %s."),
                          {shown(*asked), languagesSpoken()}));
    return 2;
  }
  Options options;
  std::string error;
  std::optional<bool> additionsFromAddress;
  if (!readAddress(options, error) || !readAdditions(additionsFromAddress, error)) {
    showWebFailure(error);
    return 2;
  }
  ScriptHeader header;
  ScriptRefusal refusal;
  if (!lesson.empty() && !readScriptHeader(lesson, header, refusal)) {
    // The key script's fault, in the page's words.
    showWebFailure(filled(trUtf8("page, failure box: the lesson of ?play= in the address is no key script (%s: "
                                 "where and why)",
                                 "A l'adreça de la pàgina, la lliçó de ?play= no és un guió de tecles correcte (%s)."),
                          {refusalText(refusal)}));
    return 2;
  }
  const RandomSource& fromLesson = header.source;
  // A lesson's data wins over the address's: a record replays with the
  // data it was made with.
  std::optional<GivenData> data;
  if (header.data) {
    data.emplace(GivenData{.table = std::move(*header.data), .text = std::move(*header.dataText)});
  } else if (const auto text = pageParameter("data")) {
    GivenData given{.text = *text};
    std::string refusal;
    if (!readData(given.text, given.table, refusal)) {
      showWebFailure(
          filled(trUtf8("page, failure box: ?data= of the address is refused (%s: where and why)",
                        "A l'adreça de la pàgina, ?data= no són dades que el programa pugui fer servir: %s."),
                 {refusal}));
      return 2;
    }
    data = std::move(given);
  }
  checkDataOnPage(maxDataBytes, checkOfferedData);
  // Given data turns the additions on.
  bool additions = firstAdditions(header.extensions, !lesson.empty(), additionsFromAddress) || data;
  for (bool first = true;; first = false) {
    resetProgramState();
    extensionsOn = additions;
    if (data) {
      teacherData = data->table;
    } else {
      teacherData.reset();
    }
    setLanguage(language);
    speakOnPage(codeOf(language), yesKey(), noKey());
    additionsOnPage(additions);
    setLessonPlayingTitle(
        trUtf8("window title while a lesson plays", "Veldamor — lliçó en curs (una tecla la interromp)"));
    // A record needs a known source: without one from the page or the
    // lesson, each run gets a seed of its own.
    RandomSource random = options.random;
    settleRandomSource(random, fromLesson, true);
    chooseRandomSource(random);
    // The lesson plays once; a run started again is the user's own.
    std::optional<LessonPlayer> player;
    if (first && !lesson.empty()) player.emplace(lesson, options.paceMs);
    SessionRecorder recorder(
        recordHeader(random, currentLanguage(), std::time(nullptr), additions, data ? data->text : std::string_view()),
        showRecordOnPage, true);
    ScreenReading reading;
    WebBackend backend([&reading] { return PageMirror{reading.lines(), pointsJson()}; });
    bool ran = false;
    {
      const ServicesScope services(
          {.backend = &backend,
           .input = {.translation = &pointerInput(), .lesson = player ? &*player : nullptr, .recorder = &recorder},
           .close = quitProgram});
      ran = runInPage(options.random.values.has_value());
    }
    recorder.finish();
    // A choice on the page ended the run: the next starts with it.
    if (takePageChoices(language, additions, data) && ran) {
      startAfreshOnPage();
      continue;
    }
    backend.finish();
    // After a failure no run could go further.
    if (!ran) return 0;
    waitForWebRestart();
    takePageChoices(language, additions, data);
  }
}
