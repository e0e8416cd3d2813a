/*
 * Tests the stream classes. TMemoryStream and TStringStream are checked for position, size, seek
 * and read behaviour, and TFileStream for creating and reading files. Each is also checked for the
 * exception type and message when opening, reading or writing fails. Read returns however many
 * bytes are available, while ReadBuffer throws EReadError when fewer than asked remain.
 */
#include "platform/stream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

TEST(Stream, MemoryStreamWritesGrowsAndReadsBack) {
  TMemoryStream s;
  s.WriteBuffer("hello", 5);
  s.SetPosition(3);
  // Writing at position 3 of "hello" overwrites "lo" and extends the stream: "hel" plus "p me"
  // gives "help me", size 7.
  s.WriteBuffer("p me", 4);
  EXPECT_EQ(s.Size(), 7);
  EXPECT_EQ(std::string(s.Memory(), 7), "help me");
  s.SetPosition(0);
  char buf[8] = {};
  // Read asks for 100 bytes but returns the 7 available, and then 0 at the end.
  EXPECT_EQ(s.Read(buf, 100), 7);
  EXPECT_EQ(s.Read(buf, 100), 0);
  s.SetPosition(5);
  // Only 2 bytes remain after position 5, so asking for 3 throws.
  EXPECT_THROW(s.ReadBuffer(buf, 3), EReadError);
  // Shrinking below the position moves the position to the new end, 2.
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 2);
  EXPECT_EQ(std::string(s.Memory(), 2), "he");
}

TEST(Stream, SeekOriginsAndNegativePositions) {
  TStringStream s("abcdef");
  // Six bytes, so -2 from the end is 4, and +1 from there is 5.
  EXPECT_EQ(s.Seek(-2, soEnd), 4);
  EXPECT_EQ(s.Seek(1, soCurrent), 5);
  EXPECT_EQ(s.Seek(0, soBeginning), 0);
  EXPECT_THROW(s.Seek(-1, soBeginning), EStreamError);
  // Beyond the end: allowed, nothing to read there.
  s.SetPosition(10);
  char c;
  EXPECT_EQ(s.Read(&c, 1), 0);
}

TEST(Stream, ReadErrorMessage) {
  TStringStream s("ab");
  char buf[3];
  try {
    s.ReadBuffer(buf, 3);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message, "Stream read error");
    EXPECT_STREQ(e.ClassName(), "EReadError");
  }
}

TEST(Stream, FileStreamCreatesReadsAndReportsMissingFiles) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("velmora-stream-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "data.bin").string();
  {
    TFileStream f(name, fmCreate);
    f.WriteBuffer("abc\0def", 7);
    EXPECT_EQ(f.Size(), 7);
  }
  {
    TFileStream f(name, fmOpenRead);
    char buf[7];
    f.ReadBuffer(buf, 7);
    EXPECT_EQ(std::string(buf, 7), std::string("abc\0def", 7));
    EXPECT_THROW(f.ReadBuffer(buf, 1), EReadError);
  }
  const std::string missing = (dir / "missing.bin").string();
  try {
    TFileStream f(missing, fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    // The message starts with the quoted file name, followed by a reason.
    EXPECT_EQ(e.Message.rfind("Cannot open file \"" + missing + "\". ", 0), 0u) << e.Message;
  }
  // Creating inside a folder that does not exist throws EFCreateError.
  EXPECT_THROW(TFileStream((dir / "no/such/dir").string(), fmCreate), EFCreateError);
  std::filesystem::remove_all(dir);
}

// A write the file system refuses names the file and says why; a memory stream has no file.
TEST(Stream, AFailedFileWriteNamesTheFile) {
  // Every write to /dev/full fails as on a full disk, whoever writes.
  TFileStream full("/dev/full", fmOpenWrite);
  try {
    full.WriteBuffer("abc", 3);
    FAIL();
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message, "Cannot write file \"/dev/full\". No space left on device");
    EXPECT_STREQ(e.ClassName(), "EWriteError");
  }
  TMemoryStream memory;
  try {
    // A negative count throws the generic write error, which names no file.
    memory.WriteBuffer("abc", -1);
    FAIL();
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message, "Stream write error");
  }
}
