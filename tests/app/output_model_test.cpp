// The output model: classification and locations in the forms the tools print, durations, the list's
// caps and where relative locations point.
#include "app/output/output_model.h"

#include <gtest/gtest.h>

namespace app::output {
namespace {

// Each case pairs one printed line with the kind and location parseOutLine must give. A location
// without a column gets column 0. A line number of 0, a clock time such as "12:30:00" and a URL
// with a port give no location.
TEST(OutputModel, ClassifiesLinesAndFindsLocations) {
  struct Case {
    const char* text;
    OutKind kind;
    std::optional<SourceLoc> loc;
  } cases[] = {
      {"main.go:12:5: undefined: x", OutKind::Error, SourceLoc{"main.go", 12, 5}},
      {"./pkg/a.go:3: x", OutKind::Error, SourceLoc{"./pkg/a.go", 3, 0}},
      {"broken/b.go:3:23: undefined: undefinedThing", OutKind::Error, SourceLoc{"broken/b.go", 3, 23}},
      {"12:30:00 started", OutKind::Plain, std::nullopt},
      {"foo.go:12abc", OutKind::Plain, std::nullopt},
      {"foo.go:0: x", OutKind::Plain, std::nullopt},
      {"C:\\w\\a.go:12:5: x", OutKind::Error, SourceLoc{"C:\\w\\a.go", 12, 5}},
      {"    at C:\\w\\a.go:7", OutKind::Error, SourceLoc{"C:\\w\\a.go", 7, 0}},
      {"    at f (/w/a.js:3:9)", OutKind::Error, SourceLoc{"/w/a.js", 3, 9}},
      {"    at /w/b.js:4:2", OutKind::Error, SourceLoc{"/w/b.js", 4, 2}},
      {"a.ts(3,5): error TS2322: Type 'string' is not assignable", OutKind::Error, SourceLoc{"a.ts", 3, 5}},
      {"  File \"a.py\", line 3", OutKind::Error, SourceLoc{"a.py", 3, 0}},
      {"  File \"/w/a.py\", line 14, in f", OutKind::Error, SourceLoc{"/w/a.py", 14, 0}},
      {"PHP Parse error:  syntax error, unexpected end of file in /w/a.php on line 3", OutKind::Error,
       SourceLoc{"/w/a.php", 3, 0}},
      {" --> src/main.rs:2:18", OutKind::Error, SourceLoc{"src/main.rs", 2, 18}},
      {"# example.com/demo/broken", OutKind::Header, std::nullopt},
      {"ok  \texample.com/demo\t0.01s", OutKind::Success, std::nullopt},
      {"ok\texample.com/demo", OutKind::Success, std::nullopt},
      {"okay", OutKind::Plain, std::nullopt},
      {"FAIL\texample.com/demo", OutKind::Error, std::nullopt},
      {"panic: boom", OutKind::Error, std::nullopt},
      {"--- FAIL: TestX (0.00s)", OutKind::Notice, std::nullopt},
      {"=== RUN   TestX", OutKind::Notice, std::nullopt},
      {"hello world", OutKind::Plain, std::nullopt},
      {"see https://x.org:443/a", OutKind::Plain, std::nullopt},
  };
  for (const Case& c : cases) {
    // The kind and the location come from one parse, so a line can be an Error with no location,
    // as with "FAIL" or "panic:".
    Parsed p = parseOutLine(c.text);
    EXPECT_EQ(p.kind, c.kind) << c.text;
    EXPECT_EQ(p.loc, c.loc) << c.text;
  }
}

TEST(OutputModel, FormatsDurations) {
  using namespace std::chrono;
  // Under a second the value prints in whole milliseconds.
  EXPECT_EQ(fmtDur(milliseconds(999)), "999ms");
  // Under a minute it prints as seconds with one decimal, so 1500 ms gives "1.5s".
  EXPECT_EQ(fmtDur(milliseconds(1500)), "1.5s");
  // From a minute up it prints minutes and two-digit seconds: 75400 ms is 75.4 s, which gives
  // "1m15s" with the fraction dropped.
  EXPECT_EQ(fmtDur(milliseconds(75400)), "1m15s");
  EXPECT_EQ(fmtDur(seconds(60)), "1m00s");
}

TEST(OutputList, KeepsTheNewest8000LinesAndTheEndLineComesOnTop) {
  OutputList l;
  l.appendKind("$ cmd", OutKind::Command, std::chrono::system_clock::now());
  for (int i = 1; i <= 9000; ++i) l.append("line " + std::to_string(i));
  l.appendKind("✔ Done", OutKind::Success);
  ASSERT_EQ(l.size(), 8001u);
  EXPECT_EQ(l[0].Text, "line 1001");
  EXPECT_EQ(l[8000].Text, "✔ Done");
  // The next append brings the list back to the 8000-line cap.
  l.append("more");
  EXPECT_EQ(l.size(), 8000u);
}

TEST(OutputList, IsCappedInBytesAndShowsInvalidUtf8AsReplacement) {
  OutputList l;
  // Each line is 4 MiB, so ten of them exceed the byte cap and only eight (32 MiB) remain.
  const std::string big(4u << 20, 'x');
  for (int i = 0; i < 10; ++i) l.append(big);
  EXPECT_EQ(l.size(), 8u);  // 32 MiB
  // The byte 0xFF is not valid UTF-8, so it is stored as U+FFFD (EF BF BD).
  l.append(std::string("a\xff" "b"));
  EXPECT_EQ(l[l.size() - 1].Text, "a\xEF\xBF\xBD" "b");
}

TEST(OutputList, RelativeLocationsJoinTheTaskFolderAndGoTestLinesTheirPackage) {
  OutputList l;
  l.setContext({.dir = "/w/data", .modulePath = "example.com/demo", .moduleDir = "/w"});
  l.append("a/b.go:3:1: x");
  l.append("--- FAIL: TestAdd (0.00s)");
  l.append("    calc_test.go:7: got 3");
  l.append("FAIL\texample.com/demo/calc\t0.002s");
  l.append("    root_test.go:9: bad");
  l.append("ok  \texample.com/demo\t0.001s");
  l.append("/abs/x.go:1: y");
  // A relative path joins the context's dir, not the root passed in.
  EXPECT_EQ(OutputList::resolve(l[0], "/w"), "/w/data/a/b.go");
  // The Go test file follows a FAIL line naming example.com/demo/calc, so it resolves to moduleDir
  // plus "calc".
  EXPECT_EQ(OutputList::resolve(l[2], "/w"), "/w/calc/calc_test.go");
  EXPECT_EQ(OutputList::resolve(l[4], "/w"), "/w/root_test.go");
  // Absolute paths are kept as printed.
  EXPECT_EQ(OutputList::resolve(l[6], "/w"), "/abs/x.go");
  OutputList bare;
  bare.append("x.go:1: y");
  // Without a context, the root argument is the base.
  EXPECT_EQ(OutputList::resolve(bare[0], "/root"), "/root/x.go");
}

}  // namespace
}  // namespace app::output
