#pragma once
// The file-name and file-system routines of the old run-time library that the system calls
// (FileExists, DirectoryExists, ForceDirectories, ExpandFileName and the path splitters), on
// POSIX paths: "/" is the delimiter, and names are the file system's own bytes, unchanged.
// Nothing here raises.

#include <string>
#include <string_view>

namespace fileutils {

constexpr char PathDelim = '/';
// The separator of the entries of PATH and similar search lists.
constexpr char PathListSeparator = ':';

// True for an existing file that is no directory (a link counts as what it points to).
bool FileExists(const std::string& name);
bool DirectoryExists(const std::string& name);
// Creates the folder and every missing parent, each with mode (less the umask); true when the
// folder exists afterwards.
bool ForceDirectories(const std::string& dir, unsigned mode = 0777);

// The name made absolute against the current folder, with "." and ".." and doubled
// delimiters taken out; a trailing delimiter stays. An empty name stays empty.
std::string ExpandFileName(std::string_view name);

std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);
// The folder part with its trailing delimiter ("" for a bare name).
std::string ExtractFilePath(std::string_view name);
// The folder part without its trailing delimiter, except for the root.
std::string ExtractFileDir(std::string_view name);
// The part after the last delimiter.
std::string ExtractFileName(std::string_view name);
// Whether the name has a folder part.
bool HasFolderPart(std::string_view name);

// The current folder; empty when it cannot be read.
std::string GetCurrentDir();

}  // namespace fileutils
