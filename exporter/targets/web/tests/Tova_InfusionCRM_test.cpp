// Infusion CRM settings, URL rules and connection against the Infusion stand-in.

#include "exporter/targets/web/Tova_InfusionCRM.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "InfusionStandIn.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/http.h"
#include "WebTestBed.h"

namespace infusion_connection_test {

using namespace infusiontest;

// ---- Settings ---------------------------------------------------------------------------------

TEST(InfusionSettings, PropertiesInTheirOrder) {
  // Properties come in the order URL, K, ContactGroups, Campaigns, ContactType, with the base
  // configuration's properties first.
  auto config = TPersistentConfiguration::Create<TInfusionCRMExportConfiguration>();
  std::vector<std::string> names;
  for (int i = 0; i < config->PropertyCount(); ++i) names.push_back(config->Properties(i)->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"URL", "K", "ContactGroups", "Campaigns", "ContactType"}));
}

// From the cases: reuse mode (true) needs only a remembered key; strict mode (false) also needs a
// non-blank URL, and whitespace such as " \t" counts as blank; the export level in strict mode
// further needs remembered groups and campaigns.
TEST(InfusionSettings, CompleteNeedsARememberedKeyAndStrictlyAURLAndRememberedSelections) {
  struct Case {
    const char* url;
    bool rememberKey, rememberGroups, rememberCampaigns;
    bool baseStrict, baseReuse, exportStrict, exportReuse;
  } cases[] = {
      {"acme.infusionsoft.com", true, true, true, true, true, true, true},
      {"acme.infusionsoft.com", false, true, true, false, false, false, false},
      {" \t", true, true, true, false, true, false, true},
      {"acme.infusionsoft.com", true, false, true, true, true, false, true},
      {"acme.infusionsoft.com", true, true, false, true, true, false, true},
  };
  for (const Case& c : cases) {
    auto base = TPersistentConfiguration::Create<TInfusionCRMConfiguration>();
    auto full = TPersistentConfiguration::Create<TInfusionCRMExportConfiguration>();
    // The same URL and key are set on both levels through a base-class pointer.
    for (TInfusionCRMConfiguration* config : {base.get(), static_cast<TInfusionCRMConfiguration*>(full.get())}) {
      config->URL->Value = c.url;
      config->K->Password = "key";
      config->K->Remember = c.rememberKey;
    }
    full->ContactGroups->Remember = c.rememberGroups;
    full->Campaigns->Remember = c.rememberCampaigns;
    // For example, the fourth case is labelled "'acme.infusionsoft.com' 101".
    const std::string label = std::string("'") + c.url + "' " + std::to_string(c.rememberKey) +
                              std::to_string(c.rememberGroups) + std::to_string(c.rememberCampaigns);
    EXPECT_EQ(base->IsComplete(false), c.baseStrict) << label;
    EXPECT_EQ(base->IsComplete(true), c.baseReuse) << label;
    EXPECT_EQ(full->IsComplete(false), c.exportStrict) << label;
    EXPECT_EQ(full->IsComplete(true), c.exportReuse) << label;
  }
}

TEST(InfusionSettings, AssignCopiesEachLevelsProperties) {
  auto from = TPersistentConfiguration::Create<TInfusionCRMExportConfiguration>();
  from->URL->Value = "acme.infusionsoft.com";
  from->K->Password = "key";
  from->K->Remember = true;
  from->ContactGroups->Text = "12;7";
  from->ContactGroups->Remember = true;
  from->Campaigns->Text = "3";
  from->ContactType->Value = "Client";
  auto to = TPersistentConfiguration::Create<TInfusionCRMExportConfiguration>();
  // Each property is copied together with its Remember flag, so Campaigns stays not remembered, as
  // in the source.
  to->Assign(from.get());
  EXPECT_EQ(to->URL->Value, "acme.infusionsoft.com");
  EXPECT_EQ(to->K->Password, "key");
  EXPECT_TRUE(to->K->Remember);
  EXPECT_EQ(to->ContactGroups->Text, "12;7");
  EXPECT_TRUE(to->ContactGroups->Remember);
  EXPECT_EQ(to->Campaigns->Text, "3");
  EXPECT_FALSE(to->Campaigns->Remember);
  EXPECT_EQ(to->ContactType->Value, "Client");
  auto base = TPersistentConfiguration::Create<TInfusionCRMConfiguration>();
  // Assigning from the export level to the base level copies only the base-level properties.
  base->Assign(from.get());
  EXPECT_EQ(base->URL->Value, "acme.infusionsoft.com");
  EXPECT_EQ(base->K->Password, "key");
}

