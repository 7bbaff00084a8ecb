// Test helpers: a temporary folder removed at the end of the test, small executable scripts in it,
// and an environment variable set for the length of a scope. Builds on Linux and Windows (scripts are
// Linux only).
#pragma once
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/process.h"

namespace testsupport {

class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    path_ = std::filesystem::path(testing::TempDir()) /
            ("corvo_platform_" + std::to_string(platform::currentProcessId()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string str() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
#ifndef _WIN32
  // Writes an executable /bin/sh script and returns its path.
  std::string script(const std::string& name, const std::string& body) const {
    std::string p = file(name);
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    ::chmod(p.c_str(), 0755);
    return p;
  }
#endif

 private:
  std::filesystem::path path_;
};

class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedEnv() { set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
#ifdef _WIN32
    // Both the system's copy (read by the platform layer) and the C runtime's (std::getenv).
    ::SetEnvironmentVariableA(name_.c_str(), value ? value->c_str() : nullptr);
    ::_putenv_s(name_.c_str(), value ? value->c_str() : "");
#else
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
#endif
  }
  std::string name_;
  std::optional<std::string> old_;
};

inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Waits up to five seconds for a file that a background helper writes.
inline std::string waitForFile(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the writer finish its line
      return readAll(path);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

// True while a process of that id runs (a zombie counts as gone).
inline bool processRunning(int pid) {
  for (int i = 0; i < 200; ++i) {
#ifdef _WIN32
    HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (h == nullptr) return false;
    DWORD r = ::WaitForSingleObject(h, 0);
    ::CloseHandle(h);
    if (r == WAIT_OBJECT_0) return false;
#else
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return false;
#endif
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // it may take a moment to go
  }
  return true;
}

}  // namespace testsupport
