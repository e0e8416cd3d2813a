/*
 * Runs a loopback HTTPS server that imitates Google's ClientLogin sign-in, its captcha image and
 * the contacts and groups feeds for tests in the same process. Install registers the handlers, and
 * each one takes lock_ while it changes the counters, tokens and recorded bodies that the copying
 * getters hand to test threads. A sign-in that passes every check sets token_, and FeedAllowed
 * then demands that token in each feed request's Authorization header. Contact posts are numbered
 * from 1 by contacts_, and that number selects any stall, error page, status or cut the test
 * arranged.
 */
#include "GmailStandIn.h"

#include <zlib.h>

#include <atomic>
#include <memory>

#include "components/base/settings/zanSimpleXML.h"

namespace gmailtest {

namespace {

std::string Xg(const std::string& s) { return EncodeXMLText(s); }

// Yields an empty string for a missing parameter, so an absent field compares like an empty one.
std::string Param(const testsupport::HttpTestRequest& Request, const std::string& Name) {
  auto it = Request.Params.find(Name);
  return it == Request.Params.end() ? std::string() : it->second;
}

void PutBigEndian(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// Writes one PNG chunk as length, four-byte type, data and a CRC-32 taken over type plus data but
// not the length; for IEND the CRC covers only the four type letters.
void PngChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  PutBigEndian(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                static_cast<uInt>(typed.size()))));
}

const char* const kFeedRoot = "<feed xmlns=\"http://www.w3.org/2005/Atom\" xmlns:gd=\"http://schemas.google.com/g/2005\" "
                              "xmlns:gContact=\"http://schemas.google.com/contact/2008\">";

}  // namespace

// Builds the raw rows as one zero byte per row plus three bytes per pixel, deflates them with zlib
// and wraps the result in IHDR, IDAT and IEND chunks; 4 x 3 gives 3 rows of 13 bytes, 39 raw
// bytes.
std::string TGmailStandIn::Png(int width, int height) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    for (int x = 0; x < width; ++x) raw += std::string("\x80\x20\x20", 3);
  }
  // compressBound gives the worst-case size; compress lowers size to the bytes written, and resize
  // trims the buffer to that.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  packed.resize(size);
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);
  PngChunk(out, "IHDR", header);
  PngChunk(out, "IDAT", packed);
  PngChunk(out, "IEND", "");
  return out;
}

TGmailStandIn::TGmailStandIn() = default;

// Opens the gate first so a contact handler held in Stall.Hold returns before the server stops.
TGmailStandIn::~TGmailStandIn() {
  Stall.Open();
  server_.Stop();
}

// Routes are installed before the server starts, so no request can arrive ahead of its handler.
int TGmailStandIn::Start(const std::string& certFile, const std::string& keyFile) {
  Install();
  return server_.StartTls(certFile, keyFile);
}

std::string TGmailStandIn::Address() const { return "https://127.0.0.1:" + std::to_string(server_.Port()); }

std::vector<std::string> TGmailStandIn::LoginBodies() const {
  std::lock_guard<std::mutex> g(lock_);
  return loginBodies_;
}
std::vector<std::string> TGmailStandIn::ContactEntries() const {
  std::lock_guard<std::mutex> g(lock_);
  return contactEntries_;
}
std::vector<std::string> TGmailStandIn::GroupEntries() const {
  std::lock_guard<std::mutex> g(lock_);
  return groupEntries_;
}
std::string TGmailStandIn::LastFeedUser() const {
  std::lock_guard<std::mutex> g(lock_);
  return feedUser_;
}
std::string TGmailStandIn::CurrentToken() const {
  std::lock_guard<std::mutex> g(lock_);
  return token_;
}
std::string TGmailStandIn::CurrentCaptchaToken() const {
  std::lock_guard<std::mutex> g(lock_);
  return captchaToken_;
}
int TGmailStandIn::Challenges() const {
  std::lock_guard<std::mutex> g(lock_);
  return challenges_;
}

std::string TGmailStandIn::GroupEntry(const StandInGroup& Group) const {
  std::string e = "<entry><id>" + Xg(Group.Id) + "</id><title>" + Xg(Group.Title) + "</title>";
  if (Group.System) e += "<gContact:systemGroup id=\"" + Xg(Group.Title) + "\"/>";
  return e + "</entry>";
}

// Records the body before any check, so LoginBodies includes refused sign-ins. The order of checks
// decides the answer: a wrong accountType or service gets 400 before any LoginAnswer mode applies,
// and under CaptchaRequired a right captcha answer still needs the right password.
void TGmailStandIn::AnswerLogin(const testsupport::HttpTestRequest& Request, testsupport::HttpTestResponse& Response) {
  std::lock_guard<std::mutex> g(lock_);
  loginBodies_.push_back(Request.Body);
  // True only for the current, non-empty captcha token; a token from an earlier challenge no
  // longer matches.
  const bool answered = !captchaToken_.empty() && Param(Request, "logintoken") == captchaToken_ &&
                        Param(Request, "logincaptcha") == CaptchaAnswer;
  // Each challenge issues a fresh token from the counter: the first is ctok-1, with image path
  // Captcha?ctoken=ctok-1.
  auto challenge = [&] {
    ++challenges_;
    captchaToken_ = "ctok-" + std::to_string(challenges_);
    Response.Status = 403;
    Response.Body = "Url=https://www.google.com/login/captcha\nError=CaptchaRequired\nCaptchaToken=" + captchaToken_ +
                    "\nCaptchaUrl=Captcha?ctoken=" + captchaToken_ + "\n";
  };
  if (Param(Request, "accountType") != "GOOGLE" || Param(Request, "service") != "cp") {
    Response.Status = 400;
    Response.Body = "Error=BadRequest\n";
    return;
  }
  if (Login == LoginAnswer::ErrorValue) {
    Response.Status = 403;
    Response.Body = "Error=" + ErrorValue + "\n";
    return;
  }
  if (Login == LoginAnswer::NoAuth) {
    Response.Body = "SID=x\nLSID=y\n";
    return;
  }
  if (Login == LoginAnswer::CaptchaRequired && !answered) {
    challenge();
    return;
  }
  if (Param(Request, "Passwd") != Password) {
    Response.Status = 403;
    Response.Body = "Error=BadAuthentication\n";
    return;
  }
  // The token holds a running count and the port, e.g. tok1-4433 for the first success on port
  // 4433. Clearing captchaToken_ makes the image route answer 404 until the next challenge.
  token_ = "tok" + std::to_string(++tokens_) + "-" + std::to_string(server_.Port());
  captchaToken_.clear();
  Response.Body = "SID=s\r\nLSID=l\r\nAuth=" + token_ + "\r\n";
}

