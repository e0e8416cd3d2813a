#include "components/base/codecs/zanStreamUtils.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/codepage.h"

TMemoryReadStream::TMemoryReadStream(const void* address, int64_t size) {
  // The block is never written through this pointer: Write and SetSize raise.
  SetPointer(const_cast<char*>(static_cast<const char*>(address)), size);
}

int64_t TMemoryReadStream::Write(const void*, int64_t) {
  throw EStreamError("Cannot write to a read-only stream.");
}

void TMemoryReadStream::SetSize(int64_t) {
  throw EStreamError("Cannot write to a read-only stream.");
}

void ReadStringFromStream(TStream& stream, int64_t count, std::string& text) {
  if (count == 0) {
    count = stream.Size() - stream.Position();
    if (count < 0) count = 0;
  }
  if (count < 0) throw EReadError("Stream read error");
  std::string result(static_cast<size_t>(count), '\0');
  stream.ReadBuffer(result.data(), count);
  text = std::move(result);
}

void WriteStringToStream(TStream& stream, const std::string& text) {
  if (!text.empty()) stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

std::string ReadFileToString(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead);
  std::string text;
  ReadStringFromStream(file, 0, text);
  return text;
}

void WriteStringToFile(const std::string& fileName, const std::string& text) {
  const std::string path = codepage::Cp1252ToUtf8(fileName);
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0)
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(errno));
  // mkstemp creates the file private to its owner; keep the old file's mode, or the usual mode
  // of a new file.
  struct stat old;
  if (::stat(path.c_str(), &old) == 0) {
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  const char* p = text.data();
  size_t left = text.size();
  int error = 0;  // of the step that failed
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  // The old file stays as it was: the text goes nowhere but the temporary file.
  if (error != 0) {
    ::unlink(temp.c_str());
    throw FileWriteError(fileName, error);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    ::unlink(temp.c_str());
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + reason);
  }
}
