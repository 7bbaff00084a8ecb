// The API key's protected form in the settings file (see settings_secret.h).
#include "app/settings_secret.h"

#include <mutex>
#include <string_view>

#include "platform/secret.h"
#include "util/log.h"

namespace app {
namespace {

// "secret-service:<name>" refers to an item of the Secret Service; "dpapi:" is the Windows form
// (per-user data protection), which cannot be opened on this system.
constexpr std::string_view kServicePrefix = "secret-service:";
constexpr std::string_view kDpapiPrefix = "dpapi:";
constexpr std::string_view kItemName = "aiApiKey";

std::mutex mu;
std::string lastKey;     // the key last stored or read, with its form; avoids a round trip per save
std::string lastForm;
// A reference read from the file that could not be opened this run (no reachable secret store):
// written back unchanged until the user sets a key, so the stored key is not lost.
std::string unopenedForm;
bool warnedSessionOnly = false;

}  // namespace

bool isProtectedForm(const std::string& stored) {
  return stored.starts_with(kServicePrefix) || stored.starts_with(kDpapiPrefix);
}

std::string storedFormOfKey(const std::string& key) {
  std::lock_guard lock(mu);
  if (key.empty() && !unopenedForm.empty()) return unopenedForm;
  if (key.empty()) {
    if (!lastForm.empty()) (void)platform::clearSecret(kItemName);
    lastKey.clear();
    lastForm.clear();
    return {};
  }
  if (key == lastKey && !lastForm.empty()) return lastForm;
  auto st = platform::storeSecret(kItemName, key);
  if (!st) {
    if (!warnedSessionOnly) {
      util::logf("API 密钥无法安全保存，只在本次运行中使用，不写入设置文件: %v", st.error());
      warnedSessionOnly = true;
    }
    return unopenedForm;
  }
  unopenedForm.clear();
  lastKey = key;
  lastForm = std::string(kServicePrefix) + std::string(kItemName);
  return lastForm;
}

std::string keyDeferred(const std::string& stored) {
  if (!isProtectedForm(stored)) return stored;
  std::lock_guard lock(mu);
  unopenedForm = stored;
  return {};
}

std::string pendingKeyForm() {
  std::lock_guard lock(mu);
  return unopenedForm;
}

std::string keyFromStoredForm(const std::string& stored) {
  if (stored.empty()) return {};
  if (!isProtectedForm(stored)) return stored;  // written in clear by an older version
  if (!stored.starts_with(kServicePrefix)) {
    util::logf("API 密钥无法解开（保存于其他系统），视为未设置");
    return {};
  }
  std::string name = stored.substr(kServicePrefix.size());
  auto key = platform::loadSecret(name);
  if (!key || key->empty()) {
    util::logf("读取 API 密钥失败，视为未设置: %v", key ? std::string("empty") : key.error());
    std::lock_guard lock(mu);
    if (key) {
      unopenedForm.clear();  // the store answered: there is no key to keep
    } else {
      unopenedForm = stored;
    }
    return {};
  }
  std::lock_guard lock(mu);
  unopenedForm.clear();
  lastKey = *key;
  lastForm = stored;
  return *key;
}

}  // namespace app
