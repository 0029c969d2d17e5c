// Program entry: the window by default, or a headless run driven by a key
// script that writes dumps of the screen and state.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/dump.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/key_script.h"
#include "platform/keyboard.h"
#include "shell/program.h"
#include "shell/state_report.h"
#include "stats/uniform_random.h"
#ifdef VELDAMOR_HAVE_WINDOW
#include "platform/sdl/sdl_backend.h"
#endif

namespace {

constexpr const char* usage =
    "usage: veldamor [--headless] [--keys SCRIPT] [--dump DIR] [--seed N] [--uniform LIST]\n"
    "  --headless       no window: keys come from --keys, the screen goes to --dump\n"
    "  --keys SCRIPT    a key script file, or - for standard input (with --headless)\n"
    "  --dump DIR       where dumps are written (with --headless)\n"
    "  --seed N         seed the random generator with N instead of the time of day\n"
    "  --uniform LIST   the random generator returns these values in order (each in [0, 1))\n";

// 64 * 1048576 = 67108864 bytes. The refusal in readScript names this limit in words, so the two
// have to change together.
constexpr std::size_t maxScriptBytes = 64u << 20;

struct Options {
  bool headless = false;
  // Empty when the option was not given, which parseOptions and runHeadless both tell apart from
  // an empty value.
  std::optional<std::string> keys;
  std::optional<std::string> dump;
  RandomSource random;
};

// Returns the exit code so that callers can write "return fail(...)". The codes used here are 1
// for no window, 2 for bad options, script or dump folder, 3 for used-up uniform values, 4 for a
// failed dump and 5 for no memory.
int fail(const std::string& message, int code = 2) {
  std::cerr << "veldamor: " << message << "\n";
  return code;
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Moves i past the value, so the loop does not read it as an option. The next word is taken
    // whatever it looks like: "--dump --seed" names a folder "--seed".
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--keys") {
      if (!value(v)) return false;
      options.keys = v;
    } else if (arg == "--dump") {
      if (!value(v)) return false;
      options.dump = v;
    } else if (arg == "--seed") {
      if (!value(v)) return false;
      std::uint32_t seed = 0;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
      // Both tests are needed: ec catches an empty or too large number, and end catches trailing
      // characters, as in '12x'.
      if (ec != std::errc{} || end != v.data() + v.size()) {
        error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'";
        return false;
      }
      options.random.seed = seed;
    } else if (arg == "--uniform") {
      if (!value(v)) return false;
      std::vector<float> values;
      std::string why;
      if (!parseUniformList(v, values, why)) {
        error = "--uniform: " + why;
        return false;
      }
      options.random.values = std::move(values);
    } else {
      error = "unknown option '" + arg + "' (see --help)";
      return false;
    }
  }
  // Tested after the loop, so that --headless may stand before or after the options that need it.
  if (!options.headless && (options.keys || options.dump)) {
    error = "--keys and --dump go with --headless";
    return false;
  }
  return true;
}

bool readScript(const std::string& source, std::string& text, std::string& error) {
  const std::string name = source == "-" ? "from standard input" : source;
  std::FILE* file = stdin;
  if (source != "-") {
    std::error_code ec;
    // On some systems a folder opens for reading and fails at the first read, so it is refused
    // here by name. With ec given the test does not throw; if it cannot tell, fopen reports the
    // trouble.
    if (std::filesystem::is_directory(source, ec)) {
      error = "cannot read the key script " + name + ": it is a folder";
      return false;
    }
    file = std::fopen(source.c_str(), "rb");
    if (file == nullptr) {
      error = "cannot read the key script " + name + ": " + std::strerror(errno);
      return false;
    }
  }
  // Read in pieces up to the limit, so that an endless source (a device,
  // a pipe that never closes) is refused instead of filling memory.
  text.clear();
  char piece[65536];
  bool tooLarge = false;
  // Cleared so that the value saved after the loop does not come from an earlier call.
  errno = 0;
  for (;;) {
    const std::size_t got = std::fread(piece, 1, sizeof piece, file);
    text.append(piece, got);
    // Tested after each piece, so text holds at most one piece more than the limit; a script of
    // exactly 64 MiB passes.
    if (text.size() > maxScriptBytes) {
      tooLarge = true;
      break;
    }
    // A short count means the end or an error; ferror below tells which.
    if (got < sizeof piece) break;
  }
  const bool failed = std::ferror(file) != 0;
  // Saved before fclose, which may change errno.
  const int why = errno;
  if (file != stdin) std::fclose(file);
  if (tooLarge) {
    error = "the key script " + name + " is larger than 64 MiB";
    return false;
  }
  if (failed) {
    error = "cannot read the key script " + name + ": " + std::strerror(why != 0 ? why : EIO);
    return false;
  }
  return true;
}

