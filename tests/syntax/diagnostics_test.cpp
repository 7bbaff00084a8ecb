// Diagnostics set for an old buffer version follow the text through later edits (via the buffer's
// change log) and disappear when their text is deleted or the log can no longer place them.
#include <gtest/gtest.h>

#include "text/buffer.h"
#include "syntax/diagnostics.h"

namespace syntax {
namespace {

using textbuf::ByteOffset;

RangeMapper mapperFor(const textbuf::Buffer& buffer) {
  return [&buffer](ByteRange r, int32_t version) -> std::optional<ByteRange> {
    const auto m = buffer.mapRange(ByteOffset{r.start}, ByteOffset{r.end}, version);
    if (!m.ok()) return std::nullopt;
    return ByteRange{m.from.value, m.to.value};
  };
}

Diagnostic diag(int64_t start, int64_t end, std::string message, Severity sev = Severity::Error) {
  return {{start, end}, sev, std::move(message), "test"};
}

std::string textOf(const textbuf::Buffer& b, const Diagnostic& d) {
  return b.current().text(ByteOffset{d.range.start}, ByteOffset{d.range.end});
}

TEST(Diagnostics, MovedAfterLaterEditsAndDroppedWhenDeleted) {
  textbuf::Buffer buffer("x := undefinedThing\ny := other\nz := 3\n");
  const textbuf::Version v = buffer.version();
  DiagnosticStore store;
  store.set({diag(5, 19, "undefined: undefinedThing"), diag(25, 30, "other unused", Severity::Warning),
             diag(31, 31, "empty at line start")},
            v);
  // Later edits: text inserted before both, then the second one's text deleted.
  buffer.insert(ByteOffset{0}, "// header\n");
  buffer.erase(ByteOffset{35}, ByteOffset{40});  // "other"
  store.moveTo(buffer.version(), mapperFor(buffer));
  ASSERT_EQ(store.count(), 2u);
  EXPECT_EQ(textOf(buffer, store.all()[0]), "undefinedThing");
  EXPECT_EQ(store.all()[0].message, "undefined: undefinedThing");
  EXPECT_EQ(store.version(), buffer.version());
  // An empty diagnostic stays (it had no text to lose) and moves along.
  EXPECT_EQ(store.all()[1].range.start, store.all()[1].range.end);
  EXPECT_EQ(buffer.current().lineOf(ByteOffset{store.all()[1].range.start}).value, 3);

  // Queries: which are under an offset, and which touch a line.
  const int64_t inside = store.all()[0].range.start + 3;
  ASSERT_EQ(store.findAt(inside).size(), 1u);
  EXPECT_EQ(store.findAt(inside)[0]->severity, Severity::Error);
  EXPECT_TRUE(store.findAt(0).empty());
  EXPECT_EQ(store.overlapping(0, 10).size(), 0u);       // the inserted header line
  EXPECT_EQ(store.overlapping(10, 30).size(), 1u);      // the first line
  EXPECT_EQ(store.overlapping(36, 37).size(), 1u);      // the empty one at the start of the last line
}

TEST(Diagnostics, UnplaceableVersionsAreDropped) {
  textbuf::BufferOptions options;
  options.changeLogVersions = 2;
  textbuf::Buffer buffer("abc def", options);
  DiagnosticStore store;
  store.set({diag(4, 7, "old")}, buffer.version());
  for (int k = 0; k < 5; ++k) buffer.insert(ByteOffset{0}, "x");
  store.moveTo(buffer.version(), mapperFor(buffer));
  EXPECT_EQ(store.count(), 0u);

  // A version the buffer never had (newer than the current one) cannot be placed either.
  store.set({diag(0, 1, "future")}, buffer.version() + 5);
  store.moveTo(buffer.version(), mapperFor(buffer));
  EXPECT_EQ(store.count(), 0u);
}

TEST(Diagnostics, SameVersionNeedsNoMapping) {
  DiagnosticStore store;
  store.set({diag(3, 1, "reversed")}, 7);
  store.moveTo(7, nullptr);
  ASSERT_EQ(store.count(), 1u);
  EXPECT_EQ(store.all()[0].range, (ByteRange{1, 3}));
  store.clear();
  EXPECT_EQ(store.count(), 0u);
}

}  // namespace
}  // namespace syntax
