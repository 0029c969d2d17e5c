/*
 * Turns the global machine into files on disk: a picture of the screen, its cells or pixels as
 * text, and its state as JSON. walkFolders turns a path into an open folder descriptor, which
 * DumpFolder keeps and closes, and its later file operations go relative to that descriptor.
 * DumpFolder::open must therefore succeed before probe, write or writePicture can work. The checks
 * and open report a fault as false with a line in error, while the writers throw DumpFailed.
 */
#include "platform/files/dump.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/screen_render.h"
#include "platform/screen_text.h"
#include "platform/script/key_names.h"
#include "platform/utf8.h"

namespace {

// The names dumpFilesWritable looks at before a dump starts. A file added to DumpFolder::write
// needs its name here too, or nothing checks it beforehand.
const char* const dumpFiles[] = {"screen.png", "text.txt", "colours.txt", "pixels.pgm", "state.json", "outcomes.json"};

std::string escaped(const std::string& path) { return escapedForTerminal(path); }

// A file of a dump, opened inside its folder without following a link.
std::FILE* openDumpFile(int folder, const char* name, const std::string& path) {
  // O_NOFOLLOW guards the last name of a path, which is enough here because name is a single name
  // inside an open folder. A link then fails with ELOOP, which the message below puts into words.
  const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    // Kept at once, since building the message may change errno.
    const int why = errno;
    throw DumpFailed("cannot write " + escaped(path) + ": " +
                     (why == ELOOP ? std::string("it is a symbolic link") : std::strerror(why)));
  }
  std::FILE* file = ::fdopen(fd, "wb");
  // Until fdopen succeeds the descriptor belongs to this function; afterwards fclose on the stream
  // closes it.
  if (file == nullptr) {
    ::close(fd);
    throw DumpFailed("cannot write " + escaped(path));
  }
  return file;
}

void writeFile(int folder, const char* name, const std::string& path, const std::string& content) {
  std::FILE* file = openDumpFile(folder, name, path);
  // The result is kept rather than thrown on, so that the stream is closed after a short write
  // too.
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  // fclose reports a failed flush (a full disk) only here.
  if (std::fclose(file) != 0 || !written) throw DumpFailed("cannot write " + escaped(path));
}

int openFolderAt(int parent, const char* name) {
  return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// What stands at name inside parent, when it is not a folder that opens.
std::string whyNoFolder(int parent, const char* name, int why) {
  // The error number alone cannot tell the cases apart: opening a link with O_DIRECTORY and
  // O_NOFOLLOW may fail with ENOTDIR, just as a plain file does. So the entry itself is looked at,
  // without following it.
  struct stat st {};
  if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) return "is a symbolic link";
    if (!S_ISDIR(st.st_mode)) return "is not a folder";
  }
  // Left for a real folder that does not open, for example for lack of permission, or a name that
  // has gone since. The caller passes why because fstatat may have changed errno.
  return std::string("cannot be opened: ") + std::strerror(why);
}

