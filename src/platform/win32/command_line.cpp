// Command lines and environment blocks of child processes on Windows (see command_line.h).
#include "platform/win32/command_line.h"

#include <windows.h>

#include <algorithm>
#include <map>

#include "util/win32/wide.h"

namespace platform::win {

namespace {

std::wstring upper(std::wstring s) {
  if (!s.empty()) ::CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

std::wstring lowerAscii(std::wstring_view s) {
  std::wstring out(s);
  for (wchar_t& c : out) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return out;
}

std::wstring cmdExe() {
  wchar_t dir[MAX_PATH];
  UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return L"C:\\Windows\\System32\\cmd.exe";
  return std::wstring(dir, n) + L"\\cmd.exe";
}

// What cmd.exe would read as syntax or expand even inside quotes.
bool unsafeForCmd(std::string_view arg) { return arg.find_first_of("&|<>^%\"!\r\n") != std::string_view::npos; }

// A batch argument: quoted when cmd would split it (spaces and cmd's other delimiters), as is else.
std::wstring batchArgument(const std::string& arg) {
  std::wstring w = util::win::widen(arg);
  if (!w.empty() && w.find_first_of(L" \t,;=()") == std::wstring::npos) return w;
  return L"\"" + w + L"\"";
}

}  // namespace

std::wstring quoteArgument(std::wstring_view arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) return std::wstring(arg);
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      // Backslashes before a quote are doubled, and the quote itself escaped.
      out.append(backslashes * 2 + 1, L'\\');
      out.push_back(L'"');
    } else {
      out.append(backslashes, L'\\');
      out.push_back(c);
    }
    backslashes = 0;
  }
  // Backslashes before the closing quote are doubled so they do not escape it.
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

bool isBatchFile(std::string_view exe) {
  size_t dot = exe.find_last_of('.');
  if (dot == std::string_view::npos || exe.find_first_of("/\\", dot) != std::string_view::npos) return false;
  std::wstring ext = lowerAscii(util::win::widen(exe.substr(dot)));
  return ext == L".bat" || ext == L".cmd";
}

util::Result<CommandLine> commandLineFor(const std::string& exe, const std::vector<std::string>& argv) {
  CommandLine cl;
  if (!isBatchFile(exe)) {
    cl.application = util::win::widen(exe);
    // The program name is split by simpler rules (quotes only): it is quoted whole.
    std::wstring name = util::win::widen(argv.empty() ? exe : argv[0]);
    if (name.find(L'"') != std::wstring::npos) return util::fail("exec " + exe + ": a program name cannot hold '\"'");
    cl.line = L"\"" + name + L"\"";
    for (size_t i = 1; i < argv.size(); ++i) cl.line += L" " + quoteArgument(util::win::widen(argv[i]));
    return cl;
  }
  if (unsafeForCmd(exe)) return util::fail("exec " + exe + ": a batch file's path cannot hold & | < > ^ % \" or !");
  std::wstring inner = L"\"" + util::win::widen(exe) + L"\"";
  for (size_t i = 1; i < argv.size(); ++i) {
    if (unsafeForCmd(argv[i])) {
      return util::fail("exec " + exe + ": argument " + std::to_string(i) +
                        " holds a character cmd.exe would read as syntax (& | < > ^ % \" ! or a line break)");
    }
    inner += L" " + batchArgument(argv[i]);
  }
  cl.application = cmdExe();
  // /s: cmd strips exactly the outer quotes and keeps the rest as written.
  cl.line = L"cmd.exe /d /v:off /s /c \"" + inner + L"\"";
  return cl;
}

std::vector<std::wstring> mergedEnvironment(const std::vector<std::wstring>& inherited,
                                            const std::vector<std::string>& extra) {
  // Keyed by the upper-cased name; the entry keeps the spelling of whoever set it last.
  std::map<std::wstring, std::wstring> byName;
  auto put = [&](std::wstring entry) {
    // Names may start with '=' (the per-drive working folders "=C:=C:\x"): the name ends at the
    // first '=' after the first character.
    size_t eq = entry.find(L'=', 1);
    if (eq == std::wstring::npos || eq == 0) return;
    byName[upper(entry.substr(0, eq))] = std::move(entry);
  };
  for (const std::wstring& e : inherited) put(e);
  for (const std::string& e : extra) {
    if (!e.empty() && e[0] == '=') continue;  // not a NAME=value entry
    put(util::win::widen(e));
  }
  std::vector<std::wstring> out;
  out.reserve(byName.size());
  for (auto& [name, entry] : byName) out.push_back(std::move(entry));
  return out;  // sorted by upper-cased name, as Windows expects
}

std::wstring environmentBlock(const std::vector<std::string>& extra) {
  std::vector<std::wstring> inherited;
  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    for (const wchar_t* p = block; *p != L'\0'; p += ::wcslen(p) + 1) inherited.emplace_back(p);
    ::FreeEnvironmentStringsW(block);
  }
  std::wstring out;
  for (const std::wstring& e : mergedEnvironment(inherited, extra)) {
    out += e;
    out.push_back(L'\0');
  }
  out.push_back(L'\0');
  if (out.size() == 1) out.push_back(L'\0');
  return out;
}

}  // namespace platform::win
