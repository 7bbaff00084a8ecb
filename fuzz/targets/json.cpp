// The JSON helpers and the repair of server messages: parsing never throws; a NUL byte is always an
// error; repaired text is valid UTF-8; what parses dumps to valid UTF-8 that parses to the same value.
#include "fuzz_target.h"
#include "lsp/json_text.h"
#include "util/json.h"
#include "util/utf8.h"

FUZZ_TARGET(json) {
  const bool hasNul = input.find('\0') != std::string_view::npos;
  auto parsed = util::parseJson(input);
  FUZZ_CHECK(!(hasNul && parsed.ok()));
  if (parsed.ok()) {
    const std::string dumped = util::dumpJson(*parsed);
    FUZZ_CHECK(util::utf8::isValid(dumped));
    auto again = util::parseJson(dumped);
    FUZZ_CHECK(again.ok() && *again == *parsed);
  }
  int depth = 0;
  const std::string repaired = lsp::repairJsonText(input, &depth);
  FUZZ_CHECK(util::utf8::isValid(repaired));
  if (depth > lsp::kMaxJsonDepth) return;
  auto j = lsp::parseJson(repaired);
  FUZZ_CHECK(!(hasNul && j));
  if (j) {
    const std::string written = lsp::writeJson(*j);
    FUZZ_CHECK(util::utf8::isValid(written));
    auto back = lsp::parseJson(written);
    FUZZ_CHECK(back && *back == *j);
  }
}
