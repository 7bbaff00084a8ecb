// Random edits, transactions, undos and redos applied to the buffer and to a plain string model must
// leave the same text and lines; snapshots taken along the way must keep what they held.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "text/buffer.h"
#include "util/utf8.h"

namespace textbuf {
namespace {

// A linear undo model: every state the text went through, and the one shown.
struct Model {
  std::vector<std::string> states;
  size_t at = 0;
  const std::string& text() const { return states[at]; }
  void push(std::string s) {
    states.resize(at + 1);
    states.push_back(std::move(s));
    at = states.size() - 1;
  }
};

std::string randomText(std::mt19937& rng, size_t maxLen) {
  static const char* pieces[] = {"a", "b", "_", " ", "\n", "\n", "é", "中", "😀", "\xff", "\xe2\x82", "\r", "{}"};
  std::uniform_int_distribution<size_t> len(0, maxLen);
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  std::string s;
  size_t n = len(rng);
  while (s.size() < n) s += pieces[pick(rng)];
  return s;
}

std::vector<int64_t> lineStarts(const std::string& s) {
  std::vector<int64_t> starts{0};
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n') starts.push_back(static_cast<int64_t>(i + 1));
  }
  return starts;
}

void expectSame(const Buffer& buf, const std::string& model, int step, bool allLines) {
  ASSERT_EQ(buf.size(), static_cast<int64_t>(model.size())) << "step " << step;
  ASSERT_EQ(buf.text(), model) << "step " << step;
  std::vector<int64_t> starts = lineStarts(model);
  ASSERT_EQ(buf.lineCount(), static_cast<int64_t>(starts.size())) << "step " << step;
  const Snapshot& s = buf.current();
  size_t stride = allLines ? 1 : std::max<size_t>(1, starts.size() / 16);
  for (size_t l = 0; l < starts.size(); l += stride) {
    ASSERT_EQ(s.lineStart(LineIndex{static_cast<int64_t>(l)}).value, starts[l]) << "step " << step << " line " << l;
    ASSERT_EQ(s.lineOf(ByteOffset{starts[l]}).value, static_cast<int64_t>(l)) << "step " << step;
  }
  // Positions of a few offsets, decoded from the model's line in one piece.
  for (int k = 0; k < 6; ++k) {
    size_t o = model.empty() ? 0 : (static_cast<size_t>(step) * 7919u + static_cast<size_t>(k) * 104729u) % (model.size() + 1);
    size_t ls = o == 0 ? 0 : model.rfind('\n', o - 1);
    ls = ls == std::string::npos || o == 0 ? 0 : ls + 1;
    size_t i = ls;
    int64_t units = 0;
    while (i < o) {
      util::utf8::Decoded c = util::utf8::decode(model, i);
      if (i + c.len > o) break;  // o is inside this character
      units += static_cast<int64_t>(util::utf8::utf16Units(c));
      i += c.len;
    }
    int64_t line = std::count(model.begin(), model.begin() + static_cast<ptrdiff_t>(ls), '\n');
    ByteOffset at{static_cast<int64_t>(o)};
    ASSERT_EQ(s.toLineByteColumn(at), (LineByteColumn{LineIndex{line}, ByteColumn{static_cast<int64_t>(i - ls)}}))
        << "step " << step << " offset " << o;
    LineUtf16Column u = s.toLineUtf16Column(at);
    ASSERT_EQ(u, (LineUtf16Column{LineIndex{line}, Utf16Column{units}})) << "step " << step << " offset " << o;
    ASSERT_EQ(s.fromLineUtf16Column(u).value, static_cast<int64_t>(i)) << "step " << step;
    ASSERT_EQ(s.fromLineByteColumn(LineByteColumn{LineIndex{line}, ByteColumn{static_cast<int64_t>(o - ls)}}).value,
              static_cast<int64_t>(i))
        << "step " << step;
  }
  rope::checkInvariants(s.root());
}

// Runs `steps` random operations. Texts grow to about `scale` bytes, so a large scale makes a tree of
// several levels and edits that span many leaves.
void runDifferential(uint32_t seed, int steps, size_t scale) {
  std::mt19937 rng(seed);
  Buffer buf(randomText(rng, scale / 2));
  if (scale > 100000) {  // the large run must start from a tree of several levels
    ASSERT_FALSE(buf.current().root()->leaf);
    ASSERT_GE(static_cast<const rope::Inner*>(buf.current().root().get())->height, 2);
  }
  Model model;
  model.states.push_back(buf.text());
  std::vector<std::pair<Snapshot, std::string>> kept;
  Version lastVersion = buf.version();

  auto offset = [&](int64_t size) { return std::uniform_int_distribution<int64_t>(0, size)(rng); };
  auto pieceLen = [&]() {
    // Mostly small edits, sometimes large ones that split or empty many leaves.
    return std::uniform_int_distribution<int>(0, 9)(rng) == 0 ? scale / 4 : 12;
  };

  for (int step = 0; step < steps; ++step) {
    const std::string& cur = model.text();
    int64_t size = static_cast<int64_t>(cur.size());
    int op = std::uniform_int_distribution<int>(0, 99)(rng);
    bool changed = true;
    if (op < 40) {  // replace, insert or delete one range
      int64_t a = offset(size);
      int64_t b = std::min<int64_t>(size, a + std::uniform_int_distribution<int64_t>(0, pieceLen())(rng));
      if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) b = a;
      std::string text = randomText(rng, pieceLen());
      if (size > static_cast<int64_t>(scale) && text.size() > static_cast<size_t>(b - a)) text.resize(static_cast<size_t>(b - a));
      changed = a != b || !text.empty();
      std::string next = cur.substr(0, static_cast<size_t>(a)) + text + cur.substr(static_cast<size_t>(b));
      if (std::uniform_int_distribution<int>(0, 1)(rng)) {
        buf.replace(ByteOffset{b}, ByteOffset{a}, text);  // reversed on purpose: the buffer orders it
      } else {
        buf.replace(ByteOffset{a}, ByteOffset{b}, text);
      }
      if (changed) model.push(std::move(next));
    } else if (op < 60) {  // transaction of non-overlapping ranges in the text before it
      int n = std::uniform_int_distribution<int>(1, 20)(rng);
      std::vector<int64_t> cuts;
      for (int i = 0; i < 2 * n; ++i) cuts.push_back(offset(size));
      std::sort(cuts.begin(), cuts.end());
      std::vector<Edit> edits;
      for (int i = 0; i < n; ++i) edits.push_back(Edit{ByteOffset{cuts[2 * i]}, ByteOffset{cuts[2 * i + 1]}, randomText(rng, 6)});
      changed = false;
      for (const Edit& e : edits) changed = changed || e.from != e.to || !e.text.empty();
      std::shuffle(edits.begin(), edits.end(), rng);  // order given must not matter (ranges differ)
      // Shuffling may reorder two insertions at one offset, which then land in the new order.
      std::vector<Edit> sorted = edits;
      std::stable_sort(sorted.begin(), sorted.end(), [](const Edit& x, const Edit& y) {
        return x.from != y.from ? x.from < y.from : x.to < y.to;
      });
      std::string next;
      int64_t at = 0;
      for (const Edit& e : sorted) {
        next.append(cur, static_cast<size_t>(at), static_cast<size_t>(e.from.value - at));
        next += e.text;
        at = e.to.value;
      }
      next.append(cur, static_cast<size_t>(at));
      ASSERT_TRUE(buf.apply(edits).ok());
      if (changed) model.push(std::move(next));
    } else if (op < 80) {
      changed = model.at > 0;
      EXPECT_EQ(buf.undo(), changed);
      if (changed) --model.at;
    } else if (op < 95) {
      changed = model.at + 1 < model.states.size();
      EXPECT_EQ(buf.redo(), changed);
      if (changed) ++model.at;
    } else {
      kept.emplace_back(buf.snapshot(), model.text());
      changed = false;
    }
    if (changed) {
      ASSERT_GT(buf.version(), lastVersion) << "step " << step;
    } else {
      ASSERT_EQ(buf.version(), lastVersion) << "step " << step;
    }
    lastVersion = buf.version();
    expectSame(buf, model.text(), step, scale < 4096);
    if (::testing::Test::HasFatalFailure()) return;
  }
  for (const auto& [snap, text] : kept) ASSERT_EQ(snap.text(), text);
}

