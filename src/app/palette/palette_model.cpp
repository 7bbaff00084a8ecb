// The palette's pure steps (see palette_model.h).
#include "app/palette/palette_model.h"

#include <algorithm>

#include "app/palette/fuzzy.h"
#include "lsp/uri.h"
#include "platform/paths.h"
#include "util/strings.h"

namespace app::palette {

std::vector<PaletteItem> quickResults(const std::string& root, const std::vector<std::string>& files,
                                      std::string_view query, int limit) {
  // Hits point into `files`, so no path is copied until it becomes a row.
  struct Scored {
    const std::string* rel;
    int score;
  };
  std::vector<Scored> hits;
  // The query is lower-cased once for all files.
  const FuzzyQuery q(query);
  for (const std::string& f : files) {
    if (auto s = q.score(f)) hits.push_back({&f, *s});
  }
  // Higher scores come first, and equal scores go by the relative path's bytes, so the order is
  // the same on every run.
  const auto better = [](const Scored& a, const Scored& b) {
    if (a.score != b.score) return a.score > b.score;
    return *a.rel < *b.rel;
  };
  // A negative limit keeps nothing; with 5 hits and a limit of 60, keep is 5.
  const size_t keep = std::min(hits.size(), static_cast<size_t>(std::max(limit, 0)));
  // Only the first keep hits are put in order, which spares a full sort when thousands of files
  // match and 60 rows are shown.
  std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(keep), hits.end(), better);
  std::vector<PaletteItem> out;
  out.reserve(keep);
  const char sep = platform::pathSeparator();
  for (size_t i = 0; i < keep; ++i) {
    const std::string& rel = *hits[i].rel;
    // For "src/app/main.cpp" the Label is "main.cpp" and the Hint is "src/app" with the system's
    // separator; a file at the root gets the Hint ".".
    const size_t slash = rel.rfind('/');
    PaletteItem it;
    it.Kind = ItemKind::File;
    it.Path = platform::joinPath(root, rel);
    it.Label = slash == std::string::npos ? rel : rel.substr(slash + 1);
    it.Hint = slash == std::string::npos ? "." : rel.substr(0, slash);
    std::replace(it.Hint.begin(), it.Hint.end(), '/', sep);
    out.push_back(std::move(it));
  }
  return out;
}

void moveSel(PaletteState& p, int delta) {
  const int n = static_cast<int>(p.items.size());
  // Without items the selection is left as it is.
  if (n == 0) return;
  p.sel += delta;
  // The ends wrap: from 0 with -1 the selection goes to n-1, and from n-1 with +1 it goes back to
  // 0.
  if (p.sel < 0) p.sel = n - 1;
  if (p.sel >= n) p.sel = 0;
}

std::vector<PaletteItem> filterList(const std::vector<PaletteItem>& all, ListMode mode, std::string_view query) {
  // A query of only spaces counts as blank and returns the whole list.
  const std::string q = lowerText(util::trim(query));
  if (q.empty()) return all;
  // Both the field and the query are lower-cased, so matching ignores case; each field is lowered
  // again on every call.
  const auto has = [&q](const std::string& field) { return lowerText(field).find(q) != std::string::npos; };
  std::vector<PaletteItem> out;
  for (const PaletteItem& it : all) {
    bool keep = has(it.Label);
    if (!keep && mode == ListMode::Recent) keep = has(it.Hint);
    if (!keep && mode == ListMode::References) keep = has(it.Text);
    if (keep) out.push_back(it);
  }
  return out;
}

std::string symbolKindName(int64_t kind) {
  // Kinds that share a name fall through to one return; any other value gets the generic name.
  switch (kind) {
    case 2:
    case 3:
    case 4:
    case 23: return "模块/包/命名空间";
    case 5: return "类";
    case 6: return "方法";
    case 7:
    case 8: return "属性/字段";
    case 9: return "构造函数";
    case 10: return "枚举";
    case 11: return "接口";
    case 12: return "函数";
    case 13: return "变量";
    case 14: return "常量";
    case 22: return "结构体";
    case 26: return "类型参数";
    default: return "符号";
  }
}

namespace {

// `path` relative to `folder` with "/" separators; the caller knows it lies within.
std::string relativeSlash(const std::string& path, const std::string& folder) {
  const std::string p = platform::cleanPath(path);
  const std::string f = platform::cleanPath(folder);
  // A path equal to the folder gives an empty result; separators left at the front are dropped, so
  // "/w/src/a.cc" under "/w" becomes "src/a.cc".
  std::string rel = p.size() > f.size() ? p.substr(f.size()) : std::string();
  while (!rel.empty() && (rel.front() == '/' || rel.front() == '\\')) rel.erase(0, 1);
  std::replace(rel.begin(), rel.end(), '\\', '/');
  return rel;
}

}  // namespace

std::vector<PaletteItem> symbolRows(const std::string& root, const std::vector<lsp::SymbolInformation>& symbols) {
  std::vector<PaletteItem> out;
  // Without a root no symbol can be placed, so the result is empty.
  if (root.empty()) return out;
  for (const auto& s : symbols) {
    const std::string path = lsp::URIToPath(s.Location.URI);
    // Symbols whose URI gives no path, or whose file lies outside the workspace, are dropped.
    if (path.empty() || !platform::within(path, root)) continue;
    const std::string rel = relativeSlash(path, root);
    PaletteItem it;
    it.Kind = ItemKind::Line;
    it.Path = path;
    it.Line = static_cast<int>(s.Location.Range.Start.Line) + 1;
    it.Label = symbolKindName(s.Kind) + " · " + rel;
    it.Hint = rel + " " + s.ContainerName;
    it.Text = s.Name;
    out.push_back(std::move(it));
  }
  return out;
}

}  // namespace app::palette
