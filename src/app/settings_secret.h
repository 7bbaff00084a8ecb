// How the translation service's API key is kept: never in clear in the settings file. The file's
// "aiApiKey" holds a protected form (a reference to the user's secret storage); where no storage is
// reachable the key lives for the running session only, nothing is written, and the log says so once.
// UI thread (saves and the load in New).
#pragma once
#include <string>

namespace app {

// The text to write as "aiApiKey" for `key`: the protected form after storing the key, or empty
// when the key is empty or cannot be stored safely. Never logs the key.
std::string storedFormOfKey(const std::string& key);

// The key for the text read from "aiApiKey": a protected form is looked up (empty when that fails:
// a blob is never used as a key); a plain value from an older file is the key itself.
std::string keyFromStoredForm(const std::string& stored);

// True when `stored` is one of the protected forms.
bool isProtectedForm(const std::string& stored);

}  // namespace app
