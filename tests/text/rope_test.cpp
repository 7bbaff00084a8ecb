// The rope's own helpers where a fault would not show through the buffer's small leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "text/rope.h"

namespace textbuf::rope {
namespace {

// Lengths and alignments around the 8- and 16-byte steps and the 4,080-byte block of the counter.
TEST(Rope, CountNewlinesMatchesPlainCount) {
  std::mt19937 rng(3);
  std::string text(9000, 'a');
  for (char& c : text) {
    int r = static_cast<int>(rng() % 4);
    c = r == 0 ? '\n' : r == 1 ? static_cast<char>(0x8A) : r == 2 ? static_cast<char>(0xFF) : 'x';
  }
  for (size_t start : {0u, 1u, 7u, 15u}) {
    for (size_t len : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 100u, 4079u, 4080u, 4081u, 4096u, 8191u, 8900u}) {
      const char* p = text.data() + start;
      EXPECT_EQ(countNewlines(p, len), std::count(p, p + len, '\n')) << start << "+" << len;
    }
  }
}

}  // namespace
}  // namespace textbuf::rope
