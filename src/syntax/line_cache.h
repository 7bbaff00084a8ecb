// LineStateCache: the lexer states at line starts of one document, kept so that drawing a window of
// lines lexes only those lines (plus at most a checkpoint interval before them). States are stored as
// checkpoints every few dozen lines; an edit marks the states after its first line as suspect and
// shifts the later checkpoints by the lines it added or removed; the next lookup past the edit lexes
// forward from a trusted checkpoint until the state it computes meets a stored one again, so one
// keystroke costs a few lines however long the file.
//
// No lookup lexes more than a set number of lines (LineCacheLimits). A line further from the nearest trusted state (a jump
// into a part of the file never lexed, or below an edit whose effect has not settled) gets a
// provisional state, lexed from a guess a little above it, and the cache records that it is wanted;
// a scan (pendingScan, run on a worker by the editor's language layer, or synchronously by settle)
// lexes the lines between and hands the states back through acceptScan, after which the lookups are
// exact again. UI thread (one cache per editor); scanStates may run on any thread.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "syntax/lexer.h"

namespace syntax {

// Read access to the lines of a text (without "\n").
class LineProvider {
 public:
  virtual ~LineProvider() = default;
  virtual int64_t lineCount() const = 0;
  // The view may be invalidated by the next call.
  virtual std::string_view line(int64_t index) const = 0;
};

// Lexing a stretch of lines to learn the states at their ends: lines [from, until) of the text at
// `version`, starting from `state` (the exact state at the start of line `from`).
struct ScanJob {
  int64_t from = 0;
  LexState state;
  int64_t until = 0;
  int32_t version = 0;
  bool operator==(const ScanJob&) const = default;
};

// How much one lookup may lex (tests make these small to reach every path with short texts).
struct LineCacheLimits {
  // The most lines one lookup lexes before it answers with a provisional state.
  int64_t maxCatchUp = 1024;
  // How far above a line a provisional state starts lexing (from the nearest stored state, or from
  // the initial state when none is that near).
  int64_t guessLookback = 256;
};

class LineStateCache {
 public:
  static constexpr int64_t kCheckpointEvery = 64;

  LineStateCache();
  explicit LineStateCache(const Lexer& lexer, LineCacheLimits limits = {}) : lexer_(&lexer), limits_(limits) {}
  const LineCacheLimits& limits() const { return limits_; }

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
  // The state at the start of a line; provisional when the line is too far from a trusted state.
  LexState stateAt(const LineProvider& lines, int64_t line);

  // ---- settling provisional lines ----
  // True when no provisional state has been handed out since the last edit, or all such lines have
  // been settled by scans since.
  bool settled() const { return wanted_ < 0; }
  // The scan that settles the provisional lines, up to the end of the text (`lineCount`): from the
  // last trusted state. None when settled.
  std::optional<ScanJob> pendingScan(int64_t lineCount) const;
  // Takes the states a scan found: states[k] is the state at the start of line from + 1 + k in the
  // text of `version` (ignored when the cache has moved on to another version). Drops the tokens kept
  // so far, since some were lexed from provisional states.
  void acceptScan(int32_t version, int64_t from, std::span<const LexState> states);
  // Runs the pending scans on the calling thread until settled (tests, and callers without a worker).
  void settle(const LineProvider& lines);

  // For tests and benchmarks: how many lines lookups have lexed since the cache was made.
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
  // The last line whose state can be had from stored checkpoints that no edit made suspect.
  int64_t trustedEnd() const;
  // The exact state, unless more than `budget` lines would have to be lexed for it.
  std::optional<LexState> exactState(const LineProvider& lines, int64_t line, int64_t budget);
  LexState guessState(const LineProvider& lines, int64_t line);
  void noteSettled();

  const Lexer* lexer_;
  LineCacheLimits limits_;
  int32_t version_ = 0;
  std::vector<Checkpoint> checkpoints_;  // sorted by line; none after reach_
  // Checkpoints are at most kCheckpointEvery apart from line 0 up to this line.
  int64_t reach_ = 0;
  std::vector<int64_t> dirty_;  // sorted: states at line starts after each are suspect
  // The furthest line given a provisional state, or -1.
  int64_t wanted_ = -1;
  // A line's tokens with the state after it, so that the next line continues from it after a hit.
  struct CachedLine {
    std::vector<Token> tokens;
    LexState end;
    bool provisional = false;
  };
  std::unordered_map<int64_t, CachedLine> tokens_;
  // The state after the last line lexed for tokens, so that drawing consecutive lines does not search.
  int64_t nextLine_ = -1;
  LexState nextState_;
  bool nextProvisional_ = false;
  bool lastProvisional_ = false;  // whether the last stateAt answer was provisional
  std::vector<Token> scratch_;
  int64_t linesLexed_ = 0;
};

// Lexes the lines of a scan job and returns the state at the start of each following line
// (job.until - job.from states). Stops early, returning what it has, when `stop` is requested.
std::vector<LexState> scanStates(const Lexer& lexer, const LineProvider& lines, const ScanJob& job,
                                 std::stop_token stop = {});

}  // namespace syntax
