// The persistent B+ tree of text chunks: building, path-copying replacement with rebalancing,
// counted lookups and the chunk cursor.
//
// Sections: reference counting · counting newlines · making nodes · replacement · queries · invariants ·
// chunk cursor.
#include "ui/editor/model/rope.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace textbuf::rope {

// ---- reference counting ----------------------------------------------------------------------------

namespace {

// Adds one reference; a null node is ignored. Relaxed ordering is used only for the increment,
// since a new reference is always copied from one that already holds the node alive.
void retain(Node* n) {
  if (n) n->refs.fetch_add(1, std::memory_order_relaxed);
}

// Whoever drops the last reference deletes the node, cast by its leaf flag to Leaf or Inner. The
// acq_rel decrement makes writes by every earlier holder visible before that delete.
void release(Node* n) {
  if (n && n->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    if (n->leaf) {
      delete static_cast<Leaf*>(n);
    } else {
      delete static_cast<Inner*>(n);
    }
  }
}

}  // namespace

NodeRef::NodeRef(Node* n) : n_(n) { retain(n_); }
NodeRef::NodeRef(const NodeRef& o) : n_(o.n_) { retain(n_); }
// Retains the incoming node before releasing the old one, so assigning a reference to the same
// node never lets its count reach zero and free it.
NodeRef& NodeRef::operator=(const NodeRef& o) {
  retain(o.n_);
  release(n_);
  n_ = o.n_;
  return *this;
}
// Takes over the reference without touching any count and leaves the source null.
NodeRef& NodeRef::operator=(NodeRef&& o) noexcept {
  if (this != &o) {
    release(n_);
    n_ = o.n_;
    o.n_ = nullptr;
  }
  return *this;
}
NodeRef::~NodeRef() { release(n_); }

// ---- counting newlines -----------------------------------------------------------------------------

namespace {

// Counts "\n" bytes eight at a time: a byte of x is zero exactly where the input byte was "\n".
int64_t countNewlines(const char* p, size_t n) {
  // x is the word XOR "\n" in every byte. In t, a byte's high bit is set when its low seven bits
  // are non-zero (adding 0x7F carries into bit 7) or when its own high bit was set. So only bytes
  // that were "\n" keep the high bit clear. No carry crosses bytes, since 0x7F + 0x7F = 0xFE.
  constexpr uint64_t kOnes7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  constexpr uint64_t kNl = 0x0A0A0A0A0A0A0A0Aull;
  int64_t count = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    // memcpy reads the eight bytes without needing p + i to be aligned.
    std::memcpy(&w, p + i, 8);
    uint64_t x = w ^ kNl;
    uint64_t t = ((x & kOnes7) + kOnes7) | x;
    // Example: for "\n", x is 0 and t is 0x7F, so its high bit counts. For 'a' (0x61), x is 0x6B
    // and 0x6B + 0x7F = 0xEA, so the high bit is set and the byte does not count.
    count += __builtin_popcountll(~t & kHigh);
  }
  // The last 0 to 7 bytes are counted one at a time.
  for (; i < n; ++i) count += p[i] == '\n';
  return count;
}

// Leaves have height 0, so an inner node's height is its distance from the leaves.
int heightOf(const Node* n) { return n->leaf ? 0 : static_cast<const Inner*>(n)->height; }

// The root is exempt from these minimums, which checkNode enforces with its isRoot flag.
bool underfull(const Node* n) {
  if (n->leaf) return n->bytes < kLeafMin;
  return static_cast<const Inner*>(n)->count < kMinChildren;
}

// ---- making nodes ----------------------------------------------------------------------------------

NodeRef makeLeaf(std::string text) {
  // Byte and newline counts are computed once here; later edits build new leaves instead of
  // changing this one.
  auto* leaf = new Leaf;
  leaf->bytes = static_cast<int64_t>(text.size());
  leaf->newlines = countNewlines(text.data(), text.size());
  leaf->text = std::move(text);
  return NodeRef(leaf);
}

// kids must hold 1 to kMaxChildren nodes, all of one height. The height is taken from the first
// child, and the totals are the sums of the children's counts.
NodeRef makeInner(const NodeRef* kids, size_t n) {
  auto* in = new Inner;
  in->leaf = false;
  in->count = static_cast<int>(n);
  in->height = heightOf(kids[0].get()) + 1;
  for (size_t i = 0; i < n; ++i) {
    in->child[i] = kids[i];
    in->bytes += kids[i]->bytes;
    in->newlines += kids[i]->newlines;
  }
  return NodeRef(in);
}

