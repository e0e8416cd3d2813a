/*
 * Serves the tests an XML-RPC service over TLS, answering calls posted to kEndPoint from in-memory
 * tables of struct records. The handler registered in the constructor parses each call, then
 * records it and counts it per method under lock_. It lets the test's Override answer first and
 * otherwise falls back to Answer, which reads and changes tables_, nextId_ and memberships_ while
 * lock_ is held. Tests seed records with AddRecord, AddCampaign and AddGroup before Start, and
 * read back what happened through Calls, Records, FindRecord and Memberships. TInfusionTestSite
 * points the connection unit at the server's port and undoes that when freed, and ValueText and
 * CallText print a call as one line.
 */
#include "InfusionStandIn.h"

#include <chrono>
#include <atomic>
#include <cstdio>

#include "exporter/targets/web/Tova_InfusionCRM.h"
#include "platform/http.h"

namespace infusiontest {

namespace {

// Wraps one integer as an XML-RPC response; add and update answer the record's Id with it.
std::string IntAnswer(int64_t Value) { return XmlRpcResponse("<value><int>" + std::to_string(Value) + "</int></value>"); }

// Yields nullptr when the call carries fewer parameters, so each handler answers a missing
// parameter with a fault rather than indexing past the end.
const TRpcValue* Param(const XmlRpcTestCall& Call, size_t Index) {
  return Index < Call.Params.size() ? &Call.Params[Index] : nullptr;
}

// Sets a struct member, replacing one of that name.
void SetMember(TRpcValue& Record, const std::string& Name, const TRpcValue& Value) {
  // Linear search by name: when a struct sent to add or update names a member twice, the later
  // value wins, and the member keeps the position of its first appearance.
  for (size_t i = 0; i < Record.MemberNames.size(); ++i)
    if (Record.MemberNames[i] == Name) {
      Record.MemberValues[i] = Value;
      return;
    }
  Record.Add(Name, Value);
}

// The record's fields that are named, those it has, in the order named.
TRpcValue Pick(const TRpcValue& Record, const TRpcValue& Names) {
  // Names the record lacks are skipped rather than given as empty, so Names ["Id", "Email"] on a
  // record holding only Id yields {Id}; each name is read with AsString.
  TRpcValue out = TRpcValue::Struct();
  for (const TRpcValue& name : Names.Items)
    if (const TRpcValue* v = Record.Member(name.AsString())) out.Add(name.AsString(), *v);
  return out;
}

}  // namespace

TInfusionStandIn::TInfusionStandIn() {
  // Override is copied under lock_ and called after the lock is released, so an override may
  // itself call Calls or Records without deadlocking on the non-recursive mutex.
  server_.Post(kEndPoint, [this](const testsupport::HttpTestRequest& request, testsupport::HttpTestResponse& response) {
    XmlRpcTestCall call = testsupport::ReadXmlRpcCall(request.Body);
    call.Request = request;
    // Counted from 1 per method before the override runs, so the third DataService.add arrives
    // with occurrence 3; calls whose body could not be read are recorded and counted as well.
    int occurrence = 0;
    std::function<std::optional<TAnswer>(const XmlRpcTestCall&, int)> override;
    {
      std::lock_guard<std::mutex> guard(lock_);
      calls_.push_back(call);
      occurrence = ++occurrences_[call.Method];
      override = Override;
    }
    response.ContentType = "text/xml";
    // A body the reader could not parse is answered 400 with the reader's error text, and the
    // override is not consulted.
    if (!call.Error.empty()) {
      response.Status = 400;
      response.Body = call.Error;
      return;
    }
    if (override) {
      if (std::optional<TAnswer> answer = override(call, occurrence)) {
        // The wait releases lock_, so other calls go on while this one is held; it ends when the
        // destructor sets stopping_ or after 30 seconds, then sends the override's answer.
        if (answer->Stall) {
          std::unique_lock<std::mutex> g(lock_);
          released_.wait_for(g, std::chrono::seconds(30), [this] { return stopping_; });
        }
        response.Status = answer->Status;
        response.Body = answer->Body;
        response.CutAfter = answer->CutAfter;
        return;
      }
    }
    // Reached when there is no override or it returned nullopt; lock_ is held for all of Answer
    // because it changes the shared tables and counters.
    std::lock_guard<std::mutex> guard(lock_);
    response.Body = Answer(call);
  });
}

TInfusionStandIn::~TInfusionStandIn() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // stopping_ is set under the lock before notify_all, so a stalled handler whose predicate is
    // checked afterwards sees it and returns instead of waiting out its 30 seconds.
    stopping_ = true;
  }
  released_.notify_all();
  server_.Stop();
}

