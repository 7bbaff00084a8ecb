// The rows of the Problems panel (every open document's, then the workspace check's not already
// listed), their texts, and the workspace check: `go vet ./...` over the whole Go workspace on a
// worker, its output read into rows. The run is UI-thread driven; parseVetOutput is pure.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/problems/problems.h"

namespace app {

struct App;

// The bytes of go vet's output kept at most; the rest is read and dropped.
inline constexpr size_t kVetOutputCap = 4u << 20;

// go vet's findings: "path.go:line[:col]: message" lines (a leading "vet: " dropped), relative
// paths joined to `root`; other lines are skipped.
std::vector<Problem> parseVetOutput(const std::string& root, std::string_view output);

// "[source] " when there is one, the file's base name, ":" line, two spaces, the message.
std::string problemLineText(const Problem& p);
std::string problemLinesText(const std::vector<Problem>& rows);

// Every open document's rows in tab order, then the check's rows whose path, line and text are
// not already listed.
std::vector<Problem> allProblems(App& a, const Problems& store);

// Starts the check (nothing without a folder or while one runs); opens the Problems page.
void RunWorkspaceCheck(App& a, const std::shared_ptr<Problems>& store);

}  // namespace app
