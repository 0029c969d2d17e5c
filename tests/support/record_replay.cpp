/*
 * Checks that recording a session leaves it unchanged and that the record plays back to the same
 * end. A script is run up to three times in this process: plain, with a recorder, and then the
 * record itself as the script. Each run starts by resetting the global state and ends by copying
 * the screen, colours, pixels and program state into its result, so the runs can be compared
 * afterwards. The first check that does not hold ends the comparison and supplies the reason.
 */
#include "support/record_replay.h"

#include <exception>
#include <optional>
#include <sstream>
#include <string_view>

#include "app/session_setup.h"
#include "app/state_report.h"
#include "platform/files/dump.h"
#include "platform/files/script_file.h"
#include "platform/headless/headless_backend.h"
#include "platform/script/session_recorder.h"
#include "platform/services.h"
#include "platform/utf8.h"
#include "shell/pointer_input.h"
#include "stats/uniform_random.h"

namespace {

// The first line where two texts part, both sides shown.
std::string firstDifference(const std::string& name, const std::string& a, const std::string& b) {
  std::istringstream left(a);
  std::istringstream right(b);
  std::string l;
  std::string r;
  for (int line = 1;; ++line) {
    const bool moreLeft = static_cast<bool>(std::getline(left, l));
    const bool moreRight = static_cast<bool>(std::getline(right, r));
    // Both texts ended with every line equal, which leaves a difference getline hides, such as a
    // line end after the last line in only one of them.
    if (!moreLeft && !moreRight) return name + " differs";
    if (!moreLeft) l = "(ended)";
    if (!moreRight) r = "(ended)";
    // The flags are tested beside the text because a real line could itself read "(ended)".
    if (l != r || !moreLeft || !moreRight)
      return name + " line " + std::to_string(line) + ": '" + escapedForTerminal(l) + "' against '" +
             escapedForTerminal(r) + "'";
  }
}

std::string whereTheyDiffer(const FinalMachine& a, const FinalMachine& b) {
  // Compared from the most telling part to the least; the pixels are what remains once the others
  // agree, so call this only for machines that differ.
  if (a.ending != b.ending) return "the run ended otherwise: '" + a.ending + "' against '" + b.ending + "'";
  if (a.text != b.text) return firstDifference("text.txt", a.text, b.text);
  if (a.colours != b.colours) return firstDifference("colours.txt", a.colours, b.colours);
  if (a.state != b.state) return firstDifference("state.json", a.state, b.state);
  return firstDifference("pixels.pgm", a.pixels, b.pixels);
}

bool oneCleanLine(const std::string& error) {
  if (error.empty()) return false;
  for (const char c : error)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) return false;
  return true;
}

std::uint64_t scriptCost(const std::string& script) {
  KeyScriptReader reader = KeyScriptReader::over(script);
  ScriptStep step;
  std::string error;
  std::uint64_t cost = 0;
  while (reader.next(step, error)) cost += stepCost(step);
  // A step that cannot be read ends the sum just as the end of the script does, so check the
  // script beforehand.
  return cost;
}

// The largest repeat of a record's steps.
std::uint64_t longestRepeat(const std::string& record) {
  KeyScriptReader reader = KeyScriptReader::over(record);
  ScriptStep step;
  std::string error;
  std::uint64_t longest = 0;
  while (reader.next(step, error))
    if (step.repeat > longest) longest = step.repeat;
  return longest;
}

bool sameSource(const RandomSource& a, const RandomSource& b) { return a.seed == b.seed && a.values == b.values; }

// Takes the result by value and keeps its other fields, so a record stored earlier still reaches
// the report.
RecordReplayResult failed(RecordReplayResult result, const std::string& why) {
  result.outcome = RecordReplayResult::Failed;
  result.error = why;
  return result;
}

}  // namespace

// Runs one script from a fresh state. A longestRun of 0 means no recorder, and the record and key
// count then keep their initial values.
SessionRun runSession(const std::string& script, const RandomSource& source, std::uint64_t longestRun) {
  SessionRun run;
  // The state is global, so without this reset a run would begin where the one before it ended.
  resetProgramState();
  chooseRandomSource(source);
  std::optional<SessionRecorder> recorder;
  // As --record writes the file: the settled text alone, as it settles.
  if (longestRun > 0)
    recorder.emplace(
        recordHeader(source, currentLanguage(), 0),
        [&run](std::string_view settled, std::string_view) { run.record += settled; }, false, longestRun);
  HeadlessBackend backend(KeyScriptReader::over(script), nullptr);
  // The backend and the recorder are passed as pointers, so both are declared before this scope
  // and outlive it.
  const ServicesScope services({.backend = &backend,
                                .input = {.translation = &pointerInput(), .recorder = recorder ? &*recorder : nullptr},
                                .close = quitProgram});
  try {
    runProgram();  // returns once the program has ended
    // The program's end, a used-up script and a used-up random list are ordinary endings. Other
    // exceptions set escaped, which the caller treats as a failure.
    run.final.ending = "the program ended";
  } catch (const ScriptEnded&) {
    run.final.ending = "the script ran out";
  } catch (const UniformExhausted& e) {
    run.final.ending = e.what();
  } catch (const std::exception& e) {
    run.final.ending = std::string("thrown: ") + e.what();
    run.escaped = true;
  } catch (...) {
    run.final.ending = "thrown: something that is no std::exception";
    run.escaped = true;
  }
  if (recorder) {
    // The recorder hands over its text through the callback, so it is finished before the caller
    // gets to read run.record.
    recorder->finish();
    run.keysTaken = recorder->keysTaken();
  }
  // The dumps read the global machine and must be taken before the next run resets it.
  run.final.text = textDump();
  run.final.colours = coloursDump();
  run.final.pixels = pixelsDump();
  run.final.state = machineState(reportProgramState).dump(1);
  return run;
}

