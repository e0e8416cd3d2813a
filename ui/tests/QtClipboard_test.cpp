/*
 * Tests the Qt clipboard backend behind the clipboard namespace and the BuildHTMLFormat helper
 * that writes the offset header for HTML clipboard text. Tests read desktop content offered as
 * QMimeData through clipboard::Open, IsFormatAvailable and GetText. They also check that SetText
 * output lands in MIME entries the desktop can see. Each fixture test runs between InitQtClipboard
 * and a teardown that empties the desktop clipboard and drops the backend, so no content leaks
 * from one test into the next.
 */
#include "ui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <string>

#include "platform/clipboard.h"

namespace {

class QtClipboardTest : public ::testing::Test {
protected:
  void SetUp() override { InitQtClipboard(); }
  void TearDown() override {
    QGuiApplication::clipboard()->clear();
    clipboard::SetBackend(nullptr);
  }
  // Qt's clipboard takes ownership of the QMimeData, so callers allocate it with new and never
  // delete it.
  static void Offer(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data); }
};

// The number after a header field's name.
size_t Field(const std::string& text, const std::string& name) {
  const size_t at = text.find(name + ":");
  // A missing field gives 0. Otherwise up to ten characters after the colon are parsed, and stoul
  // stops at the trailing "\r\n".
  return at == std::string::npos ? 0 : std::stoul(text.substr(at + name.size() + 1, 10));
}

TEST(HTMLFormat, OffsetsPointAtTheHTMLAndTheFragment) {
  for (const std::string url : {"", "https://example.com/staff"}) {
    const std::string text = BuildHTMLFormat("<b>Jos\xC3\xA9</b>", url);
    EXPECT_EQ(text.rfind("Version:0.9\r\n", 0), 0u);
    EXPECT_EQ(text.substr(Field(text, "StartHTML"), 6), "<html>");
    EXPECT_EQ(Field(text, "EndHTML"), text.size());
    const size_t s = Field(text, "StartFragment"), e = Field(text, "EndFragment");
    EXPECT_EQ(text.substr(s, e - s), "<b>Jos\xC3\xA9</b>");
    // The 20 characters just before the fragment must be exactly the start marker, whose length is
    // 20.
    EXPECT_EQ(text.substr(s - 20, 20), "<!--StartFragment-->");
    EXPECT_EQ(text.find("SourceURL:") != std::string::npos, !url.empty());
  }
}

TEST(HTMLFormat, HTMLWithItsOwnMarkersStaysWhole) {
  const std::string html = "<p>a<!--StartFragment-->b<!--EndFragment-->c</p>";
  // The input's own markers are kept rather than wrapped again, so the fragment offsets fall on
  // "b".
  const std::string text = BuildHTMLFormat(html, "");
  EXPECT_EQ(text.substr(Field(text, "StartHTML")), html);
  const size_t s = Field(text, "StartFragment"), e = Field(text, "EndFragment");
  EXPECT_EQ(text.substr(s, e - s), "b");
}

TEST_F(QtClipboardTest, BrowserSelectionReadsAsHTMLFormatWithItsAddress) {
  auto* data = new QMimeData;
  data->setHtml(QString::fromUtf16(u"<p>Ren\u00E9e M\u00FCller</p>"));
  data->setText(QStringLiteral("Renee"));
  const QString url = QStringLiteral("https://example.com/team\nRenee");
  data->setData(MimeMozillaSourceURL,
                QByteArray(reinterpret_cast<const char*>(url.utf16()), url.size() * 2));
  Offer(data);
  ASSERT_TRUE(clipboard::Open());
  EXPECT_TRUE(clipboard::IsFormatAvailable(clipboard::FormatHTML));
  EXPECT_TRUE(clipboard::IsFormatAvailable(clipboard::FormatText));
  EXPECT_FALSE(clipboard::IsFormatAvailable(clipboard::FormatCSV));
  const std::string text = clipboard::GetText(clipboard::FormatHTML);
  clipboard::Close();
  EXPECT_NE(text.find("\r\nSourceURL:https://example.com/team\r\n"), std::string::npos) << text;
  // GetText hands back single-byte text, so é and ü come out as bytes 0xE9 and 0xFC.
  EXPECT_NE(text.find("<!--StartFragment--><p>Ren\xE9" "e M\xFCller</p><!--EndFragment-->"), std::string::npos)
      << text;
}

TEST_F(QtClipboardTest, WrittenFormatsReachTheDesktop) {
  ASSERT_TRUE(clipboard::Open());
  clipboard::Empty();
  clipboard::SetText(clipboard::FormatCSV, "Jos\xE9,1");
  clipboard::SetText(clipboard::FormatCSVHeader, "Name,No\r\n");
  clipboard::SetText(clipboard::FormatText, "plain \x80");
  clipboard::SetText(clipboard::FormatHTML, BuildHTMLFormat("<i>x</i>", ""));
  clipboard::Close();
  const QMimeData* content = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(content, nullptr);
  // CSV is stored under its own MIME type as UTF-8, so byte 0xE9 becomes C3 A9. On the way back
  // through GetText it is 0xE9 again.
  EXPECT_EQ(content->data(MimeVelmoraCSV), QByteArray("Jos\xC3\xA9,1"));
  EXPECT_EQ(content->data(MimeVelmoraCSVHeader), QByteArray("Name,No\r\n"));
  // Byte 0x80 in plain text reaches the desktop as the euro sign.
  EXPECT_EQ(content->text(), QString::fromUtf16(u"plain \u20AC"));
  // Only the fragment is published as HTML, with the offset header stripped.
  EXPECT_EQ(content->html(), QStringLiteral("<i>x</i>"));
  // And back through the edge.
  ASSERT_TRUE(clipboard::Open());
  EXPECT_EQ(clipboard::GetText(clipboard::FormatCSV), "Jos\xE9,1");
  EXPECT_EQ(clipboard::GetText(clipboard::FormatText), "plain \x80");
  clipboard::Close();
}

TEST_F(QtClipboardTest, HTMLFormatWithoutMarkersPublishesTheFragmentItsOffsetsName) {
  const std::string fragment = "<TABLE><TR><TD>Caf&#233; \xE9</TD></TR></TABLE>";
  // The header is 81 bytes long: 13 + 14 + 12 + 22 + 20. That puts StartFragment on the fragment's
  // first byte, and StartHTML/EndHTML of -1 leave only the fragment offsets to go by.
  std::string text = "Version:0.9\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:000081\r\nEndFragment:000000\r\n";
  text += fragment + "\r\n";
  // The total length, zero-padded to six digits, becomes EndFragment, so the trailing "\r\n" falls
  // inside the named span.
  text.replace(text.find("000000"), 6, std::to_string(text.size()).insert(0, 6 - std::to_string(text.size()).size(), '0'));
  ASSERT_TRUE(clipboard::Open());
  clipboard::Empty();
  clipboard::SetText(clipboard::FormatHTML, text);
  clipboard::Close();
  const QMimeData* content = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->html(), QString::fromUtf16(u"<TABLE><TR><TD>Caf&#233; \u00E9</TD></TR></TABLE>"));
}

}  // namespace
