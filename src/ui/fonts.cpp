// The shared font atlas. Font files are read once and kept in memory, so a rebuild only re-rasterises.
// Every size of each kind is one ImFont: the primary face with a symbol face and the CJK face merged
// in (a merged face only adds the glyphs the faces before it lack).
#include "ui/fonts.h"

#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <imgui_freetype.h>
#include <imgui_internal.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "util/log.h"

namespace ui::fonts {
namespace {

struct LoadedFile {
  std::vector<char> bytes;
  int index = 0;
};

struct SizedFont {
  FontKind kind;
  float size;
  ImFont* font;
};

struct State {
  FontSetup setup;
  std::unique_ptr<ImFontAtlas> atlas;
  std::vector<SizedFont> fonts;
  // Code points asked for so far (never above U+FFFF: ImWchar is 16 bits).
  std::bitset<0x10000> wanted;
  ImVector<ImWchar> ranges;
  std::map<std::string, std::shared_ptr<LoadedFile>> files;  // by path
  bool pending = false;
  int builds = 0;
};

State& state() {
  static State s;
  return s;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Decodes one UTF-8 sequence at s[i]; invalid bytes yield U+FFFD and advance by one.
char32_t nextCodePoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp;
}

// Marks the text's code points as wanted; true when one was new.
bool want(std::string_view text) {
  State& s = state();
  bool added = false;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = nextCodePoint(text, i);
    if (cp < 0x20 || cp > 0xFFFF) continue;  // above U+FFFF: drawn as the fallback glyph
    if (!s.wanted.test(cp)) {
      s.wanted.set(cp);
      added = true;
    }
  }
  return added;
}

void wantRanges(const ImWchar* ranges) {
  State& s = state();
  for (; ranges[0]; ranges += 2)
    for (unsigned cp = ranges[0]; cp <= ranges[1]; ++cp) s.wanted.set(cp);
}

std::shared_ptr<LoadedFile> loadFile(const FontFile& f) {
  State& s = state();
  std::string key = f.path + "#" + std::to_string(f.index);
  auto it = s.files.find(key);
  if (it != s.files.end()) return it->second;
  std::ifstream in(f.path, std::ios::binary);
  if (!in) {
    util::logf("字体文件打不开: %s", f.path);
    return nullptr;
  }
  auto file = std::make_shared<LoadedFile>();
  file->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  file->index = f.index;
  if (file->bytes.empty()) return nullptr;
  s.files[key] = file;
  return file;
}

// The first family of the list that fontconfig has.
std::shared_ptr<LoadedFile> loadFamily(std::initializer_list<std::string_view> families) {
  for (std::string_view fam : families) {
    if (fam.empty()) continue;
    if (auto f = findFontFile(fam)) {
      if (auto file = loadFile(*f)) return file;
    } else {
      util::logf("找不到字体: %s", std::string(fam));
    }
  }
  return nullptr;
}

void buildRanges() {
  State& s = state();
  s.ranges.clear();
  for (unsigned cp = 1; cp < 0x10000;) {
    if (!s.wanted.test(cp)) {
      ++cp;
      continue;
    }
    unsigned end = cp;
    while (end + 1 < 0x10000 && s.wanted.test(end + 1)) ++end;
    s.ranges.push_back(static_cast<ImWchar>(cp));
    s.ranges.push_back(static_cast<ImWchar>(end));
    cp = end + 1;
  }
  s.ranges.push_back(0);
}

void addFace(const std::shared_ptr<LoadedFile>& file, float px, bool merge) {
  State& s = state();
  ImFontConfig cfg;
  cfg.FontData = file->bytes.data();
  cfg.FontDataSize = static_cast<int>(file->bytes.size());
  cfg.FontDataOwnedByAtlas = false;  // the bytes stay in State::files across rebuilds
  cfg.FontNo = file->index;
  cfg.SizePixels = px;
  cfg.MergeMode = merge;
  cfg.OversampleH = 1;  // FreeType hints; oversampling only grows the atlas
  cfg.OversampleV = 1;
  cfg.GlyphRanges = s.ranges.Data;
  s.atlas->AddFont(&cfg);
}

util::Status build() {
  State& s = state();
  const FontSetup& st = s.setup;
  if (!s.atlas) s.atlas = std::make_unique<ImFontAtlas>();
  ImFontAtlas& atlas = *s.atlas;
  atlas.Clear();
  s.fonts.clear();
  atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
  buildRanges();

  auto ui = loadFamily({st.uiFamily, "DejaVu Sans", "sans-serif"});
  auto mono = loadFamily({st.monoFamily, st.monoFallbackFamily, "monospace"});
  auto cjk = loadFamily({st.cjkFamily});
  auto symbols = loadFamily({"DejaVu Sans"});
  if (!mono) mono = ui;
  float scale = st.scale > 0 ? st.scale : 1;

  auto addKind = [&](FontKind kind, const std::vector<float>& sizes, const std::shared_ptr<LoadedFile>& primary) {
    for (float size : sizes) {
      float px = std::round(size * scale);
      if (px < 4) px = 4;
      ImFont* f = nullptr;
      if (primary) {
        addFace(primary, px, false);
        f = atlas.Fonts.back();
        if (symbols && symbols != primary) addFace(symbols, px, true);
        if (cjk) addFace(cjk, px, true);
      } else {
        ImFontConfig cfg;
        cfg.SizePixels = px;
        f = atlas.AddFontDefault(&cfg);
      }
      s.fonts.push_back({kind, size, f});
    }
  };
  std::vector<float> uiSizes = st.uiSizes.empty() ? std::vector<float>{13} : st.uiSizes;
  addKind(FontKind::Ui, uiSizes, ui);
  addKind(FontKind::Mono, st.monoSizes, mono);
  if (!atlas.Build()) {
    s.fonts.clear();
    return util::fail("字体图集生成失败");
  }
  // The fallback for code points the faces lack and for those above U+FFFF.
  for (ImFont* f : atlas.Fonts)
    if (f->FindGlyphNoFallback(0xFFFD)) f->FallbackChar = 0xFFFD;
  ++s.builds;
  s.pending = false;
  return {};
}

}  // namespace

