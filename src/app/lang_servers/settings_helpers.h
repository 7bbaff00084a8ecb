// What the settings page shows and changes for each language's server: whether a command is found
// on PATH (remembered until the dialog opens again or an install starts or ends), the state and
// command line that would be launched, the arguments hint, the filter, and the dialog's copy of the
// overrides. UI thread (the probe cache is the window's). Called by the settings dialog.
#pragma once
#include <map>
#include <string>

#include "app/settings.h"
#include "lsp/lang_table.h"

namespace app::lang_servers {

// Command text -> resolved executable (empty: not found), for the settings page.
class ProbeCache {
 public:
  // Trimmed; empty gives not found. Looked up once (absolute PATH entries only), then remembered.
  std::string probeServerPath(const std::string& command);
  void clear() { cache_.clear(); }

 private:
  std::map<std::string, std::string> cache_;
};

struct LangStatus {
  std::string shown;  // the command shown
  bool found = false;
  bool disabled = false;
};
LangStatus langStatus(ProbeCache& probe, const lsp::Language& lang, bool disabled, const std::string& command,
                      const std::string& args);

struct LaunchLine {
  std::string line;
  bool found = false;
};
LaunchLine langLaunchLine(ProbeCache& probe, const lsp::Language* lang, bool disabled, const std::string& command,
                          const std::string& args);
// The arguments that would be used, joined by spaces, or the "no arguments" text.
std::string langArgsHint(ProbeCache& probe, const lsp::Language& lang, bool disabled, const std::string& command,
                         const std::string& args);
// An empty filter, or the lower-case filter inside the name, the id or an extension.
bool langMatchesFilter(const lsp::Language& lang, const std::string& lowerFilter);
// Keeps an entry only when disabled or a text is set (both trimmed); otherwise removes it.
void setLangOverride(settings& s, const std::string& id, bool disabled, const std::string& command,
                     const std::string& args);

}  // namespace app::lang_servers
