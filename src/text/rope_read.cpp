// Lookups on the persistent rope: walking down by bytes or by lines, copying ranges out, and the chunk
// cursor. Read-only; any thread that holds a reference to the tree.
#include "text/rope.h"

#include <algorithm>
#include <cstring>

namespace textbuf::rope {

// ---- queries ---------------------------------------------------------------------------------------

namespace {

// Walks down to the leaf that holds offset (the last leaf for the end); offset becomes local to it.
const Leaf* descend(const Node* n, int64_t& offset, int64_t* leafStart, int64_t* newlinesBeforeLeaf) {
  int64_t start = 0, lines = 0;
  while (!n->leaf) {
    const auto* in = static_cast<const Inner*>(n);
    int i = 0;
    // Stopping at count - 1 sends any offset at or past the last child's start into that child, so
    // the end of the text lands at the end of the last leaf, while an offset equal to an earlier
    // child's size moves on to the next child. With childBytes {1024, 512}, offset 1024 goes to
    // child 1 at local 0, and offset 1536 goes to child 1 at local 512.
    while (i < in->count - 1 && offset >= in->childBytes[i]) {
      offset -= in->childBytes[i];
      start += in->childBytes[i];
      lines += in->childNewlines[i];
      ++i;
    }
    n = in->child[i].get();
  }
  if (leafStart) *leafStart = start;
  if (newlinesBeforeLeaf) *newlinesBeforeLeaf = lines;
  return static_cast<const Leaf*>(n);
}

}  // namespace

LeafHit findLeaf(const NodeRef& root, int64_t offset) {
  LeafHit hit;
  if (!root) return hit;
  // Clamping keeps descend inside the tree, so an offset past the end finds the last leaf.
  offset = std::clamp<int64_t>(offset, 0, root->bytes);
  hit.leaf = descend(root.get(), offset, &hit.start, &hit.newlinesBefore);
  return hit;
}

int64_t newlinesBefore(const NodeRef& root, int64_t offset) {
  if (!root) return 0;
  offset = std::clamp<int64_t>(offset, 0, root->bytes);
  int64_t lines = 0;
  const Leaf* leaf = descend(root.get(), offset, nullptr, &lines);
  // offset is now local to the leaf, so only the leaf's prefix is scanned and added to the
  // newlines of the leaves before it.
  return lines + countNewlines(leaf->data(), static_cast<size_t>(offset));
}

LineLocation locateLine(const NodeRef& root, int64_t offset) {
  if (!root) return {};
  offset = std::clamp<int64_t>(offset, 0, root->bytes);
  int64_t start = 0, lines = 0;
  const Leaf* leaf = descend(root.get(), offset, &start, &lines);
  LineLocation loc;
  loc.line = lines + countNewlines(leaf->data(), static_cast<size_t>(offset));
  // When no line feed is found in the leaf before offset and the leaf is not the first, the line
  // began in an earlier leaf. loc.line equals the newlines before offset, so
  // offsetAfterNewline(loc.line) finds that start by a second walk from the root.
  int64_t back = offset;
  while (back > 0 && leaf->data()[back - 1] != '\n') --back;
  if (back > 0) {
    loc.lineStart = start + back;
  } else if (start == 0) {
    loc.lineStart = 0;
  } else {
    loc.lineStart = offsetAfterNewline(root, loc.line);  // the line began in an earlier leaf
  }
  return loc;
}

LineStartHit findLineStart(const NodeRef& root, int64_t nl) {
  LineStartHit hit;
  // Valid line indexes run from 0 to the tree's newline count, since the text has one more line
  // than line feeds.
  if (!root || nl < 0 || nl > root->newlines) return hit;
  const Node* n = root.get();
  int64_t offset = 0;
  while (!n->leaf) {
    const auto* in = static_cast<const Inner*>(n);
    // The test is strict because a line whose newline count equals a child's count starts just
    // after that child's last line feed, inside that child, possibly at its very end. With
    // childNewlines {3, 2}, nl 3 stays in child 0, and nl 4 moves to child 1 with nl 1.
    int i = 0;
    // Line 0 starts in the first leaf; line n starts after the n-th newline.
    while (i < in->count - 1 && nl > in->childNewlines[i]) {
      nl -= in->childNewlines[i];
      offset += in->childBytes[i];
      ++i;
    }
    n = in->child[i].get();
  }
  const auto* leaf = static_cast<const Leaf*>(n);
  hit.leaf = leaf;
  hit.leafStart = offset;
  const char* begin = leaf->data();
  const char* p = begin;
  const char* end = begin + leaf->bytes;
  while (nl > 0) {
    const char* nlAt = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!nlAt) {  // unreachable while the counts are right
      p = end;
      break;
    }
    p = nlAt + 1;
    --nl;
  }
  hit.local = p - begin;
  return hit;
}

