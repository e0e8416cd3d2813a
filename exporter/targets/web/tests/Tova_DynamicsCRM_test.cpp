// The Dynamics CRM target without a server: settings, sign-in modes, the server URL rules, the
// discovery addresses, the request rewrite, the lists a session holds, the customization file
// and the privileges behind the Orvant add-on.
#include "exporter/targets/web/Tova_DynamicsCRM.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "components/base/process/kvrLogWriter.h"
#include "components/base/settings/kvrAdvancedConfig.h"
#include "platform/stream.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"

namespace {

using AdvancedSettings = testsupport::TAdvancedSettings;

// A log that keeps its lines without the time stamp.
class RecordingLog : public TLogWriter {
public:
  // Every line the connection writes, in write order, so a test can compare the whole log against
  // one expected vector.
  std::vector<std::string> lines;

protected:
  // An empty prefix drops the time stamp, so the recorded lines are the same on every run.
  std::string GetLinePrefix() override { return {}; }
  void WriteLine(const std::string& Line) override { lines.push_back(Line); }
};

// Returns the message of the ETovaConnector raised by ValidateServerURL, or the marker
// "(accepted)" when nothing is raised; an accepted URL then fails the comparison with a readable
// value.
std::string ExpectInvalid(const std::string& url) {
  try {
    ValidateServerURL(url);
  } catch (const ETovaConnector& e) {
    return e.Message;
  }
  return "(accepted)";
}

}  // namespace

TEST(DynamicsCrmServerURL, TheThreeReasons) {
  const std::string prefix = "Invalid server URL: ";
  const struct {
    std::string url;
    std::string reason;  // empty: accepted
  } cases[] = {
      {"HTTP://crm.example.com", "(URL must begin with either http:// or https://)"},
      {"crm.example.com", "(URL must begin with either http:// or https://)"},
      {"https://   ", "(URL must not be empty)"},
      {"http://", "(URL must not be empty)"},
      {"http://crm example.com/", "(URL cannot contain spaces)"},
      {"https://crm.example.com/Micro\tsoftCRM", "(URL cannot contain spaces)"},
      {"https://crm.example.com/MicrosoftCRM  ", ""},
      {"http://crm.example.com:5555", ""},
  };
  for (const auto& c : cases) {
    if (c.reason.empty()) {
      EXPECT_NO_THROW(ValidateServerURL(c.url)) << c.url;
      continue;
    }
    EXPECT_EQ(ExpectInvalid(c.url), prefix + c.url + "\r\n\r\n" + c.reason);
  }
}

TEST(DynamicsCrmDiscoveryURLs, PrimaryAndAlternativeByModeAndTail) {
  const std::string ad = "/MSCRMServices/2007/AD/CrmDiscoveryService.asmx";
  // For AD the discovery path is added to the base after a trailing slash is dropped, and a page
  // such as loader.aspx stays in front of it. The alternative is the host root plus the path, and
  // it is empty when the base has no path of its own. IFD and Live ID use their own path segment
  // and never get an alternative.
  const struct {
    std::string base;
    TDynamicsCrmAuthCode mode;
    std::string primary;
    std::string alternative;
  } cases[] = {
      {"http://crm/MicrosoftCRM/loader.aspx", acActiveDirectory, "http://crm/MicrosoftCRM/loader.aspx" + ad,
       "http://crm" + ad},
      {"http://crm/MicrosoftCRM/", acActiveDirectory, "http://crm/MicrosoftCRM" + ad, "http://crm" + ad},
      {"http://crm/microsoftcrm", acActiveDirectory, "http://crm/microsoftcrm" + ad, "http://crm" + ad},
      {"http://crm:5555/", acActiveDirectory, "http://crm:5555" + ad, ""},
      // A base that already ends in the path is used as it is, letter case aside.
      {"http://crm/mscrmservices/2007/ad/crmdiscoveryservice.asmx", acActiveDirectory,
       "http://crm/mscrmservices/2007/ad/crmdiscoveryservice.asmx", ""},
      {"https://crm/", acIFD, "https://crm/MSCRMServices/2007/SPLA/CrmDiscoveryService.asmx", ""},
      {"https://crm", acWindowsLiveID, "https://crm/MSCRMServices/2007/Passport/CrmDiscoveryService.asmx", ""},
  };
  for (const auto& c : cases) {
    // alternative starts as "stale", so the test shows that MakeDiscoveryURLs clears it when no
    // second address applies instead of leaving it as it was.
    std::string primary, alternative = "stale";
    MakeDiscoveryURLs(c.base, c.mode, primary, alternative);
    EXPECT_EQ(primary, c.primary) << c.base;
    EXPECT_EQ(alternative, c.alternative) << c.base;
  }
}

