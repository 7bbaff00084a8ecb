// Reading the process environment through the wide calls, so names and values outside the ANSI
// code page survive. Any thread.
#pragma once
#include <optional>
#include <string>

namespace platform::win {

std::optional<std::string> getEnv(const char* name);

}  // namespace platform::win
