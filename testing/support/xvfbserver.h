#pragma once
// A private X server for the tests that need a real display: Xvfb with its RECORD extension,
// on a display it picks itself (-displayfd), reachable only through its local socket. The
// server goes when the object goes. Started() is false when Xvfb is not installed or did not
// come up; tests then skip.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace testsupport {

class TXvfbServer {
public:
  // The screen's size, "WIDTHxHEIGHT".
  explicit TXvfbServer(const std::string& ScreenSize = "640x480") {
    if (!Installed()) return;
    const std::string screen = ScreenSize + "x24";
    int fds[2];
    if (pipe(fds) != 0) return;
    FPid = fork();
    if (FPid == 0) {
      // The write end stays open across exec: Xvfb writes the display number into it.
      close(fds[0]);
      const int devnull = open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "+extension", "RECORD", "-screen", "0",
             screen.c_str(), "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (FPid < 0) {
      close(fds[0]);
      return;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      const ssize_t n = read(fds[0], &c, 1);
      if (n <= 0) break;
      if (c == '\n') {
        FDisplay = ":" + number;
        break;
      }
      number += c;
    }
    close(fds[0]);
    if (FDisplay.empty()) Stop();
  }
  ~TXvfbServer() { Stop(); }
  TXvfbServer(const TXvfbServer&) = delete;
  TXvfbServer& operator=(const TXvfbServer&) = delete;

  static bool Installed() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
      const size_t end = dirs.find(':', start);
      const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!dir.empty() && access((dir + "/Xvfb").c_str(), X_OK) == 0) return true;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return false;
  }
  bool Started() const { return !FDisplay.empty(); }
  // ":N", the value for DISPLAY.
  const std::string& Display() const { return FDisplay; }

private:
  void Stop() {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      int status = 0;
      waitpid(FPid, &status, 0);
    }
    FPid = -1;
    FDisplay.clear();
  }
  pid_t FPid = -1;
  std::string FDisplay;
};

}  // namespace testsupport