TEST(InfusionContactTypes, SevenTypesMatchedIgnoringCaseAndBlanks) {
  // The seven types come in this fixed order.
  EXPECT_EQ(InfusionContactTypes(), (std::vector<std::string>{"Prospect", "Responder", "Client", "Competitor",
                                                               "Personal", "Vendor", "Customer"}));
  const struct {
    const char* text;
    const char* type;
  } cases[] = {{"Prospect", "Prospect"}, {" cLIENT\t", "Client"}, {"VENDOR", "Vendor"},
               {"", ""},                 {"Client s", ""},         {"Lead", ""}};
  // Matching trims blanks and ignores case and returns the canonical spelling; empty text, extra
  // words ("Client s") or unknown types ("Lead") give "".
  for (const auto& c : cases) EXPECT_EQ(NormalizeInfusionContactType(c.text), c.type) << c.text;
}

// ---- The URL ----------------------------------------------------------------------------------

TEST(InfusionURL, EveryCallGoesOverHttpsToPort443) {
  // Called with an empty host and port 0 before the cases, so the host and port come only from
  // SetURL.
  SetInfusionServerOverrideForTests(std::string(), 0);
  const struct {
    const char* text;
    const char* url;
    const char* host;
    const char* endPoint;
  } cases[] = {
      {"acme.infusionsoft.com/api/xmlrpc", "http://acme.infusionsoft.com/api/xmlrpc/", "acme.infusionsoft.com",
       "/api/xmlrpc/"},
      {"  acme.infusionsoft.com/custom/XMLRPC ", "http://acme.infusionsoft.com/custom/XMLRPC/",
       "acme.infusionsoft.com", "/custom/XMLRPC/"},
      {"acme.infusionsoft.com", "http://acme.infusionsoft.com", "acme.infusionsoft.com", "/api/xmlrpc/"},
      {"acme.infusionsoft.com/", "http://acme.infusionsoft.com/", "acme.infusionsoft.com", "/api/xmlrpc/"},
      {"http://acme.infusionsoft.com:8080/api/xmlrpc", "http://acme.infusionsoft.com:8080/api/xmlrpc/",
       "acme.infusionsoft.com", "/api/xmlrpc/"},
      {"HTTPS://acme.infusionsoft.com/api/xmlrpc/", "HTTPS://acme.infusionsoft.com/api/xmlrpc/",
       "acme.infusionsoft.com", "/api/xmlrpc/"},
      {"https://user@acme.infusionsoft.com/api/other?x=1", "https://user@acme.infusionsoft.com/api/other?x=1",
       "acme.infusionsoft.com", "/api/other"},
  };
  for (const auto& c : cases) {
    TInfusionCRMConnection connection;
    connection.SetURL(c.text);
    EXPECT_EQ(connection.URL(), c.url) << c.text;
    EXPECT_EQ(connection.Caller().HostName, c.host) << c.text;
    EXPECT_EQ(connection.Caller().EndPoint, c.endPoint) << c.text;
    EXPECT_TRUE(connection.Caller().SSLEnabled) << c.text;
    EXPECT_EQ(connection.Caller().HostPort, 443) << c.text;
    EXPECT_EQ(connection.Caller().URL(), std::string("https://") + c.host + ":443" + c.endPoint) << c.text;
  }
}

// ---- Against the stand-in ---------------------------------------------------------------------

class InfusionConnection : public ::testing::Test {
protected:
  TInfusionTestSite site;
  // s refers to site.Service, so campaigns, groups and overrides set on s before site.Start() are
  // what the connection sees.
  infusiontest::TInfusionStandIn& s = site.Service;

  // Gets the connection cached for url and sets its APIKey to the service's key, which each call
  // below sends as its first parameter.
  TInfusionCRMConnection* Connect(const std::string& url) {
    TInfusionCRMConnection* connection = GetInfusionConnection(url);
    connection->APIKey = s.ApiKey;
    return connection;
  }
  // Renders every recorded call in the order the service received it.
  std::vector<std::string> CallTexts() const {
    std::vector<std::string> texts;
    for (const XmlRpcTestCall& call : s.Calls()) texts.push_back(CallText(call));
    return texts;
  }
};

