#pragma once
// A SQL Server Browser of the test's own: a UDP socket on 127.0.0.1 that answers every request
// it receives with the datagrams it was given, in order, and counts the requests. While it
// lives, the installation setting of the SQL Server enumerator points the request at it.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class TSsrpResponder {
public:
  // Answers is the list of datagrams sent back for each request (none: it keeps silent).
  explicit TSsrpResponder(std::vector<std::string> answers);
  ~TSsrpResponder();
  TSsrpResponder(const TSsrpResponder&) = delete;
  TSsrpResponder& operator=(const TSsrpResponder&) = delete;

  int Port() const { return port_; }
  // The requests received so far, each as its bytes.
  std::vector<std::string> Requests() const;
  // Waits up to 30 s until count requests have come.
  bool WaitForRequests(size_t count) const;

  // An SVR_RESP datagram carrying the text.
  static std::string Response(const std::string& text);
  // The text of one instance as a SQL Server Browser describes it.
  static std::string Instance(const std::string& server, const std::string& instance, int tcpPort = 1433);

private:
  void Serve();

  std::vector<std::string> answers_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace testsupport
