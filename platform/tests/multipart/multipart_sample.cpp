// Posts a multipart form through the HTTP layer to a loopback server and writes the body as
// it arrived, with its content type, for Python's email parser to read back.
//   multipart_sample <folder>   writes <folder>/body.bin and <folder>/content-type.txt

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/http.h"
#include "testing/support/loopbackhttp.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: multipart_sample <folder>\n");
    return 2;
  }
  http::MultipartForm form("----VelmoraSample");
  // The values the reader checks: CR LF, the dash prefix and a forged part head inside a value.
  form.AddField("note", "line one\r\n------VelmoraSample\r\nContent-Disposition: form-data; name=\"forged\"\r\n\r\nx");
  form.AddField("empty", "");
  form.AddField("name", "Zo\xEB O'Hara");
  form.AddFile("file", "contacts.csv", "text/csv", std::string("a,b\r\n1,2\r\n\x00\xFF", 12));
  http::MultipartForm::Built built = form.Build();

  testsupport::TRawHttpServer server;
  server.AddStep("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  server.Start();
  http::Request req;
  req.Url = server.Url("/upload");
  req.TotalTimeoutMs = 30000;
  http::Response r = http::Post(req, built.Body, built.ContentType);
  server.Stop();
  if (!r.Ok() || server.Recorded().size() != 1) {
    std::fprintf(stderr, "post failed: %s\n", r.ErrorText.c_str());
    return 1;
  }
  const testsupport::RecordedRequest seen = server.Recorded()[0];
  const std::string folder = argv[1];
  std::ofstream(folder + "/body.bin", std::ios::binary) << seen.Body;
  std::ofstream(folder + "/content-type.txt", std::ios::binary) << seen.Header("Content-Type");
  return 0;
}
