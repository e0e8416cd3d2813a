// Feeds the HTTP layer whole answers as a server's bytes, over the loopback server: the status
// line and head go through the layer's header reader, then its outcome rules (the status, a
// sign-in the server asks for in clear, a body shorter than it said, an encoding). The first
// byte picks the request: bit 0 a POST instead of a GET, bit 1 credentials, bit 2 a compressed
// answer offered. Several answers, separated as testing/fuzz/ReplyFuzzing.h says, answer the
// connections in turn (a sign-in round opens another). Redirects are never followed: an
// answer's Location may name any host.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http.h"
#include "testing/fuzz/ReplyFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::UsePrivateFolders();
  // A head that promises more than comes is cut by the server's close, never by a wait.
  http::SetDefaultTimeouts(2000, 5000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::vector<std::string> answers;
  for (std::string_view part : fuzzsupport::SplitInput(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)))
    answers.emplace_back(part);
  fuzzsupport::TReplyServer& server = fuzzsupport::TReplyServer::Instance();
  server.Queue(std::move(answers));

  http::Request request;
  request.Url = server.Url("/headers");
  request.MaxRedirects = 0;
  request.AcceptCompressed = flags & 4;
  if (flags & 2) {
    request.UserName = "ann";
    request.Password = "secret-word";
  }
  const http::Response r = (flags & 1) ? http::Post(request, "a=1", "application/x-www-form-urlencoded")
                                       : http::Get(request);
  // An answer is whole and 2xx, or its error says what it was.
  if (r.Ok() && (r.Status < 200 || r.Status > 299)) std::abort();
  if (!r.Ok() && r.ErrorText.empty()) std::abort();
  // A password that went with the request never comes back in an error text, whatever the
  // server echoes.
  if ((flags & 2) && r.ErrorText.find("secret-word") != std::string::npos) std::abort();
  for (const auto& header : r.Headers) {
    if (header.first.empty() || header.first.find(':') != std::string::npos) std::abort();
    r.Header(header.first);
  }
  r.Header("Content-Type");
  r.Header("Set-Cookie");
  return 0;
}
