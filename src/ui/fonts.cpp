// The shared font atlas. Font files are read once and kept in memory, so a rebuild only re-rasterises.
// Every size of each kind is one ImFont: the primary face with a symbol face and the CJK face merged
// in (a merged face only adds the glyphs the faces before it lack). Builds after the first run on a
// worker into a fresh atlas; nothing of the current atlas is touched until the swap between frames.
#include "ui/fonts.h"

#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <imgui_freetype.h>
#include <imgui_internal.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "ui/font_patch.h"
#include "ui/loop.h"
#include "ui/startup_trace.h"
#include "util/log.h"
#include "util/utf8.h"
#include "util/signal_stack.h"

namespace ui::fonts {
namespace {

using CodePoints = std::bitset<0x10000>;  // ImWchar is 16 bits: nothing above U+FFFF

struct LoadedFile {
  std::vector<char> bytes;
  int index = 0;
};

struct SizedFont {
  FontKind kind;
  float size;
  ImFont* font;
};

// The faces of one build, resolved through fontconfig on the UI thread.
struct Faces {
  std::shared_ptr<LoadedFile> ui, mono, cjk, symbols;
};

// One finished (or failed) build.
struct Built {
  std::unique_ptr<ImFontAtlas> atlas;
  std::vector<SizedFont> fonts;
  std::unique_ptr<ImVector<ImWchar>> ranges;  // the atlas keeps pointers into it
  CodePoints covered;
  SpareArea spare;  // room for glyphs added in place (font_patch.h)
  std::string error;

