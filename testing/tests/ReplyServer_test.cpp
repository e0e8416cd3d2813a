// The raw loopback server over TLS and without records, and the form of the answers the fuzz
// targets of server replies hand out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/http.h"
#include "testing/fuzz/ReplyFuzzing.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/rawhttpserver.h"

namespace {

TEST(RawHttpServer, AnswersOverTlsWithTheTestCertificates) {
  ostest::TempDir folder;
  // The certificate, key and CA files land in the temporary folder and go away with it.
  const testsupport::TestCertificates certificates = testsupport::WriteTestCertificates(folder.path());
  testsupport::TRawHttpServer server;
  // Echoes the request path so the body proves which request arrived; for "/a" the body "path /a"
  // is 7 bytes, the Content-Length sent.
  server.SetResponder([](const testsupport::RecordedRequest& request) {
    const std::string body = "path " + request.Path;
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  });
  server.StartTls(certificates.CertFile, certificates.KeyFile);
  // rfind at position 0 is a prefix test: the URL must be https on the loopback address.
  ASSERT_EQ(server.Url("/a").rfind("https://127.0.0.1:", 0), 0u) << server.Url("/a");
  http::Request request;
  request.Url = server.Url("/a");
  // Trusting the test CA is what lets the server's certificate verify for this request.
  request.CaBundle = certificates.CaFile;
  const http::Response r = http::Get(request);
  ASSERT_TRUE(r.Ok()) << r.ErrorText;
  EXPECT_EQ(r.Body, "path /a");
  ASSERT_EQ(server.Recorded().size(), 1u);
  EXPECT_EQ(server.Recorded()[0].Path, "/a");

  // A client that trusts only the system's CAs gets no answer.
  request.CaBundle.clear();
  // No default bundle may be set, or the request below would not rely on the system's CAs alone.
  ASSERT_EQ(http::GetCaBundle(), "");
  const http::Response refused = http::Get(request);
  EXPECT_EQ(refused.Code, http::Error::Tls) << refused.ErrorText;
}

TEST(RawHttpServer, KeepsNoRecordsWhenTold) {
  testsupport::TRawHttpServer server;
  // Set before Start, so no request of this server is ever recorded.
  server.KeepRecords(false);
  server.SetResponder([](const testsupport::RecordedRequest&) {
    return std::string("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
  });
  server.Start();
  http::Request request;
  request.Url = server.Url("/b");
  EXPECT_EQ(http::Get(request).Status, 204);
  // The connection is still counted when records are off.
  EXPECT_EQ(server.ConnectionCount(), 1);
  EXPECT_TRUE(server.Recorded().empty());
}

// Each expected answer is written "status|body"; "500 <Fault/>" becomes status 500 with body
// "<Fault/>".
TEST(ReplyFuzzing, AnAnswerTakesItsStatusFromTwoHundredOn) {
  struct Case {
    const char* input;
    std::vector<std::string> expected;  // status line and body of each answer
  } cases[] = {
      {"", {"200|"}},
      {"<a/>", {"200|<a/>"}},
      {"500 <Fault/>", {"500|<Fault/>"}},
      {"404 ", {"404|"}},
      {"599 x", {"599|x"}},
      // No interim answers, and no status that is not three digits and a space.
      {"100 x", {"200|100 x"}},
      {"600 x", {"200|600 x"}},
      {"50 x", {"200|50 x"}},
      {"500x", {"200|500x"}},
      {"2a0 x", {"200|2a0 x"}},
      {"one\n=====\n401 two\n=====\n", {"200|one", "401|two", "200|"}},
      {"a\n====\nb", {"200|a\n====\nb"}},
  };
  // The third case splits at each line of five '=' into three answers, the last one empty and so
  // "200|"; four '=' do not split.
  for (const Case& c : cases) {
    const std::vector<std::string> answers = fuzzsupport::SplitAnswers(c.input, "text/xml");
    ASSERT_EQ(answers.size(), c.expected.size()) << c.input;
    for (size_t i = 0; i < answers.size(); ++i) {
      const std::string& expected = c.expected[i];
      // The first three characters are the status, the body starts after the '|' at index 3.
      const std::string status = expected.substr(0, 3), body = expected.substr(4);
      // Rebuilds the exact reply expected: reason "Fuzz", the content type passed in and the
      // body's length.
      const std::string head = "HTTP/1.1 " + status + " Fuzz\r\nContent-Type: text/xml\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
      EXPECT_EQ(answers[i], head + body) << c.input << " #" << i;
    }
  }
}

}  // namespace
