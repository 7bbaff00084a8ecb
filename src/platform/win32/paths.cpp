// Windows paths: '\' separates ('/' is accepted too), letter case is ignored, and a path starts
// with a drive ("C:\"), a share ("\\server\share") or, for a path rooted on the current drive, a
// lone separator. The long-path prefix "\\?\" is read through and not written back.
#include <windows.h>

#include <vector>

#include "platform/paths.h"
#include "util/win32/wide.h"

namespace platform {

namespace {

bool isSep(char c) { return c == '\\' || c == '/'; }

// Treats both '\' and '/' as separators wherever a path is parsed.
struct Split {
  std::string root;   // "C:\", "C:", "\\server\share", "\" or ""
  bool rooted = false;  // ".." cannot climb above the root
  std::string_view rest;
};

// Strips a leading "\\?\" first; "\\?\UNC\srv\sh\x" is rebuilt as "\\srv\sh\x" and split again.
// Examples: "C:foo" gives root "C:", not rooted, rest "foo"; "\\srv\sh\a" gives root "\\srv\sh",
// rest "\a".
Split splitRoot(std::string_view p) {
  if (p.size() >= 4 && isSep(p[0]) && isSep(p[1]) && p[2] == '?' && isSep(p[3])) {
    p.remove_prefix(4);
    if (p.size() >= 4 && (p.substr(0, 3) == "UNC" || p.substr(0, 3) == "unc") && isSep(p[3])) {
      std::string unc = "\\\\" + std::string(p.substr(4));
      Split s = splitRoot(unc);
      // `rest` must view the caller's text: re-point it at the same tail of `p`.
      s.rest = p.substr(p.size() - s.rest.size());
      return s;
    }
  }
  Split s;
  if (p.size() >= 2 && isSep(p[0]) && isSep(p[1])) {
    // Extra leading separators are skipped, so "\\\srv\sh" yields the same root as "\\srv\sh".
    size_t i = 2;
    while (i < p.size() && isSep(p[i])) ++i;
    size_t serverEnd = i;
    while (serverEnd < p.size() && !isSep(p[serverEnd])) ++serverEnd;
    size_t shareStart = serverEnd;
    while (shareStart < p.size() && isSep(p[shareStart])) ++shareStart;
    size_t shareEnd = shareStart;
    while (shareEnd < p.size() && !isSep(p[shareEnd])) ++shareEnd;
    s.root = "\\\\" + std::string(p.substr(i, serverEnd - i));
    // The share part is optional: "\\srv" alone gives root "\\srv".
    if (shareEnd > shareStart) s.root += "\\" + std::string(p.substr(shareStart, shareEnd - shareStart));
    s.rooted = true;
    s.rest = p.substr(shareEnd);
    return s;
  }
  // A drive without a following separator ("C:x") stays unrooted, since it is relative to that
  // drive's current folder.
  if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
    s.root = std::string(p.substr(0, 2));
    p.remove_prefix(2);
    if (!p.empty() && isSep(p[0])) {
      s.root += '\\';
      s.rooted = true;
    }
    s.rest = p;
    return s;
  }
  if (!p.empty() && isSep(p[0])) {
    s.root = "\\";
    s.rooted = true;
  }
  s.rest = p;
  return s;
}

// Lowers through the wide form so that letters outside ASCII are folded as well; an empty string
// skips CharLowerBuffW.
std::string lowerCase(const std::string& s) {
  std::wstring w = util::win::widen(s);
  if (!w.empty()) ::CharLowerBuffW(w.data(), static_cast<DWORD>(w.size()));
  return util::win::narrow(w);
}

// True when only separators follow a non-empty root, as for "C:\" or "\\srv\sh".
bool isRootOnly(const std::string& cleaned) {
  Split s = splitRoot(cleaned);
  return !s.root.empty() && s.rest.find_first_not_of("\\/") == std::string_view::npos;
}

}  // namespace

char pathSeparator() { return '\\'; }

