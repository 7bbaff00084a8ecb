// The project tree's directory listings: one folder's entries read once, sorted (folders first, then
// by name in lower case, ties by the name's bytes so the order is the same on every run), with the
// entries the tree never shows left out, and kept until forget() (the Refresh event). Plain C++,
// UI thread; the tree view and its commands read it.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace app::tree {

struct Entry {
  std::string name;
  std::string path;  // the folder's path joined with the name
  bool dir = false;
  bool link = false;  // a symbolic link (shown like its target; expanding all never enters it)
};

enum class EntryKind { File, Dir };

// True for the names the tree never shows: the folders ".git", ".idea", ".corvo", ".tarnwood" and
// "node_modules"; files starting "__debug_bin" or ending ".exe" or ".test" (exact case).
bool hiddenName(std::string_view name, EntryKind kind);
// Folders first; within each group by lower-cased name, then by the name's bytes.
void sortEntries(std::vector<Entry>& entries);
// A folder's shown entries, sorted; a folder that cannot be read gives an empty list.
std::vector<Entry> readFolder(const std::string& folder);

class Listings {
 public:
  // The cached listing of `folder`, read on first use (also cached when empty).
  const std::vector<Entry>& entries(const std::string& folder);
  void forget() { dirs_.clear(); }
  // How many folders have been read since the last forget (tests: a frame reads each once).
  size_t cached() const { return dirs_.size(); }

 private:
  std::map<std::string, std::vector<Entry>> dirs_;
};

}  // namespace app::tree
