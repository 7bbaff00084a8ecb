// Server defaults live in one table by language id, outside the generic client.
#include "lsp/server_defaults.h"

#include <gtest/gtest.h>

namespace lsp {
namespace {

TEST(ServerDefaults, GoStartsGoplsAndAnswersItsHints) {
  const ServerDefaults* go = serverDefaultsFor("go");
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->command, "gopls");
  ASSERT_TRUE(go->configuration);
  const Json s = go->configuration("gopls");
  EXPECT_EQ(s, goplsSettings());
  EXPECT_EQ(s["hints"]["constantValues"], false);
  EXPECT_EQ(s["hints"]["parameterNames"], true);
  EXPECT_EQ(serverDefaultsFor("cobol"), nullptr);
}

}  // namespace
}  // namespace lsp
