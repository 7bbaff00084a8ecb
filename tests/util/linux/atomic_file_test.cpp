/*
 * Tests the file helpers on a real folder. writeFileAtomic replaces a file whole or not at all,
 * and replaceThroughTemp is the shared step that streams content into a temporary file and moves
 * it over the target. readFile reads regular files up to a size limit, and makeDirs creates a
 * chain of folders. The fixture gives each test a fresh folder and removes it afterwards.
 * entries() lists that folder, so a test can prove that no temporary file is left beside the
 * target.
 */
#include "util/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

class AtomicFile : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps concurrent runs apart, and remove_all clears anything left
    // by an earlier run that died.
    dir_ = fs::path(testing::TempDir()) / ("corvo_atomic_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Owner permissions are added back first so the folder can still be emptied even if its
    // permissions were cut.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    // Sorting makes the comparison independent of the order the directory returns its entries in.
    std::sort(out.begin(), out.end());
    return out;
  }
  static unsigned mode(const std::string& p) {
    // st starts zeroed and stat's result is not checked, so a missing file reads as mode 0.
    struct stat st {};
    ::stat(p.c_str(), &st);
    // 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the file-type
    // bits.
    return st.st_mode & 07777;
  }
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    // Read in binary mode to the end, so embedded NUL bytes come back intact.
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  fs::path dir_;
};

TEST_F(AtomicFile, NewFileIs0644AndReplacingKeepsTheOldMode) {
  std::string p = path("settings.json");
  ASSERT_TRUE(util::writeFileAtomic(p, "{}"));
  // A newly created file is expected at 0644.
  EXPECT_EQ(mode(p), 0644u);
  ::chmod(p.c_str(), 0600);
  // The string is built with an explicit length of 3, so the NUL inside is written too rather than
  // ending the text.
  ASSERT_TRUE(util::writeFileAtomic(p, std::string("a\0b", 3)));
  EXPECT_EQ(mode(p), 0600u);
  EXPECT_EQ(slurp(p), std::string("a\0b", 3));
  // Only the target remains, so the temporary file was moved over it and not left behind.
  EXPECT_EQ(entries(), std::vector<std::string>{"settings.json"});
}

