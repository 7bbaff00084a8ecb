// The replay driver: runs the saved inputs of one fuzz target (its seed corpus and every input that
// once failed) through the target's function, built with the normal compiler as part of the tests.
// Usage: fuzz_replay TARGET DIR... ; a failing property aborts with its file and line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz_target.h"

namespace fuzz {

namespace {
std::map<std::string, TargetFn>& registry() {
  static std::map<std::string, TargetFn> r;
  return r;
}
}  // namespace

Registration::Registration(const char* name, TargetFn fn) { registry()[name] = fn; }

}  // namespace fuzz

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TARGET DIR...\n", argv[0]);
    return 2;
  }
  auto it = fuzz::registry().find(argv[1]);
  if (it == fuzz::registry().end()) {
    std::fprintf(stderr, "no fuzz target named %s\n", argv[1]);
    return 2;
  }
  int count = 0;
  for (int k = 2; k < argc; ++k) {
    if (!fs::is_directory(argv[k])) continue;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(argv[k]))
      if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::ifstream in(f, std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), {}};
      std::fprintf(stderr, "%s\n", f.c_str());
      it->second(bytes);
      ++count;
    }
  }
  std::printf("%s: %d inputs replayed\n", argv[1], count);
  return count > 0 ? 0 : 1;
}
