#include "platform/replacefile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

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

// Closes the file, removes the name it has (if any) and answers the failure, keeping errno.
TReplaceResult Fail(TReplaceStep Step, int Fd, const std::string& Named) {
  const int err = errno;
  if (Fd >= 0) ::close(Fd);
  if (!Named.empty()) ::unlink(Named.c_str());
  return {Step, err};
}

TReplaceResult Finish(int Fd, const std::string& Temp, const std::string& Path) {
  if (::close(Fd) != 0) return Fail(TReplaceStep::Write, -1, Temp);
  if (::rename(Temp.c_str(), Path.c_str()) != 0) return Fail(TReplaceStep::Rename, -1, Temp);
  return {};
}

// Under a name of mkstemp's pattern from the start.
TReplaceResult ReplaceNamed(const std::string& Path, std::string_view Data, mode_t Mode) {
  std::string temp = Path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail(TReplaceStep::Create, -1, "");
  if (::fchmod(fd, Mode) != 0 || !WriteAll(fd, Data) || ::fsync(fd) != 0) return Fail(TReplaceStep::Write, fd, temp);
  return Finish(fd, temp, Path);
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
  const mode_t mode = ModeFor(Path);
#ifdef O_TMPFILE
  const int fd = ::open(FolderOf(Path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) {
    // EOPNOTSUPP: the file system makes no unnamed files; EISDIR: the kernel knows no O_TMPFILE.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Fail(TReplaceStep::Create, -1, "");
    return ReplaceNamed(Path, Data, mode);
  }
  if (::fchmod(fd, mode) != 0 || !WriteAll(fd, Data) || ::fsync(fd) != 0) return Fail(TReplaceStep::Write, fd, "");
  std::string temp;
  if (!LinkUnnamed(fd, Path, temp)) {
    ::close(fd);
    return ReplaceNamed(Path, Data, mode);
  }
  return Finish(fd, temp, Path);
#else
  return ReplaceNamed(Path, Data, mode);
#endif
}

}  // namespace fileutils
