// Handing a file to the desktop: opening it with its default application and showing it in the file
// manager. Both start a helper and return at once; only a failure to start is reported, later
// failures are logged. Any thread; the UI thread is never kept waiting.
#pragma once
#include <string>

#include "util/result.h"

namespace platform {

// Opens the file or folder with the application the desktop associates with it.
util::Status openWithDefaultApp(const std::string& path);

// Opens a web or mail address in the user's browser or mail program; other schemes are refused
// so that text from outside cannot start arbitrary handlers.
util::Status openUrl(const std::string& url);

// Shows the item selected in the file manager; where the file manager cannot be asked, opens the
// folder that holds it.
util::Status revealInFileManager(const std::string& path);

// A file:// address for an absolute path with every byte outside [A-Za-z0-9-._~/] percent-encoded,
// so that it travels safely inside D-Bus argument syntax.
std::string encodedFileUri(const std::string& absolutePath);

}  // namespace platform
