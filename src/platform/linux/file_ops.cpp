// Linux implementation of platform/file_ops.h: O_EXCL creation, renameat2 with RENAME_NOREPLACE, the
// freedesktop trash (home trash or the mount's .Trash-<uid>) and a descriptor-relative removal that
// never follows symbolic links.
#include "platform/file_ops.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/paths.h"

namespace platform {
namespace {

// Builds "op path: reason". The default takes errno when the call is made, so it must be called
// before any other system call can overwrite errno.
util::Error fail(std::string_view op, const std::string& path, int err = errno) {
  std::string m(op);
  m += ' ';
  m += path;
  m += ": ";
  m += strerror(err);
  return util::fail(std::move(m));
}

// Owns one descriptor and closes it when the scope ends on any path. Copying is deleted so the
// descriptor is closed exactly once.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Loops because write may accept fewer bytes than offered, and retries on EINTR. Returns 0 when
// every byte is written, or the errno of the failing write.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// Calls renameat2 through syscall with flag 1 (no replace) and returns 0 or errno. When the
// headers lack the call's number it returns ENOSYS, which renameNoReplace handles with its
// hard-link fallback.
int renameNoReplaceRaw(const std::string& from, const std::string& to) {
#ifdef SYS_renameat2
  if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1U /* RENAME_NOREPLACE */) == 0)
    return 0;
  return errno;
#else
  return ENOSYS;
#endif
}

// ---- Trash ------------------------------------------------------------------------------------------

std::string percentEncode(std::string_view path) {
  // Keeps letters, digits, - _ . ~ and / and escapes every other byte with upper-case hex. For
  // example, "/a b" becomes "/a%20b" because the space, 0x20, becomes hex[2] and hex[0].
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Local time in the form 2000-01-31T12:00:00, with no zone.
std::string deletionDate() {
  time_t now = ::time(nullptr);
  struct tm tm {};
  ::localtime_r(&now, &tm);
  char buf[32];
  ::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

// Uses XDG_DATA_HOME only when it is set and absolute, and otherwise falls back to
// $HOME/.local/share/Trash. Returns empty when HOME is unset, so the caller turns to the mount's
// own trash.
std::string homeTrash() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data && isAbsolutePath(data)) return joinPath(data, "Trash");
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  return joinPath(home, ".local/share/Trash");
}

// Makes the trash, then files and info inside it, in that order so each parent exists. An existing
// entry is accepted only if lstat shows a real folder rather than a link or a file.
util::Status makeTrashDirs(const std::string& trash) {
  for (const std::string& d : {trash, trash + "/files", trash + "/info"}) {
    if (::mkdir(d.c_str(), 0700) != 0 && errno != EEXIST) return fail("mkdir", d);
    struct stat st {};
    if (::lstat(d.c_str(), &st) != 0) return fail("stat", d);
    if (!S_ISDIR(st.st_mode)) return fail("mkdir", d, ENOTDIR);
  }
  return {};
}

// The top folder of the mount that holds `path`: the highest ancestor on the same device.
std::string mountTop(const std::string& path, dev_t dev) {
  std::string top = path;
  for (;;) {
    std::string up = parentPath(top);
    // parentPath of the root returns the root, which ends the loop. For /mnt/d/p with /mnt on
    // another device, the result is /mnt/d.
    if (up == top) return top;
    struct stat st {};
    if (::stat(up.c_str(), &st) != 0 || st.st_dev != dev) return top;
    top = up;
  }
}

// Moves `path` into the trash folder `trash`, recording `shown` as its original path.
util::Status trashInto(const std::string& path, const std::string& trash, const std::string& shown) {
  if (auto st = makeTrashDirs(trash); !st) return st;
  const std::string base = baseName(path);
  // Tries base, then base.2, base.3, up to base.9999. The O_EXCL create of the info file reserves
  // the name against another process trashing at the same time.
  for (int n = 1; n < 10000; ++n) {
    const std::string name = n == 1 ? base : base + "." + std::to_string(n);
    const std::string info = trash + "/info/" + name + ".trashinfo";
    Fd fd(::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.fd < 0) {
      if (errno == EEXIST) continue;
      return fail("open", info);
    }
    const std::string text =
        "[Trash Info]\nPath=" + percentEncode(shown) + "\nDeletionDate=" + deletionDate() + "\n";
    int err = writeAll(fd.fd, text);
    if (err != 0) {
      ::unlink(info.c_str());
      return fail("write", info, err);
    }
    const std::string dest = trash + "/files/" + name;
    // The info record is written before the move, so a moved entry always has its record. On any
    // failed move the record is removed again.
    RenameResult r = renameNoReplace(path, dest);
    if (r.outcome == RenameOutcome::Renamed) return {};
    ::unlink(info.c_str());
    // A file in files/ with no info record blocks this name, so the next number is tried.
    if (r.outcome == RenameOutcome::TargetExists) continue;  // a stray file without its info
    return util::fail(r.error);
  }
  // Reached only when all 9999 names are taken.
  return fail("trash", path, EEXIST);
}

// ---- Removal ----------------------------------------------------------------------------------------

