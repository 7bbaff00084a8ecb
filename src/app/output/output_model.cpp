// The output model (see output_model.h).
#include "app/output/output_model.h"

#include <cstdio>

#include "platform/paths.h"
#include "util/strings.h"
#include "util/utf8.h"

namespace app::output {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads a run of digits at `pos` as a positive int; the end of the run in *end.
std::optional<int> readNumber(std::string_view s, size_t pos, size_t* end) {
  size_t i = pos;
  long long v = 0;
  while (i < s.size() && isDigit(s[i])) {
    v = v * 10 + (s[i] - '0');
    // Values above 1,000,000,000 are refused before they can overflow an int; *end is then left
    // unset.
    if (v > 1'000'000'000) return std::nullopt;
    ++i;
  }
  *end = i;
  if (i == pos) return std::nullopt;
  return static_cast<int>(v);
}

bool plausiblePath(std::string_view p) {
  if (p.empty()) return false;
  for (char c : p)
    if (isBlank(c)) return false;
  // A path needs a '.', '/' or '\' and no blank: "a.go" passes, "error" does not.
  return p.find_first_of("./\\") != std::string_view::npos;
}

// tsc: "a.ts(3,5): error TS…".
std::optional<SourceLoc> tscLoc(std::string_view s) {
  size_t open = s.find('(');
  if (open == std::string_view::npos || open == 0) return std::nullopt;
  size_t end = 0;
  auto line = readNumber(s, open + 1, &end);
  if (!line || *line <= 0 || end >= s.size() || s[end] != ',') return std::nullopt;
  auto col = readNumber(s, end + 1, &end);
  if (!col || end + 1 >= s.size() || s[end] != ')' || s[end + 1] != ':') return std::nullopt;
  std::string_view path = s.substr(0, open);
  if (!plausiblePath(path)) return std::nullopt;
  return SourceLoc{std::string(path), *line, *col};
}

// Python: `File "a.py", line 3, in f`.
std::optional<SourceLoc> pythonLoc(std::string_view s) {
  if (!util::startsWith(s, "File \"")) return std::nullopt;
  // 6 is the length of the opening `File "`; an empty name between the quotes is refused.
  size_t close = s.find('"', 6);
  if (close == std::string_view::npos || close == 6) return std::nullopt;
  std::string_view rest = s.substr(close + 1);
  if (!util::startsWith(rest, ", line ")) return std::nullopt;
  size_t end = 0;
  auto line = readNumber(rest, 7, &end);
  if (!line || *line <= 0) return std::nullopt;
  return SourceLoc{std::string(s.substr(6, close - 6)), *line, 0};
}

// PHP: "PHP Parse error: … in /w/a.php on line 3".
std::optional<SourceLoc> phpLoc(std::string_view s) {
  size_t on = s.rfind(" on line ");
  if (on == std::string_view::npos) return std::nullopt;
  size_t end = 0;
  // The last " on line " (9 characters) is used, and its number must end the text or be followed
  // by a blank.
  auto line = readNumber(s, on + 9, &end);
  if (!line || *line <= 0 || (end < s.size() && !isBlank(s[end]))) return std::nullopt;
  size_t in = s.rfind(" in ", on);
  if (in == std::string_view::npos) return std::nullopt;
  std::string_view path = s.substr(in + 4, on - in - 4);
  if (!plausiblePath(path)) return std::nullopt;
  return SourceLoc{std::string(path), *line, 0};
}

}  // namespace

std::optional<SourceLoc> splitLoc(std::string_view s) {
  size_t colon = std::string_view::npos;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    // The first ':' followed by a digit ends the path, so in "C:\w\a.go:3" the drive's colon is
    // passed over.
    if (s[i] == ':' && isDigit(s[i + 1])) {
      colon = i;
      break;
    }
  }
  if (colon == std::string_view::npos) return std::nullopt;
  size_t end = 0;
  auto line = readNumber(s, colon + 1, &end);
  if (!line || *line <= 0) return std::nullopt;
  int col = 0;
  if (end + 1 < s.size() && s[end] == ':' && isDigit(s[end + 1])) {
    auto c = readNumber(s, end + 1, &end);
    if (!c) return std::nullopt;
    col = *c;
  }
  std::string_view path = s.substr(0, colon);
  if (!plausiblePath(path)) return std::nullopt;
  if (end < s.size() && !isBlank(s[end]) && s[end] != ':') return std::nullopt;
  return SourceLoc{std::string(path), *line, col};
}

std::optional<SourceLoc> findLoc(std::string_view s) {
  if (auto l = splitLoc(s)) return l;
  if (util::startsWith(s, "at ")) {
    std::string_view rest = util::trimLeft(s.substr(3));
    // node: "at f (/w/a.js:3:9)"; the location is inside the parentheses.
    if (!rest.empty() && rest.back() == ')') {
      size_t open = rest.rfind('(');
      if (open != std::string_view::npos) {
        // The text between the last '(' and the closing ')', without either parenthesis.
        if (auto l = splitLoc(rest.substr(open + 1, rest.size() - open - 2))) return l;
      }
    }
    if (auto l = splitLoc(rest)) return l;
  }
  if (util::startsWith(s, "--> ")) {
    if (auto l = splitLoc(util::trimLeft(s.substr(4)))) return l;
  }
  if (auto l = tscLoc(s)) return l;
  if (auto l = pythonLoc(s)) return l;
  return phpLoc(s);
}

