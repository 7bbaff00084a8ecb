// Records and results of language-server replies as a server may send them: decoding any text never
// throws, and a decoded diagnostic (with its range) written back as JSON reads back the same.
#include "fuzz_target.h"
#include "lsp/records_json.h"
#include "lsp/results.h"

namespace {
bool sameDiagnostic(const lsp::Diagnostic& a, const lsp::Diagnostic& b) {
  return a.Range == b.Range && a.Severity == b.Severity && a.Source == b.Source && a.Message == b.Message;
}
}  // namespace

FUZZ_TARGET(results) {
  const std::string raw(input);
  (void)lsp::decodeCompletion(raw);
  (void)lsp::decodeLocations(raw);
  (void)lsp::decodeDocumentSymbols(raw);
  lsp::PublishDiagnosticsParams diags;
  if (lsp::readText(raw, diags)) {
    for (const lsp::Diagnostic& d : diags.Diagnostics) {
      lsp::Diagnostic back;
      FUZZ_CHECK(lsp::readText(lsp::writeJson(lsp::toJson(d)), back));
      FUZZ_CHECK(sameDiagnostic(d, back));
    }
  }
  lsp::Hover hover;
  (void)lsp::readText(raw, hover);
  lsp::WorkspaceEdit edit;
  (void)lsp::readText(raw, edit);
  lsp::InitializeResult init;
  (void)lsp::readText(raw, init);
  std::vector<lsp::InlayHint> hints;
  (void)lsp::readText(raw, hints);
  std::vector<lsp::CodeAction> actions;
  (void)lsp::readText(raw, actions);
}
