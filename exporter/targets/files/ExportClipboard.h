#pragma once
// Handing an export's text to the clipboard. The clipboard belongs to the main thread, and the
// export body runs on the stage thread, so the writing is sent to the main thread and the
// exporter waits for it; a failure comes back to the exporter as the export's error.

#include <string>
#include <utility>
#include <vector>

#include "platform/exception.h"

// The clipboard could not be opened (another program holds it, or there is no desktop).
VELMORA_EXCEPTION(EClipboardException, Exception);

// Empties the clipboard and puts each (format, Windows-1252 text) pair on it, in one opening.
// Raises EClipboardException "Cannot open clipboard" when it cannot be opened.
void PutTextsOnClipboard(const std::vector<std::pair<std::string, std::string>>& Items);
