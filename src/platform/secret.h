// The user's secret storage for credentials such as the translation service's API key: the Secret
// Service on Linux (through the secret-tool program, the secret passed on its standard input, never
// on a command line), the per-user data protection on Windows. Blocking calls with a deadline: call
// them from the UI thread only for rare, user-triggered saves, or from a worker. Any thread.
#pragma once
#include <string>
#include <string_view>

#include "util/result.h"

namespace platform {

// Stores `secret` under `name` for this program, replacing an older value.
util::Status storeSecret(std::string_view name, std::string_view secret);
// The secret stored under `name`; an error when none is stored or the storage cannot be reached.
util::Result<std::string> loadSecret(std::string_view name);
// Removes the secret stored under `name` (no error when there was none).
util::Status clearSecret(std::string_view name);

}  // namespace platform