TEST(Differential, SmallTextsMatchStringModel) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    runDifferential(seed, 2500, 600);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(Differential, MultiLevelTreeMatchesStringModel) { runDifferential(99, 3000, 400000); }

TEST(Differential, SnapshotReadOnAnotherThreadWhileEditing) {
  std::string base;
  for (int i = 0; i < 20000; ++i) base += "line " + std::to_string(i) + " αβγ\n";
  Buffer buf(base);
  Snapshot snap = buf.snapshot();
  std::atomic<bool> stop{false};
  std::atomic<int> mismatches{0};
  std::thread reader([&] {
    while (!stop.load()) {
      if (snap.text() != base || snap.lineCount() != 20001) mismatches.fetch_add(1);
    }
  });
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    int64_t at = std::uniform_int_distribution<int64_t>(0, buf.size())(rng);
    if (i % 3 == 2) {
      buf.erase(ByteOffset{at}, ByteOffset{at + 40});
    } else if (i % 7 == 0) {
      buf.undo();
    } else {
      buf.insert(ByteOffset{at}, "xyz\n");
    }
  }
  buf.reset("gone");
  stop = true;
  reader.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(snap.text(), base);
}

// Snapshots handed to another thread are read and dropped there, while this thread goes on editing
// (in place where it can): each must still read the text it was taken with.
TEST(Differential, SnapshotsHandedToAnotherThreadAndDroppedThere) {
  std::string base;
  for (int i = 0; i < 5000; ++i) base += "item " + std::to_string(i) + " ½\n";
  Buffer buf(base);
  struct Handoff {
    Snapshot snap;
    std::string text;
    bool full = false;
  };
  std::mutex mu;
  Handoff slot;
  std::atomic<bool> stop{false};
  std::atomic<int> checked{0}, mismatches{0};
  std::thread reader([&] {
    while (!stop.load()) {
      Handoff got;
      {
        std::lock_guard<std::mutex> lock(mu);
        std::swap(got, slot);
      }
      if (!got.full) continue;
      int64_t lines = 1 + std::count(got.text.begin(), got.text.end(), '\n');
      if (got.snap.text() != got.text || got.snap.lineCount() != lines) mismatches.fetch_add(1);
      checked.fetch_add(1);
      got = Handoff{};  // the last reference to that tree may go here, on this thread
    }
  });
  std::mt19937 rng(5);
  for (int i = 0; i < 4000; ++i) {
    int64_t at = std::uniform_int_distribution<int64_t>(0, buf.size())(rng);
    if (i % 5 == 4) {
      buf.erase(ByteOffset{at}, ByteOffset{at + 3});
    } else if (i % 11 == 0) {
      buf.undo();
    } else {
      buf.insert(ByteOffset{at}, "z");
    }
    if (i % 20 == 0) {
      // Hand over once the reader has taken the previous one, so every handed snapshot is checked.
      for (;;) {
        {
          std::lock_guard<std::mutex> lock(mu);
          if (!slot.full) {
            slot = Handoff{buf.snapshot(), buf.text(), true};
            break;
          }
        }
        std::this_thread::yield();
      }
    }
  }
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mu);
      if (!slot.full) break;
    }
    std::this_thread::yield();
  }
  stop = true;
  reader.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(checked.load(), 200);
}

}  // namespace
}  // namespace textbuf
