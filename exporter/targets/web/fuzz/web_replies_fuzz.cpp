// Feeds the web targets' readers of server replies what a server might answer, through their
// own calls: each call goes to the loopback servers of testing/fuzz/ReplyFuzzing.h, which
// answer with the input's answers in turn (separated by lines "=====", each with an optional
// status in front). The first byte picks the target, the next bits what it is asked:
//   0  SugarCRM: a whole session (server check, login, modules, fields, limit), then every call
//      of its SOAP service
//   1  Salesforce: the login with the type list, a look-up, a create of three records, the
//      createable types
//   2  Dynamics CRM: discovery and organisations, the service with its privileges and lists,
//      a new marketing list; then the SOAP service's own calls
//   3  Bond Adapt: the version, the login, an import and its results
//   4  PCRecruiter ASP: the database list, the login probe, an import's answer
//   5  Google Contacts (over TLS): the sign-in (with a captcha round), the groups feed, a new
//      group and a new contact
//   6  Google Co-op (over TLS): the sign-in pages and engines, an upload with a new engine
//   7  erecruit: the entity list, the logins, the entities, an upload
// A call may fail only with the program's own errors (Exception), which the program shows;
// anything else escaping is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/base/process/kvrSoapUtils.h"
#include "components/base/process/kvrStartup.h"
#include "components/base/settings/zanSimpleXML.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/web/BondAdaptExecutor.h"
#include "exporter/targets/web/DynamicsCrmWebServices.h"
#include "exporter/targets/web/Exporter_PCRecruiterASP.h"
#include "exporter/targets/web/Tova_BondAdapt.h"
#include "exporter/targets/web/Tova_DynamicsCRM.h"
#include "exporter/targets/web/Tova_Gmail.h"
#include "exporter/targets/web/Tova_GoogleCoop.h"
#include "exporter/targets/web/Tova_PCRASP.h"
#include "exporter/targets/web/Tova_Salesforce.h"
#include "exporter/targets/web/Tova_SugarCRM.h"
#include "exporter/targets/web/Tova_erecruit.h"
#include "platform/http.h"
#include "testing/fuzz/ReplyFuzzing.h"
#include "testing/support/advsettings.h"

