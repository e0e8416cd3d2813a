#pragma once
// Byte streams as the system's code expects them of its class library: a position and a size,
// Read/Write that answer how many bytes they moved, and ReadBuffer/WriteBuffer that raise when a
// stream cannot move them all. Memory streams keep their bytes in one block; file streams go to
// the file system directly.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/exception.h"

VELMORA_EXCEPTION(EStreamError, Exception);
VELMORA_EXCEPTION(EReadError, EStreamError);
VELMORA_EXCEPTION(EWriteError, EStreamError);
VELMORA_EXCEPTION(EFCreateError, EStreamError);
VELMORA_EXCEPTION(EFOpenError, EStreamError);

// The error of a write to a file, naming it: "Cannot write file "name". reason" (the reason of
// the system error code, e.g. "No space left on device").
EWriteError FileWriteError(const std::string& fileName, int error);

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
  virtual ~TStream() = default;

  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes up to count bytes; returns how many were written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Moves the position and returns the new one.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  virtual int64_t Size();
  // Streams that cannot change their size raise EStreamError.
  virtual void SetSize(int64_t newSize);

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t position) { Seek(position, soBeginning); }

  // Exactly count bytes, or EReadError "Stream read error".
  void ReadBuffer(void* buffer, int64_t count);
  // Exactly count bytes, or EWriteError: "Stream write error", or for a file the error that
  // names it (FileWriteError).
  void WriteBuffer(const void* buffer, int64_t count);

protected:
  // The error WriteBuffer raises when Write moved no byte.
  virtual EWriteError WriteError() const;
};

// A stream over a block someone else owns; reading and seeking only. Derived classes decide
// whether writing is possible.
class TCustomMemoryStream : public TStream {
public:
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return FSize; }

  const char* Memory() const { return FMemory; }

protected:
  void SetPointer(char* memory, int64_t size);

  char* FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

// A growing stream that owns its bytes.
class TMemoryStream : public TCustomMemoryStream {
public:
  TMemoryStream() = default;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  int64_t Write(const void* buffer, int64_t count) override;
  void SetSize(int64_t newSize) override;
  void Clear();

protected:
  std::string FData;
};

// A memory stream whose bytes are also a text.
class TStringStream : public TMemoryStream {
public:
  explicit TStringStream(std::string text = std::string());
  const std::string& DataString() const { return FData; }
};

enum TFileMode { fmCreate, fmOpenRead, fmOpenWrite, fmOpenReadWrite };

// A file opened for the stream's lifetime. fmCreate creates the file or empties an existing one.
// The name is Windows-1252 text like every other; it becomes UTF-8 for the file system.
class TFileStream : public TStream {
public:
  TFileStream(const std::string& fileName, TFileMode mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;

  const std::string& FileName() const { return FFileName; }
  int Handle() const { return FHandle; }

protected:
  EWriteError WriteError() const override;

private:
  std::string FFileName;
  int FHandle = -1;
  int FWriteErrno = 0;  // of the last write that failed
};
