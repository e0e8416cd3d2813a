#pragma once
// What the system asks of the Windows shell, on the freedesktop base: special folders from the
// XDG base directories, the temporary and program folders, environment variables, "open" of a
// document, folder or web address through xdg-open, and the Trash in place of the Recycle Bin.
//
// Paths are Windows-1252 text like every other name inside the program (platform/fileutils
// gives the rule): the folders the system reports come back converted from UTF-8, and the
// paths given to ShellOpen and MoveToTrash are converted to UTF-8 for the system. They carry no
// trailing delimiter; the callers that want one add it. Environment values (GetEnv) stay as
// the environment holds them. Nothing here raises: failures give an empty text,
// false or a shell result code.

#include <string>
#include <vector>

namespace shell {

// Folder numbers as the system passes them (CSIDL numbering).
constexpr int CSIDL_DESKTOP = 0;
constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_DESKTOPDIRECTORY = 16;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 25;
constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_COMMON_APPDATA = 35;
constexpr int CSIDL_PROGRAM_FILES = 38;

// The user's home folder: $HOME, else the account's home from the password database.
std::string GetHomeDir();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string GetXdgConfigHome();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string GetXdgDataHome();

// The file-system path of a special folder, empty for a number with no folder here:
//   5 documents: XDG_DOCUMENTS_DIR (environment, then user-dirs.dirs), else the home folder;
//   0, 16 desktop: XDG_DESKTOP_DIR likewise, else ~/Desktop;
//   25 all users' desktop: none on this platform (empty);
//   26 per-user application data: $XDG_DATA_HOME;
//   35 all users' application data: the first absolute entry of $XDG_DATA_DIRS, else /usr/local/share;
//   38 program files: /opt.
// The folder is not created.
std::string GetSpecialFolderPath(int csidl);

// $TMPDIR when it names an existing folder, else /tmp.
std::string GetTempPath();
// The running program's file, from /proc/self/exe; empty when it cannot be read.
std::string GetExecutablePath();
// The folder of the running program's file.
std::string GetExecutableDir();

// Environment of the process. GetEnv gives an empty text for an unset variable.
std::string GetEnv(const std::string& name);
bool IsEnvSet(const std::string& name);
// False for a name that is empty or holds "=".
bool SetEnv(const std::string& name, const std::string& value);
bool UnsetEnv(const std::string& name);
// Replaces each %NAME% whose variable is set with its value; %NAME% of an unset variable and a
// lone "%" stay as they are (the rule of ExpandEnvironmentStrings).
std::string ExpandEnvironmentStrings(const std::string& text);

// Shell result codes: above 32 means the target was handed to the desktop's opener.
constexpr int SE_ERR_FNF = 2;          // the file or folder does not exist
constexpr int SE_ERR_ACCESSDENIED = 5; // the opener could not carry out the action
constexpr int SE_ERR_NOASSOC = 31;     // no opener (xdg-open missing or found no application)
constexpr int SE_OK = 42;

// The "open" verb on a document, folder or web address: runs xdg-open with the target as its one
// argument (never through a command shell) and answers a shell result code. The call waits for
// xdg-open to finish, a few seconds at most; an opener still running then counts as success.
int ShellOpen(const std::string& target);

// Moves a file or folder to the freedesktop Trash: the home trash ($XDG_DATA_HOME/Trash) for
// files on its device, else $topdir/.Trash-$uid on the file's own device. Writes the
// info/NAME.trashinfo record (original path and deletion date) before moving the file to
// files/NAME; a name taken already gets ".2", ".3", ... appended. False when the file does not
// exist or cannot be moved; nothing is left behind then.
bool MoveToTrash(const std::string& path);

// Where the system looked for its Windows and system folders, the library folders here: the
// "Windows folder" is /usr/lib, the "system folder" the folder the C library was loaded from
// (the architecture's library folder, /usr/lib/<triplet> on Debian), else /usr/lib.
std::string GetWindowsDirectory();
std::string GetSystemDirectory();

// Starting a program with the desktop session: the freedesktop autostart entry
// $XDG_CONFIG_HOME/autostart/<id>.desktop. The id is a plain file name (letters, digits, "-",
// "_", "."); any other gives false.
// True when the entry exists and names a command (its Exec is not empty).
bool AutostartEntryExists(const std::string& id);
// Writes the entry: Name, and Exec = the program followed by the arguments, each quoted and
// escaped where the desktop-entry format asks, so no character of a path can change the command. The
// autostart folder is not created: false when it is missing or the entry cannot be written.
// The entry is written to a temporary file and renamed into place.
bool WriteAutostartEntry(const std::string& id, const std::string& name, const std::string& program,
                         const std::vector<std::string>& args);
// Deletes the entry; true when none is left.
bool RemoveAutostartEntry(const std::string& id);

}  // namespace shell
