/*
 * Keeps the files the program writes in a folder that only the process's effective user can enter.
 * PrivateTempDirOs picks the folder: a fixed subfolder of $XDG_RUNTIME_DIR when that is usable,
 * else a uid-named folder under the temporary path. MakePrivateFolderOs then creates or vets it.
 * The public functions work on program-form names and convert them to and from the file system's
 * bytes through fileutils only at this boundary. WritePrivateTempFile writes to a fresh hidden
 * name and renames it over the final name, and every failure throws EInOutError carrying the
 * strerror text.
 */
#include "platform/privatetemp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/exception.h"
#include "platform/fileutils.h"
#include "platform/shell.h"

namespace privatetemp {

namespace {

// The message has the form: What "Path": reason. It never returns, so callers need no code after
// it.
[[noreturn]] void Fail(const std::string& What, const std::string& Path, int Err) {
  throw EInOutError(What + " \"" + Path + "\": " + std::strerror(Err));
}

// Only an absolute path that stat reports as a folder counts, so an empty or relative
// $XDG_RUNTIME_DIR falls back to the temporary path.
bool IsUsableBase(const std::string& Path) {
  struct stat st;
  return !Path.empty() && Path[0] == '/' && stat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Folder in the file system's own bytes: made with mode 0700 unless it exists, then accepted only
// as a real folder (not a link) of the user's.
void MakePrivateFolderOs(const std::string& folder) {
  // EEXIST is tolerated so later calls reuse the folder; the checks below decide whether an
  // existing entry is acceptable.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) Fail("Cannot create folder", folder, errno);
  struct stat st;
  // lstat, not stat, so a link under this name shows up as a link and is refused by the next
  // check.
  if (lstat(folder.c_str(), &st) != 0) Fail("Cannot open folder", folder, errno);
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) Fail("Cannot use folder", folder, EPERM);
  // Ours, but opened up by someone: close it again.
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) Fail("Cannot use folder", folder, errno);
}

// The folder in the file system's own bytes; it goes to the program converted (fileutils).
std::string PrivateTempDirOs() {
  const std::string runtime = shell::GetEnv("XDG_RUNTIME_DIR");
  std::string folder;
  if (IsUsableBase(runtime)) {
    folder = runtime + "/velmora";
  } else {
    // The trailing-slash trim below keeps a lone "/", so "/tmp//" becomes "/tmp" and the folder
    // becomes "/tmp/" plus the name and euid.
    std::string base = fileutils::ToSystemName(shell::GetTempPath());
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    folder = base + "/velmora-" + std::to_string(geteuid());
  }
  MakePrivateFolderOs(folder);
  return folder;
}

}  // namespace

std::string GetPrivateTempDir() { return fileutils::FromSystemName(PrivateTempDirOs()); }

void MakePrivateFolder(const std::string& Folder) { MakePrivateFolderOs(fileutils::ToSystemName(Folder)); }

std::string MakeFreshPrivateFolder(const std::string& Prefix) {
  // mkdtemp overwrites the six X in place, so name must be a writable buffer that it fills.
  std::string name = fileutils::ToSystemName(Prefix) + "XXXXXX";
  if (!mkdtemp(name.data())) Fail("Cannot create folder", name, errno);
  return fileutils::FromSystemName(name);
}

// This refuses only group and other write (022). MakePrivateFolder instead closes all 077 bits.
bool IsOwnFolder(const std::string& Folder) {
  struct stat st;
  return lstat(fileutils::ToSystemName(Folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 022) == 0;
}

std::string WritePrivateTempFile(const std::string& FileName, const std::string& Contents) {
  // Refusing slashes, "." and ".." keeps the final path directly inside the private folder.
  if (FileName.empty() || FileName.find('/') != std::string::npos || FileName == "." || FileName == "..")
    throw EInOutError("Invalid file name \"" + FileName + "\"");
  const std::string folder = PrivateTempDirOs();
  const std::string path = folder + "/" + fileutils::ToSystemName(FileName);
  std::random_device random;
  std::string temp;
  int fd = -1;
  // Up to 16 random hidden names are tried. O_EXCL and O_NOFOLLOW make an existing entry or link
  // fail instead of being opened. Only EEXIST leads to another try, and faults report the final
  // path, not the hidden name.
  for (int attempt = 0; attempt < 16 && fd < 0; attempt++) {
    temp = folder + "/." + std::to_string(random()) + ".tmp";
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) Fail("Cannot create file", path, errno);
  }
  if (fd < 0) Fail("Cannot create file", path, EEXIST);
  size_t done = 0;
  // A partial write continues from done and EINTR retries. A zero-byte write is reported as EIO,
  // and the hidden file is removed.
  while (done < Contents.size()) {
    const ssize_t n = write(fd, Contents.data() + done, Contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      close(fd);
      unlink(temp.c_str());
      Fail("Cannot write file", path, err);
    }
    done += static_cast<size_t>(n);
  }
  // close can report a deferred write fault, so it is checked before the file is put in place.
  if (close(fd) != 0) {
    const int err = errno;
    unlink(temp.c_str());
    Fail("Cannot write file", path, err);
  }
  // rename replaces whatever stands at path, a link included, without following it. On failure the
  // hidden file is removed and the earlier file stays.
  if (rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    unlink(temp.c_str());
    Fail("Cannot write file", path, err);
  }
  return fileutils::FromSystemName(path);
}

}  // namespace privatetemp
