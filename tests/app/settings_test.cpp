// The settings file: its exact shape (key order, omissions, indent, floats), reading with
// normalisation, what a damaged file does, and that the API key never reaches the file in clear.
#include <gtest/gtest.h>
#include <filesystem>
#include <sys/stat.h>

#include "app/settings.h"
#include "app/settings_secret.h"
#include "support/spine_env.h"

namespace {

using app::settings;
using spine_test::readAll;
using spine_test::TempDir;
using spine_test::writeAll;

// The exact text encodeSettings gives for default settings and an empty key form: two-space
// indent, no newline after the closing brace, and no "theme" or "languages" key, since a default
// Theme is empty and Languages is absent.
const char kDefaultsFile[] = R"({
  "language": "zh-CN",
  "fontSize": 13,
  "fontFamily": "",
  "uiFontFamily": "",
  "uiFontSize": 13,
  "accent": "",
  "lineHeight": 1.4,
  "tabSize": 4,
  "spaces": false,
  "softWrap": false,
  "formatOnSave": true,
  "organizeImports": true,
  "light": false,
  "history": true,
  "autoSnapshot": true,
  "inlayHints": true,
  "translateDocs": true,
  "aiBaseUrl": "",
  "aiApiKey": "",
  "aiModel": ""
})";

// Every field is away from its default, so every key is written; "theme" sits between "light" and
// "history", and each language entry carries only the fields it sets, as "go" with just
// "disabled".
const char kFullFile[] = R"({
  "language": "en",
  "fontSize": 14.5,
  "fontFamily": "JetBrains Mono",
  "uiFontFamily": "Noto Sans",
  "uiFontSize": 15,
  "accent": "violet",
  "lineHeight": 1.7,
  "tabSize": 2,
  "spaces": true,
  "softWrap": true,
  "formatOnSave": false,
  "organizeImports": false,
  "light": true,
  "theme": "system",
  "history": false,
  "autoSnapshot": false,
  "inlayHints": false,
  "translateDocs": false,
  "aiBaseUrl": "https://api.example.com/v1",
  "aiApiKey": "secret-service:aiApiKey",
  "aiModel": "m-1",
  "languages": {
    "go": {
      "disabled": true
    },
    "php": {
      "command": "phpactor",
      "args": "language-server"
    },
    "python": {
      "args": "--stdio"
    }
  }
})";

TEST(SettingsFile, DefaultsHaveTheExactShape) {
  // The second argument is the key form to write; it is empty here, so "aiApiKey" is written as
  // "".
  EXPECT_EQ(app::encodeSettings(settings{}, ""), kDefaultsFile);
}

TEST(SettingsFile, ReadThenWrittenIsByteForByteTheSame) {
  // A file read successfully always has a theme, so the defaults come back with "dark" added.
  std::string defaultsRead = kDefaultsFile;
  // The search finds the start of the "history" line, so the theme line lands right after "light",
  // where kFullFile has it.
  defaultsRead.insert(defaultsRead.find("  \"history\""), "  \"theme\": \"dark\",\n");
  // Both texts must come through decode then encode unchanged, which also checks that key order
  // and omissions match what decoding fills in.
  for (const std::string& text : {defaultsRead, std::string(kFullFile)}) {
    auto s = app::decodeSettings(text);
    ASSERT_TRUE(s) << s.error();
    // The key field is given back as stored: the file's own protected form goes out again.
    EXPECT_EQ(app::encodeSettings(*s, s->AIAPIKey), text);
  }
}

// A float such as 1.4f is really about 1.39999998; the writer must give the short form, and the
// reader must get back the very same float.
TEST(SettingsFile, FloatsAreWrittenAsPeopleWriteThem) {
  struct Case {
    float value;
    const char* written;
  } cases[] = {{1.4f, "1.4"}, {1.3f, "1.3"}, {1.7f, "1.7"}, {13, "13"}, {14.5f, "14.5"}, {0.1f, "0.1"}};
  for (const auto& c : cases) {
    settings s;
    s.LineHeight = c.value;
    std::string text = app::encodeSettings(s, "");
    // The trailing ",\n" also checks that lineHeight is followed by another key, with nothing
    // written after its digits.
    EXPECT_NE(text.find(std::string("\"lineHeight\": ") + c.written + ",\n"), std::string::npos) << c.written;
    auto back = app::decodeSettings(text);
    ASSERT_TRUE(back);
    // Exact equality, not a tolerance: the short text has to parse to the identical float.
    EXPECT_EQ(back->LineHeight, c.value);
  }
}