// Text given as up to three pieces, read in order without joining them first.
struct Pieces {
  std::string_view part[3];
  int64_t size() const { return static_cast<int64_t>(part[0].size() + part[1].size() + part[2].size()); }
  // Appends bytes [from, from + n) of the joined pieces to out.
  void copy(int64_t from, int64_t n, std::string& out) const {
    // Skips pieces that lie wholly before from, then takes bytes until n is used up. Example:
    // parts "ab", "cde" with copy(1, 3) take "b" and then "cd", giving "bcd".
    for (const std::string_view& p : part) {
      int64_t len = static_cast<int64_t>(p.size());
      if (from >= len) {
        from -= len;
        continue;
      }
      int64_t take = std::min(n, len - from);
      out.append(p.data() + from, static_cast<size_t>(take));
      n -= take;
      from = 0;
      if (n == 0) break;
    }
  }
};

// Cuts the pieces into leaves of about equal size, none above fill (nothing for empty text).
void makeLeaves(const Pieces& pieces, int64_t fill, std::vector<NodeRef>& out) {
  int64_t total = pieces.size();
  if (total == 0) return;
  // The number of leaves is total / fill rounded up, and the cut points total*(i+1)/count spread
  // the bytes evenly. Example: total 10 with fill 4 gives count 3, ends 3, 6 and 10, so the leaves
  // hold 3, 3 and 4 bytes. A short text can yield a leaf below kLeafMin; normalize merges it
  // later.
  int64_t count = (total + fill - 1) / fill;
  int64_t at = 0;
  for (int64_t i = 0; i < count; ++i) {
    int64_t end = total * (i + 1) / count;
    std::string text;
    text.reserve(static_cast<size_t>(end - at));
    pieces.copy(at, end - at, text);
    out.push_back(makeLeaf(std::move(text)));
    at = end;
  }
}

// Groups nodes of one height into parents of about equal size (each between half of and the full
// kMaxChildren when there is more than one group).
std::vector<NodeRef> groupIntoParents(const std::vector<NodeRef>& nodes) {
  std::vector<NodeRef> parents;
  size_t n = nodes.size();
  // The group count is n / kMaxChildren rounded up, and cuts at n*(g+1)/groups keep the group
  // sizes within one of each other.
  size_t groups = (n + kMaxChildren - 1) / kMaxChildren;
  parents.reserve(groups);
  size_t at = 0;
  for (size_t g = 0; g < groups; ++g) {
    size_t end = n * (g + 1) / groups;
    parents.push_back(makeInner(nodes.data() + at, end - at));
    at = end;
  }
  return parents;
}

// Builds one root over nodes of one height (a null reference for none).
NodeRef rootOver(std::vector<NodeRef> nodes) {
  if (nodes.empty()) return NodeRef();
  while (nodes.size() > 1) nodes = groupIntoParents(nodes);
  NodeRef root = std::move(nodes[0]);
  // A root with a single child is replaced by that child.
  while (root && !root->leaf && static_cast<const Inner*>(root.get())->count == 1) {
    NodeRef only = static_cast<const Inner*>(root.get())->child[0];
    root = std::move(only);
  }
  return root;
}

// ---- replacement -----------------------------------------------------------------------------------

void normalize(std::vector<NodeRef>& kids);

// Joins two neighbours of one height into one node, or two of about equal size when one would
// overflow.
void mergeTwo(const NodeRef& a, const NodeRef& b, std::vector<NodeRef>& out) {
  if (a->leaf) {
    const auto* la = static_cast<const Leaf*>(a.get());
    const auto* lb = static_cast<const Leaf*>(b.get());
    // The joined text becomes one leaf when it fits kLeafMax and two near-equal leaves when it
    // does not.
    makeLeaves(Pieces{{la->text, lb->text, {}}}, kLeafMax, out);
    return;
  }
  const auto* ia = static_cast<const Inner*>(a.get());
  const auto* ib = static_cast<const Inner*>(b.get());
  std::vector<NodeRef> kids;
  kids.reserve(static_cast<size_t>(ia->count + ib->count));
  for (int i = 0; i < ia->count; ++i) kids.push_back(ia->child[i]);
  for (int i = 0; i < ib->count; ++i) kids.push_back(ib->child[i]);
  // Where the two met, an underfull child may now have a neighbour to merge with.
  normalize(kids);
  // Too many children for one node are split into near-equal parents instead.
  if (kids.size() <= static_cast<size_t>(kMaxChildren)) {
    out.push_back(makeInner(kids.data(), kids.size()));
  } else {
    std::vector<NodeRef> parents = groupIntoParents(kids);
    for (NodeRef& p : parents) out.push_back(std::move(p));
  }
}

