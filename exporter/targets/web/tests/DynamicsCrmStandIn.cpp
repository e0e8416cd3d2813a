/*
 * Serves the CRM's discovery service and CRM service to the tests through the loopback HTTP
 * server, with an in-memory entity store guarded by lock_. Install sends GETs to the probes map
 * and POSTs to Discovery or Service by path. Service sorts each call by its SOAPAction into Fetch,
 * Create/Update or Execute and records it in calls_. Mishapped may then refuse the call by the
 * mishap rules; otherwise it goes to Fetch, Store or AddMember, which report faults through
 * AnswerFault. Tests set up records and rules before Start, then read Stored, Calls and the
 * recorded requests.
 */
#include "DynamicsCrmStandIn.h"

#include <chrono>
#include <cstring>
#include <memory>

#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "testing/support/soapmock.h"

namespace crmtest {

using testsupport::HttpTestRequest;
using testsupport::HttpTestResponse;

namespace {

// Namespaces written into the answers' response elements: kDiscoveryNs for the discovery service,
// kWebServices for the CRM service.
const char* const kWebServices = "http://schemas.microsoft.com/crm/2007/WebServices";
const char* const kDiscoveryNs = "http://schemas.microsoft.com/crm/2007/CrmDiscoveryService";

std::string Attr(const TElement& e, const char* name) { return e.Attributes.Values(name); }

// The fault the CRM answers, its description in the detail.
void AnswerFault(HttpTestResponse& Res, const std::string& Description) {
  // Answers status 500 and a SOAP fault whose detail carries the description, escaped, inside an
  // error element; this is the shape the error parser reads the description from.
  Res.Status = 500;
  Res.ContentType = "text/xml";
  Res.Body = testsupport::SoapFaultEnvelope(
      "soap:Server", kFaultString,
      "<error><code>0x80040216</code><description>" + XmlEscape(Description) +
          "</description><type>Platform</type></error>");
}

// The member type code of a list for the entity of its members.
std::string MemberTypeOf(const std::string& Entity) {
  // Gives the membertype codes the seeded lists use: an account needs "1", a contact "2" and a
  // lead "4". Any other entity gets an empty code, but AddMember only ever passes these three.
  return Entity == "account" ? "1" : Entity == "contact" ? "2" : Entity == "lead" ? "4" : "";
}

// One entity as sent: a dynamic entity (Properties) or a typed business entity (one child per field).
struct SentEntity {
  // The entity's name: the Name attribute of a dynamic entity, or the xsi:type of a typed one.
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Values;
  // Only values whose Value element has a type attribute land here, and Store requires each of
  // them to name a stored record.
  std::vector<std::pair<std::string, std::string>> References;  // entity type, id
};

// A Properties child, or xsi:type DynamicEntity, makes the entity dynamic: each property gives its
// Name attribute and its Value text, which is empty when Value is missing. Otherwise each child
// element gives its own name and text, so <listname>A</listname> becomes (listname, A).
SentEntity ReadEntity(TElement& e) {
  SentEntity sent;
  const std::string type = Attr(e, "xsi:type");
  TElement* properties = e.FindFirst("Properties");
  if (properties || type == "DynamicEntity") {
    sent.Name = Attr(e, "Name");
    // A dynamic entity without Properties answers only its name and no values.
    if (!properties) return sent;
    for (int i = 0; i < properties->ChildCount(); ++i) {
      TElement* p = properties->GetChild(i);
      TElement* value = p->FindFirst("Value");
      const std::string text = value ? value->Text : std::string();
      sent.Values.emplace_back(Attr(*p, "Name"), text);
      if (value && !Attr(*value, "type").empty()) sent.References.emplace_back(Attr(*value, "type"), text);
    }
    return sent;
  }
  sent.Name = type;
  for (int i = 0; i < e.ChildCount(); ++i) sent.Values.emplace_back(e.GetChild(i)->Name, e.GetChild(i)->Text);
  return sent;
}

// Characters of a UTF-8 text.
int CharacterCount(const std::string& Text) {
  int n = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é" sent as C3 A9
  // counts as one, and length limits compare characters rather than bytes.
  for (char c : Text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The entity's own id attribute, such as contactid for contact, reads the record's Id rather than
// a stored value.
std::string ValueOf(const Record& r, const std::string& Entity, const std::string& Attribute) {
  return Attribute == Entity + "id" ? r.Id : r.Value(Attribute);
}

// Whether the record meets the filter; an operator other than "eq" sets Error.
bool Meets(TElement& Filter, const Record& R, const std::string& Entity, std::string& Error) {
  // A filter of type "or" starts from false and ORs its parts; any other type starts from true and
  // ANDs them. So an empty and-filter meets every record and an empty or-filter meets none.
  const bool any = SameText(Attr(Filter, "type"), "or");
  bool result = !any;
  for (int i = 0; i < Filter.ChildCount(); ++i) {
    TElement* c = Filter.GetChild(i);
    bool ok = true;
    if (c->Name == "condition") {
      // A non-eq operator is only recorded, and the condition is still compared as equality; Fetch
      // turns a non-empty Error into a fault once its scan ends.
      if (Attr(*c, "operator") != "eq") Error = "Unsupported condition operator: " + Attr(*c, "operator");
      ok = SameText(ValueOf(R, Entity, Attr(*c, "attribute")), Attr(*c, "value"));
    } else if (c->Name == "filter") {
      ok = Meets(*c, R, Entity, Error);
    } else {
      // Children other than condition and filter leave the result untouched.
      continue;
    }
    result = any ? (result || ok) : (result && ok);
  }
  return result;
}

}  // namespace

// Close is searched from just after Open, so Between("a<x>b</x>", "<x>", "</x>") answers "b".
std::string Between(const std::string& Text, const std::string& Open, const std::string& Close) {
  std::size_t a = Text.find(Open);
  if (a == std::string::npos) return {};
  a += Open.size();
  std::size_t b = Text.find(Close, a);
  return b == std::string::npos ? std::string() : Text.substr(a, b - a);
}

// &amp; comes last so that &amp;lt; becomes &lt; and is not decoded a second time; each search
// resumes one character past the last replacement.
std::string XmlUnescape(std::string s) {
  const std::pair<const char*, const char*> refs[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"},
                                                      {"&amp;", "&"}};
  for (const auto& [from, to] : refs)
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
      s.replace(at, strlen(from), to);
  return s;
}

// Escapes only <, > and &, which is enough for element text; quotes pass through unchanged.
std::string XmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
  return out;
}

// Wraps an Execute answer in a SOAP result envelope; Ns picks which service the response claims to
// come from.
std::string ExecuteAnswer(const char* Ns, const std::string& Type, const std::string& Fields) {
  return testsupport::SoapResultEnvelope(std::string("<ExecuteResponse xmlns=\"") + Ns + "\"><Response xsi:type=\"" +
                                         Type + "\">" + Fields + "</Response></ExecuteResponse>");
}

// Builds the text ParseMaxLengthFault reads: ("lastname", "contact", 50) gives "The length of the
// 'lastname' attribute of the 'contact' entity exceeded the maximum allowed length of '50'."
std::string MaxLengthDescription(const std::string& Attribute, const std::string& Entity, int Limit) {
  return "The length of the '" + Attribute + "' attribute of the '" + Entity +
         "' entity exceeded the maximum allowed length of '" + std::to_string(Limit) + "'.";
}

// A linear search by exact name; a missing attribute reads as empty, the same as one set to "".
std::string Record::Value(const std::string& Name) const {
  for (const auto& [n, v] : Values)
    if (n == Name) return v;
  return {};
}

// Overwrites the first value of that name in place, which keeps the first-set order; an unknown
// name is appended.
void Record::Set(const std::string& Name, const std::string& Value) {
  for (auto& [n, v] : Values)
    if (n == Name) {
      v = Value;
      return;
    }
  Values.emplace_back(Name, Value);
}

// The third currency is pushed without Seed, so it keeps an empty Id, which Find never matches.
CrmStandIn::CrmStandIn() {
  Seed("transactioncurrency", {{"currencyname", "Euro"}, {"currencysymbol", "E"}, {"statuscode", "1"}}, "{C-1}");
  Seed("transactioncurrency", {{"currencyname", "Yen"}, {"statuscode", "1"}}, "{C-2}");
  entities["transactioncurrency"].push_back({"", {{"currencyname", "X"}, {"statuscode", "1"}}});
  Seed("list", {{"listname", "A"}, {"membertype", "2"}, {"statuscode", "0"}}, "{L-1}");
  Seed("list", {{"listname", "B"}, {"membertype", "4"}, {"statuscode", "0"}}, "{L-2}");
  Seed("list", {{"listname", "C"}, {"membertype", "1"}, {"statuscode", "0"}}, "{L-3}");
  Seed("list", {{"listname", "D"}, {"statuscode", "0"}}, "{L-4}");
  Seed("kvr_orvantplan", {{"kvr_name", "Q1"}}, "{P-1}");
  // Defines prvCreate, prvRead and prvWrite for kvr_orvantplan, with ids {p-Create}, {p-Read} and
  // {p-Write}.
  for (const char* op : {"Create", "Read", "Write"})
    privilegeSet.emplace_back(std::string("prv") + op + "kvr_orvantplan", std::string("{p-") + op + "}");
  privilegeSet.emplace_back("prvReadkvr_orvantcompany", "{p-c}");
  userPrivileges = {{"Global", "P-CREATE"}, {"Basic", "P-READ"}, {"Local", "P-C"}};
  // The first list and the first plan created get these fixed ids; later ones fall back to counted
  // ids.
  nextIds["list"] = {"{L-NEW}"};
  nextIds["kvr_orvantplan"] = {"{P-NEW}"};
}

void CrmStandIn::DefineOrvantAddOn(const std::string& Depth) {
  // Replaces both privilege lists rather than adding to them: nine definitions, three operations
  // on each of three entities, with ids such as {orvantlead-Create}.
  privilegeSet.clear();
  userPrivileges.clear();
  for (const char* entity : {"orvantlead", "orvantcompany", "orvantplan"})
    for (const char* op : {"Create", "Read", "Write"}) {
      const std::string id = std::string("{") + entity + "-" + op + "}";
      privilegeSet.emplace_back(std::string("prv") + op + "kvr_" + entity, id);
      // An empty Depth defines the privileges but grants none of them.
      if (!Depth.empty()) userPrivileges.emplace_back(Depth, id);
    }
}

CrmStandIn::~CrmStandIn() {
  {
    // stopping_ is set under lock_ and then signalled, so a Stall waiting on released_ returns at
    // once instead of waiting out its 30 seconds before the server stops.
    std::lock_guard<std::mutex> g(lock_);
    stopping_ = true;
  }
  released_.notify_all();
  server.Stop();
}

void CrmStandIn::Install() {
  // A GET answers only the paths in probes, with their status and body; any other path answers
  // 404.
  server.Get(".*", [this](const HttpTestRequest& req, HttpTestResponse& res) {
    auto it = probes.find(req.Path);
    if (it == probes.end()) {
      res.Status = 404;
      return;
    }
    res.Status = it->second.first;
    res.Body = it->second.second;
    res.ContentType = "text/html";
  });
  server.Post(".*", [this](const HttpTestRequest& req, HttpTestResponse& res) {
    res.ContentType = "text/xml";
    // Only kServicePath reaches the CRM service; every other POST path, kAD among them, is handled
    // as discovery.
    if (req.Path == kServicePath)
      Service(req, res);
    else
      Discovery(req, res);
  });
  // Every path needs Basic sign-in with kUser and kPassword.
  server.RequireSignIn(".*", kUser, kPassword, testsupport::kBasicSignIn);
}

void CrmStandIn::Start(const std::string& CertFile, const std::string& KeyFile) { server.StartTls(CertFile, KeyFile); }

std::string CrmStandIn::Seed(const std::string& Entity, std::vector<std::pair<std::string, std::string>> Values,
                             std::string Id) {
  // Locked because a test may seed while handlers run; NewId also touches nextIds and idCounts_,
  // which need this lock.
  std::lock_guard<std::mutex> g(lock_);
  if (Id.empty()) Id = NewId(Entity);
  entities[Entity].push_back({Id, std::move(Values)});
  return Id;
}

std::vector<Record> CrmStandIn::Stored(const std::string& Entity) const {
  std::lock_guard<std::mutex> g(lock_);
  auto it = entities.find(Entity);
  // Answers a copy, so the caller can read it while handlers keep changing the store.
  return it == entities.end() ? std::vector<Record>() : it->second;
}

const Record* CrmStandIn::Find(const std::string& Entity, const std::string& Id) const {
  // Takes no lock; an empty Id matches no record, and ids are compared with SameText.
  auto it = entities.find(Entity);
  if (it == entities.end() || Id.empty()) return nullptr;
  for (const Record& r : it->second)
    if (SameText(r.Id, Id)) return &r;
  return nullptr;
}

Record* CrmStandIn::FindLocked(const std::string& Entity, const std::string& Id) {
  // The same search with write access, for callers that already hold lock_.
  return const_cast<Record*>(Find(Entity, Id));
}

std::vector<ServiceCall> CrmStandIn::Calls() const {
  std::lock_guard<std::mutex> g(lock_);
  return calls_;
}

// Takes the next queued id for the entity first, then counts per entity. With nextIds["list"] =
// {"{L-NEW}"}, the first created list gets {L-NEW} and the second gets {list-1}.
std::string CrmStandIn::NewId(const std::string& Entity) {
  auto& queue = nextIds[Entity];
  if (!queue.empty()) {
    std::string id = queue.front();
    queue.pop_front();
    return id;
  }
  return "{" + Entity + "-" + std::to_string(++idCounts_[Entity]) + "}";
}

void CrmStandIn::Discovery(const HttpTestRequest& req, HttpTestResponse& res) {
  // The request kind is the first Request xsi:type attribute in the body.
  const std::string type = Between(req.Body, "<Request xsi:type=\"", "\"");
  if (type == "RetrievePolicyRequest") {
    res.Body = ExecuteAnswer(kDiscoveryNs, "RetrievePolicyResponse", "<Policy>MBI_SSL</Policy>");
  } else if (type == "RetrieveOrganizationsRequest") {
    // When set, the organisations request fails with a plain server fault that has no detail.
    if (faultOnOrganizations) {
      res.Status = 500;
      res.Body = testsupport::SoapFaultEnvelope("soap:Server", kFaultString);
      return;
    }
    // Each organisation points at this server's CRM service unless crmServiceUrl overrides it.
    const std::string url = crmServiceUrl.empty() ? server.Url(kServicePath) : crmServiceUrl;
    std::string orgs;
    for (const std::string& name : organizations)
      orgs += std::string("<OrganizationDetail><OrganizationId>id-") + name + "</OrganizationId><OrganizationName>" +
              name + "</OrganizationName><FriendlyName>" + name + " Ltd</FriendlyName><CrmServiceUrl>" + url +
              "</CrmServiceUrl><CrmMetadataServiceUrl>m</CrmMetadataServiceUrl><WebApplicationUrl>w"
              "</WebApplicationUrl></OrganizationDetail>";
    res.Body =
        ExecuteAnswer(kDiscoveryNs, "RetrieveOrganizationsResponse", "<OrganizationDetails>" + orgs + "</OrganizationDetails>");
  } else if (type == "RetrieveCrmTicketRequest") {
    res.Body = ExecuteAnswer(kDiscoveryNs, "RetrieveCrmTicketResponse", "<CrmTicket>TICKET-1</CrmTicket>");
  } else {
    // Any other request kind answers a client fault that names the type.
    res.Status = 500;
    res.Body = testsupport::SoapFaultEnvelope("soap:Client", "unknown request " + type);
  }
}

bool CrmStandIn::Mishapped(ServiceCall& Call, HttpTestResponse& Res, std::unique_lock<std::mutex>& Guard) {
  // Execute calls are counted by request type, all other operations by entity.
  const std::string what = Call.Operation == "Execute" ? Call.RequestType : Call.Entity;
  // Both counters grow on every call, refused or not, before any rule is checked. When what is
  // empty, own is just any and no per-entity counter is touched.
  const int any = ++counted_[Call.Operation + "|"];
  const int own = what.empty() ? any : ++counted_[Call.Operation + "|" + what];
  for (const MishapRule& m : mishaps) {
    if (m.Operation != Call.Operation) continue;
    if (!m.Entity.empty() && m.Entity != what) continue;
    // A rule without an entity matches the At-th call of the operation overall. A rule with one
    // matches the At-th call on that entity, so At = 2 on contact refuses the second contact
    // Create even if account Creates came in between.
    if ((m.Entity.empty() ? any : own) != m.At) continue;
    // The refused call is recorded here, because Service returns before its own push.
    Call.Refused = true;
    calls_.push_back(Call);
    switch (m.Kind) {
      case Mishap::Fault:
        AnswerFault(Res, m.Description);
        break;
      case Mishap::Stall:
        // Waits with lock_ released until the destructor sets stopping_ or 30 seconds pass, so
        // other requests can still run meanwhile; then it answers a bare 500.
        released_.wait_for(Guard, std::chrono::seconds(30), [this] { return stopping_; });
        Res.Status = 500;
        break;
      case Mishap::Cut:
        // A 200 result whose body is padded with spaces; the server sends CutAfter bytes of it
        // before closing the connection.
        Res.Body = testsupport::SoapResultEnvelope(std::string(200, ' '));
        Res.CutAfter = m.CutAfter;
        break;
      case Mishap::Page:
        Res.Status = m.Status;
        Res.ContentType = "text/html";
        Res.Body = m.Description;
        break;
    }
    // The first matching rule wins; later rules are not looked at.
    return true;
  }
  return false;
}

void CrmStandIn::Service(const HttpTestRequest& req, HttpTestResponse& res) {
  // Checked before anything is counted or recorded, so a call without the token reaches neither
  // calls_ nor the mishap counters.
  if (req.Body.find("<soap:Header><CrmAuthenticationToken") == std::string::npos) {
    res.Status = 500;
    res.Body = testsupport::SoapFaultEnvelope("soap:Client", "No CrmAuthenticationToken");
    return;
  }
  const std::string action = req.Header("SOAPAction");
  const std::string body = testsupport::SoapBodyElement(req.Body);
  // Held for the whole call, so store calls run one at a time; only a Stall releases it while
  // waiting.
  std::unique_lock<std::mutex> guard(lock_);
  ServiceCall call;
  if (action.find("/Fetch") != std::string::npos) {
    call.Operation = "Fetch";
    // The FetchXML arrives escaped inside fetchXml and is unescaped before parsing; the entity is
    // the first entity element's name attribute.
    call.Body = XmlUnescape(Between(req.Body, "<fetchXml>", "</fetchXml>"));
    call.Entity = Between(call.Body, "<entity name=\"", "\"");
    // Recorded even when a mishap then refuses the call.
    fetches.push_back(call.Body);
    if (Mishapped(call, res, guard)) return;
    calls_.push_back(call);
    const std::string results = Fetch(call.Body, res);
    // A fault from Fetch has already replaced the status, so the result envelope is built only for
    // 200.
    if (res.Status != 200) return;
    // The result set goes back as escaped text inside FetchResult.
    res.Body = testsupport::SoapResultEnvelope(std::string("<FetchResponse xmlns=\"") + kWebServices +
                                               "\"><FetchResult>" + XmlEscape(results) +
                                               "</FetchResult></FetchResponse>");
    return;
  }
  const bool create = action.find("/Create") != std::string::npos;
  if (create || action.find("/Update") != std::string::npos) {
    call.Operation = create ? "Create" : "Update";
    call.Body = body;
    // Drops the closing tag of the operation element, so what remains ends with the entity's own
    // closing tag.
    const std::string entityXml = body.substr(0, body.rfind('<'));
    const std::size_t open = entityXml.find("<entity");
    // A dynamic entity names itself in a Name attribute; a typed one only in its xsi:type.
    call.Entity = Between(entityXml, " Name=\"", "\"");
    if (call.Entity.empty()) call.Entity = Between(entityXml, "<entity xsi:type=\"", "\"");
    if (Mishapped(call, res, guard)) return;
    calls_.push_back(call);
    // The entity element and everything after it go to Store; Update is true for an Update action.
    const std::string id = Store(call, open == std::string::npos ? std::string() : entityXml.substr(open), !create, res);
    if (res.Status != 200) return;
    res.Body = create ? testsupport::SoapResultEnvelope(std::string("<CreateResponse xmlns=\"") + kWebServices +
                                                        "\"><CreateResult>" + id + "</CreateResult></CreateResponse>")
                      : testsupport::SoapResultEnvelope(std::string("<UpdateResponse xmlns=\"") + kWebServices +
                                                        "\"/>");
    return;
  }
  call.Operation = "Execute";
  // Any action that is neither Fetch, Create nor Update is an Execute, sorted by its Request
  // xsi:type.
  call.RequestType = Between(req.Body, "<Request xsi:type=\"", "\"");
  call.Body = body;
  if (Mishapped(call, res, guard)) return;
  calls_.push_back(call);
  const std::string& type = call.RequestType;
  if (type == "WhoAmIRequest") {
    res.Body = ExecuteAnswer(kWebServices, "WhoAmIResponse", "<UserId>U-1</UserId>");
  } else if (type == "RetrievePrivilegeSetRequest") {
    std::string list;
    for (const auto& [name, id] : privilegeSet)
      list += "<BusinessEntity xsi:type=\"privilege\"><name>" + XmlEscape(name) + "</name><privilegeid>" + id +
              "</privilegeid></BusinessEntity>";
    // Every privilege-set answer ends with an entity that has a name but no privilegeid.
    list += "<BusinessEntity><name>no id</name></BusinessEntity>";
    res.Body = ExecuteAnswer(kWebServices, "RetrievePrivilegeSetResponse",
                             "<BusinessEntityCollection><BusinessEntities>" + list +
                                 "</BusinessEntities></BusinessEntityCollection>");
  } else if (type == "RetrieveUserPrivilegesRequest") {
    std::string held;
    for (const auto& [depth, id] : userPrivileges)
      held += "<RolePrivilege><Depth>" + depth + "</Depth><PrivilegeId>" + id + "</PrivilegeId></RolePrivilege>";
    res.Body = ExecuteAnswer(kWebServices, "RetrieveUserPrivilegesResponse",
                             "<RolePrivileges>" + held + "</RolePrivileges>");
  } else if (type == "CreateRequest") {
    const std::string target = Between(body, "<Target xsi:type=\"TargetCreateDynamic\">", "</Target>");
    // Renames the target's Entity element to entity with xsi:type DynamicEntity, so ReadEntity
    // reads it as a dynamic entity: <Entity Name="lead">…</Entity> becomes <entity
    // xsi:type="DynamicEntity" Name="lead">…</entity>.
    const std::string entityXml = "<entity xsi:type=\"DynamicEntity\"" + target.substr(std::strlen("<Entity"));
    const std::string id = Store(call, entityXml.substr(0, entityXml.rfind("</Entity>")) + "</entity>", false, res);
    if (res.Status == 200) res.Body = ExecuteAnswer(kWebServices, "CreateResponse", "<id>" + id + "</id>");
  } else if (type == "AddMemberListRequest") {
    AddMember(body, res);
    if (res.Status == 200) res.Body = ExecuteAnswer(kWebServices, "AddMemberListResponse", "");
  } else {
    res.Status = 500;
    res.Body = testsupport::SoapFaultEnvelope("soap:Client", "unknown request " + type);
  }
}

// Checks in this order, and each failure answers a fault and an empty id: the XML parses, no value
// is longer than maxLengths allows, every typed reference names a stored record, and for an Update
// the record exists. Only after all checks pass does it change the store, so a refused call leaves
// the store as it was.
std::string CrmStandIn::Store(ServiceCall& Call, const std::string& EntityXml, bool Update, HttpTestResponse& Res) {
  std::unique_ptr<TElement> root;
  try {
    root = ParseXMLString(EntityXml, xoKeepContent);
  } catch (const std::exception&) {
    AnswerFault(Res, "The entity is not well-formed");
    return {};
  }
  SentEntity sent = ReadEntity(*root);
  Call.Entity = sent.Name;
  if (auto limits = maxLengths.find(sent.Name); limits != maxLengths.end())
    for (const auto& [n, v] : sent.Values) {
      auto limit = limits->second.find(n);
      if (limit == limits->second.end() || CharacterCount(v) <= limit->second) continue;
      // Marks the call just recorded in calls_ as refused, as Mishapped does for its own refusals.
      if (!calls_.empty()) calls_.back().Refused = true;
      AnswerFault(Res, MaxLengthDescription(n, sent.Name, limit->second));
      return {};
    }
  for (const auto& [type, id] : sent.References)
    if (!FindLocked(type, id)) {
      AnswerFault(Res, type + " With Id = " + id + " Does Not Exist");
      return {};
    }
  // The record's own id travels as the value named entity + "id", such as contactid.
  const std::string key = sent.Name + "id";
  if (Update) {
    std::string id;
    for (const auto& [n, v] : sent.Values)
      if (n == key) id = v;
    Record* r = FindLocked(sent.Name, id);
    if (!r) {
      AnswerFault(Res, sent.Name + " With Id = " + id + " Does Not Exist");
      return {};
    }
    for (const auto& [n, v] : sent.Values)
      if (n != key) r->Set(n, v);
    return id;
  }
  Record r;
  // A create takes NewId's id for the record, whatever id was sent; a sent id attribute is still
  // kept as a plain value.
  r.Id = NewId(sent.Name);
  for (const auto& [n, v] : sent.Values) r.Set(n, v);
  if (sent.Name == "list" && r.Value("statuscode").empty()) r.Set("statuscode", "0");  // a new list is active
  entities[sent.Name].push_back(r);
  return r.Id;
}

// The member is looked up in account, contact and lead, and the last of them holding that id wins.
// A list with a membertype accepts only the matching kind: a contact goes into {L-1} ("2") but not
// {L-2} ("4"), while {L-4} has no type and takes any. Adding the same member twice appends it
// twice.
std::string CrmStandIn::AddMember(const std::string& Fields, HttpTestResponse& Res) {
  const std::string member = XmlUnescape(Between(Fields, "<EntityId>", "</EntityId>"));
  const std::string listId = XmlUnescape(Between(Fields, "<ListId>", "</ListId>"));
  const Record* list = FindLocked("list", listId);
  if (!list) {
    AnswerFault(Res, "list With Id = " + listId + " Does Not Exist");
    return {};
  }
  std::string kind;
  for (const char* entity : {"account", "contact", "lead"})
    if (FindLocked(entity, member)) kind = entity;
  if (kind.empty()) {
    AnswerFault(Res, "The member " + member + " does not exist");
    return {};
  }
  const std::string type = list->Value("membertype");
  if (!type.empty() && type != MemberTypeOf(kind)) {
    AnswerFault(Res, "The member type of the list does not match the entity type of the member " + member);
    return {};
  }
  listMembers[list->Id].push_back(member);
  return member;
}

std::string CrmStandIn::Fetch(const std::string& Query, HttpTestResponse& Res) {
  std::unique_ptr<TElement> fetch;
  try {
    fetch = ParseXMLString(Query, xoKeepContent);
  } catch (const std::exception&) {
    AnswerFault(Res, "Invalid FetchXML");
    return {};
  }
  // Reads only the entity's name, its attribute children and its last filter child; any other
  // FetchXML content is ignored.
  TElement* entity = fetch->FindFirst("entity");
  if (fetch->Name != "fetch" || !entity) {
    AnswerFault(Res, "Invalid FetchXML");
    return {};
  }
  const std::string name = Attr(*entity, "name");
  std::vector<std::string> attributes;
  TElement* filter = nullptr;
  for (int i = 0; i < entity->ChildCount(); ++i) {
    TElement* c = entity->GetChild(i);
    if (c->Name == "attribute") attributes.push_back(Attr(*c, "name"));
    if (c->Name == "filter") filter = c;
  }
  const std::string countText = Attr(*fetch, "count");
  // Without a count, every matching record is returned; count="0" returns none.
  const int count = countText.empty() ? -1 : std::stoi(countText);
  std::string results, error;
  int answered = 0;
  for (const Record& r : entities[name]) {
    if (count >= 0 && answered >= count) break;
    // An unsupported operator shows only after the scan, so the fault comes even when records
    // matched.
    if (filter && !Meets(*filter, r, name, error)) continue;
    ++answered;
    results += "<result>";
    for (const std::string& a : attributes) {
      const std::string v = ValueOf(r, name, a);
      // Attributes without a value are left out of a result rather than sent empty.
      if (!v.empty()) results += "<" + a + ">" + XmlEscape(v) + "</" + a + ">";
    }
    results += "</result>";
  }
  if (!error.empty()) {
    AnswerFault(Res, error);
    return {};
  }
  // Always reports no further records, even when count cut the answer short.
  return "<resultset morerecords=\"0\">" + results + "</resultset>";
}

// Only requests carrying an Authorization header; the first attempts without sign-in are dropped.
std::vector<testsupport::RecordedRequest> CrmStandIn::SignedIn() const {
  std::vector<testsupport::RecordedRequest> out;
  for (const auto& r : server.Recorded())
    if (r.HeaderCount("Authorization") > 0) out.push_back(r);
  return out;
}

std::vector<testsupport::RecordedRequest> CrmStandIn::ServiceRequests() const {
  std::vector<testsupport::RecordedRequest> out;
  for (const auto& r : SignedIn())
    if (r.Path == kServicePath && r.Method == "POST") out.push_back(r);
  return out;
}

std::vector<std::string> CrmStandIn::Gets() const {
  std::vector<std::string> out;
  for (const auto& r : SignedIn())
    if (r.Method == "GET") out.push_back(r.Path);
  return out;
}

// Counts signed-in requests of any path and method whose body has that xsi:type, so both discovery
// and CRM service requests count.
int CrmStandIn::Posts(const std::string& RequestType) const {
  int n = 0;
  for (const auto& r : SignedIn())
    if (r.Body.find("xsi:type=\"" + RequestType + "\"") != std::string::npos) ++n;
  return n;
}

}  // namespace crmtest
