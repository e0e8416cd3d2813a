// DownloadURLToFile against loopback servers: a failed download is reported and leaves no file.
#include <gtest/gtest.h>

#include "components/base/process/kvrSysUtils.h"
#include "platform/exception.h"
#include "platform/fileutils.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/loopbackhttp.h"

namespace {

using testsupport::TLoopbackHttpServer;
using testsupport::TRawHttpServer;

// The 5000-byte body checks that a multi-block transfer arrives whole, and the User-Agent must
// equal the test program's name.
TEST(DownloadURLToFile, SavesTheBodyAndSendsTheProgramName) {
  ostest::TempDir dir;
  const std::string body(5000, 'x');  // several blocks
  std::string agent;
  TLoopbackHttpServer server;
  server.Get("/updater.info", [&](const testsupport::HttpTestRequest& req, testsupport::HttpTestResponse& res) {
    agent = req.Header("User-Agent");
    res.Body = body;
  });
  server.Start();
  const std::string file = dir / "updater.info";
  // The existing "older" content must be fully replaced.
  ostest::WriteFile(file, "older");
  EXPECT_TRUE(DownloadURLToFile(server.Url("/updater.info"), file));
  EXPECT_EQ(ostest::ReadFile(file), body);
  EXPECT_EQ(agent, "base_tests");
}

TEST(DownloadURLToFile, FailuresLeaveNoFile) {
  ostest::TempDir dir;
  TLoopbackHttpServer server;
  server.Serve("/missing", "<html>Not here</html>", "text/html", 404);
  server.Start();
  TRawHttpServer cut;
  cut.AddStep("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly a part");
  cut.Start();

  // Three ways to fail: a 404 reply, a port with nothing listening, and a reply that sends 11 of
  // the promised 1000 bytes.
  const std::string urls[] = {
      server.Url("/missing"),
      "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/x",
      cut.Url("/x"),
  };
  for (const std::string& url : urls) {
    const std::string file = dir / "download.bin";
    // A failure must also delete a file that was already there.
    ostest::WriteFile(file, "older");
    EXPECT_FALSE(DownloadURLToFile(url, file)) << url;
    EXPECT_FALSE(fileutils::FileExists(file)) << url;
    EXPECT_FALSE(DownloadURLToFile(url, file)) << url;  // also with no file there at all
    EXPECT_FALSE(fileutils::FileExists(file)) << url;
  }
}

TEST(DownloadURLToFile, AFileThatCannotBeWrittenRaises) {
  ostest::TempDir dir;
  TLoopbackHttpServer server;
  server.Serve("/a", "content");
  server.Start();
  // A destination inside a missing folder raises EInOutError instead of returning false.
  EXPECT_THROW(DownloadURLToFile(server.Url("/a"), dir / "no/such/folder/a.txt"), EInOutError);
}

}  // namespace
