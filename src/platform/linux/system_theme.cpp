// Linux: the desktop portal's org.freedesktop.appearance color-scheme (1 dark, 2 light, 0 no
// preference) read through gdbus or dbus-send; without an answer, GNOME's color-scheme setting and,
// when that says "default", whether the GTK theme's name ends in "-dark". Nothing answering means
// dark.
#include <optional>
#include <regex>

#include "platform/process.h"
#include "platform/system_theme.h"
#include "util/strings.h"

namespace platform {

namespace {

using namespace std::chrono_literals;

std::optional<std::string> ask(std::vector<std::string> argv, std::chrono::milliseconds timeout) {
  ProcessOptions o;
  o.argv = std::move(argv);
  o.in = Stdio::Null;
  o.err = Stdio::Null;
  auto r = runCapture(o, timeout);
  if (!r || r->timedOut || !r->status.ok()) return std::nullopt;
  return r->out;
}

// The portal's answer: true light, false dark, nullopt no preference or no answer.
std::optional<bool> portalPrefersLight() {
  std::optional<std::string> out;
  if (std::string gdbus = findExecutable("gdbus"); !gdbus.empty()) {
    out = ask({gdbus, "call", "--session", "--timeout", "1", "--dest", "org.freedesktop.portal.Desktop",
               "--object-path", "/org/freedesktop/portal/desktop", "--method", "org.freedesktop.portal.Settings.Read",
               "org.freedesktop.appearance", "color-scheme"},
              1500ms);
  } else if (std::string send = findExecutable("dbus-send"); !send.empty()) {
    out = ask({send, "--session", "--print-reply=literal", "--reply-timeout=1000",
               "--dest=org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
               "org.freedesktop.portal.Settings.Read", "string:org.freedesktop.appearance", "string:color-scheme"},
              1500ms);
  }
  if (!out) return std::nullopt;
  // "(<<uint32 1>>,)" from gdbus, "variant variant uint32 1" from dbus-send.
  std::smatch m;
  if (!std::regex_search(*out, m, std::regex(R"(uint32\s+(\d+))"))) return std::nullopt;
  if (m[1] == "1") return false;
  if (m[1] == "2") return true;
  return std::nullopt;
}

std::optional<bool> gnomePrefersLight() {
  std::string gsettings = findExecutable("gsettings");
  if (gsettings.empty()) return std::nullopt;
  auto scheme = ask({gsettings, "get", "org.gnome.desktop.interface", "color-scheme"}, 1s);
  if (scheme) {
    std::string v = util::toLowerAscii(util::trim(*scheme));
    if (util::contains(v, "prefer-light")) return true;
    if (util::contains(v, "prefer-dark")) return false;
  }
  auto theme = ask({gsettings, "get", "org.gnome.desktop.interface", "gtk-theme"}, 1s);
  if (!theme) return std::nullopt;
  std::string name = util::toLowerAscii(util::trim(*theme));
  if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') name = name.substr(1, name.size() - 2);
  if (name.empty()) return std::nullopt;
  // A named theme without the dark suffix is the desktop's light look.
  return !util::endsWith(name, "-dark");
}

}  // namespace

bool systemPrefersLight() {
  if (auto portal = portalPrefersLight()) return *portal;
  if (auto gnome = gnomePrefersLight()) return *gnome;
  return false;
}

}  // namespace platform
