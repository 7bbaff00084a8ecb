// DiagnosticStore: the diagnostics shown in one editor, each a byte range with a severity, a message
// and a source, together with the buffer version their offsets refer to. Reading them moves them to
// the current text through a range mapper (the buffer's change log); one the log cannot place, or
// whose text was deleted, is dropped. UI thread (one store per editor). The app sets them (language
// server diagnostics); the editor draws and queries them.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "syntax/code_theme.h"

namespace syntax {

// A range of byte offsets into the buffer's text.
struct ByteRange {
  int64_t start = 0;
  int64_t end = 0;
  bool operator==(const ByteRange&) const = default;
};

struct Diagnostic {
  ByteRange range;
  Severity severity = Severity::Error;
  std::string message;
  std::string source;
};

// Maps a range computed against `fromVersion` to the current text; nullopt when it cannot.
using RangeMapper = std::function<std::optional<ByteRange>(ByteRange range, int32_t fromVersion)>;

class DiagnosticStore {
 public:
  // Replaces all diagnostics; their offsets refer to `version`.
  void set(std::vector<Diagnostic> diagnostics, int32_t version);
  void clear();
  // Moves every diagnostic to `current`; does nothing when they already refer to it.
  void moveTo(int32_t current, const RangeMapper& mapper);

  int32_t version() const { return version_; }
  size_t count() const { return items_.size(); }
  const std::vector<Diagnostic>& all() const { return items_; }
  // The diagnostics under an offset (start <= offset < end; an empty range counts at its start).
  std::vector<const Diagnostic*> findAt(int64_t offset) const;
  // The diagnostics that overlap [from, to), e.g. one line being drawn.
  std::vector<const Diagnostic*> overlapping(int64_t from, int64_t to) const;

 private:
  std::vector<Diagnostic> items_;
  int32_t version_ = 0;
};

}  // namespace syntax
