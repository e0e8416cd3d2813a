#pragma once
// Named objects shared between processes of one user, in place of the Windows named mutexes:
// a named object exists while some process holds a handle to it (so another process can test
// for it by name, as OpenMutex does), and it can be owned by one thread at a time. Also the
// tick count, sleeping, and the names of the user and of the machine.
//
// The objects are lock files in $XDG_RUNTIME_DIR/velmora (or /tmp/velmora-<uid>, which must
// be the user's own folder, when that variable is unset). Each handle holds a shared flock on
// NAME.obj while it lives; ownership is an exclusive flock on NAME.lck. A process that dies
// lets go of both, as Windows abandons a mutex. Names are encoded into file names byte by
// byte, so no name can reach outside the folder and different names never share a file.

#include <cstdint>
#include <memory>
#include <string>

namespace sysobjects {

constexpr uint32_t INFINITE = 0xFFFFFFFFu;

// The folder that holds the lock files, created on demand; empty when no safe folder exists.
std::string GetRuntimeDir();

class TNamedMutex {
public:
  // Creates the named object or opens the one that exists; alreadyExists tells which.
  // Null for an empty or overlong name, or when the runtime folder cannot be used.
  static std::unique_ptr<TNamedMutex> Create(const std::string& name, bool* alreadyExists = nullptr);
  // Opens the named object only when some process holds it; null otherwise.
  static std::unique_ptr<TNamedMutex> Open(const std::string& name);
  // Whether some process (this one included) holds a handle of that name.
  static bool Exists(const std::string& name);

  ~TNamedMutex();
  TNamedMutex(const TNamedMutex&) = delete;
  TNamedMutex& operator=(const TNamedMutex&) = delete;

  // Waits up to timeoutMs for ownership; true when owned. Ownership is per thread and
  // recursive, as with a Windows mutex: every successful Lock needs its Unlock.
  bool Lock(uint32_t timeoutMs = INFINITE);
  bool TryLock() { return Lock(0); }
  // False when the calling thread does not own the mutex.
  bool Unlock();

  const std::string& Name() const { return name_; }

private:
  struct State;
  TNamedMutex(std::string name, int markerFd, std::string lockPath);

  std::string name_;
  int markerFd_;
  std::string lockPath_;
  std::unique_ptr<State> state_;
};

// Milliseconds since an arbitrary start, from the monotonic clock; wraps like GetTickCount.
uint32_t GetTickCount();
void Sleep(uint32_t milliseconds);

// The account name of the process's user; empty when it cannot be found.
std::string GetUserName();
// The machine's name, up to its first ".", standing in for the logon domain of a local account;
// empty when it cannot be found.
std::string GetDomainName();

}  // namespace sysobjects
