/*
 * Keeps commands in a vector in registration order and finds them by a linear search on id. add
 * replaces a command in place, so a re-registered id keeps its first position in all(). run looks
 * the id up, checks enabled, then calls a copy of the handler, so an unknown id reports Unknown
 * and a disabled one never runs.
 */
#include "app/core/commands.h"

#include <algorithm>

namespace app {

bool CommandRegistry::add(Command command) {
  if (command.id.empty() || !command.run) return false;
  auto it = std::find_if(commands_.begin(), commands_.end(), [&](const Command& c) { return c.id == command.id; });
  if (it != commands_.end()) {
    *it = std::move(command);
  } else {
    commands_.push_back(std::move(command));
  }
  return true;
}

const Command* CommandRegistry::find(std::string_view id) const {
  auto it = std::find_if(commands_.begin(), commands_.end(), [&](const Command& c) { return c.id == id; });
  return it == commands_.end() ? nullptr : &*it;
}

bool CommandRegistry::isEnabled(std::string_view id) const {
  const Command* c = find(id);
  // A command without an enabled predicate counts as enabled; an unknown id counts as disabled.
  return c && (!c->enabled || c->enabled());
}

RunResult CommandRegistry::run(std::string_view id) const {
  const Command* c = find(id);
  if (!c) return RunResult::Unknown;
  if (c->enabled && !c->enabled()) return RunResult::Disabled;
  // A copy: the command may replace itself (or others) while it runs.
  std::function<void()> fn = c->run;
  fn();
  return RunResult::Ran;
}

}  // namespace app
