// Document synchronisation with the servers: didOpen, one ranged didChange per frame, didSave and
// didClose (see lang_servers.h). Notifications are queued without waiting: when a server's queue is
// full, `sent` and `prev` stay as they were and the next frame tries again.
#include "app/docs/docs.h"
#include "app/lang_servers/lang_servers.h"
#include "lsp/positions.h"
#include "platform/paths.h"
#include "ui/loop.h"
#include "util/log.h"

namespace app::lang_servers {
namespace {

// A position within the window's text, moved to the whole text whose window starts at `base`.
lsp::Position shifted(lsp::Position p, lsp::Position base) {
  if (p.Line == 0) return {base.Line, base.Character + p.Character};
  return {base.Line + p.Line, p.Character};
}

// Retries a notification the queue refused, without a busy loop.
void retrySoon() {
  ui::after(std::chrono::milliseconds(20), [] {});
}

}  // namespace

// The change from what the server holds to the buffer now: worked out on the window of the edits
// since then (from the buffer's change log), so its cost is that of the edits, not of the file.
lsp::TextChange pendingChange(const textbuf::Snapshot& prev, const textbuf::Buffer& buf) {
  const textbuf::Snapshot& now = buf.current();
  auto w = buf.changedSince(prev.version());
  if (!w) return lsp::DiffChange(prev.text(), now.text());
  lsp::TextChange ch = lsp::DiffChange(prev.text(w->start, w->oldEnd), now.text(w->start, w->newEnd));
  if (!ch.Changed) return ch;
  const textbuf::LineUtf16Column b = prev.toLineUtf16Column(w->start);
  const lsp::Position base{b.line.value, b.column.value};
  ch.Start = shifted(ch.Start, base);
  ch.End = shifted(ch.End, base);
  return ch;
}

void LangServers::lspOpen(Doc& d) {
  if (d.viewOnly || !d.st) return;
  const lsp::Language* lang = lspLang(d);
  if (!lang) return;
  auto c = lspFor(d);
  if (!c) return;
  DocSync& s = sync_[d.id];
  if (s.opened) return;
  const textbuf::Snapshot snap = d.st->buffer().snapshot();
  lsp::TextDocumentItem item{d.uri, lsp::LanguageIDFor(*lang, d.path), snap.version(), snap.text()};
  if (auto st = c->DidOpen(item); !st) {
    util::logf("diag: didOpen %s 未能发送：%s", platform::baseName(d.path), st.failure().message);
    if (st.failure().kind == lsp::ErrorKind::Busy) retrySoon();
    return;
  }
  s.opened = true;
  s.uri = d.uri;
  s.langId = lang->ID;
  s.sent = snap.version();
  s.prev = snap;
  util::logf("diag: didOpen %s lang=%s ver=%d", d.uri, item.LanguageID, s.sent);
}

void LangServers::lspSync(Doc& d) {
  if (d.viewOnly || !d.st) return;
  auto c = lspFor(d);
  if (!c) return;
  auto it = sync_.find(d.id);
  if (it == sync_.end() || !it->second.opened) {
    lspOpen(d);
    return;
  }
  DocSync& s = it->second;
  const textbuf::Buffer& buf = d.st->buffer();
  if (buf.version() == s.sent) return;
  const lsp::TextChange ch = pendingChange(s.prev, buf);
  if (!ch.Changed) {
    // Back to the text the server holds (an undo): nothing to send.
    s.sent = buf.version();
    s.prev = buf.snapshot();
    return;
  }
  lsp::ContentChange cc{lsp::Range{ch.Start, ch.End}, ch.Text};
  if (auto st = c->DidChange({d.uri, buf.version()}, {cc}); !st) {
    if (st.failure().kind == lsp::ErrorKind::Busy) {
      retrySoon();
    } else {
      util::logf("diag: didChange %s 未能发送：%s", platform::baseName(d.path), st.failure().message);
    }
    return;
  }
  s.sent = buf.version();
  s.prev = buf.snapshot();
}

void LangServers::didSave(Doc& d) {
  auto it = sync_.find(d.id);
  if (it == sync_.end() || !it->second.opened) return;
  if (auto c = lspFor(d)) {
    lspSync(d);
    (void)c->DidSave(d.uri);
  }
}

void LangServers::reopenMoved(Doc& d) {
  auto it = sync_.find(d.id);
  if (it != sync_.end()) {
    auto c = lsps_.find(it->second.langId);
    if (it->second.opened && c != lsps_.end()) (void)c->second->DidClose(it->second.uri);
    sync_.erase(it);
  }
  ensureLSP(lspLang(d));
  lspOpen(d);
}

void LangServers::didClose(Doc& d) {
  auto it = sync_.find(d.id);
  if (it == sync_.end()) return;
  const bool opened = it->second.opened;
  sync_.erase(it);
  if (!opened) return;
  if (auto c = lspFor(d)) (void)c->DidClose(d.uri);
}

}  // namespace app::lang_servers
