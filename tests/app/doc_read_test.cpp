// Reading files for documents: errors, non-regular files, the 32 MiB cap, classification and decoding.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/docs/doc_read.h"

namespace app {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "corvo-docread-XXXXXX").string();
    path = mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(path); }
  std::string put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
    return (path / name).string();
  }
};

TEST(DocRead, RefusesWhatIsNotARegularFileWithoutBlocking) {
  TempDir t;
  const std::string fifo = (t.path / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // Nobody writes to the FIFO: opening it for reading in blocking mode would never return.
  auto r = readDocFile(fifo);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), fifo + " 不是普通文件");

  auto dev = readDocFile("/dev/zero");  // endless: a read would never stop
  ASSERT_FALSE(dev);
  EXPECT_EQ(dev.error(), "/dev/zero 不是普通文件");

  auto dir = readDocFile(t.path.string());
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error(), t.path.string() + " 是一个目录");

  auto missing = readDocFile((t.path / "nope.txt").string());
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos) << missing.error();
}

TEST(DocRead, ClassifiesAndDecodes) {
  TempDir t;
  auto office = readDocFile(t.put("report.docx", std::string("\x89PNG\r\n\x1a\n", 8) + "rest"));
  ASSERT_TRUE(office);
  EXPECT_EQ(office->kind, fileKind::kindOffice);
  EXPECT_EQ(office->fmtKey, "fmt.office");
  EXPECT_EQ(office->size, 12);
  EXPECT_FALSE(office->truncated);

  auto gbk = readDocFile(t.put("a.txt", "\xc4\xe3\xba\xc3\x0a"));
  ASSERT_TRUE(gbk);
  auto text = decodeDocFile(*gbk);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->enc, fileEncoding::encGBK);
  EXPECT_EQ(text->text, "你好\n");

  auto bad = readDocFile(t.put("b.txt", "abc\xff"));
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->kind, fileKind::kindText);
  auto undecodable = decodeDocFile(*bad);
  ASSERT_FALSE(undecodable);
  EXPECT_EQ(undecodable.error(), "无法识别该文件的编码（试过 UTF-8 / UTF-16 / GBK）");

  auto empty = readDocFile(t.put("e.md", ""));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->kind, fileKind::kindMarkdown);
  EXPECT_EQ(decodeDocFile(*empty)->enc, fileEncoding::encUTF8);
}

TEST(DocRead, LargeFileIsCutAt32MiBWithoutSplittingACharacter) {
  TempDir t;
  // "a" then 3-byte characters: the cut at 33,554,432 bytes falls one byte into a character.
  std::string big = "a";
  while (big.size() < 40u << 20) big += "中";
  ASSERT_EQ((kMaxDocBytes - 1) % 3, 1u);
  const std::string path = t.put("big.log", big);

  auto f = readDocFile(path);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->truncated);
  EXPECT_EQ(f->size, static_cast<int64_t>(big.size()));
  EXPECT_EQ(f->bytes.size(), kMaxDocBytes);
  EXPECT_EQ(f->kind, fileKind::kindText);
  auto d = decodeDocFile(std::move(*f));  // taking the bytes over, as opening does
  ASSERT_TRUE(d);
  EXPECT_EQ(d->enc, fileEncoding::encUTF8);
  EXPECT_EQ(d->text.size(), kMaxDocBytes - 1);  // the one byte of the cut character goes
  EXPECT_TRUE(d->text.ends_with("中中"));

  // Exactly the limit is not truncated.
  auto exact = readDocFile(t.put("exact.log", big.substr(0, kMaxDocBytes)));
  ASSERT_TRUE(exact);
  EXPECT_FALSE(exact->truncated);
}

}  // namespace
}  // namespace app
