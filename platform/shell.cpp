/*
 * Implements the shell services on Linux. Folders are resolved from environment variables,
 * `user-dirs.dirs` and the password database. "Open" runs xdg-open through `posix_spawnp` and
 * waits for it for a bounded time. Trashing reserves a name with an exclusive `.trashinfo` file
 * before the item is renamed into `files/`. Autostart entries are written to a temporary file and
 * renamed into place. The private helpers whose names end in "Os" work on the system's own bytes.
 * The public functions convert at the boundary with `fileutils::FromSystemName` and
 * `ToSystemName`.
 */
#include "platform/shell.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/fileutils.h"

extern char** environ;

namespace shell {
namespace {

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// Only an absolute value counts: `XDG_CONFIG_HOME=cfg` or an empty value gives the fallback.
std::string AbsoluteEnvDir(const char* name, const std::string& fallback) {
  const char* v = getenv(name);
  if (v != nullptr && v[0] == '/') return std::string(v);
  return fallback;
}

// $HOME is used only when absolute, and its trailing delimiter is stripped. Otherwise the account
// is looked up with the reentrant `getpwuid_r` in a 4096-byte buffer, and "/" is the answer when
// that lookup fails.
std::string HomeDirOs() {
  if (const char* home = getenv("HOME"); home != nullptr && home[0] == '/')
    return fileutils::ExcludeTrailingPathDelimiter(home);
  struct passwd pw;
  struct passwd* result = nullptr;
  char buf[4096];
  if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr)
    return result->pw_dir;
  return "/";
}

std::string XdgConfigHomeOs() {
  // The whole result is stripped of its trailing delimiter, so `XDG_CONFIG_HOME=/x/` gives "/x".
  return fileutils::ExcludeTrailingPathDelimiter(AbsoluteEnvDir("XDG_CONFIG_HOME", HomeDirOs() + "/.config"));
}

std::string XdgDataHomeOs() {
  return fileutils::ExcludeTrailingPathDelimiter(AbsoluteEnvDir("XDG_DATA_HOME", HomeDirOs() + "/.local/share"));
}

// One entry of user-dirs.dirs: XDG_NAME_DIR="$HOME/Folder" or an absolute path in quotes.
std::string UserDir(const char* key) {
  // An absolute value in the environment takes precedence over the file; the first line of the
  // file starting with the key decides, and any later lines are not read.
  if (const char* v = getenv(key); v != nullptr && v[0] == '/') return v;
  std::ifstream in(XdgConfigHomeOs() + "/user-dirs.dirs");
  std::string line;
  const std::string prefix = std::string(key) + "=\"";
  while (std::getline(in, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    // The value ends at the last quote on the line. For a line that is just `KEY="` the only quote
    // is the opening one at prefix.size()-1, so the result is empty.
    size_t end = line.rfind('"');
    if (end == std::string::npos || end < prefix.size()) return {};
    std::string value;
    for (size_t i = prefix.size(); i < end; ++i) {
      // A backslash drops out and the next character is kept as it is; a backslash just before the
      // closing quote is kept.
      if (line[i] == '\\' && i + 1 < end) ++i;  // the file escapes quotes and backslashes
      value += line[i];
    }
    // `"$HOME/Docs"` becomes the home folder followed by "/Docs"; any other value must be absolute
    // or the answer is empty.
    if (value.compare(0, 5, "$HOME") == 0) return HomeDirOs() + value.substr(5);
    return IsAbsolute(value) ? value : std::string();
  }
  return {};
}

// Percent-encoding of a path for the .trashinfo record: everything but unreserved characters
// and "/" is escaped, so names with blanks, "%" or non-ASCII bytes restore exactly.
std::string EncodeTrashPath(const std::string& path) {
  // Each escaped byte is written as its high and low nibble in uppercase hex. For example, "a b%"
  // becomes "a%20b%25", and the byte 0xE9 becomes "%E9".
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
        c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The mount point that holds path: the highest ancestor on the same device.
std::string TopDirOf(const std::string& path, dev_t dev) {
  // Climbs while the parent is on the same device. For "/mnt/usb/docs" on a device mounted at
  // /mnt/usb, "/mnt/usb" matches and "/mnt" does not, so "/mnt/usb" is returned. A failed stat
  // also stops the climb, and "/" is returned unchanged.
  std::string top = path;
  while (top.size() > 1) {
    size_t slash = top.rfind('/');
    std::string parent = slash == 0 ? "/" : top.substr(0, slash);
    struct stat st;
    if (stat(parent.c_str(), &st) != 0 || st.st_dev != dev) break;
    top = parent;
  }
  return top;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  // With RENAME_NOREPLACE, an existing target fails with EEXIST. EINVAL or ENOSYS means the kernel
  // or file system lacks the flag, and only those errors take the fallback; any other error
  // reaches the caller in errno.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE: check, then rename. The info file, created
  // exclusively, already reserves the name against other well-behaved trashers.
  struct stat st;
  // lstat, so even a dangling link at the target counts as taken.
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(from.c_str(), to.c_str()) == 0;
}

// Files into trashDir (files/ and info/ beneath it); infoPath is the path the record names.
bool TrashInto(const std::string& trashDir, const std::string& fullPath, const std::string& infoPath) {
  const std::string filesDir = trashDir + "/files";
  const std::string infoDir = trashDir + "/info";
  if (!fileutils::os::ForceDirectories(filesDir, 0700) || !fileutils::os::ForceDirectories(infoDir, 0700)) return false;

  // The caller passes an absolute path, so a slash is always found and base is the last component.
  std::string base = fullPath.substr(fullPath.rfind('/') + 1);
  char date[32];
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  // Local time with no zone, in the `YYYY-MM-DDThh:mm:ss` form the record carries.
  strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  const std::string record =
      "[Trash Info]\nPath=" + EncodeTrashPath(infoPath) + "\nDeletionDate=" + date + "\n";

  // Tries base, then base.2, base.3 and so on, up to base.10000; if every name is taken, the call
  // fails.
  for (int n = 1; n <= 10000; ++n) {
    std::string name = n == 1 ? base : base + "." + std::to_string(n);
    std::string info = infoDir + "/" + name + ".trashinfo";
    // O_EXCL makes creating the info file the reservation of the name: an existing record means
    // the next number is tried.
    int fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    bool written = write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    // close runs even after a short write, and its own failure also counts; any failure unlinks
    // the record, so nothing is left behind.
    written = close(fd) == 0 && written;
    if (!written) {
      unlink(info.c_str());
      return false;
    }
    if (RenameNoReplace(fullPath, filesDir + "/" + name)) return true;
    int err = errno;
    unlink(info.c_str());
    // EEXIST (file) or ENOTEMPTY (non-empty folder in the way) means the name is occupied in
    // files/, so the record is dropped and the next number is tried. Any other error ends the
    // attempt with no record left.
    if (err != EEXIST && err != ENOTEMPTY) return false;  // a stray file of that name: next one
  }
  return false;
}

}  // namespace

// The folders come from the system in its own bytes and go to the program as its text.
std::string GetHomeDir() { return fileutils::FromSystemName(HomeDirOs()); }

std::string GetXdgConfigHome() { return fileutils::FromSystemName(XdgConfigHomeOs()); }

std::string GetXdgDataHome() { return fileutils::FromSystemName(XdgDataHomeOs()); }

std::string GetSpecialFolderPath(int csidl) {
  std::string path;
  // CSIDL_COMMON_DESKTOPDIRECTORY has no case and falls to default, giving an empty text.
  switch (csidl) {
    case CSIDL_PERSONAL:
      path = UserDir("XDG_DOCUMENTS_DIR");
      if (path.empty()) path = HomeDirOs();
      break;
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
      path = UserDir("XDG_DESKTOP_DIR");
      if (path.empty()) path = HomeDirOs() + "/Desktop";
      break;
    case CSIDL_APPDATA:
      path = XdgDataHomeOs();
      break;
    case CSIDL_COMMON_APPDATA: {
      path = "/usr/local/share";
      const char* dirs = getenv("XDG_DATA_DIRS");
      if (dirs != nullptr) {
        std::string list(dirs);
        size_t start = 0;
        // Splits on colons and takes the first absolute entry. For "share::/usr/share/" the
        // relative and empty entries are skipped and "/usr/share/" is chosen; the trailing
        // delimiter is stripped at the end. The `<=` test lets an empty last entry after a
        // trailing colon be examined before the npos break.
        while (start <= list.size()) {
          size_t colon = list.find(':', start);
          std::string entry = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
          if (IsAbsolute(entry)) {
            path = entry;
            break;
          }
          if (colon == std::string::npos) break;
          start = colon + 1;
        }
      }
      break;
    }
    case CSIDL_PROGRAM_FILES:
      path = "/opt";
      break;
    default:
      return {};
  }
  return fileutils::FromSystemName(fileutils::ExcludeTrailingPathDelimiter(path));
}

std::string GetTempPath() {
  // TMPDIR counts only when it names an existing folder, checked on its raw bytes.
  const char* t = getenv("TMPDIR");
  return fileutils::FromSystemName(
      fileutils::ExcludeTrailingPathDelimiter(t != nullptr && fileutils::os::DirectoryExists(t) ? t : "/tmp"));
}

std::string GetExecutablePath() {
  std::string buf(256, '\0');
  for (;;) {
    // readlink neither terminates nor reports truncation, so a result filling the buffer may be
    // cut off. The buffer doubles from 256 up to 65536 bytes, and only a result shorter than the
    // buffer is accepted.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      return fileutils::FromSystemName(buf);
    }
    if (buf.size() >= 65536) return {};
    buf.resize(buf.size() * 2);
  }
}

std::string GetExecutableDir() { return fileutils::ExtractFileDir(GetExecutablePath()); }

std::string GetEnv(const std::string& name) {
  const char* v = getenv(name.c_str());
  return v != nullptr ? std::string(v) : std::string();
}

bool IsEnvSet(const std::string& name) { return getenv(name.c_str()) != nullptr; }

bool SetEnv(const std::string& name, const std::string& value) {
  // A name with "=" would split into a different name and value. A NUL byte inside the std::string
  // would cut the name short at `c_str`, so both are refused. setenv overwrites an existing value.
  if (name.empty() || name.find('=') != std::string::npos || name.find('\0') != std::string::npos)
    return false;
  return setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool UnsetEnv(const std::string& name) {
  if (name.empty() || name.find('=') != std::string::npos) return false;
  return unsetenv(name.c_str()) == 0;
}

// Scans pairs of "%". With HOME=/h, "%HOME%/x" gives "/h/x". "%%" has an empty name and stays.
// With A unset, "%A%B%" stays as it is, because the closing "%" of "%A%" is never reused as an
// opening one. A trailing "%B%" would fail to find its own closing "%", and the remaining text is
// copied.
std::string ExpandEnvironmentStrings(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('%', i);
    if (open == std::string::npos) {
      out.append(text, i, std::string::npos);
      break;
    }
    out.append(text, i, open - i);
    size_t close = text.find('%', open + 1);
    if (close == std::string::npos) {
      out.append(text, open, std::string::npos);
      break;
    }
    std::string name = text.substr(open + 1, close - open - 1);
    const char* value = name.empty() ? nullptr : getenv(name.c_str());
    if (value != nullptr) out += value;
    else out.append(text, open, close - open + 1);
    i = close + 1;
  }
  return out;
}

int ShellOpen(const std::string& target) {
  if (target.empty() || target.find('\0') != std::string::npos) return SE_ERR_FNF;
  // xdg-open would take a leading "-" for one of its options; such a target can only be a
  // relative file name.
  std::string arg = fileutils::ToSystemName(target[0] == '-' ? "./" + target : target);
  // A writable array because argv takes non-const `char*`.
  char name[] = "xdg-open";
  char* argv[] = {name, arg.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener's standard input is /dev/null, so it cannot read the program's input; stdout and
  // stderr are inherited.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // posix_spawnp searches PATH; a nonzero result, such as when xdg-open is not installed, gives
  // SE_ERR_NOASSOC.
  int rc = posix_spawnp(&pid, name, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return SE_ERR_NOASSOC;

  // xdg-open normally hands the target to the desktop and returns at once; some fallbacks run
  // the application in the foreground. Wait briefly for its verdict, then let it run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  for (;;) {
    // Polls every 5 ms without blocking; 0 means the child is still running.
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    // A waitpid error other than EINTR leaves no exit status to read, and the launch is counted as
    // a success.
    if (r < 0 && errno != EINTR) return SE_OK;
    if (std::chrono::steady_clock::now() >= deadline) {
      // A detached thread reaps the opener whenever it ends, so it does not stay a zombie; it
      // captures the pid by value.
      std::thread([pid] {
        int s;
        while (waitpid(pid, &s, 0) < 0 && errno == EINTR) {
        }
      }).detach();
      return SE_OK;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Killed by a signal rather than exiting counts as the action failing.
  if (!WIFEXITED(status)) return SE_ERR_ACCESSDENIED;
  switch (WEXITSTATUS(status)) {
    case 0: return SE_OK;
    case 2: return SE_ERR_FNF;           // the file does not exist
    case 3: return SE_ERR_NOASSOC;       // no tool to open it
    case 127: return SE_ERR_NOASSOC;     // the opener script could not run
    default: return SE_ERR_ACCESSDENIED; // syntax error or the action failed
  }
}

bool MoveToTrash(const std::string& path) {
  if (path.empty()) return false;
  // Converted to system bytes with the trailing delimiter removed; a relative path is joined to
  // the current folder.
  std::string full = fileutils::ExcludeTrailingPathDelimiter(fileutils::ToSystemName(path));
  if (full != "/" && !IsAbsolute(full)) {
    std::string cwd = fileutils::os::GetCurrentDir();
    if (cwd.empty()) return false;
    full = cwd + "/" + full;
  }
  // The folder part resolved, the last component kept as it is (a link is trashed, not its target).
  size_t slash = full.rfind('/');
  std::string base = full.substr(slash + 1);
  // Rejects "/", "x/." and "x/..", whose last component cannot be trashed as a name.
  if (base.empty() || base == "." || base == "..") return false;
  char resolved[PATH_MAX];
  // realpath resolves links and ".." in the folder part only. For "/home/u/link/f" with link
  // pointing to /data, full becomes "/data/f", while a link named as the last component stays the
  // link.
  if (realpath(slash == 0 ? "/" : full.substr(0, slash).c_str(), resolved) == nullptr) return false;
  std::string dir(resolved);
  full = (dir == "/" ? "" : dir) + "/" + base;

  struct stat st;
  // lstat gives the device of the item itself, not a link's target.
  if (lstat(full.c_str(), &st) != 0) return false;

  const std::string homeTrash = XdgDataHomeOs() + "/Trash";
  // The home trash is tried first; if it cannot be created or lies on another device, the mount's
  // own trash is used.
  if (fileutils::os::ForceDirectories(homeTrash, 0700)) {
    struct stat ts;
    if (stat(homeTrash.c_str(), &ts) == 0 && ts.st_dev == st.st_dev)
      return TrashInto(homeTrash, full, full);
  }
  // Another device: its own trash at the top of the mount, the record relative to that top.
  std::string top = TopDirOf(dir, st.st_dev);
  // For top "/mnt/usb" and uid 1000 this is "/mnt/usb/.Trash-1000"; for a file "/mnt/usb/docs/f"
  // the recorded path is "docs/f".
  std::string trash = (top == "/" ? "" : top) + "/.Trash-" + std::to_string(getuid());
  std::string relative = full.substr(top == "/" ? 1 : top.size() + 1);
  if (!fileutils::os::ForceDirectories(trash, 0700)) return false;
  // On a shared device the folder must be our own, or another user could read what we trash.
  struct stat ts;
  // lstat, so a link standing in for the folder is refused. The folder must be a directory owned
  // by this user with no group or other permission bits.
  if (lstat(trash.c_str(), &ts) != 0 || !S_ISDIR(ts.st_mode) || ts.st_uid != getuid() ||
      (ts.st_mode & 077) != 0)
    return false;
  return TrashInto(trash, full, relative);
}

std::string GetWindowsDirectory() { return "/usr/lib"; }

std::string GetSystemDirectory() {
  Dl_info info;
  // dladdr on getpid finds the shared object that holds it, normally the C library; a folder
  // directly under "/" is not taken.
  if (dladdr(reinterpret_cast<void*>(&::getpid), &info) != 0 && info.dli_fname != nullptr) {
    std::string lib(info.dli_fname);
    size_t slash = lib.rfind('/');
    if (slash != std::string::npos && slash > 0 && fileutils::os::DirectoryExists(lib.substr(0, slash)))
      return fileutils::FromSystemName(lib.substr(0, slash));
  }
  return "/usr/lib";
}

// ---- Autostart entries ----

namespace {

// No "/" is allowed and "." and ".." are refused, so the id can only name a file inside the
// autostart folder.
bool IsPlainId(const std::string& id) {
  if (id.empty() || id == "." || id == "..") return false;
  for (unsigned char c : id)
    if (!(isalnum(c) || c == '-' || c == '_' || c == '.')) return false;
  return true;
}

std::string AutostartDirOs() { return XdgConfigHomeOs() + "/autostart"; }

// One argument of Exec, "%" doubled (field codes); an argument holding a character the format
// reserves goes in double quotes, with the characters reserved inside quotes escaped.
std::string QuoteExecArg(const std::string& arg) {
  // An empty argument is quoted as "". Examples: "My App" becomes "\"My App\"", and "50%" becomes
  // "50%%" without quotes. `a$b` becomes `"a\$b"`.
  bool quote = arg.empty() || arg.find_first_of(" \t\n\"'\\><~|&;$*?#()`=") != std::string::npos;
  std::string out = quote ? "\"" : "";
  for (char c : arg) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return quote ? out + "\"" : out;
}

// A value of the key file: backslashes and line-ending characters escaped.
std::string EscapeKeyValue(const std::string& value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

bool AutostartEntryExists(const std::string& id) {
  if (!IsPlainId(id)) return false;
  std::ifstream in(AutostartDirOs() + "/" + fileutils::ToSystemName(id) + ".desktop");
  if (!in) return false;
  std::string line;
  bool inEntry = false;
  while (std::getline(in, line)) {
    // Drops the CR of a CRLF line before the comparisons.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // Only keys under the [Desktop Entry] group count; any other group header switches them off.
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry || line.compare(0, 4, "Exec") != 0) continue;
    size_t eq = line.find('=');
    // The key must be exactly "Exec" with optional spaces before "=": "ExecX=" and "Exec[de]=" are
    // skipped. The first Exec line found decides the answer.
    if (eq == std::string::npos || line.find_first_not_of(' ', 4) != eq) continue;
    size_t value = line.find_first_not_of(' ', eq + 1);
    // "Exec=   " has nothing after the spaces, so it counts as no command.
    return value != std::string::npos;
  }
  return false;
}

bool WriteAutostartEntry(const std::string& id, const std::string& name, const std::string& program,
                         const std::vector<std::string>& args) {
  if (!IsPlainId(id)) return false;
  std::string dir = AutostartDirOs();
  if (!fileutils::os::DirectoryExists(dir)) return false;
  std::string exec = QuoteExecArg(fileutils::ToSystemName(program));
  for (const std::string& arg : args) exec += " " + QuoteExecArg(fileutils::ToSystemName(arg));
  std::string text = "[Desktop Entry]\nType=Application\nName=" + EscapeKeyValue(fileutils::ToSystemName(name)) +
                     "\nExec=" + EscapeKeyValue(exec) + "\nTerminal=false\n";
  std::string path = dir + "/" + fileutils::ToSystemName(id) + ".desktop";
  // The pid keeps concurrent writers from sharing a temporary file. The temporary file sits in the
  // same folder, so the rename replaces an existing entry in one step.
  std::string temp = path + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    out.flush();
    // A failed flush removes the partial temporary file; the stream is closed by the end of the
    // block, before the rename.
    if (!out) {
      out.close();
      unlink(temp.c_str());
      return false;
    }
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

bool RemoveAutostartEntry(const std::string& id) {
  if (!IsPlainId(id)) return false;
  std::string path = AutostartDirOs() + "/" + fileutils::ToSystemName(id) + ".desktop";
  // errno is read only when unlink failed; a missing entry counts as removed.
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace shell