TEST_F(InfusionConnection, TextsDifferingInCaseShareOneConnectionBlanksAndASlashMakeMore) {
  site.Start();
  const std::string url = TInfusionTestSite::FreshURL();
  std::string upper = url;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const struct {
    std::string text;
    bool sameAsFirst;
  } cases[] = {{url, true}, {upper, true}, {" " + url, false}, {url + "/", false}, {url + " ", false}};
  TInfusionCRMConnection* first = GetInfusionConnection(url);
  size_t echoes = 1;
  for (const auto& c : cases) {
    TInfusionCRMConnection* connection = GetInfusionConnection(c.text);
    EXPECT_EQ(connection == first, c.sameAsFirst) << "'" << c.text << "'";
    // echoes starts at 1 for the first connection and counts each new one, since each is checked
    // with one echo call.
    if (!c.sameAsFirst) ++echoes;
    // Asking again with the same text returns the same pointer without another echo.
    EXPECT_EQ(GetInfusionConnection(c.text), connection) << "'" << c.text << "'";
  }
  // Each new connection was checked once, by the echo, over TLS to the test host.
  const std::vector<XmlRpcTestCall> calls = s.Calls();
  ASSERT_EQ(calls.size(), echoes);
  for (const XmlRpcTestCall& call : calls) {
    EXPECT_EQ(CallText(call), "DataService.echo(\"Hello, this is XELT.\")");
    EXPECT_EQ(call.Request.Header("Content-Type").rfind("text/xml", 0), 0u);
  }
}

// Each case fails the echo check: a reply that differs from the sent text, a non-string reply, a
// fault whose text becomes the message, and HTTP 404 with any message; afterwards nothing is
// cached, and once failing is false a retry succeeds and is cached.
TEST_F(InfusionConnection, AFailedCheckCachesNothingAndACorrectedServiceIsTriedAgain) {
  const struct {
    TAnswer answer;
    std::string message;
  } cases[] = {
      {{XmlRpcResponse("<value><string>Hello, this is XELT</string></value>")}, "URL is invalid."},
      {{XmlRpcResponse("<value><int>1</int></value>")}, "URL is invalid."},
      {{XmlRpcFault(5, "No such service")}, "No such service"},
      {{"", 404}, ""},
  };
  bool failing = true;
  size_t index = 0;
  // Returning nullopt lets the site answer normally; index is shared with the loop below, so the
  // loop picks which answer fails.
  s.Override = [&](const XmlRpcTestCall&, int) -> std::optional<TAnswer> {
    if (!failing) return std::nullopt;
    return cases[index].answer;
  };
  site.Start();
  for (index = 0; index < std::size(cases); ++index) {
    const std::string url = TInfusionTestSite::FreshURL();
    const std::string message = webtest::RaisedText([&] { GetInfusionConnection(url); });
    if (cases[index].message.empty()) {
      EXPECT_NE(message, "(no error)") << index;
    }
    else EXPECT_EQ(message, cases[index].message) << index;
    EXPECT_EQ(FindInfusionConnection(url), nullptr) << index;
    failing = false;
    EXPECT_NE(GetInfusionConnection(url), nullptr) << index;
    EXPECT_EQ(FindInfusionConnection(url), GetInfusionConnection(url)) << index;
    failing = true;
  }
}

