// The settings file: decoding any text never throws; a decoded record encodes to text that decodes
// to the same record, and encoding that again gives the same bytes (no setting is saved as a value
// that reads back differently). A NUL byte makes the text damaged.
#include "app/settings.h"
#include "fuzz_target.h"

FUZZ_TARGET(settings) {
  auto s = app::decodeSettings(input);
  FUZZ_CHECK(!(s.ok() && input.find('\0') != std::string_view::npos));  // a NUL never cuts the file short
  if (!s.ok()) return;
  const std::string text = app::encodeSettings(*s, s->AIAPIKey);
  auto again = app::decodeSettings(text);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(*again == *s);
  FUZZ_CHECK(app::encodeSettings(*again, again->AIAPIKey) == text);
}
