// Reading and replacing document files: identity kept (mode, owner, links), and a failed write (file
// too large for the limit, read-only folder and file) leaves the old content and no stray files.
#include "platform/doc_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;
constexpr uid_t kNobody = 65534;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "corvo-docfile-XXXXXX").string();
    path = mkdtemp(t.data());
    ::chmod(path.c_str(), 0755);  // an unprivileged child must be able to reach its files
  }
  ~TempDir() {
    ::chmod(path.c_str(), 0755);
    fs::remove_all(path);
  }
  std::string put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
    return (path / name).string();
  }
  size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(path), {})); }
};

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct stat statOf(const std::string& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st;
}

// Runs `body` in a child process, as the unprivileged user "nobody" when the tests run as root (root
// ignores file permissions), and returns its exit status. The child may change its own limits.
int inChild(const std::function<int()>& body, bool unprivileged) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (unprivileged && ::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) _exit(90);
    }
    _exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(DocFile, RenameKeepsModeAndOwner) {
  TempDir t;
  const std::string p = t.put("a.txt", "old");
  ::chmod(p.c_str(), 0640);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0);  // owned by someone else: kept by fchown
  }
  const struct stat before = statOf(p);

  auto r = replaceFile(p, "new content");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, ReplaceMethod::Renamed);
  const struct stat after = statOf(p);
  EXPECT_EQ(slurp(p), "new content");
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(t.entries(), 1u);  // no temporary file left beside it
}

TEST(DocFile, LinkedFilesAreRewrittenInPlace) {
  TempDir t;
  const std::string p = t.put("a.txt", "old old old");
  const std::string hard = (t.path / "hard.txt").string();
  ASSERT_EQ(::link(p.c_str(), hard.c_str()), 0);
  auto r = replaceFile(hard, "new");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, ReplaceMethod::InPlace);
  EXPECT_EQ(slurp(p), "new");  // the other name sees the new content: still one file
  EXPECT_EQ(statOf(p).st_ino, statOf(hard).st_ino);

  const std::string target = t.put("target.txt", "x");
  const std::string sym = (t.path / "sym.txt").string();
  ASSERT_EQ(::symlink("target.txt", sym.c_str()), 0);
  r = replaceFile(sym, "through the link");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, ReplaceMethod::InPlace);
  EXPECT_TRUE(S_ISLNK(statOf(sym).st_mode));
  EXPECT_EQ(slurp(target), "through the link");
  EXPECT_EQ(t.entries(), 4u);
}

TEST(DocFile, MissingFileIsCreated) {
  TempDir t;
  const std::string p = (t.path / "new.txt").string();
  auto r = replaceFile(p, "hello");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, ReplaceMethod::Created);
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(statOf(p).st_mode & 0777, 0644u & ~mask);
  EXPECT_EQ(slurp(p), "hello");
}

