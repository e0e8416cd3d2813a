/*
 * Answers SugarCRM SOAP calls for the tests from a loopback server. The handler installed by Start
 * resets the thread's trouble, then calls Answer under lock_ to parse the envelope, record the
 * call and build the reply from Users, Modules, ModuleFields, Records and ContactDetails. It then
 * applies what Answer left in tlTrouble: a Fault, an HTML page, a dropped or halved answer, or a
 * stall. Sessions come from login and are checked on every call that carries one, while set_entry
 * stores or updates records and logs their ids in stored_. Stalls wait outside lock_ on
 * stallLock_, are counted in stalled_ for WaitUntilStalled, and end on Release or on destruction.
 */
#include "SugarSoapStandIn.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <regex>

#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/digest.h"
#include "testing/support/soapmock.h"

namespace sugartest {

// Renders the MD5 digest of text as 32 upper-case hex digits, high nibble first, so a byte 0xA7
// gives "A7"; passwords are compared against exactly this form, so a lower-case hex digest does
// not match.
std::string Md5Upper(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : digest::MD5(text)) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

namespace {

std::string X(const std::string& s) { return EncodeXMLText(s); }

std::string Leaf(const std::string& name, const std::string& value) {
  return "<" + name + ">" + X(value) + "</" + name + ">";
}

std::string ErrorXml(const ErrorValue& e) {
  return "<error>" + Leaf("number", e.Number) + Leaf("name", e.Name) + Leaf("description", e.Description) + "</error>";
}

const ErrorValue kNoError{"0", "No Error", "No Error"};
const ErrorValue kInvalidSession{"11", "Invalid Session ID", "The session ID is invalid"};
const ErrorValue kInvalidLogin{"10", "Invalid Login", "Login attempt failed please check the username and password"};

std::string Response(const std::string& operation, const std::string& returnXml) {
  return testsupport::SoapResultEnvelope("<ns1:" + operation +
                                         "Response xmlns:ns1=\"http://www.sugarcrm.com/sugarcrm\">" + returnXml +
                                         "</ns1:" + operation + "Response>");
}

std::string NameValues(const std::vector<std::pair<std::string, std::string>>& values) {
  std::string xml = "<name_value_list>";
  for (const auto& [n, v] : values) xml += "<item>" + Leaf("name", n) + Leaf("value", v) + "</item>";
  return xml + "</name_value_list>";
}

std::string Entries(const std::string& module, const std::vector<Record>& records) {
  std::string xml = "<entry_list>";
  for (const Record& r : records)
    xml += "<item>" + Leaf("id", r.Id) + Leaf("module_name", module) + NameValues(r.Values) + "</item>";
  return xml + "</entry_list>";
}

std::string EntryList(const std::string& module, const std::vector<Record>& records, const ErrorValue& e) {
  // next_offset is the record count, as if every record were returned in one page starting at
  // offset 0.
  return "<return>" + Leaf("result_count", std::to_string(records.size())) +
         Leaf("next_offset", std::to_string(records.size())) + "<field_list></field_list>" + Entries(module, records) +
         ErrorXml(e) + "</return>";
}

// One page of a list: its records, and the offset of the next page.
std::string EntryPage(const std::string& module, const std::vector<Record>& records, std::size_t next,
                      const ErrorValue& e) {
  // result_count counts this page only; next comes from the caller as offset plus page size.
  return "<return>" + Leaf("result_count", std::to_string(records.size())) +
         Leaf("next_offset", std::to_string(next)) + "<field_list></field_list>" + Entries(module, records) +
         ErrorXml(e) + "</return>";
}

std::string ContactDetailsXml(const std::vector<ContactDetail>& list) {
  std::string xml = "<return>";
  for (const ContactDetail& c : list)
    xml += "<item>" + Leaf("email_address", c.Email) + Leaf("name1", c.Name1) + Leaf("name2", c.Name2) +
           Leaf("association", c.Association) + Leaf("id", c.Id) + Leaf("msi_id", c.MsiId) + Leaf("type", c.Type) +
           "</item>";
  return xml + "</return>";
}

// The declared item count of a SOAP-ENC array element, -1 when it declares none.
int DeclaredCount(const TElement& e) {
  // Looks for an arrayType attribute, prefixed or not, and reads the bracketed count at its end:
  // "tns:name_value[3]" gives 3. A value without a trailing [n] is skipped and the next attribute
  // tried.
  for (int i = 0; i < e.Attributes.Count(); ++i) {
    const std::string name = e.Attributes.Names(i);
    if (name != "arrayType" && !EndsWithText(":arrayType", name, true)) continue;
    static const std::regex count(".*\\[(\\d+)\\]$");
    std::smatch m;
    const std::string value = e.Attributes.ValueFromIndex(i);
    if (std::regex_match(value, m, count)) return std::stoi(m[1].str());
  }
  return -1;
}

// Only records whose selected fields are asked for (all when none are named).
Record Selected(const Record& r, const std::vector<std::string>& fields) {
  if (fields.empty()) return r;
  // The Id is kept even when "id" is not among the fields, and the kept values stay in their
  // stored order.
  Record out{r.Id, {}};
  for (const auto& nv : r.Values)
    if (std::find(fields.begin(), fields.end(), nv.first) != fields.end()) out.Values.push_back(nv);
  return out;
}

// The people and accounts of the store as "search" answers them: an account by its name in
// name2, a person by first and last name, with the account name as association.
std::vector<ContactDetail> StoreDetails(const std::map<std::string, std::vector<Record>>& records) {
  static const std::pair<const char*, const char*> kinds[] = {
      {"Accounts", "Account"}, {"Contacts", "Contact"}, {"Leads", "Lead"}, {"Prospects", "Prospect"}};
  std::vector<ContactDetail> list;
  for (const auto& [module, type] : kinds) {
    auto it = records.find(module);
    if (it == records.end()) continue;
    for (const Record& r : it->second) {
      // Returns the first value of that name, or an empty string when the record has none.
      auto value = [&r](const std::string& n) {
        for (const auto& nv : r.Values)
          if (nv.first == n) return nv.second;
        return std::string();
      };
      ContactDetail c;
      c.Id = r.Id;
      c.Type = type;
      c.Email = value("email1");
      // Accounts fill only name2, so search matches them through a space followed by the account
      // name.
      if (std::string(module) == "Accounts") {
        c.Name2 = value("name");
      } else {
        c.Name1 = value("first_name");
        c.Name2 = value("last_name");
        c.Association = value("account_name");
      }
      list.push_back(c);
    }
  }
  return list;
}

// The trouble the set_entry being answered on this thread asked for.
thread_local std::optional<TSugarSoapStandIn::Trouble> tlTrouble;
// Points into SetEntryTroubles; the handler reads it only when tlTrouble is set, after Answer
// returns on the same thread.
thread_local const TSugarSoapStandIn::SetEntryTrouble* tlTroubleOf = nullptr;

}  // namespace

TSugarSoapStandIn::TSugarSoapStandIn() = default;
TSugarSoapStandIn::~TSugarSoapStandIn() {
  {
    std::lock_guard<std::mutex> g(stallLock_);
    // Both flags are set so that stalls waiting for Release and stalls waiting for the end both
    // return before Stop.
    stopping_ = true;
    released_ = true;
  }
  stallEnd_.notify_all();
  stallChanged_.notify_all();
  server_.Stop();
}

int TSugarSoapStandIn::Start() {
  server_.Post(ServicePath, [this](const testsupport::HttpTestRequest& req, testsupport::HttpTestResponse& res) {
    int status = 200;
    // Server threads serve many requests, so the trouble of an earlier set_entry on this thread
    // must not carry over.
    tlTrouble.reset();
    res.Body = Answer(req.Body, req.Header("SOAPAction"), status);
    // Checked after Answer so the call is recorded and lock_ released before the stall; it looks
    // at the last recorded call.
    const std::vector<Call> calls = Calls();
    if (!calls.empty() && std::find(StallOn.begin(), StallOn.end(), calls.back().Operation) != StallOn.end()) {
      std::unique_lock<std::mutex> g(stallLock_);
      ++stalled_;
      stallChanged_.notify_all();
      // A stall on a StallOn operation ends on Release, on destruction or after a minute, and the
      // call is then answered as built.
      stallChanged_.wait_for(g, std::chrono::minutes(1), [this] { return released_; });
    }
    res.Status = status;
    res.ContentType = "text/xml; charset=ISO-8859-1";
    if (tlTrouble == Trouble::Fault) {
      res.Status = 500;
      // Replaces the set_entry answer with a Fault that carries the trouble's error description,
      // with status 500.
      res.Body = testsupport::SoapFaultEnvelope("SOAP-ENV:Server", tlTroubleOf->Error.Description);
    }
    if (tlTrouble == Trouble::Page500 || tlTrouble == Trouble::Page200) {
      res.Status = tlTrouble == Trouble::Page500 ? 500 : 200;
      res.ContentType = "text/html";
      res.Body = tlTroubleOf->Page;
    }
    // Drop sends none of the body; CutShort sends half of it, for example 200 bytes of a 400-byte
    // envelope.
    if (tlTrouble == Trouble::Drop) res.CutAfter = 0;
    if (tlTrouble == Trouble::CutShort) res.CutAfter = static_cast<long>(res.Body.size() / 2);
    if (tlTrouble == Trouble::Stall) {
      std::unique_lock<std::mutex> g(stallLock_);
      ++stalled_;
      stallChanged_.notify_all();
      stallEnd_.wait_for(g, std::chrono::minutes(1), [this] { return stopping_; });
    }
  });
  return server_.Start();
}

std::string TSugarSoapStandIn::Url(const std::string& path) const {
  return server_.Url(path.empty() ? ServicePath : path);
}

void TSugarSoapStandIn::Release() {
  std::lock_guard<std::mutex> g(stallLock_);
  released_ = true;
  // Only stalls on StallOn operations wait for released_; it is never cleared, so StallOn calls
  // made later do not stall at all.
  stallChanged_.notify_all();
}

bool TSugarSoapStandIn::WaitUntilStalled() {
  std::unique_lock<std::mutex> g(stallLock_);
  // True once any handler has stalled, of either kind, and false after 30 s; stalled_ is never
  // lowered, so one stall satisfies every later wait.
  return stallChanged_.wait_for(g, std::chrono::seconds(30), [this] { return stalled_ > 0; });
}

std::vector<Call> TSugarSoapStandIn::Calls() const {
  std::lock_guard<std::mutex> g(lock_);
  return calls_;
}

std::vector<Call> TSugarSoapStandIn::CallsOf(const std::string& Operation) const {
  std::vector<Call> out;
  for (const Call& c : Calls())
    if (c.Operation == Operation) out.push_back(c);
  return out;
}

int TSugarSoapStandIn::CountOf(const std::string& Operation) const {
  return static_cast<int>(CallsOf(Operation).size());
}

std::string TSugarSoapStandIn::Answer(const std::string& envelope, const std::string& action, int& status) {
  // The whole answer is built under lock_, so calls are handled one at a time; the stalls in the
  // handler happen after the lock is released.
  std::lock_guard<std::mutex> g(lock_);
  Call call;
  call.Envelope = envelope;
  call.SoapAction = action;
  auto fault = [&status](const std::string& code, const std::string& text) {
    status = 500;
    return testsupport::SoapFaultEnvelope(code, text);
  };

  std::unique_ptr<TElement> root;
  try {
    // Namespace prefixes are dropped so that SOAP-ENV:Envelope and ns1:login are matched by their
    // local names.
    root = ParseXMLString(envelope, xoDropNamespace);
  } catch (const Exception& e) {
    // Failed requests are recorded too, with an empty Operation, so tests can see them.
    calls_.push_back(call);
    return fault("SOAP-ENV:Client", "Malformed request: " + e.Message);
  }
  TElement* body = root->Name == "Envelope" ? root->FindFirst("Body") : nullptr;
  // The Body must hold exactly one element; none or several count as no operation.
  TElement* op = body && body->ChildCount() == 1 ? body->GetChild(0) : nullptr;
  if (!op) {
    calls_.push_back(call);
    return fault("SOAP-ENV:Client", "No operation in the Body");
  }
  call.Operation = op->Name;
  // Each parameter is filed by its shape: a declared array goes to Arrays, a struct goes to Args
  // as "param.child" (for example "user_auth.user_name"), and a leaf goes to Args under its own
  // name.
  for (int i = 0; i < op->ChildCount(); ++i) {
    TElement* p = op->GetChild(i);
    const int declared = DeclaredCount(*p);
    if (declared >= 0) {
      // An array whose declared count differs from its items is refused, so an arrayType of [2]
      // with three items faults.
      if (declared != p->ChildCount()) {
        calls_.push_back(call);
        return fault("SOAP-ENV:Client", "Array " + p->Name + " declares " + std::to_string(declared) + " items");
      }
      std::vector<std::string>& items = call.Arrays[p->Name];
      for (int j = 0; j < p->ChildCount(); ++j) {
        TElement* item = p->GetChild(j);
        // A name/value item is kept as "name=value", such as "first_name=Ann"; an item without
        // children keeps its text.
        items.push_back(item->ChildCount() ? item->GetChildText("name") + "=" + item->GetChildText("value")
                                           : item->Text);
      }
    } else if (p->ChildCount() > 0) {
      for (int j = 0; j < p->ChildCount(); ++j) call.Args[p->Name + "." + p->GetChild(j)->Name] = p->GetChild(j)->Text;
    } else {
      call.Args[p->Name] = p->Text;
    }
  }
  const std::string name = call.Operation;
  auto arg = [&call](const std::string& n) {
    auto it = call.Args.find(n);
    return it == call.Args.end() ? std::string() : it->second;
  };
  auto array = [&call](const std::string& n) {
    auto it = call.Arrays.find(n);
    return it == call.Arrays.end() ? std::vector<std::string>{} : it->second;
  };

  // FaultOn answers before sessions are looked at, so the call is recorded without the
  // invalid-session marker.
  if (FaultOn.count(name)) {
    calls_.push_back(call);
    return fault("SOAP-ENV:Server", FaultOn[name]);
  }
  if (name == "get_module_fields" &&
      std::find(FaultOnModule.begin(), FaultOnModule.end(), arg("module_name")) != FaultOnModule.end()) {
    calls_.push_back(call);
    return fault("SOAP-ENV:Server", "Module fields unavailable");
  }
  const bool errorOn = ErrorOn.count(name) > 0;
  // ErrorOn's error takes the place of No Error in the answer and, for the list answers, empties
  // the results; an unknown session still answers kInvalidSession instead.
  const ErrorValue error = errorOn ? ErrorOn[name] : kNoError;

  // Calls that carry a session must carry a live one.
  bool sessionOk = true;
  std::string userId;
  // Calls with no session argument count as valid here, so get_user_id without one answers an
  // empty id.
  if (call.Args.count("session")) {
    auto it = sessions_.find(arg("session"));
    sessionOk = it != sessions_.end();
    if (sessionOk) userId = it->second;
  }
  // Calls that carry the credential instead.
  const User* credentialUser = nullptr;
  if (call.Args.count("user_name") && call.Args.count("password")) {
    for (const User& u : Users)
      if (u.Name == arg("user_name") && Md5Upper(u.Password) == arg("password")) credentialUser = &u;
  }
  // The marker in Args lets tests see that the call was refused for its session.
  if (!sessionOk) call.Args["(invalid session)"] = "1";
  calls_.push_back(call);

  std::string result;
  if (name == "get_server_version") {
    result = Response(name, Leaf("return", Version));
  } else if (name == "login") {
    const User* user = nullptr;
    for (const User& u : Users)
      if (u.Name == arg("user_auth.user_name") && Md5Upper(u.Password) == arg("user_auth.password")) user = &u;
    if (errorOn || !user) {
      result = Response(name, "<return>" + Leaf("id", "-1") + ErrorXml(errorOn ? error : kInvalidLogin) + "</return>");
    } else {
      // Session ids share nextId_ with new record ids, so a first login gives sid-1 and the next
      // new record gets rec-2.
      const std::string sid = "sid-" + std::to_string(nextId_++);
      sessions_[sid] = user->Id;
      result = Response(name, "<return>" + Leaf("id", sid) + ErrorXml(kNoError) + "</return>");
    }
  } else if (name == "get_user_id") {
    // Answers "-1" for an unknown session.
    result = Response(name, Leaf("return", sessionOk ? userId : "-1"));
  } else if (name == "get_available_modules") {
    std::string modules = "<modules>";
    if (sessionOk && !errorOn)
      for (const std::string& m : Modules) modules += Leaf("item", m);
    result = Response(
        name, "<return>" + modules + "</modules>" + ErrorXml(sessionOk ? error : kInvalidSession) + "</return>");
  } else if (name == "get_module_fields") {
    const std::string module = arg("module_name");
    std::string fields = "<module_fields>";
    // ModuleFields[module] inserts an empty list for a module that is not configured, so that
    // module answers no fields and no error.
    if (sessionOk && !errorOn)
      for (const Field& f : ModuleFields[module])
        fields += "<item>" + Leaf("name", f.Name) + Leaf("type", f.Type) + Leaf("label", f.Label) +
                  Leaf("required", "0") + "<options></options></item>";
    result = Response(name, "<return>" + Leaf("module_name", module) + fields + "</module_fields>" +
                                ErrorXml(sessionOk ? error : kInvalidSession) + "</return>");
  } else if (name == "get_entry_list") {
    const std::string module = arg("module_name");
    std::vector<Record> found;
    if (sessionOk && !errorOn) {
      if (module == "Users") {
        // Only a query of the exact form users.id='X', with X free of quotes and backslashes,
        // finds a user; every other query finds none.
        static const std::regex byId("^users\\.id='([^'\\\\]*)'$");
        std::smatch m;
        const std::string query = arg("query");
        if (std::regex_match(query, m, byId))
          for (const User& u : Users)
            if (u.Id == m[1].str())
              found.push_back(
                  Selected({u.Id, {{"id", u.Id}, {"user_name", u.Name}, {"xelt", u.Xelt}}}, array("select_fields")));
      } else {
        // Queries on other modules are not applied: every record of the module is returned.
        for (const Record& r : Records[module]) found.push_back(Selected(r, array("select_fields")));
      }
    }
    result = Response(name, EntryList(module, found, sessionOk ? error : kInvalidSession));
    // Paged modules replace the whole answer with one page: 5 records, offset 2 and max_results 2
    // give the third and fourth records with next_offset 4, and a missing max_results gives an
    // empty page.
    if (std::find(PagedModules.begin(), PagedModules.end(), module) != PagedModules.end()) {
      const std::size_t offset = static_cast<std::size_t>(std::max(0, StrToIntDef(arg("offset"), 0)));
      const std::size_t size = static_cast<std::size_t>(std::max(0, StrToIntDef(arg("max_results"), 0)));
      std::vector<Record> page;
      for (std::size_t i = offset; i < found.size() && page.size() < size; ++i) page.push_back(found[i]);
      result = Response(name, EntryPage(module, page, offset + page.size(), sessionOk ? error : kInvalidSession));
    }
  } else if (name == "get_entry") {
    const std::string module = arg("module_name");
    std::vector<Record> found;
    if (sessionOk && !errorOn)
      for (const Record& r : Records[module])
        if (r.Id == arg("id")) found.push_back(Selected(r, array("select_fields")));
    result = Response(name, "<return><field_list></field_list>" + Entries(module, found) +
                                ErrorXml(sessionOk ? error : kInvalidSession) + "</return>");
  } else if (name == "set_entry") {
    std::string id;
    const std::string module = arg("module_name");
    const SetEntryTrouble* trouble = nullptr;
    // Any item equal to Field=Value in the trouble's module triggers it; when several match, the
    // last one in SetEntryTroubles wins.
    for (const SetEntryTrouble& t : SetEntryTroubles)
      for (const std::string& item : array("name_value_list"))
        if (t.Module == module && item == t.Field + "=" + t.Value) trouble = &t;
    // A matched trouble of any kind stores nothing, even when its answer is later replaced by a
    // page or cut.
    if (sessionOk && !errorOn && !trouble) {
      Record r;
      for (const std::string& item : array("name_value_list")) {
        const std::size_t eq = item.find('=');
        // Items are split at the first '=', so a value may itself contain '='.
        r.Values.emplace_back(item.substr(0, eq), item.substr(eq + 1));
        if (item.substr(0, eq) == "id") r.Id = item.substr(eq + 1);
      }
      // A known id updates its record: each value sent replaces the stored one or is added.
      std::vector<Record>& records = Records[module];
      // An empty id never matches, so a record sent without an id is always added under a fresh
      // rec- id.
      auto existing = std::find_if(records.begin(), records.end(),
                                   [&r](const Record& known) { return !r.Id.empty() && known.Id == r.Id; });
      if (existing != records.end()) {
        for (const auto& nv : r.Values) {
          auto same = std::find_if(existing->Values.begin(), existing->Values.end(),
                                   [&nv](const auto& old) { return old.first == nv.first; });
          if (same != existing->Values.end()) same->second = nv.second;
          else existing->Values.push_back(nv);
        }
      } else {
        if (r.Id.empty()) r.Id = "rec-" + std::to_string(nextId_++);
        records.push_back(r);
      }
      id = r.Id;
      // An update logs its id again, so StoredIds can list the same id more than once.
      stored_[module].push_back(id);
    } else {
      // Refused calls and calls with a trouble answer RefusedId.
      id = RefusedId;
    }
    if (trouble) {
      tlTrouble = trouble->Kind;
      tlTroubleOf = trouble;
    }
    // A Refuse trouble answers its own error; other kinds answer the normal error here, which the
    // handler may then replace, cut or delay.
    const ErrorValue& answered =
        trouble && trouble->Kind == Trouble::Refuse ? trouble->Error : sessionOk ? error : kInvalidSession;
    result = Response(name, "<return>" + Leaf("id", id) + ErrorXml(answered) + "</return>");
  } else if (name == "search_by_module") {
    std::vector<Record> found;
    // Needs a credential user; a record matches once when any of its values contains search_string
    // case-blind, and an empty search_string finds nothing.
    if (credentialUser && !errorOn)
      for (const std::string& module : array("modules"))
        for (const Record& r : Records[module])
          for (const auto& nv : r.Values)
            if (!arg("search_string").empty() &&
                UpperCase(nv.second).find(UpperCase(arg("search_string"))) != std::string::npos) {
              found.push_back(r);
              break;
            }
    // module_name is left empty in the result items.
    result = Response(name, EntryList("", found, credentialUser ? error : kInvalidLogin));
  } else if (name == "search" || name == "contact_by_email") {
    std::vector<ContactDetail> found;
    std::vector<ContactDetail> details = ContactDetails;
    // search also sees the stored Accounts, Contacts, Leads and Prospects, while contact_by_email
    // sees only ContactDetails.
    if (name == "search")
      for (const ContactDetail& c : StoreDetails(Records)) details.push_back(c);
    if (credentialUser)
      for (const ContactDetail& c : details) {
        // search matches name as a case-sensitive substring of "first last"; contact_by_email
        // compares the whole address case-blind.
        if (name == "search" ? (c.Name1 + " " + c.Name2).find(arg("name")) != std::string::npos
                             : SameText(c.Email, arg("email_address")))
          found.push_back(c);
      }
    // Without a credential user the list is empty, with no error element.
    result = Response(name, ContactDetailsXml(found));
  } else {
    // The call was already recorded above, so unknown operations show in Calls.
    return fault("SOAP-ENV:Client", "Operation '" + name + "' is not defined in the WSDL for this service");
  }
  // Halving the text leaves a truncated envelope that is sent with its full status; unlike the
  // handler's cuts, it happens inside Answer.
  if (std::find(CutReplyOn.begin(), CutReplyOn.end(), name) != CutReplyOn.end()) result.resize(result.size() / 2);
  return result;
}

std::vector<std::string> TSugarSoapStandIn::StoredIds(const std::string& Module) const {
  // Copies under lock_; an unknown module gives an empty list.
  std::lock_guard<std::mutex> g(lock_);
  auto it = stored_.find(Module);
  return it == stored_.end() ? std::vector<std::string>{} : it->second;
}

std::vector<Record> TSugarSoapStandIn::RecordsOf(const std::string& Module) const {
  std::lock_guard<std::mutex> g(lock_);
  // Modules touched by Records[...] in Answer appear here with empty lists.
  auto it = Records.find(Module);
  return it == Records.end() ? std::vector<Record>{} : it->second;
}

}  // namespace sugartest
