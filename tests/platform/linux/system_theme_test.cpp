/*
 * Drives the light-or-dark decision with fake `gdbus`, `dbus-send` and `gsettings` scripts. The
 * cases show the order of lookup: a portal answer of 1 (dark) or 2 (light) decides at once, while
 * 0, a failure or garbage falls through to gsettings. There the colour scheme is read first, then
 * the GTK theme name, and dark is the answer when nothing else decides.
 */
#include "platform/system_theme.h"

#include <gtest/gtest.h>

#include "platform/support/temp_dir.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

// Each case puts fake helpers on an otherwise empty PATH; an empty script body means "absent".
TEST(SystemTheme, PortalThenGsettingsThenDark) {
  struct Case {
    const char* what;
    std::string gdbus, dbusSend, gsettings;
    bool light;
  };
  const std::string gsettingsBody =
      "case \"$3\" in color-scheme) echo \"$SCHEME\";; gtk-theme) echo \"$GTK\";; esac";
  // The second case shows a portal answer overriding gsettings' prefer-light. The last case
  // expects dark, so a portal that never replies is not taken as an answer.
  const Case cases[] = {
      {"portal light", "echo '(<<uint32 2>>,)'", "", "", true},
      {"portal dark", "echo '(<<uint32 1>>,)'", "", "echo \"'prefer-light'\"", false},
      {"dbus-send light", "", "echo '   variant       variant          uint32 2'", "", true},
      {"portal fails, gsettings light", "exit 1", "", "echo \"'prefer-light'\"", true},
      {"no preference, gsettings dark", "echo '(<<uint32 0>>,)'", "", "echo \"'prefer-dark'\"", false},
      {"default scheme, dark gtk theme", "", "", "[ \"$3\" = gtk-theme ] && echo \"'Adwaita-dark'\" || echo \"'default'\"",
       false},
      {"default scheme, plain gtk theme", "", "", "[ \"$3\" = gtk-theme ] && echo \"'Adwaita'\" || echo \"'default'\"",
       true},
      {"garbage everywhere", "echo nonsense", "", "exit 1", false},
      {"nothing installed", "", "", "", false},
      {"portal hangs", "exec /bin/sleep 10", "", "", false},
  };
  // A fresh folder for each case keeps the helpers of one case from being found in the next.
  for (const Case& c : cases) {
    TempDir tools;
    if (!c.gdbus.empty()) tools.script("gdbus", c.gdbus);
    if (!c.dbusSend.empty()) tools.script("dbus-send", c.dbusSend);
    if (!c.gsettings.empty()) tools.script("gsettings", c.gsettings);
    ScopedEnv path("PATH", tools.str());
    EXPECT_EQ(platform::systemPrefersLight(), c.light) << c.what;
  }
}

}  // namespace
