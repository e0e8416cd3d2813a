#include "exporter/targets/web/tests/ErecruitStandIn.h"

#include <zlib.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "testing/support/multipartreader.h"

namespace erecruittest {

namespace {

// '+' becomes a space and %XX becomes one byte, so "a+b%26c" decodes to "a b&c". A '%' without two
// characters after it is copied as is. std::stoi reads as many hex digits as it can and throws
// std::invalid_argument when the first one is not a hex digit.
std::string FormDecode(const std::string& s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      r += ' ';
    } else if (s[i] == '%' && i + 2 < s.size()) {
      r += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      r += s[i];
    }
  }
  return r;
}

// Splits on '&' and decodes names and values. The `<=` bound also handles a trailing empty piece.
// Pieces without '=' are skipped, a repeated name keeps its last value, and an empty body gives an
// empty map. For example, "UserName=u&EntityID=300" gives two fields.
std::map<std::string, std::string> FormFields(const std::string& body) {
  std::map<std::string, std::string> fields;
  std::size_t at = 0;
  while (at <= body.size()) {
    std::size_t end = body.find('&', at);
    if (end == std::string::npos) end = body.size();
    std::string pair = body.substr(at, end - at);
    std::size_t eq = pair.find('=');
    if (eq != std::string::npos) fields[FormDecode(pair.substr(0, eq))] = FormDecode(pair.substr(eq + 1));
    at = end + 1;
  }
  return fields;
}