// Merges every underfull node of the list (all of one height) with a neighbour, as long as the list
// has more than one node.
void normalize(std::vector<NodeRef>& kids) {
  size_t i = 0;
  while (i < kids.size() && kids.size() > 1) {
    if (!underfull(kids[i].get())) {
      ++i;
      continue;
    }
    // An underfull last node merges with its left neighbour; any other merges with the one to its
    // right.
    size_t a = i + 1 < kids.size() ? i : i - 1;
    std::vector<NodeRef> merged;
    mergeTwo(kids[a], kids[a + 1], merged);
    kids.erase(kids.begin() + static_cast<ptrdiff_t>(a), kids.begin() + static_cast<ptrdiff_t>(a + 2));
    kids.insert(kids.begin() + static_cast<ptrdiff_t>(a), merged.begin(), merged.end());
    // Going back to a rechecks the merged result and the nodes that now follow it. A lone node is
    // left as it is, even when underfull.
    i = a;
  }
}

// Replaces [from, to) of node (offsets local to it) by text; appends the resulting nodes, all of the
// node's height, to out (none when nothing is left).
void replaceIn(const Node* node, int64_t from, int64_t to, std::string_view text, std::vector<NodeRef>& out) {
  // Rebuilds the leaf from the kept prefix, the new text and the kept suffix. Removing everything
  // with empty text yields no leaf.
  if (node->leaf) {
    const std::string& t = static_cast<const Leaf*>(node)->text;
    std::string_view sv(t);
    Pieces p{{sv.substr(0, static_cast<size_t>(from)), text, sv.substr(static_cast<size_t>(to))}};
    makeLeaves(p, kLeafMax, out);
    return;
  }
  const auto* in = static_cast<const Inner*>(node);
  // First child that holds from (its end is past from) and the child that holds to.
  int first = in->count - 1;
  int64_t firstStart = 0;
  int64_t acc = 0;
  for (int i = 0; i < in->count; ++i) {
    if (acc + in->child[i]->bytes > from) {
      first = i;
      firstStart = acc;
      break;
    }
    acc += in->child[i]->bytes;
    if (i == in->count - 1) firstStart = acc - in->child[i]->bytes;
  }
  int last = first;
  int64_t lastStart = firstStart;
  acc = firstStart;
  // last is the first child whose end reaches to (>=), so a to on a boundary stays in the earlier
  // child.
  for (int i = first; i < in->count; ++i) {
    last = i;
    lastStart = acc;
    if (acc + in->child[i]->bytes >= to) break;
    acc += in->child[i]->bytes;
  }

  std::vector<NodeRef> kids;
  kids.reserve(static_cast<size_t>(in->count) + 4);
  for (int i = 0; i < first; ++i) kids.push_back(in->child[i]);
  int64_t start = firstStart;
  // Offsets are clamped into each child's own range. Only the first child receives the inserted
  // text; the others only lose bytes.
  for (int i = first; i <= last; ++i) {
    int64_t len = in->child[i]->bytes;
    int64_t f = std::clamp<int64_t>(from - start, 0, len);
    int64_t e = std::clamp<int64_t>(to - start, 0, len);
    replaceIn(in->child[i].get(), f, e, i == first ? text : std::string_view{}, kids);
    start += len;
  }
  (void)lastStart;
  for (int i = last + 1; i < in->count; ++i) kids.push_back(in->child[i]);
  // When nothing is left, no node is returned and the parent drops this child.
  if (kids.empty()) return;
  // Underfull results at the edges of the edit are merged before the children are regrouped.
  normalize(kids);
  if (kids.size() <= static_cast<size_t>(kMaxChildren)) {
    out.push_back(makeInner(kids.data(), kids.size()));
  } else {
    std::vector<NodeRef> parents = groupIntoParents(kids);
    for (NodeRef& p : parents) out.push_back(std::move(p));
  }
}

}  // namespace

