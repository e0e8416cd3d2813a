#pragma once
// SmartSearch: the target's settings and its connection to the vendor's integration service.
//
// The service is SOAP in document style; each of the three operations used takes XML text as
// a string argument and answers text. Every call carries the account's client number, user
// name and password in a Login element inside that text. A reply that begins with "ERROR:" is
// the service's refusal; any other reply counts as success.
//
// Connections are process-wide, one per client number, user name and password (compared
// exactly), created and logged in on first use and kept with their folders and the code lists
// loaded so far until the program ends. A failed login keeps nothing.

#include <memory>
#include <string>
#include <vector>

#include "components/base/process/kvrSoapUtils.h"
#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/classes.h"

class TElement;
class TConnectorPasswordProperty;

// The advanced key of the vendor's service host (name, or name:port); the address is
// "https://" (or, with "SmartSearch.UseSSL" off, "http://") + host + "/Velmora/Velmora.asmx".
inline constexpr const char* SmartSearchServiceHostKey = "SmartSearch.Service.Host";
inline constexpr int32_t SmartSearchTargetID = 66;

// ---- Settings ---------------------------------------------------------------------------------

class TSmartSearchConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TSmartSearchConfiguration)
  // The three login values from another SmartSearch configuration; else the base copy.
  void Assign(const TPersistent* Source) override;
  // Always reusable; complete when the password is remembered and neither the client number
  // nor the user name is blank.
  bool IsComplete(bool ForReuse) const override;

  TPersistentStringProperty* ClientNumber = nullptr;
  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;

protected:
  void CreateProperties() override;
};

class TSmartSearchExportConfiguration : public TSmartSearchConfiguration {
public:
  VELMORA_NEW_INSTANCE(TSmartSearchExportConfiguration)
  void Assign(const TPersistent* Source) override;
  // "Candidate" chosen; no value counts as "Contact".
  bool CandidateMode() const;

  TPersistentStringProperty* TargetFolder = nullptr;
  TPersistentStringProperty* ContactSource = nullptr;
  TPersistentStringProperty* ContactStatus = nullptr;
  TPersistentStringProperty* BusinessSource = nullptr;
  TPersistentStringProperty* BusinessStatus = nullptr;
  TPersistentStringProperty* CandidateSource = nullptr;
  TPersistentStringProperty* CandidateSubSource = nullptr;
  TPersistentStringProperty* CandidateStatus = nullptr;
  TPersistentStringEnumProperty* PersonExportType = nullptr;

protected:
  void CreateProperties() override;
};

// The two kinds of person record; compared by identity.
extern TStringEnum* seSmartSearchContact;
extern TStringEnum* seSmartSearchCandidate;
void RegisterSmartSearchEnums();

// ---- Code lists and folders -------------------------------------------------------------------

class TSmartSearchCode : public TObject {
public:
  std::string Code;  // what is stored and sent
  std::string Desc;  // what the user sees
};
class TSmartSearchSource : public TSmartSearchCode {};
class TSmartSearchStatus : public TSmartSearchCode {};
// A folder: its name is held in Code.
class TSmartSearchFolder : public TSmartSearchCode {
public:
  const std::string& Name() const { return Code; }
  std::string Type;
};

using TSmartSearchCodeList = std::vector<std::unique_ptr<TSmartSearchCode>>;
using TSmartSearchFolderList = std::vector<std::unique_ptr<TSmartSearchFolder>>;

// ---- The service ------------------------------------------------------------------------------

namespace smartsearch {

// The service's three operations, in document style, each with its text arguments.
class VelmoraSoap {
public:
  VelmoraSoap(const std::string& URL, const std::string& Namespace);

  std::string VerifyLogin(const std::string& xmlData);
  std::string LoadList(const std::string& List, const std::string& xmlData);
  std::string AddRecord(const std::string& xmlData);

  const std::string& Namespace() const { return FNamespace; }
  TkvrHTTPRIO& RIO() { return FRIO; }

private:
  // Posts the operation with its (name, value) arguments; the text of its result element,
  // exactly as sent (empty when the answer has none). An answer without the operation's
  // response element raises ESOAPHTTPException with the HTTP status and the start of the text.
  std::string Call(const std::string& Operation, const std::vector<std::pair<std::string, std::string>>& Arguments);

  TkvrHTTPRIO FRIO;
  std::string FNamespace;
};

}  // namespace smartsearch

// ---- The connection ---------------------------------------------------------------------------

class TSmartSearchConnection : public TObject {
public:
  // Chooses the service address (raising when the host is not set) and makes the SOAP client.
  TSmartSearchConnection();
  ~TSmartSearchConnection() override;
  TSmartSearchConnection(const TSmartSearchConnection&) = delete;
  TSmartSearchConnection& operator=(const TSmartSearchConnection&) = delete;

  // Login, then LoadFolders; once.
  void Initialize();
  // Raises "Login error: ..." when the service refuses the login.
  void Login();
  // SmartSearch / Login / ClientNumber, Username, Password.
  std::unique_ptr<TElement> BuildLoginElement() const;
  // The XML declaration line and the element in pretty form.
  static std::string XMLText(const TElement& Element);
  // The parsed reply of LoadList for the list (caller owns it).
  std::unique_ptr<TElement> RequestList(const std::string& ListName);
  void LoadFolders();

  // Each list is asked for the first time it is needed; a list that failed is asked again.
  const TSmartSearchCodeList& BusinessSources();
  const TSmartSearchCodeList& BusinessStatuses();
  const TSmartSearchCodeList& ContactSources();
  const TSmartSearchCodeList& ContactStatuses();
  const TSmartSearchCodeList& CandidateSources();
  const TSmartSearchCodeList& CandidateSubSources();
  const TSmartSearchCodeList& CandidateStatuses();
  const TSmartSearchFolderList& Folders() const { return FFolders; }

  // An item of the list has exactly this code.
  static bool HasCode(const std::string& Code, const TSmartSearchCodeList& List);

  bool Initialized() const { return FInitialized; }
  const std::string& ServiceURL() const { return FServiceURL; }
  smartsearch::VelmoraSoap& Service() { return *FService; }

  std::string ClientNumber;
  std::string UserName;
  std::string Password;

private:
  template <class TItem>
  const TSmartSearchCodeList& GetCodeList(std::unique_ptr<TSmartSearchCodeList>& List, const char* ListName);

  TSmartSearchFolderList FFolders;
  std::unique_ptr<TSmartSearchCodeList> FBusinessSources, FContactStatuses, FBusinessStatuses, FContactSources,
      FCandidateSources, FCandidateSubSources, FCandidateStatuses;
  std::string FServiceURL;
  std::unique_ptr<smartsearch::VelmoraSoap> FService;
  bool FInitialized = false;
};

// Raises "Error: " + the rest, trimmed, when the reply (upper-cased, not trimmed) begins with
// "ERROR:".
void CheckSmartSearchReply(const std::string& Reply);

// The initialised connection for the three values, from the process-wide cache; a new one
// logs in and loads the folders, and is kept only when that succeeds.
TSmartSearchConnection* GetSmartSearchConnection(const std::string& ClientNumber, const std::string& UserName,
                                                 const std::string& Password);
