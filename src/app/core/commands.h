// The command registry: every user action has a stable string id ("file.save"), a catalog key for its
// title, an optional icon name, `run` and an optional `enabled`. Menus, the palette's action list and
// the keymap refer to commands by id only. UI thread; capabilities register theirs in install().
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Command {
  std::string id;        // stable, dotted: "<area>.<action>"
  std::string titleKey;  // message catalog key of the title
  std::string icon;      // named line icon, may be empty
  std::function<void()> run;
  std::function<bool()> enabled;  // unset: always enabled
  std::function<std::string()> title{};  // a title made when shown ("Close All (3)"); unset: titleKey's text
  std::function<bool()> shown{};         // false leaves the command's menu rows out; unset: always shown
  std::function<bool()> checked{};       // a menu row with a check mark while true (a toggle's state)
};

enum class RunResult { Ran, Disabled, Unknown };

class CommandRegistry {
 public:
  // Adds a command; a second command with the same id replaces the first (a capability re-installed
  // for a new workspace). Returns false for an empty id or a missing run.
  bool add(Command command);
  const Command* find(std::string_view id) const;
  bool isEnabled(std::string_view id) const;
  // Runs the command when it exists and is enabled.
  RunResult run(std::string_view id) const;
  // Every command in the order of registration (the palette's action list).
  const std::vector<Command>& all() const { return commands_; }

 private:
  std::vector<Command> commands_;
};

}  // namespace app
