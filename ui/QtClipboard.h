#pragma once
// The desktop's clipboard behind platform/clipboard, on QClipboard. The system's formats map to
// MIME types: plain text to text/plain, "HTML Format" to text/html, "CSV" and "CSV_H" to the
// program's own application/x-velmora-csv and application/x-velmora-csv-h (UTF-8 bytes).
//
// Browsers on this desktop put bare HTML on the clipboard, without the header of the Windows
// "HTML Format"; reading builds that form around it (offsets, the page's address in its
// "SourceURL:" line when the browser gave one, the fragment markers), so the capture reads the
// same thing on every desktop.

#include <memory>
#include <string>
#include <string_view>

#include "platform/clipboard.h"

class QMimeData;

inline constexpr const char* MimeVelmoraCSV = "application/x-velmora-csv";
inline constexpr const char* MimeVelmoraCSVHeader = "application/x-velmora-csv-h";
// Where Firefox puts the address of the page a selection came from.
inline constexpr const char* MimeMozillaSourceURL = "text/x-moz-url-priv";

class TQtClipboard : public clipboard::TClipboardBackend {
public:
  TQtClipboard();
  ~TQtClipboard() override;

  // Always succeeds while the application runs: QClipboard has no holder to wait for.
  bool Open() override;
  // Hands what was written since Empty to the desktop.
  void Close() override;
  bool HasFormat(std::string_view Format) const override;
  std::string GetData(std::string_view Format) const override;
  void Empty() override;
  void SetData(std::string_view Format, std::string_view Utf8) override;
  // The desktop's selection is held by this process: a copy in one of its windows.
  bool OwnedByThisProgram() const override;

private:
  std::unique_ptr<QMimeData> FPending;
};

// Start-up step of the capture program: installs the desktop's clipboard.
void InitQtClipboard();

// The Windows "HTML Format" text of an HTML selection (UTF-8), with its source address line when
// SourceURL is not empty. HTML that already carries the fragment markers is kept as it is.
std::string BuildHTMLFormat(std::string_view Html, std::string_view SourceURL);
