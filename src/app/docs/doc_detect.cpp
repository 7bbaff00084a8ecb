/*
 * Classifies a file from its first bytes and its path, with no state beyond constant tables.
 * detectFile tries steps in a fixed order. First, an empty file or a text byte-order mark gives a
 * text kind by name. Next, each strong entry of kSigs in table order, where zipRefine may turn the
 * match into the office kind. Then comes the text test of looksLikeText, then the weak entries,
 * and finally extKind on the name alone.
 */
#include "app/docs/doc_detect.h"

#include <algorithm>
#include <array>
#include <string>

namespace app {
namespace {

using namespace std::string_view_literals;
using K = fileKind;
constexpr auto Strong = SigStrength::Strong;
constexpr auto Weak = SigStrength::Weak;

// Heads are written with explicit lengths because several contain zero bytes.
constexpr std::array<Sig, 23> kSigs{{
    {"\x89PNG\r\n\x1a\n"sv, 0, "fmt.png", K::kindImage, Strong},
    {"\xff\xd8\xff"sv, 0, "fmt.jpeg", K::kindImage, Strong},
    {"GIF87a"sv, 0, "fmt.gif", K::kindImage, Strong},
    {"GIF89a"sv, 0, "fmt.gif", K::kindImage, Strong},
    {"WEBP"sv, 8, "fmt.webp", K::kindImage, Strong},
    {"%PDF-"sv, 0, "fmt.pdf", K::kindPDF, Strong},
    {"PK\x03\x04"sv, 0, "fmt.zip", K::kindArchive, Strong},
    {"\x1f\x8b"sv, 0, "fmt.gzip", K::kindArchive, Strong},
    {"7z\xbc\xaf\x27\x1c"sv, 0, "fmt.7z", K::kindArchive, Strong},
    {"Rar!\x1a\x07"sv, 0, "fmt.rar", K::kindArchive, Strong},
    {"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"sv, 0, "fmt.ole", K::kindOffice, Strong},
    {"\x7f"
     "ELF"sv,
     0, "fmt.elf", K::kindBinary, Strong},
    {"SQLite format 3\0"sv, 0, "fmt.sqlite", K::kindBinary, Strong},
    {"\xca\xfe\xba\xbe"sv, 0, "fmt.class", K::kindBinary, Strong},
    {"\0asm"sv, 0, "fmt.wasm", K::kindBinary, Strong},
    {"wOFF"sv, 0, "fmt.font", K::kindBinary, Strong},
    {"wOF2"sv, 0, "fmt.font", K::kindBinary, Strong},
    {"OggS"sv, 0, "fmt.ogg", K::kindMedia, Strong},
    {"fLaC"sv, 0, "fmt.flac", K::kindMedia, Strong},
    {"\x1a\x45\xdf\xa3"sv, 0, "fmt.mkv", K::kindMedia, Strong},
    {"ftyp"sv, 4, "fmt.mp4", K::kindMedia, Strong},
    {"BM"sv, 0, "fmt.bmp", K::kindImage, Weak},
    {"MZ"sv, 0, "fmt.exe", K::kindBinary, Weak},
}};

// The text test reads at most this many bytes, so a longer file is judged by its head only.
constexpr size_t kTextTestBytes = 8192;

// The size check comes first so a head at an offset never reads past short input: 10 bytes cannot
// match "WEBP" at offset 8, since 8 + 4 = 12 > 10.
bool matches(const Sig& s, std::string_view bytes) {
  return bytes.size() >= s.off + s.head.size() && bytes.substr(s.off, s.head.size()) == s.head;
}

template <size_t N>
bool oneOf(std::string_view ext, const std::array<std::string_view, N>& list) {
  return std::find(list.begin(), list.end(), ext) != list.end();
}

constexpr std::array<std::string_view, 4> kMarkdown{".md", ".mkd", ".mdown", ".markdown"};
constexpr std::array<std::string_view, 9> kImage{".jpg", ".jpeg", ".png",  ".bmp", ".gif",
                                                 ".ico", ".tif",  ".tiff", ".webp"};
constexpr std::array<std::string_view, 13> kArchive{".7z",  ".gz",  ".xz",  ".bz2", ".zip", ".tar",  ".tgz",
                                                    ".rar", ".jar", ".war", ".apk", ".whl", ".nupkg"};
constexpr std::array<std::string_view, 14> kOffice{".doc",  ".docx", ".docm", ".xls", ".xlsx", ".xlsm", ".ppt",
                                                   ".pptx", ".pptm", ".odt",  ".ods", ".odp",  ".rtf",  ".vsdx"};
constexpr std::array<std::string_view, 12> kMedia{".mp3", ".mp4", ".avi", ".wmv", ".mkv",  ".mov",
                                                  ".ogg", ".m4a", ".m4v", ".wav", ".webm", ".flac"};
// Zip-based office formats; their files carry the zip (or another) signature.
constexpr std::array<std::string_view, 10> kZipOffice{".docx", ".docm", ".xlsx", ".xlsm", ".pptx",
                                                      ".pptm", ".vsdx", ".odt",  ".ods",  ".odp"};

}  // namespace

std::span<const Sig> signatures() { return kSigs; }

// Takes the last '/' or '\\', then the last dot of the base name, so "v1.2/README" gives "" and
// "a/Photo.JPG" gives ".jpg". The dot is kept because the tables list extensions with it, and
// ".bashrc" gives ".bashrc".
std::string extensionOf(std::string_view path) {
  size_t sep = path.find_last_of("/\\");
  std::string_view base = sep == std::string_view::npos ? path : path.substr(sep + 1);
  size_t dot = base.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(base.substr(dot));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

bool hasTextBOM(std::string_view b) {
  return b.starts_with("\xef\xbb\xbf") || b.starts_with("\xff\xfe") || b.starts_with("\xfe\xff");
}

bool looksLikeText(std::string_view bytes) {
  std::string_view head = bytes.substr(0, std::min(bytes.size(), kTextTestBytes));
  size_t control = 0;
  for (unsigned char c : head) {
    if (c == 0) return false;
    // Counted bytes are 0x01–0x08, 0x0E–0x1A, 0x1C–0x1F and 0x7F; 0x09–0x0D and 0x1B are left out,
    // and a zero byte has already failed the test.
    if ((c >= 0x01 && c <= 0x08) || (c >= 0x0e && c <= 0x1a) || (c >= 0x1c && c <= 0x1f) || c == 0x7f) {
      ++control;
    }
  }
  // Allows at most 2 % control bytes: 8192 bytes allow 163 (163 × 50 = 8150), but 164 gives 8200
  // and fails. An empty head passes, as 0 <= 0.
  return control * 50 <= head.size();
}

fileKind textKind(std::string_view path) {
  std::string ext = extensionOf(path);
  if (oneOf(ext, kMarkdown)) return fileKind::kindMarkdown;
  if (ext == ".svg") return fileKind::kindSVG;
  return fileKind::kindText;
}

fileKind extKind(std::string_view path) {
  std::string ext = extensionOf(path);
  if (oneOf(ext, kMarkdown)) return fileKind::kindMarkdown;
  if (ext == ".svg") return fileKind::kindSVG;
  if (oneOf(ext, kImage)) return fileKind::kindImage;
  if (ext == ".pdf") return fileKind::kindPDF;
  if (oneOf(ext, kArchive)) return fileKind::kindArchive;
  if (oneOf(ext, kOffice)) return fileKind::kindOffice;
  if (oneOf(ext, kMedia)) return fileKind::kindMedia;
  return fileKind::kindBinary;
}

// Applies to any strong match whose path has a zip-based office extension, not only to
// "PK\x03\x04": "report.docx" with a zip head becomes office with key "fmt.office".
Sig zipRefine(std::string_view path, const Sig& sig) {
  if (!oneOf(extensionOf(path), kZipOffice)) return sig;
  Sig out = sig;
  out.kind = fileKind::kindOffice;
  out.key = "fmt.office";
  return out;
}

Detected detectFile(std::string_view path, std::string_view bytes) {
  // A mark decides for text before the text test, because UTF-16 text is full of zero bytes that
  // looksLikeText would reject.
  if (bytes.empty() || hasTextBOM(bytes)) return {textKind(path), {}};
  for (const Sig& s : kSigs) {
    if (s.strength == SigStrength::Strong && matches(s, bytes)) {
      Sig r = zipRefine(path, s);
      return {r.kind, r.key};
    }
  }
  // The text test runs before the weak signatures, so a text file that happens to begin with "BM"
  // or "MZ" stays text.
  if (looksLikeText(bytes)) return {textKind(path), {}};
  for (const Sig& s : kSigs) {
    if (s.strength == SigStrength::Weak && matches(s, bytes)) return {s.kind, s.key};
  }
  // Content that failed the text test and matched no signature is named by its extension; an
  // unknown or missing extension gives kindBinary.
  return {extKind(path), {}};
}

}  // namespace app
