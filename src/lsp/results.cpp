/*
 * Turns raw result text into records, accepting the several shapes servers send for the same
 * request. Each decoder first runs parseResult, so empty, null or unparseable text gives an empty
 * result. It then tries the possible shapes with fresh Decoders and drops whatever does not read.
 * The text helpers declared in records.h also live here, reading stored raw JSON back through the
 * same readers.
 */
#include "lsp/results.h"

#include "lsp/records_json.h"

namespace lsp {

namespace {

// The parsed result, or nothing for an empty, null or unreadable one.
std::optional<Json> parseResult(const std::string& raw) {
  auto j = parseJson(raw);
  if (!j || j->is_null()) return std::nullopt;
  return j;
}

bool isZero(const Range& r) { return r == Range{}; }

}  // namespace

std::vector<CompletionItem> decodeCompletion(const std::string& raw) {
  std::vector<CompletionItem> items;
  auto j = parseResult(raw);
  if (!j) return items;
  if (j->is_array()) {
    // A partly unreadable list keeps what could be read.
    for (const auto& e : *j) {
      Decoder d;
      CompletionItem item;
      read(e, item, d);
      if (d.ok()) items.push_back(std::move(item));
    }
    return items;
  }
  // The object form is all or nothing: one unreadable item empties the whole list. A result that
  // is neither an array nor an object also fails here.
  Decoder d;
  CompletionList list;
  read(*j, list, d);
  if (d.ok()) items = std::move(list.Items);
  return items;
}

std::vector<Location> decodeLocations(const std::string& raw) {
  std::vector<Location> out;
  auto j = parseResult(raw);
  if (!j) return out;
  auto take = [&](const Json& e) {
    Decoder d;
    Location loc;
    read(e, loc, d);
    // A Location needs a URI; a LocationLink has no uri member and falls through to the link form
    // below.
    if (d.ok() && !loc.URI.empty()) {
      out.push_back(std::move(loc));
      return;
    }
    if (!e.is_object()) return;
    Decoder ld;
    Location link;
    Range target, selection;
    if (auto it = e.find("targetUri"); it != e.end()) read(*it, link.URI, ld);
    if (auto it = e.find("targetRange"); it != e.end()) read(*it, target, ld);
    if (auto it = e.find("targetSelectionRange"); it != e.end()) read(*it, selection, ld);
    if (!ld.ok() || link.URI.empty()) return;
    // A zero selection range, which is also what an absent targetSelectionRange leaves, falls back
    // to targetRange. For example, a link with only targetRange 3:0-5:1 yields 3:0-5:1.
    link.Range = isZero(selection) ? target : selection;
    out.push_back(std::move(link));
  };
  if (j->is_array()) {
    for (const auto& e : *j) take(e);
  } else {
    take(*j);
  }
  return out;
}

std::vector<DocumentSymbol> decodeDocumentSymbols(const std::string& raw) {
  std::vector<DocumentSymbol> out;
  auto j = parseResult(raw);
  if (!j || !j->is_array() || j->empty()) return out;
  const Json& first = (*j)[0];
  // The first element decides the form for the whole list: a range member marks the hierarchical
  // form, which is kept only if every symbol reads.
  if (first.is_object() && first.contains("range")) {
    Decoder d;
    read(*j, out, d);
    if (!d.ok()) out.clear();
    return out;
  }
  // The flat form: name, kind and a location; both ranges are the location's range.
  Decoder d;
  std::vector<SymbolInformation> flat;
  read(*j, flat, d);
  if (!d.ok()) return out;
  // containerName and targetUri are dropped, and flat symbols get no detail or children.
  for (auto& s : flat) {
    DocumentSymbol ds;
    ds.Name = std::move(s.Name);
    ds.Kind = s.Kind;
    ds.Range = s.Location.Range;
    ds.SelectionRange = s.Location.Range;
    out.push_back(std::move(ds));
  }
  return out;
}

std::vector<TextEdit> organizeImportsEdits(const std::vector<CodeAction>& actions, const std::string& uri) {
  std::vector<TextEdit> edits;
  for (const auto& a : actions) {
    // rfind from position 0 is a prefix test: source.organizeImports and source.organizeImports.go
    // match, but source does not.
    if (a.Kind.rfind("source.organizeImports", 0) != 0 || !a.Edit) continue;
    auto byFile = ByFile(*a.Edit);
    auto it = byFile.find(uri);
    if (it != byFile.end()) edits.insert(edits.end(), it->second.begin(), it->second.end());
  }
  return edits;
}

std::string HoverText(const Hover& h) {
  auto j = parseJson(h.Contents);
  if (!j) return {};
  Decoder d;
  MarkupContent one;
  if (!j->is_array()) {
    read(*j, one, d);
    return d.ok() ? one.Value : std::string();
  }
  // A list of markup objects or of strings: each value followed by a blank line.
  std::vector<MarkupContent> many;
  read(*j, many, d);
  if (!d.ok()) return {};
  std::string text;
  // For example, ["a","b"] gives "a\n\nb\n\n", ending with the blank line.
  for (const auto& m : many) text += m.Value + "\n\n";
  return text;
}

std::string DocumentationText(const CompletionItem& item) {
  if (item.Documentation.empty()) return {};
  auto j = parseJson(item.Documentation);
  if (!j) return {};
  Decoder d;
  MarkupContent m;
  read(*j, m, d);
  return d.ok() ? m.Value : std::string();
}

std::map<std::string, std::vector<TextEdit>> ByFile(const WorkspaceEdit& e) {
  std::map<std::string, std::vector<TextEdit>> out;
  // out[uri] merges each URI's edits, so a URI named in both changes and documentChanges gets its
  // edits from changes first.
  for (const auto& [uri, edits] : e.Changes) out[uri].insert(out[uri].end(), edits.begin(), edits.end());
  for (const auto& dc : e.DocumentChanges) {
    if (dc.URI.empty()) continue;
    out[dc.URI].insert(out[dc.URI].end(), dc.Edits.begin(), dc.Edits.end());
  }
  return out;
}

}  // namespace lsp
