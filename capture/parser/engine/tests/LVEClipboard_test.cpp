/*
 * These tests put formats on an in-memory clipboard backend and read them through the capture's
 * clipboard calls. They check which format a read picks, when capture content counts as present,
 * the CR LF repair, the conversion of UTF-8 HTML to Windows-1252 and the retry timing on a
 * clipboard held elsewhere. They also check how the HTML clipboard header yields the source
 * address and the fragment. Fixture tests install a fresh TMemoryClipboard in SetUp and remove it
 * in TearDown, and every read opens, reads and closes in that order.
 */
#include "capture/parser/engine/LVEClipboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "capture/parser/engine/LVEHTMLContentData.h"
#include "platform/clipboard.h"
#include "platform/mainthread.h"

namespace {

class ClipboardContentTest : public ::testing::Test {
protected:
  // Each test starts from an empty board, so formats put by one test never reach the next.
  void SetUp() override {
    board = std::make_shared<clipboard::TMemoryClipboard>();
    clipboard::SetBackend(board);
  }
  void TearDown() override { clipboard::SetBackend(nullptr); }

  // Closing right after the read leaves the board closed, which the capture-content test checks
  // with IsOpen; a read that finds no usable format returns null.
  std::unique_ptr<TClipboardContent> Read() {
    EXPECT_TRUE(OpenClipboardWithRetries(4, 50));
    auto content = ReadClipboardContent();
    CloseClipboardNow();
    return content;
  }

  std::shared_ptr<clipboard::TMemoryClipboard> board;
};

// Only one format is read per case. A CSV, with its header row put before it when present, wins
// over HTML, and HTML wins over text. A header alone is no CSV, so the third case reads HTML. The
// flags and texts of the formats not read stay false and empty.
TEST_F(ClipboardContentTest, EachFormatWinsOverTheOnesAfterIt) {
  struct Case {
    bool csv, header, html, text;
    const char* csvText;  // expected CSV, or null when CSV is not the one read
    const char* htmlText;
    const char* plainText;
  } cases[] = {
      {true, true, true, true, "H1,H2\r\na,b", nullptr, nullptr},
      {true, false, true, true, "a,b", nullptr, nullptr},
      {false, true, true, true, nullptr, "<p>x</p>", nullptr},
      {false, false, false, true, nullptr, nullptr, "plain"},
  };
  for (const auto& c : cases) {
    // A new board per case keeps one case's formats out of the next.
    board = std::make_shared<clipboard::TMemoryClipboard>();
    clipboard::SetBackend(board);
    if (c.csv) board->Put(clipboard::FormatCSV, "a,b");
    if (c.header) board->Put(clipboard::FormatCSVHeader, "H1,H2\r\n");
    if (c.html) board->Put(clipboard::FormatHTML, "<p>x</p>");
    if (c.text) board->Put(clipboard::FormatText, "plain");
    auto content = Read();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->HasCSV, c.csvText != nullptr);
    EXPECT_EQ(content->HasHTML, c.htmlText != nullptr);
    EXPECT_EQ(content->HasText, c.plainText != nullptr);
    EXPECT_EQ(content->CSV, c.csvText ? c.csvText : "");
    EXPECT_EQ(content->HTML, c.htmlText ? c.htmlText : "");
    EXPECT_EQ(content->Text, c.plainText ? c.plainText : "");
  }
}

TEST_F(ClipboardContentTest, NoFormatGivesNoContent) {
  // A format the reader does not take gives null content, not an empty one.
  board->Put("text/uri-list", "file:///tmp/x");
  EXPECT_EQ(Read(), nullptr);
}

