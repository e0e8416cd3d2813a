#pragma once
// A read-only stream over a memory block, and small routines between streams, files and texts.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/stream.h"

namespace fileutils {
class TFileReplacement;
}

// A stream over a block someone else owns. The block must stay valid while the stream lives;
// reading and seeking work as for any memory stream, writing raises.
class TMemoryReadStream : public TCustomMemoryStream {
public:
  TMemoryReadStream(const void* address, int64_t size);

  // Always EStreamError "Cannot write to a read-only stream."
  int64_t Write(const void* buffer, int64_t count) override;
  void SetSize(int64_t newSize) override;
};

// Reads count bytes from the stream's position into text; count 0 reads to the end. A stream
// with fewer bytes than asked raises EReadError.
void ReadStringFromStream(TStream& stream, int64_t count, std::string& text);
// Writes the text's bytes at the stream's position.
void WriteStringToStream(TStream& stream, const std::string& text);

// The whole content of a file; EFOpenError when it cannot be opened.
std::string ReadFileToString(const std::string& fileName);
// Replaces the file's content with the text. The text goes to a temporary file beside it that is
// then renamed over the old one, so an interrupted write never leaves a truncated file, and one
// killed halfway leaves no temporary file either (platform/replacefile). A file that cannot be
// created raises EFCreateError, one that cannot be written (a full disk) the EWriteError that
// names it; either way the old file stays.
void WriteStringToFile(const std::string& fileName, const std::string& text);

// A file's text made in pieces and written as WriteStringToFile writes a whole one, with the
// same errors, without ever holding it whole: what is appended to Text goes to the new file
// whenever Flush finds more than BufferSize bytes there, and Finish writes the rest and puts the
// file in the old one's place. Freed before Finish, or after an error, it leaves the old file
// as it was and nothing of the new one.
class TTextFileWriter {
public:
  static constexpr size_t BufferSize = 256 * 1024;

  explicit TTextFileWriter(const std::string& fileName);
  ~TTextFileWriter();
  TTextFileWriter(const TTextFileWriter&) = delete;
  TTextFileWriter& operator=(const TTextFileWriter&) = delete;

  void Flush() {
    if (Text.size() > BufferSize) WriteOut();
  }
  void Finish();

  std::string Text;

private:
  void WriteOut();

  std::string FFileName;
  std::unique_ptr<fileutils::TFileReplacement> FFile;
};
