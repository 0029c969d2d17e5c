// Program entry: the window by default, or a headless run driven by a key
// script that writes dumps of the screen and state. Either may record the
// session (--record); the window may play a lesson (--play).

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "activities/additions.h"
#include "app/data_file.h"
#include "app/options.h"
#include "app/record_file.h"
#include "app/review.h"
#include "app/screenshot_file.h"
#include "app/session_setup.h"
#include "app/state_report.h"
#include "platform/files/dump.h"
#include "platform/files/script_file.h"
#include "platform/headless/headless_backend.h"
#include "platform/script/key_script.h"
#include "platform/script/lesson_player.h"
#include "platform/script/session_recorder.h"
#include "platform/services.h"
#include "platform/utf8.h"
#include "shell/pointer_input.h"
#include "shell/program.h"
#include "stats/uniform_random.h"
#include "texts/catalogue.h"
#ifdef VELDAMOR_HAVE_WINDOW
#include "platform/sdl/sdl_backend.h"
#endif

namespace {

// Every error or note is one line, shown as a terminal may be given it.
void say(const std::string& message) { std::cerr << "veldamor: " << escapedForTerminal(message) << "\n"; }

int fail(const std::string& message, int code = 2) {
  say(message);
  return code;
}

// Begins the record in its temporary file; put in place when the run
// starts.
std::unique_ptr<SessionRecorder> startRecord(const Options& options, const std::string& data, RecordFile& file,
                                             std::string& error) {
  if (!options.record) return nullptr;
  if (!file.begin(*options.record, error)) return nullptr;
  auto recorder = std::make_unique<SessionRecorder>(
      recordHeader(options.random, currentLanguage(), std::time(nullptr), extensionsOn, data),
      [&file](std::string_view settled, std::string_view) { file.write(settled); });
  if (file.failed()) {
    error = "cannot write the record file " + *options.record;
    return nullptr;
  }
  return recorder;
}

// data: the text of a teacher's data, empty without.
int runHeadless(const Options& options, std::string text, const std::string& data) {
  std::string error;
  DumpFolder dumps(reportProgramState, outcomesJson);
  if (options.dump && !prepareDumpFolder(*options.dump, dumps, error)) return fail(error);
  RecordFile file;
  std::unique_ptr<SessionRecorder> recorder = startRecord(options, data, file, error);
  if (options.record && !recorder) return fail(error);
  HeadlessBackend backend(KeyScriptReader(std::move(text)), options.dump ? &dumps : nullptr);
  stopAtSignals();
  if (options.record && !file.putInPlace(error)) return fail(error);
  int code = 0;
  bool finalDump = true;
  {
    const ServicesScope services({.backend = &backend,
                                  .input = {.translation = &pointerInput(), .recorder = recorder.get()},
                                  .close = quitProgram});
    try {
      runProgram();
    } catch (const ScriptEnded&) {
    } catch (const Interrupted& stop) {
      // As a shell reports a program ended by the signal; the record keeps
      // every key taken, but no final dump stands for a run cut short.
      code = 128 + stop.signal;
      finalDump = false;
    } catch (const UniformExhausted& e) {
      code = fail(e.what(), 3);
    } catch (const DumpFailed& e) {
      code = fail(e.what(), 4);
      finalDump = false;
    }
  }
  if (recorder) {
    recorder->finish();
    if (!file.close(error)) code = fail(error, 4);
  }
  if (!finalDump) return code;
  try {
    backend.writeFinalDump();
  } catch (const DumpFailed& e) {
    code = fail(e.what(), 4);
  }
  return code;
}

// A picture's name from a record's: its base name less the extension, in
// letters, digits, '-', '_' and '.', never hidden, never one taken, never
// that of a file under review.
std::string pictureName(const std::string& file, std::set<std::string>& taken, const DumpFolder& screens,
                        const std::vector<FileId>& inputs) {
  std::string base = file.substr(file.find_last_of('/') + 1);
  if (const std::size_t dot = base.find_last_of('.'); dot != std::string::npos && dot > 0) base.resize(dot);
  for (char& c : base) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!plain) c = '_';
  }
  if (base.size() > 100) base.resize(100);
  if (base.empty() || base[0] == '.') base.insert(0, "session");
  auto input = [&](const std::string& name) {
    const std::optional<FileId> id = fileIdOf(screens.path() + "/" + name);
    return id && std::find(inputs.begin(), inputs.end(), *id) != inputs.end();
  };
  std::string name = base + ".png";
  for (int k = 2; !taken.insert(name).second || input(name); ++k) name = base + "-" + std::to_string(k) + ".png";
  return name;
}

