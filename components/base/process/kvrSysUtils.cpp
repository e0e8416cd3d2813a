#include "components/base/process/kvrSysUtils.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "components/base/text/kvrStrUtils.h"
#include "platform/ansicase.h"
#include "platform/exception.h"
#include "platform/classes.h"
#include "platform/fileutils.h"
#include "platform/http.h"
#include "platform/mainthread.h"
#include "platform/privatetemp.h"
#include "platform/shell.h"
#include "platform/stream.h"
#include "platform/sysobjects.h"

using fileutils::IncludeTrailingPathDelimiter;

// ---- Busy cursor ----

namespace {

IScreenCursorHook* CursorHook = nullptr;
TCursor PlainScreenCursor = crDefault;

// The cursors that showed before each push, oldest first; exists only while not empty.
std::unique_ptr<std::vector<TCursor>> CursorStackList;
// Guards the stack between a delayed push, the deferred check and PopCursor.
std::mutex CursorStackLock;

TCursor GetScreenCursor() { return CursorHook ? CursorHook->GetScreenCursor() : PlainScreenCursor; }

void SetScreenCursor(TCursor cursor) {
  if (CursorHook) CursorHook->SetScreenCursor(cursor);
  else PlainScreenCursor = cursor;
}

void ProcessMessages() {
  if (CursorHook) CursorHook->ProcessMessages();
  else mainthread::ProcessPending();
}

// Pushes the showing cursor; the caller holds CursorStackLock. Answers the new depth.
int SaveScreenCursor() {
  if (!CursorStackList) CursorStackList = std::make_unique<std::vector<TCursor>>();
  CursorStackList->push_back(GetScreenCursor());
  return static_cast<int>(CursorStackList->size());
}

// Sleeps, then shows the busy cursor on the main thread when the stack still has the depth
// its push gave it. It holds no lock while it waits for the main thread, so a pop there never
// waits for it. Runs detached and ends by itself.
class TCursorDefermentThread {
public:
  static void Start(TCursor cursor, int depth, int delayMs) {
    std::thread([cursor, depth, delayMs] { TCursorDefermentThread(cursor, depth, delayMs).Execute(); })
        .detach();
  }

private:
  TCursorDefermentThread(TCursor cursor, int depth, int delayMs)
      : FCursor(cursor), FDepth(depth), FDelay(delayMs) {}

  void Execute() {
    std::this_thread::sleep_for(std::chrono::milliseconds(FDelay));
    mainthread::Send([this] { ApplyCursor(); });
  }

  void ApplyCursor() {
    {
      std::lock_guard<std::mutex> guard(CursorStackLock);
      if (CursorStackList && static_cast<int>(CursorStackList->size()) == FDepth) SetScreenCursor(FCursor);
    }
    ProcessMessages();
  }

  TCursor FCursor;
  int FDepth;
  int FDelay;
};

}  // namespace

void SetScreenCursorHook(IScreenCursorHook* hook) { CursorHook = hook; }

void PushCursor(TCursor cursor, int delayMs) {
  if (delayMs <= 0) {
    {
      std::lock_guard<std::mutex> guard(CursorStackLock);
      SaveScreenCursor();
      SetScreenCursor(cursor);
    }
    ProcessMessages();
    return;
  }
  int depth;
  {
    std::lock_guard<std::mutex> guard(CursorStackLock);
    depth = SaveScreenCursor();
  }
  TCursorDefermentThread::Start(cursor, depth, delayMs);
}

void PopCursor() {
  {
    std::lock_guard<std::mutex> guard(CursorStackLock);
    if (!CursorStackList || CursorStackList->empty()) RaiseListIndexError(-1);
    SetScreenCursor(CursorStackList->back());
    CursorStackList->pop_back();
    if (CursorStackList->empty()) CursorStackList.reset();
  }
  ProcessMessages();
}

// ---- Folders and environment ----

std::string GetSpecialFolderPath(int folder) { return shell::GetSpecialFolderPath(folder); }

std::string GetMyDocumentsPath() {
  return IncludeTrailingPathDelimiter(GetSpecialFolderPath(shell::CSIDL_PERSONAL));
}

std::string GetEnvVar(const std::string& name) { return shell::GetEnv(name); }

std::string PrependToPath(const std::string& folder) {
  std::string path = folder + fileutils::PathListSeparator + shell::GetEnv("PATH");
  shell::SetEnv("PATH", path);
  return path;
}

std::string GetWindowsDir() { return shell::GetWindowsDirectory(); }

std::string GetSystemDir() { return shell::GetSystemDirectory(); }

std::string GetTempDir() {
  std::string dir;
  for (const char* var : {"TMP", "TEMP"}) {
    // A folder named by the environment is the system's spelling; the program's is converted.
    std::string value = fileutils::FromSystemName(GetEnvVar(var));
    if (!value.empty() && fileutils::DirectoryExists(value)) {
      dir = value;
      break;
    }
  }
  // Where Windows fell back on its own folder, which other users cannot write, this platform's
  // counterpart is the program's private temporary folder; the shared one that every user may
  // write is the last resort.
  if (dir.empty()) {
    try {
      dir = privatetemp::GetPrivateTempDir();
    } catch (const EInOutError&) {
      dir = shell::GetTempPath();
    }
  }
  return dir.empty() ? dir : IncludeTrailingPathDelimiter(dir);
}

