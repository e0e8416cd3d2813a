/*
 * Starts the clipboard holder with one temporary file per format, waits for its "held" line, then
 * ends it by closing its input. Hold writes the files into FDir and starts FProcess. Release and
 * the destructor stop it, and the destructor kills it if closing its input does not end it within
 * the deadline.
 */
#include "capture/app/desktop/tests/ClipboardHolderClient.h"

#include <QElapsedTimer>
#include <QStringList>

namespace {
constexpr int kHolderDeadlineMs = 30000;
}  // namespace

std::string TClipboardHolder::Hold(const std::map<std::string, std::string>& Formats) {
  QStringList args;
  int n = 0;
  for (const auto& [mime, text] : Formats) {
    const std::string file = FDir / ("format" + std::to_string(n++));
    ostest::WriteFile(file, text);
    args << QString::fromStdString(mime) << QString::fromStdString(file);
  }
  // The holder's errors go to the test's own output, so only stdout is read for "held".
  FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  FProcess.start(QString::fromLatin1(CLIPBOARD_HOLDER_PATH), args);
  if (!FProcess.waitForStarted(kHolderDeadlineMs)) return "the holder did not start";
  QElapsedTimer clock;
  clock.start();
  while (!FProcess.canReadLine()) {
    // An early exit reports its code: 2 for an unreadable file, 3 when the clipboard was not
    // taken.
    if (FProcess.state() == QProcess::NotRunning) return "the holder ended with " + std::to_string(FProcess.exitCode());
    if (clock.elapsed() > kHolderDeadlineMs) return "the holder did not take the clipboard";
    FProcess.waitForReadyRead(100);
  }
  return FProcess.readLine() == "held\n" ? std::string() : "the holder said something else";
}

bool TClipboardHolder::Release() {
  if (FProcess.state() == QProcess::NotRunning) return true;
  // With its input closed, the holder's read of stdin returns 0 and it quits.
  FProcess.closeWriteChannel();
  return FProcess.waitForFinished(kHolderDeadlineMs);
}

TClipboardHolder::~TClipboardHolder() {
  if (!Release()) {
    FProcess.kill();
    FProcess.waitForFinished(kHolderDeadlineMs);
  }
}
