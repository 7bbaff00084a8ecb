// The program's folders: the configuration folder (roaming application data + "corvo", moved once
// from the legacy "tarnwood" folder) and the cache folder (local application data + "corvo"). Any
// thread; configDir may touch the disk (the one-time move), so call it off hot paths.
#pragma once
#include <string>

namespace app {

// The configuration folder, or empty when the system cannot name the roaming folder. Every call
// first runs migrateLegacyDir; once the new folder exists that does nothing.
std::string configDir();
// The cache folder (holds the log), or empty when the system cannot name it.
std::string cacheDir();

// When `target` does not exist and `legacy` does: rename legacy to target; if the rename fails,
// copy the tree and leave the legacy folder in place. Never reports errors.
void migrateLegacyDir(const std::string& legacy, const std::string& target);

// Copies the folder `src` into `dst` (created 0755 with parents): folders by recursion, regular files
// byte for byte (created or truncated with mode 0666 before the umask). Symbolic links are neither
// followed nor copied and other special files are skipped, so a link cannot pull outside content in.
// Entries that cannot be read or written are skipped; stops silently when src or dst is unusable.
void copyTree(const std::string& src, const std::string& dst);

}  // namespace app
