// How the translation service's API key is kept: never in clear in the settings file. The file's
// "aiApiKey" holds a protected form (a reference to the user's secret storage); where no storage is
// reachable the key lives for the running session only, nothing is written, and the log says so once.
// Both directions talk to the secret store, which may block: call them on a worker (the settings
// writer does). Any thread.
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

// Loading without touching the secret store: a protected form read from the file is remembered
// (saves write it back unchanged until a key is set) and the key stays empty until someone needs it
// and opens the form on a worker with keyFromStoredForm(pendingKeyForm()). A plain value from an
// older file is the key itself. Any thread.
std::string keyDeferred(const std::string& stored);
// The protected form read at load and not opened yet; empty when none.
std::string pendingKeyForm();

}  // namespace app
