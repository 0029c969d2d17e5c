/*
 * Keeps a session's record in a temporary file beside its target and renames it over the target
 * when the run starts, so that a run which fails earlier leaves an existing record as it was. The
 * order is check, begin, putInPlace, then close, with writes allowed from begin until close. The
 * descriptor follows the file through the rename, so writing goes on without reopening. A failed
 * write is only remembered, and close reports it.
 */
#include "app/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/utf8.h"

namespace {

std::string shown(const std::string& path) { return escapedForTerminal(path); }

// Inode numbers are unique only within one device, so both must match. Hard links to one file
// compare equal.
bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The path made absolute and normal, through the folders that exist.
std::filesystem::path normal(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  return ec ? std::filesystem::absolute(path).lexically_normal() : p;
}

// Whether inner is folder itself or lies inside it.
bool within(const std::filesystem::path& inner, const std::filesystem::path& folder) {
  // Compares whole path components, not characters: "/tmp/dumps2/a" is not within "/tmp/dumps",
  // though its text begins the same way.
  auto i = inner.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++i) {
    if (f->empty() && std::next(f) == folder.end()) break;  // a trailing slash
    if (i == inner.end() || *i != *f) return false;
  }
  return true;
}

}  // namespace

bool RecordFile::check(const std::string& path, const std::optional<std::string>& script,
                       const std::optional<std::string>& data, const std::optional<std::string>& dumpFolder,
                       std::string& error) {
  const std::string prefix = "cannot write the record file " + shown(path) + ": ";
  if (path.empty()) {
    error = "--record needs a file name";
    return false;
  }
  struct stat record {};
  // lstat looks at the link itself; stat would follow it and the next test could never be true.
  const bool exists = ::lstat(path.c_str(), &record) == 0;
  if (exists && S_ISLNK(record.st_mode)) {
    error = prefix + "it is a symbolic link";
    return false;
  }
  if (exists && S_ISDIR(record.st_mode)) {
    error = prefix + "it is a folder";
    return false;
  }
  // No file the run reads, by whatever path or link it is given.
  const struct {
    const std::optional<std::string>& file;
    bool dashIsStdin;
    const char* what;
  } reads[] = {{script, true, "it is the key script the run reads"},
               {data, false, "it is the data file the run reads"}};
  for (const auto& r : reads) {
    if (!exists || !r.file) continue;
    struct stat read {};
    // For the script, "-" means standard input, and fstat finds the file redirected into it, as in
    // "--keys - < a.keys --record a.keys".
    const bool found =
        r.dashIsStdin && *r.file == "-" ? ::fstat(STDIN_FILENO, &read) == 0 : ::stat(r.file->c_str(), &read) == 0;
    if (found && sameFile(read, record)) {
      error = prefix + r.what;
      return false;
    }
  }
  if (dumpFolder && within(normal(path), normal(*dumpFolder))) {
    error = prefix + "it is inside the dump folder " + shown(*dumpFolder);
    return false;
  }
  return true;
}

// Covers every early return: a record never put in place has its temporary file removed here.
// After an explicit close this does nothing.
RecordFile::~RecordFile() {
  std::string ignored;
  close(ignored);
}

// The temporary file shares the target's folder because rename cannot cross file systems. For
// "out/a.keys" the template is "out/.a.keys.XXXXXX", and mkstemp writes the final letters into
// name itself.
bool RecordFile::begin(const std::string& path, std::string& error) {
  path_ = path;
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  // Appended, not "." + name: GCC 12 sees an overlap in that concatenation.
  std::string leaf = ".";
  leaf += target.filename().string();
  leaf += ".XXXXXX";
  std::string name = (folder / leaf).string();
  fd_ = ::mkstemp(name.data());
  if (fd_ < 0) {
    error = "cannot write the record file " + shown(path) + ": " + std::strerror(errno);
    return false;
  }
  temporary_ = name;
  // mkstemp makes it private; a record is an ordinary file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
  return true;
}

bool RecordFile::putInPlace(std::string& error) {
  // rename replaces a link planted at the path since the check, never
  // what it points to.
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = "cannot write the record file " + shown(path_) + ": " + std::strerror(errno);
    return false;
  }
  // From here on close leaves the file where it is instead of deleting it.
  inPlace_ = true;
  return true;
}

// One call may take only part of the text: if 60 of 100 bytes go out, the loop comes round with
// the other 40. A signal's interruption is retried, and a result of 0 counts as failure, which
// keeps the loop from spinning.
void RecordFile::write(std::string_view text) {
  while (fd_ >= 0 && !text.empty()) {
    const ssize_t done = ::write(fd_, text.data(), text.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      failed_ = true;
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(done));
  }
}

bool RecordFile::close(std::string& error) {
  if (fd_ < 0) return true;
  // Some file systems report a write error only at this point, so the result counts as much as
  // failed_.
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!inPlace_) ::unlink(temporary_.c_str());
  if (failed_ || !closed) {
    error = "cannot write the record file " + shown(path_);
    return false;
  }
  return true;
}
