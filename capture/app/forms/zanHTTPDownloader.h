#pragma once
// The progress dialog of a download: the download runs inside the dialog's modal loop, on the
// main thread, and keeps the window responsive by processing events from its progress
// callback, which is also how Cancel reaches it.

#include <QDialog>

#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

class TDownloadProgressForm : public QDialog {
  Q_OBJECT
public:
  // The modal results the dialog ends with.
  static constexpr int mrCancel = 2;
  static constexpr int mrYes = 6;
  static constexpr int mrNo = 7;

  explicit TDownloadProgressForm(QWidget* Parent = nullptr);
  ~TDownloadProgressForm() override;

  std::string URL;
  std::string FileName;
  std::string ErrorText;
  bool Cancelled = false;

  QProgressBar* Gauge = nullptr;
  QLabel* lblProgress = nullptr;
  QPushButton* btnCancel = nullptr;

  // One progress step: the gauge, the label, pending events; false once cancelled.
  bool DownloadProgress(std::int64_t Received, std::int64_t Total);

protected:
  void showEvent(QShowEvent* Event) override;
  void reject() override;

private:
  void RunDownload();
  bool FStarted = false;
};

// Shows the dialog while url downloads into fileName (caption replaces "Downloading..." when
// not empty): true when complete, false when cancelled; raises an exception with the error
// text when the download failed.
bool ShowDownloadWithProgress(const std::string& url, const std::string& fileName, const std::string& caption);

// Start-up, before the name library is ensured: downloads show this dialog, and the name
// library download's warnings and errors are message boxes.
void InitHTTPDownloader();
