/*
 * Tests the clipboard functions against a TMemoryClipboard installed as the backend. The board
 * holds UTF-8 while the program reads and writes Windows-1252. Reads and writes need a successful
 * Open, and ownership follows whoever wrote last.
 */
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ClipboardTest : public ::testing::Test {
protected:
  // Each test gets a fresh board. TearDown removes it, so later tests such as
  // ClipboardWithoutBackend do not see it.
  void SetUp() override {
    board = std::make_shared<clipboard::TMemoryClipboard>();
    clipboard::SetBackend(board);
  }
  void TearDown() override { clipboard::SetBackend(nullptr); }

  std::shared_ptr<clipboard::TMemoryClipboard> board;
};

TEST_F(ClipboardTest, ReadsUtf8AsWindows1252) {
  // e acute, the euro sign, a right single quote, and a character the code page lacks.
  board->Put(clipboard::FormatHTML, "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x99 \xE4\xB8\xAD");
  ASSERT_TRUE(clipboard::Open());
  EXPECT_TRUE(clipboard::IsFormatAvailable(clipboard::FormatHTML));
  EXPECT_FALSE(clipboard::IsFormatAvailable(clipboard::FormatCSV));
  // A character the code page lacks reads as "?", and a format absent from the board reads as
  // empty text.
  EXPECT_EQ(clipboard::GetText(clipboard::FormatHTML), "caf\xE9 \x80 \x92 ?");
  EXPECT_EQ(clipboard::GetText(clipboard::FormatCSV), "");
  clipboard::Close();
  EXPECT_FALSE(board->IsOpen());
}

TEST_F(ClipboardTest, WritesWindows1252AsUtf8) {
  board->Put(clipboard::FormatCSV, "old");
  ASSERT_TRUE(clipboard::Open());
  // Empty removes every format, including the old CSV entry.
  clipboard::Empty();
  clipboard::SetText(clipboard::FormatText, "Jos\xE9");
  clipboard::Close();
  EXPECT_FALSE(board->HasFormat(clipboard::FormatCSV));
  EXPECT_EQ(board->Peek(clipboard::FormatText), "Jos\xC3\xA9");
}

TEST_F(ClipboardTest, HeldElsewhereRefusesEveryOpen) {
  board->Put(clipboard::FormatText, "x");
  board->HoldElsewhere(true);
  EXPECT_FALSE(clipboard::Open());
  EXPECT_FALSE(clipboard::Open());
  // Each Open reached the backend and was refused, so none counts as open.
  EXPECT_EQ(board->OpenAttempts(), 2);
  EXPECT_EQ(board->OpenCount(), 0);
  // Nothing can be read or written without the clipboard open.
  EXPECT_EQ(clipboard::GetText(clipboard::FormatText), "");
  // The closed read still reached the backend, which counts it as a read while closed.
  EXPECT_EQ(board->ReadsWhileClosed(), 1);
  clipboard::SetText(clipboard::FormatText, "y");
  // The write while closed left the old content in place.
  EXPECT_EQ(board->Peek(clipboard::FormatText), "x");
  board->HoldElsewhere(false);
  EXPECT_TRUE(clipboard::Open());
  EXPECT_EQ(board->OpenCount(), 1);
  clipboard::Close();
}

// What the program wrote is its own until another program puts something there.
TEST_F(ClipboardTest, OwnContentIsWhatTheProgramWroteLast) {
  EXPECT_FALSE(clipboard::OwnedByThisProgram());
  ASSERT_TRUE(clipboard::Open());
  clipboard::Empty();
  clipboard::SetText(clipboard::FormatText, "mine");
  clipboard::Close();
  EXPECT_TRUE(clipboard::OwnedByThisProgram());
  // Put from the backend stands for another program writing, which ends this program's ownership.
  board->Put(clipboard::FormatText, "theirs");
  EXPECT_FALSE(clipboard::OwnedByThisProgram());
  // A write refused while the clipboard is closed takes nothing over.
  clipboard::SetText(clipboard::FormatText, "mine again");
  EXPECT_FALSE(clipboard::OwnedByThisProgram());
}

TEST(ClipboardWithoutBackend, NothingOpens) {
  // With no backend, every call fails quietly instead of raising.
  clipboard::SetBackend(nullptr);
  EXPECT_FALSE(clipboard::OwnedByThisProgram());
  EXPECT_FALSE(clipboard::Open());
  EXPECT_FALSE(clipboard::IsFormatAvailable(clipboard::FormatText));
  EXPECT_EQ(clipboard::GetText(clipboard::FormatText), "");
  clipboard::Close();
}

}  // namespace
