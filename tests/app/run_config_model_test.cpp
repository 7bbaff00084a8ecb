// Run configurations: the argument and environment rules, the working folder, the file's name, both
// file forms, a damaged file kept aside, and the dialog's commit and delete.
#include "app/run_config/run_config_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "util/atomic_file.h"

namespace app::run_config {
namespace {

namespace fs = std::filesystem;

TEST(RunConfigRules, SplitsArguments) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    V want;
  } cases[] = {
      {R"(a "b c" 'd e' x\y)", {"a", "b c", "d e", "x\\y"}},
      {R"(a""b)", {"ab"}},
      {R"(-tags="integration e2e" -v)", {"-tags=integration e2e", "-v"}},
      {R"("say \"hi\" \\ \n")", {"say \"hi\" \\ \\n"}},
      {R"("")", {""}},
      {"  \t\r\n ", {}},
      {R"("open)", {"open"}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseArgs(c.text), c.want) << c.text;
}

// Comment lines are skipped, and keys and values are trimmed (" A = 1 " gives A=1). A line with no
// '=' and a line with an empty key are both dropped. The later A=2 replaces A=1. Text with no
// entries gives an empty optional, not an empty map.
TEST(RunConfigRules, ReadsEnvironmentLines) {
  auto env = envFromLines("# comment\n A = 1 \nB\n=3\nA=2\n");
  ASSERT_TRUE(env);
  EXPECT_EQ(*env, (std::map<std::string, std::string>{{"A", "2"}}));
  EXPECT_FALSE(envFromLines("# only\n\n"));
}

// A blank folder means the workspace root. A relative one is joined to the root. An absolute one,
// once trimmed, is used as it is.
TEST(RunConfigRules, WorkingFolder) {
  EXPECT_EQ(cfgWorkDir({.WorkDir = "  "}, "/w"), "/w");
  EXPECT_EQ(cfgWorkDir({.WorkDir = "data"}, "/w"), "/w/data");
  EXPECT_EQ(cfgWorkDir({.WorkDir = " /abs "}, "/w"), "/abs");
}

// A trailing slash doesn't change the key, but letter case does. configPath places the key in
// run-<key>.json under the config folder, and an empty config folder or an empty root gives an
// empty path.
TEST(RunConfigFile, IsNamedByTheCleanedRootWithItsCase) {
  EXPECT_EQ(runFileKey("/home/u/demo"), "25ff34e31cb7");
  EXPECT_EQ(runFileKey("/home/u/demo/"), "25ff34e31cb7");
  EXPECT_NE(runFileKey("/home/u/Demo"), runFileKey("/home/u/demo"));
  EXPECT_EQ(configPath("/cfg", "/home/u/demo"), "/cfg/run-25ff34e31cb7.json");
  EXPECT_EQ(configPath("", "/home/u/demo"), "");
  EXPECT_EQ(configPath("/cfg", ""), "");
}

class RunConfigDisk : public ::testing::Test {
 protected:
  // Each test gets its own folder, named by process id and test name, and cleared first, so files
  // left by an earlier run can't change what loadConfigs finds.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("corvo-runcfg-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "run-x.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& text) { std::ofstream(path) << text; }
  // A missing or unreadable file reads as a marker text, so a failed comparison tells it apart
  // from an empty file; reads are capped at 1 MiB.
  std::string read(const std::string& p) {
    auto r = util::readFile(p, 1 << 20);
    return r ? *r : std::string("<missing>");
  }
  fs::path dir;
  std::string path;
};

