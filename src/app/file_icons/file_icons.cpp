// The name and extension tables of the file icons and their lookup (see file_icons.h).
#include "app/file_icons/file_icons.h"

#include <algorithm>
#include <string>

#include "util/strings.h"

namespace app::file_icons {
namespace {

using ui::rgb;

// A vector glyph with its own tint: dark is used on dark backgrounds and light on light ones (see
// Tint::color). ink stays empty because drawFileIcon reads ink only for LetterMark.
constexpr FileIcon glyph(Glyph g, uint32_t dark, uint32_t light) {
  return FileIcon{.glyph = g, .letters = {}, .role = TintRole::Own, .tint = {rgb(dark), rgb(light)}, .ink = {}};
}
// Letters from the pixel font drawn in the tint colour; the tables below use one to three letters.
constexpr FileIcon mono(std::string_view letters, uint32_t dark, uint32_t light) {
  return FileIcon{
      .glyph = Glyph::Monogram, .letters = letters, .role = TintRole::Own, .tint = {rgb(dark), rgb(light)}, .ink = {}};
}
// Letters in ink on a filled square. The fill changes with the theme, while ink is the same colour
// for both.
constexpr FileIcon mark(std::string_view letters, uint32_t ink, uint32_t fillDark, uint32_t fillLight) {
  return FileIcon{.glyph = Glyph::LetterMark,
                  .letters = letters,
                  .role = TintRole::Own,
                  .tint = {rgb(fillDark), rgb(fillLight)},
                  .ink = {rgb(ink), rgb(ink)}};
}

constexpr FileIcon kGo = mono("GO", 0x3FC5DE, 0x0F8CA8);
constexpr FileIcon kPhp = mono("PHP", 0x8892BF, 0x6A73A6);
constexpr FileIcon kPy = mono("PY", 0x5BA0D0, 0x2E6C9E);
constexpr FileIcon kRs = mono("RS", 0xDEA584, 0xA85C32);
constexpr FileIcon kJava = mono("JV", 0xE8B27A, 0xB26B22);
constexpr FileIcon kRb = mono("RB", 0xE05C55, 0xC0302A);
constexpr FileIcon kVue = mono("V", 0x41B883, 0x2F8F63);
constexpr FileIcon kKt = mono("KT", 0xA97BFF, 0x7B52C9);
constexpr FileIcon kCs = mono("CS", 0xB98FD6, 0x68217A);
constexpr FileIcon kC = mono("C", 0x7C8CD6, 0x4054A8);
constexpr FileIcon kCpp = mono("CP", 0x5B9BD5, 0x00599C);
// Entries share these constants, so .ts and .tsx, or .js, .jsx, .mjs and .cjs, always look the
// same.
constexpr FileIcon kTs = mark("TS", 0xFFFFFF, 0x3178C6, 0x2F74C0);
constexpr FileIcon kJs = mark("JS", 0x1B1E24, 0xF7DF1E, 0xE8C81E);
// kGoModule serves the whole names go.mod and go.sum as well as the extensions .mod and .sum.
constexpr FileIcon kGoModule = glyph(Glyph::CodeBrackets, 0x61AFEF, 0x0969DA);
constexpr FileIcon kHtml = glyph(Glyph::CodeBrackets, 0xE9704B, 0xC7462A);
constexpr FileIcon kXml = glyph(Glyph::CodeBrackets, 0xC8A2E0, 0x7A3FA0);
constexpr FileIcon kGit = glyph(Glyph::Branch, 0xF14E32, 0xC0392B);
constexpr FileIcon kDocker = glyph(Glyph::Gear, 0x4FA3E3, 0x2496ED);
constexpr FileIcon kMake = glyph(Glyph::Gear, 0x9AA7B4, 0x4A5560);
constexpr FileIcon kYaml = glyph(Glyph::Gear, 0xE08A8A, 0xA33A3A);
constexpr FileIcon kConfig = glyph(Glyph::Gear, 0xB3B9C4, 0x5A6270);
constexpr FileIcon kGradle = glyph(Glyph::Gear, 0x7AC6A8, 0x2F7D5E);
constexpr FileIcon kLock = glyph(Glyph::Padlock, 0xC9A227, 0x7A5F00);
constexpr FileIcon kJson = glyph(Glyph::Braces, 0xD9C46B, 0x8A7320);
constexpr FileIcon kCss = glyph(Glyph::Hash, 0x4FA3E3, 0x0B6BA8);
constexpr FileIcon kScss = glyph(Glyph::Hash, 0xD07CA8, 0xA0457A);
constexpr FileIcon kSql = glyph(Glyph::Database, 0xE3A45B, 0xB06B1B);
constexpr FileIcon kShell = glyph(Glyph::Terminal, 0x7FCF7F, 0x2E7D32);
constexpr FileIcon kBatch = glyph(Glyph::Terminal, 0x9AA7B4, 0x4A5560);
constexpr FileIcon kPowerShell = glyph(Glyph::Terminal, 0x6BA8E8, 0x1F4E9C);
constexpr FileIcon kText = glyph(Glyph::PageArrow, 0x9FB3C8, 0x4A5A6A);
constexpr FileIcon kLog = glyph(Glyph::PageArrow, 0x8A93A0, 0x6B7280);
constexpr FileIcon kPdf = glyph(Glyph::Page, 0xE0736B, 0xB33A31);
constexpr FileIcon kWord = glyph(Glyph::Page, 0x6FA8DC, 0x2B579A);
constexpr FileIcon kExcel = glyph(Glyph::Page, 0x7FCF9F, 0x217346);
constexpr FileIcon kSlides = glyph(Glyph::Page, 0xE89C7B, 0xD24726);
constexpr FileIcon kImage = glyph(Glyph::Picture, 0x7FC79A, 0x2E7D32);
constexpr FileIcon kSvg = glyph(Glyph::Picture, 0xE3B25B, 0x9A6A10);
constexpr FileIcon kArchive = glyph(Glyph::Archive, 0xC9A86A, 0x8A6A2A);
constexpr FileIcon kBinary = glyph(Glyph::Package, 0xA5ADB8, 0x555D68);

// Folder and the generic page have no colours of their own. colours() maps their roles to the
// theme's Accent and TextMuted, and their empty tint is never read.
constexpr FileIcon kFolder{.glyph = Glyph::Folder, .letters = {}, .role = TintRole::Accent, .tint = {}, .ink = {}};
constexpr FileIcon kGeneric{.glyph = Glyph::Page, .letters = {}, .role = TintRole::TextMuted, .tint = {}, .ink = {}};

// Whole names, lower case.
constexpr Entry kNames[] = {
    {"go.mod", kGoModule},       {"go.sum", kGoModule},       {".gitignore", kGit},    {".gitattributes", kGit},
    {"dockerfile", kDocker},     {"makefile", kMake},         {"license", kLock},      {"license.md", kLock},
    {"license.txt", kLock},      {"package.json", kJson},     {"tsconfig.json", kJson}, {"composer.json", kJson},
    {"composer.lock", kLock},    {"package-lock.json", kLock},
};

// Extensions with their dot, lower case.
constexpr Entry kExtensions[] = {
    {".go", kGo},          {".php", kPhp},      {".py", kPy},        {".rs", kRs},         {".java", kJava},
    {".rb", kRb},          {".vue", kVue},      {".ts", kTs},        {".tsx", kTs},        {".js", kJs},
    {".jsx", kJs},         {".mjs", kJs},       {".cjs", kJs},       {".kt", kKt},         {".kts", kKt},
    {".cs", kCs},          {".c", kC},          {".h", kC},          {".cpp", kCpp},       {".hpp", kCpp},
    {".cc", kCpp},         {".mod", kGoModule}, {".sum", kGoModule}, {".html", kHtml},     {".htm", kHtml},
    {".xml", kXml},        {".css", kCss},      {".scss", kScss},    {".less", kScss},     {".sql", kSql},
    {".sh", kShell},       {".bash", kShell},   {".zsh", kShell},    {".bat", kBatch},     {".cmd", kBatch},
    {".ps1", kPowerShell}, {".json", kJson},    {".jsonc", kJson},   {".yaml", kYaml},     {".yml", kYaml},
    {".toml", kConfig},    {".ini", kConfig},   {".conf", kConfig},  {".cfg", kConfig},    {".properties", kConfig},
    {".env", kConfig},     {".md", kText},      {".markdown", kText}, {".rst", kText},     {".txt", kText},
    {".pdf", kPdf},        {".doc", kWord},     {".docx", kWord},    {".xls", kExcel},     {".xlsx", kExcel},
    {".ppt", kSlides},     {".pptx", kSlides},  {".png", kImage},    {".jpg", kImage},     {".jpeg", kImage},
    {".gif", kImage},      {".webp", kImage},   {".bmp", kImage},    {".ico", kImage},     {".svg", kSvg},
    {".zip", kArchive},    {".rar", kArchive},  {".7z", kArchive},   {".gz", kArchive},    {".tar", kArchive},
    {".jar", kArchive},    {".exe", kBinary},   {".dll", kBinary},   {".so", kBinary},     {".bin", kBinary},
    {".syso", kBinary},    {".o", kBinary},     {".a", kBinary},     {".lib", kBinary},    {".log", kLog},
    {".gradle", kGradle},  {".lock", kLock},
};

// A linear scan returning the first entry whose key equals key exactly, or nullptr. The pointer is
// into a static table, so it stays valid; callers pass an already lower-cased key.
const FileIcon* find(std::span<const Entry> table, std::string_view key) {
  auto it = std::find_if(table.begin(), table.end(), [key](const Entry& e) { return e.key == key; });
  return it == table.end() ? nullptr : &it->icon;
}

}  // namespace

// A brightness of exactly 0.5 counts as dark and picks the dark colour.
ui::Color Tint::color(const ui::Theme& t) const { return lightBackground(t) ? light : dark; }

// Used by Tint::color, so every own-tinted icon switches palette at the same threshold.
bool lightBackground(const ui::Theme& t) { return ui::brightness(t.Background) > 0.5; }

FileIcon fileIcon(std::string_view name, EntryType type) {
  // Folders get the folder icon whatever their name, so a folder named x.go is not shown as a Go
  // monogram.
  if (type == EntryType::Folder) return kFolder;
  // Lower-casing first lets the lower-case tables match any spelling: "Makefile" becomes
  // "makefile" and matches kNames.
  const std::string lower = util::toLowerAscii(name);
  // Whole names win over extensions: "package-lock.json" gets the padlock from kNames, not the
  // braces that .json would give.
  if (const FileIcon* icon = find(kNames, lower)) return *icon;
  // rfind takes the last dot, so "backup.tar.gz" is looked up as ".gz" (archive). A name starting
  // with a dot, such as ".env", is looked up whole as ".env".
  const size_t dot = lower.rfind('.');
  if (dot != std::string::npos) {
    if (const FileIcon* icon = find(kExtensions, std::string_view(lower).substr(dot))) return *icon;
  }
  // A name with no dot, or an unknown extension such as "notes." looked up as ".", falls back to
  // the muted page.
  return kGeneric;
}

IconColours colours(const FileIcon& icon, const ui::Theme& t) {
  switch (icon.role) {
    // Accent and TextMuted give one theme colour for both main and ink.
    case TintRole::Accent: return {t.Accent, t.Accent};
    case TintRole::TextMuted: return {t.TextMuted, t.TextMuted};
    case TintRole::Own: break;
  }
  // Own-tinted icons resolve both tint and ink against the theme's background brightness.
  return {icon.tint.color(t), icon.ink.color(t)};
}

// These names form the icon ids ("file:" + name) in glyphs() and the probe's text, so renaming one
// changes both.
std::string_view glyphName(Glyph g) {
  switch (g) {
    case Glyph::Folder: return "folder";
    case Glyph::Page: return "page";
    case Glyph::CodeBrackets: return "code";
    case Glyph::Picture: return "picture";
    case Glyph::Archive: return "archive";
    case Glyph::Gear: return "gear";
    case Glyph::Database: return "database";
    case Glyph::Terminal: return "terminal";
    case Glyph::Hash: return "hash";
    case Glyph::Braces: return "braces";
    case Glyph::PageArrow: return "page-arrow";
    case Glyph::Branch: return "branch";
    case Glyph::Padlock: return "padlock";
    case Glyph::Package: return "package";
    case Glyph::Monogram: return "monogram";
    case Glyph::LetterMark: return "letter-mark";
  }
  // Reached only for a value outside the enum.
  return "page";
}

// Spans over the static tables, valid for the program's whole life.
std::span<const Entry> nameTable() { return kNames; }
std::span<const Entry> extensionTable() { return kExtensions; }

}  // namespace app::file_icons
