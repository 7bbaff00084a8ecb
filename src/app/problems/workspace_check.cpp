// Problem rows and the go vet workspace check (see workspace_check.h).
#include "app/problems/workspace_check.h"

#include <set>

#include "app/app.h"
#include "app/docs/docs.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "ui/loop.h"
#include "util/format.h"
#include "util/log.h"
#include "util/strings.h"

namespace app {
namespace {

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Expects only digits; once the value passes 100000000 the remaining digits are ignored, which
// keeps the result within int.
int toInt(std::string_view s) {
  int v = 0;
  for (char c : s) {
    if (v > 100000000) return v;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Two rows match when their path as samePathKey gives it, their line and their text are equal; the
// column and source play no part.
std::string rowKey(const Problem& p) { return util::format("%s:%d:%s", samePathKey(p.Path), p.Line, p.Text); }

}  // namespace

std::vector<Problem> parseVetOutput(const std::string& root, std::string_view output) {
  std::vector<Problem> rows;
  for (std::string line : util::split(output, "\n")) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view l = line;
    if (util::startsWith(l, "vet: ")) l.remove_prefix(5);
    // The first ".go:" ends the path, so a path containing ".go:" earlier is cut there.
    const size_t at = l.find(".go:");
    if (at == std::string_view::npos) continue;
    std::string path(l.substr(0, at + 3));
    std::vector<std::string> pieces = util::split(l.substr(at + 4), ":");
    if (pieces.size() > 3) {
      // At most three pieces: the third keeps the rest of the message, colons and all.
      std::vector<std::string> rest(pieces.begin() + 2, pieces.end());
      pieces.resize(2);
      pieces.push_back(util::join(rest, ":"));
    }
    // A line whose first piece is not a line number, like "a.go:notes", is not a finding.
    if (pieces.size() < 2 || !allDigits(util::trim(pieces[0]))) continue;
    Problem p;
    p.Line = toInt(util::trim(pieces[0]));
    p.Col = 1;
    std::string msg;
    if (allDigits(util::trim(pieces[1]))) {
      p.Col = toInt(util::trim(pieces[1]));
      if (pieces.size() > 2) msg = pieces[2];
    } else {
      msg = pieces[1];
      for (size_t i = 2; i < pieces.size(); ++i) msg += ":" + pieces[i];
    }
    if (util::startsWith(path, "./")) path.erase(0, 2);
    p.Path = platform::joinPath(root, path);
    p.Text = std::string(util::trim(msg));
    p.Severity = 0;
    p.Source = "vet";
    rows.push_back(std::move(p));
  }
  return rows;
}

std::string problemLineText(const Problem& p) {
  return util::format("%s%s:%d  %s", p.Source.empty() ? std::string() : "[" + p.Source + "] ",
                      platform::baseName(p.Path), p.Line, p.Text);
}

std::string problemLinesText(const std::vector<Problem>& rows) {
  std::vector<std::string> lines;
  lines.reserve(rows.size());
  for (const Problem& p : rows) lines.push_back(problemLineText(p));
  return util::join(lines, "\n");
}

std::vector<Problem> allProblems(App& a, const Problems& store) {
  std::vector<Problem> rows;
  std::set<std::string> keys;
  // Document rows are all kept, duplicates included; only check rows are tested against the keys.
  for (const auto& d : a.docs)
    for (const Problem& p : store.of(d->id)) {
      keys.insert(rowKey(p));
      rows.push_back(p);
    }
  for (const Problem& p : store.check.items)
    if (keys.insert(rowKey(p)).second) rows.push_back(p);
  return rows;
}

void RunWorkspaceCheck(App& a, const std::shared_ptr<Problems>& store) {
  if (a.root.empty() || store->check.on) return;
  store->check.on = true;
  store->check.err.clear();
  // The run number taken here is compared when the result arrives, so a later run or a workspace
  // reset makes this one's result stale.
  const uint64_t run = ++store->check.run;
  a.services.workbench.showPanelPage("panel.problems");
  ui::post({});
  const std::string root = a.root;
  // The worker holds only weak pointers, so a store or documents gone by the time vet finishes are
  // not kept alive.
  std::weak_ptr<Problems> weak = store;
  runWorker("go vet", [weak, root, run, docs = std::weak_ptr<DocsState>(a.docsState)] {
    platform::ProcessOptions po;
    po.argv = {"go", "vet", "./..."};
    po.cwd = root;
    // The installed toolchain only: a go.mod must not make go fetch and run another one.
    po.env = {"GOTOOLCHAIN=local"};
    auto r = platform::runCapture(po, std::chrono::minutes(10), kVetOutputCap);
    std::string out;
    bool failed = true;
    if (r.ok()) {
      // Both streams are parsed, since findings may arrive on either.
      out = r->out + r->err;
      // A run counts as failed when it could not start, exited with an error or timed out.
      failed = !r->status.ok() || r->timedOut;
    } else {
      out = r.error();
    }
    auto rows = std::make_shared<std::vector<Problem>>(parseVetOutput(root, out));
    postToDocs(docs, [weak, root, run, rows, failed, out](App& a) {
      auto store = weak.lock();
      if (!store || store->check.run != run) return;
      // The flag is cleared even when the folder changed, so the check can be started again.
      store->check.on = false;
      // Rows of another folder would name files that are not in this one.
      if (a.root != root) return;
      store->check.items = std::move(*rows);
      // A failing run that still produced rows shows them; the error text and the Run page appear
      // only when nothing could be read, e.g. when go itself is not found.
      if (failed && store->check.items.empty()) {
        store->check.err = std::string(util::trim(out));
        a.services.workbench.showPanelPage("panel.run");
        appendOut(a, "go vet 失败：" + store->check.err);
      }
      ui::post({});
    });
  });
}

}  // namespace app
