// Mapping offsets from earlier versions to the current text through the change log.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/buffer.h"

namespace textbuf {
namespace {

// A string whose every byte carries the identity of the byte it started as (or -1 when inserted
// later), so that where an original byte went is known without any mapping rule.
struct TaggedText {
  std::string text;
  std::vector<int> id;
  void replace(int64_t from, int64_t to, const std::string& with) {
    text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), with);
    id.erase(id.begin() + from, id.begin() + to);
    id.insert(id.begin() + from, with.size(), -1);
  }
  int64_t find(int tag) const {
    for (size_t i = 0; i < id.size(); ++i) {
      if (id[i] == tag) return static_cast<int64_t>(i);
    }
    return -1;
  }
};

// The rule for one replacement, stated on its own: before it stays, after it shifts, inside collapses.
int64_t replayRule(int64_t o, int64_t from, int64_t to, int64_t inserted, Bias bias) {
  if (o < from) return o;
  if (from == to) return (o == from && bias == Bias::Before) ? o : o + inserted;
  if (o == from) return o;
  if (o >= to) return o - (to - from) + inserted;
  return bias == Bias::After ? from + inserted : from;
}

TEST(ChangeLog, OffsetThroughThousandEditsMatchesReplay) {
  std::mt19937 rng(11);
  std::string start;
  for (int i = 0; i < 3000; ++i) start += static_cast<char>('a' + i % 26);
  Buffer buf(start);
  Version v0 = buf.version();
  TaggedText model{start, {}};
  for (int i = 0; i < 3000; ++i) model.id.push_back(i);
  std::vector<int64_t> watched;
  for (int64_t o = 0; o <= 3000; o += 37) watched.push_back(o);
  std::vector<int64_t> replayBefore = watched, replayAfter = watched;

  for (int i = 0; i < 1000; ++i) {
    int64_t size = static_cast<int64_t>(model.text.size());
    int64_t from = std::uniform_int_distribution<int64_t>(0, size)(rng);
    int64_t to = std::min<int64_t>(size, from + std::uniform_int_distribution<int64_t>(0, 5)(rng));
    std::string with(static_cast<size_t>(std::uniform_int_distribution<int>(0, 4)(rng)), 'Z');
    if (from == to && with.empty()) with = "Y";
    buf.replace(ByteOffset{from}, ByteOffset{to}, with);
    model.replace(from, to, with);
    for (size_t k = 0; k < watched.size(); ++k) {
      replayBefore[k] = replayRule(replayBefore[k], from, to, static_cast<int64_t>(with.size()), Bias::Before);
      replayAfter[k] = replayRule(replayAfter[k], from, to, static_cast<int64_t>(with.size()), Bias::After);
    }
  }
  ASSERT_EQ(buf.text(), model.text);
  int survivors = 0;
  for (size_t k = 0; k < watched.size(); ++k) {
    MappedOffset before = buf.mapOffset(ByteOffset{watched[k]}, v0, Bias::Before);
    MappedOffset after = buf.mapOffset(ByteOffset{watched[k]}, v0, Bias::After);
    ASSERT_TRUE(before.ok() && after.ok());
    EXPECT_EQ(before.offset.value, replayBefore[k]) << watched[k];
    EXPECT_EQ(after.offset.value, replayAfter[k]) << watched[k];
    // The offset before a byte that survived every edit (moving past text inserted at it) is found
    // exactly where the tags put that byte.
    int64_t at = watched[k] < 3000 ? model.find(static_cast<int>(watched[k])) : -1;
    if (at >= 0) {
      ++survivors;
      EXPECT_EQ(after.offset.value, at) << watched[k];
    }
  }
  EXPECT_GT(survivors, 10);
}

TEST(ChangeLog, UndoRedoAndTransactionsMapLikeTheTextMoved) {
  Buffer buf("0123456789");
  Version v0 = buf.version();
  std::vector<Edit> edits = {{ByteOffset{1}, ByteOffset{1}, "ab"}, {ByteOffset{5}, ByteOffset{7}, ""}};
  ASSERT_TRUE(buf.apply(edits).ok());  // "0ab12347 89" without 5,6: "0ab1234789"
  ASSERT_EQ(buf.text(), "0ab1234789");
  EXPECT_EQ(buf.mapOffset(ByteOffset{8}, v0).offset.value, 8);  // '8' shifted +2 -2
  EXPECT_EQ(buf.mapOffset(ByteOffset{6}, v0).offset.value, 7);  // deleted '6' collapses to the deletion
  EXPECT_EQ(buf.mapOffset(ByteOffset{1}, v0, Bias::Before).offset.value, 1);
  EXPECT_EQ(buf.mapOffset(ByteOffset{1}, v0, Bias::After).offset.value, 3);
  Version v1 = buf.version();
  buf.undo();
  EXPECT_EQ(buf.mapOffset(ByteOffset{8}, v0).offset.value, 8);  // back where it was
  EXPECT_EQ(buf.mapOffset(ByteOffset{3}, v1).offset.value, 1);  // '1' after "ab" goes back to 1
  buf.redo();
  EXPECT_EQ(buf.mapOffset(ByteOffset{9}, v0).offset.value, 9);
}