  std::vector<ImFont*> fontList() const {
    std::vector<ImFont*> out;
    for (const SizedFont& f : fonts) out.push_back(f.font);
    return out;
  }
};

// A build with room for glyphs added later, or one that only lends its glyphs to another.
enum class Spare { Reserve, None };

// Code points that drawn or typed text needs now are added in place while they are this few; more
// go to a full rebuild on a worker.
constexpr size_t kPatchLimit = 64;

// A build in flight on a worker.
struct Job {
  std::jthread thread;
  std::atomic<bool> done{false};
  Built result;
};

struct State {
  FontSetup setup;
  Built current;
  std::unique_ptr<Built> retired;  // the previous atlas, freed one swap later
  std::unique_ptr<Job> job;
  CodePoints wanted;     // everything asked for
  CodePoints essential;  // built before the first frame: Latin, symbols and the catalog's text
  CodePoints urgent;     // met in drawn or typed text and not in the atlas: added in place
  Faces faces;           // resolved by configure
  std::map<std::string, std::shared_ptr<LoadedFile>> files;  // by path#index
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

// Calls fn with each code point of the text that needs a glyph: control characters are left out,
// and so are code points above U+FFFF (drawn as the fallback glyph); an invalid byte asks for U+FFFD.
template <class Fn>
void forEachGlyph(std::string_view text, Fn&& fn) {
  for (size_t i = 0; i < text.size();) {
    const util::utf8::Decoded d = util::utf8::decode(text, i);
    i += d.len;
    if (d.cp >= 0x20 && d.cp <= 0xFFFF) fn(d.cp);
  }
}

// Marks the text's code points in the set.
void want(CodePoints& set, std::string_view text) {
  forEachGlyph(text, [&](char32_t cp) { set.set(cp); });
}

void wantRanges(CodePoints& set, const ImWchar* ranges) {
  for (; ranges[0]; ranges += 2)
    for (unsigned cp = ranges[0]; cp <= ranges[1]; ++cp) set.set(cp);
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
  in.seekg(0, std::ios::end);
  auto size = static_cast<std::streamoff>(in.tellg());
  in.seekg(0);
  if (size <= 0 || size > (256 << 20)) return nullptr;  // not a font file
  file->bytes.resize(static_cast<size_t>(size));
  if (!in.read(file->bytes.data(), size)) return nullptr;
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
    }
  }
  util::logf("找不到字体: %s", families.size() ? std::string(*families.begin()) : std::string());
  return nullptr;
}

Faces resolveFaces(const FontSetup& st) {
  Faces f;
  f.ui = loadFamily({st.uiFamily, "DejaVu Sans", "sans-serif"});
  f.mono = loadFamily({st.monoFamily, st.monoFallbackFamily, "monospace"});
  f.cjk = loadFamily({st.cjkFamily});
  f.symbols = loadFamily({"DejaVu Sans"});
  if (!f.mono) f.mono = f.ui;
  return f;
}

std::unique_ptr<ImVector<ImWchar>> toRanges(const CodePoints& cps) {
  auto ranges = std::make_unique<ImVector<ImWchar>>();
  for (unsigned cp = 1; cp < 0x10000;) {
    if (!cps.test(cp)) {
      ++cp;
      continue;
    }
    unsigned end = cp;
    while (end + 1 < 0x10000 && cps.test(end + 1)) ++end;
    ranges->push_back(static_cast<ImWchar>(cp));
    ranges->push_back(static_cast<ImWchar>(end));
    cp = end + 1;
  }
  ranges->push_back(0);
  return ranges;
}

void addFace(ImFontAtlas& atlas, const LoadedFile& file, float px, bool merge, const ImWchar* ranges) {
  ImFontConfig cfg;
  cfg.FontData = const_cast<char*>(file.bytes.data());
  cfg.FontDataSize = static_cast<int>(file.bytes.size());
  // ImGui copies font data it does not own (megabytes per size for the CJK face). Claiming ownership
  // makes it use our bytes as they are; the flag is cleared again right after, so it never frees
  // them: they stay in State::files across rebuilds.
  cfg.FontDataOwnedByAtlas = true;
  cfg.FontNo = file.index;
  cfg.SizePixels = px;
  cfg.MergeMode = merge;
  cfg.OversampleH = 1;  // FreeType hints; oversampling only grows the atlas
  cfg.OversampleV = 1;
  cfg.GlyphRanges = ranges;
  atlas.AddFont(&cfg);
  atlas.ConfigData.back().FontDataOwnedByAtlas = false;
}

// Builds a complete atlas. Touches no shared state, so it may run on a worker.
Built buildAtlas(const FontSetup& st, const Faces& faces, const CodePoints& cps, Spare spare) {
  Built b;
  b.covered = cps;
  b.ranges = toRanges(cps);
  b.atlas = std::make_unique<ImFontAtlas>();
  ImFontAtlas& atlas = *b.atlas;
  atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
  float scale = st.scale > 0 ? st.scale : 1;
  auto addKind = [&](FontKind kind, const std::vector<float>& sizes, const std::shared_ptr<LoadedFile>& primary) {
    for (float size : sizes) {
      float px = std::max(4.0f, std::round(size * scale));
      ImFont* f = nullptr;
      if (primary) {
        addFace(atlas, *primary, px, false, b.ranges->Data);
        f = atlas.Fonts.back();
        if (faces.symbols && faces.symbols != primary) addFace(atlas, *faces.symbols, px, true, b.ranges->Data);
        if (faces.cjk) addFace(atlas, *faces.cjk, px, true, b.ranges->Data);
      } else {
        ImFontConfig cfg;
        cfg.SizePixels = px;
        f = atlas.AddFontDefault(&cfg);
      }
      b.fonts.push_back({kind, size, f});
    }
  };
  addKind(FontKind::Ui, st.uiSizes.empty() ? std::vector<float>{13} : st.uiSizes, faces.ui);
  addKind(FontKind::Mono, st.monoSizes, faces.mono);
  if (spare == Spare::Reserve) reserveSpare(atlas, b.spare);
  if (!atlas.Build()) {
    b.error = "字体图集生成失败";
    return b;
  }
  placeSpare(atlas, b.spare);
  // The fallback for code points the faces lack and for those above U+FFFF.
  for (ImFont* f : atlas.Fonts)
    if (f->FindGlyphNoFallback(0xFFFD)) f->FallbackChar = 0xFFFD;
  return b;
}

// Makes a finished build current; the old atlas is kept one more swap for safety.
bool swapIn(Built&& b) {
  State& s = state();
  if (!b.error.empty()) {
    util::logf("%s", b.error);
    // Do not retry the same set over and over: count it as covered.
    s.current.covered |= b.covered;
    return false;
  }
  // What was added in place since the build started is added again to the new atlas.
  s.urgent |= s.current.covered & ~b.covered;
  s.retired = std::make_unique<Built>(std::move(s.current));
  s.current = std::move(b);
  ++s.builds;
  return true;
}

void startJob() {
  State& s = state();
  auto job = std::make_unique<Job>();
  Job* raw = job.get();
  FontSetup setup = s.setup;
  Faces faces = s.faces;
  CodePoints cps = s.wanted;
  job->thread = std::jthread([raw, setup = std::move(setup), faces = std::move(faces), cps] {
    util::ensureSignalStack();
    raw->result = buildAtlas(setup, faces, cps, Spare::Reserve);
    raw->done = true;
    post({});  // wakes the loop so it swaps the atlas in
  });
  s.job = std::move(job);
}

// Joins the build in flight and swaps its atlas in.
bool finishJob() {
  State& s = state();
  s.job->thread.join();
  Built result = std::move(s.job->result);
  s.job.reset();
  return swapIn(std::move(result));
}

// Adds the few code points drawn or typed text needs now to the current atlas, in place.
bool patchUrgent() {
  State& s = state();
  const CodePoints todo = s.urgent & ~s.current.covered;
  s.urgent.reset();
  if (todo.none() || todo.count() > kPatchLimit) return false;
  // The space gives each font's primary face a glyph, without which the builder would not set the
  // font up (no ascent for the merged faces' glyphs); the destination has it already.
  CodePoints lend = todo;
  lend.set(' ');
  Built lender = buildAtlas(s.setup, s.faces, lend, Spare::None);
  if (!lender.error.empty()) return false;
  const std::vector<ImFont*> to = s.current.fontList(), from = lender.fontList();
  if (!copyGlyphs(*s.current.atlas, to, s.current.spare, *lender.atlas, from)) return false;
  // Code points no face has are covered too: a full build would not find them either.
  s.current.covered |= todo;
  ++s.builds;
  return true;
}

bool insideFrame() {
  ImGuiContext* ctx = ImGui::GetCurrentContext();
  return ctx && ctx->WithinFrameScope;
}

}  // namespace

