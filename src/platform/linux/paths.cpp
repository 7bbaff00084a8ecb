// Linux paths: '/' separates, letter case matters, "/" is the only root.
#include <unistd.h>

#include <cerrno>

#include <vector>

#include "platform/paths.h"

namespace platform {

char pathSeparator() { return '/'; }

// Drops empty and "." parts and lets ".." remove the name before it. For example "a/./b//../c"
// becomes "a/c", "../../x" stays "../../x", "/../x" becomes "/x", and "a/.." becomes ".".
std::string cleanPath(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = path[0] == '/';
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view c = path.substr(i, j - i);
    i = j + 1;
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      // ".." cancels only a real name. Above "/" it is dropped, while a relative path keeps it.
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(c);
      }
      continue;
    }
    parts.push_back(c);
  }
  std::string out = rooted ? "/" : "";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out.push_back('/');
    out.append(parts[k]);
  }
  if (out.empty()) out = ".";
  return out;
}

bool isAbsolutePath(std::string_view path) { return !path.empty() && path[0] == '/'; }

std::string absolutePath(std::string_view path) {
  if (isAbsolutePath(path)) return cleanPath(path);
  std::string cwd;
  std::vector<char> buf(4096);
  // On ERANGE the buffer doubles until it passes 1 MiB. On any other error the relative path is
  // returned cleaned instead of absolute.
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE || buf.size() > (1u << 20)) return cleanPath(path);
    buf.resize(buf.size() * 2);
  }
  cwd = buf.data();
  return joinPath(cwd, path);
}

std::string joinPath(std::string_view base, std::string_view rel) {
  // An absolute rel, or an empty base, ignores base.
  if (isAbsolutePath(rel) || base.empty()) return cleanPath(rel);
  if (rel.empty()) return cleanPath(base);
  std::string s(base);
  s.push_back('/');
  s.append(rel);
  return cleanPath(s);
}

bool within(std::string_view path, std::string_view folder) {
  std::string p = cleanPath(path), f = cleanPath(folder);
  if (p == f) return true;
  if (f == "/") return isAbsolutePath(p);
  if (f == ".") return !isAbsolutePath(p) && p != ".." && p.rfind("../", 0) != 0;
  // Requiring '/' after the prefix keeps "/a/bc" from counting as within "/a".
  return p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/';
}

// Letter case matters here, so the cleaned path itself is the key.
std::string pathKey(std::string_view path) { return cleanPath(path); }

bool samePath(std::string_view a, std::string_view b) { return pathKey(a) == pathKey(b); }

std::string baseName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path.empty()) return ".";
  if (path == "/") return "/";
  size_t k = path.rfind('/');
  return std::string(k == std::string_view::npos ? path : path.substr(k + 1));
}

std::string parentPath(std::string_view path) {
  std::string c = cleanPath(path);
  if (c == "/") return "/";
  size_t k = c.rfind('/');
  // A single relative name such as "a" has the parent ".", while "/a" has "/".
  if (k == std::string::npos) return ".";
  if (k == 0) return "/";
  return c.substr(0, k);
}

}  // namespace platform
