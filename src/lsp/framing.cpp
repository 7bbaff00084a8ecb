/*
 * Reads and writes Language Server Protocol frames over byte streams. FrameReader pulls bytes from
 * its source into a fixed buffer through fill. readLine and readFrame share that buffer's
 * pos_/end_ cursor, so bytes that arrive after the headers, or after a body, stay buffered for the
 * next step. readFrame reads header lines up to the blank line, keeps only Content-Length (matched
 * without regard to case), and then copies exactly that many body bytes. writeFrame sends the
 * header and the body in one sink write.
 */
#include "lsp/framing.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "util/format.h"

namespace lsp {

namespace {

std::string_view trimSpace(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A decimal length within the body limit; an optional "+" is accepted, a sign "-" is not.
bool parseLength(std::string_view s, size_t& out) {
  // One leading "+" is dropped; what follows must be at least one digit.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  size_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<size_t>(c - '0');
    // Checking after every digit stops the value at the body limit long before size_t could
    // overflow: "67108864" passes, while "67108865" fails at its last digit.
    if (v > kMaxBody) return false;
  }
  out = v;
  return true;
}

Failure ended() { return failure(ErrorKind::Closed, "lsp: 连接已关闭"); }

}  // namespace

bool FrameReader::fill() {
  // The source is read only when the buffer is used up; a result of zero or less, meaning end of
  // stream or error, leaves the cursor unchanged.
  if (pos_ < end_) return true;
  long n = src_.read(buf_, sizeof buf_);
  if (n <= 0) return false;
  pos_ = 0;
  end_ = static_cast<size_t>(n);
  return true;
}

Result<std::string> FrameReader::readLine() {
  std::string line;
  for (;;) {
    if (!fill()) return ended();
    const char* start = buf_ + pos_;
    const void* nl = std::memchr(start, '\n', end_ - pos_);
    // Take up to and including the line feed, or all the buffered bytes so that the line continues
    // after the next refill.
    size_t take = nl ? static_cast<size_t>(static_cast<const char*>(nl) - start) + 1 : end_ - pos_;
    // The limit counts the line's terminator and is checked before appending, so an over-long line
    // fails without being stored.
    if (line.size() + take > kMaxHeaderLine) return failure("lsp: 报文头行过长");
    line.append(start, take);
    pos_ += take;
    if (nl) break;
  }
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

Result<std::string> FrameReader::readFrame() {
  bool haveLength = false;
  size_t length = 0;
  for (;;) {
    auto line = readLine();
    if (!line) return line.failure();
    // A blank line, after CR/LF stripping, ends the headers.
    if (line->empty()) break;
    size_t colon = line->find(':');
    // Headers without a colon and headers with other names are ignored; a repeated Content-Length
    // overwrites the earlier value.
    if (colon == std::string::npos) continue;
    std::string_view name = trimSpace(std::string_view(*line).substr(0, colon));
    if (!equalsIgnoreCase(name, "Content-Length")) continue;
    std::string_view value = trimSpace(std::string_view(*line).substr(colon + 1));
    if (!parseLength(value, length)) return failure(util::format("lsp: 非法的 Content-Length %q", value));
    haveLength = true;
  }
  if (!haveLength) return failure("lsp: 缺少 Content-Length");
  // The body grows as bytes arrive, so a large announced length costs nothing until it is sent.
  std::string body;
  // Reserving at most 1 MiB up front keeps a large announced length from allocating before its
  // bytes exist.
  body.reserve(std::min<size_t>(length, 1 << 20));
  while (body.size() < length) {
    if (!fill()) return ended();
    // Never take past the announced length; the bytes of the next frame stay in the buffer.
    size_t take = std::min(end_ - pos_, length - body.size());
    body.append(buf_ + pos_, take);
    pos_ += take;
  }
  return body;
}

bool writeFrame(ByteSink& sink, std::string_view body) {
  std::string frame = util::format("Content-Length: %d\r\n\r\n", body.size());
  frame.append(body);
  return sink.write(frame.data(), frame.size());
}

}  // namespace lsp
