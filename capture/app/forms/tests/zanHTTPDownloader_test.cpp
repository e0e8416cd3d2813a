/*
 * Exercises the download progress dialog through the support layer's DownloadWithProgress: its
 * controls and progress text, a download from a loopback server into a temporary file, a 404
 * turned into an exception, and a Cancel click that stops a slowed download. Each test installs
 * ShowDownloadWithProgress as the download handler and removes it afterwards, so downloads show
 * the dialog only while a test runs.
 */
#include "capture/app/forms/zanHTTPDownloader.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "capture/app/zanHTTPDownloadSupport.h"
#include "platform/exception.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"

namespace {

class DownloadProgress : public ::testing::Test {
protected:
  void SetUp() override { SetDownloadWithProgressHandler(ShowDownloadWithProgress); }
  void TearDown() override { SetDownloadWithProgressHandler({}); }
  ostest::TempDir Dir;
};

TEST_F(DownloadProgress, TheDialogsControls) {
  TDownloadProgressForm Form;
  EXPECT_EQ(Form.windowTitle(), "Downloading...");
  EXPECT_EQ(Form.btnCancel->text(), "Cancel");
  // The gauge counts kilobytes: 2 MiB gives a maximum of 2048, and 512 KiB gives a value of 512.
  Form.DownloadProgress(512 * 1024, 2 * 1024 * 1024);
  EXPECT_EQ(Form.lblProgress->text(), "512.0 K of 2.00 M downloaded");
  EXPECT_EQ(Form.Gauge->maximum(), 2048);
  EXPECT_EQ(Form.Gauge->value(), 512);
  Form.btnCancel->click();
  EXPECT_TRUE(Form.Cancelled);
  // Once cancelled, every further progress step answers false, and that answer is what stops a
  // download.
  EXPECT_FALSE(Form.DownloadProgress(600 * 1024, 2 * 1024 * 1024));
}

TEST_F(DownloadProgress, DownloadsIntoTheFile) {
  testsupport::TLoopbackHttpServer Server;
  const std::string Body(300 * 1024, 'b');
  Server.Serve("/pellix.in", Body, "application/octet-stream");
  Server.Start();
  const std::string File = Dir / "Pellix.in";
  EXPECT_TRUE(DownloadWithProgress(Server.Url("/pellix.in"), File, "Downloading necessary components..."));
  EXPECT_EQ(ostest::ReadFile(File), Body);
}

TEST_F(DownloadProgress, AFailedDownloadRaisesItsError) {
  testsupport::TLoopbackHttpServer Server;
  Server.Serve("/other", "x");
  Server.Start();
  try {
    // Only /other is served, so the request for /pellix.in answers 404, and the error text must
    // carry that code.
    DownloadWithProgress(Server.Url("/pellix.in"), Dir / "Pellix.in", "");
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_NE(E.Message.find("404"), std::string::npos) << E.Message;
  }
}

TEST_F(DownloadProgress, CancelStopsTheDownload) {
  testsupport::TRawHttpServer Server;
  // The header promises 1,000,000 bytes but only 10,000 arrive at once; the rest waits 8 seconds,
  // which leaves time to cancel in between.
  Server.AddStep("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\nContent-Type: application/octet-stream\r\n\r\n" +
                 std::string(10000, 'x'));
  Server.AddStep(std::string(990000, 'x'), std::chrono::milliseconds(8000));
  Server.Start();
  std::string Label;
  testsupport::WhenModalShows(
      [&](QWidget* Modal) {
        auto* Form = static_cast<TDownloadProgressForm*>(Modal);
        EXPECT_EQ(Form->windowTitle(), "Downloading necessary components...");
        // Cancel once the first bytes are counted; the download pumps the events meanwhile.
        auto* Poll = new QTimer(Form);
        QObject::connect(Poll, &QTimer::timeout, Form, [&Label, Form, Poll] {
          // 10,000 bytes show as 9.8 K, so a label starting with it means the first step has been
          // counted.
          if (!Form->lblProgress->text().startsWith("9.8 K")) return;
          Poll->stop();
          Label = Form->lblProgress->text().toStdString();
          Form->btnCancel->click();
        });
        Poll->start(5);
      },
      "TDownloadProgressForm");
  const std::string File = Dir / "Pellix.in";
  EXPECT_FALSE(DownloadWithProgress(Server.Url("/pellix.in"), File, "Downloading necessary components..."));
  EXPECT_EQ(Label, "9.8 K of 976.6 K downloaded");
  // The cancelled download leaves nothing readable in the target file.
  EXPECT_FALSE(ostest::ReadFile(File).size() > 0);
  Server.Stop();
}

}  // namespace
