/*
 * Loads a teacher's data file into memory in one call, checking the opened file before reading it.
 * Each fault becomes a one-line error that begins with the option and the escaped path.
 */
#include "app/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/utf8.h"
#include "stats/data_table.h"

bool readDataFile(const std::string& path, std::string& text, std::string& error) {
  const std::string name = "--data " + escapedForTerminal(path) + ": ";
  // Non-blocking, so that opening a pipe that nobody writes never waits.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = name + "cannot read the data file: " + std::strerror(errno);
    return false;
  }
  // The open descriptor is examined, not the path, so the checks apply to the very file that is
  // read below.
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0;
  if (!ok) {
    error = name + "cannot read the data file: " + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    error = name + "the data must be a regular file";
    ok = false;
  } else if (static_cast<std::size_t>(info.st_size) > maxDataBytes) {
    error = name + dataFaultInEnglish({DataFault::Kind::tooLarge, 0, 0});
    ok = false;
  }
  if (ok) {
    // One byte more than allowed: a file that grew since is refused too.
    text.assign(maxDataBytes + 1, '\0');
    std::size_t got = 0;
    // A read may return fewer bytes than asked, so the loop goes on until the end of the file or a
    // full buffer. A read interrupted by a signal is tried again.
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = name + "cannot read the data file: " + std::strerror(errno);
        ok = false;
        break;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    // Cuts off the unused zero bytes, leaving just what was read.
    text.resize(got);
  }
  ::close(fd);
  return ok;
}