// The commands offer a capture exactly when the capture would find something to read.
TEST_F(ClipboardContentTest, CaptureContentIsThereExactlyWhenAFormatIsRead) {
  struct Case {
    std::vector<std::string_view> Formats;
    bool Capturable;
  } cases[] = {
      {{}, false},
      {{"text/uri-list"}, false},
      {{clipboard::FormatCSVHeader}, false},
      {{clipboard::FormatCSV}, true},
      {{clipboard::FormatCSV, clipboard::FormatCSVHeader}, true},
      {{clipboard::FormatHTML}, true},
      {{clipboard::FormatText}, true},
      {{clipboard::FormatCSVHeader, clipboard::FormatText}, true},
  };
  for (const Case& c : cases) {
    board = std::make_shared<clipboard::TMemoryClipboard>();
    clipboard::SetBackend(board);
    for (std::string_view format : c.Formats) board->Put(format, "x");
    SCOPED_TRACE(::testing::PrintToString(c.Formats.size()) + " formats, first " +
                 std::string(c.Formats.empty() ? "none" : c.Formats[0]));
    // The check agrees with a full read in every case: the header alone is not capturable, but a
    // header beside text is, through the text.
    EXPECT_EQ(ClipboardHasCaptureContent(), c.Capturable);
    EXPECT_EQ(Read() != nullptr, c.Capturable);
    // Asked while closed, as the enabling pass asks.
    EXPECT_FALSE(board->IsOpen());
  }
  clipboard::SetBackend(nullptr);
  EXPECT_FALSE(ClipboardHasCaptureContent());
}

// A header row without a line end gets CR LF before the rows; an empty header adds nothing, not
// even a leading line end.
TEST_F(ClipboardContentTest, AHeaderRowWithoutALineEndIsSeparated) {
  board->Put(clipboard::FormatCSVHeader, "First,Last");
  board->Put(clipboard::FormatCSV, "Ann,Lee");
  EXPECT_EQ(Read()->CSV, "First,Last\r\nAnn,Lee");
  board->Put(clipboard::FormatCSVHeader, "");
  EXPECT_EQ(Read()->CSV, "Ann,Lee");
}

// A lone LF, a lone CR and a CR LF each become one CR LF, so "\r\r\n\n" gives three pairs: the
// lone CR, the CR LF and the lone LF.
TEST_F(ClipboardContentTest, LineEndsBecomeCRLF) {
  board->Put(clipboard::FormatText, "a\nb\rc\r\nd\n\ne");
  EXPECT_EQ(Read()->Text, "a\r\nb\r\nc\r\nd\r\n\r\ne");
  board->Put(clipboard::FormatCSVHeader, "First,Last\n");
  board->Put(clipboard::FormatCSV, "Ann,Lee\nBob,Ray\n");
  EXPECT_EQ(Read()->CSV, "First,Last\r\nAnn,Lee\r\nBob,Ray\r\n");
  EXPECT_EQ(MakeCRLFLineEnds("\r\r\n\n"), "\r\n\r\n\r\n");
}

// Each multi-byte UTF-8 character in the HTML becomes a single byte in the text read.
TEST_F(ClipboardContentTest, UTF8HTMLArrivesAsWindows1252) {
  board->Put(clipboard::FormatHTML, "<p>Ren\xC3\xA9" "e M\xC3\xBCller \xE2\x80\x93 S\xC3\xA3o Paulo</p>");
  EXPECT_EQ(Read()->HTML, "<p>Ren\xE9" "e M\xFCller \x96 S\xE3o Paulo</p>");
}

// HTML that is present but empty still counts and still wins over the text beside it.
TEST_F(ClipboardContentTest, AnEmptyFormatStillCounts) {
  board->Put(clipboard::FormatHTML, "");
  board->Put(clipboard::FormatText, "plain");
  auto content = Read();
  EXPECT_TRUE(content->HasHTML);
  EXPECT_EQ(content->HTML, "");
}

// With the board held elsewhere, a call asked for 4 attempts with 50 ms pauses is expected to make
// 3 and take at least 150 ms. The one-second bound catches waits far longer than the pauses.
TEST_F(ClipboardContentTest, ThreeAttemptsFiftyMillisecondsApart) {
  board->HoldElsewhere(true);
  int pumped = 0;
  for (int i = 0; i < 5; ++i) mainthread::Post([&] { ++pumped; });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(OpenClipboardWithRetries(4, 50));
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(board->OpenAttempts(), 3);
  EXPECT_GE(took, std::chrono::milliseconds(150));
  EXPECT_LT(took, std::chrono::milliseconds(1000));
  // The pauses let the program handle its messages.
  EXPECT_EQ(pumped, 5);

  board->HoldElsewhere(false);
  EXPECT_TRUE(OpenClipboardWithRetries(4, 50));
  // The attempt count adds up on the board: the 3 failed attempts plus 1 that succeeds at once
  // make 4.
  EXPECT_EQ(board->OpenAttempts(), 4);
  CloseClipboardNow();
  EXPECT_FALSE(board->IsOpen());
}

