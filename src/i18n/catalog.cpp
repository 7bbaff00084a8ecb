// Lookup and language switch of the message catalog (see catalog.h).
#include "i18n/catalog.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>

#include "i18n/catalog_texts.h"

namespace i18n {
namespace {

// Heterogeneous lookup so a string_view key needs no allocation.
struct Hash {
  using is_transparent = void;
  // std::string keys and string_view probes hash the same way; with is_transparent and
  // std::equal_to<>, find takes a string_view directly.
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TextMap = std::unordered_map<std::string, std::string, Hash, std::equal_to<>>;

struct Maps {
  TextMap zh, en;
};

// Built on the first call from the raw rows; initialising a function-local static is thread-safe
// in C++, so concurrent first calls to T are fine. When a key repeats in the rows, emplace keeps
// the first row's texts.
const Maps& maps() {
  static const Maps m = [] {
    Maps out;
    for (size_t i = 0; i < detail::kCatalogRowCount; ++i) {
      const auto& r = detail::kCatalogRows[i];
      out.zh.emplace(r.key, r.zh);
      out.en.emplace(r.key, r.en);
    }
    return out;
  }();
  return m;
}

std::shared_mutex langMu;
// Read under a shared lock by T and Lang, written under a unique lock by SetLang.
bool english = false;  // guarded by langMu; false means "zh-CN"

// Keys asked for but absent: kept so T can hand out a stable reference to the key itself.
std::mutex missingMu;
std::unordered_set<std::string, Hash, std::equal_to<>> missing;

// The set owns each missing key; elements of an unordered_set keep their addresses across
// rehashing, so the returned reference lasts the whole process, and repeated misses of one key
// return the same string.
const std::string& missingKey(std::string_view key) {
  std::lock_guard lock(missingMu);
  auto it = missing.find(key);
  if (it == missing.end()) it = missing.emplace(key).first;
  return *it;
}

const std::string* lookup(const TextMap& m, std::string_view key) {
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

}  // namespace

// The flag is read under the lock, which is released before lookup; the maps never change, so the
// lookup itself needs no lock. A Chinese miss has no further fallback and goes straight to the
// key.
const std::string& T(std::string_view key) {
  bool en;
  {
    std::shared_lock lock(langMu);
    en = english;
  }
  const Maps& m = maps();
  if (const std::string* s = lookup(en ? m.en : m.zh, key)) return *s;
  if (en) {
    if (const std::string* s = lookup(m.zh, key)) return *s;
  }
  return missingKey(key);
}

std::string Lang() {
  std::shared_lock lock(langMu);
  return std::string(english ? kLangEn : kLangZh);
}

bool SetLang(std::string_view code) {
  if (code != kLangZh && code != kLangEn) return false;
  std::unique_lock lock(langMu);
  english = code == kLangEn;
  return true;
}

// Any code other than the two exact codes gives null, as does an absent key.
const std::string* findText(std::string_view code, std::string_view key) {
  if (code == kLangZh) return lookup(maps().zh, key);
  if (code == kLangEn) return lookup(maps().en, key);
  return nullptr;
}

// Each row adds its English text, then its Chinese one, so the list is twice the row count long;
// repeated texts are kept.
std::vector<std::string_view> allTexts() {
  std::vector<std::string_view> out;
  out.reserve(detail::kCatalogRowCount * 2);
  for (size_t i = 0; i < detail::kCatalogRowCount; ++i) {
    out.emplace_back(detail::kCatalogRows[i].en);
    out.emplace_back(detail::kCatalogRows[i].zh);
  }
  return out;
}

}  // namespace i18n