namespace {

fuzzsupport::TReplyServer& Server() { return fuzzsupport::TReplyServer::Instance(); }

// Runs one step; the program's own errors end only that step.
template <class Step>
void Try(Step step) {
  try {
    step();
  } catch (const Exception&) {
  }
}

// Drops what a connection cache holds under the key, so that every input starts afresh.
void Forget(const std::string& key) {
  TConnectionCacheLock cache;
  cache->Replace(key, nullptr);
}

void SugarCRM(uint8_t) {
  const std::string url = Server().Url("/sugar/soap.php");
  Forget(MakeCacheKey2("SugarCRMSoap", url));
  Try([&] { TSugarCRMSession session(url, "ann", "secret"); });
  TSugarCRMSoapService service(std::make_shared<TkvrHTTPRIO>(), url);
  Try([&] { service.get_entry_list("s1", "Contacts", "contacts.last_name = 'x'", "", 0, {"id", "name"}, 10, 0); });
  Try([&] { service.set_entry("s1", "Contacts", {{"last_name", "Lee"}, {"first_name", "Ann"}}); });
  Try([&] { service.search_by_module("ann", "secret", "Lee", {"Contacts", "Leads"}, 0, 10); });
  Try([&] { service.search("ann", "secret", "Lee"); });
  Try([&] { service.get_entry("s1", "Users", "u1", {"id"}); });
  Try([&] { service.contact_by_email("ann", "secret", "ann@example.com"); });
}

void Salesforce(uint8_t) {
  TSalesForceEnterpriseConnection connection;
  Try([&] { connection.Open("ann@example.com", "secret"); });
  std::string id;
  Try([&] { connection.FindAccountId("Acme & Co", id); });
  TSalesForceAccount account;
  account.Name = "Acme";
  TSalesForceContact contact;
  contact.LastName = "Lee";
  TSalesForceLead lead;
  lead.Company = "Acme";
  Try([&] { connection.CreateObjects({&account, &contact, &lead}); });
  Try([&] { connection.IsCreateable("Lead"); });
}

void DynamicsCRM(uint8_t flags) {
  TDynamicsCrmConnection connection;
  connection.SetServerURL(Server().Url("/"));
  connection.UserName = "ann";
  connection.Password = "secret";
  connection.AuthCode = (flags & 1) ? acIFD : acActiveDirectory;
  Try([&] {
    connection.LoadOrganizations();
    connection.OrganizationName = connection.FirstOrganizationName();
    connection.OpenService();
  });
  // Opening the service reads the privileges, the plug-in's entities and the lists too.
  if (connection.ServiceOpen) {
    std::string listId;
    Try([&] { connection.CreateMarketingList("Fuzz", mkContact, "", "", "", listId); });
  }
  TkvrHTTPRIO rio;
  rio.URL = Server().Url("/MSCrmServices/2007/CrmService.asmx");
  CrmSdk::CrmServiceSoap service(rio);
  Try([&] { service.Fetch("<fetch mapping=\"logical\"><entity name=\"list\"/></fetch>"); });
  Try([&] { service.Create("<entity xsi:type=\"list\"/>"); });
  Try([&] { service.Update("<entity xsi:type=\"list\"/>"); });
}

void BondAdapt(uint8_t flags) {
  TBondAdaptConnection connection(Server().Url("/bowebservice"), flags & 1, "Fuzz");
  Try([&] {
    connection.Connect();
    connection.SetUserName("ann");
    connection.SetPassword("secret");
    connection.Authenticate();
  });
  if (!connection.Client()) return;
  Try([&] {
    const std::string reply = connection.Executor().executeBOMessage("US_Velmora_XELT_Import", "Fuzz", "<a/>");
    std::unique_ptr<TElement> answer = ReadBondAdaptReply(reply);
    TBondResultList results;
    ReadBondAdaptResults(answer.get(), results);
    RaiseFirstBondAdaptError(results);
    CheckBondAdaptResultIndexes(results, 2);
  });
}

void PCRecruiterASP(uint8_t) {
  ResetPCRASPLists();
  const std::string url = Server().Url("/pcrbin/xmlio.exe?uid=Acme.Main");
  TStringList databases;
  int32_t selected = -1;
  Try([&] { FetchPCRDatabaseList(url, databases, selected); });
  Try([&] { CheckPCRLogin(url, "Main", "ann", "secret"); });
  Try([&] { TPCRecruiterASPExporter::CheckImportResponse(PostPCRRequest(Server().Url("/pcrbin/xmlio.exe"), "<a/>")); });
}

void GoogleContacts(uint8_t) {
  TGoogleContactsAPIConnection connection;
  connection.AccountName = "ann@example.com";
  connection.AccountPassword = "secret";
  Try([&] {
    connection.Login();
    if (connection.NeedsCaptcha()) {
      connection.CaptchaAnswer = "answer";
      connection.Login();
    }
  });
  if (!connection.IsSignedIn()) return;
  Try([&] { connection.GetGroups(); });
  Try([&] { connection.CreateGroup("Fuzz friends"); });
  Try([&] { connection.CreateContact("<entry xmlns=\"http://www.w3.org/2005/Atom\"/>"); });
}

void GoogleCoop(uint8_t) {
  std::unique_ptr<TGoogleCoopConnection> connection;
  Try([&] { connection = std::make_unique<TGoogleCoopConnection>("ann", "secret"); });
  if (!connection) return;
  connection->FindEngine("Fuzz");
  Try([&] { connection->UploadAnnotations("Fuzz", {"www.example.com", "example.org/a"}, [](const auto&) {}); });
}

void Erecruit(uint8_t) {
  std::unique_ptr<TerecruitServices> services;
  Try([&] { services = std::make_unique<TerecruitServices>(Server().Url("/erecruit")); });
  if (!services) return;
  TerecruitUserAccess* access = nullptr;
  Try([&] {
    TerecruitInternalEntityIDList* ids = services->GetInternalEntityIDList();
    access = ids->GetUserAccess("ann", "secret");
  });
  if (!access) return;
  Try([&] { access->GetEntities(); });
  TerecruitUserConnection connection(access, "E1");
  TerecruitExportSession session(&connection);
  Try([&] { session.UploadBatch("<Batch/>"); });
}

testsupport::TAdvancedSettings* settings = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFoundation();
  fuzzsupport::TReplyServer& server = Server();
  // Every vendor address points at the loopback servers; those that must be https at the
  // one over TLS.
  settings = new testsupport::TAdvancedSettings;
  settings->Values = {
      {SalesforceLoginURLKey, server.Url("/services/Soap/c/8.0")},
      {GmailAccountsAddressKey, server.TlsUrl("/")},
      {GmailDataAddressKey, server.TlsUrl("/")},
      {GmailMailDomainKey, "example.com"},
      {kGoogleCoopAccountsAddressKey, server.TlsUrl("/")},
      {kGoogleCoopServiceAddressKey, server.TlsUrl("/")},
      {kGoogleCoopTermsAddressKey, server.TlsUrl("/terms")},
      {kErecruitVendorAddressKey, server.Url("/erecruit")},
  };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Server().Queue(fuzzsupport::SplitAnswers(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)));
  const uint8_t flags = data[0] >> 3;
  switch (data[0] & 7) {
    case 0: SugarCRM(flags); break;
    case 1: Salesforce(flags); break;
    case 2: DynamicsCRM(flags); break;
    case 3: BondAdapt(flags); break;
    case 4: PCRecruiterASP(flags); break;
    case 5: GoogleContacts(flags); break;
    case 6: GoogleCoop(flags); break;
    default: Erecruit(flags); break;
  }
  // What a call left unanswered goes with it.
  Server().Queue({});
  return 0;
}
