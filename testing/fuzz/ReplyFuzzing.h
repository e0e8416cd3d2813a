#pragma once
// What the fuzz targets of server replies share: a loopback server that answers a program's
// HTTP calls with the answers an input holds, in turn, and private folders for whatever the
// code under test stores (settings, keys, logs), so that no run touches the user's own.
//
// An input holds its answers one after another, separated by lines "=====". An answer may
// begin with a status and a space ("500 "); without one it comes with status 200. Each goes
// out as a whole HTTP answer (its Content-Length, "Connection: close"); a call after the
// last answer finds the connection closed without one.

#include <string>
#include <string_view>
#include <vector>

namespace fuzzsupport {

inline constexpr std::string_view kAnswerSeparator = "\n=====\n";

// The parts of an input between the separators, as they are.
std::vector<std::string_view> SplitInput(std::string_view input);
// The answers of an input, as they go out (status line, head and body).
std::vector<std::string> SplitAnswers(std::string_view input, std::string_view contentType = "text/xml; charset=utf-8");
// One whole HTTP answer.
std::string HttpAnswer(int status, std::string_view body, std::string_view contentType);

// The servers of the process, started on first use on 127.0.0.1, one plain and one over TLS
// (its test CA is the HTTP layer's CA bundle then); both serve the answers queued last, one a
// connection. The process's proxy is the plain one, so that a call to any other host (an
// address an answer hands over) gets an answer of the input and never leaves the machine.
class TReplyServer {
public:
  static TReplyServer& Instance();
  // Replaces what is left of the queue.
  void Queue(std::vector<std::string> answers);
  // "http://127.0.0.1:<port>" and the path.
  std::string Url(const std::string& path = "/") const;
  // "https://127.0.0.1:<port>" and the path.
  std::string TlsUrl(const std::string& path = "/") const;

private:
  TReplyServer();
  struct Impl;
  Impl* impl_;
};

// Points the registry, the data, configuration and cache folders and HOME at a new private
// folder, removed when the process ends; once a process.
void UsePrivateFolders();

}  // namespace fuzzsupport
