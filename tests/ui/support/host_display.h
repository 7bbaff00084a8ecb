// A private Xvfb display for tests of the real window path: started with a random cookie so no other
// local client can use it, software OpenGL through Mesa, DISPLAY and XAUTHORITY set for this process.
// One per test; the test's thread only.
#pragma once
#include <memory>
#include <string>

#include "platform/process.h"
#include "util/result.h"

namespace uitest {

class HostDisplay {
 public:
  HostDisplay() = default;
  ~HostDisplay();
  HostDisplay(const HostDisplay&) = delete;
  HostDisplay& operator=(const HostDisplay&) = delete;

  // Starts Xvfb with a screen of the given size. Fails (with Xvfb's own words) when it is missing.
  util::Status start(int width = 1024, int height = 768);
  const std::string& name() const { return name_; }

 private:
  std::unique_ptr<platform::Process> xvfb_;
  std::string dir_;
  std::string name_;
};

}  // namespace uitest
