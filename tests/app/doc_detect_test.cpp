// Classification of file content and names: signatures, byte-order marks, the text test, extensions.
#include <gtest/gtest.h>

#include <string>

#include "app/docs/doc_detect.h"

namespace app {
namespace {

using namespace std::string_literals;
using K = fileKind;

// The content that holds a signature exactly: its head at its offset (zero bytes before it), and a
// zero byte after a weak head so that the content fails the text test as weak heads require.
std::string holding(const Sig& s, size_t headLen) {
  std::string b(s.off, '\0');
  b += s.head.substr(0, headLen);
  if (s.strength == SigStrength::Weak) b += '\0';
  return b;
}

TEST(DocDetect, EverySignatureMatchesAtItsExactLengthAndNotOneByteShort) {
  ASSERT_EQ(signatures().size(), 23u);
  for (const Sig& s : signatures()) {
    SCOPED_TRACE(std::string(s.key));
    Detected full = detectFile("/w/file.bin", holding(s, s.head.size()));
    EXPECT_EQ(full.kind, s.kind);
    EXPECT_EQ(full.fmtKey, s.key);
    Detected shortBy1 = detectFile("/w/file.bin", holding(s, s.head.size() - 1));
    EXPECT_NE(shortBy1.fmtKey, s.key);
  }
}

TEST(DocDetect, ContentAndNameDecideTogether) {
  const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s;
  const std::string zip = "PK\x03\x04\x14\0\0\0"s;
  struct Case {
    const char* name;
    std::string path, bytes;
    K kind;
    std::string key;
  } cases[] = {
      {"empty file is text by name", "/w/a.go", "", K::kindText, ""},
      {"empty markdown", "/w/README.MD", "", K::kindMarkdown, ""},
      {"BOM beats a .png name", "/w/a.png", "\xff\xfeh\0i\0"s, K::kindText, ""},
      {"UTF-16 BE mark with an svg name", "/w/a.svg", "\xfe\xff\0<"s, K::kindSVG, ""},
      {"UTF-8 mark", "/w/a.markdown", "\xef\xbb\xbf# t", K::kindMarkdown, ""},
      {"PNG named .docx is office", "/w/report.docx", png, K::kindOffice, "fmt.office"},
      {"zip named .xlsx is office", "/w/t.XLSX", zip, K::kindOffice, "fmt.office"},
      {"zip named .jar stays a zip", "/w/lib.jar", zip, K::kindArchive, "fmt.zip"},
      {"PNG named .png", "/w/i.png", png, K::kindImage, "fmt.png"},
      {"MZ text stays text", "/w/notes.txt", "MZ is a text file\n", K::kindText, ""},
      {"MZ binary is an executable", "/w/a.exe", "MZ\x90\0\x03\0"s, K::kindBinary, "fmt.exe"},
      {"BM binary gets no office refinement", "/w/x.docx", "BM\0\0"s, K::kindImage, "fmt.bmp"},
      {"unknown binary by extension: media", "/w/song.mp3", "\x01\x02\0"s, K::kindMedia, ""},
      {"unknown binary by extension: office", "/w/a.rtf", "\x01\x02\0"s, K::kindOffice, ""},
      {"unknown binary without extension", "/w/blob", "\x01\x02\0"s, K::kindBinary, ""},
      {"unknown binary named .svg", "/w/a.svg", "\0\0"s, K::kindSVG, ""},
      {"text named .svg", "/w/icon.svg", "<svg/>", K::kindSVG, ""},
      {"dot in the folder, not the name", "/w/v1.2/LICENSE", "\x01\0"s, K::kindBinary, ""},
      {"Windows separators", "C:\\w\\Doc.MD", "# x", K::kindMarkdown, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Detected d = detectFile(c.path, c.bytes);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(std::string(d.fmtKey), c.key);
  }
}

TEST(DocDetect, TextTestAllowsTwoPercentControlBytesInTheFirst8KiB) {
  auto content = [](size_t controls) {
    std::string b(8192, 'a');
    for (size_t i = 0; i < controls; ++i) b[i * 40] = '\x01';
    return b;
  };
  EXPECT_EQ(detectFile("/w/a.txt", content(163)).kind, K::kindText);
  EXPECT_EQ(detectFile("/w/a.txt", content(164)).kind, K::kindBinary);

  // Tab, line feed, vertical tab, form feed, carriage return and escape never count.
  EXPECT_TRUE(looksLikeText(std::string(1000, '\t') + std::string(1000, '\x1b') + "\r\n\v\f"));
  // Only the first 8192 bytes are tested: a zero byte after them does not make the file binary.
  EXPECT_EQ(detectFile("/w/a.txt", std::string(8192, 'x') + '\0').kind, K::kindText);
  EXPECT_EQ(detectFile("/w/a.txt", std::string(8191, 'x') + '\0').kind, K::kindBinary);
  // Short content is judged on its own length: one control byte in 50 is text, in 49 it is not.
  EXPECT_TRUE(looksLikeText("\x7f" + std::string(49, 'a')));
  EXPECT_FALSE(looksLikeText("\x7f" + std::string(48, 'a')));
}

TEST(DocDetect, ExtensionRules) {
  EXPECT_EQ(extensionOf("/a/b/.bashrc"), ".bashrc");
  EXPECT_EQ(extensionOf("/a/b.d/Makefile"), "");
  EXPECT_EQ(extensionOf("/a/archive.TAR.GZ"), ".gz");
  EXPECT_EQ(textKind("/a/x.mdown"), K::kindMarkdown);
  EXPECT_EQ(textKind("/a/x.png"), K::kindText);  // text content named like an image is text
  EXPECT_EQ(extKind("/a/x.tiff"), K::kindImage);
  EXPECT_EQ(extKind("/a/x.pdf"), K::kindPDF);
  EXPECT_EQ(extKind("/a/x.nupkg"), K::kindArchive);
  EXPECT_EQ(extKind("/a/x.vsdx"), K::kindOffice);
  EXPECT_EQ(extKind("/a/x.webm"), K::kindMedia);

  const Sig& gzip = signatures()[7];
  ASSERT_EQ(gzip.key, "fmt.gzip");
  EXPECT_EQ(zipRefine("/a/x.odp", gzip).key, "fmt.office");
  EXPECT_EQ(zipRefine("/a/x.doc", gzip).key, "fmt.gzip");  // .doc is OLE, not a zip-based format
}

}  // namespace
}  // namespace app
