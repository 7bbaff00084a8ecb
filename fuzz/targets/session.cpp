// Session files: decoding any text never throws; a decoded session encodes to text that decodes and
// encodes to the same bytes again (what is written reads back as itself).
#include "app/session/session_state.h"
#include "fuzz_target.h"

FUZZ_TARGET(session) {
  auto s = app::decodeSession(input);
  if (!s.ok()) return;
  const std::string text = app::encodeSession(*s);
  auto again = app::decodeSession(text);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(app::encodeSession(*again) == text);
}