int runReview(const Options& options) {
  std::string error;
  DumpFolder screens;
  if (options.screens && !prepareDumpFolder(*options.screens, screens, error)) return fail(error);
  // Every file under review, known before any picture is written.
  std::vector<FileId> inputs;
  for (const std::string& file : options.reviewFiles)
    if (const std::optional<FileId> id = fileIdOf(file); id && file != "-") inputs.push_back(*id);
  std::set<std::string> taken;
  std::vector<std::pair<FileId, std::string>> reviewed;
  std::vector<SessionRow> rows;
  bool anyFailed = false;
  bool picturesFailed = false;
  for (const std::string& file : options.reviewFiles) {
    std::string text;
    FileId id;
    ReviewedSession session;
    if (readRecord(file, text, id, error)) {
      const auto same = std::find_if(reviewed.begin(), reviewed.end(), [&](const auto& r) { return r.first == id; });
      if (same != reviewed.end()) {
        // One student's session counted twice would weigh twice in the class.
        say(file + " is the same file as " + same->second + ": reviewed once");
        continue;
      }
      reviewed.emplace_back(id, file);
      session = reviewRecord(file, text, {}, options.reviewBudget, options.screens.has_value());
    } else {
      session.row.file = file;
      session.row.error = ReviewError{0, "", error};
    }
    anyFailed = anyFailed || session.row.error.has_value();
    if (options.screens && session.row.replayed) {
      // A picture that cannot be written costs no row: the review goes on.
      try {
        screens.writePicture(pictureName(file, taken, screens, inputs));
      } catch (const DumpFailed& e) {
        say(e.what());
        picturesFailed = true;
      }
    }
    rows.push_back(std::move(session.row));
  }
  const ClassRow total = classRow(rows);
  switch (options.reviewFormat) {
    case Options::ReviewFormat::table:
      std::cout << reviewTable(rows, total);
      break;
    case Options::ReviewFormat::csv:
      std::cout << reviewCsv(rows, total);
      break;
    case Options::ReviewFormat::json:
      std::cout << reviewJson(rows, total);
      break;
  }
  std::cout.flush();
  if (!std::cout || picturesFailed) {
    if (!std::cout) say("cannot write the review to standard output");
    return 4;
  }
  return anyFailed ? 1 : 0;
}

#ifdef VELDAMOR_HAVE_WINDOW
// The terminal gets the whole story; the window's title a short one, in
// the program's language.
std::string saveScreenshotOfWindow() {
  std::string path;
  std::string error;
  if (saveScreenshot(path, error)) {
    std::cout << "veldamor: screenshot saved as " << path << std::endl;
    std::string notice = trUtf8("window title after F12, the file's path at %s", "Captura desada: %s");
    notice.replace(notice.find("%s"), 2, path);
    return notice;
  }
  std::cerr << "veldamor: " << error << std::endl;
  return trUtf8("window title after F12 when the screenshot failed",
                "No s'ha pogut desar la captura (vegeu el terminal)");
}
#endif

#ifdef VELDAMOR_WINDOW_PROGRAM
// The window is a program of its own, VELDAMOR_WINDOW_PROGRAM under this
// one's folder (the build folder) or under its parent (an installed
// prefix), and the only one that loads SDL and the libraries it needs: a
// headless run and a review map none of them. It takes the same command line.
int runWindowProgram(char** argv) {
  std::error_code unreadable;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", unreadable);
  for (const std::filesystem::path& program :
       {self.parent_path() / VELDAMOR_WINDOW_PROGRAM, self.parent_path().parent_path() / VELDAMOR_WINDOW_PROGRAM}) {
    if (::access(program.c_str(), X_OK) != 0) continue;
    ::execv(program.c_str(), argv);
    return fail("cannot start the window program " + program.string() + ": " + std::strerror(errno), 1);
  }
  return fail(std::string("the window program ") + VELDAMOR_WINDOW_PROGRAM + " is missing beside " + self.string() +
                  "; use --headless to run without a window",
              1);
}
#endif