std::optional<FontFile> findFontFile(std::string_view family) {
  if (!FcInit()) return std::nullopt;
  std::string fam(family);
  FcPattern* pat = FcPatternCreate();
  if (!pat) return std::nullopt;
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
  bool sameFamily = fam == "sans-serif" || fam == "serif" || fam == "monospace";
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
  if (s.job) {
    s.job->thread.join();
    s.job.reset();
  }
  s.setup = setup;
  // Before the first frame: Latin, punctuation, arrows, shapes and checks, plus the text added so far
  // (the catalog). The rest of what was asked for follows on a worker.
  static const ImWchar first[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2030, 0x203A, 0x2190, 0x2199,
                                  0x25A0, 0x25FF, 0x2713, 0x2718, 0x2026, 0x2026, 0xFFFD, 0xFFFD, 0};
  wantRanges(s.essential, first);
  s.wanted |= s.essential;
  s.faces = resolveFaces(s.setup);
  startup_trace::mark("fonts-found");
  Built b = buildAtlas(s.setup, s.faces, s.essential, Spare::Reserve);
  if (!b.error.empty()) return util::fail(b.error);
  s.retired.reset();
  swapIn(std::move(b));
  if (setup.commonChinese == CommonChinese::Load) {
    ImFontAtlas ranges;
    wantRanges(s.wanted, ranges.GetGlyphRangesChineseSimplifiedCommon());
  }
  return {};
}

const FontSetup& setup() { return state().setup; }

ImFontAtlas* atlas() { return state().current.atlas.get(); }

ImFont* font(FontKind kind, float size) {
  State& s = state();
  ImFont* best = nullptr;
  float bestDiff = 0;
  for (const SizedFont& f : s.current.fonts) {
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
  return s.current.fonts.empty() ? nullptr : s.current.fonts.front().font;
}

void addText(std::string_view utf8) {
  State& s = state();
  want(s.essential, utf8);
  want(s.wanted, utf8);
}

void noteText(std::string_view utf8) {
  // The common case (every character already in the atlas) costs one bit test per character.
  State& s = state();
  forEachGlyph(utf8, [&](char32_t cp) {
    if (s.current.covered.test(cp)) return;
    s.wanted.set(cp);
    s.urgent.set(cp);
  });
}

std::vector<char32_t> glyphCodePoints(std::string_view utf8) {
  std::vector<char32_t> out;
  forEachGlyph(utf8, [&](char32_t cp) { out.push_back(cp); });
  return out;
}

bool rebuildPending() {
  State& s = state();
  return s.job || (s.current.atlas && (s.wanted & ~s.current.covered).any());
}

bool rebuildIfNeeded(RebuildWait wait) {
  State& s = state();
  if (!s.current.atlas || insideFrame()) return false;
  bool changed = false;
  if (s.job && (s.job->done || wait == RebuildWait::UntilDone)) changed = finishJob();
  changed = patchUrgent() || changed;
  if (!s.job && (s.wanted & ~s.current.covered).any()) {
    startJob();
    if (wait == RebuildWait::UntilDone) changed = finishJob() || changed;
  }
  if (!s.job && !changed) s.retired.reset();
  return changed;
}

bool buildMissingEssentials() {
  State& s = state();
  if (!s.current.atlas || insideFrame() || !(s.essential & ~s.current.covered).any()) return false;
  waitForBuilds();
  Built b = buildAtlas(s.setup, s.faces, s.essential | s.current.covered, Spare::Reserve);
  return swapIn(std::move(b));
}

void waitForBuilds() {
  State& s = state();
  if (!s.job) return;
  s.job->thread.join();
  s.job.reset();
}

int buildCount() { return state().builds; }

}  // namespace ui::fonts
