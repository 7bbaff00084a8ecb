// The caret position in the status bar ("Ln 12, Col 5"): line and UTF-16 column from 1, as the
// language servers count them. The model is `positionLabel`; install adds the status item.
#pragma once
#include <string>

#include "text/buffer.h"

namespace app {

struct Services;

namespace position {

// The status text for a caret in a snapshot, in the interface language.
std::string positionLabel(const textbuf::Snapshot& snap, textbuf::ByteOffset caret);

void install(Services& s);

}  // namespace position
}  // namespace app
