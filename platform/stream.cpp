/*
 * Implements the stream classes declared in the header. TStream builds Size, ReadBuffer and
 * WriteBuffer on three virtual primitives: Read, Write and Seek. The memory streams keep a
 * pointer, a size and a position over one block. TMemoryStream owns that block in a std::string
 * and republishes it through SetPointer after every change. TFileStream maps the same calls onto a
 * POSIX descriptor that it opens in its constructor and closes in its destructor. WriteBuffer gets
 * its exception from the virtual WriteError, so a failed file write names the file and the errno
 * saved by the last Write.
 */
#include "platform/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/fileutils.h"

EWriteError FileWriteError(const std::string& fileName, int error) {
  // An error code of 0, as when a write moved no byte without a system error, falls back to EIO so
  // the message still carries a reason.
  return EWriteError("Cannot write file \"" + fileName + "\". " + std::strerror(error != 0 ? error : EIO));
}

// Measures by seeking to the end and then restoring the caller's position, so the stream must be
// seekable. For a file at position 10 holding 100 bytes, it returns 100 and leaves the position at
// 10.
int64_t TStream::Size() {
  const int64_t position = Seek(0, soCurrent);
  const int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

void TStream::SetSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count < 0) throw EReadError("Stream read error");
  char* out = static_cast<char*>(buffer);
  // Loops because Read may return fewer bytes than asked. A return of 0 or less means the end or a
  // failure and raises instead of looping forever; bytes already copied stay in the buffer.
  while (count > 0) {
    const int64_t n = Read(out, count);
    if (n <= 0) throw EReadError("Stream read error");
    out += n;
    count -= n;
  }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count < 0) throw EWriteError("Stream write error");
  const char* in = static_cast<const char*>(buffer);
  while (count > 0) {
    const int64_t n = Write(in, count);
    // The exception comes from the virtual WriteError, so a file stream reports its name and saved
    // errno instead of the generic text.
    if (n <= 0) throw WriteError();
    in += n;
    count -= n;
  }
}

EWriteError TStream::WriteError() const { return EWriteError("Stream write error"); }

// --- memory streams ---

void TCustomMemoryStream::SetPointer(char* memory, int64_t size) {
  FMemory = memory;
  FSize = size;
}

// Copies only what lies between the position and the size. With size 10, position 8 and count 5,
// it copies 2 bytes and moves the position to 10. A position past the end, which Seek allows,
// gives 0.
int64_t TCustomMemoryStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || FPosition >= FSize) return 0;
  const int64_t n = std::min(count, FSize - FPosition);
  std::memcpy(buffer, FMemory + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  // soEnd counts from FSize, so Seek(-2, soEnd) on a 10-byte stream lands at 8.
  int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? FPosition : FSize;
  const int64_t target = base + offset;
  if (target < 0) throw EStreamError("Invalid stream position");
  // A position beyond the end is allowed, as with files; reading there gives nothing.
  FPosition = target;
  return FPosition;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  const int64_t end = FPosition + count;
  // Grows the string when the write ends past its size. A gap between the old end and a position
  // set beyond it is filled with zero bytes by resize.
  if (end > static_cast<int64_t>(FData.size())) FData.resize(static_cast<size_t>(end));
  std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
  // resize may move the string's buffer, so the base pointer and size are refreshed after every
  // write before Read uses them.
  SetPointer(FData.data(), static_cast<int64_t>(FData.size()));
  FPosition = end;
  return count;
}

// Shrinking pulls the position back to the new end, while growing keeps it and pads with zero
// bytes.
void TMemoryStream::SetSize(int64_t newSize) {
  if (newSize < 0) throw EStreamError("Invalid stream size");
  FData.resize(static_cast<size_t>(newSize));
  SetPointer(FData.data(), newSize);
  if (FPosition > newSize) FPosition = newSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  SetPointer(FData.data(), 0);
  FPosition = 0;
}

// The text is moved in and the reading state points at it, starting at position 0.
TStringStream::TStringStream(std::string text) {
  FData = std::move(text);
  SetPointer(FData.data(), static_cast<int64_t>(FData.size()));
}

// --- file streams ---

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : FFileName(fileName) {
  // O_CLOEXEC keeps the descriptor out of child processes. The 0666 mode matters only when
  // fmCreate makes a new file, and the umask still narrows it.
  int flags = O_CLOEXEC;
  switch (mode) {
    case fmCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case fmOpenRead: flags |= O_RDONLY; break;
    case fmOpenWrite: flags |= O_WRONLY; break;
    case fmOpenReadWrite: flags |= O_RDWR; break;
  }
  // FFileName keeps the name as given for messages; only the open call sees the converted path.
  const std::string path = fileutils::ToSystemName(fileName);
  FHandle = ::open(path.c_str(), flags, 0666);
  if (FHandle < 0) {
    // The reason is read from errno at once, before any later call can replace it.
    const std::string reason = std::strerror(errno);
    if (mode == fmCreate) throw EFCreateError("Cannot create file \"" + fileName + "\". " + reason);
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + reason);
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// Retries when a signal interrupts the call. Any other failure returns 0, which ReadBuffer treats
// like the end of the file.
int64_t TFileStream::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  for (;;) {
    const ssize_t n = ::read(FHandle, buffer, static_cast<size_t>(count));
    if (n >= 0) return n;
    if (errno != EINTR) return 0;
  }
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  for (;;) {
    const ssize_t n = ::write(FHandle, buffer, static_cast<size_t>(count));
    if (n >= 0) return n;
    if (errno != EINTR) {
      // Saved so that WriteError, called later by WriteBuffer, can give the cause.
      FWriteErrno = errno;
      return 0;
    }
  }
}

EWriteError TFileStream::WriteError() const { return FileWriteError(FFileName, FWriteErrno); }

// Any lseek failure, such as a resulting position below 0, raises.
int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  const off_t result = ::lseek(FHandle, static_cast<off_t>(offset), whence);
  if (result < 0) throw EStreamError("Invalid stream position");
  return result;
}

void TFileStream::SetSize(int64_t newSize) {
  if (newSize < 0 || ::ftruncate(FHandle, static_cast<off_t>(newSize)) != 0)
    throw EStreamError("Stream size cannot be changed");
  // After truncating below the current position, seeks back to the new end as TMemoryStream does;
  // growing leaves the position alone.
  if (Position() > newSize) Seek(newSize, soBeginning);
}
