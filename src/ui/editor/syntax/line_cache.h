// LineStateCache: the lexer states at line starts of one document, kept so that drawing a window of
// lines lexes only those lines (plus at most a checkpoint interval before them). States are stored as
// checkpoints every few dozen lines; an edit marks the states after its first line as suspect and
// shifts the later checkpoints by the lines it added or removed; the next lookup past the edit lexes
// forward from a trusted checkpoint until the state it computes meets a stored one again, so one
// keystroke costs a few lines however long the file. UI thread (one cache per editor). Used by the
// editor's painter; the text comes from a LineProvider over the buffer version the cache was told of.
#pragma once
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/editor/syntax/lexer.h"

namespace syntax {

// Read access to the lines of a text (without "\n").
class LineProvider {
 public:
  virtual ~LineProvider() = default;
  virtual int64_t lineCount() const = 0;
  // The view may be invalidated by the next call.
  virtual std::string_view line(int64_t index) const = 0;
};

class LineStateCache {
 public:
  static constexpr int64_t kCheckpointEvery = 64;

  LineStateCache();
  explicit LineStateCache(const Lexer& lexer) : lexer_(&lexer) {}

  // Switches the lexer; everything is forgotten.
  void setLexer(const Lexer& lexer);
  const Lexer& lexer() const { return *lexer_; }
  // The text was replaced (or changed in ways not told): everything is forgotten.
  void reset(int32_t version);
  // Lines [first, first + removed) of the old text became `inserted` lines (a change inside one line
  // is (line, 1, 1)); `version` is the buffer version after the edit.
  void noteEdit(int64_t first, int64_t removed, int64_t inserted, int32_t version);
  int32_t version() const { return version_; }

  // The tokens of one line; the reference is valid until the next call. Lines outside the text have none.
  const std::vector<Token>& tokens(const LineProvider& lines, int64_t line);
  // The state at the start of a line.
  LexState stateAt(const LineProvider& lines, int64_t line);

  // For tests and benchmarks: how many lines have been lexed since the cache was made.
  int64_t linesLexed() const { return linesLexed_; }

 private:
  struct Checkpoint {
    int64_t line;
    LexState state;
  };
  // The last checkpoint at or before line (the file start when there is none).
  Checkpoint checkpointAtOrBefore(int64_t line) const;
  Checkpoint* findCheckpoint(int64_t line);
  void storeCheckpoint(int64_t line, LexState state);
  LexState lexOne(const LineProvider& lines, int64_t line, LexState state, std::vector<Token>* out);

  const Lexer* lexer_;
  int32_t version_ = 0;
  std::vector<Checkpoint> checkpoints_;  // sorted by line
  std::vector<int64_t> dirty_;           // sorted: states at line starts after each are suspect
  std::unordered_map<int64_t, std::vector<Token>> tokens_;
  // The state after the last line lexed for tokens, so that drawing consecutive lines does not search.
  int64_t nextLine_ = -1;
  LexState nextState_;
  std::vector<Token> scratch_;
  int64_t linesLexed_ = 0;
};

}  // namespace syntax
