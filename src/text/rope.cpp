// The persistent B+ tree of text chunks: building, path-copying replacement with rebalancing,
// counted lookups and the chunk cursor.
//
// Sections: reference counting · counting newlines · making nodes · replacement · sizes · invariants.
// Lookups and the chunk cursor are in rope_read.cpp.
#include "text/rope.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace textbuf::rope {

// ---- reference counting ----------------------------------------------------------------------------

namespace {

void destroy(Node* n) {
  if (n->leaf) {
    auto* l = static_cast<Leaf*>(n);
    l->~Leaf();
    ::operator delete(l);
  } else {
    delete static_cast<Inner*>(n);
  }
}

void retain(Node* n) {
  if (n) n->refs.fetch_add(1, std::memory_order_relaxed);
}

void release(Node* n) {
  if (n && n->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy(n);
}

}  // namespace

NodeRef::NodeRef(Node* n) : n_(n) { retain(n_); }
NodeRef::NodeRef(const NodeRef& o) : n_(o.n_) { retain(n_); }
NodeRef& NodeRef::operator=(const NodeRef& o) {
  retain(o.n_);
  release(n_);
  n_ = o.n_;
  return *this;
}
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

int64_t countNewlines(const char* p, size_t n) {
  int64_t count = 0;
  size_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
  // Sixteen bytes at a time: each match subtracts -1 from its byte lane; the lanes are summed before
  // any of them can overflow.
  const __m128i nl = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  while (i + 16 <= n) {
    __m128i acc = _mm_setzero_si128();
    size_t stop = std::min(n - (n - i) % 16, i + 16 * 255);
    for (; i < stop; i += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(v, nl));
    }
    __m128i sums = _mm_sad_epu8(acc, zero);
    count += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
  }
#endif
  // A byte of x is zero exactly where the input byte was "\n", and the high bit of t is clear exactly
  // for those bytes. The flags are summed by one multiplication.
  constexpr uint64_t kOnes7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  constexpr uint64_t kNl = 0x0A0A0A0A0A0A0A0Aull;
  constexpr uint64_t kSum = 0x0101010101010101ull;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    uint64_t x = w ^ kNl;
    uint64_t t = ((x & kOnes7) + kOnes7) | x;
    count += static_cast<int64_t>((((~t & kHigh) >> 7) * kSum) >> 56);
  }
  for (; i < n; ++i) count += p[i] == '\n';
  return count;
}

