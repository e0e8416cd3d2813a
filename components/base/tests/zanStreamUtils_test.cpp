/*
 * Tests for the stream and file helpers: a read-only stream over a caller's block, string reads
 * and writes at the stream position, whole-file reads and replacing writes, and a text writer that
 * fills a file in pieces. The TempDir fixture gives each file test its own folder, and the tests
 * count that folder's entries to show that no temporary file is left behind.
 */
#include "components/base/codecs/zanStreamUtils.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace {

// The folder is named after the process id, created in SetUp and removed with everything in it by
// TearDown.
class TempDir : public ::testing::Test {
protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("velmora-streamutils-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Only builds a path inside the folder; the file need not exist.
  std::string File(const char* name) const { return (dir / name).string(); }

  std::filesystem::path dir;
};

}  // namespace

TEST(MemoryReadStream, ReadsAndSeeksOverTheBlockAndRefusesWrites) {
  const char block[] = "0123456789";
  TMemoryReadStream s(block, 10);
  EXPECT_EQ(s.Size(), 10);
  s.SetPosition(7);
  char buf[5];
  // Position 7 of 10 leaves 3 bytes, so a 5-byte read returns 3, the count actually read.
  EXPECT_EQ(s.Read(buf, 5), 3);
  EXPECT_EQ(std::string(buf, 3), "789");
  try {
    s.Write("x", 1);
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message, "Cannot write to a read-only stream.");
  }
  EXPECT_THROW(s.WriteBuffer("x", 1), EStreamError);
  EXPECT_THROW(s.SetSize(3), EStreamError);
  EXPECT_EQ(std::string(block), "0123456789");
}

TEST(StreamUtils, ReadStringFromStream) {
  TStringStream s("abcdef");
  std::string text;
  s.SetPosition(2);
  // A count of 0 reads from the position to the end: from 2 in "abcdef" that gives "cdef".
  ReadStringFromStream(s, 0, text);  // to the end
  EXPECT_EQ(text, "cdef");
  s.SetPosition(1);
  ReadStringFromStream(s, 3, text);
  EXPECT_EQ(text, "bcd");
  text = "kept";
  // A short read throws and leaves the target string as it was, so a caller never sees a partial
  // result.
  EXPECT_THROW(ReadStringFromStream(s, 3, text), EReadError);  // two bytes left
  EXPECT_EQ(text, "kept");
  s.SetPosition(6);
  ReadStringFromStream(s, 0, text);
  EXPECT_EQ(text, "");
}

TEST(StreamUtils, WriteStringToStreamWritesAtThePosition) {
  TMemoryStream s;
  // The embedded zero byte is written too, because the length comes from the string and not from a
  // terminator.
  WriteStringToStream(s, std::string("ab\0c", 4));
  WriteStringToStream(s, "");
  s.SetPosition(1);
  // Writing at position 1 overwrites instead of inserting: "ab\0c" becomes "aXYc" and the size
  // stays 4.
  WriteStringToStream(s, "XY");
  EXPECT_EQ(std::string(s.Memory(), static_cast<size_t>(s.Size())), std::string("aXYc", 4));
}

TEST_F(TempDir, FilesRoundTripEveryByteAndReplaceOldContent) {
  std::string all;
  // Every byte value, written twice (512 bytes), shows that no byte is translated.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string name = File("all.bin");
  WriteStringToFile(name, all + all);
  EXPECT_EQ(ReadFileToString(name), all + all);
  // A shorter write truncates the file and does not leave a tail of the old content.
  WriteStringToFile(name, "short");
  EXPECT_EQ(ReadFileToString(name), "short");
  WriteStringToFile(name, "");
  EXPECT_EQ(ReadFileToString(name), "");
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(TempDir, WriteKeepsTheModeOfAnExistingFile) {
  const std::string name = File("mode.txt");
  WriteStringToFile(name, "one");
  ::chmod(name.c_str(), 0640);
  // The rewrite has to carry over the 0640 mode set after the first write.
  WriteStringToFile(name, "two");
  struct stat st;
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(TempDir, MissingFilesAndFoldersRaise) {
  EXPECT_THROW(ReadFileToString(File("missing.txt")), EFOpenError);
  EXPECT_THROW(WriteStringToFile(File("no/such/folder.txt"), "x"), EFCreateError);
}

// A disk that fills up during the write (here a file-size limit, which binds root as well): the
// error names the file and the old content stays, with no temporary file left beside it.
TEST_F(TempDir, AFullDiskNamesTheFileAndKeepsTheOldContent) {
  const std::string name = File("kept.txt");
  WriteStringToFile(name, "old");
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 64;
  // Over the size limit the process would get SIGXFSZ; ignoring it makes the write fail with an
  // error instead.
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    WriteStringToFile(name, std::string(1000, 'x'));
  } catch (const EWriteError& e) {
    message = e.Message;
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(message, "Cannot write file \"" + name + "\". File too large");
  EXPECT_EQ(ReadFileToString(name), "old");
  int files = 0;
  // Counts regular files only.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
}

// A text made in pieces larger together than the buffer: the file holds them all once
// finished, and until then the old file is what a reader sees; freed before Finish, or failing,
// the writer leaves the old file and nothing beside it, with WriteStringToFile's errors.
TEST_F(TempDir, TextFileWriterWritesInPiecesAndReplacesOnlyWhenFinished) {
  const std::string name = File("pieces.txt");
  std::string expected;
  // The first round calls Finish; the second lets the writer be destroyed unfinished when the
  // iteration ends.
  for (const bool finish : {true, false}) {
    WriteStringToFile(name, "old");
    TTextFileWriter writer(name);
    expected.clear();
    for (int i = 0; i < 3000; ++i) {
      // Each piece is about 205 bytes, so the 3000 pieces go far beyond the buffer.
      const std::string piece = std::to_string(i) + std::string(200, static_cast<char>('a' + i % 26)) + "\r\n";
      writer.Text += piece;
      expected += piece;
      writer.Flush();
      // After each Flush, at most BufferSize plus the newest piece is still held in Text.
      EXPECT_LE(writer.Text.size(), TTextFileWriter::BufferSize + piece.size());
    }
    EXPECT_EQ(ReadFileToString(name), "old");
    if (finish) {
      writer.Finish();
      EXPECT_EQ(ReadFileToString(name), expected);
    }
  }
  EXPECT_EQ(ReadFileToString(name), "old") << "freed before Finish";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

  TTextFileWriter missing(File("no/such/folder.txt"));
  // One byte over BufferSize, so this Flush has to create the file and raises for the missing
  // folder.
  missing.Text = std::string(TTextFileWriter::BufferSize + 1, 'x');
  EXPECT_THROW(missing.Flush(), EFCreateError);
  TTextFileWriter empty(File("empty.txt"));
  // Finish with no text still creates an empty file.
  empty.Finish();
  EXPECT_EQ(ReadFileToString(File("empty.txt")), "");
}
