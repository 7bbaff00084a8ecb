// A file opened for appending whole records: each append is one write call on a descriptor opened in
// append mode, so several processes appending to one file (the log) never interleave inside a record.
// Not synchronised: the caller orders its own appends (the log's mutex). Used by util/log.cpp.
#pragma once
#include <string>
#include <string_view>

namespace util {

class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Opens `path` for appending, creating it with mode 0644; the descriptor is not inherited by
  // child processes. Closes a file opened before. False when it cannot be opened.
  bool open(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }
  // Appends `record` with as few write calls as the system allows (one for any ordinary line).
  bool append(std::string_view record);
  void close();

 private:
  int fd_ = -1;
};

// Writes `text` to standard error the same way: one write call for the whole text.
void writeStderr(std::string_view text);

}  // namespace util