TEST(DynamicsCrmDiscoveryURLs, LiveIdOriginAndSiteDropPortPathAndQuery) {
  const struct {
    std::string url, origin, host;
  } cases[] = {
      {"https://org.crm.example.com:8443/MicrosoftCRM/loader.aspx?x=1", "https://org.crm.example.com",
       "org.crm.example.com"},
      {"http://user@crm.example.com/", "http://crm.example.com", "crm.example.com"},
      {"https://crm.example.com", "https://crm.example.com", "crm.example.com"},
  };
  for (const auto& c : cases) {
    std::string host;
    EXPECT_EQ(GetServerOrigin(c.url, host), c.origin) << c.url;
    EXPECT_EQ(host, c.host) << c.url;
  }
}

TEST(DynamicsCrmSettings, SignInModeCodesAndEntries) {
  const struct {
    std::string text;
    TDynamicsCrmAuthCode code;
  } cases[] = {{"wlid", 2}, {"WLID", 2}, {"IFD", 1}, {"AD", 0}, {"Kerberos", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(AuthMethodCodeFromText(c.text), c.code) << c.text;

  // The environment lists exactly three sign-in entries, and each entry's index equals its
  // AuthCode. The stored text ("WLID") differs from the short name shown ("Live ID").
  const auto& entries = GetDynamicsCrmEnvironment().AuthMethods();
  ASSERT_EQ(entries.size(), 3u);
  const char* captions[] = {"Active Directory (AD)", "Internet-Facing Deployment (IFD)", "Windows Live ID"};
  const char* shortNames[] = {"AD", "IFD", "Live ID"};
  const char* values[] = {"AD", "IFD", "WLID"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(entries[i]->AuthCode, i);
    EXPECT_EQ(entries[i]->Caption, captions[i]);
    EXPECT_EQ(entries[i]->ShortName, shortNames[i]);
    EXPECT_EQ(entries[i]->AuthMethod->Text, values[i]);
  }
}

TEST(DynamicsCrmSettings, PropertiesInOrderAndCompleteness) {
  auto config = TPersistentConfiguration::Create<TDynamicsCrmExportConfiguration>();
  const char* names[] = {"U", "P", "ServerURL", "OrganizationName", "AuthMethod", "MarketingLists",
                         "ContactExportMode", "LeadTopic", "CreateOpportunities", "OpportunityTopic",
                         "DefaultCurrency", "MergePolicy", "OrvantPluginMode", "OrvantPluginPlan",
                         "OrvantPluginExportContacts"};
  // Fifteen properties in a fixed order, sign-in ones first. The sign-in mode starts with no text
  // at all.
  ASSERT_EQ(config->PropertyCount(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(config->Properties(i)->Name, names[i]);
  EXPECT_EQ(config->AuthMethod->GetAsString(), "");

  // Across these cases, the non-strict check passes only with a non-blank user, a remembered
  // password and a remembered list selection. A user of only spaces counts as missing. The strict
  // check passes in every case.
  const struct {
    std::string user;
    bool passwordRemembered, listsRemembered;
    bool strict;
  } cases[] = {
      {"  ", true, true, false},
      {"jo", false, true, false},
      {"jo", true, false, false},
      {"jo", true, true, true},
  };
  for (const auto& c : cases) {
    config->U->Value = c.user;
    config->P->Remember = c.passwordRemembered;
    config->MarketingLists->Remember = c.listsRemembered;
    EXPECT_EQ(config->IsComplete(false), c.strict) << "'" << c.user << "'";
    EXPECT_TRUE(config->IsComplete(true));
  }
}

// Assigning a plain sign-in configuration copies user, server and mode, and the mode set as "ifd"
// reads back as "IFD". It empties the list selection and clears its Remember flag, because lists
// belong to one server. Export-only fields such as the lead topic and merge policy are left
// untouched.
TEST(DynamicsCrmSettings, AssigningSignInSettingsOnlyEmptiesTheListSelection) {
  auto plain = TPersistentConfiguration::Create<TDynamicsCrmConfiguration>();
  plain->U->Value = "jo";
  plain->ServerURL->Value = "https://crm";
  plain->AuthMethod->SetAsString("ifd");
  auto target = TPersistentConfiguration::Create<TDynamicsCrmExportConfiguration>();
  target->MarketingLists->Text = "{A};{B}";
  target->MarketingLists->Remember = true;
  target->LeadTopic->Value = "Trade show";
  target->MergePolicy->SetAsString("Overwrite");
  target->Assign(plain.get());
  EXPECT_EQ(target->MarketingLists->Text, "");
  EXPECT_FALSE(target->MarketingLists->Remember);
  EXPECT_EQ(target->LeadTopic->Value, "Trade show");
  EXPECT_EQ(target->MergePolicy->GetAsString(), "Overwrite");
  EXPECT_EQ(target->U->Value, "jo");
  EXPECT_EQ(target->AuthMethod->GetAsString(), "IFD");

  // Between two export configurations the export fields travel as well: the copy gets the lead
  // topic along with the server.
  auto copy = TPersistentConfiguration::Create<TDynamicsCrmExportConfiguration>();
  copy->Assign(target.get());
  EXPECT_EQ(copy->LeadTopic->Value, "Trade show");
  EXPECT_EQ(copy->ServerURL->Value, "https://crm");
}

TEST(DynamicsCrmRequests, TokenHeaderGoesBeforeTheBodyWithSoapPrefixes) {
  AdvancedSettings settings;
  TDynamicsCrmConnection connection;
  connection.AuthToken.AuthenticationType = 2;
  connection.AuthToken.OrganizationName = "Smith & Co";
  connection.AuthToken.CallerId = "00000000-0000-0000-0000-000000000000";
  connection.AuthToken.CrmTicket = "T<1>";
  const std::string token = BuildAuthenticationHeader(connection.AuthToken);
  const std::string ct = " xmlns=\"http://schemas.microsoft.com/crm/2007/CoreTypes\"";
  // Each child element carries the CoreTypes namespace, and the values are XML-escaped, so &
  // becomes &amp; and < becomes &lt;.
  EXPECT_EQ(token,
            "<CrmAuthenticationToken xmlns=\"http://schemas.microsoft.com/crm/2007/WebServices\">"
            "<AuthenticationType" + ct + ">2</AuthenticationType><OrganizationName" + ct +
                ">Smith &amp; Co</OrganizationName><CallerId" + ct +
                ">00000000-0000-0000-0000-000000000000</CallerId><CrmTicket" + ct +
                ">T&lt;1&gt;</CrmTicket></CrmAuthenticationToken>");

  // HandleBeforeExecute renames the envelope prefix to soap whatever its letter case, including
  // the namespace declaration, and inserts a Header holding the token just before the Body. The
  // third case has no Body, and the request is left exactly as sent.
  const struct {
    std::string sent, expected;
  } cases[] = {
      {"<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"e\"><SOAP-ENV:Body><x/></SOAP-ENV:Body></SOAP-ENV:Envelope>",
       "<soap:Envelope xmlns:soap=\"e\"><soap:Header>" + token + "</soap:Header><soap:Body><x/></soap:Body></soap:Envelope>"},
      {"<soap-env:Envelope xmlns:Soap-Env=\"e\"><soap-env:Body/></soap-env:Envelope>",
       "<soap:Envelope xmlns:soap=\"e\"><soap:Header>" + token + "</soap:Header><soap:Body/></soap:Envelope>"},
      // No body: sent as it came, prefixes and all.
      {"<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"e\"/>", "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"e\"/>"},
  };
  for (const auto& c : cases) {
    // A fresh stream per case, because the rewrite replaces the stream's contents in place.
    TStringStream stream(c.sent);
    connection.HandleBeforeExecute("Execute", stream);
    EXPECT_EQ(stream.DataString(), c.expected);
  }
}

TEST(DynamicsCrmRequests, DynamicEntityWriters) {
  CrmSdk::PropertyList list;
  list.push_back(MakeStringProperty("kvr_name", "Q1 <plan>"));
  list.push_back(MakeLookupProperty("parentcustomerid", "{ID-1}"));
  list.push_back(MakeCrmNumberProperty("membertype", 2));
  CrmSdk::DynamicEntity entity;
  entity.Name = "kvr_orvantplan";
  // PropertiesToArray keeps the list order, and the written XML follows it. String values are
  // escaped, so "Q1 <plan>" comes out as "Q1 &lt;plan&gt;".
  PropertiesToArray(list, entity.Properties);
  ASSERT_EQ(entity.Properties.size(), 3u);
  EXPECT_EQ(CrmSdk::TargetCreateDynamicXml(entity),
            "<Target xsi:type=\"TargetCreateDynamic\"><Entity Name=\"kvr_orvantplan\" "
            "xmlns=\"http://schemas.microsoft.com/crm/2006/WebServices\"><Properties>"
            "<Property xsi:type=\"StringProperty\" Name=\"kvr_name\"><Value>Q1 &lt;plan&gt;</Value></Property>"
            "<Property xsi:type=\"LookupProperty\" Name=\"parentcustomerid\"><Value>{ID-1}</Value></Property>"
            "<Property xsi:type=\"CrmNumberProperty\" Name=\"membertype\"><Value>2</Value></Property>"
            "</Properties></Entity></Target>");
  CrmSdk::CustomerProperty customer("customerid", CrmSdk::Customer{"ID-2", "account", ""});
  // A customer property writes its entity type as a type attribute on Value. Money, picklist and
  // number properties write their value as plain text.
  EXPECT_EQ(customer.GetXML(),
            "<Property xsi:type=\"CustomerProperty\" Name=\"customerid\"><Value type=\"account\">ID-2</Value></Property>");
  CrmSdk::CrmMoneyProperty money("revenue", CrmSdk::CrmMoney{"1250.5"});
  EXPECT_EQ(money.GetXML(), "<Property xsi:type=\"CrmMoneyProperty\" Name=\"revenue\"><Value>1250.5</Value></Property>");
  CrmSdk::PicklistProperty pick("industrycode", CrmSdk::Picklist{7});
  EXPECT_EQ(pick.GetXML(), "<Property xsi:type=\"PicklistProperty\" Name=\"industrycode\"><Value>7</Value></Property>");
}

TEST(DynamicsCrmRequests, AFaultDetailTheWriterRefusesIsKeptAsItsText) {
  // The first detail comes back as its own markup. The second, which has an escaped byte sequence
  // in an attribute name, comes back as the text of its code and description joined by one space.
  // Plain text stays as it is.
  struct Case { const char* detail; const char* expected; } cases[] = {
      {"<error><code>0x8004</code><description>Duplicate record</description></error>",
       "<error><code>0x8004</code><description>Duplicate record</description></error>"},
      {"<err n\xC3\xBCm=\"1\"><code>5</code><description>Duplicate record</description></err>", "5 Duplicate record"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    const std::string reply = std::string("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                                          "<s:Fault><faultcode>s:Client</faultcode><faultstring>Duplicate record"
                                          "</faultstring><detail>") +
                              c.detail + "</detail></s:Fault></s:Body></s:Envelope>";
    std::string detail;
    // Reading the detail must not raise for any of the three shapes.
    ASSERT_NO_THROW(detail = CrmSdk::FaultDetailOf(reply)) << c.detail;
    EXPECT_EQ(detail, c.expected);
  }
}

namespace {

// Adds a default-constructed element owned by the vector and returns a raw pointer to it. The
// pointer stays valid as long as the vector keeps that element, even if the vector grows.
template <class T>
T* Append(std::vector<std::unique_ptr<T>>& list) {
  list.push_back(std::make_unique<T>());
  return list.back().get();
}

}  // namespace

TEST(DynamicsCrmSession, CurrenciesListsAndOrganizationsByTheirIds) {
  AdvancedSettings settings;
  TDynamicsCrmConnection c;
  auto* euro = Append(c.Currencies);
  euro->CurrencyId = "4A5B6C7D-0000-0000-0000-00000000000E";
  // ResolveCurrency trims the id, drops the braces and matches it against the known currencies
  // without regard to letter case. It then writes back the stored spelling. "0", empty, blank and
  // unknown ids all become empty.
  const struct {
    std::string id, resolved;
  } currencies[] = {
      {"  {4a5b6c7d-0000-0000-0000-00000000000e} ", "4A5B6C7D-0000-0000-0000-00000000000E"},
      {"0", ""}, {"", ""}, {"  ", ""}, {"{FFFF}", ""}};
  for (const auto& k : currencies) {
    std::string id = k.id;
    c.ResolveCurrency(id);
    EXPECT_EQ(id, k.resolved) << k.id;
  }

  const struct {
    const char* id;
    TDynamicsCrmMemberKind kind;
  } lists[] = {{"{AAAA-1}", mkContact}, {"BBBB-2", mkLead}, {"CCCC-3", mkAccount}};
  for (const auto& l : lists) {
    auto* list = Append(c.MarketingLists);
    list->ListId = l.id;
    list->MemberKind = l.kind;
  }
  // accounts starts with "stale" to show that splitting clears each list it fills. The ids are
  // matched ignoring braces, letter case and surrounding blanks. Empty pieces and unknown ids such
  // as {DDDD-9} are dropped. A null pointer skips that member kind. The all list keeps the order
  // of the text, in the stored spelling.
  std::vector<std::string> accounts{"stale"}, contacts, leads, all;
  c.SplitMarketingLists(" ; aaaa-1 ;{DDDD-9};; cccc-3;bbbb-2", &accounts, &contacts, nullptr, &all);
  EXPECT_EQ(accounts, std::vector<std::string>{"CCCC-3"});
  EXPECT_EQ(contacts, std::vector<std::string>{"{AAAA-1}"});
  EXPECT_EQ(all, (std::vector<std::string>{"{AAAA-1}", "CCCC-3", "BBBB-2"}));
  // An empty selection empties every list that is passed in, all included.
  c.SplitMarketingLists("", nullptr, nullptr, &leads, &all);
  EXPECT_TRUE(all.empty());

  // With no organizations loaded, lookup gives null and the first name is empty.
  EXPECT_EQ(c.FindOrganization(""), nullptr);
  EXPECT_EQ(c.FirstOrganizationName(), "");
  for (const char* name : {"Sales", "Support", "sales"}) Append(c.Organizations)->OrganizationName = name;
  const struct {
    std::string name;
    int index;  // -1: none
  } orgs[] = {{"", 0}, {"SUPPORT", 1}, {"sales", 0}, {"Billing", -1}};
  for (const auto& o : orgs) {
    TDynamicsCrmOrganizationDetail* found = c.FindOrganization(o.name);
    EXPECT_EQ(found, o.index < 0 ? nullptr : c.Organizations[o.index].get()) << o.name;
  }
  EXPECT_EQ(c.FirstOrganizationName(), "Sales");
}

TEST(DynamicsCrmSession, CustomizationFileSwitchesCorporateMode) {
  ostest::TempDir dir;
  AdvancedSettings settings;
  const struct {
    std::string content;
    bool corporate;
  } cases[] = {
      {"velmoracorporatemode = 2\n", true},
      {"VelmoraCorporateMode=1\r\nVelmoraCorporateMode=yes\r\n", false},
      {"VelmoraCorporateMode=0\n", false},
      {"VelmoraCorporateMode\n=1\nOther=1\n", false},
      {"Other=1\nVelmoraCorporateMode= 7 \n", true},
  };
  const std::string file = dir.path() + "/custom.ini";
  for (const auto& c : cases) {
    ostest::WriteFile(file, c.content);
    // The path is set with blanks around it, and it is still found, so the setting is trimmed
    // before use.
    settings.Values["DynamicsCRM.Customization.ConfigFile"] = "  " + file + " ";
    // The file is read when the connection is constructed, so each case needs a new connection.
    TDynamicsCrmConnection connection;
    EXPECT_EQ(connection.CorporateMode, c.corporate) << c.content;
  }
  const std::string missing = dir.path() + "/none.ini";
  settings.Values["DynamicsCRM.Customization.ConfigFile"] = missing;
  // A configured file that does not exist makes the constructor itself raise. The message names
  // both the file and the setting.
  try {
    TDynamicsCrmConnection connection;
    ADD_FAILURE() << "a missing file was accepted";
  } catch (const ETovaConnector& e) {
    EXPECT_EQ(e.Message, "The file \"" + missing +
                             "\" specified in DynamicsCRM.Customization.ConfigFile could not be found.\r\n"
                             "Please either supply this file, or reset this setting in the XELT Advanced Config "
                             "Editor");
  }
}

TEST(DynamicsCrmPrivileges, IdsNamesAndDepths) {
  TDynamicsCrmRolePrivileges privileges;
  // Ids match with or without braces and in any letter case. SetDepth on an unknown id changes
  // nothing, and names are looked up without regard to case.
  privileges.Add("{ab12-cd34}", "prvReadkvr_orvantplan");
  privileges.SetDepth("AB12-CD34", 1);
  privileges.SetDepth("{FFFF}", 4);  // no such privilege: ignored
  uint8_t depth = 9;
  EXPECT_TRUE(privileges.FindDepth("PRVREADKVR_ORVANTPLAN", depth));
  EXPECT_EQ(depth, 1);
  EXPECT_FALSE(privileges.FindDepth("prvWritekvr_orvantplan", depth));
  // Clear removes every privilege, so later lookups find nothing.
  privileges.Clear();
  EXPECT_FALSE(privileges.FindDepth("prvReadkvr_orvantplan", depth));
}

TEST(DynamicsCrmPrivileges, OrvantEntitiesFromThePrivilegesAndTheirLogLines) {
  AdvancedSettings settings;
  const struct {
    std::vector<std::pair<std::string, uint8_t>> privileges;  // name, depth held
    bool available;
    std::vector<std::string> log;
  } cases[] = {
      {{{"prvCreatekvr_orvantplan", 1}, {"prvReadkvr_orvantplan", 4}, {"prvWritekvr_orvantplan", 0},
        {"prvReadkvr_orvantcompany", 2}},
       true,
       {"Checking for Orvant plugin", "\torvantlead NOT AVAILABLE",
        "\torvantcompany (kvr_orvantcompany): -Create, +Read, -Write",
        "\torvantplan (kvr_orvantplan): +Create, +Read, -Write"}},
      // Without the plan's privileges the add-on is absent, whatever else is there.
      {{{"prvReadkvr_orvantcompany", 4}, {"prvCreatekvr_orvantlead", 0}},
       false,
       {"Checking for Orvant plugin", "\torvantlead (kvr_orvantlead): -Create, -Read, -Write",
        "\torvantcompany (kvr_orvantcompany): -Create, +Read, -Write", "\torvantplan NOT AVAILABLE"}},
      {{}, false,
       {"Checking for Orvant plugin", "\torvantlead NOT AVAILABLE", "\torvantcompany NOT AVAILABLE",
        "\torvantplan NOT AVAILABLE"}},
  };
  for (const auto& c : cases) {
    TDynamicsCrmConnection connection;
    RecordingLog log;
    connection.Log = &log;
    // The prefix makes the entity names (kvr_orvantplan) and the attribute names (kvr_name) that
    // the privileges and the check rely on.
    connection.CustomizationPrefix = "kvr";
    int n = 0;
    for (const auto& [name, depth] : c.privileges) {
      // Each privilege gets its own id, {id-1}, {id-2} and so on, because depths are set by id.
      const std::string id = "{id-" + std::to_string(++n) + "}";
      connection.RolePrivileges->Add(id, name);
      connection.RolePrivileges->SetDepth(id, depth);
    }
    connection.CheckOrvantPlugin();
    EXPECT_EQ(connection.OrvantPluginInfo->Available, c.available);
    EXPECT_EQ(log.lines, c.log);
    // The plan's attribute name comes from the prefix whether or not the add-on is available.
    EXPECT_EQ(connection.OrvantPluginInfo->PlanEntity->AttributeName("name", true), "kvr_name");
  }
  TDynamicsCrmConnection off;
  RecordingLog log;
  off.Log = &log;
  off.CustomizationPrefix = "kvr";
  off.RolePrivileges->Add("{1}", "prvReadkvr_orvantplan");
  // With the check turned off, nothing is logged and the plan stays unavailable, even though a
  // read privilege is present.
  off.OrvantCheckEnabled = false;
  off.CheckOrvantPlugin();
  EXPECT_FALSE(off.OrvantPluginInfo->PlanEntity->IsAvailable());
  EXPECT_TRUE(log.lines.empty());
}