// Opens the folder one name at a time from the root or the working folder,
// never through a link. With create, makes what is missing; without it a
// missing folder gives -1 with absent set and no error.
int walkFolders(const std::string& path, bool create, bool& absent, std::string& error) {
  absent = false;
  int fd = ::open(!path.empty() && path[0] == '/' ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the dump folder " + escaped(path) + ": " + std::strerror(errno);
    return -1;
  }
  std::string walked = !path.empty() && path[0] == '/' ? "/" : "";
  // Empty names and "." are skipped, so "/a//b/" opens "a" and then "b", with walked going from
  // "/" to "/a" to "/a/b". At at == path.size() substr still gives an empty name, and the next
  // step ends the loop. A ".." is opened like any other name.
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    const std::string name = path.substr(at, slash - at);
    at = slash + 1;
    if (name.empty() || name == ".") continue;
    walked += (walked.empty() || walked.back() == '/' ? "" : "/") + name;
    int next = openFolderAt(fd, name.c_str());
    if (next < 0 && errno == ENOENT && create) {
      // EEXIST means that someone else made the name in the meantime. The second openFolderAt then
      // decides whether it is a real folder.
      if (::mkdirat(fd, name.c_str(), 0777) != 0 && errno != EEXIST) {
        error = "cannot create the dump folder " + escaped(walked) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
      }
      next = openFolderAt(fd, name.c_str());
    }
    if (next < 0) {
      const int why = errno;
      if (why == ENOENT && !create) {
        absent = true;
      } else {
        const std::string what = whyNoFolder(fd, name.c_str(), why);
        // The folder itself, or one on the way to it.
        bool last = true;
        // Looks for a further real name after the one that failed. With a fault at "b", "a/b/."
        // still counts "b" as the dump folder itself, while "a/b/c" is reported as going through
        // "a/b".
        for (std::size_t k = at; k < path.size();) {
          std::size_t end = path.find('/', k);
          if (end == std::string::npos) end = path.size();
          const std::string rest = path.substr(k, end - k);
          if (!rest.empty() && rest != ".") last = false;
          k = end + 1;
        }
        error = last ? "the dump folder " + escaped(path) + " " + what
                     : "the dump folder " + escaped(path) + " goes through " + escaped(walked) + ", which " + what;
      }
      ::close(fd);
      return -1;
    }
    ::close(fd);
    // The parent is closed once its child is open, so one descriptor is held at a time. The last
    // one goes to the caller, who must close it.
    fd = next;
  }
  return fd;
}

// The dump files inside an open folder are absent or regular files.
bool dumpFilesWritable(int folder, const std::string& path, std::string& error) {
  for (const char* name : dumpFiles) {
    struct stat st {};
    // A name that cannot be looked up counts as absent. Refusing whatever is not a regular file
    // also keeps a later open for writing from waiting on a FIFO.
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(st.st_mode)) continue;
    error = "the dump file " + escaped(path + "/" + name) +
            (S_ISLNK(st.st_mode) ? " is a symbolic link" : " is not a regular file");
    return false;
  }
  return true;
}

}  // namespace

