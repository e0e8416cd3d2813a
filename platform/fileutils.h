#pragma once
// The file-name and file-system routines of the old run-time library that the system calls
// (FileExists, DirectoryExists, ForceDirectories, ExpandFileName and the path splitters), on
// POSIX paths: "/" is the delimiter. Nothing here raises.
//
// File names inside the program are Windows-1252 text like every other text; the file system's
// names are UTF-8. Every layer that hands a name to the operating system converts it to UTF-8
// at that call (these routines, platform/stream, the folder listing of TFileSearch, the shell's
// Trash) and converts names it reads from the system (a folder listing, the current folder,
// the special folders) back to Windows-1252. So a name read from a listing opens again, and a
// name the user typed ("Café") is stored as the desktop shows it. A name holding characters
// Windows-1252 cannot hold becomes "?" there and cannot be reached.
//
// Layers that keep the file system's own bytes throughout (the registry's hive folder, the
// shell's Trash folders) use the routines of fileutils::os, which pass names unchanged.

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

// The file itself when it exists, else the one file of its folder whose name differs from it
// only in letter case (names are case-insensitive where other products' files come from); empty
// when there is none. Only the name is matched so; the folder must be spelled as it is.
std::string ExistingFileIgnoringCase(const std::string& fileName);

// A program name (Windows-1252) as the file system spells it, and back.
std::string ToSystemName(std::string_view name);
std::string FromSystemName(std::string_view name);

namespace os {
// As above, on the file system's own bytes.
bool DirectoryExists(const std::string& name);
bool ForceDirectories(const std::string& dir, unsigned mode = 0777);
std::string GetCurrentDir();
}  // namespace os

}  // namespace fileutils
