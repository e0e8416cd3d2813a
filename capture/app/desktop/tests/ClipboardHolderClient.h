#pragma once
// The test's side of clipboard_holder, the other program on the desktop that puts content on
// the clipboard and holds it (ClipboardHolder.cpp): the content a person copied somewhere else.

#include <QProcess>

#include <map>
#include <string>

#include "testing/support/os_test_helpers.h"

class TClipboardHolder {
public:
  // Formats: MIME type -> UTF-8 content. Empty when it holds the clipboard, else why not.
  std::string Hold(const std::map<std::string, std::string>& Formats);
  // The holder ends; with no clipboard manager on the display its content goes with it.
  bool Release();
  ~TClipboardHolder();

private:
  ostest::TempDir FDir;
  QProcess FProcess;
};