TEST(SettingsFile, LoadingNormalises) {
  struct Case {
    const char* name;
    const char* text;
    std::function<void(const settings&)> check;
  } cases[] = {
      {"only theme system", R"({"theme":"system"})",
       [](const settings& s) {
         settings want;
         want.Theme = "system";
         // The file holds nothing else, so every field but Theme must equal a default-constructed
         // settings.
         EXPECT_EQ(s, want);
       }},
      {"ui font size zero", R"({"uiFontSize":0})", [](const settings& s) { EXPECT_EQ(s.UIFontSize, 13); }},
      {"ui font size negative", R"({"uiFontSize":-4})",
       [](const settings& s) {
         // A zero or negative size falls back to 13, which makes the interface scale exactly 1.
         EXPECT_EQ(s.UIFontSize, 13);
         EXPECT_EQ(app::interfaceScaleOf(s), 1);
       }},
      {"unknown theme with light", R"({"theme":"blue","light":true})",
       [](const settings& s) { EXPECT_EQ(s.Theme, "light"); }},
      {"no theme", R"({"light":false})", [](const settings& s) { EXPECT_EQ(s.Theme, "dark"); }},
      {"sizes outside the choices are kept", R"({"fontSize":99,"tabSize":3,"lineHeight":9})",
       [](const settings& s) {
         // Stored values are kept as read, and only the accessors limit them: 99 gives a 72 font
         // size, a line height of 9 gives 3, and a tab size of 3 passes through.
         EXPECT_EQ(s.FontSize, 99);
         EXPECT_EQ(s.TabSize, 3);
         EXPECT_EQ(app::editorFontSize(s), 72);
         EXPECT_EQ(app::editorTabSize(s), 3);
         EXPECT_EQ(app::editorLineHeight(s), 3);
       }},
      {"blank override dropped", R"({"languages":{"go":{"command":"   "}}})",
       [](const settings& s) {
         // A command of only blanks leaves the entry empty, so the whole map is dropped and "go"
         // stays enabled.
         EXPECT_FALSE(s.Languages.has_value());
         EXPECT_TRUE(app::langEnabled(s, "go"));
       }},
      {"disabled-only override kept", R"({"languages":{"go":{"disabled":true},"rust":{"args":"  -v  "}}})",
       [](const settings& s) {
         // An entry holding only "disabled" is kept, and args are trimmed, so "  -v  " becomes
         // "-v".
         ASSERT_TRUE(s.Languages.has_value());
         EXPECT_EQ(s.Languages->size(), 2u);
         EXPECT_FALSE(app::langEnabled(s, "go"));
         EXPECT_TRUE(app::langEnabled(s, "rust"));
         EXPECT_EQ(s.Languages->at("rust").Args, "-v");
       }},
      {"unknown keys ignored, null keeps default", R"({"future":[1,2],"tabSize":null})",
       [](const settings& s) { EXPECT_EQ(s.TabSize, 4); }},
      {"big interface size is clamped where used", R"({"uiFontSize":96})",
       [](const settings& s) {
         EXPECT_EQ(s.UIFontSize, 96);
         // 96 is stored as is, yet the scale comes out as 48 / 13, about 3.69, so the limit is
         // applied where the scale is used.
         EXPECT_FLOAT_EQ(app::interfaceScaleOf(s), 48.0f / 13.0f);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = app::decodeSettings(c.text);
    ASSERT_TRUE(s) << s.error();
    // SCOPED_TRACE names the case in any failure its check reports.
    c.check(*s);
  }
}

TEST(SettingsFile, DamagedFilesGiveTheFullDefaultsAndStayOnDisk) {
  TempDir dir;
  std::string path = dir.str("settings.json");
  // Cut-off text, a wrong type for a known key, a top-level array, and two stray bytes before the
  // brace each fail the whole file; a wrong type here differs from null, which only keeps that one
  // default.
  for (const char* bad : {R"({"language":"en","fontSize":)", R"({"language":"en","fontSize":"big"})", "[1,2]",
                          "\xff\xfe{}"}) {
    writeAll(path, bad);
    settings s = app::loadSettingsFrom(path);
    EXPECT_EQ(s, settings{}) << bad;
    // Even the language the file did give is dropped, and the default language stands.
    EXPECT_EQ(s.Language, "zh-CN");
    // Loading never touches a damaged file; a copy beside it is made only when a later save writes
    // over it.
    EXPECT_EQ(readAll(path), bad);
  }
}

TEST(SettingsFile, MissingFileGivesDefaultsAndWritesNothing) {
  TempDir dir;
  std::string path = dir.str("cfg/settings.json");
  settings s = app::loadSettingsFrom(path);
  EXPECT_EQ(s, settings{});
  // Unlike a decoded file, a missing one gets no theme, so Theme stays empty.
  EXPECT_EQ(s.Theme, "");
  // Loading creates nothing, not even the folder of the path.
  EXPECT_FALSE(std::filesystem::exists(dir.str("cfg")));
}

TEST(SettingsFile, SavingCreatesTheFolderAndA0644File) {
  TempDir dir;
  std::string path = dir.str("cfg/settings.json");
  settings s;
  s.Theme = "light";
  s.Light = true;
  ASSERT_TRUE(app::saveSettingsTo(path, s));
  struct stat st;
  ASSERT_EQ(::stat(dir.str("cfg").c_str(), &st), 0);
  // Masking with 0777 keeps only the permission bits; the missing folder was created with 0755.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // The saved file reads back equal to what was saved.
  EXPECT_EQ(app::loadSettingsFrom(path), s);
}

TEST(SettingsSecret, TheKeyNeverReachesTheFileInClear) {
  TempDir dir;
  std::string path = dir.str("settings.json");
  settings s;
  s.AIAPIKey = "sk-live-0123456789abcdef";
  ASSERT_TRUE(app::saveSettingsTo(path, s));
  std::string text = readAll(path);
  EXPECT_EQ(text.find("sk-live-0123456789abcdef"), std::string::npos) << text;
  // Either the protected form (a reachable secret store) or nothing at all.
  auto back = app::decodeSettings(text);
  ASSERT_TRUE(back);
  // The clear key is ruled out either way; whatever was stored must be the protected form.
  EXPECT_TRUE(back->AIAPIKey.empty() || app::isProtectedForm(back->AIAPIKey)) << back->AIAPIKey;
}

TEST(SettingsSecret, StoredFormsAreReadSafely) {
  // A plain value written by an older version is the key itself.
  EXPECT_EQ(app::keyFromStoredForm("sk-plain"), "sk-plain");
  // A protected value that cannot be opened here means no key, never the blob as a key.
  EXPECT_EQ(app::keyFromStoredForm("dpapi:AQAAANCMnd8BFdERjHoAwE"), "");
  // An empty stored form is no key.
  EXPECT_EQ(app::keyFromStoredForm(""), "");
}

TEST(SettingsSecret, DamagedFileWithAKeyNeverPutsTheKeyInTheLog) {
  TempDir dir;
  std::string path = dir.str("settings.json");
  // These are a missing value, a missing comma, single quotes, and key-like text in a number
  // field; each must fail to load.
  for (const char* bad : {R"({"aiApiKey": "sk-secret-1", "fontSize": })", R"({"aiApiKey": "sk-secret-2" "x"})",
                          R"({"aiApiKey": 'sk-secret-3'})", R"({"fontSize": "sk-secret-4"})"}) {
    writeAll(path, bad);
    testing::internal::CaptureStderr();
    settings s = app::loadSettingsFrom(path);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s, settings{});
    EXPECT_NE(log.find("读取设置失败"), std::string::npos) << log;
    // No "sk-" may appear anywhere in stderr, so a parse error must not quote the text near the
    // fault.
    EXPECT_EQ(log.find("sk-"), std::string::npos) << log;
  }
}

TEST(SettingsSecret, AnUnreachableStoreKeepsTheReferenceOnTheNextSave) {
  // No secret-tool on the search path: the store cannot be reached at start nor at save.
  TempDir dir;
  // PATH points at a folder that does not exist, so no secret-tool program can be found.
  spine_test::ScopedEnv path{"PATH", dir.str("no-such-bin").c_str()};
  std::string file = dir.str("settings.json");
  writeAll(file, R"({"language": "en", "aiApiKey": "secret-service:aiApiKey"})");
  settings s = app::loadSettingsFrom(file);
  // The key stays empty after loading, while the stored reference is remembered.
  EXPECT_EQ(s.AIAPIKey, "");
  s.FontSize = 15;  // any later change of a setting saves the file
  ASSERT_TRUE(app::saveSettingsTo(file, s));
  auto back = app::decodeSettings(readAll(file));
  ASSERT_TRUE(back);
  // The save writes the reference back instead of dropping it, since the key behind it could not
  // be read.
  EXPECT_EQ(back->AIAPIKey, "secret-service:aiApiKey");
  EXPECT_EQ(back->FontSize, 15);
  // A key typed this session cannot be stored either: it stays in memory only, the reference stays.
  s.AIAPIKey = "sk-typed-now";
  ASSERT_TRUE(app::saveSettingsTo(file, s));
  EXPECT_EQ(readAll(file).find("sk-typed-now"), std::string::npos);
  // The in-memory key is not written, and the old reference remains in the file.
  EXPECT_NE(readAll(file).find("secret-service:aiApiKey"), std::string::npos);
}

TEST(SettingsSecret, LoadingNeverWaitsOnTheSecretStore) {
  // A secret-tool that records each call: loading a file with a stored key must not call it.
  TempDir dir;
  std::filesystem::create_directories(dir.str("bin"));
  // The script appends a line to a calls file beside itself and prints a fixed key, so every call
  // leaves a trace.
  writeAll(dir.str("bin/secret-tool"), "#!/bin/sh\necho called >> \"$(dirname \"$0\")/calls\"\nprintf sk-from-store\n");
  // owner_all makes the script executable for the test's user.
  std::filesystem::permissions(dir.str("bin/secret-tool"), std::filesystem::perms::owner_all);
  spine_test::ScopedEnv path{"PATH", (dir.str("bin") + ":/usr/bin:/bin").c_str()};
  std::string file = dir.str("settings.json");
  writeAll(file, R"({"aiApiKey": "secret-service:aiApiKey"})");
  settings s = app::loadSettingsFrom(file);
  EXPECT_EQ(s.AIAPIKey, "");
  // Loading left no calls file, so it never ran the program.
  EXPECT_FALSE(std::filesystem::exists(dir.str("bin/calls")));
  // Whoever needs the key opens the remembered form, on a worker.
  EXPECT_EQ(app::pendingKeyForm(), "secret-service:aiApiKey");
  // Opening the remembered form runs the program and gives its output as the key.
  EXPECT_EQ(app::keyFromStoredForm(app::pendingKeyForm()), "sk-from-store");
  EXPECT_TRUE(std::filesystem::exists(dir.str("bin/calls")));
}

TEST(SettingsTheme, ResolvesTheEffectiveTheme) {
  settings s;
  // With Theme empty, the effective theme follows Light.
  EXPECT_EQ(app::effectiveTheme(s), "dark");
  s.Light = true;
  EXPECT_EQ(app::effectiveTheme(s), "light");
  EXPECT_TRUE(app::resolveLight(s));
  s.Theme = "dark";
  // A set Theme wins over Light: "dark" with Light true is not light.
  EXPECT_FALSE(app::resolveLight(s));
  s.Theme = "system";
  // "system" is returned as is, not resolved to light or dark.
  EXPECT_EQ(app::effectiveTheme(s), "system");
}

}  // namespace
