// Completion, snippets and hover from the servers (see completion.h).
#include "app/lang_servers/completion.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "app/colouring/colouring.h"
#include "app/docs/docs.h"
#include "app/lang_servers/lang_servers.h"
#include "platform/paths.h"
#include "ui/loop.h"
#include "util/log.h"
#include "util/strings.h"

namespace app::lang_servers {
namespace {

using ui::editor::CompletionKind;

// Bytes of 0x80 and above count as word bytes, so the UTF-8 bytes of a non-ASCII letter stay
// inside their word. "c | 0x20" folds ASCII capitals onto lower case, so one range test covers
// both.
bool isWordByte(unsigned char c) { return c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c >= 0x80; }

// The index of the "}" closing the "${" at `open`, counting nested "${" and skipping escapes.
size_t closingBrace(std::string_view t, size_t open) {
  // The "${" at `open` itself raises the depth to one, so the brace returned is the one that
  // brings it back to zero. For "${1:${2:x}}" with open 0, the inner "${" at 4 makes the depth
  // two, the "}" at 9 drops it to one, and the "}" at 10 is returned.
  int depth = 0;
  for (size_t i = open; i < t.size(); ++i) {
    // The byte after a backslash is skipped, so "\}" never closes a group and "\${" never opens
    // one.
    if (t[i] == '\\') {
      ++i;
      continue;
    }
    if (t[i] == '$' && i + 1 < t.size() && t[i + 1] == '{') {
      ++depth;
      ++i;
      continue;
    }
    if (t[i] == '}' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// The first option of a choice list "a,b|" (the part after the first "|"), unescaping \, and \|.
std::string firstChoice(std::string_view list) {
  // The list ends with the choice's closing "|", which rfind drops. For example, "x\,y,z|" gives
  // "x,y".
  size_t last = list.rfind('|');
  if (last != std::string_view::npos) list = list.substr(0, last);
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    char c = list[i];
    // Any backslash not followed by one of these five bytes is kept as text.
    if (c == '\\' && i + 1 < list.size() && std::string_view(",|$}\\").find(list[i + 1]) != std::string_view::npos) {
      out += list[++i];
      continue;
    }
    if (c == ',') break;
    out += c;
  }
  return out;
}

// Text to go in front of a snippet, escaped so that it stays text.
std::string escapedSnippetText(std::string_view t) {
  // Without this, gap text such as the "$" before a PHP variable would start a tab stop once
  // placed in front of a snippet source. "$" becomes "\$", which snippet syntax reads as a literal
  // "$".
  std::string out;
  for (char c : t) {
    if (c == '$' || c == '}' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Guards snippetCache, which parseCompletionSnippet reaches from the completion workers.
std::mutex gSnippetMu;
// Keyed by the exact snippet text. A nullopt value records a text that failed to parse.
std::map<std::string, std::optional<syntax::Snippet>>& snippetCache() {
  static std::map<std::string, std::optional<syntax::Snippet>> cache;
  return cache;
}

// Posts `fn` for the document while it is still open.
void postToDoc(const std::weak_ptr<DocsState>& docs, uint64_t id, std::function<void(App&, Doc&)> fn) {
  // The document is found by id when the task runs, so a document closed meanwhile makes the task
  // do nothing.
  postToDocs(docs, [id, fn = std::move(fn)](App& a) {
    if (Doc* d = findById(a, id)) fn(a, *d);
  });
}

}  // namespace

// Maps values of the LSP CompletionItemKind enumeration onto the editor's fewer kinds. Any
// unlisted value, including zero or an out-of-range one, becomes Other.
CompletionKind editorKind(int64_t k) {
  switch (k) {
    case 13: case 14: return CompletionKind::Keyword;
    case 3: case 4: return CompletionKind::Function;
    case 2: return CompletionKind::Method;
    case 6: case 12: return CompletionKind::Variable;
    case 5: case 10: case 11: return CompletionKind::Field;
    case 7: case 8: case 22: case 25: return CompletionKind::Type;
    case 9: return CompletionKind::Module;
    case 20: case 21: return CompletionKind::Constant;
    case 15: return CompletionKind::Snippet;
    default: return CompletionKind::Other;
  }
}

// One pass that copies text and expands each snippet construct in place. For example, "foo(${1:x},
// $2)$0" gives "foo(x, )": the placeholder yields its default "x", and the tab stops $2 and $0
// yield nothing.
std::string plainSnippetText(std::string_view t) {
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '\\') {
      if (i + 1 < t.size() && (t[i + 1] == '$' || t[i + 1] == '}' || t[i + 1] == '\\')) {
        out += t[++i];
      } else {
        out += c;  // not an escape: the backslash is text
      }
      continue;
    }
    if (c == '$' && i + 1 < t.size() && t[i + 1] == '{') {
      const size_t close = closingBrace(t, i);
      // An unclosed "${" and everything after it are kept as literal text.
      if (close == std::string_view::npos) {
        out.append(t.substr(i));
        break;
      }
      const std::string_view inner = t.substr(i + 2, close - i - 2);
      // The head is the index or variable name: digits, letters and "_".
      size_t h = 0;
      while (h < inner.size() && isWordByte(static_cast<unsigned char>(inner[h])) && static_cast<unsigned char>(inner[h]) < 0x80) ++h;
      // A default may itself hold snippet syntax, so it is expanded recursively. A head followed
      // by neither ":" nor "|" (a bare "${1}" or "${name}") yields nothing.
      if (h < inner.size() && inner[h] == ':') {
        out += plainSnippetText(inner.substr(h + 1));
      } else if (h < inner.size() && inner[h] == '|') {
        out += firstChoice(inner.substr(h + 1));
      }
      i = close;
      continue;
    }
    // A "$" with digits after it is a tab stop and is dropped along with all of its digits. A "$"
    // followed by anything else falls through and stays as text.
    if (c == '$' && i + 1 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '9') {
      while (i + 1 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '9') ++i;
      continue;
    }
    out += c;
  }
  return out;
}

std::optional<syntax::Snippet> parseCompletionSnippet(const std::string& text) {
  {
    // The lock is not held during the parse, so workers are not serialised on it. Two threads may
    // then parse the same text, and emplace keeps the entry that arrived first.
    std::lock_guard l(gSnippetMu);
    auto it = snippetCache().find(text);
    if (it != snippetCache().end()) return it->second;
  }
  std::optional<syntax::Snippet> parsed;
  if (auto r = syntax::parseSnippet(text); r.ok()) parsed = std::move(*r);
  std::lock_guard l(gSnippetMu);
  // Bounded: a server sending ever new snippets must not grow it without end.
  if (snippetCache().size() > 4096) snippetCache().clear();
  snippetCache().emplace(text, parsed);
  return parsed;
}

ui::editor::CompletionItem toEditorCompletion(const lsp::CompletionItem& item) {
  ui::editor::CompletionItem e;
  e.label = item.Label;
  e.detail = item.Detail;
  e.kind = editorKind(item.Kind);
  e.documentation = lsp::DocumentationText(item);
  e.filterText = item.FilterText;
  // A TextEdit with empty new text falls through to insertText and then to the label.
  if (item.TextEdit && !item.TextEdit->NewText.empty()) {
    e.insert = item.TextEdit->NewText;
  } else if (!item.InsertText.empty()) {
    e.insert = item.InsertText;
  } else {
    e.insert = item.Label;
  }
  // 2 is the LSP InsertTextFormat for snippets. A snippet that does not parse has its syntax
  // stripped, so no "$1" or "${" reaches the buffer.
  if (item.InsertTextFormat == 2) {
    if (auto s = parseCompletionSnippet(e.insert)) {
      e.snippet = std::move(*s);
    } else {
      e.insert = plainSnippetText(e.insert);
    }
  }
  return e;
}

std::vector<ui::editor::CompletionItem> wordsOf(const textbuf::Snapshot& text, const std::string& prefix) {
  // The set removes repeats and orders the words by byte value, which is the order of the returned
  // items.
  std::set<std::string> words;
  std::string cur;
  // Runs at each non-word byte and once at the end. With prefix "fo", "fo" is dropped but "foo" is
  // kept. A single three-byte non-ASCII letter already passes the length test.
  auto flush = [&] {
    if (cur.size() > 2 && cur != prefix) words.insert(cur);
    cur.clear();
  };
  // `cur` carries over between chunks, so a word split across two chunks is still joined.
  // Returning true continues the walk.
  text.forEachChunk(textbuf::ByteOffset{0}, text.end(), [&](std::string_view chunk) {
    for (char c : chunk) {
      const unsigned char u = static_cast<unsigned char>(c);
      // Letters, digits and "_"; bytes of non-ASCII letters go with the word they are in.
      if (isWordByte(u)) {
        cur += c;
      } else {
        flush();
      }
    }
    return true;
  });
  flush();
  std::vector<ui::editor::CompletionItem> out;
  out.reserve(words.size());
  for (const std::string& w : words) {
    ui::editor::CompletionItem e;
    e.label = w;
    e.insert = w;
    e.detail = "word";
    out.push_back(std::move(e));
  }
  return out;
}

std::string hoverDisplayText(const std::string& text) {
  // Fences are removed but their contents are kept. For "```go\nfunc f()\n```", the opening fence
  // and "go\n" are skipped, "func f()\n" is copied, the closing fence is skipped, and the trim
  // drops the newline, giving "func f()".
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t f = text.find("```", i);
    if (f == std::string::npos) {
      out.append(text, i, std::string::npos);
      break;
    }
    out.append(text, i, f - i);
    size_t j = f + 3;
    // An opening fence carries an info string (the language) up to the end of its line.
    size_t k = j;
    while (k < text.size() && (isWordByte(static_cast<unsigned char>(text[k])) || text[k] == '-' || text[k] == '+' || text[k] == '.')) ++k;
    // The info string is dropped only when a newline or the end of the text follows it. Otherwise
    // j stays just after the backticks and those bytes are copied, so a bare "```\n" keeps its
    // newline.
    if (k > j && k < text.size() && text[k] == '\n') j = k + 1;
    else if (k > j && k == text.size()) j = k;
    i = j;
  }
  return std::string(util::trim(out));
}

std::string hoverTranslation(const std::string& text) { return text; }

namespace {

// Word completion on a worker (it reads the whole text); shown if the text is still as it was.
void showWords(LangServers& ls, Doc& d, const ui::editor::CompletionRequest& req) {
  if (req.prefix.empty()) return;
  const textbuf::Snapshot snap = d.st->buffer().snapshot();
  std::weak_ptr<LangServers> self = ls.weak_from_this();
  std::weak_ptr<DocsState> docs = ls.app().docsState;
  const uint64_t id = d.id;
  runWorker("words", [snap, req, self, docs, id] {
    auto items = std::make_shared<std::vector<ui::editor::CompletionItem>>(wordsOf(snap, req.prefix));
    postToDoc(docs, id, [self, req, items](App&, Doc& d) {
      auto me = self.lock();
      auto layers = me ? me->layers() : nullptr;
      auto* layer = layers ? layers->find(d.id) : nullptr;
      if (!layer) return;
      // Words replace the typed prefix: with offset 120 and prefix "fo", the list starts at 118.
      const int64_t start = req.offset.value - static_cast<int64_t>(req.prefix.size());
      layer->showCompletions(textbuf::ByteOffset{start}, req.version, std::move(*items));
    });
  });
}

}  // namespace

void complete(LangServers& ls, Doc& d, const ui::editor::CompletionRequest& req) {
  if (!d.st) return;
  auto client = ls.lspFor(d);
  // This also covers a server that is still starting, since lspFor returns only registered
  // clients.
  if (!client) {
    showWords(ls, d, req);
    return;
  }
  // Syncing first makes the server hold the same text as the snapshot whose position is sent.
  ls.lspSync(d);
  const textbuf::Snapshot snap = d.st->buffer().snapshot();
  const textbuf::LineUtf16Column p = snap.toLineUtf16Column(req.offset);
  const lsp::Position pos{p.line.value, p.column.value};
  const textbuf::ByteOffset lineStart = snap.lineStart(p.line);
  std::weak_ptr<LangServers> self = ls.weak_from_this();
  std::weak_ptr<DocsState> docs = ls.app().docsState;
  const uint64_t id = d.id;
  const std::string uri = d.uri, base = platform::baseName(d.path);
  runWorker("complete", [client, uri, base, pos, req, snap, lineStart, self, docs, id] {
    auto r = client->Completion(lsp::Context::withTimeout(lsp::kRequestTimeout), uri, pos);
    const size_t n = r.ok() ? r->size() : 0;
    // The document's words are the fallback, shown on the UI thread only if the buffer is still at
    // the request's version.
    if (!r.ok() || n == 0) {
      util::logf("complete: %s pos=%d:%d n=%d err=%v", base, pos.Line, pos.Character, n,
                 r.ok() ? std::string("<nil>") : r.failure().message);
      postToDoc(docs, id, [self, req](App&, Doc& d) {
        auto me = self.lock();
        if (me && d.st && d.st->buffer().version() == req.version) showWords(*me, d, req);
      });
      return;
    }
    // The word the editor replaces starts here; an item whose edit starts earlier on the caret's
    // line (a "$" before a PHP variable) replaces from there instead.
    const int64_t wordStart = req.offset.value - static_cast<int64_t>(req.prefix.size());
    // Consider a PHP line at offset 10 reading "$fo", with the caret at 13 and prefix "fo":
    // wordStart is 11. An item whose edit starts at column 0 maps to 10, which becomes the common
    // start. Edits on another line, or outside [lineStart, wordStart), use wordStart.
    int64_t start = wordStart;
    std::vector<int64_t> itemStarts;
    itemStarts.reserve(n);
    for (const lsp::CompletionItem& it : *r) {
      int64_t s = wordStart;
      if (it.TextEdit && it.TextEdit->Range.Start.Line == pos.Line) {
        const int64_t at = snap.fromLineUtf16Column({textbuf::LineIndex{pos.Line}, textbuf::Utf16Column{it.TextEdit->Range.Start.Character}}).value;
        if (at >= lineStart.value && at < wordStart) s = at;
      }
      itemStarts.push_back(s);
      start = std::min(start, s);
    }
    auto items = std::make_shared<std::vector<ui::editor::CompletionItem>>();
    items->reserve(n);
    for (size_t i = 0; i < n; ++i) {
      ui::editor::CompletionItem e = toEditorCompletion((*r)[i]);
      // Items replacing from later than the common start keep the text in between.
      if (itemStarts[i] > start) {
        const std::string gap = snap.text(textbuf::ByteOffset{start}, textbuf::ByteOffset{itemStarts[i]});
        if (e.snippet) {
          // The gap is escaped so that inside the snippet it stays literal text.
          if (auto s = parseCompletionSnippet(escapedSnippetText(gap) + e.snippet->source)) e.snippet = std::move(*s);
        } else {
          e.insert = gap + e.insert;
        }
      }
      items->push_back(std::move(e));
    }
    postToDoc(docs, id, [self, req, items, start](App&, Doc& d) {
      auto me = self.lock();
      auto layers = me ? me->layers() : nullptr;
      auto* layer = layers ? layers->find(d.id) : nullptr;
      if (layer) layer->showCompletions(textbuf::ByteOffset{start}, req.version, std::move(*items));
    });
  });
}

void hover(LangServers& ls, Doc& d, textbuf::ByteOffset at) {
  if (!d.st) return;
  // Unlike completion, hover has no fallback without a server.
  auto client = ls.lspFor(d);
  if (!client) return;
  ls.lspSync(d);
  const textbuf::Snapshot snap = d.st->buffer().snapshot();
  const textbuf::LineUtf16Column p = snap.toLineUtf16Column(at);
  const lsp::Position pos{p.line.value, p.column.value};
  std::weak_ptr<LangServers> self = ls.weak_from_this();
  std::weak_ptr<DocsState> docs = ls.app().docsState;
  const uint64_t id = d.id;
  const std::string uri = d.uri;
  runWorker("hover", [client, uri, pos, snap, at, self, docs, id] {
    auto r = client->Hover(lsp::Context::withTimeout(lsp::kRequestTimeout), uri, pos);
    if (!r.ok() || !*r) return;
    std::string text = hoverDisplayText(lsp::HoverText(**r));
    if (text.empty()) return;
    // The range to show: the hover's own, else the identifier around the pointer.
    textbuf::ByteOffset from = at, to = at;
    // The range is mapped through the snapshot taken after lspSync, the same text the server was
    // asked about.
    if ((*r)->Range) {
      const auto& rg = *(*r)->Range;
      from = snap.fromLineUtf16Column({textbuf::LineIndex{rg.Start.Line}, textbuf::Utf16Column{rg.Start.Character}});
      to = snap.fromLineUtf16Column({textbuf::LineIndex{rg.End.Line}, textbuf::Utf16Column{rg.End.Character}});
    } else {
      const textbuf::LineIndex line = snap.lineOf(at);
      const int64_t ls0 = snap.lineStart(line).value, le = snap.lineEnd(line).value;
      // Unlike isWordByte, this test rejects bytes of 0x80 and above, so the span stops at
      // non-ASCII text.
      auto ascii = [](char c) { return c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); };
      int64_t a = at.value, b = at.value;
      // An offset past its line's end leaves an empty range at the pointer.
      if (a <= le) {
        while (a > ls0 && ascii(snap.byteAt(textbuf::ByteOffset{a - 1}))) --a;
        while (b < le && ascii(snap.byteAt(textbuf::ByteOffset{b}))) ++b;
      }
      from = textbuf::ByteOffset{a};
      to = textbuf::ByteOffset{b};
    }
    const textbuf::Version version = snap.version();
    postToDoc(docs, id, [self, from, to, version, text](App&, Doc& d) {
      auto me = self.lock();
      auto layers = me ? me->layers() : nullptr;
      auto* layer = layers ? layers->find(d.id) : nullptr;
      // Offsets for a text that has changed since would point elsewhere.
      if (!layer || !d.st || d.st->buffer().version() != version) return;
      layer->showHover(from, to, text);
    });
  });
}

}  // namespace app::lang_servers