// Drops empty and "." components and cancels ".." against the previous name. Above a root, ".." is
// discarded; in a relative path it is kept. For example, "C:\a\..\..\b" becomes "C:\b", while
// "a\..\..\b" becomes "..\b".
std::string cleanPath(std::string_view path) {
  if (path.empty()) return ".";
  Split s = splitRoot(path);
  std::vector<std::string_view> parts;
  std::string_view rest = s.rest;
  size_t i = 0;
  while (i < rest.size()) {
    size_t j = i;
    while (j < rest.size() && !isSep(rest[j])) ++j;
    std::string_view c = rest.substr(i, j - i);
    i = j + 1;
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!s.rooted) {
        parts.push_back(c);
      }
      continue;
    }
    parts.push_back(c);
  }
  std::string out = s.root;
  // A UNC root carries no trailing separator, so one is added before the first name. "C:\" already
  // ends in one, and "\" is too short to match.
  const bool uncRoot = s.root.size() > 2 && s.root[0] == '\\' && s.root[1] == '\\';
  if (uncRoot && !parts.empty()) out.push_back('\\');
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out.push_back('\\');
    out.append(parts[k]);
  }
  // Everything cancelled, as in "a\..", yields ".".
  if (out.empty()) out = ".";
  return out;
}

// A lone "\" root is excluded because it depends on the current drive; "C:x" fails because it is
// not rooted.
bool isAbsolutePath(std::string_view path) {
  Split s = splitRoot(path);
  return s.rooted && s.root != "\\";
}

std::string absolutePath(std::string_view path) {
  if (isAbsolutePath(path)) return cleanPath(path);
  std::wstring in = util::win::widen(path.empty() ? "." : path);
  // The first call returns the buffer size including the terminator. The second returns the length
  // without it, so the resize trims the trailing NUL.
  DWORD n = ::GetFullPathNameW(in.c_str(), 0, nullptr, nullptr);
  if (n == 0) return cleanPath(path);
  std::wstring full(n, L'\0');
  n = ::GetFullPathNameW(in.c_str(), n, full.data(), nullptr);
  full.resize(n);
  return cleanPath(util::win::narrow(full));
}

std::string joinPath(std::string_view base, std::string_view rel) {
  if (isAbsolutePath(rel) || base.empty()) return cleanPath(rel);
  if (rel.empty()) return cleanPath(base);
  Split r = splitRoot(rel);
  // For base "C:\a" and rel "\x", the base root loses its trailing '\' and the result is "C:\x"; a
  // share base gives "\\srv\sh\x".
  if (r.root == "\\") {
    // Rooted on the base's drive or share.
    Split b = splitRoot(base);
    std::string drive = b.root;
    while (!drive.empty() && isSep(drive.back())) drive.pop_back();
    return cleanPath(drive + std::string(rel));
  }
  std::string s(base);
  s.push_back('\\');
  s.append(rel);
  return cleanPath(s);
}

// Compares case-folded cleaned keys. A folder of "." contains any relative path that neither has a
// root nor climbs out with "..".
bool within(std::string_view path, std::string_view folder) {
  std::string p = pathKey(path), f = pathKey(folder);
  if (p == f) return true;
  if (f == ".") return !isAbsolutePath(p) && splitRoot(p).root.empty() && p != ".." && p.rfind("..\\", 0) != 0;
  // A folder ending in '\' is a root such as "C:\", so a plain prefix test suffices. Otherwise a
  // '\' must follow the prefix, so "C:\ab" is not within "C:\a".
  if (!f.empty() && f.back() == '\\') return p.size() > f.size() && p.compare(0, f.size(), f) == 0;
  return p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '\\';
}

std::string pathKey(std::string_view path) { return lowerCase(cleanPath(path)); }

bool samePath(std::string_view a, std::string_view b) { return pathKey(a) == pathKey(b); }

std::string baseName(std::string_view path) {
  if (path.empty()) return ".";
  std::string c = cleanPath(path);
  if (isRootOnly(c)) return c;
  size_t k = c.find_last_of('\\');
  if (k == std::string::npos) {
    // With no backslash the path is a bare name or "C:name", and the name after the drive is
    // returned.
    Split s = splitRoot(c);  // "C:name"
    return std::string(s.rest);
  }
  return c.substr(k + 1);
}

std::string parentPath(std::string_view path) {
  std::string c = cleanPath(path);
  if (isRootOnly(c)) return c;
  Split s = splitRoot(c);
  size_t k = c.find_last_of('\\');
  // The last '\' lies inside the root, as for "C:\a" (k=2, root size 3), so the root is the
  // parent. For "\\srv\sh\a", k=8 equals the root size and the result is "\\srv\sh".
  if (k == std::string::npos || k + 1 <= s.root.size()) {
    if (!s.root.empty()) return s.root;
    return ".";
  }
  return c.substr(0, k);
}

}  // namespace platform