// Callers hold lock_. Only the token handed out last passes, so an older token is refused, and
// before any sign-in every feed request gets 401.
bool TGmailStandIn::FeedAllowed(const testsupport::HttpTestRequest& Request, testsupport::HttpTestResponse& Response) {
  if (Request.Header("GData-Version") != "2" || token_.empty() ||
      Request.Header("Authorization") != "GoogleLogin auth=" + token_) {
    Response.Status = 401;
    Response.Body = "<HTML><BODY>Token invalid</BODY></HTML>";
    Response.ContentType = "text/html";
    return false;
  }
  if (!Request.Matches.empty()) feedUser_ = Request.Matches.back();
  return true;
}

void TGmailStandIn::Install() {
  server_.Post("/accounts/ClientLogin", [this](const testsupport::HttpTestRequest& req,
                                               testsupport::HttpTestResponse& res) { AnswerLogin(req, res); });
  // The image width grows by 4 with each challenge, so the second challenge gives an 8 x 3 PNG.
  server_.Get("/accounts/Captcha", [this](const testsupport::HttpTestRequest& req, testsupport::HttpTestResponse& res) {
    std::lock_guard<std::mutex> g(lock_);
    if (Param(req, "ctoken") != captchaToken_ || captchaToken_.empty()) {
      res.Status = 404;
      return;
    }
    res.ContentType = "image/png";
    res.Body = Png(4 * challenges_, 3);
  });
  server_.Get("/m8/feeds/groups/([^/]+)/full", [this](const testsupport::HttpTestRequest& req,
                                                       testsupport::HttpTestResponse& res) {
    std::lock_guard<std::mutex> g(lock_);
    if (!FeedAllowed(req, res)) return;
    res.ContentType = "application/atom+xml";
    std::string feed = kFeedRoot;
    feed += "<id>groups</id><title>Groups</title>";
    for (const StandInGroup& group : Groups) feed += GroupEntry(group);
    res.Body = feed + "</feed>";
  });
  server_.Post("/m8/feeds/groups/([^/]+)/full", [this](const testsupport::HttpTestRequest& req,
                                                        testsupport::HttpTestResponse& res) {
    std::lock_guard<std::mutex> g(lock_);
    groupEntries_.push_back(req.Body);
    if (!FeedAllowed(req, res)) return;
    std::string title;
    try {
      title = ParseXMLString(req.Body, 0)->GetChildText("title");
    } catch (const EXML&) {
      res.Status = 400;
      return;
    }
    // Created groups get ids ending n1, n2 and so on, and are appended to Groups, so later group
    // feeds list them.
    StandInGroup group{"http://www.google.com/m8/feeds/groups/made/base/n" + std::to_string(++groupsMade_), title, false};
    Groups.push_back(group);
    res.Status = 201;
    res.ContentType = "application/atom+xml";
    // substr(6) drops the leading "<entry", so the namespace attribute goes into the same opening
    // tag.
    res.Body = "<entry xmlns=\"http://www.w3.org/2005/Atom\"" + GroupEntry(group).substr(6);
  });
  server_.Post("/m8/feeds/contacts/([^/]+)/full", [this](const testsupport::HttpTestRequest& req,
                                                          testsupport::HttpTestResponse& res) {
    // unique_lock lets the stall branch release lock_ before blocking, so getters and other
    // handlers keep working while a post is held.
    std::unique_lock<std::mutex> g(lock_);
    contactEntries_.push_back(req.Body);
    if (!FeedAllowed(req, res)) return;
    // Counts only posts that passed FeedAllowed, while contactEntries_ also holds refused ones; n
    // is checked for stall, page, status, then a 201 entry that may be cut.
    const int n = ++contacts_;
    if (StallContact == n) {
      g.unlock();
      Stall.Hold();
      return;
    }
    if (auto page = ContactPages.find(n); page != ContactPages.end()) {
      res.Status = page->second.first;
      res.ContentType = "text/html";
      res.Body = page->second.second;
      return;
    }
    if (auto status = ContactStatus.find(n); status != ContactStatus.end()) {
      res.Status = status->second;
      res.Body = "Internal error";
      return;
    }
    res.Status = 201;
    res.ContentType = "application/atom+xml";
    res.Body = "<entry xmlns=\"http://www.w3.org/2005/Atom\"><id>http://www.google.com/m8/feeds/contacts/c/base/" +
               std::to_string(n) + "</id><title>t</title></entry>";
    if (auto cut = CutContact.find(n); cut != CutContact.end()) res.CutAfter = cut->second;
  });
}

std::string FreshAccount(const std::string& Domain) {
  static std::atomic<int> next{1};
  return "user" + std::to_string(next++) + "@" + Domain;
}

}  // namespace gmailtest
