// Windows path syntax: drives, shares, both separators, case-blind keys and long paths.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/doc_file.h"
#include "platform/file_ops.h"
#include "platform/paths.h"
#include "platform/support/temp_dir.h"
#include "util/atomic_file.h"

namespace {

TEST(WinPaths, Clean) {
  struct Case {
    std::string in, want;
  };
  // "" becomes "." and '/' becomes '\\'. ".." is dropped at a drive or share root. In
  // "C:rel\\..\\..\\x", rel cancels one "..", and the second stays because a drive-relative path
  // may climb, giving "C:..\\x". A "\\\\?\\" prefix is removed, and "\\\\?\\UNC\\" turns back into
  // "\\\\".
  const Case cases[] = {
      {"", "."},
      {"a/b", "a\\b"},
      {"C:/x//y/./z/..", "C:\\x\\y"},
      {"C:\\..\\a", "C:\\a"},
      {"C:\\", "C:\\"},
      {"c:", "c:"},
      {"C:rel\\..\\..\\x", "C:..\\x"},
      {"\\\\server\\share\\a\\..\\..", "\\\\server\\share"},
      {"//server/share/dir/", "\\\\server\\share\\dir"},
      {"\\a\\..\\..", "\\"},
      {"\\\\?\\C:\\long\\.\\path", "C:\\long\\path"},
      {"\\\\?\\UNC\\srv\\sh\\f", "\\\\srv\\sh\\f"},
      {"..\\a", "..\\a"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::cleanPath(c.in), c.want) << c.in;
}

TEST(WinPaths, RootsNamesAndContainment) {
  // Absolute means a drive with a separator, or a share.
  EXPECT_TRUE(platform::isAbsolutePath("C:\\x"));
  EXPECT_TRUE(platform::isAbsolutePath("c:/x"));
  EXPECT_TRUE(platform::isAbsolutePath("\\\\srv\\share\\x"));
  EXPECT_FALSE(platform::isAbsolutePath("\\x"));  // rooted on the current drive only
  EXPECT_FALSE(platform::isAbsolutePath("C:x"));
  EXPECT_FALSE(platform::isAbsolutePath("x\\y"));

  struct Case {
    std::string in, base, parent;
  };
  // A root is its own base name and its own parent. A bare name has "." as its parent, and a
  // trailing separator is ignored.
  const Case cases[] = {
      {"C:\\a\\b", "b", "C:\\a"}, {"C:\\a", "a", "C:\\"}, {"C:\\", "C:\\", "C:\\"},
      {"\\\\s\\sh\\f", "f", "\\\\s\\sh"}, {"name", "name", "."}, {"a/b/", "b", "a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::baseName(c.in), c.base) << c.in;
    EXPECT_EQ(platform::parentPath(c.in), c.parent) << c.in;
  }

  EXPECT_TRUE(platform::within("C:\\Work\\SRC\\a.go", "c:/work/src"));
  // Containment is checked by whole components, not by string prefix, so srcx is not under src.
  EXPECT_FALSE(platform::within("C:\\work\\srcx", "C:\\work\\src"));
  EXPECT_TRUE(platform::within("C:\\anything", "C:\\"));
  EXPECT_FALSE(platform::within("D:\\work", "C:\\"));
  // A rooted second part keeps the first part's drive. A second part with its own drive replaces
  // the first part entirely.
  EXPECT_EQ(platform::joinPath("D:\\w", "\\etc\\x"), "D:\\etc\\x");
  EXPECT_EQ(platform::joinPath("D:\\w", "E:\\x"), "E:\\x");
  EXPECT_EQ(platform::joinPath("D:\\w", "src/a.go"), "D:\\w\\src\\a.go");
  EXPECT_EQ(platform::pathSeparator(), '\\');
  EXPECT_TRUE(platform::isAbsolutePath(platform::absolutePath("rel")));
}

TEST(WinPaths, LongPathsWorkThroughEveryFileCall) {
  testsupport::TempDir dir;
  std::string deep = platform::absolutePath(dir.str());
  // Twelve levels of about 33 characters push the path past 300, beyond the classic 260-character
  // limit, so each file call below must handle long paths.
  for (int i = 0; i < 12; ++i) deep += "\\folder-with-a-rather-long-name-" + std::to_string(i);
  ASSERT_GT(deep.size(), 300u);
  ASSERT_TRUE(platform::createFolders(deep));
  EXPECT_TRUE(platform::folderExists(deep));
  const std::string file = deep + "\\document.txt";
  ASSERT_TRUE(platform::createFileExclusive(file, "one"));
  auto replaced = platform::replaceFile(file, "two");
  ASSERT_TRUE(replaced) << replaced.error();
  auto head = platform::readFileHead(file, 100);
  ASSERT_TRUE(head) << head.error();
  EXPECT_EQ(head->bytes, "two");
  ASSERT_TRUE(util::writeFileAtomic(file, "three"));
  auto back = util::readFile(file, 100);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, "three");
  // Removing the first long-named level takes the whole deep chain and the file with it.
  ASSERT_TRUE(platform::removeTree(platform::absolutePath(dir.str()) + "\\folder-with-a-rather-long-name-0"));
  EXPECT_FALSE(platform::entryExists(file));
}

}  // namespace
