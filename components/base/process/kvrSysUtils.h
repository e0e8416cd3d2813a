#pragma once
// Small operating-system routines both programs share: a stack of busy cursors, special
// folders, environment and the process PATH, the temporary and program folders, the user of
// the process, opening through the shell, a write test for files, random hexadecimal strings,
// the Trash, downloading a web address to a file, and a file locator for the libraries the
// capture program binds.
//
// Paths are POSIX paths ("/" between folders); where a routine promises a trailing delimiter
// it is "/". Search lists such as PATH are separated by ":", the platform's list separator.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- Busy cursor (main thread only) ----

// Screen cursor identifiers, as the user interface numbers them.
using TCursor = std::int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crHourGlass = -11;

// What the busy cursor needs of the user interface. The Qt programs install theirs at
// start-up; without one the screen cursor is a plain value and pending messages are the calls
// queued for the main thread.
class IScreenCursorHook {
public:
  virtual ~IScreenCursorHook() = default;
  virtual TCursor GetScreenCursor() = 0;
  virtual void SetScreenCursor(TCursor cursor) = 0;
  // Lets pending window messages run, so that a cursor change shows at once.
  virtual void ProcessMessages() = 0;
};
// The hook is not owned; null goes back to the plain value.
void SetScreenCursorHook(IScreenCursorHook* hook);

// Saves the cursor showing now and shows cursor. With a delay above 0 the change waits that
// many milliseconds and is dropped when the stack has changed meanwhile (the operation ended,
// or another push came), so that short operations never flash the busy cursor.
void PushCursor(TCursor cursor, int delayMs = 0);
// Brings back the cursor saved by the matching push; EListError when nothing is saved.
void PopCursor();

// ---- Folders and environment ----

// The path of a shell special folder by its CSIDL number (5 documents, 25 all users' desktop,
// 26 per-user application data, 35 all users' application data, 38 program files); empty when
// there is no such folder. No trailing delimiter.
std::string GetSpecialFolderPath(int folder);
// The user's documents folder with a trailing delimiter.
std::string GetMyDocumentsPath();
// The value of an environment variable; empty when it is unset or empty.
std::string GetEnvVar(const std::string& name);
// Puts folder in front of PATH (folder + ":" + old PATH, also when PATH holds it already or is
// empty) and returns the new value.
std::string PrependToPath(const std::string& folder);
// The library folders that stand in for the Windows and system folders; no trailing delimiter.
std::string GetWindowsDir();
std::string GetSystemDir();
// TMP when it names an existing folder, else TEMP likewise, else the program's private
// temporary folder (platform/privatetemp), else the platform's shared one; with a trailing
// delimiter.
std::string GetTempDir();
// The folder of the running program's file, with a trailing delimiter.
std::string GetExeDir();
// The account and the domain of the process's user, trimmed; both stay as they were when the
// account cannot be found.
void GetCurrentUserAndDomain(std::string& domain, std::string& user);

// ---- Command line ----

// A parameter after the program's own (Args[0]) that is "-" or "/" followed by Name, compared
// without regard to ASCII case.
bool FindCmdLineSwitch(const std::vector<std::string>& Args, std::string_view Name);

// ---- Shell and files ----

// The shell's "open" of a document, folder or web address. ShellOpenResult answers the shell's
// result code (above 32 is success).
void ShellOpen(const std::string& target);
int ShellOpenResult(const std::string& target);
// Opens the folder of fileName when that folder exists; otherwise does nothing.
void OpenContainingFolder(const std::string& fileName);
// When the file exists, opens it for reading and writing as its only user and closes it again;
// raises EFOpenError when it is read-only, cannot be opened, or another process has it open.
void OpenFileForWriteTest(const std::string& fileName);
// True when OpenFileForWriteTest raises nothing (a missing file counts as writable).
bool IsFileWritable(const std::string& fileName);
// length upper-case hexadecimal digits from freshly made GUIDs (16 bytes each, in memory
// order); empty for a length of 0 or less.
std::string RandomHexString(int length);
// Moves an existing file to the Trash; false when it does not exist or cannot be moved.
bool MoveFileToRecycleBin(const std::string& fileName);

// ---- Search (capture program) ----

// Where the name-library binding finds a file: empty for an empty name; a name with a folder
// part expanded to a full path (not checked); else the first existing one of the program's
// folder, the current folder, the system folder, the Windows folder and each folder of PATH,
// each + name; empty when none exists.
std::string LocateFile(const std::string& fileName);
// Downloads a web address into fileName, with the program's file name as agent and the
// environment's proxy. True when a complete 2xx answer was saved. Otherwise (no connection, an
// error status, a body cut short) false, and no file of that name is left: neither a partial
// download nor an older file. A file that cannot be written raises EInOutError.
bool DownloadURLToFile(const std::string& url, const std::string& fileName);
// Appends the entries of PATH, trimmed, empty ones left out. The list is not cleared.
void GetPathFolders(std::vector<std::string>& list);
