// Paths <-> file URIs under both path rules, long-form normalisation and the Go file test.
#include "lsp/uri.h"

#include <gtest/gtest.h>

#include <map>

namespace lsp {
namespace {

struct UriCase {
  PathStyle style;
  std::string path, uri;
};

TEST(Uri, PathsAndUrisRoundTrip) {
  const UriCase cases[] = {
      {PathStyle::Posix, "/home/u/a b+c@.go", "file:///home/u/a%20b+c@.go"},
      {PathStyle::Posix, "/x/#1.go", "file:///x/%231.go"},
      {PathStyle::Posix, "/x/100%41.go", "file:///x/100%2541.go"},  // "%41" in a name stays literal
      {PathStyle::Posix, "/x/\xE4\xB8\xAD.go", "file:///x/%E4%B8%AD.go"},
      {PathStyle::Posix, "/x/a?b\\c.go", "file:///x/a%3Fb%5Cc.go"},
      {PathStyle::Windows, "C:\\work\\a b.go", "file:///C:/work/a%20b.go"},
      {PathStyle::Windows, "c:\\x\\#1.go", "file:///c:/x/%231.go"},
      {PathStyle::Windows, "C:\\x\\50%AB.go", "file:///C:/x/50%25AB.go"},
      {PathStyle::Windows, "\\\\server\\share\\a b.go", "file://server/share/a%20b.go"},
      // A server named localhost is not this machine's root: the host-less UNC form keeps it.
      {PathStyle::Windows, "\\\\localhost\\c$\\a.go", "file:////localhost/c$/a.go"},
      {PathStyle::Windows, "\\\\LocalHost\\s\\a.go", "file:////LocalHost/s/a.go"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathToURI(c.path, c.style), c.uri) << c.path;
    EXPECT_EQ(URIToPath(c.uri, c.style), c.path) << c.uri;
  }
}

TEST(Uri, UrisFromServers) {
  const UriCase cases[] = {
      {PathStyle::Posix, "/a/b.go", "file://localhost/a/b.go"},
      {PathStyle::Posix, "/a/b.go", "FILE:///a/b.go"},
      {PathStyle::Posix, "/a/b.go", "file:///a/b.go#L3"},
      {PathStyle::Posix, "/a/b c.go", "file:///a/b%20c.go"},
      {PathStyle::Windows, "c:\\work\\a.go", "file:///c%3A/work/a.go"},
      {PathStyle::Windows, "\\\\server\\share\\a.go", "file:////server/share/a.go"},
      // Not a readable file URI: no path at all rather than a wrong one.
      {PathStyle::Posix, "", "untitled:Untitled-1"},
      {PathStyle::Posix, "", "file:///a/%zz.go"},
      {PathStyle::Posix, "", "file:///a/%2"},
      {PathStyle::Posix, "", "file:///a/b%00.go"},
      {PathStyle::Posix, "", "no scheme"},
  };
  for (const auto& c : cases) EXPECT_EQ(URIToPath(c.uri, c.style), c.path) << c.uri;
}

TEST(Uri, NormalizeExpandsShortNamesOfExistingAncestors) {
  // A fake system that knows two existing folders by their short names.
  const std::map<std::string, std::string> longNames = {
      {"C:\\PROGRA~1", "C:\\Program Files"},
      {"C:\\PROGRA~1\\MYPROJ~1", "C:\\Program Files\\My Project"},
      {"C:\\", "C:\\"},
  };
  int queries = 0;
  LongPathQuery query = [&](const std::string& p) -> std::optional<std::string> {
    ++queries;
    auto it = longNames.find(p);
    if (it == longNames.end()) return std::nullopt;
    return it->second;
  };
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\PROGRA~1\\MYPROJ~1", "C:\\Program Files\\My Project"},
      {"C:\\PROGRA~1\\MYPROJ~1\\new\\a.go", "C:\\Program Files\\My Project\\new\\a.go"},
      {"C:\\PROGRA~1\\MYPROJ~1\\new\\", "C:\\Program Files\\My Project\\new"},
      {"C:\\nothere\\x.go", "C:\\nothere\\x.go"},
      {"D:\\x", "D:\\x"},        // an unknown drive: unchanged
      {"rel\\x.go", "rel\\x.go"},  // a relative path whose parents never resolve
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(NormalizePath(in, PathStyle::Windows, query), want) << in;

  // The walk up stops after 32 levels instead of recursing without end.
  std::string deep = "Z:";
  for (int i = 0; i < 100; ++i) deep += "\\d";
  queries = 0;
  EXPECT_EQ(NormalizePath(deep, PathStyle::Windows, query), deep);
  EXPECT_LE(queries, 34);

  // Linux paths have no short forms.
  EXPECT_EQ(NormalizePath("/home/u/proj"), "/home/u/proj");
}

TEST(Uri, GoFiles) {
  EXPECT_TRUE(IsGoFile("/a/main.go"));
  EXPECT_TRUE(IsGoFile("C:\\A\\MAIN.GO"));
  EXPECT_FALSE(IsGoFile("/a/main.gox"));
  EXPECT_FALSE(IsGoFile("/a/go"));
  EXPECT_FALSE(IsGoFile(""));
}

}  // namespace
}  // namespace lsp
