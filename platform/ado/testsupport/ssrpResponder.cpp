/*
 * Stands in for the UDP browser service of a database server. The constructor binds a loopback
 * datagram socket, writes its address and port under a machine registry key, and starts Serve on
 * its own thread. Serve records each request under lock_ and answers it, while Requests and
 * WaitForRequests read that record from the test's thread. The destructor stops and joins the
 * thread before closing the socket and deleting the key.
 */
#include "platform/ado/testsupport/ssrpResponder.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "platform/registry.h"
#include "testing/support/rawhttpserver.h"

namespace testsupport {

namespace {
const char kResolutionKey[] = "Software\\Velmora Technologies\\SQL Server Resolution";
}  // namespace

TSsrpResponder::TSsrpResponder(std::vector<std::string> answers) : answers_(std::move(answers)) {
  fd_ = BindLoopback(SOCK_DGRAM, port_);
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKey(kResolutionKey, true)) throw std::runtime_error("cannot write the resolution setting");
  reg.WriteString("Address", "127.0.0.1");
  reg.WriteInteger("Port", port_);
  // The thread starts last, after fd_, answers_ and the registry setting are in place.
  thread_ = std::thread([this] { Serve(); });
}

TSsrpResponder::~TSsrpResponder() {
  // Serve sees stop_ within one 20 ms poll, so the join is short, and the socket is closed only
  // after Serve has ended.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  close(fd_);
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.DeleteKey(kResolutionKey);
}

void TSsrpResponder::Serve() {
  char buffer[2048];
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    // A datagram longer than the 2048-byte buffer is cut to its first 2048 bytes.
    const ssize_t got = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (got < 0) continue;
    {
      std::lock_guard guard(lock_);
      requests_.emplace_back(buffer, static_cast<size_t>(got));
    }
    // Each answer goes back to the sender as its own datagram, in list order. An empty list sends
    // nothing.
    for (const std::string& answer : answers_)
      sendto(fd_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
  }
}

std::vector<std::string> TSsrpResponder::Requests() const {
  std::lock_guard guard(lock_);
  return requests_;
}

bool TSsrpResponder::WaitForRequests(size_t count) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Requests().size() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The datagram is byte 0x05, then the text's length as two little-endian bytes, then the text. A
// 300-character text gives 0x2C, 0x01.
std::string TSsrpResponder::Response(const std::string& text) {
  std::string datagram(1, '\x05');
  datagram += static_cast<char>(text.size() & 0xFF);
  datagram += static_cast<char>((text.size() >> 8) & 0xFF);
  return datagram + text;
}

std::string TSsrpResponder::Instance(const std::string& server, const std::string& instance, int tcpPort) {
  return "ServerName;" + server + ";InstanceName;" + instance + ";IsClustered;No;Version;15.0.2000.5;tcp;" +
         std::to_string(tcpPort) + ";np;\\\\" + server + "\\pipe\\sql\\query;;";
}

}  // namespace testsupport
