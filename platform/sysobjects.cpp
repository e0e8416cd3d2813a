#include "platform/sysobjects.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

namespace sysobjects {
namespace {

// Longest encoded name; with its suffix it stays inside one file-name component.
constexpr size_t MaxEncodedName = 240;

bool UsableOwnDir(const std::string& dir, bool mustBePrivate) {
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
  return !mustBePrivate || (st.st_mode & 077) == 0;
}

// Letters, digits, "_" and "-" stand for themselves, every other byte is "%XX": the mapping is
// one to one and its results hold no "/" and never start with ".".
std::string EncodeName(const std::string& name) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
        c == '-') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
    if (out.size() > MaxEncodedName) return {};
  }
  return out;
}

int FlockRetry(int fd, int op) {
  int rc;
  do rc = flock(fd, op);
  while (rc != 0 && errno == EINTR);
  return rc;
}

// Creation and the existence test run one at a time under the folder's probe lock: the test
// takes the marker exclusively for an instant, and without the probe two tests at once would
// each see the other as a holder.
class ProbeLock {
public:
  explicit ProbeLock(const std::string& dir) {
    fd_ = open((dir + "/.probe").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0 && FlockRetry(fd_, LOCK_EX) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~ProbeLock() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

// Whether another handle holds the marker behind fd; call under the probe lock. The exclusive
// try fails exactly when a holder's shared lock is there.
bool MarkerHeld(int fd) {
  if (FlockRetry(fd, LOCK_EX | LOCK_NB) == 0) {
    FlockRetry(fd, LOCK_UN);
    return false;
  }
  return errno == EWOULDBLOCK;
}

// Opens the marker NAME.obj of a named object with Flags, under the probe lock, which Probe then
// holds for the caller; Base gets the marker's path without its ending. -1 for a name that
// cannot be encoded, when no runtime folder can be used, or when the lock or the open fails.
int OpenMarker(const std::string& Name, int Flags, std::optional<ProbeLock>& Probe, std::string& Base) {
  const std::string enc = EncodeName(Name);
  if (enc.empty()) return -1;
  const std::string dir = GetRuntimeDir();
  if (dir.empty()) return -1;
  Probe.emplace(dir);
  if (!Probe->ok()) return -1;
  Base = dir + "/" + enc;
  return open((Base + ".obj").c_str(), Flags, 0600);
}

}  // namespace

std::string GetRuntimeDir() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    std::string dir = std::string(runtime) + "/velmora";
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return UsableOwnDir(dir, false) ? dir : std::string();
  }
  // /tmp is shared by every user: the folder must be ours and closed to others, or another user
  // could have laid it out in advance.
  std::string dir = "/tmp/velmora-" + std::to_string(getuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return UsableOwnDir(dir, true) ? dir : std::string();
}

struct TNamedMutex::State {
  std::mutex m;
  std::condition_variable cv;
  std::thread::id owner;
  int count = 0;
  int lockFd = -1;
};

TNamedMutex::TNamedMutex(std::string name, int markerFd, std::string lockPath)
    : name_(std::move(name)), markerFd_(markerFd), lockPath_(std::move(lockPath)),
      state_(std::make_unique<State>()) {}

TNamedMutex::~TNamedMutex() {
  if (state_->lockFd >= 0) close(state_->lockFd);
  if (markerFd_ >= 0) close(markerFd_);
}

std::unique_ptr<TNamedMutex> TNamedMutex::Create(const std::string& name, bool* alreadyExists) {
  if (alreadyExists != nullptr) *alreadyExists = false;
  std::optional<ProbeLock> probe;
  std::string base;
  const int fd = OpenMarker(name, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, probe, base);
  if (fd < 0) return nullptr;
  bool existed = MarkerHeld(fd);
  // Only creators and tests take the marker exclusively, and they wait for the probe we hold,
  // so the shared lock is granted at once.
  if (FlockRetry(fd, LOCK_SH) != 0) {
    close(fd);
    return nullptr;
  }
  if (alreadyExists != nullptr) *alreadyExists = existed;
  return std::unique_ptr<TNamedMutex>(new TNamedMutex(name, fd, base + ".lck"));
}

std::unique_ptr<TNamedMutex> TNamedMutex::Open(const std::string& name) {
  std::optional<ProbeLock> probe;
  std::string base;
  const int fd = OpenMarker(name, O_RDWR | O_CLOEXEC | O_NOFOLLOW, probe, base);
  if (fd < 0) return nullptr;
  if (!MarkerHeld(fd) || FlockRetry(fd, LOCK_SH) != 0) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<TNamedMutex>(new TNamedMutex(name, fd, base + ".lck"));
}

bool TNamedMutex::Exists(const std::string& name) {
  std::optional<ProbeLock> probe;
  std::string base;
  const int fd = OpenMarker(name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW, probe, base);
  if (fd < 0) return false;
  bool held = MarkerHeld(fd);
  close(fd);
  return held;
}

bool TNamedMutex::Lock(uint32_t timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const auto self = std::this_thread::get_id();
  State& s = *state_;

  std::unique_lock<std::mutex> lk(s.m);
  if (s.owner == self) {
    ++s.count;
    return true;
  }
  // Threads of this process that share the handle queue here; the file lock decides between
  // handles and processes.
  auto free = [&] { return s.owner == std::thread::id(); };
  if (timeoutMs == INFINITE) s.cv.wait(lk, free);
  else if (!s.cv.wait_until(lk, deadline, free)) return false;
  s.owner = self;
  if (s.lockFd < 0) s.lockFd = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  const int fd = s.lockFd;
  lk.unlock();

  bool got = false;
  if (fd >= 0) {
    if (FlockRetry(fd, LOCK_EX | LOCK_NB) == 0) {
      got = true;
    } else if (errno == EWOULDBLOCK) {
      if (timeoutMs == INFINITE) {
        got = FlockRetry(fd, LOCK_EX) == 0;
      } else {
        auto pause = std::chrono::milliseconds(1);
        while (Clock::now() < deadline) {
          std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - Clock::now()));
          if (FlockRetry(fd, LOCK_EX | LOCK_NB) == 0) {
            got = true;
            break;
          }
          if (errno != EWOULDBLOCK) break;
          if (pause < std::chrono::milliseconds(10)) pause *= 2;
        }
      }
    }
  }

  lk.lock();
  if (!got) {
    s.owner = std::thread::id();
    s.cv.notify_one();
    return false;
  }
  s.count = 1;
  return true;
}

bool TNamedMutex::Unlock() {
  State& s = *state_;
  std::lock_guard<std::mutex> lk(s.m);
  if (s.owner != std::this_thread::get_id()) return false;
  if (--s.count == 0) {
    FlockRetry(s.lockFd, LOCK_UN);
    s.owner = std::thread::id();
    s.cv.notify_one();
  }
  return true;
}

uint32_t GetTickCount() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

void Sleep(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string GetUserName() {
  struct passwd pw;
  struct passwd* result = nullptr;
  char buf[4096];
  if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &result) == 0 && result != nullptr &&
      result->pw_name != nullptr && result->pw_name[0] != '\0')
    return result->pw_name;
  for (const char* var : {"USER", "LOGNAME"}) {
    const char* v = getenv(var);
    if (v != nullptr && v[0] != '\0') return v;
  }
  return {};
}

std::string GetDomainName() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return {};
  std::string name(host);
  size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

}  // namespace sysobjects