TEST_F(InfusionConnection, EachCallSendsItsParametersInOrder) {
  site.Start();
  TInfusionCRMConnection* c = Connect(TInfusionTestSite::FreshURL());
  TRpcValue values = TRpcValue::Struct();
  values.Add("FirstName", TRpcValue::String("Zo\xeb")).Add("Company", TRpcValue::String("Smith & Sons"));
  // Add returns the new record's id, which must be positive.
  const int32_t id = c->Add("Contact", values);
  EXPECT_GT(id, 0);
  TRpcValue change = TRpcValue::Struct();
  change.Add("CompanyID", TRpcValue::Int(id));
  // Update returns the id of the record it changed.
  EXPECT_EQ(c->Update("Contact", id, change), id);
  const std::optional<TRpcValue> loaded = c->Load("Contact", id, {"FirstName", "CompanyID", "Email"});
  ASSERT_TRUE(loaded.has_value());
  // Only fields the record has come back: Email was never set, so it is absent.
  EXPECT_EQ(infusiontest::ValueText(*loaded), "{FirstName: \"Zo\\u00eb\", CompanyID: " + std::to_string(id) + "}");
  c->AddToCampaign(id, 3);
  c->AddToGroup(id, 12);
  // FindCompanyContact matches here because the contact's CompanyID, set by the update above,
  // equals its own Id.
  EXPECT_EQ(c->FindCompanyContact("Smith & Sons"), id);
  // An empty last name returns -1 without any query; the call list below has a single query, the
  // one from FindCompanyContact.
  EXPECT_EQ(c->FindContact("Zo\xeb", "", "Smith & Sons"), -1);
  const std::string n = std::to_string(id);
  EXPECT_EQ(CallTexts(), (std::vector<std::string>{
                             "DataService.echo(\"Hello, this is XELT.\")",
                             "DataService.add(\"KEY-1\", \"Contact\", {FirstName: \"Zo\\u00eb\", Company: \"Smith & Sons\"})",
                             "DataService.update(\"KEY-1\", \"Contact\", " + n + ", {CompanyID: " + n + "})",
                             "DataService.load(\"KEY-1\", \"Contact\", " + n + ", [\"FirstName\", \"CompanyID\", \"Email\"])",
                             "ContactService.addToCampaign(\"KEY-1\", " + n + ", 3)",
                             "ContactService.addToGroup(\"KEY-1\", " + n + ", 12)",
                             "DataService.query(\"KEY-1\", \"Contact\", 1000, 0, {Company: \"Smith & Sons\"}, "
                             "[\"Id\", \"CompanyID\"])",
                         }));
  // One membership from the campaign and one from the group.
  EXPECT_EQ(s.Memberships().size(), 2u);
}

// Campaigns are kept only with an Id above 0, a name, and a status other than "inactive" in any
// letter case, an empty status counting as kept; groups need an Id above 0 and a name.
TEST_F(InfusionConnection, CampaignsAndGroupsListedAsTheAnswersAllow) {
  s.AddCampaign(1, "Spring", "Active");
  s.AddCampaign(2, "Old", "INACTIVE");
  s.AddCampaign(3, "Older", "inActive");
  s.AddCampaign(4, "No status", "");
  s.AddCampaign(5, "", "Active");
  s.AddCampaign(0, "Zero", "Active");
  s.AddGroup(12, "Buyers");
  s.AddGroup(7, "Press");
  s.AddGroup(8, "");
  s.AddGroup(0, "Nobody");
  site.Start();
  TInfusionCRMConnection* c = Connect(TInfusionTestSite::FreshURL());
  c->EnsureListsLoaded();
  // The second call sends nothing: only the echo and two queries are recorded.
  c->EnsureListsLoaded();  // read once per connection
  std::vector<std::string> campaigns, groups;
  for (const auto& node : c->Campaigns()) campaigns.push_back(std::to_string(node.Id) + " " + node.Name);
  for (const auto& node : c->ContactGroups()) groups.push_back(std::to_string(node.Id) + " " + node.Name);
  EXPECT_EQ(campaigns, (std::vector<std::string>{"1 Spring", "4 No status"}));
  EXPECT_EQ(groups, (std::vector<std::string>{"12 Buyers", "7 Press"}));
  EXPECT_TRUE(c->HasCampaign(4));
  EXPECT_FALSE(c->HasCampaign(2));
  EXPECT_TRUE(c->HasContactGroup(7));
  EXPECT_FALSE(c->HasContactGroup(8));
  const std::vector<std::string> texts = CallTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "DataService.query(\"KEY-1\", \"Campaign\", 1000, 0, {}, [\"Id\", \"Name\", \"Status\"])");
  EXPECT_EQ(texts[2], "DataService.query(\"KEY-1\", \"ContactGroup\", 1000, 0, {}, [\"Id\", \"GroupName\"])");
}

