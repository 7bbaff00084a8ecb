// Starting a further copy of the program that is not our child: it outlives this process, belongs
// to no process group of ours and inherits none of our descriptors. Any thread.
#pragma once
#include <string>
#include <vector>

#include "util/result.h"

namespace platform {

// The running program's own executable, as an absolute path; empty when the system cannot say.
std::string selfExecutable();

// Starts argv[0] (an absolute path) with `argv` in `cwd`, its standard streams on the null device.
// Errors keep the system's words; a failure of the program itself after it started is not seen.
util::Status startDetached(const std::vector<std::string>& argv, const std::string& cwd);

}  // namespace platform
