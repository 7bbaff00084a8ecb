// Xvfb for tests: the display number comes back on -displayfd, and the cookie is a wildcard entry
// (any address, any display) so it can be written before the number is known.
#include "host_display.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/process.h"

namespace uitest {
namespace {

// Writes the value big-endian, high byte first, as the Xauthority file stores its family and field
// lengths; only the low 16 bits are kept.
void put16(std::ofstream& out, size_t v) {
  out.put(static_cast<char>((v >> 8) & 0xFF));
  out.put(static_cast<char>(v & 0xFF));
}

// A field is its two-byte length followed by its raw bytes, so an empty string is written as just
// 00 00.
void putField(std::ofstream& out, const std::string& s) {
  put16(out, s.size());
  out.write(s.data(), static_cast<std::streamsize>(s.size()));
}

}  // namespace

// Xvfb's process tree is killed first, with up to a second allowed, then the folder holding the
// cookie file goes; the error_code form keeps a failed removal from throwing out of the
// destructor.
HostDisplay::~HostDisplay() {
  if (xvfb_) xvfb_->killTree(std::chrono::milliseconds(1000));
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

util::Status HostDisplay::start(int width, int height) {
  std::string xvfb = platform::findExecutable("Xvfb");
  if (xvfb.empty()) return util::fail("Xvfb is not installed (make test installs it)");
  char tmpl[] = "/tmp/corvo-xvfb.XXXXXX";
  if (!mkdtemp(tmpl)) return util::fail("mkdtemp failed");
  // Set before any later failure, so an early return from start still leaves the folder for the
  // destructor to remove.
  dir_ = tmpl;
  std::string auth = dir_ + "/Xauthority";
  std::random_device rd;
  std::string cookie;
  for (int i = 0; i < 16; ++i) cookie.push_back(static_cast<char>(rd() & 0xFF));
  {
    std::ofstream out(auth, std::ios::binary);
    put16(out, 0xFFFF);  // FamilyWild
    putField(out, "");
    putField(out, "");
    putField(out, "MIT-MAGIC-COOKIE-1");
    putField(out, cookie);
    // Checked once after all writes, since the stream's fail state stays set after any failed put
    // or write above.
    if (!out) return util::fail("cannot write " + auth);
  }
  platform::ProcessOptions opts;
  // With -displayfd 1, Xvfb writes the display number it picked, then a newline, to its standard
  // output, which is read back below.
  opts.argv = {xvfb, "-displayfd", "1", "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24",
               "-nolisten", "tcp", "-auth", auth};
  opts.in = platform::Stdio::Null;
  opts.err = platform::Stdio::Null;
  auto proc = platform::spawn(opts);
  if (!proc) return util::fail(proc.error());
  xvfb_ = std::move(*proc);
  std::string number;
  char c;
  while (xvfb_->readOut(&c, 1) == 1 && c != '\n') number.push_back(c);
  if (number.empty()) return util::fail("Xvfb did not report a display");
  name_ = ":" + number;
  // setenv with overwrite 1 changes the whole process, so windows opened later by this test
  // connect to this display with this cookie.
  setenv("DISPLAY", name_.c_str(), 1);
  setenv("XAUTHORITY", auth.c_str(), 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  return {};
}

}  // namespace uitest
