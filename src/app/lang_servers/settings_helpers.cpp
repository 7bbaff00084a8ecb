// The settings page's view of the servers (see settings_helpers.h).
#include "app/lang_servers/settings_helpers.h"

#include "i18n/catalog.h"
#include "platform/process.h"
#include "util/strings.h"

namespace app::lang_servers {
namespace {

std::string joined(const std::vector<std::string>& args) { return util::join(args, " "); }

}  // namespace

// Keys the cache on the trimmed text, so " clangd " and "clangd" share one entry; empty text
// returns before any lookup and is never cached.
std::string ProbeCache::probeServerPath(const std::string& command) {
  const std::string c(util::trim(command));
  if (c.empty()) return {};
  auto it = cache_.find(c);
  if (it != cache_.end()) return it->second;
  // A relative path would be found against the working folder: it counts as not found.
  std::string exe = lsp::launchableCommand(c) ? platform::findExecutable(c) : std::string();
  // Misses are stored as empty strings too, so an unfound command is not searched for again until
  // clear() empties the cache.
  cache_.emplace(c, exe);
  return exe;
}

LangStatus langStatus(ProbeCache& probe, const lsp::Language& lang, bool disabled, const std::string& command,
                      const std::string& args) {
  // A disabled language shows no command, counts as not found and probes nothing.
  if (disabled) return {"", false, true};
  // An override from the command and arguments text takes precedence over the language's server
  // list even when its command is not found; only its base name is shown.
  const lsp::CommandOverride o = lsp::langCommand(lang, command, args);
  if (o.set) return {lsp::cmdBaseName(o.command), !probe.probeServerPath(o.command).empty(), false};
  // Otherwise the first listed server that resolves is shown: with Servers {a, b} and only b
  // found, the status is b, found.
  for (const lsp::Server& s : lang.Servers)
    if (!probe.probeServerPath(s.Command).empty()) return {s.Command, true, false};
  // When nothing resolves, the first listed server is shown as not found; a language with no
  // servers gives an empty status.
  if (!lang.Servers.empty()) return {lang.Servers.front().Command, false, false};
  return {};
}

LaunchLine langLaunchLine(ProbeCache& probe, const lsp::Language* lang, bool disabled, const std::string& command,
                          const std::string& args) {
  if (!lang || disabled) return {};
  // A command "clangd" with args {"--log=error"} gives "clangd --log=error"; with no args it gives
  // the bare command, with no trailing space.
  auto line = [](const std::string& cmd, const std::vector<std::string>& a) {
    return a.empty() ? cmd : cmd + " " + joined(a);
  };
  const lsp::CommandOverride o = lsp::langCommand(*lang, command, args);
  // Uses the same order as langStatus (override, first found server, first listed), so the launch
  // line matches the shown status.
  if (o.set) return {line(o.command, o.args), !probe.probeServerPath(o.command).empty()};
  for (const lsp::Server& s : lang->Servers)
    if (!probe.probeServerPath(s.Command).empty()) return {line(s.Command, s.Args), true};
  if (!lang->Servers.empty()) return {line(lang->Servers.front().Command, lang->Servers.front().Args), false};
  return {};
}

std::string langArgsHint(ProbeCache& probe, const lsp::Language& lang, bool disabled, const std::string& command,
                         const std::string& args) {
  std::vector<std::string> used;
  if (!disabled) {
    const lsp::CommandOverride o = lsp::langCommand(lang, command, args);
    if (o.set) {
      used = o.args;
    } else {
      // Starts from the first listed server, so when none resolves the hint still shows that
      // server's arguments, in line with langStatus and langLaunchLine.
      const lsp::Server* pick = lang.Servers.empty() ? nullptr : &lang.Servers.front();
      for (const lsp::Server& s : lang.Servers)
        if (!probe.probeServerPath(s.Command).empty()) {
          pick = &s;
          break;
        }
      if (pick) used = pick->Args;
    }
  }
  // A disabled language, a language with no servers and an empty argument list all give the
  // translated "no arguments" text.
  return used.empty() ? i18n::T("settings.langs.argsNone") : joined(used);
}

bool langMatchesFilter(const lsp::Language& lang, const std::string& f) {
  // The filter must already be lower case: name and id are lowered here, but extensions are
  // compared as stored.
  if (f.empty()) return true;
  if (util::contains(util::toLowerAscii(lang.Name), f) || util::contains(util::toLowerAscii(lang.ID), f)) return true;
  for (const std::string& e : lang.Exts)
    if (util::contains(e, f)) return true;
  return false;
}

void setLangOverride(settings& s, const std::string& id, bool disabled, const std::string& command,
                     const std::string& args) {
  langOverride o{disabled, std::string(util::trim(command)), std::string(util::trim(args))};
  // An entry with nothing set counts as no entry, so it is erased; erasing is a no-op when the map
  // is absent or has no such id.
  if (!o.Disabled && o.Command.empty() && o.Args.empty()) {
    if (s.Languages) s.Languages->erase(id);
  } else {
    if (!s.Languages) s.Languages = langOverrides{};
    (*s.Languages)[id] = o;
  }
  s.Languages = normalizeLangOverrides(s.Languages);
}

}  // namespace app::lang_servers