namespace {

int heightOf(const Node* n) { return n->leaf ? 0 : static_cast<const Inner*>(n)->height; }

bool underfull(const Node* n) {
  if (n->leaf) return n->bytes < kLeafMin;
  return static_cast<const Inner*>(n)->count < kMinChildren;
}

// ---- making nodes ----------------------------------------------------------------------------------

// Text given as up to three pieces, read in order without joining them first.
struct Pieces {
  std::string_view part[3];
  int64_t size() const { return static_cast<int64_t>(part[0].size() + part[1].size() + part[2].size()); }
  // Copies bytes [from, from + n) of the joined pieces to out.
  void copy(int64_t from, int64_t n, char* out) const {
    for (const std::string_view& p : part) {
      int64_t len = static_cast<int64_t>(p.size());
      if (from >= len) {
        from -= len;
        continue;
      }
      int64_t take = std::min(n, len - from);
      std::memcpy(out, p.data() + from, static_cast<size_t>(take));
      out += take;
      n -= take;
      from = 0;
      if (n == 0) break;
    }
  }
};

// A leaf holding bytes [from, from + n) of the pieces; newlines < 0 means "count them". Room for
// capacity bytes (at least n) lets later edits change it in place.
NodeRef makeLeaf(const Pieces& pieces, int64_t from, int64_t n, int64_t newlines = -1, int64_t capacity = 0) {
  capacity = std::max(capacity, n);
  void* mem = ::operator new(sizeof(Leaf) + static_cast<size_t>(capacity));
  auto* leaf = new (mem) Leaf;
  leaf->capacity = capacity;
  pieces.copy(from, n, leaf->data());
  leaf->bytes = n;
  leaf->newlines = newlines >= 0 ? newlines : countNewlines(leaf->data(), static_cast<size_t>(n));
  return NodeRef(leaf);
}

void setChild(Inner* in, int i, NodeRef ref) {
  in->childBytes[i] = ref->bytes;
  in->childNewlines[i] = ref->newlines;
  in->child[i] = std::move(ref);
}

NodeRef makeInner(const NodeRef* kids, size_t n) {
  auto* in = new Inner;
  in->leaf = false;
  in->count = static_cast<int>(n);
  in->height = heightOf(kids[0].get()) + 1;
  for (size_t i = 0; i < n; ++i) {
    setChild(in, static_cast<int>(i), kids[i]);
    in->bytes += in->childBytes[i];
    in->newlines += in->childNewlines[i];
  }
  return NodeRef(in);
}

// Cuts the pieces into leaves of about equal size, none above fill (nothing for empty text).
void makeLeaves(const Pieces& pieces, int64_t fill, std::vector<NodeRef>& out) {
  int64_t total = pieces.size();
  if (total == 0) return;
  int64_t count = (total + fill - 1) / fill;
  int64_t at = 0;
  for (int64_t i = 0; i < count; ++i) {
    int64_t end = total * (i + 1) / count;
    out.push_back(makeLeaf(pieces, at, end - at));
    at = end;
  }
}

// Groups nodes of one height into parents of about equal size (each between half of and the full
// kMaxChildren when there is more than one group).
std::vector<NodeRef> groupIntoParents(const std::vector<NodeRef>& nodes) {
  std::vector<NodeRef> parents;
  size_t n = nodes.size();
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

void appendParents(std::vector<NodeRef>& kids, std::vector<NodeRef>& out) {
  if (kids.size() <= static_cast<size_t>(kMaxChildren)) {
    out.push_back(makeInner(kids.data(), kids.size()));
  } else {
    std::vector<NodeRef> parents = groupIntoParents(kids);
    for (NodeRef& p : parents) out.push_back(std::move(p));
  }
}

// Joins two neighbours of one height into one node, or two of about equal size when one would
// overflow.
void mergeTwo(const NodeRef& a, const NodeRef& b, std::vector<NodeRef>& out) {
  if (a->leaf) {
    const auto* la = static_cast<const Leaf*>(a.get());
    const auto* lb = static_cast<const Leaf*>(b.get());
    makeLeaves(Pieces{{la->text(), lb->text(), {}}}, kLeafMax, out);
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
  appendParents(kids, out);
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
    size_t a = i + 1 < kids.size() ? i : i - 1;
    std::vector<NodeRef> merged;
    mergeTwo(kids[a], kids[a + 1], merged);
    kids.erase(kids.begin() + static_cast<ptrdiff_t>(a), kids.begin() + static_cast<ptrdiff_t>(a + 2));
    kids.insert(kids.begin() + static_cast<ptrdiff_t>(a), merged.begin(), merged.end());
    i = a;
  }
}

// Replaces [from, to) of node (offsets local to it) by text; appends the resulting nodes, all of the
// node's height, to out (none when nothing is left).
void replaceIn(const Node* node, int64_t from, int64_t to, std::string_view text, std::vector<NodeRef>& out) {
  if (node->leaf) {
    std::string_view sv = static_cast<const Leaf*>(node)->text();
    Pieces p{{sv.substr(0, static_cast<size_t>(from)), text, sv.substr(static_cast<size_t>(to))}};
    makeLeaves(p, kLeafMax, out);
    return;
  }
  const auto* in = static_cast<const Inner*>(node);
  // The first child whose end is past from (the last one for an edit at the very end), then the
  // child that holds to.
  int first = 0;
  int64_t firstStart = 0;
  while (first < in->count - 1 && firstStart + in->childBytes[first] <= from) firstStart += in->childBytes[first++];
  int last = first;
  int64_t lastStart = firstStart;
  while (last < in->count - 1 && lastStart + in->childBytes[last] < to) lastStart += in->childBytes[last++];

  std::vector<NodeRef> kids;
  kids.reserve(static_cast<size_t>(in->count) + 4);
  for (int i = 0; i < first; ++i) kids.push_back(in->child[i]);
  int64_t start = firstStart;
  for (int i = first; i <= last; ++i) {
    int64_t len = in->childBytes[i];
    int64_t f = std::clamp<int64_t>(from - start, 0, len);
    int64_t e = std::clamp<int64_t>(to - start, 0, len);
    replaceIn(in->child[i].get(), f, e, i == first ? text : std::string_view{}, kids);
    start += len;
  }
  for (int i = last + 1; i < in->count; ++i) kids.push_back(in->child[i]);
  if (kids.empty()) return;
  normalize(kids);
  appendParents(kids, out);
}

// The common case of typing: the edit stays inside one leaf, which stays within its size bounds. The
// new leaf and copies of its ancestors are made directly, without the general rebalancing.
//
// Nodes at the top of the path that nothing else refers to (the buffer's own tree while no snapshot or
// undo step holds it) are changed in place instead of copied, which spares the allocation and the
// reference-count traffic on their siblings. Ownership is a prefix of the path: below a shared node,
// every node is reachable from elsewhere. A count of one cannot grow behind our back, because a new
// reference can only be copied from an existing one.
NodeRef replaceInOneLeaf(const NodeRef& root, int64_t from, int64_t to, std::string_view text) {
  struct Step {
    const Inner* node;
    int index;
  };
  Step path[32];
  int depth = 0;
  const Node* n = root.get();
  int64_t start = 0;
  bool owning = true;
  int owned = 0;  // nodes of the path, from the root, that only this tree refers to
  for (;;) {
    owning = owning && n->refs.load(std::memory_order_acquire) == 1;
    owned += owning ? 1 : 0;
    if (n->leaf) break;
    const auto* in = static_cast<const Inner*>(n);
    int i = 0;
    while (i < in->count - 1 && start + in->childBytes[i] <= from) start += in->childBytes[i++];
    if (depth == 32) return NodeRef();
    path[depth++] = Step{in, i};
    n = in->child[i].get();
  }
  const auto* leaf = static_cast<const Leaf*>(n);
  if (to > start + leaf->bytes) return NodeRef();
  int64_t newSize = leaf->bytes - (to - from) + static_cast<int64_t>(text.size());
  if (newSize > kLeafMax || (depth > 0 && newSize < kLeafMin) || newSize == 0) return NodeRef();
  std::string_view old = leaf->text();
  int64_t a = from - start;
  int64_t b = to - start;
  // The new leaf's line count follows from the removed and inserted bytes alone.
  int64_t newlines = leaf->newlines - countNewlines(old.data() + a, static_cast<size_t>(b - a)) +
                     countNewlines(text.data(), text.size());

  NodeRef cur;  // the replacement of the node below, when it is a new one
  int64_t curBytes = newSize;
  int64_t curNewlines = newlines;
  const char* base = leaf->data();
  bool aliases = text.data() < base + leaf->capacity && base < text.data() + text.size();
  if (owned > depth && newSize <= leaf->capacity && !aliases) {
    auto* own = const_cast<Leaf*>(leaf);
    std::memmove(own->data() + a + static_cast<int64_t>(text.size()), own->data() + b, static_cast<size_t>(leaf->bytes - b));
    if (!text.empty()) std::memcpy(own->data() + a, text.data(), text.size());
    own->bytes = newSize;
    own->newlines = newlines;
  } else {
    Pieces p{{old.substr(0, static_cast<size_t>(a)), text, old.substr(static_cast<size_t>(b))}};
    cur = makeLeaf(p, 0, newSize, newlines, kLeafMax);
  }
  for (int d = depth - 1; d >= 0; --d) {
    const Inner* src = path[d].node;
    int k = path[d].index;
    if (d < owned) {
      auto* own = const_cast<Inner*>(src);
      own->bytes += curBytes - own->childBytes[k];
      own->newlines += curNewlines - own->childNewlines[k];
      own->childBytes[k] = curBytes;
      own->childNewlines[k] = curNewlines;
      if (cur) own->child[k] = std::move(cur);  // the old child was ours alone and goes now
      cur = NodeRef();
      curBytes = own->bytes;
      curNewlines = own->newlines;
      continue;
    }
    auto* in = new Inner;
    in->leaf = false;
    in->count = src->count;
    in->height = src->height;
    for (int i = 0; i < src->count; ++i) in->child[i] = src->child[i];
    std::memcpy(in->childBytes, src->childBytes, sizeof in->childBytes);
    std::memcpy(in->childNewlines, src->childNewlines, sizeof in->childNewlines);
    in->bytes = src->bytes - src->childBytes[k] + curBytes;
    in->newlines = src->newlines - src->childNewlines[k] + curNewlines;
    setChild(in, k, std::move(cur));
    curBytes = in->bytes;
    curNewlines = in->newlines;
    cur = NodeRef(in);
  }
  return cur ? cur : root;
}

}  // namespace

NodeRef build(std::string_view text) {
  // Leaves are loaded a little below full so that the first edits do not split them at once.
  constexpr int64_t kFill = kLeafMax - kLeafMax / 8;
  std::vector<NodeRef> leaves;
  leaves.reserve(static_cast<size_t>(static_cast<int64_t>(text.size()) / kFill) + 1);
  makeLeaves(Pieces{{text, {}, {}}}, kFill, leaves);
  return rootOver(std::move(leaves));
}

NodeRef replace(const NodeRef& root, int64_t from, int64_t to, std::string_view text) {
  int64_t n = size(root);
  from = std::clamp<int64_t>(from, 0, n);
  to = std::clamp<int64_t>(to, 0, n);
  if (to < from) std::swap(from, to);
  if (!root) return build(text);
  if (NodeRef fast = replaceInOneLeaf(root, from, to, text)) return fast;
  std::vector<NodeRef> nodes;
  replaceIn(root.get(), from, to, text, nodes);
  normalize(nodes);
  return rootOver(std::move(nodes));
}

// ---- sizes ----------------------------------------------------------------------------------------

int64_t size(const NodeRef& root) { return root ? root->bytes : 0; }
int64_t newlineCount(const NodeRef& root) { return root ? root->newlines : 0; }

// ---- invariants ------------------------------------------------------------------------------------

namespace {

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "textbuf: rope invariant broken: %s\n", what);
  std::abort();
}