std::string GetExeDir() { return IncludeTrailingPathDelimiter(shell::GetExecutableDir()); }

void GetCurrentUserAndDomain(std::string& domain, std::string& user) {
  std::string u = Trim(sysobjects::GetUserName());
  if (u.empty()) return;
  user = u;
  domain = Trim(sysobjects::GetDomainName());
}

// ---- Command line ----

bool FindCmdLineSwitch(const std::vector<std::string>& Args, std::string_view Name) {
  for (size_t i = 1; i < Args.size(); ++i) {
    const std::string& arg = Args[i];
    if (!arg.empty() && (arg[0] == '-' || arg[0] == '/') && AsciiSameText(std::string_view(arg).substr(1), Name))
      return true;
  }
  return false;
}

// ---- Shell and files ----

void ShellOpen(const std::string& target) { (void)shell::ShellOpen(target); }

int ShellOpenResult(const std::string& target) { return shell::ShellOpen(target); }

void OpenContainingFolder(const std::string& fileName) {
  std::string folder = fileutils::ExtractFileDir(fileutils::ExpandFileName(fileName));
  if (fileutils::DirectoryExists(folder)) ShellOpen(folder);
}

namespace {

[[noreturn]] void RaiseFileOpenError(const std::string& fileName, int err) {
  throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(err));
}

}  // namespace

void OpenFileForWriteTest(const std::string& fileName) {
  if (!fileutils::FileExists(fileName)) return;
  int fd = open(fileutils::ToSystemName(fileName).c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) RaiseFileOpenError(fileName, errno);
  int err = 0;
  struct stat st;
  // A file nobody may write is read-only, whoever asks (the super-user could open it anyway).
  if (fstat(fd, &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) err = EACCES;
  // An exclusive open: a write lease is granted only while no other descriptor, of any
  // process, has the file open. Where leases are not available (not our file, a file system
  // without them) the open alone has to do.
  if (err == 0 && fcntl(fd, F_SETLEASE, F_WRLCK) != 0) {
    if (errno == EAGAIN) err = ETXTBSY;
  } else if (err == 0) {
    fcntl(fd, F_SETLEASE, F_UNLCK);
  }
  close(fd);
  if (err != 0) RaiseFileOpenError(fileName, err);
}

bool IsFileWritable(const std::string& fileName) {
  try {
    OpenFileForWriteTest(fileName);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

namespace {

// A version 4 GUID in its memory layout (Data1..Data3 little-endian, then Data4).
void CreateGuidBytes(unsigned char (&guid)[16]) {
  size_t got = 0;
  while (got < sizeof guid) {
    ssize_t n = getrandom(guid + got, sizeof guid - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Exception("Cannot create a GUID");
    }
    got += static_cast<size_t>(n);
  }
  guid[7] = static_cast<unsigned char>((guid[7] & 0x0F) | 0x40);  // version nibble of Data3
  guid[8] = static_cast<unsigned char>((guid[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

}  // namespace

std::string RandomHexString(int length) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  if (length <= 0) return out;
  out.reserve(static_cast<size_t>(length) + 32);
  while (static_cast<int>(out.size()) < length) {
    unsigned char guid[16];
    CreateGuidBytes(guid);
    for (unsigned char b : guid) {
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  out.resize(static_cast<size_t>(length));
  return out;
}

bool MoveFileToRecycleBin(const std::string& fileName) {
  if (!fileutils::FileExists(fileName)) return false;
  return shell::MoveToTrash(fileutils::ExpandFileName(fileName));
}

// ---- Search ----

std::string LocateFile(const std::string& fileName) {
  if (fileName.empty()) return {};
  if (fileutils::HasFolderPart(fileName)) return fileutils::ExpandFileName(fileName);

  const std::string candidates[] = {
      GetExeDir() + fileName,
      IncludeTrailingPathDelimiter(fileutils::GetCurrentDir()) + fileName,
      IncludeTrailingPathDelimiter(GetSystemDir()) + fileName,
      IncludeTrailingPathDelimiter(GetWindowsDir()) + fileName,
  };
  for (const std::string& c : candidates)
    if (fileutils::FileExists(c)) return c;

  std::vector<std::string> folders;
  GetPathFolders(folders);
  for (const std::string& folder : folders) {
    std::string c = fileutils::ExpandFileName(IncludeTrailingPathDelimiter(folder) + fileName);
    if (fileutils::FileExists(c)) return c;
  }
  return {};
}

bool DownloadURLToFile(const std::string& url, const std::string& fileName) {
  http::Request request;
  request.Url = url;
  request.UserAgent = fileutils::ExtractFileName(shell::GetExecutablePath());
  // The body goes to a file beside the target, which takes its place only when the whole
  // answer arrived; a failed download leaves nothing a caller could take for the file.
  http::Response response = http::DownloadToFile(request, fileName);
  if (response.Code == http::Error::File) throw EInOutError(response.ErrorText);
  if (response.Ok()) return true;
  unlink(fileutils::ToSystemName(fileName).c_str());
  return false;
}

void GetPathFolders(std::vector<std::string>& list) {
  std::string path = GetEnvVar("PATH");
  if (path.empty()) return;
  SplitIntoStrings(path, fileutils::PathListSeparator, list, sfTrim);
}