// Every query here gets queryAnswer; a record counts only if it is a struct holding the asked
// members with an Id above 0, and for FindCompanyContact its CompanyID must also equal its Id.
TEST_F(InfusionConnection, QueryAnswersSkipWhatIsNotARecordOfTheAskedFields) {
  std::string queryAnswer;
  s.Override = [&](const XmlRpcTestCall& call, int) -> std::optional<TAnswer> {
    if (call.Method != "DataService.query") return std::nullopt;
    return TAnswer{XmlRpcResponse(queryAnswer)};
  };
  site.Start();
  TInfusionCRMConnection* c = Connect(TInfusionTestSite::FreshURL());
  auto rec = [](const std::string& members) { return "<value><struct>" + members + "</struct></value>"; };
  auto member = [](const std::string& name, int v) {
    return "<member><name>" + name + "</name><value><int>" + std::to_string(v) + "</int></value></member>";
  };
  const struct {
    std::string answer;
    int32_t company;  // FindCompanyContact
    int32_t contact;  // FindContact
  } cases[] = {
      // A person of the company (CompanyID differs from its Id) is passed over for the company.
      {"<value><array><data>" + rec(member("Id", 40) + member("CompanyID", 30)) +
           rec(member("Id", 30) + member("CompanyID", 30)) + "</data></array></value>",
       30, 40},
      // Not structs, structs without the members, ids of 0 or less.
      {"<value><array><data><value><int>9</int></value>" + rec(member("CompanyID", 5)) +
           rec(member("Id", 0) + member("CompanyID", 0)) + rec(member("Id", -3) + member("CompanyID", -3)) +
           rec(member("Id", 6)) + "</data></array></value>",
       -1, 6},
      {"<value><string>nothing</string></value>", -1, -1},
      {"<value><array><data></data></array></value>", -1, -1},
  };
  // Case 1 gives the first record, 40, as the contact, but 30 for the company; in case 2 only {Id:
  // 6} qualifies, and only for FindContact, which asks for Id alone; a non-array or an empty array
  // gives -1 for both.
  for (const auto& k : cases) {
    queryAnswer = k.answer;
    EXPECT_EQ(c->FindCompanyContact("Acme"), k.company) << k.answer;
    EXPECT_EQ(c->FindContact("Ann", "Smith", "Acme"), k.contact) << k.answer;
  }
  // An empty first or last name is never looked up.
  const size_t before = s.Calls().size();
  EXPECT_EQ(c->FindContact("", "Smith", "Acme"), -1);
  EXPECT_EQ(c->FindContact("Ann", "", "Acme"), -1);
  EXPECT_EQ(s.Calls().size(), before);
  const std::vector<std::string> texts = CallTexts();
  // texts[2] is the first FindContact query, after the echo and the first company query: it
  // filters on first name, last name and company and asks only for Id.
  EXPECT_EQ(texts[2], "DataService.query(\"KEY-1\", \"Contact\", 1000, 0, {FirstName: \"Ann\", LastName: \"Smith\", "
                      "Company: \"Acme\"}, [\"Id\"])");
}

TEST_F(InfusionConnection, FaultsAndAnswersOfOtherTypes) {
  TAnswer next;
  s.Override = [&](const XmlRpcTestCall& call, int) -> std::optional<TAnswer> {
    // The echo passes through, so the connection can be made before every other call gets next.
    if (call.Method == "DataService.echo") return std::nullopt;
    return next;
  };
  site.Start();
  TInfusionCRMConnection* c = Connect(TInfusionTestSite::FreshURL());
  TRpcValue values = TRpcValue::Struct();
  next = {XmlRpcFault(3, "[InvalidKey]Invalid Key")};
  // A fault's string is raised unchanged as the message.
  EXPECT_EQ(webtest::RaisedText([&] { c->Add("Contact", values); }), "[InvalidKey]Invalid Key");
  next = {XmlRpcResponse("<value><string>12</string></value>")};
  // A string where an id or struct is expected gives 0 from Add and Update and no value from Load,
  // with no exception.
  EXPECT_EQ(c->Add("Contact", values), 0);
  EXPECT_EQ(c->Update("Contact", 12, values), 0);
  EXPECT_FALSE(c->Load("Contact", 12, {"Email"}).has_value());
  next = {"<html>busy</html>"};
  // A body that is not an XML-RPC reply raises an error.
  EXPECT_NE(webtest::RaisedText([&] { c->Add("Contact", values); }), "(no error)");
  next = {"", 500};
  const std::string transport = webtest::RaisedText([&] { c->Add("Contact", values); });
  EXPECT_NE(transport, "(no error)");
  // An HTTP 500 raises an error whose text contains the status code.
  EXPECT_NE(transport.find("500"), std::string::npos) << transport;
}

}  // namespace infusion_connection_test
