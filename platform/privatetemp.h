#pragma once
// A temporary folder that only the user of the process can enter, for files the program writes
// and then hands to a desktop program (reports, previews). The shared temporary folder is no
// place for them: anyone could read the data or plant a link under the name in advance.
//
// The folder is "velmora" under $XDG_RUNTIME_DIR when that names an absolute, existing folder,
// else "velmora-<uid>" under the temporary folder (shell::GetTempPath). It is made with mode
// 0700 and accepted only when it is a real folder (not a link) owned by the user with no access
// for others. Files are written through a fresh name and renamed into place, so a link planted
// under the final name is replaced, never followed.

#include <string>

namespace privatetemp {

// The folder, created when missing; no trailing delimiter. EInOutError when it cannot be made
// or is not safe to use.
std::string GetPrivateTempDir();

// Makes Folder (one level) with mode 0700 unless it exists, and accepts it only as a real folder
// of the user's, closed to others (closed again when it was opened up). EInOutError when it
// cannot be made or is a link or someone else's.
void MakePrivateFolder(const std::string& Folder);
// A new folder of the user's alone, Prefix followed by six characters no one can foretell
// (mkdtemp, mode 0700); its path. EInOutError when it cannot be made.
std::string MakeFreshPrivateFolder(const std::string& Prefix);
// True when Folder is a real folder (not a link) of the user's that no one else may write into.
bool IsOwnFolder(const std::string& Folder);

// Writes Contents to FileName (a plain name, no folder part) inside the private folder,
// replacing an earlier file, and answers the full path. EInOutError on failure; an earlier file
// stays as it was then.
std::string WritePrivateTempFile(const std::string& FileName, const std::string& Contents);

}  // namespace privatetemp