// Empties the folder open at `dir` (shown as `shown` in errors), never following a link.
util::Status emptyDir(int dir, const std::string& shown) {
  // Works on a duplicate because closedir closes the descriptor it was given, while the caller's
  // Fd still owns `dir`.
  int dup = ::dup(dir);
  if (dup < 0) return fail("open", shown);
  DIR* d = ::fdopendir(dup);
  if (!d) {
    ::close(dup);
    return fail("open", shown);
  }
  util::Status result;
  // Ends at the first failure, since a failed status is false.
  while (result) {
    // errno is cleared so that a null from readdir can be told apart: end of folder when errno
    // stays 0, a read error otherwise.
    errno = 0;
    struct dirent* e = ::readdir(d);
    if (!e) {
      if (errno != 0) result = fail("read", shown);
      break;
    }
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string child = shown + "/" + name;
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW makes a link to a folder count as a non-folder, so it is unlinked and
    // never descended.
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      result = fail("stat", child);
      break;
    }
    if (S_ISDIR(st.st_mode)) {
      // O_NOFOLLOW refuses the entry if it was swapped for a link between the stat and the open.
      Fd sub(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (sub.fd < 0) {
        result = fail("open", child);
        break;
      }
      result = emptyDir(sub.fd, child);
      if (result && ::unlinkat(dir, name.c_str(), AT_REMOVEDIR) != 0) result = fail("remove", child);
    } else if (::unlinkat(dir, name.c_str(), 0) != 0) {
      result = fail("remove", child);
    }
  }
  ::closedir(d);
  return result;
}

}  // namespace

// O_EXCL fails with EEXIST for any existing entry, a dangling link included. After a failed write
// the new file is unlinked so nothing partial remains.
util::Status createFileExclusive(const std::string& path, std::string_view bytes) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644));
  if (fd.fd < 0) return fail("open", path);
  int err = writeAll(fd.fd, bytes);
  if (err != 0) {
    ::unlink(path.c_str());
    return fail("write", path, err);
  }
  return {};
}

// Recurses up to the first existing ancestor, then makes folders on the way back down. For /a/b/c
// with only /a existing, it makes /a/b and then /a/b/c. An EEXIST from mkdir means another process
// made the folder, which is accepted.
util::Status createFolders(const std::string& pathRef) {
  const std::string path = cleanPath(pathRef);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return fail("mkdir", path, EEXIST);
  }
  const std::string up = parentPath(path);
  if (up != path) {
    if (auto r = createFolders(up); !r) return r;
  }
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return fail("mkdir", path);
  return {};
}

RenameResult renameNoReplace(const std::string& from, const std::string& to) {
  int err = renameNoReplaceRaw(from, to);
  if (err == 0) return {RenameOutcome::Renamed, {}};
  if (err == EEXIST) return {RenameOutcome::TargetExists, {}};
  // link fails with EEXIST when the target exists, in the same step, so linking and then unlinking
  // the source renames without replacing. Folders cannot be hard-linked and get the explicit error
  // instead.
  if (err == ENOSYS || err == EINVAL) {
    // The file system cannot promise not to replace: a hard link can, for files.
    struct stat st {};
    if (::lstat(from.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::link(from.c_str(), to.c_str()) == 0) {
      // When the source cannot be unlinked, the new link is removed so only the original name
      // remains.
      if (::unlink(from.c_str()) == 0) return {RenameOutcome::Renamed, {}};
      err = errno;
      ::unlink(to.c_str());
      return {RenameOutcome::Failed, fail("rename", from, err).message};
    }
    // An errno of EEXIST here comes from link, meaning the target appeared.
    if (errno == EEXIST) return {RenameOutcome::TargetExists, {}};
    return {RenameOutcome::Failed,
            "rename " + from + ": the file system cannot rename without the risk of replacing " + to};
  }
  return {RenameOutcome::Failed, fail("rename", from, err).message};
}

// lstat compares links as themselves, not what they point to.
bool sameEntry(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::lstat(a.c_str(), &sa) != 0 || ::lstat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool entryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool folderExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Made absolute so the recorded original path can be restored from anywhere.
util::Status moveToTrash(const std::string& pathRef) {
  const std::string path = absolutePath(pathRef);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return fail("trash", path);
  const std::string home = homeTrash();
  if (!home.empty()) {
    // The home trash serves entries on its own device (its parent is made first to learn it).
    (void)createFolders(parentPath(home));
    struct stat hs {};
    if (::stat(parentPath(home).c_str(), &hs) == 0 && hs.st_dev == st.st_dev) return trashInto(path, home, path);
  }
  const std::string top = mountTop(parentPath(path), st.st_dev);
  const std::string trash = joinPath(top, ".Trash-" + std::to_string(::getuid()));
  // The recorded path is relative to the mount top. For top /mnt/d and path /mnt/d/p/f it is
  // "p/f"; with top "/" only the leading slash is dropped.
  std::string rel = path.substr(top == "/" ? 1 : top.size() + 1);
  return trashInto(path, trash, rel);
}

// A non-folder, a link to a folder included, is unlinked itself. A folder is opened with
// O_NOFOLLOW, emptied, and then removed.
util::Status removeTree(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return fail("remove", path);
  if (!S_ISDIR(st.st_mode)) {
    if (::unlink(path.c_str()) != 0) return fail("remove", path);
    return {};
  }
  Fd dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir.fd < 0) return fail("open", path);
  if (auto r = emptyDir(dir.fd, path); !r) return r;
  if (::rmdir(path.c_str()) != 0) return fail("remove", path);
  return {};
}

}  // namespace platform
