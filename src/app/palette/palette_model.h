// The palette's data: the row record, the palette record with its mode flags, and the pure steps on
// them: quick open's ranking over the index's list, the selection's wrap-around, the substring
// filters of the list modes and the rows made from workspace symbols. Plain C++ without the toolkit;
// the palette's controller (palette.h) owns one PaletteState on the UI thread, and the ranking also
// runs in benchmarks.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "lsp/records.h"

namespace app::palette {

enum class ItemKind { File = 0, Line = 1 };

// One row. A File row shows Label over Hint; a Line row shows Line, then Label over Text.
struct PaletteItem {
  ItemKind Kind = ItemKind::File;
  std::string Path;   // absolute path to open (a recent project's folder)
  int Line = 0;       // 1-based line to go to; 0: none
  std::string Label;  // main text, or the file's relative path on a Line row
  std::string Hint;   // secondary text of a File row
  std::string Text;   // the line's text of a Line row
  int Idx = 0;        // index into the mode's own list (code actions, recent projects)
  bool operator==(const PaletteItem&) const = default;
};

// The palette record; opening a mode replaces it whole (so the search options start off each time).
struct PaletteState {
  bool open = false;
  bool search = false;
  bool refs = false;
  std::vector<PaletteItem> refsAll;  // the full list of the list modes, filtered by the query
  bool action = false;
  bool recent = false;
  bool symbol = false;  // all mode flags false: quick open
  bool useRegex = false, matchCase = false, wholeWord = false;
  std::string query;
  std::string lastQ;  // the query the items were computed for
  int sel = 0;
  std::vector<PaletteItem> items;
  int gen = 0;           // generation of the last search or symbol request
  bool waiting = false;  // a search or symbol query is in flight
  std::string searchHint;
  std::string replaceTo;
  bool replacing = false;
  bool planning = false;
};

inline bool quickOpenMode(const PaletteState& p) { return !p.search && !p.refs && !p.action && !p.recent && !p.symbol; }

// Rows shown by quick open at most.
inline constexpr int kQuickLimit = 60;

// Quick open over `files` (relative, "/" separated) of `root`: the matches by score, highest first,
// equal scores by path bytes, the first `limit`, as File rows (Path absolute, Label the file name,
// Hint the relative folder in the system's form, "." at the root).
std::vector<PaletteItem> quickResults(const std::string& root, const std::vector<std::string>& files,
                                      std::string_view query, int limit);

// Adds delta to the selection, wrapping at both ends; nothing without items.
void moveSel(PaletteState& p, int delta);

enum class ListMode { Actions, Recent, References };
// The rows of `all` whose fields of that mode contain the lower-cased, trimmed query (actions: Label;
// recent projects: Label or Hint; references: Label or Text). A blank query keeps every row.
std::vector<PaletteItem> filterList(const std::vector<PaletteItem>& all, ListMode mode, std::string_view query);

// The fixed name of a protocol symbol kind ("函数" for 12; "符号" for kinds without a name).
std::string symbolKindName(int64_t kind);
// One Line row per symbol whose file lies inside `root` (by whole components), in the given order.
std::vector<PaletteItem> symbolRows(const std::string& root, const std::vector<lsp::SymbolInformation>& symbols);

}  // namespace app::palette
