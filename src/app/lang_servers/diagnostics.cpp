// Diagnostics from the servers, placed in the editor and the Problems store (see lang_servers.h).
// A publication names the version its positions refer to: the buffer now, or the text last sent
// (`prev`), whose offsets the editor then moves to the current text through the change log.
#include <algorithm>

#include "app/colouring/colouring.h"
#include "app/docs/docs.h"
#include "app/lang_servers/lang_servers.h"
#include "app/problems/problems.h"
#include "lsp/positions.h"
#include "lsp/uri.h"
#include "platform/paths.h"
#include "ui/editor/language_layer.h"
#include "ui/loop.h"
#include "util/log.h"

namespace app::lang_servers {
namespace {

int editorSeverity(int64_t lsp) { return lsp >= 1 && lsp <= 4 ? static_cast<int>(lsp - 1) : 0; }

// An empty range is widened to one character of the text it refers to, so it can be seen: the one
// before it, unless it stands at the start of its line, else the one after it.
void widen(const textbuf::Snapshot& text, ui::editor::DiagnosticEntry& e) {
  if (e.start < e.end) return;
  const int64_t size = text.size();
  if (e.start.value <= size && text.toLineByteColumn(e.start).column.value > 0) {
    e.end = e.start;
    e.start = text.prevChar(e.start);
  } else if (e.start.value < size) {
    e.end = text.nextChar(e.start);
  }
}

// Through the rope's line index, so a thousand diagnostics cost no walk over a large file.
textbuf::ByteOffset offsetOf(const textbuf::Snapshot& text, lsp::Position p) {
  if (p.Line < 0) return textbuf::ByteOffset{0};
  if (p.Line >= text.lineCount()) return text.end();
  return text.fromLineUtf16Column({textbuf::LineIndex{p.Line}, textbuf::Utf16Column{std::max<int64_t>(0, p.Character)}});
}

}  // namespace

Doc* LangServers::findDocByURI(const std::string& uri) {
  const std::string path = lsp::URIToPath(uri);
  if (path.empty()) return nullptr;
  return find(a_, path);  // samePathKey: long form, cleaned; case-sensitive where the file system is
}

void LangServers::applyDiagnostics(const std::string& uri, int64_t version, std::vector<lsp::Diagnostic> diagnostics) {
  util::logf("diag: 推送 uri=%s ver=%d n=%d", uri, version, diagnostics.size());
  Doc* d = findDocByURI(uri);
  if (!d || !d->st) {
    util::logf("diag: 丢弃——没有打开 uri=%s 的文档", uri);
    return;
  }
  const textbuf::Buffer& buf = d->st->buffer();
  const DocSync* s = syncOf(d->id);
  textbuf::Snapshot text;
  if (version == 0 || version == buf.version()) {
    text = buf.snapshot();
    util::logf("diag: 用当前缓冲 ver=%d", text.version());
  } else if (s && s->prev.version() == version && s->prev.version() > 0) {
    text = s->prev;
    util::logf("diag: 用快照 ver=%d", version);
  } else {
    util::logf("diag: 丢弃过期 ver=%d buf=%d prev=%d", version, buf.version(), s ? s->prev.version() : 0);
    return;
  }
  std::vector<ui::editor::DiagnosticEntry> entries;
  std::vector<Problem> rows;
  entries.reserve(diagnostics.size());
  rows.reserve(diagnostics.size());
  for (const lsp::Diagnostic& g : diagnostics) {
    const int sev = editorSeverity(g.Severity);
    ui::editor::DiagnosticEntry e;
    e.start = offsetOf(text, g.Range.Start);
    e.end = offsetOf(text, g.Range.End);
    e.severity = static_cast<syntax::Severity>(sev);
    e.message = g.Message;
    e.source = g.Source;
    widen(text, e);
    entries.push_back(std::move(e));
    rows.push_back(Problem{d->path, static_cast<int>(g.Range.Start.Line + 1),
                           static_cast<int>(g.Range.Start.Character + 1), g.Message, sev, ""});
  }
  problems_->set(d->id, std::move(rows));
  problems_->setDiagnostics(d->id, std::move(diagnostics));
  const size_t n = entries.size();
  auto layersNow = layers_.lock();
  ui::editor::LanguageLayer* layer = layersNow ? layersNow->find(d->id) : nullptr;
  if (layer) layer->setDiagnostics(std::move(entries), text.version());
  const size_t held = layer ? layer->diagnosticCount() : 0;
  util::logf("diag: 已设置 %d 条诊断 ver=%d（编辑器现有 %d 条，doc=%s，docs=%d）", n, text.version(), held,
             platform::baseName(d->path), a_.docs.size());
  // A diagnostic aid: whether something else replaced them shortly after.
  const uint64_t id = d->id;
  std::weak_ptr<colouring::Layers> layers = layers_;
  ui::after(std::chrono::seconds(2), [layers, id, held] {
    auto l = layers.lock();
    auto* layer = l ? l->find(id) : nullptr;
    if (!layer) return;
    const size_t later = layer->diagnosticCount();
    if (later != held) util::logf("diag: 2 秒后诊断从 %d 变为 %d（被清或覆盖！）", held, later);
  });
  ui::post({});
}

}  // namespace app::lang_servers
