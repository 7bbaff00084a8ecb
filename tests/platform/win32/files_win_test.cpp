// Windows files: replace keeping attributes and refusing read-only files, hard links rewritten in
// place, renames that never replace, trees with read-only files, and the recycle bin.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/doc_file.h"
#include "platform/file_ops.h"
#include "platform/paths.h"
#include "platform/support/temp_dir.h"
#include "util/atomic_file.h"

namespace {

using testsupport::readAll;
using testsupport::TempDir;

// Both helpers reach the wide Win32 calls through std::filesystem::path. Errors are not checked,
// so a missing file reads as INVALID_FILE_ATTRIBUTES.
DWORD attrs(const std::string& p) { return ::GetFileAttributesW(std::filesystem::path(p).wstring().c_str()); }
void setAttrs(const std::string& p, DWORD a) { ::SetFileAttributesW(std::filesystem::path(p).wstring().c_str(), a); }

TEST(WinFiles, ReplaceKeepsAttributesAndContentIsWhole) {
  TempDir dir;
  struct Case {
    const char* name;
    DWORD set;
  };
  // Hidden, system plus archive, and a normal file with neither tested bit set.
  const Case cases[] = {{"hidden.txt", FILE_ATTRIBUTE_HIDDEN},
                        {"system.txt", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
                        {"plain.txt", FILE_ATTRIBUTE_NORMAL}};
  for (const Case& c : cases) {
    const std::string f = dir.file(c.name);
    std::ofstream(f) << "old";
    setAttrs(f, c.set);
    // Only the hidden and system bits are compared, so archive and other bits may change on a
    // rewrite. For system.txt, before is FILE_ATTRIBUTE_SYSTEM.
    const DWORD before = attrs(f) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    auto r = platform::replaceFile(f, "new content");
    ASSERT_TRUE(r) << c.name << ": " << r.error();
    // A file with a single name is replaced by rename. Contrast InPlace in the hard-link test.
    EXPECT_EQ(*r, platform::ReplaceMethod::Renamed) << c.name;
    EXPECT_EQ(readAll(f), "new content");
    EXPECT_EQ(attrs(f) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), before) << c.name;
    // The atomic writer used for the program's own files must keep the same bits.
    ASSERT_TRUE(util::writeFileAtomic(f, "again"));
    EXPECT_EQ(attrs(f) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), before) << c.name;
    // Reset so only ordinary files remain for the count below and for TempDir's cleanup.
    setAttrs(f, FILE_ATTRIBUTE_NORMAL);
  }
  // No temporary file is left beside them.
  int count = 0;
  // One regular file per case gives 3. Any temporary file left by either writer would raise the
  // count.
  for (auto& e : std::filesystem::directory_iterator(dir.str())) count += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(count, 3);
}

// replaceFile must fail on a read-only document and leave its content as it was.
TEST(WinFiles, ReadOnlyDocumentIsRefusedButOwnFilesKeepTheFlag) {
  TempDir dir;
  const std::string f = dir.file("locked.txt");
  std::ofstream(f) << "keep";
  setAttrs(f, FILE_ATTRIBUTE_READONLY);
  auto r = platform::replaceFile(f, "changed");
  EXPECT_FALSE(r);
  EXPECT_EQ(readAll(f), "keep");
  // The program's own files (settings) go through the atomic write, which keeps the flag.
  ASSERT_TRUE(util::writeFileAtomic(f, "settings"));
  EXPECT_EQ(readAll(f), "settings");
  // The read-only bit is still set after the atomic write.
  EXPECT_TRUE(attrs(f) & FILE_ATTRIBUTE_READONLY);
  // Cleared because Windows refuses to delete read-only files, which would stop TempDir's cleanup.
  setAttrs(f, FILE_ATTRIBUTE_NORMAL);
}

TEST(WinFiles, HardLinkedFileIsRewrittenInPlace) {
  TempDir dir;
  const std::string a = dir.file("a.txt"), b = dir.file("b.txt");
  std::ofstream(a) << "old";
  // b becomes a second name for a's data. Replacing a by rename would detach it from b.
  ASSERT_TRUE(::CreateHardLinkW(std::filesystem::path(b).wstring().c_str(), std::filesystem::path(a).wstring().c_str(),
                                nullptr));
  auto r = platform::replaceFile(a, "shared");
  ASSERT_TRUE(r) << r.error();
  // Writing into the existing data keeps both names on one entry, so b sees the new content.
  EXPECT_EQ(*r, platform::ReplaceMethod::InPlace);
  EXPECT_EQ(readAll(b), "shared");
  EXPECT_TRUE(platform::sameEntry(a, b));
}

