#pragma once
// One capture's snapshot of the clipboard, in its richest form: a spreadsheet's CSV with its
// header row, else the HTML of a browser selection, else plain text.
//
// The texts arrive in Windows-1252 (the clipboard layer decodes the desktop's UTF-8, so the
// accented letters of an "HTML Format" selection keep their meaning), with every line ending
// in CR LF, whatever the program that put them there used.

#include <memory>
#include <string>

class TClipboardContent {
public:
  std::string HTML;  // the "HTML Format" text, header included
  bool HasHTML = false;
  std::string Text;
  bool HasText = false;
  std::string CSV;  // the "CSV_H" header text, then the "CSV" text
  bool HasCSV = false;
};

// Opens the clipboard with AttemptLimit - 1 attempts, sleeping Pause milliseconds and pumping
// the program's messages after each failed one (the last included). The engine asks for 4 and
// 50: three attempts, about 150 ms.
bool OpenClipboardWithRetries(int AttemptLimit, int Pause);
// The content of the open clipboard, null when it holds none of the formats. The caller owns it
// and closes the clipboard.
std::unique_ptr<TClipboardContent> ReadClipboardContent();
// Whether the clipboard holds a format ReadClipboardContent reads: CSV (with or without its
// CSV_H header row; a header alone is nothing to capture), HTML or plain text. It needs the
// clipboard not to be open, so the commands' enabling pass may ask at any time.
bool ClipboardHasCaptureContent();
void CloseClipboardNow();

// Every lone LF and lone CR of Text made CR LF.
std::string MakeCRLFLineEnds(const std::string& Text);
