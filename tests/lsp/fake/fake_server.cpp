// A scripted language server for the client's edge cases. Usage:
//   lsp_fake_server --script <file.json> --log <file>
// Every message received is appended to the log as one line (its body as received). The script:
//   {"start": [actions], "on": {"<method>": [actions]}, "exitOnEof": true}
// "start" runs before the first read; "on" runs for each message with that method. A request whose
// method has no entry is answered with a null result; `exit` without an entry ends with code 0.
// Actions: {"reply": value} {"replyError": {"code":n,"message":s}} {"sleepMs": n} {"stderr": text}
// {"stderrLine": n} (n bytes of "x" and a line feed) {"stderrEnv": name} {"stderrCwd": true} {"send": message} (framed)
// {"sendRaw": text} ("\xHH" gives a byte, "{id}" the current id) {"sendBodyRaw": text} (the same,
// framed) {"exit": code}.
// A method whose list has no reply action leaves its requests unanswered.
#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

std::ofstream logFile;

void writeAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n <= 0) std::_Exit(9);
    done += static_cast<size_t>(n);
  }
}

void sendBody(const std::string& body) {
  writeAll(1, "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

// Reads one frame's body from standard input; false at the end.
bool readFrame(std::string& body) {
  size_t length = 0;
  bool have = false;
  for (;;) {
    std::string line;
    char c;
    for (;;) {
      ssize_t n = ::read(0, &c, 1);
      if (n <= 0) return false;
      if (c == '\n') break;
      line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;
    if (line.rfind("Content-Length:", 0) == 0) {
      length = std::stoul(line.substr(15));
      have = true;
    }
  }
  if (!have) return false;
  body.assign(length, '\0');
  size_t got = 0;
  while (got < length) {
    ssize_t n = ::read(0, body.data() + got, length - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

std::string unescapeRaw(const std::string& s, const std::string& id) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "\\x") == 0 && i + 4 <= s.size()) {
      out.push_back(static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16)));
      i += 3;
    } else if (s.compare(i, 4, "{id}") == 0) {
      out += id;
      i += 3;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Runs actions for a message (`msg` null for the start actions); true when a reply was sent.
bool run(const Json& actions, const Json& msg) {
  bool replied = false;
  const Json id = msg.is_object() && msg.contains("id") ? msg["id"] : Json();
  for (const auto& a : actions) {
    if (a.contains("reply")) {
      sendBody(Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", a["reply"]}}.dump());
      replied = true;
    } else if (a.contains("replyError")) {
      sendBody(Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", a["replyError"]}}.dump());
      replied = true;
    } else if (a.contains("sleepMs")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(a["sleepMs"].get<int>()));
    } else if (a.contains("stderr")) {
      writeAll(2, a["stderr"].get<std::string>() + "\n");
    } else if (a.contains("stderrEnv")) {
      const char* v = std::getenv(a["stderrEnv"].get<std::string>().c_str());
      writeAll(2, std::string("env=") + (v ? v : "(unset)") + "\n");
    } else if (a.contains("stderrCwd")) {
      char buf[4096];
      writeAll(2, std::string("cwd=") + (::getcwd(buf, sizeof buf) ? buf : "?") + "\n");
    } else if (a.contains("stderrLine")) {
      writeAll(2, std::string(a["stderrLine"].get<size_t>(), 'x') + "\n");
    } else if (a.contains("send")) {
      sendBody(a["send"].dump());
    } else if (a.contains("sendBodyRaw")) {
      sendBody(unescapeRaw(a["sendBodyRaw"].get<std::string>(), id.dump()));
      replied = true;
    } else if (a.contains("sendRaw")) {
      writeAll(1, unescapeRaw(a["sendRaw"].get<std::string>(), id.dump()));
      replied = true;
    } else if (a.contains("exit")) {
      logFile.flush();
      std::_Exit(a["exit"].get<int>());
    }
  }
  return replied;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The frames' line breaks travel as they are, not translated by the C runtime.
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
#endif
  std::string scriptPath, logPath;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i];
    if (k == "--script") scriptPath = argv[i + 1];
    if (k == "--log") logPath = argv[i + 1];
  }
  Json script = Json::object();
  if (!scriptPath.empty()) {
    std::ifstream in(scriptPath);
    script = Json::parse(in);
  }
  if (!logPath.empty()) logFile.open(logPath, std::ios::app);
  const Json on = script.value("on", Json::object());
  run(script.value("start", Json::array()), Json());

  std::string body;
  while (readFrame(body)) {
    logFile << body << "\n";
    logFile.flush();
    Json msg = Json::parse(body, nullptr, false);
    if (!msg.is_object()) continue;
    std::string method = msg.value("method", "");
    bool isRequest = msg.contains("id") && !method.empty();
    auto rule = on.find(method);
    if (rule != on.end()) {
      run(*rule, msg);
      continue;
    }
    if (method == "exit") return 0;
    if (isRequest) sendBody(Json{{"jsonrpc", "2.0"}, {"id", msg["id"]}, {"result", nullptr}}.dump());
  }
  if (script.value("exitOnEof", true)) return 0;
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
