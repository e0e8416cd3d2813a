#pragma once
// Small helpers the platform tests share: a temporary folder, an environment variable set for
// one test, a home of a test's own, a forked child process that reports through its exit code,
// and the programs a test starts.

#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace ostest {

class TempDir {
public:
  TempDir() {
    char tmpl[] = "/tmp/velmora-test-XXXXXX";
    const char* p = mkdtemp(tmpl);
    path_ = p != nullptr ? p : "";
  }
  ~TempDir() {
    if (!path_.empty())
      nftw(path_.c_str(), [](const char* f, const struct stat*, int, struct FTW*) { return remove(f); }, 16,
           FTW_DEPTH | FTW_PHYS);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
  }
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ~ScopedEnv() {
    if (old_) setenv(name_.c_str(), old_->c_str(), 1);
    else unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  std::string name_;
  std::optional<std::string> old_;
};

// Runs body in a forked child, whose exit code is body's result (99 for an exception).
inline pid_t StartChild(const std::function<int()>& body) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int rc = 99;
    try {
      rc = body();
    } catch (...) {
    }
    _exit(rc);
  }
  return pid;
}

// The child's exit code; -1 when it did not exit normally.
inline int WaitChild(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int RunChild(const std::function<int()>& body) { return WaitChild(StartChild(body)); }

// Runs the program argv[0] with its arguments in a child; its standard error, and with
// quietStdout its standard output, go to /dev/null.
inline pid_t SpawnProgram(std::vector<std::string> argv, bool quietStdout = false) {
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const int null = open("/dev/null", O_WRONLY);
    if (quietStdout) dup2(null, 1);
    dup2(null, 2);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// The child's exit code, -2 when it did not exit normally, -1 when it has not ended within
// seconds (it is then left running).
inline int WaitChildFor(pid_t pid, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    usleep(50 * 1000);
  }
  return -1;
}

// Programs a test started with SpawnProgram. Those still running are killed and reaped by
// KillAll and when the list ends.
class RunningPrograms {
public:
  RunningPrograms() = default;
  ~RunningPrograms() { KillAll(); }
  RunningPrograms(const RunningPrograms&) = delete;
  RunningPrograms& operator=(const RunningPrograms&) = delete;

  pid_t Start(std::vector<std::string> argv, bool quietStdout = false) {
    const pid_t pid = SpawnProgram(std::move(argv), quietStdout);
    pids_.push_back(pid);
    return pid;
  }
  // The exit status, or -1 when the program did not end within seconds (as WaitChildFor).
  int Wait(pid_t pid, int seconds = 30) {
    const int status = WaitChildFor(pid, seconds);
    if (status != -1) std::erase(pids_, pid);
    return status;
  }
  // The one started last that has not ended.
  pid_t Last() const { return pids_.back(); }
  void KillAll() {
    for (pid_t pid : pids_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    pids_.clear();
  }

private:
  std::vector<pid_t> pids_;
};

// A home of a test's own in base: the folders "home", "runtime" and "registry" (made 0700), with
// HOME, the XDG configuration, data, cache and runtime folders and VELMORA_REGISTRY_DIR
// pointing into them while it lives.
class ScopedProgramHome {
public:
  explicit ScopedProgramHome(const TempDir& base) {
    for (const char* d : {"home", "runtime", "registry"}) mkdir((base / d).c_str(), 0700);
    env_.emplace_back(std::make_unique<ScopedEnv>("HOME", base / "home"));
    env_.emplace_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", base / "home/.config"));
    env_.emplace_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", base / "home/.local/share"));
    env_.emplace_back(std::make_unique<ScopedEnv>("XDG_CACHE_HOME", base / "home/.cache"));
    env_.emplace_back(std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", base / "runtime"));
    env_.emplace_back(std::make_unique<ScopedEnv>("VELMORA_REGISTRY_DIR", base / "registry"));
  }

private:
  std::vector<std::unique_ptr<ScopedEnv>> env_;
};

// A pipe to pace parent and child: one side Signal()s, the other Wait()s for it.
class Gate {
public:
  Gate() {
    if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Gate() {
    if (fds_[0] >= 0) close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  void Signal() {
    char c = 1;
    (void)!write(fds_[1], &c, 1);
  }
  bool Wait() {
    char c;
    return read(fds_[0], &c, 1) == 1;
  }

private:
  int fds_[2];
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Bytes outside printable ASCII, and the backslash, as \xHH, so that line breaks, control bytes
// and Windows-1252 characters show in a golden dump.
inline std::string Visible(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace ostest
