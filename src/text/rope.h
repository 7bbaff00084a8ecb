// The persistent rope under the text buffer: a balanced tree (B+ tree) of text chunks whose nodes are
// shared between versions through atomic reference counts, so a snapshot is one pointer copy and may be
// read on any thread while the owner goes on editing. A shared node is never changed; only nodes that
// nothing but the edited tree refers to are changed in place. Each node keeps its byte and "\n"
// counts, so offset <-> line lookups are O(log n). Used by Snapshot and Buffer only.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace textbuf::rope {

// Leaves hold between kLeafMin and kLeafMax bytes (a lone root leaf may hold fewer); inner nodes hold
// between kMinChildren and kMaxChildren children (the root at least 2). All leaves are at one depth.
// The sizes are a measured balance (bench/buffer.cpp): an edit copies one leaf and touches the reference
// counts of the siblings on its path, a lookup scans part of one leaf, and each node costs a header.
inline constexpr int64_t kLeafMax = 1024;
inline constexpr int64_t kLeafMin = 256;
inline constexpr int kMaxChildren = 8;
inline constexpr int kMinChildren = 4;

struct Node;

// A counted reference to an immutable node. Copying and dropping are atomic, so references to shared
// nodes may be copied and released on any thread.
class NodeRef {
 public:
  NodeRef() = default;
  explicit NodeRef(Node* n);
  NodeRef(const NodeRef& o);
  NodeRef(NodeRef&& o) noexcept : n_(o.n_) { o.n_ = nullptr; }
  NodeRef& operator=(const NodeRef& o);
  NodeRef& operator=(NodeRef&& o) noexcept;
  ~NodeRef();
  const Node* get() const { return n_; }
  const Node* operator->() const { return n_; }
  explicit operator bool() const { return n_ != nullptr; }

 private:
  Node* n_ = nullptr;
};

struct Node {
  mutable std::atomic<int32_t> refs{0};
  bool leaf = true;
  int64_t bytes = 0;     // bytes in the subtree
  int64_t newlines = 0;  // "\n" bytes in the subtree
};

// A chunk of text stored right after the node header, in one allocation.
struct Leaf : Node {
  int64_t capacity = 0;
  const char* data() const { return reinterpret_cast<const char*>(this + 1); }
  char* data() { return reinterpret_cast<char*>(this + 1); }
  std::string_view text() const { return {data(), static_cast<size_t>(bytes)}; }
};

// Children with their counts kept beside the references, so a lookup walks down without touching
// the siblings it passes.
struct Inner : Node {
  int count = 0;
  int height = 1;  // 1 for a parent of leaves
  NodeRef child[kMaxChildren];
  int64_t childBytes[kMaxChildren] = {};
  int64_t childNewlines[kMaxChildren] = {};
};

// Number of "\n" bytes in [p, p + n), eight bytes at a time.
int64_t countNewlines(const char* p, size_t n);

// Builds a tree holding text (a null reference for empty text). Leaves are filled close to full.
NodeRef build(std::string_view text);

// A tree in which the bytes [from, to) of root are replaced by text, sharing every node outside the
// edited path. Nodes of the path that only root's holder refers to are changed in place (root itself
// may come back); any tree held elsewhere (a snapshot, an undo step) is left untouched. Offsets are
// clamped to the text.
NodeRef replace(const NodeRef& root, int64_t from, int64_t to, std::string_view text);

int64_t size(const NodeRef& root);
int64_t newlineCount(const NodeRef& root);

// Number of "\n" bytes in [0, offset).
int64_t newlinesBefore(const NodeRef& root, int64_t offset);

// The offset just after the n-th "\n" (n counted from 1); 0 for n <= 0; the size when there are fewer.
int64_t offsetAfterNewline(const NodeRef& root, int64_t n);

// The line that holds offset (counted from 0) and the offset where that line starts.
struct LineLocation {
  int64_t line = 0;
  int64_t lineStart = 0;
};
LineLocation locateLine(const NodeRef& root, int64_t offset);

// The leaf that holds offset (the last leaf for the end of the text), where it starts, and the number
// of "\n" bytes before it. Null leaf for an empty tree.
struct LeafHit {
  const Leaf* leaf = nullptr;
  int64_t start = 0;
  int64_t newlinesBefore = 0;
};
LeafHit findLeaf(const NodeRef& root, int64_t offset);

// The leaf that holds the start of line (counted from 0), where the leaf starts, and the line start's
// offset inside it (which may equal the leaf's size when the line starts in the next leaf). Null leaf
// for an empty tree or a line past the last one.
struct LineStartHit {
  const Leaf* leaf = nullptr;
  int64_t leafStart = 0;
  int64_t local = 0;
};
LineStartHit findLineStart(const NodeRef& root, int64_t line);

// The byte at offset (0 outside the text).
char byteAt(const NodeRef& root, int64_t offset);

// Copies [from, to) (clamped) into out, which must have room for to - from bytes; returns bytes copied.
int64_t copyOut(const NodeRef& root, int64_t from, int64_t to, char* out);

// Appends [from, to) (clamped) to out.
void appendTo(const NodeRef& root, int64_t from, int64_t to, std::string& out);

// Aborts with a message when the tree breaks one of its invariants (counts, fill, equal depth). Top
// checks only the root and the level below it, for large trees in debug builds.
enum class CheckDepth { Full, Top };
void checkInvariants(const NodeRef& root, CheckDepth depth = CheckDepth::Full);

// Walks the leaves of a tree in order, forwards or backwards, without copying text. It keeps a reference
// to the root, so the text it walks stays alive.
class ChunkCursor {
 public:
  ChunkCursor() = default;
  // Positions the cursor on the chunk that holds offset (the last chunk for offset == size).
  ChunkCursor(NodeRef root, int64_t offset);
  bool valid() const { return leaf_ != nullptr; }
  std::string_view chunk() const;
  int64_t chunkStart() const { return start_; }
  bool next();
  bool prev();

 private:
  struct Step {
    const Inner* node;
    int index;
  };
  NodeRef root_;
  std::vector<Step> path_;  // inner nodes from the root down; empty for an empty tree
  const Leaf* leaf_ = nullptr;
  int64_t start_ = 0;
  void descend(const Node* n, bool first);
};

}  // namespace textbuf::rope
