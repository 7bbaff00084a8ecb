// Tab labels (see tab_labels.h). Letter case is compared in ASCII: file names that differ only in
// the case of other letters are told apart by their folders as well, which is what the label is for.
#include "app/tabs/tab_labels.h"

#include <unordered_map>

#include "util/strings.h"

namespace app::tabs {
namespace {

std::vector<std::string> segments(std::string_view path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  return util::split(p, "/");
}

// The last k segments joined by "/", lower-cased for comparison when asked.
std::string tail(const std::vector<std::string>& segs, size_t k) {
  std::string out;
  for (size_t i = segs.size() - k; i < segs.size(); ++i) {
    if (!out.empty() || i > segs.size() - k) out += '/';
    out += segs[i];
  }
  return out;
}

std::string baseKey(std::string_view path) {
  std::vector<std::string> segs = segments(path);
  return segs.empty() ? std::string() : util::toLowerAscii(segs.back());
}

}  // namespace

std::string shortestUniqueSuffix(std::string_view path, const std::vector<std::string>& others) {
  const std::vector<std::string> segs = segments(path);
  const std::string base = baseKey(path);
  std::vector<std::vector<std::string>> rivals;
  for (const std::string& o : others)
    if (o != path && baseKey(o) == base) rivals.push_back(segments(o));
  for (size_t k = 2; k <= segs.size(); ++k) {
    const std::string candidate = tail(segs, k);
    const std::string key = util::toLowerAscii(candidate);
    bool shared = false;
    for (const auto& r : rivals)
      if (r.size() >= k && util::toLowerAscii(tail(r, k)) == key) shared = true;
    if (!shared) return candidate;
  }
  return tail(segs, segs.size());
}

std::vector<std::string> tabLabels(const std::vector<std::string>& paths) {
  // Base names once per path; only paths that share theirs with another need the longer label.
  std::vector<std::string> bases, keys;
  bases.reserve(paths.size());
  keys.reserve(paths.size());
  std::unordered_map<std::string, int> count;
  for (const std::string& p : paths) {
    const size_t cut = p.find_last_of("/\\");
    bases.push_back(cut == std::string::npos ? p : p.substr(cut + 1));
    keys.push_back(util::toLowerAscii(bases.back()));
    ++count[keys.back()];
  }
  std::vector<std::string> out;
  out.reserve(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    if (count[keys[i]] < 2) {
      out.push_back(bases[i]);
      continue;
    }
    std::vector<std::string> twins;
    for (size_t j = 0; j < paths.size(); ++j)
      if (j != i && keys[j] == keys[i]) twins.push_back(paths[j]);
    out.push_back(shortestUniqueSuffix(paths[i], twins));
  }
  return out;
}

}  // namespace app::tabs
