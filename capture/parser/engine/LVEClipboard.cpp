/*
 * Takes one capture's content from the clipboard. The clipboard is opened with retries, and the
 * first format present is read, in the order CSV, HTML, plain text. Its line ends are then made CR
 * LF. ClipboardHasCaptureContent checks the same three formats without reading them.
 * ReadClipboardContent needs the clipboard already open, and CloseClipboardNow closes it
 * afterwards.
 */
#include "capture/parser/engine/LVEClipboard.h"

#include <chrono>
#include <thread>

#include "capture/parser/engine/LVECommonTypes.h"
#include "platform/clipboard.h"

// attempt starts at 1 and is raised before the test, so a limit of 4 allows three opens; because
// the loop is do-while, a limit of 1 or less still tries once.
bool OpenClipboardWithRetries(int AttemptLimit, int Pause) {
  int attempt = 1;
  bool opened = false;
  do {
    opened = clipboard::Open();
    if (!opened) {
      std::this_thread::sleep_for(std::chrono::milliseconds(Pause));
      PumpApplicationMessages();
    }
    ++attempt;
  } while (!opened && attempt < AttemptLimit);
  return opened;
}

// The reserve adds a sixteenth for the inserted CRs. Example: "a\rb\nc\r\n" becomes
// "a\r\nb\r\nc\r\n".
std::string MakeCRLFLineEnds(const std::string& Text) {
  std::string out;
  out.reserve(Text.size() + Text.size() / 16);
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r') {
      out += "\r\n";
      // Skipping the LF after a CR keeps an existing CR LF as one line end instead of two.
      if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// The else-if chain makes CSV win over HTML and HTML over text, so exactly one field and its flag
// are set.
std::unique_ptr<TClipboardContent> ReadClipboardContent() {
  auto content = std::make_unique<TClipboardContent>();
  if (clipboard::IsFormatAvailable(clipboard::FormatCSV)) {
    std::string header;
    if (clipboard::IsFormatAvailable(clipboard::FormatCSVHeader)) header = clipboard::GetText(clipboard::FormatCSVHeader);
    // A header row that does not end its line would run into the first data row.
    if (!header.empty() && header.back() != '\r' && header.back() != '\n') header += "\r\n";
    // The header is joined before normalising, so the CR LF added to it is not converted a second
    // time.
    content->CSV = MakeCRLFLineEnds(header + clipboard::GetText(clipboard::FormatCSV));
    content->HasCSV = true;
  } else if (clipboard::IsFormatAvailable(clipboard::FormatHTML)) {
    content->HTML = MakeCRLFLineEnds(clipboard::GetText(clipboard::FormatHTML));
    content->HasHTML = true;
  } else if (clipboard::IsFormatAvailable(clipboard::FormatText)) {
    content->Text = MakeCRLFLineEnds(clipboard::GetText(clipboard::FormatText));
    content->HasText = true;
  } else {
    // The content made above is freed here by its unique_ptr.
    return nullptr;
  }
  return content;
}

bool ClipboardHasCaptureContent() {
  return clipboard::IsFormatAvailable(clipboard::FormatCSV) || clipboard::IsFormatAvailable(clipboard::FormatHTML) ||
         clipboard::IsFormatAvailable(clipboard::FormatText);
}

void CloseClipboardNow() { clipboard::Close(); }
