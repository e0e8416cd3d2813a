#pragma once
// A private session bus for one test: a dbus-daemon of its own, started on first use and ended
// with the object, so tests never touch the user's bus. Address() is empty when no daemon
// could be started.

#include <csignal>
#include <cstdio>
#include <string>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

class TPrivateBus {
public:
  TPrivateBus() {
    int out[2];
    if (pipe(out) != 0) return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      close(out[0]);
      // A test that crashes takes its bus with it rather than leaving it behind.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      const std::string fd = "--print-address=" + std::to_string(out[1]);
      execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", fd.c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    char buffer[512];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
      address_.append(buffer, static_cast<size_t>(n));
      if (address_.find('\n') != std::string::npos) break;
    }
    close(out[0]);
    while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) address_.pop_back();
  }
  ~TPrivateBus() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  TPrivateBus(const TPrivateBus&) = delete;
  TPrivateBus& operator=(const TPrivateBus&) = delete;

  const std::string& Address() const { return address_; }

private:
  pid_t pid_ = -1;
  std::string address_;
};
