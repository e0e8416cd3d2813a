/*
 * Serves a fake SOAP service for the web target tests. Start registers one POST handler for every
 * path; the handler passes the body to Answer and copies out the status, cut length and reply.
 * Answer parses the envelope, records a Call and picks the reply from the operation and the
 * String_1 message name. Envelope and ResultDocument wrap the result in one of two reply dialects.
 * The call list, import counter, kept count and reference counter are shared under lock_. The
 * destructor sets stopping_ and wakes released_, so a stalled Import can finish.
 */
#include "BondAdaptStandIn.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "components/base/codecs/zanHash.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "testing/support/soapmock.h"

namespace bondtest {

namespace {

const char* const kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const kServiceNs = "http://bowebservice.adapt.bond.example/";

bool Contains(const std::vector<int>& List, int Value) {
  return std::find(List.begin(), List.end(), Value) != List.end();
}

// Only upper-case hex digits are accepted; any other character gives -1 and makes the decode fail.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool HexBytes(const std::string& Hex, std::string& Out) {
  if (Hex.size() % 2) return false;
  Out.clear();
  for (std::size_t i = 0; i < Hex.size(); i += 2) {
    const int hi = HexValue(Hex[i]), lo = HexValue(Hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    Out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

}  // namespace

// The HashCode is laid out as 22 hex characters of salt (11 bytes), 2 for the key byte, 40
// characters of digest kept as text, then hex of the user name with every byte shifted up by the
// key. For example, with key 01 the name "a" (0x61) arrives as "62".
bool DecodeHashCode(const std::string& Hash, std::string& Salt, int& Key, std::string& Digest, std::string& UserName) {
  // 64 is the fixed head of 22 + 2 + 40 characters; an empty user name part is still accepted.
  if (Hash.size() < 64 || Hash.size() % 2) return false;
  std::string key, shifted;
  if (!HexBytes(Hash.substr(0, 22), Salt) || !HexBytes(Hash.substr(22, 2), key)) return false;
  Key = static_cast<unsigned char>(key[0]);
  Digest = Hash.substr(24, 40);
  if (!HexBytes(Hash.substr(64), shifted)) return false;
  UserName.clear();
  // The subtraction wraps within a byte, so with key 1 the byte 0x00 decodes to 0xFF.
  for (char c : shifted) UserName += static_cast<char>((static_cast<unsigned char>(c) - Key) & 0xFF);
  return true;
}

TBondAdaptStandIn::TBondAdaptStandIn() = default;

// stopping_ is set under the lock before notifying, so a stalled Import waiting on released_ sees
// it and returns before the server stops.
TBondAdaptStandIn::~TBondAdaptStandIn() {
  {
    std::lock_guard<std::mutex> g(lock_);
    stopping_ = true;
  }
  released_.notify_all();
  server_.Stop();
}

int TBondAdaptStandIn::Start() {
  // Every path is answered; kServicePath is not checked here.
  server_.Post("/.*", [this](const testsupport::HttpTestRequest& req, testsupport::HttpTestResponse& res) {
    int status = 200;
    long cut = -1;
    res.Body = Answer(req.Body, status, cut);
    res.Status = status;
    res.CutAfter = cut;
    res.ContentType = "text/xml; charset=utf-8";
  });
  return server_.Start();
}

std::string TBondAdaptStandIn::HostAndPort() const { return "127.0.0.1:" + std::to_string(server_.Port()); }

std::vector<Call> TBondAdaptStandIn::Calls() const {
  std::lock_guard<std::mutex> g(lock_);
  return calls_;
}

// Counts the recorded calls by the operation name Answer gave them; each match adds 1.
int TBondAdaptStandIn::CountOf(const std::string& Operation) const {
  int n = 0;
  for (const Call& c : Calls()) n += c.Operation == Operation;
  return n;
}

// Includes every call naming the Import message, including those answered with a stall, page,
// fault or login failure.
std::vector<std::string> TBondAdaptStandIn::Imports() const {
  std::vector<std::string> out;
  for (const Call& c : Calls())
    if (c.String1 == "US_Velmora_XELT_Import") out.push_back(c.String3);
  return out;
}

std::vector<std::string> TBondAdaptStandIn::ImportEnvelopes() const {
  std::vector<std::string> out;
  for (const Call& c : Calls())
    if (c.String1 == "US_Velmora_XELT_Import") out.push_back(c.Envelope);
  return out;
}

int TBondAdaptStandIn::KeptRecords() const {
  std::lock_guard<std::mutex> g(lock_);
  return kept_;
}

// Lower-case mode lower-cases only the operation name and wraps the result in ns2-prefixed
// elements; the result text is escaped either way.
std::string TBondAdaptStandIn::Envelope(const std::string& Operation, const std::string& Result) const {
  if (LowerCaseReplies)
    return std::string("<ns2:envelope xmlns:ns2=\"") + kEnvelopeNs + "\"><ns2:body><ns2:" + LowerCase(Operation) +
           "response><ns2:result>" + EncodeXMLText(Result) + "</ns2:result></ns2:" + LowerCase(Operation) +
           "response></ns2:body></ns2:envelope>";
  return std::string("<soapenv:Envelope xmlns:soapenv=\"") + kEnvelopeNs + "\"><soapenv:Body><ns1:" + Operation +
         "Response xmlns:ns1=\"" + kServiceNs + "\"><result>" + EncodeXMLText(Result) + "</result></ns1:" + Operation +
         "Response></soapenv:Body></soapenv:Envelope>";
}

std::string TBondAdaptStandIn::ResultDocument(const std::string& Inner) const {
  std::string doc = "<?xml version='1.0' encoding='utf-8'?><Adapt><Integration><Velmora>" + Inner +
                    "</Velmora></Integration></Adapt>";
  // The whole document is lower-cased, including the inner statuses, messages and references, so
  // "REF-1" becomes "ref-1".
  return LowerCaseReplies ? LowerCase(doc) : doc;
}

std::string TBondAdaptStandIn::Answer(const std::string& Text, int& Status, long& CutAfter) {
  Call call;
  call.Envelope = Text;
  std::unique_ptr<TElement> root;
  TElement* operation = nullptr;
  try {
    // Upper-cased names with namespaces dropped let "soapenv:Body" and "ns2:body" both match BODY;
    // the first child of the body is taken as the operation.
    root = ParseXMLString(Text, xoUpperCaseNames | xoDropNamespace | xoKeepContent);
    TElement* body = root->FindFirst("BODY");
    if (body && body->ChildCount() > 0) operation = body->GetChild(0);
  } catch (const EXML&) {
  }
  // Unparsable input is still recorded, with an empty Operation.
  if (!operation) {
    std::lock_guard<std::mutex> g(lock_);
    calls_.push_back(call);
    Status = 500;
    return testsupport::SoapFaultEnvelope("soapenv:Client", "Malformed request");
  }
  if (operation->Name == "GETVERSION") {
    call.Operation = "getVersion";
    std::lock_guard<std::mutex> g(lock_);
    calls_.push_back(call);
    // getVersion is recorded before the fault check, so a failed call still counts.
    if (FailGetVersion) {
      Status = 500;
      return testsupport::SoapFaultEnvelope("soapenv:Server", "Service unavailable");
    }
    return Envelope("getVersion", Version);
  }
  // Names other than the two known operations stay upper-cased as parsed and draw the Unknown
  // request fault below.
  call.Operation = operation->Name == "EXECUTEBOMESSAGE" ? "executeBOMessage" : operation->Name;
  call.String1 = operation->GetChildText("STRING_1");
  call.String2 = operation->GetChildText("STRING_2");
  call.String3 = operation->GetChildText("STRING_3");

  std::unique_ptr<TElement> message;
  TElement* velmora = nullptr;
  try {
    // String_3 carries its own XML message; if it does not parse or has no Integration/Velmora,
    // velmora stays null and the request draws a fault.
    message = ParseXMLString(call.String3, 0);
    velmora = message->FindPath("Integration;Velmora");
  } catch (const EXML&) {
  }
  std::string hash;
  if (velmora)
    if (TElement* h = velmora->FindPath("Authentication;HashCode")) hash = h->Text;
  std::string salt, digest, user;
  int key = 0;
  // If the HashCode cannot be decoded, UserName stays empty and HashAccepted stays false.
  if (DecodeHashCode(hash, salt, key, digest, user)) {
    call.UserName = user;
    call.HashAccepted = user == UserName && digest == SHA1HexOfText(salt + Password) && key >= 1 && key <= 127;
  }
  const bool domainOk = call.String2 == Domain;
  auto failed = [&](const std::string& why) {
    return ResultDocument("<Results><Result index=\"1\"><Status>Failed</Status><Message>" + EncodeXMLText(why) +
                          "</Message></Result></Results>");
  };

  // A unique_lock is needed because a stalled Import waits on released_, which releases the lock
  // while it waits; everything after this runs under it.
  std::unique_lock<std::mutex> g(lock_);
  calls_.push_back(call);
  if (call.Operation != "executeBOMessage" || !velmora) {
    Status = 500;
    return testsupport::SoapFaultEnvelope("soapenv:Client", "Unknown request");
  }
  // UserAuth checks the domain before the hash, so a wrong domain reports Unknown domain even with
  // a bad password.
  if (call.String1 == "US_Velmora_XELT_UserAuth") {
    if (!domainOk) return Envelope("executeBOMessage", failed("Unknown domain"));
    if (!call.HashAccepted) return Envelope("executeBOMessage", failed("Invalid user name or password"));
    std::string inner = "<Results><Result index=\"1\"><Status>" + OkStatus + "</Status><Message>Welcome</Message></Result></Results>";
    if (HasMaxRecordPerCall)
      inner += "<Configuration><MaxRecordPerCall>" + EncodeXMLText(MaxRecordPerCall) + "</MaxRecordPerCall></Configuration>";
    return Envelope("executeBOMessage", ResultDocument(inner));
  }
  if (call.String1 != "US_Velmora_XELT_Import") {
    Status = 500;
    return testsupport::SoapFaultEnvelope("soapenv:Client", "Unknown business object " + call.String1);
  }
  // Only Import messages reach here, so each one takes the next number. Stalled, paged, faulted
  // and not-logged-in imports still use up a number.
  const int number = ++imports_;
  if (Contains(StallOn, number)) {
    // The wait ends on the destructor's notify or after 30 s; the empty Results keep nothing and
    // use no reference.
    released_.wait_for(g, std::chrono::seconds(30), [this] { return stopping_; });
    return Envelope("executeBOMessage", ResultDocument("<Results/>"));
  }
  const bool cut = Contains(CutOn, number);
  if (cut) CutAfter = CutBytes;
  // A page takes precedence over a fault for the same number, and both come before the login
  // check.
  if (auto page = PageOn.find(number); page != PageOn.end()) {
    Status = page->second.first;
    return page->second.second;
  }
  if (auto fault = FaultOn.find(number); fault != FaultOn.end()) {
    Status = 500;
    return testsupport::SoapFaultEnvelope("soapenv:Server", EncodeXMLText(fault->second));
  }
  if (!domainOk || !call.HashAccepted) return Envelope("executeBOMessage", failed("Not logged in"));
  if (Contains(NoVelmoraOn, number))
    return Envelope("executeBOMessage", LowerCaseReplies ? "<adapt><integration/></adapt>" : "<Adapt><Integration/></Adapt>");

  std::vector<std::string> results;
  TElement* import = velmora->FindFirst("Import");
  for (int i = 0; import && i < import->ChildCount(); ++i) {
    TElement* data = import->GetChild(i);
    if (data->Name != "Data") continue;
    std::string name;
    // A Data element counts as a company only if its type attribute is exactly "Company";
    // otherwise the person's FamilyName is used.
    if (TElement* n = data->FindPath("OrganizationData;Name"); n && data->Attributes.Values("type") == "Company")
      name = n->Text;
    else if (TElement* f = data->FindPath("PersonalData;PersonName;FamilyName"))
      name = f->Text;
    std::string status = OkStatus, text;
    // FailImport is checked before ReferenceFor, so a name in both fails.
    if (auto it = FailImport.find(name); it != FailImport.end()) {
      status = "Failed";
      text = it->second;
    } else if (auto r = ReferenceFor.find(name); r != ReferenceFor.end()) {
      text = r->second;
    } else {
      // The counter is shared across Imports. Two Data elements in import 1 get REF-1 and REF-2,
      // and the first of import 2 gets REF-3.
      text = "REF-" + std::to_string(nextReference_++);
    }
    if (status == OkStatus && !cut) ++kept_;
    results.push_back("<Status>" + status + "</Status><Message>" + EncodeXMLText(text) + "</Message>");
  }
  // Example: with two results and IndexesOf giving {1, 1, 5}, three Result elements carry index 1,
  // 1 and 5. All three hold the first result, because 5 is out of range. With no results they are
  // empty.
  std::vector<int> indexes;
  if (auto it = IndexesOf.find(number); it != IndexesOf.end())
    indexes = it->second;
  else
    for (std::size_t i = 1; i <= results.size(); ++i) indexes.push_back(static_cast<int>(i));
  std::string inner = "<Results>";
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    // The result of a position the indexes name; a repeated or missing one reuses the first.
    const int at = indexes[i] >= 1 && indexes[i] <= static_cast<int>(results.size()) ? indexes[i] - 1 : 0;
    inner += "<Result index=\"" + std::to_string(indexes[i]) + "\">" + (results.empty() ? "" : results[at]) + "</Result>";
  }
  inner += "</Results>";
  return Envelope("executeBOMessage", ResultDocument(inner));
}

}  // namespace bondtest
