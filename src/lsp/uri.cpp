#include "lsp/uri.h"

#include <cctype>

namespace lsp {

namespace {

bool keptInURI(unsigned char c) {
  if (std::isalnum(c)) return true;
  switch (c) {
    case '-': case '_': case '.': case '~': case '$': case '&': case '+':
    case ',': case '/': case ':': case ';': case '=': case '@':
      return true;
    default:
      return false;
  }
}

void percentEncode(std::string& out, std::string_view s) {
  static const char hex[] = "0123456789ABCDEF";
  for (unsigned char c : s) {
    if (keptInURI(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out.push_back(s[i]);
      continue;
    }
    if (i + 2 >= s.size()) return std::nullopt;
    int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  // A NUL would cut the path short wherever it reaches the system.
  if (out.find('\0') != std::string::npos) return std::nullopt;
  return out;
}

bool isSep(char c, PathStyle style) { return c == '/' || (style == PathStyle::Windows && c == '\\'); }

// Length of the volume prefix: "C:" for drive paths, "\\server\share" for UNC paths, 0 otherwise.
size_t volumeLength(std::string_view p, PathStyle style) {
  if (style != PathStyle::Windows) return 0;
  if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') return 2;
  if (p.size() >= 2 && isSep(p[0], style) && isSep(p[1], style)) {
    size_t server = p.find_first_of("\\/", 2);
    if (server == std::string_view::npos) return p.size();
    size_t share = p.find_first_of("\\/", server + 1);
    return share == std::string_view::npos ? p.size() : share;
  }
  return 0;
}

// The path without trailing separators, keeping a root ("/", "C:\", "\\server\share").
std::string_view trimTrailing(std::string_view p, PathStyle style) {
  size_t vol = volumeLength(p, style);
  while (p.size() > vol + 1 && isSep(p.back(), style)) p.remove_suffix(1);
  return p;
}

}  // namespace

PathStyle hostPathStyle() {
#ifdef _WIN32
  return PathStyle::Windows;
#else
  return PathStyle::Posix;
#endif
}

std::string PathToURI(std::string_view path, PathStyle style) {
  std::string p(path);
  if (style == PathStyle::Windows) {
    for (char& c : p) {
      if (c == '\\') c = '/';
    }
    // A UNC path names its server as the URI's host: \\server\share\a -> file://server/share/a.
    // A server called "localhost" would read back as this machine's root, so that one keeps the
    // host-less form file:////localhost/share/a.
    if (p.size() > 2 && p[0] == '/' && p[1] == '/' && p[2] != '/') {
      std::string server = p.substr(2, p.find('/', 2) - 2);
      for (char& c : server) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::string out = "file://";
      percentEncode(out, std::string_view(p).substr(server == "localhost" ? 0 : 2));
      return out;
    }
  }
  if (p.empty() || p[0] != '/') p.insert(p.begin(), '/');
  std::string out = "file://";
  percentEncode(out, p);
  return out;
}

std::string PathToURI(std::string_view path) { return PathToURI(path, hostPathStyle()); }

std::string URIToPath(std::string_view uri, PathStyle style) {
  size_t colon = uri.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(uri.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "file") return {};
  std::string_view rest = uri.substr(colon + 1);
  size_t cut = rest.find_first_of("?#");
  if (cut != std::string_view::npos) rest = rest.substr(0, cut);
  std::string_view host;
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    host = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  auto path = percentDecode(rest);
  auto hostText = percentDecode(host);
  if (!path || !hostText) return {};
  if (style == PathStyle::Posix) return *path;
  std::string p = *path;
  std::string h = *hostText;
  for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!h.empty() && h != "localhost") {
    p = "//" + *hostText + p;  // file://server/share/a -> \\server\share\a
  } else if (p.rfind("//", 0) == 0) {
    // file:////server/share/a: a UNC path written without a host keeps exactly two slashes.
    size_t first = p.find_first_not_of('/');
    p.erase(0, (first == std::string::npos ? p.size() : first) - 2);
  } else if (!p.empty() && p[0] == '/') {
    p.erase(0, 1);  // "/C:/work/a.go" -> "C:/work/a.go"
  }
  for (char& c : p) {
    if (c == '/') c = '\\';
  }
  return p;
}

std::string URIToPath(std::string_view uri) { return URIToPath(uri, hostPathStyle()); }

namespace {

// Splits a path into its parent and its last element, ignoring trailing separators (so the
// element is never empty). Returns false when there is no parent to walk up to.
bool splitLast(const std::string& path, PathStyle style, std::string& parent, std::string& element) {
  size_t vol = volumeLength(path, style);
  std::string_view p = trimTrailing(path, style);
  size_t sep = std::string_view::npos;
  for (size_t i = p.size(); i > vol; --i) {
    if (isSep(p[i - 1], style)) {
      sep = i - 1;
      break;
    }
  }
  if (sep == std::string_view::npos) return false;  // a bare name or a volume alone
  element = std::string(p.substr(sep + 1));
  std::string_view dir = p.substr(0, sep);
  while (dir.size() > vol && isSep(dir.back(), style)) dir.remove_suffix(1);
  // The root keeps its separator: "/" and "C:\" rather than "" and "C:".
  parent = dir.size() == vol ? std::string(p.substr(0, vol + 1)) : std::string(dir);
  return !element.empty();
}

std::string normalizeAt(const std::string& path, PathStyle style, const LongPathQuery& query, int depth) {
  if (depth > 32) return path;
  if (auto longForm = query ? query(path) : std::optional<std::string>(path)) return *longForm;
  std::string parent, element;
  if (!splitLast(path, style, parent, element)) return path;
  if (parent == path || parent == "." || parent.empty()) return path;
  std::string head = normalizeAt(parent, style, query, depth + 1);
  if (head.empty() || !isSep(head.back(), style)) head += style == PathStyle::Windows ? '\\' : '/';
  return head + element;
}

}  // namespace

std::string NormalizePath(std::string_view path, PathStyle style, const LongPathQuery& query) {
  return normalizeAt(std::string(path), style, query, 0);
}

std::string NormalizePath(std::string_view path) {
  // Linux has no short names: a path's long form is the path itself.
  return NormalizePath(path, hostPathStyle(), nullptr);
}

bool IsGoFile(std::string_view path) {
  if (path.size() < 3) return false;
  std::string_view ext = path.substr(path.size() - 3);
  return ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 'g' &&
         std::tolower(static_cast<unsigned char>(ext[2])) == 'o';
}

}  // namespace lsp
