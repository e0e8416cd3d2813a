/*
 * Implements the path and file-system helpers on POSIX paths. Each top-level routine that touches
 * the file system converts the program's Windows-1252 name to UTF-8 with ToSystemName before the
 * system call and converts names it reads back with FromSystemName. The os routines do the actual
 * work on the system's own bytes and pass names unchanged. The path splitters are pure string work
 * on '/', and ExpandFileName reads nothing from the disk but the current folder.
 */
#include "platform/fileutils.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/ansicase.h"
#include "platform/codepage.h"

namespace fileutils {

namespace os {

bool DirectoryExists(const std::string& name) {
  struct stat st;
  return !name.empty() && stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Strips trailing delimiters, then recurses on the parent before creating the folder itself. For
// "/x/y" with neither existing, the recursion on "/x" finds its slash at 0 and stops there. mkdir
// then makes "/x", and afterwards "/x/y". A failure at any level makes the whole call false.
bool ForceDirectories(const std::string& dir, unsigned mode) {
  std::string path = ExcludeTrailingPathDelimiter(dir);
  if (path.empty()) return false;
  if (DirectoryExists(path)) return true;
  size_t slash = path.rfind(PathDelim);
  if (slash != std::string::npos && slash > 0 && !ForceDirectories(path.substr(0, slash), mode)) return false;
  // EEXIST counts as success only when the existing entry is a folder, which covers a folder that
  // appears between the check and mkdir; a plain file of that name gives false.
  return mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0 || (errno == EEXIST && DirectoryExists(path));
}

std::string GetCurrentDir() {
  std::string buf(256, '\0');
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    // The buffer doubles from 256 only while getcwd reports ERANGE; once it has reached 65536
    // bytes, or on any other error, the result is empty.
    if (errno != ERANGE || buf.size() >= 65536) return {};
    buf.resize(buf.size() * 2);
  }
  // getcwd wrote a NUL-terminated string, so everything from the first NUL on is padding.
  buf.resize(buf.find('\0'));
  return buf;
}

}  // namespace os

std::string ToSystemName(std::string_view name) { return codepage::Cp1252ToUtf8(name); }

std::string FromSystemName(std::string_view name) { return codepage::Utf8ToCp1252(name); }

bool FileExists(const std::string& name) {
  struct stat st;
  return !name.empty() && stat(ToSystemName(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& name) { return os::DirectoryExists(ToSystemName(name)); }

bool ForceDirectories(const std::string& dir, unsigned mode) { return os::ForceDirectories(ToSystemName(dir), mode); }

std::string GetCurrentDir() { return FromSystemName(os::GetCurrentDir()); }

std::string ExistingFileIgnoringCase(const std::string& fileName) {
  if (FileExists(fileName)) return fileName;
  const std::string folder = ExtractFilePath(fileName);
  const std::string name = ExtractFileName(fileName);
  if (name.empty()) return "";
  // A bare name is looked for in the current folder; folder keeps its trailing delimiter, so
  // folder + entry is a full name.
  DIR* dir = opendir(ToSystemName(folder.empty() ? "." : folder).c_str());
  if (!dir) return "";
  std::string found;
  while (dirent* e = readdir(dir)) {
    const std::string entry = FromSystemName(e->d_name);
    // Entries are compared in Windows-1252 with letter case ignored. A folder with a matching name
    // is passed over, and the first match in listing order wins.
    if (AnsiSameText(entry, name) && FileExists(folder + entry)) {
      found = folder + entry;
      break;
    }
  }
  closedir(dir);
  return found;
}

// With current folder "/home/u", "a/../b/./c/" becomes "/home/u/a/../b/./c/". Splitting leaves
// home, u, b and c, and the result is "/home/u/b/c/". A ".." at the root is dropped, so "/../x"
// gives "/x".
std::string ExpandFileName(std::string_view name) {
  if (name.empty()) return {};
  std::string full;
  if (name.front() != PathDelim) {
    full = GetCurrentDir();
    // Without a readable current folder, a relative name comes back as given.
    if (full.empty()) return std::string(name);
    full += PathDelim;
  }
  full += name;
  // Taken before splitting, because the parts lose it; a name that is only "/" is not counted and
  // comes out as the root below.
  const bool trailing = full.size() > 1 && full.back() == PathDelim;

  std::vector<std::string_view> parts;
  std::string_view rest(full);
  while (!rest.empty()) {
    size_t slash = rest.find(PathDelim);
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  out.reserve(full.size());
  for (std::string_view p : parts) {
    out += PathDelim;
    out += p;
  }
  if (out.empty()) out += PathDelim;
  else if (trailing) out += PathDelim;
  return out;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string out(path);
  if (out.empty() || out.back() != PathDelim) out += PathDelim;
  return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  std::string out(path);
  while (out.size() > 1 && out.back() == PathDelim) out.pop_back();
  return out;
}

std::string ExtractFilePath(std::string_view name) {
  size_t slash = name.rfind(PathDelim);
  return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

std::string ExtractFileDir(std::string_view name) {
  size_t slash = name.rfind(PathDelim);
  if (slash == std::string_view::npos) return {};
  // The root keeps its delimiter: "/x" gives "/", while "a/b" gives "a".
  return std::string(name.substr(0, slash == 0 ? 1 : slash));
}

std::string ExtractFileName(std::string_view name) {
  size_t slash = name.rfind(PathDelim);
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

bool HasFolderPart(std::string_view name) { return name.find(PathDelim) != std::string_view::npos; }

}  // namespace fileutils
