/*
 * Shows a modal dialog that runs a download inside its own event loop on the main thread. When the
 * dialog is first shown it queues RunDownload, which hands DownloadProgress to
 * http::DownloadToFile as the progress callback. Each call updates the gauge and label, processes
 * pending events so that Cancel and closing the window take effect, and answers whether to go on.
 * RunDownload then ends the dialog with mrYes, mrNo or mrCancel, which ShowDownloadWithProgress
 * turns into true, an exception carrying ErrorText, or false. InitHTTPDownloader installs that
 * function as the download handler.
 */
#include "capture/app/forms/zanHTTPDownloader.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "capture/app/zanHTTPDownloadSupport.h"
#include "capture/app/zanPellixDownloader.h"
#include "platform/exception.h"
#include "platform/http.h"
#include "ui/uiStrings.h"

TDownloadProgressForm::TDownloadProgressForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("DownloadProgressForm");
  setWindowTitle("Downloading...");
  setModal(true);
  auto* Layout = new QVBoxLayout(this);
  Gauge = new QProgressBar(this);
  Gauge->setObjectName("Gauge");
  Gauge->setTextVisible(false);
  // A range of 0 to 0 shows a busy bar until the first progress step sets the real range.
  Gauge->setRange(0, 0);
  // The bar in the highlight colour of the palette.
  QPalette Colours = Gauge->palette();
  Colours.setColor(QPalette::Highlight, palette().color(QPalette::Highlight));
  Gauge->setPalette(Colours);
  lblProgress = new QLabel(this);
  lblProgress->setObjectName("lblProgress");
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  Layout->addWidget(Gauge);
  Layout->addWidget(lblProgress);
  Layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
  setMinimumWidth(360);
  // The click only sets the flag; the download sees it at its next progress step.
  connect(btnCancel, &QPushButton::clicked, this, [this] { Cancelled = true; });
}

TDownloadProgressForm::~TDownloadProgressForm() = default;

void TDownloadProgressForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The download starts once the modal loop runs.
  if (!FStarted) {
    FStarted = true;
    // A zero timer runs once exec's loop is running, so done can end that loop; FStarted keeps a
    // second show from starting another download.
    QTimer::singleShot(0, this, [this] { RunDownload(); });
  }
}

void TDownloadProgressForm::reject() {
  // Closing the window asks the download to stop; the dialog ends when it has.
  Cancelled = true;
}

bool TDownloadProgressForm::DownloadProgress(std::int64_t Received, std::int64_t Total) {
  // Negative values become 0, and values above 32 bits become UINT32_MAX, before formatting.
  const auto Clamp = [](std::int64_t N) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(N, 0, UINT32_MAX));
  };
  // An unknown (negative) total becomes 0, which keeps the bar busy and shows the total as 0.
  const std::int64_t KnownTotal = std::max<std::int64_t>(Total, 0);
  // The bar counts kilobytes, so that every size fits its range.
  Gauge->setRange(0, static_cast<int>(KnownTotal / 1024));
  Gauge->setValue(static_cast<int>(std::min(Received, KnownTotal) / 1024));
  lblProgress->setText(ToQString(FormatProgressText(Clamp(Received), Clamp(KnownTotal)) + " downloaded"));
  QApplication::processEvents();
  return !Cancelled;
}

void TDownloadProgressForm::RunDownload() {
  try {
    http::Request Request;
    Request.Url = URL;
    Request.TotalTimeoutMs = kProgressDownloadTimeoutMs;
    Request.MaxBodyBytes = kProgressDownloadMaxBytes;
    Request.Progress = [this](std::int64_t Received, std::int64_t Total) { return DownloadProgress(Received, Total); };
    const http::Response Response = http::DownloadToFile(Request, FileName);
    // A cancellation the user asked for is no error. Any other failure keeps its text, and that
    // text is what selects mrNo below.
    if (!Response.Ok() && !(Response.Code == http::Error::Cancelled && Cancelled)) ErrorText = Response.ErrorText;
  } catch (const std::exception& E) {
    ErrorText = E.what();
    // An empty message would otherwise be read as success.
    if (ErrorText.empty()) ErrorText = "The download failed";
  }
  // A cancel wins over an error recorded in the same run.
  done(Cancelled ? mrCancel : !ErrorText.empty() ? mrNo : mrYes);
}

bool ShowDownloadWithProgress(const std::string& url, const std::string& fileName, const std::string& caption) {
  TDownloadProgressForm Form;
  Form.URL = url;
  Form.FileName = fileName;
  if (!caption.empty()) Form.setWindowTitle(ToQString(caption));
  const int Result = Form.exec();
  if (Result == TDownloadProgressForm::mrYes) return true;
  if (Result == TDownloadProgressForm::mrNo) throw Exception(Form.ErrorText);
  return false;
}

void InitHTTPDownloader() {
  SetDownloadWithProgressHandler(ShowDownloadWithProgress);
  TPellixDownloaderMessages Messages;
  Messages.ShowWarning = [](const std::string& Text) {
    QMessageBox::warning(nullptr, QGuiApplication::applicationDisplayName(), ToQString(Text), QMessageBox::Ok);
  };
  Messages.ShowError = [](const std::string& Text) {
    QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(), ToQString(Text), QMessageBox::Ok);
  };
  SetPellixDownloaderMessages(std::move(Messages));
}