void checkNode(const Node* n, bool isRoot, int height, int levels) {
  if (n->refs.load() <= 0) broken("reference count");
  if (heightOf(n) != height) broken("leaves at different depths");
  if (n->leaf) {
    const auto* l = static_cast<const Leaf*>(n);
    if (n->bytes > l->capacity) broken("leaf byte count");
    if (n->newlines != countNewlines(l->data(), static_cast<size_t>(l->bytes))) broken("leaf newline count");
    if (n->bytes == 0 || n->bytes > kLeafMax) broken("leaf size");
    if (!isRoot && n->bytes < kLeafMin) broken("underfull leaf");
    return;
  }
  const auto* in = static_cast<const Inner*>(n);
  if (in->count > kMaxChildren || in->count < (isRoot ? 2 : kMinChildren)) broken("child count");
  int64_t bytes = 0, lines = 0;
  for (int i = 0; i < in->count; ++i) {
    if (!in->child[i]) broken("missing child");
    if (levels != 0) checkNode(in->child[i].get(), false, height - 1, levels - 1);
    if (in->childBytes[i] != in->child[i]->bytes || in->childNewlines[i] != in->child[i]->newlines) {
      broken("child counts");
    }
    bytes += in->child[i]->bytes;
    lines += in->child[i]->newlines;
  }
  for (int i = in->count; i < kMaxChildren; ++i) {
    if (in->child[i]) broken("stray child");
  }
  if (bytes != n->bytes || lines != n->newlines) broken("inner counts");
}

}  // namespace

void checkInvariants(const NodeRef& root, CheckDepth depth) {
  if (root) checkNode(root.get(), true, heightOf(root.get()), depth == CheckDepth::Full ? -1 : 1);
}

}  // namespace textbuf::rope
