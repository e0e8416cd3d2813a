/*
 * A read-only memory stream, string helpers for streams, and whole-file writes that go through the
 * platform's file replacement. WriteStringToFile and TTextFileWriter report a failed replacement
 * step through RaiseUnlessWritten, which picks the exception by the step that failed.
 * TTextFileWriter writes its buffered Text in pieces and commits only in Finish.
 */
#include "components/base/codecs/zanStreamUtils.h"

#include <cstring>

#include "platform/fileutils.h"
#include "platform/replacefile.h"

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
    // A position past the end gives a negative rest, which is read as nothing, so the text becomes
    // empty.
    if (count < 0) count = 0;
  }
  // Only an explicit negative count raises.
  if (count < 0) throw EReadError("Stream read error");
  std::string result(static_cast<size_t>(count), '\0');
  stream.ReadBuffer(result.data(), count);
  // The text is assigned only after ReadBuffer succeeds, so a failed read leaves it unchanged.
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

namespace {

// The old file stays as it was: the text goes nowhere but the temporary file.
void RaiseUnlessWritten(const std::string& fileName, const fileutils::TReplaceResult& written) {
  if (written) return;
  // A failed write step raises the write error with the system error code. Any other failed step
  // raises as a creation failure, with the message for that code.
  if (written.Failed == fileutils::TReplaceStep::Write) throw FileWriteError(fileName, written.Error);
  throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(written.Error));
}

}  // namespace

void WriteStringToFile(const std::string& fileName, const std::string& text) {
  RaiseUnlessWritten(fileName, fileutils::ReplaceFileContent(fileutils::ToSystemName(fileName), text));
}

// ---- TTextFileWriter --------------------------------------------------------------------------

TTextFileWriter::TTextFileWriter(const std::string& fileName)
    : FFileName(fileName), FFile(std::make_unique<fileutils::TFileReplacement>(fileutils::ToSystemName(fileName))) {}

TTextFileWriter::~TTextFileWriter() = default;

void TTextFileWriter::WriteOut() {
  RaiseUnlessWritten(FFileName, FFile->Write(Text));
  // Clearing after the write keeps a later Flush or Finish from writing the same bytes twice.
  Text.clear();
}

void TTextFileWriter::Finish() {
  WriteOut();
  // Commit comes only after the last piece is written. An exception from either step leaves the
  // file uncommitted.
  RaiseUnlessWritten(FFileName, FFile->Commit());
  Text = std::string();
}