int TInfusionStandIn::Start(const std::string& CertFile, const std::string& KeyFile) {
  return server_.StartTls(CertFile, KeyFile);
}

// A given Id is stored as is and does not advance nextId_; otherwise the record gets Id first and
// then the fields in their given order, e.g. with nextId_ at 1000 it gets 1000 and the next one
// 1001.
int32_t TInfusionStandIn::AddRecord(const std::string& Table, TRpcValue Fields) {
  std::lock_guard<std::mutex> guard(lock_);
  int32_t id = 0;
  if (const TRpcValue* given = Fields.Member("Id")) id = static_cast<int32_t>(given->AsInteger());
  else {
    id = nextId_++;
    TRpcValue record = TRpcValue::Struct();
    record.Add("Id", TRpcValue::Int(id));
    for (size_t i = 0; i < Fields.MemberNames.size(); ++i) record.Add(Fields.MemberNames[i], Fields.MemberValues[i]);
    Fields = record;
  }
  tables_[Table].push_back(std::move(Fields));
  return id;
}

void TInfusionStandIn::AddCampaign(int32_t Id, const std::string& Name, const std::string& Status) {
  TRpcValue record = TRpcValue::Struct();
  record.Add("Id", TRpcValue::Int(Id)).Add("Name", TRpcValue::String(Name));
  // An empty Status leaves the member out of the record, so a load that asks for it skips it.
  if (!Status.empty()) record.Add("Status", TRpcValue::String(Status));
  AddRecord("Campaign", record);
}

void TInfusionStandIn::AddGroup(int32_t Id, const std::string& Name) {
  TRpcValue record = TRpcValue::Struct();
  record.Add("Id", TRpcValue::Int(Id)).Add("GroupName", TRpcValue::String(Name));
  AddRecord("ContactGroup", record);
}

// The caller must hold lock_. operator[] creates an empty table for an unknown name, records
// without an Id are passed over, and the first match is returned.
TRpcValue* TInfusionStandIn::Find(const std::string& Table, int32_t Id) {
  for (TRpcValue& record : tables_[Table])
    if (record.Member("Id") && record.Member("Id")->AsInteger() == Id) return &record;
  return nullptr;
}

