// Edit records of the text buffer: what a caller asks for (Edit, EditOrigin) and what the buffer reports
// back as having happened (Change). Plain values; any thread. Used by Buffer, its undo history and
// change log, and by the editor view.
#pragma once
#include <cstdint>
#include <string>

#include "text/positions.h"

namespace textbuf {

// Where an edit comes from. Typed edits are grouped into word-sized undo steps; paste and command
// edits are always undo steps of their own.
enum class EditOrigin { Typing, Paste, Command };

// Replace the bytes [from, to) by text. Inside a transaction the offsets refer to the text before
// the transaction; edits must not overlap (an insertion may touch a neighbour's boundary).
struct Edit {
  ByteOffset from;
  ByteOffset to;
  std::string text;
};

// One change as it was applied: `removed` bytes at `at` were replaced by `inserted` bytes. A list of
// changes is sequential: each one's offset refers to the text after the ones before it.
struct Change {
  ByteOffset at;
  int64_t removed = 0;
  int64_t inserted = 0;
};

// Which way an offset goes when text is inserted exactly at it.
enum class Bias {
  Before,  // stays before the inserted text
  After,   // moves past the inserted text
};

}  // namespace textbuf
