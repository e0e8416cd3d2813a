#include "platform/replacefile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

namespace fileutils {

namespace {

// The process's umask, read without changing it (umask() would change it for every thread).
mode_t CurrentUmask() {
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    unsigned mask = 022;
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
    std::fclose(f);
    return static_cast<mode_t>(mask);
  }
  return 022;
}

mode_t ModeFor(const std::string& Path) {
  struct stat old;
  if (::stat(Path.c_str(), &old) == 0) return old.st_mode & 07777;
  return 0666 & ~CurrentUmask();
}

std::string FolderOf(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : Path.substr(0, slash);
}

bool WriteAll(int Fd, std::string_view Data) {
  while (!Data.empty()) {
    const ssize_t n = ::write(Fd, Data.data(), Data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    Data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Links the complete unnamed file under a fresh name beside Path; false with errno set when
// the system cannot (no /proc, or no right to link by descriptor).
bool LinkUnnamed(int Fd, const std::string& Path, std::string& Temp) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<int> pick(0, sizeof letters - 2);
  const std::string byDescriptor = "/proc/self/fd/" + std::to_string(Fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    Temp = Path + ".";
    for (int i = 0; i < 6; ++i) Temp += letters[pick(random)];
    if (::linkat(AT_FDCWD, byDescriptor.c_str(), AT_FDCWD, Temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno == EEXIST) continue;
    if (::linkat(Fd, "", AT_FDCWD, Temp.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) continue;
    return false;
  }
  errno = EEXIST;
  return false;
}

}  // namespace

TReplaceResult ReplaceFileContent(const std::string& Path, std::string_view Data) {
  TFileReplacement file(Path);
  if (const TReplaceResult written = file.Write(Data); !written) return written;
  return file.Commit();
}

// ---- TFileReplacement -----------------------------------------------------------------------

TFileReplacement::TFileReplacement(std::string Path) : FPath(std::move(Path)) {}

TFileReplacement::~TFileReplacement() {
  if (FFd >= 0) ::close(FFd);
  if (!FNamed.empty()) ::unlink(FNamed.c_str());
}

// Closes the file, removes the name it has (if any) and answers the failure, keeping errno.
TReplaceResult TFileReplacement::Fail(TReplaceStep Step) {
  const int err = errno;
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
  if (!FNamed.empty()) ::unlink(FNamed.c_str());
  FNamed.clear();
  FFailure = {Step, err};
  return FFailure;
}

// The file has no name while it is written, unless the file system cannot make such files;
// then it is written under a name of mkstemp's pattern from the start.
TReplaceResult TFileReplacement::Open() {
  FMode = ModeFor(FPath);
#ifdef O_TMPFILE
  // Readable too, so that CommitCopy can read it back.
  FFd = ::open(FolderOf(FPath).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // EOPNOTSUPP: the file system makes no unnamed files; EISDIR: the kernel knows no O_TMPFILE.
  if (FFd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Fail(TReplaceStep::Create);
#endif
  if (FFd < 0) {
    std::string temp = FPath + ".XXXXXX";
    FFd = ::mkstemp(temp.data());
    if (FFd < 0) return Fail(TReplaceStep::Create);
    FNamed = std::move(temp);
  }
  if (::fchmod(FFd, static_cast<mode_t>(FMode)) != 0) return Fail(TReplaceStep::Write);
  return {};
}

TReplaceResult TFileReplacement::Write(std::string_view Data) {
  if (!FFailure) return FFailure;
  if (FCommitted) return {TReplaceStep::Write, EBADF};
  if (FFd < 0)
    if (const TReplaceResult opened = Open(); !opened) return opened;
  if (!WriteAll(FFd, Data)) return Fail(TReplaceStep::Write);
  return {};
}

TReplaceResult TFileReplacement::Commit() {
  if (!FFailure) return FFailure;
  if (FCommitted) return {};
  if (FFd < 0)
    if (const TReplaceResult opened = Open(); !opened) return opened;
  if (::fsync(FFd) != 0) return Fail(TReplaceStep::Write);
  if (FNamed.empty()) {
    std::string temp;
    if (!LinkUnnamed(FFd, FPath, temp)) return CommitCopy();
    FNamed = std::move(temp);
  }
  const int fd = FFd;
  FFd = -1;
  if (::close(fd) != 0) return Fail(TReplaceStep::Write);
  if (::rename(FNamed.c_str(), FPath.c_str()) != 0) return Fail(TReplaceStep::Rename);
  FNamed.clear();
  FCommitted = true;
  return {};
}

TReplaceResult TFileReplacement::CommitCopy() {
  std::string temp = FPath + ".XXXXXX";
  const int named = ::mkstemp(temp.data());
  if (named < 0) return Fail(TReplaceStep::Create);
  // From here the named file is the one a failure closes and removes.
  const int unnamed = FFd;
  FFd = named;
  FNamed = std::move(temp);
  bool copied = ::fchmod(named, static_cast<mode_t>(FMode)) == 0;
  char buffer[65536];
  off_t at = 0;
  while (copied) {
    const ssize_t n = ::pread(unnamed, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      copied = n == 0;
      break;
    }
    copied = WriteAll(named, std::string_view(buffer, static_cast<size_t>(n)));
    at += n;
  }
  const int err = errno;
  ::close(unnamed);
  errno = err;
  if (!copied) return Fail(TReplaceStep::Write);
  return Commit();
}

}  // namespace fileutils