TEST(WinFiles, StatAndHeadRefuseFoldersAndDevices) {
  TempDir dir;
  // A folder is refused with a message naming it a directory. The NUL device is refused as well.
  auto folder = platform::readFileHead(dir.str(), 10);
  ASSERT_FALSE(folder);
  EXPECT_NE(folder.error().find("is a directory"), std::string::npos);
  auto nul = platform::readFileHead("NUL", 10);
  EXPECT_FALSE(nul);
  auto st = platform::statFile(dir.str());
  ASSERT_TRUE(st);
  EXPECT_EQ(st->type, platform::FileType::Directory);
  const std::string f = dir.file("x.txt");
  std::ofstream(f) << "0123456789";
  // With a limit of 4 on a 10-byte file, the result holds "0123", is marked truncated, and still
  // reports the full size of 10.
  auto head = platform::readFileHead(f, 4);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->bytes, "0123");
  EXPECT_TRUE(head->truncated);
  EXPECT_EQ(head->size, 10);
  auto fst = platform::statFile(f);
  ASSERT_TRUE(fst);
  // A raw FILETIME (100 ns ticks from 1601, around 1.3e17 for recent files) would fall below this
  // 1.6e18 bound.
  EXPECT_GT(fst->mtimeNs, 1600000000LL * 1000000000LL);  // after 2020: the epoch is converted
}

TEST(WinFiles, RenameNeverReplacesAndCreateIsExclusive) {
  TempDir dir;
  const std::string a = dir.file("a.txt"), b = dir.file("b.txt");
  ASSERT_TRUE(platform::createFileExclusive(a, "A"));
  // The second exclusive create fails and leaves "A" untouched.
  EXPECT_FALSE(platform::createFileExclusive(a, "again"));
  EXPECT_EQ(readAll(a), "A");
  std::ofstream(b) << "B";
  // An existing target is reported and never overwritten.
  EXPECT_EQ(platform::renameNoReplace(a, b).outcome, platform::RenameOutcome::TargetExists);
  EXPECT_EQ(readAll(b), "B");
  EXPECT_EQ(platform::renameNoReplace(a, dir.file("c.txt")).outcome, platform::RenameOutcome::Renamed);
  // Only the letter case changes: the same entry, renamed.
  EXPECT_EQ(platform::renameNoReplace(dir.file("c.txt"), dir.file("C.TXT")).outcome, platform::RenameOutcome::Renamed);
  // Names are case-blind here, so the renamed entry is still found under its lowercase spelling.
  EXPECT_TRUE(platform::entryExists(dir.file("c.txt")));
}

TEST(WinFiles, RemoveTreeTakesReadOnlyFiles) {
  TempDir dir;
  const std::string root = dir.file("tree");
  ASSERT_TRUE(platform::createFolders(root + "\\a\\b"));
  std::ofstream(root + "\\a\\b\\ro.txt") << "x";
  setAttrs(root + "\\a\\b\\ro.txt", FILE_ATTRIBUTE_READONLY);
  // The read-only file two levels down must not stop the removal.
  ASSERT_TRUE(platform::removeTree(root));
  EXPECT_FALSE(platform::entryExists(root));
  // Removing a tree that no longer exists reports failure.
  EXPECT_FALSE(platform::removeTree(root));
}

// The recycle bin: where the drive has one the entry leaves its place; where the system reports
// none, nothing is deleted for good and the error says why.
TEST(WinFiles, MoveToTrashNeverDeletesForGood) {
  TempDir dir;
  const std::string f = dir.file("to-trash.txt");
  std::ofstream(f) << "x";
  // Either outcome is accepted: the entry has left its place, or it is still there and the error
  // mentions the trash.
  auto r = platform::moveToTrash(f);
  if (r) {
    EXPECT_FALSE(platform::entryExists(f));
  } else {
    EXPECT_TRUE(platform::entryExists(f)) << r.error();
    EXPECT_NE(r.error().find("trash"), std::string::npos);
  }
  // Writes the outcome into the test report, so runs on drives without a recycle bin can be told
  // apart.
  RecordProperty("trash", r ? "moved" : r.error());
  // A missing file cannot be moved to the trash.
  EXPECT_FALSE(platform::moveToTrash(dir.file("missing.txt")));
}

}  // namespace
