/*
 * Runs the clipboard writing on the main thread in one opening, and closes the clipboard whether
 * the writing succeeds or raises, before the error is raised again.
 */
#include "exporter/targets/files/ExportClipboard.h"

#include "platform/clipboard.h"
#include "platform/mainthread.h"

void PutTextsOnClipboard(const std::vector<std::pair<std::string, std::string>>& Items) {
  // Items is captured by reference; the sending thread waits for the main thread, so the vector
  // outlives the call.
  mainthread::Send([&Items] {
    if (!clipboard::Open()) throw EClipboardException("Cannot open clipboard");
    try {
      clipboard::Empty();
      for (const auto& [format, text] : Items) clipboard::SetText(format, text);
    } catch (...) {
      clipboard::Close();
      throw;
    }
    clipboard::Close();
  });
}