// The dump folder must be writable before the program starts, so that a
// run never ends with a partial dump.
bool prepareDumpFolder(const std::string& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot create the dump folder " + folder + ": " + ec.message();
    return false;
  }
  const std::filesystem::path probe = std::filesystem::path(folder) / ".veldamor-write-test";
  {
    std::ofstream out(probe);
    out << "x";
    // Closing flushes the byte, so a write that fails late, as on a full disk, shows in the
    // stream's state tested next.
    out.close();
    if (!out) {
      error = "cannot write into the dump folder " + folder;
      return false;
    }
  }
  // The result is ignored: a probe file that stays behind does not stop the run.
  std::filesystem::remove(probe, ec);
  return true;
}

// Checks the script and the dump folder before the program starts, then runs it on a backend that
// lives on this stack frame. For that reason the ways out after setBackend(&backend) unset it
// first.
int runHeadless(const Options& options) {
  std::string text;
  if (options.keys) {
    std::string error;
    if (!readScript(*options.keys, text, error)) return fail(error);
    if (!checkKeyScript(text, error)) return fail(error);
  }
  std::string folder;
  if (options.dump) {
    std::string error;
    if (!prepareDumpFolder(*options.dump, error)) return fail(error);
    folder = *options.dump;
  }
  HeadlessBackend backend(KeyScriptReader(std::move(text)), folder);
  setBackend(&backend);
  int code = 0;
  try {
    runProgram();
  } catch (const ScriptEnded&) {
  } catch (const UniformExhausted& e) {
    // Goes on to the final dump, as the end of the script does, but keeps code 3 unless that dump
    // fails too.
    code = fail(e.what(), 3);
  } catch (const DumpFailed& e) {
    setBackend(nullptr);
    // Returns at once, without trying a final dump after one that has failed.
    return fail(e.what(), 4);
  } catch (const std::bad_alloc&) {
    setBackend(nullptr);
    return fail("out of memory", 5);
  }
  try {
    backend.writeFinalDump();
  } catch (const DumpFailed& e) {
    code = fail(e.what(), 4);
  }
  setBackend(nullptr);
  return code;
}

int runWindow() {
#ifdef VELDAMOR_HAVE_WINDOW
  std::string error;
  std::unique_ptr<Backend> backend = makeSdlBackend(error);
  if (!backend) return fail(error + "; use --headless to run without a window", 1);
  setBackend(backend.get());
  int code = 0;
  try {
    runProgram();
  } catch (const UniformExhausted& e) {
    code = fail(e.what(), 3);
  } catch (const std::bad_alloc&) {
    code = fail("out of memory", 5);
  }
  // Unset while the unique_ptr still owns the backend, which is destroyed on return.
  setBackend(nullptr);
  return code;
#else
  return fail("this build has no window; use --headless", 1);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // Looked for before parsing, so --help works even beside options that would be refused.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << usage;
      return 0;
    }
  }
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) return fail(error);
  // The random source and both handlers are set before either kind of run calls runProgram.
  chooseRandomSource(options.random);
  setCloseHandler(quitProgram);
  setProgramStateReporter(reportProgramState);
  return options.headless ? runHeadless(options) : runWindow();
}