// An empty text makes no leaves, and rootOver turns that into a null root.
NodeRef build(std::string_view text) {
  // Leaves are loaded a little below full so that the first edits do not split them at once.
  std::vector<NodeRef> leaves;
  leaves.reserve(static_cast<size_t>(text.size() / (kLeafMax - kLeafMax / 8)) + 1);
  makeLeaves(Pieces{{text, {}, {}}}, kLeafMax - kLeafMax / 8, leaves);
  return rootOver(std::move(leaves));
}

// Offsets are clamped to the text and reversed ranges are swapped. A null root means empty text,
// so the result is just the built text.
NodeRef replace(const NodeRef& root, int64_t from, int64_t to, std::string_view text) {
  int64_t n = size(root);
  from = std::clamp<int64_t>(from, 0, n);
  to = std::clamp<int64_t>(to, 0, n);
  if (to < from) std::swap(from, to);
  if (!root) return build(text);
  std::vector<NodeRef> nodes;
  replaceIn(root.get(), from, to, text, nodes);
  normalize(nodes);
  // replaceIn returns nodes at the old root's height. rootOver adds levels when they overflow and
  // collapses single-child roots when they shrink.
  return rootOver(std::move(nodes));
}

// ---- queries ---------------------------------------------------------------------------------------

int64_t size(const NodeRef& root) { return root ? root->bytes : 0; }
int64_t newlineCount(const NodeRef& root) { return root ? root->newlines : 0; }

// Counts the newlines in [0, offset). The descent skips children that end at or before offset,
// falls back to the last child, and finishes with a partial count inside the leaf.
int64_t newlinesBefore(const NodeRef& root, int64_t offset) {
  if (!root) return 0;
  offset = std::clamp<int64_t>(offset, 0, root->bytes);
  if (offset == root->bytes) return root->newlines;
  const Node* n = root.get();
  int64_t lines = 0;
  while (!n->leaf) {
    const auto* in = static_cast<const Inner*>(n);
    int i = 0;
    while (i < in->count - 1 && offset >= in->child[i]->bytes) {
      offset -= in->child[i]->bytes;
      lines += in->child[i]->newlines;
      ++i;
    }
    n = in->child[i].get();
  }
  const std::string& t = static_cast<const Leaf*>(n)->text;
  return lines + countNewlines(t.data(), static_cast<size_t>(offset));
}

// Returns the offset just past the nl-th newline, counted from 1, which is where line nl starts.
// nl <= 0 gives 0 and nl past the count gives the end. Example: children with 2 and 3 newlines and
// nl = 4 skip the first child, then look for the 2nd newline in the second.
int64_t offsetAfterNewline(const NodeRef& root, int64_t nl) {
  if (!root || nl <= 0) return 0;
  if (nl > root->newlines) return root->bytes;
  const Node* n = root.get();
  int64_t offset = 0;
  while (!n->leaf) {
    const auto* in = static_cast<const Inner*>(n);
    int i = 0;
    while (i < in->count - 1 && nl > in->child[i]->newlines) {
      nl -= in->child[i]->newlines;
      offset += in->child[i]->bytes;
      ++i;
    }
    n = in->child[i].get();
  }
  const std::string& t = static_cast<const Leaf*>(n)->text;
  const char* p = t.data();
  const char* end = p + t.size();
  for (;;) {
    const char* hit = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!hit) return offset + static_cast<int64_t>(t.size());  // unreachable with correct counts
    if (--nl == 0) return offset + (hit - t.data()) + 1;
    p = hit + 1;
  }
}

char byteAt(const NodeRef& root, int64_t offset) {
  // Out-of-range offsets return 0, which callers cannot tell apart from a NUL byte in the text.
  if (!root || offset < 0 || offset >= root->bytes) return 0;
  const Node* n = root.get();
  while (!n->leaf) {
    const auto* in = static_cast<const Inner*>(n);
    int i = 0;
    while (i < in->count - 1 && offset >= in->child[i]->bytes) {
      offset -= in->child[i]->bytes;
      ++i;
    }
    n = in->child[i].get();
  }
  return static_cast<const Leaf*>(n)->text[static_cast<size_t>(offset)];
}

namespace {

// from and to are local to n. Children before from are skipped, the loop stops once a child starts
// at or past to, and out advances past each copied piece.
void copyRange(const Node* n, int64_t from, int64_t to, char*& out) {
  if (n->leaf) {
    std::memcpy(out, static_cast<const Leaf*>(n)->text.data() + from, static_cast<size_t>(to - from));
    out += to - from;
    return;
  }
  const auto* in = static_cast<const Inner*>(n);
  int64_t start = 0;
  for (int i = 0; i < in->count && start < to; ++i) {
    int64_t len = in->child[i]->bytes;
    if (start + len > from) {
      copyRange(in->child[i].get(), std::max<int64_t>(from - start, 0), std::min<int64_t>(to - start, len), out);
    }
    start += len;
  }
}

}  // namespace

