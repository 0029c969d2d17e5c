/*
 * Turns the command line into an Options in two passes, then checks which options may go together.
 * The first pass looks only for help and version, so either one is answered even when the rest of
 * the line is wrong. The second fills the fields from left to right and stops at the first bad
 * value, but holds back a misplaced review option or an unknown argument until the whole line is
 * read. On a false return, options may already be partly filled, so it is not to be used.
 */
#include "app/options.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "app/session_setup.h"
#include "platform/script/key_script.h"
#include "stats/uniform_random.h"

// The default pace is typed into this text by hand: a change to Options::paceMs has to be repeated
// here.
const char* const usageText =
    "usage: veldamor [--headless] [--keys SCRIPT] [--dump DIR] [--seed N] [--uniform LIST]\n"
    "                [--play SCRIPT [--pace MS]] [--record FILE] [--lang ca|es|en]\n"
    "                [--extensions] [--data FILE]\n"
    "       veldamor --review FILE... [--csv | --json] [--screens DIR] [--budget N]\n"
    "       veldamor --help | --version\n"
    "  --headless       no window: keys come from --keys, the screen goes to --dump\n"
    "  --keys SCRIPT    a key script file, or - for standard input (with --headless)\n"
    "  --dump DIR       where dumps are written (with --headless or --play)\n"
    "  --seed N         seed the random generator with N instead of the time of day\n"
    "  --uniform LIST   the random generator returns these values in order (each in [0, 1))\n"
    "  --play SCRIPT    the window plays a lesson (a key script) until a key of yours takes over;\n"
    "                   its dump: steps write into --dump DIR when given\n"
    "  --pace MS        the pause before each key of the lesson, in milliseconds (default 400)\n"
    "  --record FILE    write the keys of this session to FILE as a key script that replays it\n"
    "  --lang CODE      the program's language: ca (Catalan, the default), es (Spanish), en (English);\n"
    "                   a script's lang: wins, as a record replays in its own\n"
    "  --extensions     the additions beyond the original screens: residuals (F5), the least-squares\n"
    "                   sum in exercise 2, real data sets in the source menu\n"
    "  --data FILE      a teacher's own data (two columns, CSV or blanks, 2 to 20 rows) among the\n"
    "                   real data sets; turns the additions on; a script's data: wins\n"
    "  --review FILE... replay each record (a session's key script) with no window and print a row\n"
    "                   per session and one for the class; --csv or --json instead of a table\n"
    "  --screens DIR    with --review: write each session's last screen into DIR as NAME.png\n"
    "  --budget N       with --review: the keys and empty polls replayed of one record at most\n"
    "                   (default 20000000); a record that asks for more stops there, in its row\n"
    "  --help           print this help and exit\n"
    "  --version        print the version and exit\n";

// The macro has to be a string literal, since the three pieces are joined at compile time.
const char* const versionText = "veldamor " VELDAMOR_VERSION "\n";

// The test on end refuses trailing text such as "12x", and from_chars itself refuses an empty
// text, a leading blank or a sign. 4294967296 is one past the range and comes back as an error in
// ec, not wrapped to 0.
bool parseSeed(const std::string& text, std::uint32_t& seed) {
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return false;
  seed = value;
  return true;
}

// Unlike the seed, an int may be read with a minus sign, so "-5" parses and is turned away by the
// range test. Both ends are allowed: 0 and 60000 pass, 60001 does not.
bool parsePace(const std::string& text, int& pace) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < 0 || value > 60000) return false;
  pace = value;
  return true;
}

namespace {

bool seedOption(const std::string& text, RandomSource& random, std::string& error) {
  std::uint32_t seed = 0;
  if (!parseSeed(text, seed)) {
    error = "--seed needs a whole number from 0 to 4294967295, not '" + text + "'";
    return false;
  }
  random.seed = seed;
  return true;
}

// The list reader gives only the reason, and the option's name is put before it here. The values
// are moved in once the whole list is accepted, so a bad list leaves random untouched.
bool parseUniform(const std::string& text, RandomSource& random, std::string& error) {
  std::vector<float> values;
  std::string why;
  if (!parseUniformList(text, values, why)) {
    error = "--uniform: " + why;
    return false;
  }
  random.values = std::move(values);
  return true;
}

// Zero is refused along with text that is no number, while maxScriptSteps itself is still
// accepted. The budget keeps its default unless the value passes.
bool budgetOption(const std::string& text, std::uint64_t& budget, std::string& error) {
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value == 0 || value > maxScriptSteps) {
    error =
        "--budget needs a whole number of keys from 1 to " + std::to_string(maxScriptSteps) + ", not '" + text + "'";
    return false;
  }
  budget = value;
  return true;
}

