// Secret storage through the Secret Service's command-line client (see secret.h). Items carry the
// attributes application=corvo and name=<name>. A missing client, a locked keyring that is not
// unlocked in time, or no session bus all come back as errors in the tool's own words.
#include <chrono>
#include <string>

#include "platform/process.h"
#include "platform/secret.h"

namespace platform {
namespace {

constexpr auto kDeadline = std::chrono::seconds(10);

util::Result<RunResult> runSecretTool(std::vector<std::string> args, std::string_view input) {
  std::string exe = findExecutable("secret-tool");
  if (exe.empty()) return util::fail("secret-tool not found");
  ProcessOptions o;
  o.argv = {exe};
  o.argv.insert(o.argv.end(), args.begin(), args.end());
  o.in = Stdio::Pipe;
  auto p = spawn(o);
  if (!p) return util::fail(p.error());
  Process& proc = **p;
  if (!input.empty() && proc.write(input.data(), input.size()) < 0) {
    proc.killTree();
    return util::fail("secret-tool: cannot write its input");
  }
  proc.closeIn();
  RunResult r;
  // Secrets and messages are short: read stdout then stderr to the end, then wait.
  char buf[4096];
  for (long n; (n = proc.readOut(buf, sizeof buf)) > 0;) r.out.append(buf, size_t(n));
  for (long n; (n = proc.readErr(buf, sizeof buf)) > 0;) r.err.append(buf, size_t(n));
  auto st = proc.wait(kDeadline);
  if (!st) {
    proc.killTree();
    return util::fail("secret-tool: no answer in time");
  }
  r.status = *st;
  return r;
}

std::string tail(const RunResult& r) {
  std::string e = r.err;
  while (!e.empty() && (e.back() == '\n' || e.back() == '\r')) e.pop_back();
  if (e.empty()) e = "exit code " + std::to_string(r.status.code);
  return "secret-tool: " + e;
}

}  // namespace

util::Status storeSecret(std::string_view name, std::string_view secret) {
  auto r = runSecretTool({"store", "--label=Corvo " + std::string(name), "application", "corvo", "name",
                          std::string(name)},
                         secret);
  if (!r) return util::fail(r.error());
  if (!r->status.ok()) return util::fail(tail(*r));
  return {};
}

util::Result<std::string> loadSecret(std::string_view name) {
  auto r = runSecretTool({"lookup", "application", "corvo", "name", std::string(name)}, {});
  if (!r) return util::fail(r.error());
  if (!r->status.ok()) return util::fail(tail(*r));
  return r->out;
}

util::Status clearSecret(std::string_view name) {
  auto r = runSecretTool({"clear", "application", "corvo", "name", std::string(name)}, {});
  if (!r) return util::fail(r.error());
  if (!r->status.ok()) return util::fail(tail(*r));
  return {};
}

}  // namespace platform
