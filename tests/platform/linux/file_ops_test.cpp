// The tree's file operations on a real file system: exclusive creation, rename without replace, the
// freedesktop trash (with XDG_DATA_HOME in a temporary folder) and removal that never follows links.
#include "platform/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode, so the comparisons below see the exact bytes with no
// newline translation.
std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
// The temporary stream is closed at the end of the statement, so the bytes are on disk before the
// next line reads or renames the file.
void put(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

TEST(FileOps, CreateFileExclusiveNeverTruncatesAnExistingFile) {
  testsupport::TempDir t;
  const std::string p = t.file("x.go");
  ASSERT_TRUE(platform::createFileExclusive(p, "package a\n").ok());
  EXPECT_EQ(slurp(p), "package a\n");
  // Only the nine permission bits are compared, and the new file must come out as 0644.
  EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms(0644) & ~fs::perms(0));

  // Overwriting with distinct content makes a second create that truncated or rewrote the file
  // visible in the final check.
  put(p, "precious");
  auto again = platform::createFileExclusive(p, "");
  ASSERT_FALSE(again.ok());
  // The error text carries the system's message for an entry that already exists.
  EXPECT_NE(again.error().find("File exists"), std::string::npos) << again.error();
  EXPECT_EQ(slurp(p), "precious");
}

TEST(FileOps, CreateFoldersMakesParentsAndAcceptsAnExistingFolder) {
  testsupport::TempDir t;
  ASSERT_TRUE(platform::createFolders(t.file("a/b/c")).ok());
  EXPECT_TRUE(fs::is_directory(t.file("a/b/c")));
  // A folder that already exists counts as success, while a regular file at the path is a failure.
  EXPECT_TRUE(platform::createFolders(t.file("a/b")).ok());
  put(t.file("f"), "x");
  EXPECT_FALSE(platform::createFolders(t.file("f")).ok());
}

TEST(FileOps, RenameNeverReplacesAnExistingEntry) {
  testsupport::TempDir t;
  put(t.file("x.go"), "x");
  put(t.file("y.go"), "y");
  fs::create_directory(t.file("sub"));

  // Both sources are plain files, so an ordinary rename would silently replace y.go. Here the call
  // must report TargetExists and leave both contents as they were.
  auto r = platform::renameNoReplace(t.file("x.go"), t.file("y.go"));
  EXPECT_EQ(r.outcome, platform::RenameOutcome::TargetExists);
  EXPECT_EQ(slurp(t.file("x.go")), "x");
  EXPECT_EQ(slurp(t.file("y.go")), "y");

  // A folder in the way is not replaced either (plain rename would replace an empty one).
  fs::create_directory(t.file("d1"));
  fs::create_directory(t.file("d2"));
  EXPECT_EQ(platform::renameNoReplace(t.file("d1"), t.file("d2")).outcome, platform::RenameOutcome::TargetExists);

  // A free name in another folder is a real move, and the source name disappears.
  r = platform::renameNoReplace(t.file("x.go"), t.file("sub/y.go"));
  EXPECT_EQ(r.outcome, platform::RenameOutcome::Renamed);
  EXPECT_EQ(slurp(t.file("sub/y.go")), "x");
  EXPECT_FALSE(fs::exists(t.file("x.go")));

  // x.go is gone by now, so y.go is moved into a folder that does not exist, and the system's
  // message is passed through.
  r = platform::renameNoReplace(t.file("y.go"), t.file("missing/y.go"));
  EXPECT_EQ(r.outcome, platform::RenameOutcome::Failed);
  EXPECT_NE(r.error.find("No such file or directory"), std::string::npos) << r.error;
}

TEST(FileOps, SameEntryTellsOneFileFromTwo) {
  testsupport::TempDir t;
  put(t.file("a"), "1");
  put(t.file("b"), "2");
  // A hard link is one file under two names; sameEntry must see through the names, and a missing
  // path simply compares false.
  ASSERT_EQ(::link(t.file("a").c_str(), t.file("c").c_str()), 0);
  EXPECT_TRUE(platform::sameEntry(t.file("a"), t.file("c")));
  EXPECT_FALSE(platform::sameEntry(t.file("a"), t.file("b")));
  EXPECT_FALSE(platform::sameEntry(t.file("a"), t.file("none")));
}

