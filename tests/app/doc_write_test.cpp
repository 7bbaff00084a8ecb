// Writing documents back to disk: fixture files survive read, decode, encode and write byte for
// byte; edits keep the file's encoding and line ending; refusals name the right message key.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/docs/doc_read.h"
#include "app/docs/doc_write.h"

namespace app {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "corvo-docwrite-XXXXXX").string();
    path = mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DocWrite, FixturesComeBackByteForByte) {
  TempDir t;
  const fs::path fixtures = fs::path(CORVO_SOURCE_DIR) / "tests/app/fixtures/docs";
  for (const char* name :
       {"utf8.txt", "utf8-bom.txt", "utf16le.txt", "utf16be.txt", "gb18030.txt", "crlf.txt"}) {
    SCOPED_TRACE(name);
    const fs::path copy = t.path / name;
    fs::copy_file(fixtures / name, copy);
    const std::string before = slurp(copy);

    auto file = readDocFile(copy.string());
    ASSERT_TRUE(file);
    auto d = decodeDocFile(*file);
    ASSERT_TRUE(d);
    // The editor holds "\n" and remembers the file's line ending.
    const bool crlf = d->text.find("\r\n") != std::string::npos;
    std::string held = d->text;
    for (size_t i; (i = held.find("\r\n")) != std::string::npos;) held.erase(i, 1);
    auto w = writeDocFile(copy.string(), docText(held, d->enc, crlf ? LineEnding::CRLF : LineEnding::LF));
    ASSERT_TRUE(w) << w.error();
    EXPECT_EQ(slurp(copy), before);
  }
}

TEST(DocWrite, EditsKeepEncodingAndLineEnding) {
  TempDir t;
  const fs::path p = t.path / "a.txt";
  std::ofstream(p, std::ios::binary) << "a\r\nb\r\n";
  ASSERT_TRUE(writeDocFile(p.string(), docText("ac\nb\n", fileEncoding::encUTF8, LineEnding::CRLF)));
  EXPECT_EQ(slurp(p), "ac\r\nb\r\n");

  std::ofstream(p, std::ios::binary | std::ios::trunc) << "\xc4\xe3\xba\xc3\x0a";
  ASSERT_TRUE(writeDocFile(p.string(), docText("你好\n!", fileEncoding::encGBK, LineEnding::LF)));
  EXPECT_EQ(slurp(p), "\xc4\xe3\xba\xc3\x0a!");

  // A path that is a folder is refused with the system's words and the folder is untouched.
  auto folder = writeDocFile(t.path.string(), docText("x", fileEncoding::encUTF8, LineEnding::LF));
  ASSERT_FALSE(folder);
  EXPECT_NE(folder.error().find("is a directory"), std::string::npos) << folder.error();
}

TEST(DocWrite, RefusesReadOnlyAndViewerDocuments) {
  EXPECT_EQ(saveRefusalKey(fileKind::kindText, EditAccess::ReadOnly), "save.readonly");
  EXPECT_EQ(saveRefusalKey(fileKind::kindImage, EditAccess::ReadOnly), "save.readonly");
  EXPECT_EQ(saveRefusalKey(fileKind::kindPDF, EditAccess::Editable), "save.binary");
  EXPECT_EQ(saveRefusalKey(fileKind::kindSVG, EditAccess::Editable), std::nullopt);
}

}  // namespace
}  // namespace app