struct SourceCase {
  const char* text;
  bool found;
  const char* address;
};

// The key matches in any letter case and its value is trimmed of blanks. A file or about: address
// counts as not found. Only the first source line and only the first ten lines are read, and the
// line must come before the start marker.
TEST(HTMLContentData, SourceAddress) {
  const SourceCase cases[] = {
      {"Version:0.9\r\nSourceURL:https://example.com/a\r\n<!--StartFragment-->x<!--EndFragment-->", true,
       "https://example.com/a"},
      {"sourceurl:  HTTP://Example.com  \r\n<!--StartFragment-->x", true, "HTTP://Example.com"},
      {"SOURCEURL:http://a\n<!--StartFragment-->", true, "http://a"},
      // A local file is no web page.
      {"SourceURL:file:///C:/page.htm\r\n<!--StartFragment-->x", false, ""},
      // Only the first source line counts.
      {"SourceURL:about:blank\r\nSourceURL:http://b\r\n<!--StartFragment-->", false, ""},
      // Only the first ten lines are read.
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\nSourceURL:http://late\r\n<!--StartFragment-->", false, ""},
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\nSourceURL:http://tenth\r\n<!--StartFragment-->", true,
       "http://tenth"},
      // Without the start marker there is no header to read.
      {"SourceURL:http://a\r\n<p>x</p>", false, ""},
      // A source line after the marker belongs to the HTML.
      {"<!--StartFragment-->SourceURL:http://a", false, ""},
  };
  for (const auto& c : cases) {
    // The address starts as "old" so the test can show that a miss sets it to empty rather than
    // leaving it unchanged.
    std::string address = "old";
    EXPECT_EQ(ExtractSourceURL(c.text, address), c.found) << c.text;
    EXPECT_EQ(address, c.address) << c.text;
  }
}

struct FragmentCase {
  const char* text;
  bool found;
  const char* fragment;  // what Parse leaves in Fragment
};

// The fragment runs from the first start marker to the last end marker, with the markers matched
// in their written case. When ExtractFragment finds none, Parse keeps the whole text.
TEST(HTMLContentData, Fragment) {
  const FragmentCase cases[] = {
      {"head<!--StartFragment--><b>x</b><!--EndFragment-->tail", true, "<b>x</b>"},
      {"<!--StartFragment--><!--EndFragment-->", true, ""},
      // Two fragments: from the first start to the last end, the markers between kept.
      {"<!--StartFragment-->a<!--EndFragment--> <!--StartFragment-->b<!--EndFragment-->", true,
       "a<!--EndFragment--> <!--StartFragment-->b"},
      // Missing or misplaced markers: the whole text.
      {"<p>no markers</p>", false, "<p>no markers</p>"},
      {"<!--StartFragment--><p>open</p>", false, "<!--StartFragment--><p>open</p>"},
      {"<!--EndFragment-->x<!--StartFragment-->y", false, "<!--EndFragment-->x<!--StartFragment-->y"},
      // The markers are matched with their letters as written.
      {"<!--startfragment-->x<!--endfragment-->", false, "<!--startfragment-->x<!--endfragment-->"},
  };
  for (const auto& c : cases) {
    std::string fragment;
    EXPECT_EQ(ExtractFragment(c.text, fragment), c.found) << c.text;
    THTMLContentData data;
    data.Parse(c.text);
    EXPECT_EQ(data.Fragment, c.fragment) << c.text;
    EXPECT_EQ(data.SourceURL, "");
  }
  // A source line and markers together fill both fields of one Parse.
  THTMLContentData data;
  data.Parse("SourceURL:https://x.example/p\r\n<!--StartFragment-->frag<!--EndFragment-->");
  EXPECT_EQ(data.SourceURL, "https://x.example/p");
  EXPECT_EQ(data.Fragment, "frag");
}

}  // namespace