// Returns the number of bytes written; out must have room for to - from bytes after clamping.
int64_t copyOut(const NodeRef& root, int64_t from, int64_t to, char* out) {
  int64_t n = size(root);
  from = std::clamp<int64_t>(from, 0, n);
  to = std::clamp<int64_t>(to, 0, n);
  if (to <= from) return 0;
  char* p = out;
  copyRange(root.get(), from, to, p);
  return p - out;
}

// ---- invariants ------------------------------------------------------------------------------------

namespace {

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "textbuf: rope invariant broken: %s\n", what);
  std::abort();
}

void checkNode(const Node* n, bool isRoot, int height) {
  // Every reachable node must be referenced by at least its parent or the root's NodeRef.
  if (n->refs.load() <= 0) broken("reference count");
  if (heightOf(n) != height) broken("leaves at different depths");
  if (n->leaf) {
    const auto* l = static_cast<const Leaf*>(n);
    if (n->bytes != static_cast<int64_t>(l->text.size())) broken("leaf byte count");
    if (n->newlines != countNewlines(l->text.data(), l->text.size())) broken("leaf newline count");
    // Empty leaves are never kept, since removing all of a leaf's text drops the leaf.
    if (n->bytes == 0 || n->bytes > kLeafMax) broken("leaf size");
    if (!isRoot && n->bytes < kLeafMin) broken("underfull leaf");
    return;
  }
  const auto* in = static_cast<const Inner*>(n);
  // An inner root may have as few as two children, while other inner nodes need kMinChildren.
  if (in->count > kMaxChildren || in->count < (isRoot ? 2 : kMinChildren)) broken("child count");
  int64_t bytes = 0, lines = 0;
  for (int i = 0; i < in->count; ++i) {
    if (!in->child[i]) broken("missing child");
    checkNode(in->child[i].get(), false, height - 1);
    bytes += in->child[i]->bytes;
    lines += in->child[i]->newlines;
  }
  // Slots past count must be null.
  for (int i = in->count; i < kMaxChildren; ++i) {
    if (in->child[i]) broken("stray child");
  }
  if (bytes != n->bytes || lines != n->newlines) broken("inner counts");
}

}  // namespace

void checkInvariants(const NodeRef& root) {
  if (root) checkNode(root.get(), true, heightOf(root.get()));
}

// ---- chunk cursor ----------------------------------------------------------------------------------

ChunkCursor::ChunkCursor(NodeRef root, int64_t offset) : root_(std::move(root)) {
  // Stops at the leaf holding offset; a boundary offset lands in the following leaf and offset ==
  // size lands in the last leaf. path_ records each inner node and the child index taken, start_
  // is the leaf's first byte, and root_ keeps every node on the path alive.
  if (!root_) return;
  offset = std::clamp<int64_t>(offset, 0, root_->bytes);
  const Node* n = root_.get();
  start_ = 0;
  while (!n->leaf) {
    const auto* in = static_cast<const Inner*>(n);
    int i = 0;
    while (i < in->count - 1 && offset >= in->child[i]->bytes) {
      offset -= in->child[i]->bytes;
      start_ += in->child[i]->bytes;
      ++i;
    }
    path_.push_back(Step{in, i});
    n = in->child[i].get();
  }
  leaf_ = static_cast<const Leaf*>(n);
}

// A cursor over an empty text has no leaf and yields an empty chunk.
std::string_view ChunkCursor::chunk() const { return leaf_ ? std::string_view(leaf_->text) : std::string_view{}; }

// first picks the leftmost leaf of n and otherwise the rightmost, extending path_ along the way.
void ChunkCursor::descend(const Node* n, bool first) {
  while (!n->leaf) {
    const auto* in = static_cast<const Inner*>(n);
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
  // At the last leaf the cursor stays put and returns false.
  if (d == 0) return false;
  // The next leaf's start is taken from the current leaf before descend replaces leaf_.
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
  // start_ is lowered by the size of the new leaf, so it is subtracted after descend.
  start_ -= leaf_->bytes;
  return true;
}

}  // namespace textbuf::rope