// A file size limit makes every write past it fail (EFBIG), like a full disk would, at a point the
// test controls.
TEST(DocFile, FailedWriteLeavesTheOldFileIntact) {
  TempDir t;
  const std::string old(100, 'o');
  const std::string plain = t.put("plain.txt", old);
  const std::string linked = t.put("linked.txt", old);
  ASSERT_EQ(::link(linked.c_str(), (t.path / "other-name.txt").c_str()), 0);
  const std::string fresh = (t.path / "fresh.txt").string();
  // Already above the limit: the in-place write fails part way and the old bytes are put back.
  const std::string oldBig(8192, 'o');
  const std::string linkedBig = t.put("linked-big.txt", oldBig);
  ASSERT_EQ(::link(linkedBig.c_str(), (t.path / "other-big.txt").c_str()), 0);

  struct Case {
    std::string path;
    size_t newSize;
  } cases[] = {{plain, 65536}, {linked, 65536}, {fresh, 65536}, {linkedBig, 6000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string big(c.newSize, 'n');
    const std::string& p = c.path;
    int code = inChild(
        [&] {
          ::signal(SIGXFSZ, SIG_IGN);
          struct rlimit lim {};
          ::getrlimit(RLIMIT_FSIZE, &lim);
          lim.rlim_cur = 4096;
          if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 91;
          auto r = replaceFile(p, big);
          if (r) return 1;
          return r.error().find("File too large") != std::string::npos ? 0 : 2;
        },
        false);
    EXPECT_EQ(code, 0);
  }
  EXPECT_EQ(slurp(plain), old);
  EXPECT_EQ(slurp(linked), old);
  EXPECT_EQ(slurp(linkedBig), oldBig);
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(t.entries(), 5u);  // no temporary or half-written file
}

// Content produced piece by piece lands whole and in order; a producer that fails part way (after
// more than one batch went to disk) leaves the old content and nothing beside it, whichever way the
// file is written.
TEST(DocFile, StreamedContentLandsWholeOrNotAtAll) {
  TempDir t;
  const std::string plain = t.put("plain.txt", "old plain");
  const std::string linked = t.put("linked.txt", "old linked");
  ASSERT_EQ(::link(linked.c_str(), (t.path / "other-name.txt").c_str()), 0);
  const std::string fresh = (t.path / "fresh.txt").string();
  struct Case {
    std::string path;
    ReplaceMethod method;
  } cases[] = {{plain, ReplaceMethod::Renamed}, {linked, ReplaceMethod::InPlace}, {fresh, ReplaceMethod::Created}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string before = fs::exists(c.path) ? slurp(c.path) : "";
    auto failed = replaceFileWith(c.path, 0, [](ByteSink& sink) {
      sink.write(std::string(3 << 20, 'x'));
      throw std::runtime_error("the producer gave up");
    });
    ASSERT_FALSE(failed);
    EXPECT_EQ(fs::exists(c.path), !before.empty());
    if (!before.empty()) {
      EXPECT_EQ(slurp(c.path), before);
    }

    std::string want;
    auto r = replaceFileWith(c.path, 0, [&](ByteSink& sink) {
      for (int i = 0; i < 400000; ++i) {
        const std::string piece = std::to_string(i) + (i % 10 == 9 ? "\n" : ",");
        want += piece;
        if (!sink.write(piece)) return;
      }
    });
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, c.method);
    EXPECT_EQ(slurp(c.path), want);
  }
  EXPECT_EQ(t.entries(), 4u);  // no temporary file left behind
}

TEST(DocFile, ReadOnlyFileFailsAndReadOnlyFolderWritesInPlace) {
  TempDir t;
  const std::string writable = t.put("w.txt", "old");
  const std::string locked = t.put("r.txt", "old");
  ::chmod(locked.c_str(), 0444);
  if (::geteuid() == 0) {
    for (const auto& p : {t.path.string(), writable, locked}) {
      ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0);
    }
  }
  // A read-only file in a writable folder is refused too, though a rename could replace it.
  EXPECT_EQ(inChild(
                [&] {
                  auto r = replaceFile(locked, "new");
                  if (r) return 1;
                  return r.error().find("Permission denied") != std::string::npos ? 0 : 2;
                },
                true),
            0);
  EXPECT_EQ(slurp(locked), "old");
  ::chmod(t.path.c_str(), 0555);

  EXPECT_EQ(inChild(
                [&] {
                  auto r = replaceFile(writable, "new");
                  return r && *r == ReplaceMethod::InPlace ? 0 : 1;
                },
                true),
            0);
  EXPECT_EQ(slurp(writable), "new");

  EXPECT_EQ(inChild(
                [&] {
                  auto r = replaceFile(locked, "new");
                  if (r) return 1;
                  return r.error().find("Permission denied") != std::string::npos ? 0 : 2;
                },
                true),
            0);
  EXPECT_EQ(slurp(locked), "old");
  EXPECT_EQ(t.entries(), 2u);
}

TEST(DocFile, ReadHeadStopsAtTheLimit) {
  TempDir t;
  const std::string p = t.put("f", "0123456789");
  auto whole = readFileHead(p, 10);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->bytes, "0123456789");
  EXPECT_FALSE(whole->truncated);
  auto cut = readFileHead(p, 4);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->bytes, "0123");
  EXPECT_TRUE(cut->truncated);
  EXPECT_EQ(cut->size, 10);

  // Files that report no size (like those in /proc) are read to their end.
  auto proc = readFileHead("/proc/self/status", 1 << 20);
  ASSERT_TRUE(proc);
  EXPECT_NE(proc->bytes.find("Name:"), std::string::npos);

  auto st = statFile(p);
  ASSERT_TRUE(st);
  EXPECT_EQ(st->type, FileType::Regular);
  EXPECT_EQ(st->size, 10);
  EXPECT_GT(st->mtimeNs, 0);
  EXPECT_EQ(statFile(t.path.string())->type, FileType::Directory);
  EXPECT_EQ(statFile("/dev/null")->type, FileType::Other);
}

}  // namespace
}  // namespace platform