std::optional<FontFile> findFontFile(std::string_view family) {
  if (!FcInit()) return std::nullopt;
  std::string fam(family);
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(fam.c_str()));
  if (!pat) return std::nullopt;
  FcPatternDel(pat, FC_FAMILY);
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(fam.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  if (!match) return std::nullopt;
  std::optional<FontFile> out;
  // A generic name ("sans-serif", "monospace") accepts whatever the system maps it to.
  bool generic = fam == "sans-serif" || fam == "serif" || fam == "monospace";
  bool sameFamily = generic;
  FcChar8* name = nullptr;
  for (int i = 0; !sameFamily && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    sameFamily = equalsIgnoreCase(reinterpret_cast<const char*>(name), fam);
  FcChar8* file = nullptr;
  int index = 0;
  if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    out = FontFile{reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(match);
  return out;
}

util::Status configure(const FontSetup& setup) {
  State& s = state();
  s.setup = setup;
  // Latin, general punctuation, arrows and shapes the UI uses, and common simplified Chinese.
  static const ImWchar extra[] = {0x2000, 0x206F, 0x2190, 0x21FF, 0x2500, 0x25FF, 0x2600, 0x26FF, 0xFFFD, 0xFFFD, 0};
  ImFontAtlas probeAtlas;
  wantRanges(probeAtlas.GetGlyphRangesDefault());
  wantRanges(probeAtlas.GetGlyphRangesChineseSimplifiedCommon());
  wantRanges(extra);
  return build();
}

const FontSetup& setup() { return state().setup; }

ImFontAtlas* atlas() { return state().atlas.get(); }

ImFont* font(FontKind kind, float size) {
  State& s = state();
  ImFont* best = nullptr;
  float bestDiff = 0;
  for (const SizedFont& f : s.fonts) {
    if (f.kind != kind) continue;
    float d = std::fabs(f.size - size);
    if (!best || d < bestDiff) {
      best = f.font;
      bestDiff = d;
    }
  }
  return best ? best : defaultFont();
}

ImFont* defaultFont() {
  State& s = state();
  return s.fonts.empty() ? nullptr : s.fonts.front().font;
}

void addText(std::string_view utf8) {
  if (want(utf8)) state().pending = true;
}

void noteText(std::string_view utf8) {
  State& s = state();
  // The common case (every character already wanted) costs one bit test per character.
  if (want(utf8)) s.pending = true;
}

bool rebuildPending() { return state().pending; }

bool rebuildIfNeeded() {
  State& s = state();
  if (!s.pending || !s.atlas) return false;
  if (ImGui::GetCurrentContext() && ImGui::GetCurrentContext()->WithinFrameScope) {
    return false;  // inside a frame: the rebuild waits for the end of it
  }
  auto st = build();
  if (!st) {
    util::logf("%s", st.error());
    s.pending = false;
    return false;
  }
  return true;
}

int buildCount() { return state().builds; }

}  // namespace ui::fonts