// A script refused with a one-line reason is no failure: the result goes back with its outcome
// untouched and the reason in error. The same refusal spread over several lines, or with no text,
// is a failure.
RecordReplayResult checkRecordReplay(const std::string& script, const RecordReplayOptions& options) {
  RecordReplayResult result;
  // As the driver: the script checked and its random source taken before
  // anything runs.
  RandomSource source;
  if (!checkHeadlessScript(script, "", result.error)) {
    if (!oneCleanLine(result.error)) return failed(result, "the refusal is not one line: " + result.error);
    return result;
  }
  if (!scriptRandomSource(script, source, result.error)) {
    if (!oneCleanLine(result.error)) return failed(result, "the refusal is not one line: " + result.error);
    return result;
  }
  std::optional<Language> language;
  if (!scriptLanguage(script, language, result.error)) {
    if (!oneCleanLine(result.error)) return failed(result, "the refusal is not one line: " + result.error);
    return result;
  }
  // Tested before the first run, so a script with huge repeats costs only its reading; a cost
  // equal to the limit is still run.
  if (scriptCost(script) > options.mostSteps) {
    result.outcome = RecordReplayResult::TooLong;
    return result;
  }
  // Settled once here, so that the plain and the recorded run draw the same numbers and the record
  // can be checked against this seed.
  if (!source.seed && !source.values) source.seed = options.seed;
  // As the driver sets it, and back to Catalan for whatever runs next.
  struct SpokenLanguage {
    explicit SpokenLanguage(Language language) { setLanguage(language); }
    // Being a destructor, this covers each of the returns below.
    ~SpokenLanguage() { setLanguage(Language::catalan); }
  } spoken(language.value_or(Language::catalan));

  // The run without a recorder is the yardstick for whether recording disturbs the program.
  const SessionRun plain = runSession(script, source, 0);
  if (plain.escaped) return failed(result, "the script's run ended by " + plain.final.ending);
  const SessionRun recorded = runSession(script, source, options.longestRun);
  result.record = recorded.record;
  if (!(recorded.final == plain.final))
    return failed(result, "recording changed the run: " + whereTheyDiffer(plain.final, recorded.final));

  std::string error;
  RandomSource again;
  if (!checkHeadlessScript(recorded.record, "", error) || !scriptRandomSource(recorded.record, again, error))
    return failed(result, "the record is refused: " + error);
  if (!sameSource(again, source)) return failed(result, "the record names another random source");
  std::optional<Language> recordedLanguage;
  // An absent language compares unequal to a present one, so the record must name its language
  // even when the script left it out.
  if (!scriptLanguage(recorded.record, recordedLanguage, error) || recordedLanguage != currentLanguage())
    return failed(result, "the record names another language");
  if (const std::uint64_t longest = longestRepeat(recorded.record); longest > options.longestRun)
    return failed(result, "the record holds a repeat of " + std::to_string(longest) + ", above the longest run of " +
                              std::to_string(options.longestRun));

  // Uses the source read back from the record, so the replay depends on nothing but the record and
  // the options.
  const SessionRun replay = runSession(recorded.record, again, options.longestRun);
  if (replay.escaped) return failed(result, "the replay ended by " + replay.final.ending);
  // Checked apart from the final machine, since two sessions can end alike after different numbers
  // of keys.
  if (replay.keysTaken != recorded.keysTaken)
    return failed(result, "the replay took " + std::to_string(replay.keysTaken) + " keys, the session " +
                              std::to_string(recorded.keysTaken));
  if (!(replay.final == recorded.final))
    return failed(result, "the replay ends elsewhere: " + whereTheyDiffer(recorded.final, replay.final));
  // The replay takes the same keys after the same polls, so it records the
  // same text.
  if (replay.record != recorded.record)
    return failed(result,
                  "the replay records otherwise: " + firstDifference("the record", recorded.record, replay.record));
  result.outcome = RecordReplayResult::Held;
  return result;
}

std::string recordReplayReport(const std::string& script, const RecordReplayResult& result) {
  // Line ends kept, so that the script reads as it was written.
  auto shown = [](const std::string& text) {
    std::string out;
    std::size_t start = 0;
    // With <=, a text ending in a line end yields one more empty piece, and an empty text yields
    // one blank line.
    while (start <= text.size()) {
      const std::size_t end = text.find('\n', start);
      // On the last piece end is npos, and substr cuts the oversized length to what is left.
      out += escapedForTerminal(std::string_view(text).substr(start, end - start)) + "\n";
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return out;
  };
  return "record and replay: " + result.error + "\nthe script:\n" + shown(script) + "the record:\n" +
         shown(result.record);
}
