// Turns the test host's frame checks (a visible text with a formatting error marker) into test
// failures, for every test of the programs that draw views: test_ui and test_app.
#include <gtest/gtest.h>

#include "ui/testhost.h"

namespace {

const bool kInstalled = [] {
  ui::TestHost::setProblemReporter([](const std::string& problem) { ADD_FAILURE() << problem; });
  return true;
}();

}  // namespace