std::string TInfusionStandIn::Answer(const XmlRpcTestCall& Call) {
  const std::string& m = Call.Method;
  // The echo is handled before the key check, so it works without the key.
  if (m == "DataService.echo") {
    const TRpcValue* text = Param(Call, 0);
    return XmlRpcResponse(text ? text->GetXML() : "<value><string></string></value>");
  }
  const TRpcValue* key = Param(Call, 0);
  // The key must be parameter 0, a string equal to ApiKey; otherwise fault 2, whatever the method.
  if (!key || !key->IsString() || key->AsString() != ApiKey) return XmlRpcFault(2, "[InvalidKey]Invalid Key");
  if (m == "DataService.add") {
    const TRpcValue* table = Param(Call, 1);
    const TRpcValue* values = Param(Call, 2);
    if (!table || !values || !values->IsStruct()) return XmlRpcFault(3, "[InvalidParameter]add");
    // Draws from the same counter as AddRecord, so Ids generated by seeding and by calls never
    // repeat one another.
    const int32_t id = nextId_++;
    TRpcValue record = TRpcValue::Struct();
    record.Add("Id", TRpcValue::Int(id));
    for (size_t i = 0; i < values->MemberNames.size(); ++i) SetMember(record, values->MemberNames[i], values->MemberValues[i]);
    tables_[table->AsString()].push_back(record);
    return IntAnswer(id);
  }
  if (m == "DataService.update") {
    const TRpcValue* table = Param(Call, 1);
    const TRpcValue* id = Param(Call, 2);
    const TRpcValue* values = Param(Call, 3);
    if (!table || !id || !id->IsInteger() || !values || !values->IsStruct())
      return XmlRpcFault(3, "[InvalidParameter]update");
    // Only the sent members change; the others keep their values, and the answer repeats the
    // requested Id.
    TRpcValue* record = Find(table->AsString(), static_cast<int32_t>(id->AsInteger()));
    if (!record) return XmlRpcFault(4, "[RecordNotFound]Record was not found");
    for (size_t i = 0; i < values->MemberNames.size(); ++i) SetMember(*record, values->MemberNames[i], values->MemberValues[i]);
    return IntAnswer(id->AsInteger());
  }
  if (m == "DataService.load") {
    const TRpcValue* table = Param(Call, 1);
    const TRpcValue* id = Param(Call, 2);
    const TRpcValue* names = Param(Call, 3);
    if (!table || !id || !id->IsInteger() || !names || !names->IsArray()) return XmlRpcFault(3, "[InvalidParameter]load");
    TRpcValue* record = Find(table->AsString(), static_cast<int32_t>(id->AsInteger()));
    if (!record) return XmlRpcFault(4, "[RecordNotFound]Record was not found");
    return XmlRpcResponse(Pick(*record, *names).GetXML());
  }
  if (m == "DataService.query") {
    const TRpcValue* table = Param(Call, 1);
    const TRpcValue* limit = Param(Call, 2);
    const TRpcValue* page = Param(Call, 3);
    const TRpcValue* match = Param(Call, 4);
    const TRpcValue* names = Param(Call, 5);
    if (!table || !limit || !limit->IsInteger() || !page || !page->IsInteger() || !match || !match->IsStruct() ||
        !names || !names->IsArray())
      return XmlRpcFault(3, "[InvalidParameter]query");
    std::vector<const TRpcValue*> found;
    for (const TRpcValue& record : tables_[table->AsString()]) {
      bool all = true;
      // Each match member is compared as text with the record's member through AsString, and a
      // missing member compares as the empty string, so a match of {Email: ""} also selects
      // records with no Email.
      for (size_t i = 0; i < match->MemberNames.size() && all; ++i) {
        const TRpcValue* v = record.Member(match->MemberNames[i]);
        all = (v ? v->AsString() : std::string()) == match->MemberValues[i].AsString();
      }
      if (all) found.push_back(&record);
    }
    TRpcValue answer = TRpcValue::Array();
    // Paging: with limit 2 and page 1 over five matches, first is 2 and indices 2 and 3 are
    // returned; a page past the end yields an empty array.
    const int64_t first = page->AsInteger() * limit->AsInteger();
    for (int64_t i = first; i < static_cast<int64_t>(found.size()) && i < first + limit->AsInteger(); ++i)
      answer.Add(Pick(*found[static_cast<size_t>(i)], *names));
    return XmlRpcResponse(answer.GetXML());
  }
  if (m == "ContactService.addToCampaign" || m == "ContactService.addToGroup") {
    const TRpcValue* contact = Param(Call, 1);
    const TRpcValue* list = Param(Call, 2);
    if (!contact || !contact->IsInteger() || !list || !list->IsInteger()) return XmlRpcFault(3, "[InvalidParameter]");
    // Every call appends a membership, repeats included, and neither the contact nor the list is
    // looked up in the tables.
    memberships_.push_back({m == "ContactService.addToCampaign" ? "campaign" : "group",
                            static_cast<int32_t>(contact->AsInteger()), static_cast<int32_t>(list->AsInteger())});
    return XmlRpcResponse("<value><boolean>1</boolean></value>");
  }
  // Any other method, checked only after the key, is fault 1 naming the method.
  return XmlRpcFault(1, "No such handler: " + m);
}

