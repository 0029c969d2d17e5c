/*
 * Forks, wires the child's standard streams to files in the given folder, applies the options
 * there and executes the binary. The parent may send a signal, then waits for the end and reads
 * the output files back. Limits, environment and signal settings change only in the child, so the
 * test process keeps its own.
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Outcome runVeldamor(const std::vector<std::string>& args, const std::filesystem::path& folder,
                    const RunOptions& options) {
  const std::filesystem::path text = folder / "stdin", out = folder / "stdout", err = folder / "stderr";
  // The temporary stream closes at the end of this statement, so the input is complete on disk
  // before the fork.
  std::ofstream(text, std::ios::binary) << options.input;
  const std::filesystem::path in = options.from.empty() ? text : options.from;
  const pid_t pid = fork();
  if (pid == 0) {
    const int i = open(in.c_str(), O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Leaves by _exit, so the buffers and exit handlers copied from the test process do not run a
    // second time.
    if (i < 0 || o < 0 || e < 0) _exit(125);
    dup2(i, 0);
    dup2(o, 1);
    dup2(e, 2);
    if (options.closed) close(0);
    if (options.addressSpace != 0) {
      const rlimit limit{options.addressSpace, options.addressSpace};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (options.fileSize != 0) {
      // At its default, as a shell leaves it: the program must not die of
      // it, whatever the test runner ignores.
      signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{options.fileSize, options.fileSize};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.withoutDisplay) {
      for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}) unsetenv(name);
    }
    // Applied after the display variables are removed, so a test can set one of them again.
    for (const auto& [name, value] : options.environment) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    // The signals the program is to handle, at their defaults.
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
    // A pending alarm survives execv, so it ends a program still running after 300 seconds.
    alarm(300);
    std::vector<char*> argv;
    std::string binary = VELDAMOR_BINARY;
    argv.push_back(binary.data());
    // execv wants writable strings; argv points into these copies, which must stay unchanged until
    // the call.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(126);
  }
  if (options.signal != 0) {
    // At most 1000 waits of 10 ms, about 10 seconds; the signal goes out even if the file never
    // appears.
    for (int k = 0; k < 1000 && !std::filesystem::exists(options.signalOnceExists); ++k) usleep(10000);
    usleep(100000);
    kill(pid, options.signal);
  }
  Outcome outcome;
  int status = 0;
  // A signal caught by the test process can interrupt the wait, which then starts again.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.out = readFile(out);
  outcome.err = readFile(err);
  return outcome;
}

std::string describe(const Outcome& o) {
  std::string s = o.signal != 0 ? "killed by signal " + std::to_string(o.signal) + " (" + strsignal(o.signal) + ")"
                                : "exit code " + std::to_string(o.exitCode);
  std::string err = o.err.size() > 2000 ? o.err.substr(0, 2000) + "…" : o.err;
  return s + ", standard error:\n" + err;
}