TEST_F(AtomicFile, SymlinkIsKeptAndItsTargetReplaced) {
  std::string target = path("real.json"), link = path("link.json");
  ASSERT_TRUE(util::writeFileAtomic(target, "old"));
  fs::create_symlink(target, link);
  // Writing through the link replaces the file it points to and leaves the link in place.
  ASSERT_TRUE(util::writeFileAtomic(link, "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(slurp(target), "new");
}

TEST_F(AtomicFile, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  // A file size limit makes the write itself fail halfway, for root as for anyone else.
  std::string p = path("keep.json");
  ASSERT_TRUE(util::writeFileAtomic(p, "old"));
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // Going past the size limit raises SIGXFSZ, which would kill the test process unless ignored.
  // The write then fails with an error instead.
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto st = util::writeFileAtomic(p, std::string(100000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  ASSERT_FALSE(st);
  EXPECT_NE(st.error().find("File too large"), std::string::npos) << st.error();
  EXPECT_EQ(slurp(p), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"keep.json"});
}

// The shared replace step takes its content in pieces (gathered into large writes), and a producer
// that throws fails the replace like a write error: the old file stays and no temporary file is left.
TEST_F(AtomicFile, ReplaceStepTakesPiecesAndSurvivesAFailingProducer) {
  std::string p = path("doc.txt");
  ASSERT_TRUE(util::writeFileAtomic(p, "old"));
  std::string want;
  // Pieces at i = 0, 7, ..., 294 are 43 of 20000 bytes and the other 257 are 37 bytes, 869509
  // bytes in all. An ASSERT inside the lambda returns only from the lambda.
  auto r = util::replaceThroughTemp(p, util::Likeness::BestEffort, [&](util::ByteSink& sink) {
    for (int i = 0; i < 300; ++i) {
      std::string piece(i % 7 == 0 ? 20000 : 37, static_cast<char>('a' + i % 26));
      want += piece;
      ASSERT_TRUE(sink.write(piece));
    }
  });
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, util::TempReplace::Replaced);
  EXPECT_EQ(slurp(p), want);

  // The producer writes part of the content, then throws. The replace returns an error, the target
  // keeps the previous content, and the partial temporary file is gone.
  r = util::replaceThroughTemp(p, util::Likeness::BestEffort, [](util::ByteSink& sink) {
    sink.write("half");
    throw std::runtime_error("producer failed");
  });
  ASSERT_FALSE(r);
  EXPECT_EQ(slurp(p), want);
  EXPECT_EQ(entries(), std::vector<std::string>{"doc.txt"});
}

// Where no temporary file can be made, an exact replace reports Unmatched (its caller writes another
// way) and a best-effort one fails with the system's words.
TEST_F(AtomicFile, ReplaceStepWithoutATemporaryFile) {
  // The parent folder does not exist, so no temporary file can be created next to the target.
  const std::string p = path("missing/doc.txt");
  auto put = [](util::ByteSink& sink) { sink.write("x"); };
  auto exact = util::replaceThroughTemp(p, util::Likeness::Exact, put);
  ASSERT_TRUE(exact) << exact.error();
  // Exact succeeds with the value Unmatched, while BestEffort fails with the system's error text.
  EXPECT_EQ(*exact, util::TempReplace::Unmatched);
  auto loose = util::replaceThroughTemp(p, util::Likeness::BestEffort, put);
  ASSERT_FALSE(loose);
  EXPECT_NE(loose.error().find("No such file or directory"), std::string::npos) << loose.error();
}

TEST_F(AtomicFile, TargetsThatAreNotFilesAreRefused) {
  fs::create_directories(path("folder"));
  struct Case {
    std::string target, want;
  };
  const Case cases[] = {
      {path("folder"), "not a regular file"},
      {path("missing/x.json"), "No such file or directory"},
  };
  for (const Case& c : cases) {
    auto st = util::writeFileAtomic(c.target, "data");
    ASSERT_FALSE(st) << c.target;
    EXPECT_NE(st.error().find(c.want), std::string::npos) << st.error();
  }
  // Neither refused write created anything in the folder.
  EXPECT_EQ(entries(), std::vector<std::string>{"folder"});
}

TEST_F(AtomicFile, ReadFileTakesRegularFilesWithinTheLimit) {
  std::string p = path("data.bin");
  ASSERT_TRUE(util::writeFileAtomic(p, std::string(1000, 'x')));
  // The limit is inclusive: 1000 bytes with a limit of 1000 is accepted, while 999 fails.
  auto ok = util::readFile(p, 1000);
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(ok->size(), 1000u);

  struct Case {
    std::string path;
    size_t max;
    std::string want;
  };
  std::string fifo = path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Case cases[] = {
      {p, 999, "file too large"},
      {dir_.string(), 1 << 20, "not a regular file"},
      {fifo, 1 << 20, "not a regular file"},  // a pipe with no writer must not hang the reader
      {path("absent"), 10, "No such file or directory"},
  };
  for (const Case& c : cases) {
    auto r = util::readFile(c.path, c.max);
    ASSERT_FALSE(r) << c.path;
    EXPECT_NE(r.error().find(c.want), std::string::npos) << r.error();
  }
  // Files whose size the system reports as 0 are still read to their end.
  auto proc = util::readFile("/proc/self/status", 1 << 20);
  ASSERT_TRUE(proc) << proc.error();
  EXPECT_NE(proc->find("Name:"), std::string::npos);
}

TEST_F(AtomicFile, MakeDirsCreatesParentsWith0755) {
  std::string p = path("a/b/c");
  ASSERT_TRUE(util::makeDirs(p));
  EXPECT_TRUE(fs::is_directory(p));
  // Masking out group and other write bits keeps the check valid under a umask that removes them.
  EXPECT_EQ(mode(path("a")) & 0777 & ~0022u, 0755u & ~0022u);
  // A folder that already exists counts as success, but a regular file in the way fails.
  EXPECT_TRUE(util::makeDirs(p));
  ASSERT_TRUE(util::writeFileAtomic(path("file"), ""));
  EXPECT_FALSE(util::makeDirs(path("file")));
}

}  // namespace