std::vector<XmlRpcTestCall> TInfusionStandIn::Calls() const {
  // Returns a copy taken under the lock, a snapshot that stays valid while handlers keep
  // appending.
  std::lock_guard<std::mutex> guard(lock_);
  return calls_;
}

std::vector<std::string> TInfusionStandIn::Methods() const {
  std::vector<std::string> methods;
  // Goes through Calls, so the lock is taken once and released before the loop.
  for (const XmlRpcTestCall& call : Calls()) methods.push_back(call.Method);
  return methods;
}

std::vector<TRpcValue> TInfusionStandIn::Records(const std::string& Table) const {
  std::lock_guard<std::mutex> guard(lock_);
  // Uses find rather than operator[] so that reading an unknown table neither changes tables_ nor
  // fails; it yields an empty list.
  auto it = tables_.find(Table);
  return it == tables_.end() ? std::vector<TRpcValue>() : it->second;
}

const TRpcValue* TInfusionStandIn::FindRecord(const std::string& Table, int32_t Id) const {
  std::lock_guard<std::mutex> guard(lock_);
  // Find is non-const because its operator[] may insert an empty table, hence the cast.
  return const_cast<TInfusionStandIn*>(this)->Find(Table, Id);
}

std::vector<TMembership> TInfusionStandIn::Memberships() const {
  std::lock_guard<std::mutex> guard(lock_);
  return memberships_;
}

TInfusionTestSite::TInfusionTestSite() = default;

TInfusionTestSite::~TInfusionTestSite() {
  // An empty host and port 0 clear the redirection that Start set, and the default HTTP timeouts
  // are reset as well.
  SetInfusionServerOverrideForTests(std::string(), 0);
  http::SetDefaultTimeouts(0, 0);
}

void TInfusionTestSite::Start() {
  const int port = Service.Start(ca_.certs.CertFile, ca_.certs.KeyFile);
  SetInfusionServerOverrideForTests("127.0.0.1", port);
}

std::string TInfusionTestSite::FreshURL() {
  // The counter is shared by every caller in the process and starts at 1, so the first call gives
  // "acme1…" and no two calls give the same host.
  static std::atomic<int> counter{0};
  return "acme" + std::to_string(++counter) + ".infusionsoft.test/api/xmlrpc";
}

std::string ValueText(const TRpcValue& Value) {
  // Ints print in decimal, booleans as true or false, and structs and arrays recursively; every
  // other kind falls through to the quoted Text below.
  switch (Value.Kind) {
    case TRpcValue::vkInt: return std::to_string(Value.AsInteger());
    case TRpcValue::vkBoolean: return Value.AsBoolean() ? "true" : "false";
    case TRpcValue::vkStruct: {
      std::string out = "{";
      for (size_t i = 0; i < Value.MemberNames.size(); ++i)
        out += (i ? ", " : "") + Value.MemberNames[i] + ": " + ValueText(Value.MemberValues[i]);
      return out + "}";
    }
    case TRpcValue::vkArray: {
      std::string out = "[";
      for (size_t i = 0; i < Value.Items.size(); ++i) out += (i ? ", " : "") + ValueText(Value.Items[i]);
      return out + "]";
    }
    default: break;
  }
  // As Python's json.dumps writes a string of these bytes read as Latin-1.
  std::string out = "\"";
  for (unsigned char c : Value.Text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20 || c >= 0x80) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string CallText(const XmlRpcTestCall& Call) {
  // For example, a call of DataService.load with parameters "KEY-1", "Contact", 1000 and ["Id"]
  // prints as DataService.load("KEY-1", "Contact", 1000, ["Id"]).
  std::string out = Call.Method + "(";
  for (size_t i = 0; i < Call.Params.size(); ++i) out += (i ? ", " : "") + ValueText(Call.Params[i]);
  return out + ")";
}

}  // namespace infusiontest