void writeScreenPng(int fd, const std::string& path) {
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    throw DumpFailed("cannot write " + escaped(path));
  }
  // Closes the stream, and fd with it, on each throw below. The good path releases it to check
  // fclose itself.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
  std::vector<std::uint32_t> rgb;
  renderScreen(rgb);
  // libpng's own handlers print to standard error; the caller reports the
  // failure in its one line.
  png_structp png = png_create_write_struct(
      PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
      [](png_structp, png_const_charp) {});
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    throw DumpFailed("cannot write " + escaped(path));
  }
  // Made before setjmp, like rgb and closer: png_longjmp runs no destructors, so no object that
  // needs one may be created between setjmp and the end of the writing.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(renderWidth * 3));
  // The error handler given above jumps back here with 1 when a png call below fails.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw DumpFailed("cannot write " + escaped(path));
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, renderWidth, renderHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < renderHeight; ++y) {
    for (int x = 0; x < renderWidth; ++x) {
      const std::uint32_t c = rgb[static_cast<std::size_t>(y * renderWidth + x)];
      // Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0xAA5500 gives the bytes AA,
      // 55, 00. The casts drop the higher bits.
      row[static_cast<std::size_t>(x * 3)] = static_cast<std::uint8_t>(c >> 16);
      row[static_cast<std::size_t>(x * 3 + 1)] = static_cast<std::uint8_t>(c >> 8);
      row[static_cast<std::size_t>(x * 3 + 2)] = static_cast<std::uint8_t>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // fclose reports a failed flush (a full disk) only here.
  if (std::fclose(closer.release()) != 0) throw DumpFailed("cannot write " + escaped(path));
}

std::string textDump() {
  std::string out;
  for (const auto& line : machine.cells) {
    // Control codes come out as the characters the PC draws, so a cell holding 10 does not break
    // the line: each newline in the result ends a screen row.
    for (const TextCell& cell : line) appendUtf8(out, cp437ToUnicode(cell.ch));
    out.push_back('\n');
  }
  return out;
}

std::string coloursDump() {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (const auto& line : machine.cells) {
    for (const TextCell& cell : line) {
      // Two digits a cell, text colour first: fg 7 on bg 1 gives "71", so the cell at index c of a
      // line starts at character 2 * c. The masks keep the index inside hex.
      out.push_back(hex[cell.fg & 15]);
      out.push_back(hex[cell.bg & 15]);
    }
    out.push_back('\n');
  }
  return out;
}

std::string pixelsDump() {
  // A plain-text PGM: width and height, then the largest value, 3. The size is written out here
  // and must agree with graphicsWidth and the rows of machine.pixels.
  std::string out = "P2\n320 200\n3\n";
  for (const auto& line : machine.pixels) {
    for (int x = 0; x < graphicsWidth; ++x) {
      if (x > 0) out.push_back(' ');
      // One digit is enough because pixels hold colours 0 to 3.
      out.push_back(static_cast<char>('0' + line[x]));
    }
    out.push_back('\n');
  }
  return out;
}

nlohmann::json machineState(StateReporter program) {
  nlohmann::json state;
  state["mode"] = machine.mode == ScreenMode::Text ? "text" : "graphics";
  state["border"] = machine.border;
  state["cursor"] = {{"row", machine.row}, {"col", machine.column}, {"visible", machine.cursorVisible}};
  // Made an array from the start, so that with no key armed the field is [] and not null; texts
  // below likewise.
  nlohmann::json armed = nlohmann::json::array();
  for (int k = 1; k <= 10; ++k)
    if (machine.traps[k].armed) armed.push_back(nameOfKey(Key::extended(functionKeyCode(k))));
  state["armed"] = armed;
  state["beeps"] = machine.beeps;
  state["ended"] = machine.ended;
  nlohmann::json texts = nlohmann::json::array();
  for (const ScreenText& text : screenTexts()) texts.push_back(text.text);
  state["screenText"] = texts;
  // Runs last on the same object, so the program can also replace a field set above.
  if (program != nullptr) program(state);
  return state;
}

bool checkDumpTarget(const std::string& folder, const std::string& name, std::string& error) {
  if (folder.empty()) {
    error = "the dump folder needs a name";
    return false;
  }
  bool absent = false;
  const int fd = walkFolders(folder, false, absent, error);
  // A missing folder passes, as a run can create it; for any other failure walkFolders has filled
  // error.
  if (fd < 0) return absent;
  bool ok = true;
  if (!name.empty()) {
    const std::string path = folder + "/" + name;
    const int sub = openFolderAt(fd, name.c_str());
    if (sub >= 0) {
      ok = dumpFilesWritable(sub, path, error);
      ::close(sub);
    } else if (errno != ENOENT) {
      error = "the dump folder " + escaped(path) + " " + whyNoFolder(fd, name.c_str(), errno);
      ok = false;
    }
  }
  ::close(fd);
  return ok;
}

DumpFolder::~DumpFolder() {
  if (fd_ >= 0) ::close(fd_);
}

DumpFolder::DumpFolder(DumpFolder&& other) noexcept
    : program_(other.program_), outcomes_(other.outcomes_), fd_(other.fd_), path_(std::move(other.path_)) {
  // Gives up the descriptor, so that the destructor of other does not close it under the new
  // owner.
  other.fd_ = -1;
}

DumpFolder& DumpFolder::operator=(DumpFolder&& other) noexcept {
  // Without this test a move onto itself would close its own descriptor and end with fd_ at -1.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    program_ = other.program_;
    outcomes_ = other.outcomes_;
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

bool DumpFolder::open(const std::string& path, bool create, std::string& error) {
  if (path.empty()) {
    error = "the dump folder needs a name";
    return false;
  }
  bool absent = false;
  const int fd = walkFolders(path, create, absent, error);
  if (fd < 0) {
    if (absent) error = "the dump folder " + escaped(path) + " does not exist";
    return false;
  }
  // The former folder is let go after the new one has opened, so a failed open leaves the object
  // as it was.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  path_ = path;
  return true;
}

bool DumpFolder::probe() const {
  const char* const name = ".veldamor write test";
  ::unlinkat(fd_, name, 0);
  // With a leftover removed just before, O_EXCL makes sure that the file tried is a new one.
  const int fd = ::openat(fd_, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  // A byte is written too, since a full disk may still let an empty file be made.
  const bool written = fd >= 0 && ::write(fd, "x", 1) == 1;
  if (fd >= 0) ::close(fd);
  ::unlinkat(fd_, name, 0);
  return written;
}

void DumpFolder::write(const std::string& name) const {
  const std::string path = path_ + "/" + name;
  int sub = openFolderAt(fd_, name.c_str());
  if (sub < 0 && errno == ENOENT) {
    if (::mkdirat(fd_, name.c_str(), 0777) != 0 && errno != EEXIST)
      throw DumpFailed("cannot create the dump folder " + escaped(path) + ": " + std::strerror(errno));
    sub = openFolderAt(fd_, name.c_str());
  }
  if (sub < 0) throw DumpFailed("the dump folder " + escaped(path) + " " + whyNoFolder(fd_, name.c_str(), errno));
  std::unique_ptr<int, void (*)(int*)> closer(&sub, [](int* fd) { ::close(*fd); });
  std::string error;
  // Comes before any file is removed or written, so a refusal here leaves an earlier dump as it
  // was.
  if (!dumpFilesWritable(sub, path, error)) throw DumpFailed(error);
  // A stale file of an earlier dump of the other screen must not pass for
  // this one; a link among them is removed itself, never what it points to.
  if (machine.mode == ScreenMode::Text) {
    ::unlinkat(sub, "pixels.pgm", 0);
  } else {
    ::unlinkat(sub, "text.txt", 0);
    ::unlinkat(sub, "colours.txt", 0);
  }
  const int png = ::openat(sub, "screen.png", O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (png < 0) {
    const int why = errno;
    throw DumpFailed("cannot write " + escaped(path + "/screen.png") + ": " +
                     (why == ELOOP ? std::string("it is a symbolic link") : std::strerror(why)));
  }
  // Takes over png and closes it even when it throws, so it must not be closed here.
  writeScreenPng(png, path + "/screen.png");
  if (machine.mode == ScreenMode::Text) {
    writeFile(sub, "text.txt", path + "/text.txt", textDump());
    writeFile(sub, "colours.txt", path + "/colours.txt", coloursDump());
  } else {
    writeFile(sub, "pixels.pgm", path + "/pixels.pgm", pixelsDump());
  }
  writeFile(sub, "state.json", path + "/state.json", machineState(program_).dump(2) + "\n");
  if (outcomes_ != nullptr) writeFile(sub, "outcomes.json", path + "/outcomes.json", outcomes_());
}

void DumpFolder::writePicture(const std::string& name) const {
  const std::string path = path_ + "/" + name;
  struct stat st {};
  // Opening a FIFO for writing would wait for a reader.
  if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
    throw DumpFailed("cannot write " + escaped(path) +
                     (S_ISLNK(st.st_mode) ? ": it is a symbolic link" : ": it is not a regular file"));
  // O_NOFOLLOW still refuses a link put there after the look above.
  const int fd = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int why = errno;
    throw DumpFailed("cannot write " + escaped(path) + ": " +
                     (why == ELOOP ? std::string("it is a symbolic link") : std::strerror(why)));
  }
  // O_TRUNC has already emptied an earlier picture of this name, so a failure leaves no picture,
  // not the old one.
  try {
    writeScreenPng(fd, path);
  } catch (const DumpFailed&) {
    // A picture cut short (a full disk) would pass for one.
    ::unlinkat(fd_, name.c_str(), 0);
    throw;
  }
}