bool paceOption(const std::string& text, int& pace, std::string& error) {
  if (!parsePace(text, pace)) {
    error = "--pace needs a whole number of milliseconds from 0 to 60000, not '" + text + "'";
    return false;
  }
  return true;
}

}  // namespace

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  // Looks at every argument, also one that stands as another option's value, and returns before
  // any check is made.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return true;
    }
    if (arg == "--version") {
      options.version = true;
      return true;
    }
  }
  // The first review-only option, for the line that says where it goes,
  // and the first argument not understood: reported after the parse, so
  // that "--csv a.keys" without --review says what it lacks.
  std::string reviewOnly;
  std::string stray;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves i onto it, so that the loop does not read it again as an
    // option: with "--pace 250" at positions 1 and 2, i becomes 2 and the loop goes on at 3. The
    // lambda must therefore hold i by reference.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--review") {
      // Only a leading "--" ends the list, so a lone "-" counts as a file. A second --review adds
      // its files to those of the first.
      options.review = true;
      // Its files: every argument up to the next option.
      while (i + 1 < argc && !std::string(argv[i + 1]).starts_with("--")) options.reviewFiles.emplace_back(argv[++i]);
    } else if (arg == "--csv" || arg == "--json") {
      const auto format = arg == "--csv" ? Options::ReviewFormat::csv : Options::ReviewFormat::json;
      // ReviewFormat::table stands for no choice made yet. "--csv --csv" passes, "--csv --json" is
      // refused.
      if (options.reviewFormat != Options::ReviewFormat::table && options.reviewFormat != format) {
        error = "--csv and --json go one at a time";
        return false;
      }
      options.reviewFormat = format;
      if (reviewOnly.empty()) reviewOnly = arg;
    } else if (arg == "--screens") {
      if (reviewOnly.empty()) reviewOnly = arg;
      if (!value(v)) return false;
      options.screens = v;
    } else if (arg == "--budget") {
      if (reviewOnly.empty()) reviewOnly = arg;
      // The two calls run in this order and each writes its own error: a missing value is told by
      // the first, a bad one by the second.
      if (!value(v) || !budgetOption(v, options.reviewBudget, error)) return false;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--keys") {
      if (!value(v)) return false;
      options.keys = v;
    } else if (arg == "--dump") {
      if (!value(v)) return false;
      options.dump = v;
    } else if (arg == "--play") {
      if (!value(v)) return false;
      options.play = v;
    } else if (arg == "--pace") {
      if (!value(v) || !paceOption(v, options.paceMs, error)) return false;
      // paceMs already holds 400 without the option, so its value cannot tell whether --pace was
      // given. The checks on combinations need this flag.
      options.paceGiven = true;
    } else if (arg == "--record") {
      if (!value(v)) return false;
      options.record = v;
    } else if (arg == "--lang") {
      if (!value(v)) return false;
      // An empty result means the code was not accepted. The check must follow at once, since an
      // empty language otherwise reads as no --lang at all.
      options.language = chosenLanguage(v, error);
      if (!options.language) return false;
    } else if (arg == "--extensions") {
      options.extensions = true;
    } else if (arg == "--data") {
      if (!value(v)) return false;
      options.data = v;
    } else if (arg == "--seed") {
      if (!value(v) || !seedOption(v, options.random, error)) return false;
    } else if (arg == "--uniform") {
      if (!value(v) || !parseUniform(v, options.random, error)) return false;
    } else if (stray.empty()) {
      // Only the first such argument is kept, and a bad value further along is reported in its
      // place because it ends the parse.
      stray = "unknown option '" + arg + "' (see --help)";
    }
  }
  // Has to come before the test of stray: "--csv a.keys" sets both, and the missing --review is
  // the more useful thing to tell.
  if (!options.review && !reviewOnly.empty()) {
    error = reviewOnly + " goes with --review FILE...";
    return false;
  }
  if (!stray.empty()) {
    error = stray;
    return false;
  }
  if (options.review) {
    // A record carries its own random source and language.
    if (options.reviewFiles.empty()) {
      // Reached by "--review --csv" too, where the next option ends the list of files before it
      // has begun.
      error = "--review needs the records to review";
      return false;
    }
    // A record carries its own additions and data too.
    if (options.headless || options.keys || options.dump || options.play || options.paceGiven || options.record ||
        options.language || options.random.seed || options.random.values || options.extensions || options.data) {
      error = "--review takes only its files, --csv or --json, --screens DIR and --budget N";
      return false;
    }
    // A review leaves here, so the rules below deal only with headless and window runs.
    return true;
  }
  if (options.headless && options.play) {
    error = "--play is for the window; a headless run takes its script with --keys";
    return false;
  }
  // Keys are read only in a headless run, so --keys is refused even beside --play. "--play a.keys
  // --dump out" passes, "--dump out" alone does not.
  if (!options.headless && (options.keys || (options.dump && !options.play))) {
    error = "--keys and --dump go with --headless (or --dump with --play)";
    return false;
  }
  // A headless run with --pace ends here as well, since --play with --headless was refused above.
  if (options.paceGiven && !options.play) {
    error = "--pace goes with --play: it is the pace of a lesson";
    return false;
  }
  return true;
}