std::string Gzip(const std::string& text) {
  z_stream z{};
  // A windowBits value of 15 + 16 makes zlib write a gzip header and trailer rather than a raw
  // zlib stream.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // The buffer is sized from deflateBound, so a single deflate call with Z_FINISH fits all the
  // output; the string is then cut to total_out.
  std::string out(deflateBound(&z, text.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Returns the text after the first "name=" up to the next ';' or the end, so "a=1; ersid=s-42"
// gives "s-42". It returns empty when the name is missing.
std::string CookieOf(const std::string& header, const std::string& name) {
  std::size_t at = header.find(name + "=");
  if (at == std::string::npos) return {};
  at += name.size() + 1;
  std::size_t end = header.find(';', at);
  return header.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

// The data is inserted as is, without escaping, so callers pass text that is already valid XML.
std::string ListResponse(const std::string& data) {
  return "<?xml version=\"1.0\"?><ListResponse><Status>OK</Status><Data>" + data + "</Data></ListResponse>";
}
std::string ErrorResponse(const std::string& message) {
  return "<ErrorResponse><Data><Message>" + message + "</Message></Data></ErrorResponse>";
}
std::string MessageResponse(const std::string& message) {
  return "<MessageResponse><Data><Message>" + message + "</Message></Data></MessageResponse>";
}

// Routes on method and path. GET id lookup, POST authenticate, GET entities under a prefix, and
// POST import each get an answer; anything else gets a 404. Only the entities and import routes
// check for the session cookie.
StandInAnswer TErecruitStandIn::Answer(const std::string& Method, const std::string& Path, const std::string& Cookie,
                                       const std::string& Body, const std::string& ContentType) {
  const std::string root = "/VelmoraRESTServices/";
  StandInAnswer a;
  const bool signedIn = CookieOf(Cookie, kCookie) == kCookieValue;
  if (Method == "GET" && Path == root + "Lookup/InternalEntityIDs") {
    a.Status = IDLookupStatus;
    if (!IDLookupBody.empty()) {
      a.Body = IDLookupBody;
    } else {
      std::string data;
      // Each id is wrapped in spaces inside its string element, so the client has to trim them.
      for (const auto& id : IDs) data += "<string> " + id + " </string>";
      a.Body = ListResponse(data);
    }
  } else if (Method == "POST" && Path == root + "authenticate") {
    auto f = FormFields(Body);
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Every attempt is recorded before the id is checked, so refused sign-ins are recorded as
      // well.
      auths_.push_back({f["UserName"], f["Password"], f["EntityID"]});
    }
    if (f["EntityID"] == AcceptedID) {
      a.Body = MessageResponse(AcceptMessage);
      a.Headers.push_back({"Set-Cookie", std::string(kCookie) + "=" + kCookieValue + "; Path=/"});
    } else {
      a.Body = ErrorResponse(RefuseMessage);
    }
    // The gzip choice applies to both the accepting and the refusing reply.
    a.Gzip = GzipAuthenticate;
  } else if (Method == "GET" && Path.rfind(root + "Lookup/InternalEntities/", 0) == 0) {
    if (!signedIn) {
      a.Status = 403;
      a.Body = "cookie required";
    } else if (!EntitiesBody.empty()) {
      a.Body = EntitiesBody;
    } else {
      // A non-pair element comes first, so a reader of the list has to skip it.
      std::string data = "<Other>skip</Other>";
      for (const auto& [key, value] : Entities)
        data += "<SimpleKeyValuePair><Key>" + key + "</Key><Value>" + value + "</Value></SimpleKeyValuePair>";
      a.Body = ListResponse(data);
    }
  } else if (Method == "POST" && Path == root + "velmora/do/import/") {
    if (!signedIn) {
      a.Status = 403;
      a.Body = "cookie required";
      return a;
    }
    ImportCall call{ContentType, Body, {}, {}, {}};
    // Over https the body is recorded but not split, which leaves the three fields empty.
    if (!tls_) {
      for (const auto& part : testsupport::ReadMultipart(ContentType, Body)) {
        if (part.Name == "CreatedByID") call.CreatedByID = part.Data;
        if (part.Name == "EntityID") call.EntityID = part.Data;
        if (part.Name == "BatchXML") call.BatchXML = part.Data;
      }
    }
    int number;
    {
      std::lock_guard<std::mutex> guard(lock_);
      imports_.push_back(call);
      // The number counts from 1 and is taken under the lock, so concurrent imports each get a
      // distinct number. A scripted answer is returned whole, with its own status, gzip, stall,
      // cut or silence.
      number = static_cast<int>(imports_.size());
    }
    auto it = ImportAnswers.find(number);
    if (it != ImportAnswers.end()) return it->second;
    a.Body = MessageResponse("0|imported");
  } else {
    a.Status = 404;
    a.Body = "not here";
  }
  return a;
}

// `stopping_` is set under the lock and then signalled, so a responder waiting silently returns
// before Stop joins the server.
TErecruitStandIn::~TErecruitStandIn() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  released_.notify_all();
  if (raw_) raw_->Stop();
  if (server_) server_->Stop();
}

std::string TErecruitStandIn::Start(bool tls, const std::string& certFile, const std::string& keyFile) {
  tls_ = tls;
  if (!tls) {
    raw_ = std::make_unique<testsupport::TRawHttpServer>();
    raw_->SetResponder([this](const testsupport::RecordedRequest& r) {
      StandInAnswer a = Answer(r.Method, r.Path, r.Header("Cookie"), r.Body, r.Header("Content-Type"));
      // The stall is applied before silence and before the reply is built, so both can be combined
      // in one answer.
      if (a.StallMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.StallMs));
      if (a.Silent) {
        std::unique_lock<std::mutex> guard(lock_);
        released_.wait_for(guard, std::chrono::seconds(30), [this] { return stopping_; });
        return std::string();
      }
      std::string body = a.Gzip ? Gzip(a.Body) : a.Body;
      // Only status 200 gets "OK" as its reason text; every other status reads "Failed".
      std::string head = "HTTP/1.1 " + std::to_string(a.Status) + (a.Status == 200 ? " OK" : " Failed") +
                         "\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\n";
      if (a.Gzip) head += "Content-Encoding: gzip\r\n";
      for (const auto& [name, value] : a.Headers) head += name + ": " + value + "\r\n";
      // Content-Length was already computed from the full (possibly gzipped) body, so cutting it
      // afterwards leaves the declared length larger than what is sent.
      if (a.CutTo >= 0) body.resize(static_cast<std::size_t>(a.CutTo));
      return head + "\r\n" + body;
    });
    raw_->Start();
    return raw_->Url("/");
  }
  server_ = std::make_unique<testsupport::TLoopbackHttpServer>();
  // This handler passes on only the status, body and headers; Gzip, CutTo, StallMs and Silent have
  // no effect over https.
  auto handler = [this](const testsupport::HttpTestRequest& r, testsupport::HttpTestResponse& out) {
    StandInAnswer a = Answer(r.Method, r.Path, r.Header("Cookie"), r.Body, r.Header("Content-Type"));
    out.Status = a.Status;
    out.Body = a.Body;
    out.ContentType = "text/xml";
    out.Headers = a.Headers;
  };
  server_->Get(".*", handler);
  server_->Post(".*", handler);
  server_->StartTls(certFile, keyFile);
  return server_->Url("/");
}

// A copy is returned under the lock because server threads may still be appending.
std::vector<AuthCall> TErecruitStandIn::Authentications() const {
  std::lock_guard<std::mutex> guard(lock_);
  return auths_;
}

std::vector<ImportCall> TErecruitStandIn::Imports() const {
  std::lock_guard<std::mutex> guard(lock_);
  return imports_;
}

std::vector<testsupport::RecordedRequest> TErecruitStandIn::Recorded() const {
  return raw_ ? raw_->Recorded() : server_->Recorded();
}

}  // namespace erecruittest