Parsed parseOutLine(std::string_view text) {
  std::string_view t = text;
  while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
  // A location is tested first, so "FAIL a.go:3" is an error with a location.
  if (auto l = findLoc(t)) return {OutKind::Error, std::move(l)};
  if (util::startsWith(text, "# ")) return {OutKind::Header, {}};
  if (util::startsWith(text, "ok  ") || util::startsWith(text, "ok\t")) return {OutKind::Success, {}};
  if (util::startsWith(text, "FAIL") || util::startsWith(text, "panic:")) return {OutKind::Error, {}};
  if (util::startsWith(text, "---") || util::startsWith(text, "===")) return {OutKind::Notice, {}};
  return {OutKind::Plain, {}};
}

std::string fmtDur(std::chrono::nanoseconds d) {
  using namespace std::chrono;
  char buf[32];
  if (d < seconds(1)) {
    std::snprintf(buf, sizeof buf, "%lldms", static_cast<long long>(duration_cast<milliseconds>(d).count()));
  } else if (d < minutes(1)) {
    std::snprintf(buf, sizeof buf, "%.1fs", duration<double>(d).count());
  } else {
    long long s = duration_cast<seconds>(d).count();
    std::snprintf(buf, sizeof buf, "%lldm%02llds", s / 60, s % 60);
  }
  return buf;
}

void OutputList::setContext(RunContext ctx) {
  ctx_ = std::move(ctx);
  base_ = ctx_.dir.empty() ? nullptr : std::make_shared<const std::string>(ctx_.dir);
  // Lines before the new context are no longer candidates for a later go test package line.
  pendingFrom_ = appended();
}

void OutputList::appendKind(std::string_view text, OutKind kind, TimePoint at) {
  OutLine l;
  // Always sanitised; these lines get no location and no Base, and are trimmed only by the next
  // append.
  l.Text = util::utf8::sanitize(text);
  l.Kind = kind;
  l.At = at;
  bytes_ += l.Text.size();
  lines_.push_back(std::move(l));
}

OutLine OutputList::prepare(std::string_view text) {
  OutLine l;
  l.Text = util::utf8::isValid(text) ? std::string(text) : util::utf8::sanitize(text);
  Parsed p = parseOutLine(l.Text);
  l.Kind = p.kind;
  l.Loc = std::move(p.loc);
  return l;
}

void OutputList::append(std::string_view text) { appendPrepared(prepare(text)); }

void OutputList::appendPrepared(OutLine l) {
  l.Base = base_;
  bytes_ += l.Text.size();
  lines_.push_back(std::move(l));
  // go test names the package after its failures: "FAIL\t<pkg>\t0.01s" or "ok  \t<pkg>\t0.01s".
  std::string_view t = lines_.back().Text;
  if (util::startsWith(t, "FAIL\t") || util::startsWith(t, "ok  \t")) {
    // Both prefixes are 5 bytes; the package runs to the next tab, or to the end when there is
    // none.
    t.remove_prefix(5);
    settleGoTestLines(std::string(t.substr(0, t.find('\t'))));
  }
  trim();
}

void OutputList::settleGoTestLines(std::string_view pkg) {
  const uint64_t first = pendingFrom_;
  // The settled range ends with this FAIL/ok line, and the next starts after it even when the
  // package lies outside the module.
  pendingFrom_ = appended();
  if (ctx_.modulePath.empty() || ctx_.moduleDir.empty()) return;
  std::string_view mod = ctx_.modulePath;
  std::string dir;
  // With module example.com/m in /w, package example.com/m gives /w and example.com/m/calc gives
  // /w/calc; any other package settles nothing.
  if (pkg == mod) {
    dir = ctx_.moduleDir;
  } else if (util::startsWith(pkg, mod) && pkg.size() > mod.size() && pkg[mod.size()] == '/') {
    dir = platform::joinPath(ctx_.moduleDir, pkg.substr(mod.size() + 1));
  } else {
    return;
  }
  auto base = std::make_shared<const std::string>(dir);
  // Lines already trimmed are skipped: the deque holds sequence numbers from dropped_ on, so seq -
  // dropped_ is the index.
  for (uint64_t seq = std::max(first, dropped_); seq < appended(); ++seq) {
    OutLine& l = lines_[static_cast<size_t>(seq - dropped_)];
    // Only go test's bare file names ("    calc_test.go:7: …") are relative to the package.
    if (l.Loc && l.Loc->Path.find_first_of("/\\") == std::string::npos) l.Base = base;
  }
}

void OutputList::trim() {
  // One line is kept even when it alone exceeds the byte cap; each drop bumps dropped_, so
  // appended() never goes back.
  while (lines_.size() > 1 && (lines_.size() > kMaxLines || bytes_ > kMaxBytes)) {
    bytes_ -= lines_.front().Text.size();
    lines_.pop_front();
    ++dropped_;
  }
}

void OutputList::clear() {
  // Cleared lines count as dropped, so appended() is unchanged and the view does not start
  // following again.
  dropped_ += lines_.size();
  lines_.clear();
  bytes_ = 0;
}

std::string OutputList::resolve(const OutLine& line, const std::string& root) {
  if (!line.Loc) return {};
  const std::string& p = line.Loc->Path;
  // An absolute path is only cleaned; a relative one is joined to the line's Base, or the root
  // when Base is null.
  if (platform::isAbsolutePath(p)) return platform::cleanPath(p);
  const std::string& base = line.Base ? *line.Base : root;
  return platform::cleanPath(platform::joinPath(base, p));
}

}  // namespace app::output
