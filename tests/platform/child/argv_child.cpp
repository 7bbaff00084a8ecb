// A small child program for the process tests, built for Linux and Windows:
//   argv_child args ...        prints each later argument as hex bytes, one per line
//   argv_child env NAME ...    prints "NAME=value" or "NAME unset" for each name
//   argv_child envdump         prints every environment entry, one per line
//   argv_child sleep MS        sleeps
//   argv_child spawn-sleeper FILE   starts a copy of itself that sleeps a minute, writes its process
//                              id to FILE, then sleeps a minute itself
// On Windows the arguments are read from the wide command line (CommandLineToArgvW), so every
// character arrives as the system split it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <spawn.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

#ifdef _WIN32
std::string narrow(const wchar_t* w) {
  int n = ::WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) ::WideCharToMultiByte(CP_UTF8, 0, w, -1, out.data(), n, nullptr, nullptr);
  return out;
}

std::vector<std::string> arguments(int, char**) {
  int n = 0;
  wchar_t** w = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(narrow(w[i]));
  ::LocalFree(w);
  return out;
}

std::vector<std::string> environment() {
  std::vector<std::string> out;
  wchar_t* block = ::GetEnvironmentStringsW();
  for (const wchar_t* p = block; *p != L'\0'; p += ::wcslen(p) + 1) out.push_back(narrow(p));
  ::FreeEnvironmentStringsW(block);
  return out;
}

std::string getEnv(const std::string& name) {
  for (const std::string& e : environment()) {
    size_t eq = e.find('=', 1);
    if (eq == std::string::npos) continue;
    if (::CompareStringOrdinal(std::wstring(name.begin(), name.end()).c_str(), -1,
                               std::wstring(e.begin(), e.begin() + static_cast<long>(eq)).c_str(), -1, TRUE) == CSTR_EQUAL) {
      return e;
    }
  }
  return {};
}

int spawnSleeper(const std::string& self, const std::string& file) {
  std::wstring line = L"\"" + std::wstring(self.begin(), self.end()) + L"\" sleep 60000";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
    return 3;
  }
  std::ofstream(file) << pi.dwProcessId << "\n";
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return 0;
}
#else
std::vector<std::string> arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::vector<std::string> environment() {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) out.push_back(*e);
  return out;
}

std::string getEnv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? name + "=" + v : std::string();
}

int spawnSleeper(const std::string& self, const std::string& file) {
  std::string a0 = self, a1 = "sleep", a2 = "60000";
  char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0) return 3;
  std::ofstream(file) << pid << "\n";
  return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = arguments(argc, argv);
  if (args.size() < 2) return 2;
  const std::string& mode = args[1];
  if (mode == "args") {
    static const char* hx = "0123456789abcdef";
    for (size_t i = 2; i < args.size(); ++i) {
      std::string line = "[";
      for (unsigned char c : args[i]) {
        line.push_back(hx[c >> 4]);
        line.push_back(hx[c & 15]);
      }
      std::printf("%s]\n", line.c_str());
    }
    return 0;
  }
  if (mode == "env") {
    for (size_t i = 2; i < args.size(); ++i) {
      std::string e = getEnv(args[i]);
      std::printf("%s\n", e.empty() ? (args[i] + " unset").c_str() : e.c_str());
    }
    return 0;
  }
  if (mode == "envdump") {
    for (const std::string& e : environment()) std::printf("%s\n", e.c_str());
    return 0;
  }
  if (mode == "sleep" && args.size() > 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(args[2].c_str())));
    return 0;
  }
  if (mode == "spawn-sleeper" && args.size() > 2) {
#ifdef _WIN32
    wchar_t self[MAX_PATH];
    DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::string me = narrow(std::wstring(self, n).c_str());
#else
    std::string me = "/proc/self/exe";
    char buf[4096];
    ssize_t n = ::readlink(me.c_str(), buf, sizeof buf - 1);
    if (n > 0) me.assign(buf, static_cast<size_t>(n));
#endif
    if (int rc = spawnSleeper(me, args[2])) return rc;
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
  }
  return 2;
}