TEST(ChangeLog, DiagnosticRangeMovesAndCollapses) {
  Buffer buf("let x = bad;\n");
  Version v = buf.version();
  buf.insert(ByteOffset{0}, "// note\n");
  MappedRange r = buf.mapRange(ByteOffset{8}, ByteOffset{11}, v);  // "bad"
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(buf.current().text(r.from, r.to), "bad");
  buf.insert(ByteOffset{16}, "X");  // typed right before the range: stays outside it
  buf.insert(ByteOffset{20}, "Y");  // right after it: outside too
  r = buf.mapRange(ByteOffset{8}, ByteOffset{11}, v);
  EXPECT_EQ(buf.current().text(r.from, r.to), "bad");
  buf.erase(ByteOffset{14}, ByteOffset{22});
  r = buf.mapRange(ByteOffset{8}, ByteOffset{11}, v);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.from, r.to);  // its text is gone: an empty range where it was
  EXPECT_EQ(r.from.value, 14);
}

TEST(ChangeLog, AnswersTooOldAndUnknown) {
  BufferOptions o;
  o.changeLogVersions = 10;
  Buffer buf("abc", o);
  Version v0 = buf.version();
  for (int i = 0; i < 9; ++i) buf.insert(ByteOffset{0}, "x");
  EXPECT_TRUE(buf.mapOffset(ByteOffset{1}, v0).ok());  // 9 versions back: reachable
  buf.insert(ByteOffset{0}, "x");
  buf.insert(ByteOffset{0}, "x");
  EXPECT_EQ(buf.mapOffset(ByteOffset{1}, v0).status, MapStatus::TooOld);
  EXPECT_EQ(buf.oldestMappableVersion(), buf.version() - 10);
  EXPECT_TRUE(buf.mapOffset(ByteOffset{1}, buf.oldestMappableVersion()).ok());
  EXPECT_EQ(buf.mapOffset(ByteOffset{1}, buf.version() + 1).status, MapStatus::Unknown);
  EXPECT_EQ(buf.mapOffset(ByteOffset{1}, 0).status, MapStatus::Unknown);
  Version before = buf.version();
  buf.reset("reloaded");
  EXPECT_EQ(buf.mapOffset(ByteOffset{1}, before).status, MapStatus::TooOld);
  EXPECT_EQ(buf.mapOffset(ByteOffset{1}, buf.version()).offset.value, 1);
}

}  // namespace
}  // namespace textbuf

// The changed window of any run of edits since a version: outside it both texts agree, so the
// difference between them can be computed on the window alone.
TEST(ChangeLogWindow, OutsideTheWindowTheTextsAgree) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    textbuf::Buffer b("alpha beta\ngamma delta\nepsilon\n");
    for (int pre = 0; pre < 3; ++pre) b.insert(textbuf::ByteOffset{static_cast<int64_t>(rng() % (b.size() + 1))}, "p");
    const textbuf::Snapshot old = b.snapshot();
    const int steps = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < steps; ++i) {
      const int64_t at = static_cast<int64_t>(rng() % (b.size() + 1));
      const int64_t len = std::min<int64_t>(static_cast<int64_t>(rng() % 4), b.size() - at);
      if (rng() % 5 == 0) {
        b.undo();
      } else {
        b.replace(textbuf::ByteOffset{at}, textbuf::ByteOffset{at + len}, std::string(rng() % 3, 'x'));
      }
    }
    auto w = b.changedSince(old.version());
    ASSERT_TRUE(w);
    const std::string before = old.text(), after = b.text();
    ASSERT_LE(w->start.value, w->oldEnd.value);
    ASSERT_LE(w->start.value, w->newEnd.value);
    EXPECT_EQ(before.substr(0, w->start.value), after.substr(0, w->start.value));
    EXPECT_EQ(before.substr(w->oldEnd.value), after.substr(w->newEnd.value));
  }
  textbuf::Buffer b("abc");
  EXPECT_FALSE(b.changedSince(b.version() + 1));
}
