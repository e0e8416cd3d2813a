/*
 * Writes log lines, each prefixed with an optional time stamp and a tab indent, through a base
 * writer whose every public write takes the lock, opens the target, emits its lines and closes
 * again. TLogFileWriter supplies that open, write and close by appending to a file. When no folder
 * is given, the file goes in the vendor folder under the application-data folder. The indent level
 * is state shared by all writes and is guarded by the same lock. Shared helpers build the vendor
 * folder path and mask passwords or secrets in text.
 */
#include "components/base/process/kvrLogWriter.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "components/base/process/kvrSysUtils.h"
#include "platform/exception.h"
#include "platform/fileutils.h"
#include "platform/shell.h"

namespace {

// The platform's input/output error, naming the file and the reason.
[[noreturn]] void RaiseInOutError(const char* What, const std::string& FileName, int Err) {
  throw EInOutError(std::string(What) + " \"" + FileName + "\". " + std::strerror(Err != 0 ? Err : EIO));
}

}  // namespace

// ---- TLogWriter ----

TLogWriter::TLogWriter() = default;

TLogWriter::~TLogWriter() = default;

// The stamp is month/day/two-digit year, the time and ": ", which is 19 characters plus the
// terminator and fits the 32-byte buffer.
std::string TLogWriter::GetLinePrefix() {
  if (!FTimeStamps) return {};
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char buf[32];
  strftime(buf, sizeof buf, "%m/%d/%y %H:%M:%S: ", &local);
  return buf;
}

// Zero or negative levels, which unmatched Outdent calls can produce, give no indent; level 3
// gives three tabs.
std::string TLogWriter::GetIndentText(int Level) { return Level > 0 ? std::string(Level, '\t') : std::string(); }

void TLogWriter::EmitLine(std::string_view Text) {
  std::string line = GetLinePrefix();
  line += GetIndentText(FIndentLevel);
  line += Text;
  WriteLine(line);
}

// One write: the lock, then the open; the close and the release come whatever happened
// between, and a failed open lets go of the lock at once.
template <typename Emit>
void TLogWriter::Framed(Emit emit) {
  std::lock_guard<std::mutex> guard(FLock);
  // If Open throws, the guard releases the lock and Close is never called.
  Open();
  try {
    emit();
  } catch (...) {
    // A close failure during an error is swallowed so that the first exception is the one
    // rethrown.
    try {
      Close();
    } catch (const Exception&) {
    }
    throw;
  }
  Close();
}

void TLogWriter::Log(std::string_view Text) {
  if (IsMuted()) return;
  Framed([&] { EmitLine(Text); });
}

void TLogWriter::LogHeading(std::string_view Text) {
  if (IsMuted()) return;
  Framed([&] {
    EmitLine(Text);
    // Both lines get the prefix and indent; "Totals" is underlined with six dashes.
    EmitLine(std::string(Text.size(), '-'));
  });
}

void TLogWriter::LogStrings(const TStringList& Lines) { LogStringRange(Lines, 0, Lines.Count()); }

void TLogWriter::LogStringRange(const TStringList& Lines, int First, int Count) {
  if (IsMuted()) return;
  long long last = static_cast<long long>(First) + Count - 1;
  if (last > Lines.Count() - 1) last = Lines.Count() - 1;
  if (First < 0 || last < 0 || last < First) return;
  Framed([&] {
    for (int i = First; i <= static_cast<int>(last); ++i) EmitLine(Lines.Strings(i));
  });
}

void TLogWriter::WriteBlankLines(int Count) {
  if (IsMuted()) return;
  Framed([&] {
    // A Count of zero or less still opens and closes the file.
    for (int i = 0; i < Count; ++i) EmitLine({});
  });
}

void TLogWriter::Indent() {
  std::lock_guard<std::mutex> guard(FLock);
  ++FIndentLevel;
}

void TLogWriter::Outdent() {
  std::lock_guard<std::mutex> guard(FLock);
  --FIndentLevel;
}

// ---- TLogFileWriter ----

TLogFileWriter::TLogFileWriter(const std::string& FileName) { SetFileName(FileName); }

// Close errors are swallowed here because an exception leaving a destructor would terminate the
// program.
TLogFileWriter::~TLogFileWriter() {
  if (FOpen) {
    try {
      Close();
    } catch (const Exception&) {
    }
  }
}

void TLogFileWriter::SetFileName(const std::string& Name) {
  std::string name = Name;
  // An empty name becomes the executable's file name plus ".log"; a name without a folder is
  // placed in the vendor folder, which is created if it is missing.
  if (name.empty()) name = fileutils::ExtractFileName(shell::GetExecutablePath()) + ".log";
  if (!fileutils::HasFolderPart(name)) {
    const std::string folder = GetVendorAppDataPath();
    fileutils::ForceDirectories(folder);
    name = folder + name;
  }
  FFileName = name;
}

void TLogFileWriter::Open() {
  // "ab" appends, creating the file if it is absent, and writes bytes unchanged, so the CR LF
  // endings stay as written.
  FFile = std::fopen(fileutils::ToSystemName(FFileName).c_str(), "ab");
  if (FFile == nullptr) RaiseInOutError("Cannot open file", FFileName, errno);
  FOpen = true;
}

void TLogFileWriter::Close() {
  if (!FOpen) return;
  // State is cleared before fclose, so a failing close still leaves the writer closed and the
  // destructor does not close it twice.
  std::FILE* file = FFile;
  FFile = nullptr;
  FOpen = false;
  // Buffered lines reach the disk here: a full disk shows at the close.
  if (std::fclose(file) != 0) RaiseInOutError("Cannot write file", FFileName, errno);
}

void TLogFileWriter::WriteLine(const std::string& Line) {
  if (std::fwrite(Line.data(), 1, Line.size(), FFile) != Line.size() || std::fwrite("\r\n", 1, 2, FFile) != 2)
    RaiseInOutError("Cannot write file", FFileName, errno);
}

bool TLogFileWriter::Clear() {
  if (unlink(fileutils::ToSystemName(FFileName).c_str()) == 0) return true;
  // A file that is already missing counts as cleared; other failures return false.
  return errno == ENOENT;
}

// ---- Shared routines ----

std::string GetVendorAppDataPath() {
  return fileutils::IncludeTrailingPathDelimiter(GetSpecialFolderPath(shell::CSIDL_APPDATA)) + "Velmora Technologies/";
}

std::string MaskPassword(std::string_view Text, std::string_view Password) {
  std::string out;
  // An empty password returns the text unchanged; searching for an empty string would never
  // advance.
  if (Password.empty()) return std::string(Text);
  out.reserve(Text.size());
  size_t i = 0;
  // Non-overlapping hits are replaced left to right: "abab" with password "ab" gives two masks.
  for (size_t hit; (hit = Text.find(Password, i)) != std::string_view::npos; i = hit + Password.size()) {
    out.append(Text, i, hit - i);
    out += LogPasswordMask;
  }
  out.append(Text, i, std::string_view::npos);
  return out;
}

void MaskSecretsInMessage(std::string& Text, std::initializer_list<std::string_view> Secrets) {
  const std::string_view mask(MessageSecretMask);
  for (std::string_view secret : Secrets) {
    // Secrets shorter than the minimum are left visible, and each search resumes after the
    // inserted mask, so the mask itself is not rescanned.
    if (secret.size() < MessageSecretMinLength) continue;
    for (size_t at = Text.find(secret); at != std::string::npos; at = Text.find(secret, at + mask.size()))
      Text.replace(at, secret.size(), mask);
  }
}
