/*
 * Picks a folder for pictures, creates a new file there named by the local time, and writes the
 * screen into it as a PNG. The folder is what a child process answers when that is usable, and
 * otherwise one found from the home folder. A failure comes back as false with one line of text,
 * and no exception is needed to tell the caller that the file could not be created.
 */
#include "app/screenshot_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/files/dump.h"

extern char** environ;

namespace {

std::string homeFolder() {
  // An empty HOME counts as unset, so the user database is asked next.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) return user->pw_dir;
  return ".";
}

bool isFolder(const std::string& path) {
  std::error_code ec;
  // With the error_code, a path that cannot be examined gives false instead of throwing.
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

// What xdg-user-dir answers, run directly (no shell) with a fixed argument;
// empty when it is missing or fails.
std::string desktopPicturesFolder() {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char program[] = "xdg-user-dir";
  char which[] = "PICTURES";
  char* argv[] = {program, which, nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before reading: while it stays open, read sees no end of
  // file and the loop would wait for ever.
  close(out[1]);
  std::string answer;
  if (spawned == 0) {
    char piece[512];
    for (;;) {
      const ssize_t got = read(out[0], piece, sizeof piece);
      if (got < 0 && errno == EINTR) continue;
      // The size is checked before the append, so an answer of 4096 bytes still takes one more
      // piece and cannot pass 4608.
      if (got <= 0 || answer.size() > 4096) break;
      answer.append(piece, static_cast<std::size_t>(got));
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Output counts only after a normal exit with status 0; a child ended by a signal is treated
    // as one that failed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer.clear();
  }
  close(out[0]);
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  return answer;
}

}  // namespace

std::string picturesFolder() {
  const std::string home = homeFolder();
  // xdg-user-dir answers the home folder when the desktop names none.
  const std::string desktop = desktopPicturesFolder();
  std::error_code ec;
  // equivalent compares the folders themselves, not their spelling, so a link to the home folder
  // or a trailing slash is recognised too.
  if (isFolder(desktop) && !std::filesystem::equivalent(desktop, home, ec)) return desktop;
  const std::string pictures = (std::filesystem::path(home) / "Pictures").string();
  if (isFolder(pictures)) return pictures;
  return home;
}

int createScreenshotFile(const std::string& folder, std::time_t when, std::string& path) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = (std::filesystem::path(folder) / ("veldamor-" + std::string(stamp))).string();
  // Made exclusively: a name taken, by a picture or anything else, is
  // passed over, however many pictures a second sees.
  for (unsigned n = 1;; ++n) {
    path = n == 1 ? base + ".png" : base + "-" + std::to_string(n) + ".png";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Only a taken name leads to the next number; another error, such as a missing folder, would
    // repeat for each name, so it returns -1 at once with errno intact.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
}

bool saveScreenshot(std::string& path, std::string& error) {
  const int fd = createScreenshotFile(picturesFolder(), std::time(nullptr), path);
  if (fd < 0) {
    error = "screenshot: cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  try {
    writeScreenPng(fd, path);
  } catch (const DumpFailed& e) {
    // No half picture stays behind.
    ::unlink(path.c_str());
    error = std::string("screenshot: ") + e.what();
    return false;
  }
  return true;
}