int64_t offsetAfterNewline(const NodeRef& root, int64_t nl) {
  if (!root || nl <= 0) return 0;
  // A count past the tree's newlines gives the size, as documented, without walking down.
  if (nl > root->newlines) return root->bytes;
  LineStartHit hit = findLineStart(root, nl);
  return hit.leafStart + hit.local;
}

char byteAt(const NodeRef& root, int64_t offset) {
  // The bound check makes offset < bytes, so descend ends strictly inside a leaf and the read is
  // in range.
  if (!root || offset < 0 || offset >= root->bytes) return 0;
  const Leaf* leaf = descend(root.get(), offset, nullptr, nullptr);
  return leaf->data()[offset];
}

namespace {

template <class Sink>
void visitRange(const Node* n, int64_t from, int64_t to, Sink& sink) {
  if (n->leaf) {
    sink(static_cast<const Leaf*>(n)->data() + from, static_cast<size_t>(to - from));
    return;
  }
  const auto* in = static_cast<const Inner*>(n);
  int64_t start = 0;
  // The loop stops once a child starts at or after to, and the test below skips children that end
  // at or before from. With children of 1024 and 1024 bytes, the range [1000, 1100) visits child 0
  // with [1000, 1024) and child 1 with [0, 76).
  for (int i = 0; i < in->count && start < to; ++i) {
    int64_t len = in->childBytes[i];
    if (start + len > from) {
      visitRange(in->child[i].get(), std::max<int64_t>(from - start, 0), std::min<int64_t>(to - start, len), sink);
    }
    start += len;
  }
}

}  // namespace

int64_t copyOut(const NodeRef& root, int64_t from, int64_t to, char* out) {
  int64_t n = size(root);
  from = std::clamp<int64_t>(from, 0, n);
  to = std::clamp<int64_t>(to, 0, n);
  // This covers an empty tree and from >= to, so visitRange is never handed a null root.
  if (to <= from) return 0;
  char* p = out;
  auto sink = [&p](const char* data, size_t len) {
    std::memcpy(p, data, len);
    p += len;
  };
  visitRange(root.get(), from, to, sink);
  return p - out;
}

void appendTo(const NodeRef& root, int64_t from, int64_t to, std::string& out) {
  int64_t n = size(root);
  from = std::clamp<int64_t>(from, 0, n);
  to = std::clamp<int64_t>(to, 0, n);
  if (to <= from) return;
  // The append reserves once for the whole range, so appending chunk by chunk does not reallocate.
  out.reserve(out.size() + static_cast<size_t>(to - from));
  auto sink = [&out](const char* data, size_t len) { out.append(data, len); };
  visitRange(root.get(), from, to, sink);
}

// ---- chunk cursor ----------------------------------------------------------------------------------

ChunkCursor::ChunkCursor(NodeRef root, int64_t offset) : root_(std::move(root)) {
  if (!root_) return;
  offset = std::clamp<int64_t>(offset, 0, root_->bytes);
  const Node* n = root_.get();
  start_ = 0;
  while (!n->leaf) {
    const auto* in = static_cast<const Inner*>(n);
    int i = 0;
    while (i < in->count - 1 && offset >= in->childBytes[i]) {
      offset -= in->childBytes[i];
      start_ += in->childBytes[i];
      ++i;
    }
    // Each inner node and the child taken are recorded so that next and prev can climb back up
    // without parent pointers.
    path_.push_back(Step{in, i});
    n = in->child[i].get();
  }
  leaf_ = static_cast<const Leaf*>(n);
}

std::string_view ChunkCursor::chunk() const { return leaf_ ? leaf_->text() : std::string_view{}; }

void ChunkCursor::descend(const Node* n, bool first) {
  while (!n->leaf) {
    const auto* in = static_cast<const Inner*>(n);
    // first picks the leftmost leaf of the subtree for next, and otherwise the rightmost one for
    // prev.
    int i = first ? 0 : in->count - 1;
    path_.push_back(Step{in, i});
    n = in->child[i].get();
  }
  leaf_ = static_cast<const Leaf*>(n);
}

bool ChunkCursor::next() {
  if (!leaf_) return false;
  size_t d = path_.size();
  while (d > 0 && path_[d - 1].index + 1 >= path_[d - 1].node->count) --d;
  if (d == 0) return false;
  // This must be read before descend replaces leaf_, because the next chunk starts where the
  // current one ends.
  int64_t nextStart = start_ + leaf_->bytes;
  path_.resize(d);
  Step& s = path_.back();
  ++s.index;
  descend(s.node->child[s.index].get(), true);
  start_ = nextStart;
  return true;
}

bool ChunkCursor::prev() {
  if (!leaf_) return false;
  size_t d = path_.size();
  while (d > 0 && path_[d - 1].index == 0) --d;
  if (d == 0) return false;
  path_.resize(d);
  Step& s = path_.back();
  --s.index;
  descend(s.node->child[s.index].get(), false);
  // This runs after descend, so it subtracts the size of the new, earlier leaf, which ends where
  // the old one started.
  start_ -= leaf_->bytes;
  return true;
}

}  // namespace textbuf::rope
