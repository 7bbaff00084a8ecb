// Line endings of loaded text: detection from the first line break, conversion to the buffer's form
// (text held with "\n") and back to the file's form. Pure functions; any thread. Called by Buffer when it
// loads text and by the save path when it writes.
#pragma once
#include <string>
#include <string_view>

namespace textbuf {

enum class LineEnding { LF, CRLF };

// "\n" or "\r\n".
std::string_view lineEndingText(LineEnding ending);

// The ending of the first line break in text ("\r\n" when the first "\n" follows a "\r"); LF when the
// text has no "\n".
LineEnding detectLineEnding(std::string_view fileText);

// The text as the buffer holds it: with CRLF, every "\r\n" becomes "\n" (a lone "\r" is kept). With LF
// the bytes are kept as they are, so a mixed file whose first break is "\n" round-trips unchanged.
std::string toBufferText(std::string_view fileText, LineEnding ending);

// The text as the file is written: with CRLF, every "\n" becomes "\r\n" without doubling a "\r" that
// already precedes it. With LF the bytes are kept as they are.
std::string toFileText(std::string_view bufferText, LineEnding ending);

}  // namespace textbuf