// Saving creates the missing "sub" folder. The keys are written in a fixed order (name, program,
// args, stopOnEntry), and env appears only when it is set. The output uses two-space indents and
// ends with a newline. commitDraft copies the draft into entry 1, the active one.
TEST_F(RunConfigDisk, SavesInKeyOrderAndReadsBack) {
  configsFile f = defaultConfigs();
  runConfig draft{.Name = "dbg", .Program = ".", .Args = "-tags=\"integration e2e\" -v", .Env = "FOO=bar"};
  f.Configs.push_back(draft);
  f.Active = 1;
  commitDraft(f, draft);
  ASSERT_TRUE(saveConfigs((dir / "sub" / "run.json").string(), f));
  EXPECT_EQ(read((dir / "sub" / "run.json").string()),
            "{\n"
            "  \"configs\": [\n"
            "    {\n      \"name\": \"默认\",\n      \"program\": \".\",\n      \"args\": \"\",\n"
            "      \"stopOnEntry\": false\n    },\n"
            "    {\n      \"name\": \"dbg\",\n      \"program\": \".\",\n"
            "      \"args\": \"-tags=\\\"integration e2e\\\" -v\",\n      \"stopOnEntry\": false,\n"
            "      \"env\": \"FOO=bar\"\n    }\n"
            "  ],\n  \"active\": 1\n}\n");
  configsFile back = loadConfigs((dir / "sub" / "run.json").string());
  ASSERT_EQ(back.Configs.size(), 2u);
  EXPECT_EQ(back.Active, 1);
  EXPECT_EQ(back.Configs[1], f.Configs[1]);
}

// The older single-object form loads as one entry under the default name. An active index past the
// end (7 with one entry) falls back to 0. An empty object and a missing file both give the default
// list.
TEST_F(RunConfigDisk, ReadsTheOlderSingleFormAndFallsBackOnEmptyOrMissing) {
  write(R"({"program":"./cmd/x","args":"-v"})");
  configsFile f = loadConfigs(path);
  ASSERT_EQ(f.Configs.size(), 1u);
  EXPECT_EQ(f.Configs[0].Name, "默认");
  EXPECT_EQ(f.Configs[0].Program, "./cmd/x");
  write(R"({"configs":[{"name":"a","program":"."}],"active":7})");
  EXPECT_EQ(loadConfigs(path).Active, 0);
  write(R"({})");
  EXPECT_EQ(loadConfigs(path).Configs, defaultConfigs().Configs);
  EXPECT_TRUE(fs::exists(path));  // decodable, only empty: left where it is
  EXPECT_EQ(loadConfigs((dir / "none.json").string()).Configs, defaultConfigs().Configs);
}

// Truncated JSON, a name of the wrong type and a top-level array each load as the default list.
// The file is renamed to path + ".damaged" with its bytes unchanged, so a later save cannot
// overwrite it.
TEST_F(RunConfigDisk, AnUndecodableFileIsKeptAsideBeforeAnySave) {
  for (const char* bad : {R"({"configs":)", R"({"configs":[{"name":3}]})", "[1,2]"}) {
    write(bad);
    configsFile f = loadConfigs(path);
    EXPECT_EQ(f.Configs, defaultConfigs().Configs) << bad;
    EXPECT_FALSE(fs::exists(path)) << bad;
    EXPECT_EQ(read(path + ".damaged"), bad);
  }
}

// A blank name is replaced by the placeholder name, and a blank program becomes ".". Deleting
// entry 1 leaves entry 0 active and loaded into the draft. Deleting the last entry brings back the
// default list, and the draft becomes defaultConfig().
TEST(RunConfigEdit, CommitFillsBlanksAndDeleteKeepsOneEntry) {
  configsFile f{{{.Name = "a", .Program = "."}, {.Name = "b", .Program = "./x"}}, 1};
  commitDraft(f, {.Name = "  ", .Program = " "});
  EXPECT_EQ(f.Configs[1].Name, "未命名");
  EXPECT_EQ(f.Configs[1].Program, ".");
  runConfig draft;
  deleteActive(f, draft);
  ASSERT_EQ(f.Configs.size(), 1u);
  EXPECT_EQ(f.Active, 0);
  EXPECT_EQ(draft.Name, "a");
  deleteActive(f, draft);
  EXPECT_EQ(f.Configs, defaultConfigs().Configs);
  EXPECT_EQ(draft, defaultConfig());
}

}  // namespace
}  // namespace app::run_config
