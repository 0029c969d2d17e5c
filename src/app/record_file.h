#pragma once

#include <optional>
#include <string>
#include <string_view>

// The file --record writes. Nothing is written before every check has
// passed: the record is begun in a temporary file beside its path, put in
// its place once the run has started, and appended to as the session goes,
// so that a run cut short keeps the keys up to there, and a run that never
// starts leaves whatever stood at the path as it was.
class RecordFile {
 public:
  // Refuses a record path that is a symbolic link (dangling or not), a
  // folder, a file the run reads (the script, "-" standard input, or the
  // data file, by any path or link) or inside the dump folder. Creates
  // nothing.
  static bool check(const std::string& path, const std::optional<std::string>& script,
                    const std::optional<std::string>& data, const std::optional<std::string>& dumpFolder,
                    std::string& error);

  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // The temporary file, beside the path.
  bool begin(const std::string& path, std::string& error);
  // Renames the temporary file over the path.
  bool putInPlace(std::string& error);
  void write(std::string_view text);
  bool failed() const { return failed_; }
  // Closes the file (a temporary one never put in place is removed); false
  // with error set when a write failed.
  bool close(std::string& error);

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  bool inPlace_ = false;
  bool failed_ = false;
};
