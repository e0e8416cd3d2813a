#include "ui/QtClipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr std::string_view kStartMarker = "<!--StartFragment-->";
constexpr std::string_view kEndMarker = "<!--EndFragment-->";

// The MIME type behind a format name; names the system does not know pass as MIME types.
QString MimeTypeOf(std::string_view Format) {
  if (Format == clipboard::FormatText) return QStringLiteral("text/plain");
  if (Format == clipboard::FormatHTML) return QStringLiteral("text/html");
  if (Format == clipboard::FormatCSV) return QString::fromLatin1(MimeVelmoraCSV);
  if (Format == clipboard::FormatCSVHeader) return QString::fromLatin1(MimeVelmoraCSVHeader);
  return QString::fromUtf8(Format.data(), static_cast<qsizetype>(Format.size()));
}

const QMimeData* DesktopContent() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

// The first line of Firefox's source address (UTF-16 on some versions, UTF-8 on others).
std::string SourceURLOf(const QMimeData& Content) {
  const QByteArray raw = Content.data(QString::fromLatin1(MimeMozillaSourceURL));
  if (raw.isEmpty()) return {};
  QString text = raw.contains('\0') && raw.size() % 2 == 0
                     ? QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2)
                     : QString::fromUtf8(raw);
  const qsizetype cut = text.indexOf(QLatin1Char('\n'));
  if (cut >= 0) text.truncate(cut);
  text.remove(QChar(0));
  return text.trimmed().toStdString();
}

// The number after a header field of the "HTML Format" text; -1 when the field is absent, not
// a number or beyond the text.
long HeaderOffset(std::string_view Text, std::string_view Name, size_t HeaderEnd) {
  const size_t at = Text.substr(0, HeaderEnd).find(Name);
  if (at == std::string_view::npos) return -1;
  size_t i = at + Name.size();
  if (i >= Text.size() || !std::isdigit(static_cast<unsigned char>(Text[i]))) return -1;
  long value = 0;
  for (; i < Text.size() && std::isdigit(static_cast<unsigned char>(Text[i])); ++i) {
    value = value * 10 + (Text[i] - '0');
    if (value > static_cast<long>(Text.size())) return -1;
  }
  return value;
}

// The HTML between the first start marker and the last end marker; without markers, the part
// the header's StartFragment and EndFragment name (the exporter's tables carry no markers);
// else all of it.
std::string FragmentOf(std::string_view HtmlFormat) {
  const size_t s = HtmlFormat.find(kStartMarker);
  const size_t e = HtmlFormat.rfind(kEndMarker);
  if (s != std::string_view::npos && e != std::string_view::npos && e >= s + kStartMarker.size())
    return std::string(HtmlFormat.substr(s + kStartMarker.size(), e - s - kStartMarker.size()));
  if (HtmlFormat.rfind("Version:", 0) == 0) {
    const size_t headerEnd = std::min(HtmlFormat.size(), HtmlFormat.find('<'));
    const long start = HeaderOffset(HtmlFormat, "StartFragment:", headerEnd);
    const long end = HeaderOffset(HtmlFormat, "EndFragment:", headerEnd);
    if (start >= 0 && end >= start) {
      std::string_view fragment = HtmlFormat.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
      while (!fragment.empty() && (fragment.back() == '\r' || fragment.back() == '\n')) fragment.remove_suffix(1);
      return std::string(fragment);
    }
  }
  return std::string(HtmlFormat);
}

}  // namespace

std::string BuildHTMLFormat(std::string_view Html, std::string_view SourceURL) {
  std::string body;
  size_t fragStart, fragEnd;
  if (Html.find(kStartMarker) != std::string_view::npos && Html.find(kEndMarker) != std::string_view::npos) {
    body.assign(Html);
    fragStart = body.find(kStartMarker) + kStartMarker.size();
    fragEnd = body.rfind(kEndMarker);
    if (fragEnd < fragStart) fragEnd = fragStart;
  } else {
    body = "<html><body>\r\n";
    body += kStartMarker;
    fragStart = body.size();
    body += Html;
    fragEnd = body.size();
    body += kEndMarker;
    body += "\r\n</body>\r\n</html>";
  }
  std::string source;
  if (!SourceURL.empty()) {
    source = "SourceURL:";
    source += SourceURL;
    source += "\r\n";
  }
  // Every offset has ten digits, so the header is as long with any values as with zeros.
  auto header = [&](size_t start) {
    char fields[160];
    std::snprintf(fields, sizeof fields,
                  "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\n"
                  "EndFragment:%010zu\r\n",
                  start, start + body.size(), start + fragStart, start + fragEnd);
    return std::string(fields) + source;
  };
  const size_t start = header(0).size();
  return header(start) + body;
}

TQtClipboard::TQtClipboard() = default;
TQtClipboard::~TQtClipboard() = default;

bool TQtClipboard::Open() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

void TQtClipboard::Close() {
  if (FPending && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::clipboard()->setMimeData(FPending.release(), QClipboard::Clipboard);
  FPending.reset();
}

bool TQtClipboard::HasFormat(std::string_view Format) const {
  const QMimeData* content = DesktopContent();
  if (!content) return false;
  if (Format == clipboard::FormatText) return content->hasText();
  if (Format == clipboard::FormatHTML) return content->hasHtml();
  return content->hasFormat(MimeTypeOf(Format));
}

std::string TQtClipboard::GetData(std::string_view Format) const {
  const QMimeData* content = DesktopContent();
  if (!content) return {};
  if (Format == clipboard::FormatText) return content->text().toStdString();
  // Qt reads the page's own character set declaration (or a byte-order mark) for text/html.
  if (Format == clipboard::FormatHTML)
    return content->hasHtml() ? BuildHTMLFormat(content->html().toStdString(), SourceURLOf(*content)) : std::string();
  return content->data(MimeTypeOf(Format)).toStdString();
}

void TQtClipboard::Empty() { FPending = std::make_unique<QMimeData>(); }

void TQtClipboard::SetData(std::string_view Format, std::string_view Utf8) {
  if (!FPending) FPending = std::make_unique<QMimeData>();
  const QString text = QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size()));
  if (Format == clipboard::FormatText) {
    FPending->setText(text);
  } else if (Format == clipboard::FormatHTML) {
    // Other programs on this desktop read bare HTML; the header stays ours.
    FPending->setHtml(QString::fromStdString(FragmentOf(Utf8)));
  } else {
    FPending->setData(MimeTypeOf(Format), QByteArray(Utf8.data(), static_cast<qsizetype>(Utf8.size())));
  }
}

bool TQtClipboard::OwnedByThisProgram() const {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::clipboard()->ownsClipboard();
}

void InitQtClipboard() { clipboard::SetBackend(std::make_shared<TQtClipboard>()); }
