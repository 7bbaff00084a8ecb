// The problems of each open document (language-server diagnostics and the workspace checks), kept by
// document id, and their error and warning counts in the status bar. The Problems panel page joins
// here with the language servers. Model: `Problems` (no toolkit); install adds the status item and
// forgets a document's problems when it closes.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

class Problems {
 public:
  void set(uint64_t doc, std::vector<Problem> problems) { byDoc_[doc] = std::move(problems); }
  void forget(uint64_t doc) { byDoc_.erase(doc); }
  const std::vector<Problem>& of(uint64_t doc) const;
  ProblemCounts counts(uint64_t doc) const;

 private:
  std::map<uint64_t, std::vector<Problem>> byDoc_;
};

namespace problems {

// Installs the status item; returns the store that the language servers fill.
std::shared_ptr<Problems> install(Services& s);

}  // namespace problems
}  // namespace app