int runWindow(const Options& options, std::string lesson, const std::string& data) {
#ifdef VELDAMOR_HAVE_WINDOW
  std::string error;
  // The window first: without a display nothing else is made or touched.
  setLessonPlayingTitle(
      trUtf8("window title while a lesson plays", "Veldamor — lliçó en curs (una tecla la interromp)"));
  std::unique_ptr<Backend> backend = makeSdlBackend(error);
  if (!backend) return fail(error + "; use --headless to run without a window", 1);
  std::optional<LessonPlayer> player;
  if (options.play) player.emplace(std::move(lesson), options.paceMs);
  DumpFolder dumps(reportProgramState, outcomesJson);
  if (options.dump && !prepareDumpFolder(*options.dump, dumps, error)) return fail(error);
  RecordFile file;
  std::unique_ptr<SessionRecorder> recorder = startRecord(options, data, file, error);
  if (options.record && !recorder) return fail(error);
  if (options.record && !file.putInPlace(error)) return fail(error);
  InputSetup input{.translation = &pointerInput(), .lesson = player ? &*player : nullptr, .recorder = recorder.get()};
  if (options.dump) input.lessonDumps = [&dumps](const std::string& name) { dumps.write(name); };
  int code = 0;
  {
    const ServicesScope services({.backend = backend.get(),
                                  .input = std::move(input),
                                  .close = quitProgram,
                                  .screenshot = saveScreenshotOfWindow});
    try {
      runProgram();
    } catch (const UniformExhausted& e) {
      code = fail(e.what(), 3);
    } catch (const DumpFailed& e) {
      code = fail(e.what(), 4);
    }
  }
  if (recorder) recorder->finish();
  if (!file.close(error)) code = fail(error, 4);
  return code;
#else
  (void)options;
  (void)lesson;
  (void)data;
  return fail("this build has no window; use --headless", 1);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit fails as on a full disk, in one line,
  // instead of ending the program midway.
  std::signal(SIGXFSZ, SIG_IGN);
  // Whatever fails, from reading the script to the last dump, ends in one
  // line and a non-zero exit, never in an abort.
  try {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return fail(error);
    if (options.help) {
      std::cout << usageText;
      return 0;
    }
    if (options.version) {
      std::cout << versionText;
      return 0;
    }
    if (options.review) return runReview(options);
#ifdef VELDAMOR_WINDOW_PROGRAM
    if (!options.headless) return runWindowProgram(argv);
#endif
    // The script is read and checked, and its random source taken, before
    // anything starts.
    std::string script;
    const std::optional<std::string>& source = options.headless ? options.keys : options.play;
    if (source && !readScript(*source, script, error)) return fail(error);
    RandomSource fromScript;
    std::optional<Language> scriptsLanguage;
    bool scriptsExtensions = false;
    std::optional<std::string> data;
    if (options.headless || source) {
      if (!checkHeadlessScript(script, options.dump.value_or(""), error)) return fail(error);
      if (!scriptRandomSource(script, fromScript, error)) return fail(error);
      if (!scriptLanguage(script, scriptsLanguage, error)) return fail(error);
      if (!scriptAdditions(script, scriptsExtensions, data, error)) return fail(error);
    }
    // A file given is checked whatever the script holds: a teacher learns
    // of a bad one at once. A script's data wins, so that a record replays
    // with the data it was made with.
    if (options.data) {
      std::string text;
      if (!readDataFile(*options.data, text, error)) return fail(error);
      if (!takeTeacherData(text, error)) return fail("--data " + *options.data + ": " + error);
      if (!data)
        data = std::move(text);
      else if (!takeTeacherData(*data, error))
        return fail(error);
    } else if (data && !takeTeacherData(*data, error)) {
      return fail(error);
    }
    extensionsOn = extensionsOn || options.extensions || scriptsExtensions;
    // Only a person at the window speaks the desktop's language: a headless
    // run and a lesson keep their screens whatever the locale.
    const bool interactive = !options.headless && !options.play;
    setLanguage(settleLanguage(scriptsLanguage, options.language,
                               interactive
                                   ? localeLanguage([](const char* name) -> const char* { return std::getenv(name); })
                                   : std::nullopt));
    // Nothing is made before both the dump folder and the record are known
    // to be right.
    if (options.record && !RecordFile::check(*options.record, source, options.data, options.dump, error))
      return fail(error);
    settleRandomSource(options.random, fromScript, options.record.has_value());
    chooseRandomSource(options.random);
    const std::string given = data.value_or("");
    return options.headless ? runHeadless(options, std::move(script), given)
                            : runWindow(options, std::move(script), given);
  } catch (const std::bad_alloc&) {
    return fail("out of memory", 5);
  } catch (const std::exception& e) {
    return fail(e.what(), 5);
  }
}