TEST(FileOps, MoveToTrashWritesTheFileAndItsInfoWithUniqueNames) {
  testsupport::TempDir t;
  // Pointing XDG_DATA_HOME into the temporary folder puts the trash at data/Trash, away from the
  // user's own.
  testsupport::ScopedEnv data("XDG_DATA_HOME", t.file("data"));
  fs::create_directories(t.file("w/a b"));
  // A space in the folder and a percent sign in the name both need percent-encoding in the info
  // file's Path line.
  const std::string first = t.file("w/a b/x%.go");
  put(first, "one");
  ASSERT_TRUE(platform::moveToTrash(first).ok());
  EXPECT_FALSE(fs::exists(first));
  EXPECT_EQ(slurp(t.file("data/Trash/files/x%.go")), "one");
  const std::string info = slurp(t.file("data/Trash/info/x%.go.trashinfo"));
  // The percent sign is encoded first; encoding the space first would turn its %20 into %2520. For
  // example, "/t/w/a b/x%.go" becomes "/t/w/a%20b/x%25.go".
  const std::string encoded = std::regex_replace(std::regex_replace(first, std::regex("%"), "%25"),
                                                 std::regex(" "), "%20");
  // The whole info file must match, dots escaped for the regex: the header, the encoded Path and a
  // local DeletionDate of the form YYYY-MM-DDThh:mm:ss, each line ending in a newline.
  EXPECT_TRUE(std::regex_match(info, std::regex("\\[Trash Info\\]\nPath=" +
                                                std::regex_replace(encoded, std::regex("[.]"), "\\.") +
                                                "\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")))
      << info;

  // A second entry of the same name gets a name of its own; a folder goes whole.
  put(first, "two");
  // The same name is taken, so the second entry and its info file get ".2" appended.
  ASSERT_TRUE(platform::moveToTrash(first).ok());
  EXPECT_EQ(slurp(t.file("data/Trash/files/x%.go")), "one");
  EXPECT_EQ(slurp(t.file("data/Trash/files/x%.go.2")), "two");
  EXPECT_TRUE(fs::exists(t.file("data/Trash/info/x%.go.2.trashinfo")));
  ASSERT_TRUE(platform::moveToTrash(t.file("w/a b")).ok());
  EXPECT_TRUE(fs::is_directory(t.file("data/Trash/files/a b")));

  // Trashing a missing path fails, and the info folder still holds exactly three records: two
  // files and one folder, with no leftover from the failed call.
  auto missing = platform::moveToTrash(t.file("w/none"));
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(fs::directory_entry(t.file("data/Trash/info")).exists(), true);
  EXPECT_EQ(std::distance(fs::directory_iterator(t.file("data/Trash/info")), fs::directory_iterator()), 3);
}

TEST(FileOps, RemoveTreeRemovesLinksButNeverWhatTheyPointTo) {
  testsupport::TempDir t;
  fs::create_directories(t.file("keep/inner"));
  put(t.file("keep/inner/k.txt"), "k");
  put(t.file("keepfile"), "f");
  fs::create_directories(t.file("a/sub"));
  put(t.file("a/sub/x.go"), "x");
  // The tree holds a link to a folder, a link to a file and a dangling link. Removal must unlink
  // each one without entering or deleting what it names.
  fs::create_directory_symlink(t.file("keep"), t.file("a/sub/dirlink"));
  fs::create_symlink(t.file("keepfile"), t.file("a/filelink"));
  fs::create_symlink(t.file("nowhere"), t.file("a/dangling"));

  ASSERT_TRUE(platform::removeTree(t.file("a")).ok());
  // symlink_status is used so that a leftover link at the path would still count as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(t.file("a"))));
  EXPECT_EQ(slurp(t.file("keep/inner/k.txt")), "k");
  EXPECT_EQ(slurp(t.file("keepfile")), "f");

  // A link given as the path itself is removed, not the folder it names.
  fs::create_directory_symlink(t.file("keep"), t.file("top"));
  ASSERT_TRUE(platform::removeTree(t.file("top")).ok());
  EXPECT_TRUE(fs::exists(t.file("keep/inner/k.txt")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(t.file("top"))));
}

}  // namespace
