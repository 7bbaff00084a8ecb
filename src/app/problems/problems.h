// The problems of each open document (language-server diagnostics, kept by document id) and of the
// last workspace check, their error and warning counts in the status bar, and the Problems panel
// page. Model: `Problems` (no toolkit); install adds the status item and the page and forgets a
// document's problems when it closes. UI thread.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lsp/records.h"

namespace app {

struct Services;

// One row of the Problems panel.
struct Problem {
  std::string Path;
  int Line = 0;  // from 1
  int Col = 0;   // from 1
  std::string Text;
  int Severity = 0;    // 0 error, 1 warning, 2 information, 3 hint
  std::string Source;  // empty for language-server problems, "vet" for the workspace check
};

struct ProblemCounts {
  int errors = 0;
  int warnings = 0;
};

// The workspace check: running, its rows, or the failure text of the last run.
struct WorkspaceCheckState {
  bool on = false;
  std::vector<Problem> items;
  std::string err;
  uint64_t run = 0;  // counts the runs, so rows of an outdated run are dropped
};

class Problems {
 public:
  void set(uint64_t doc, std::vector<Problem> problems) { byDoc_[doc] = std::move(problems); }
  // The server's diagnostics as published (code actions send them back).
  void setDiagnostics(uint64_t doc, std::vector<lsp::Diagnostic> d) { diags_[doc] = std::move(d); }
  void forget(uint64_t doc) {
    byDoc_.erase(doc);
    diags_.erase(doc);
  }
  const std::vector<Problem>& of(uint64_t doc) const;
  const std::vector<lsp::Diagnostic>* diagnostics(uint64_t doc) const;
  ProblemCounts counts(uint64_t doc) const;

  WorkspaceCheckState check;

 private:
  std::map<uint64_t, std::vector<Problem>> byDoc_;
  std::map<uint64_t, std::vector<lsp::Diagnostic>> diags_;
};

namespace problems {

// Installs the status item; returns the store that the language servers fill.
std::shared_ptr<Problems> install(Services& s);

}  // namespace problems
}  // namespace app
