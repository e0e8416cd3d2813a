#pragma once
// Infusion CRM: the target's settings, its contact types, and its connection to the account's
// XML-RPC API.
//
// Every call is a hand-built method call sent through TWinInetRpcCaller; the API key is the
// first parameter of every call but the echo. Connections are process-wide, one per URL as the
// user typed it (letter case ignored), checked by an echo when made. Whatever the typed URL
// says of scheme and port, calls go over https to port 443. The key appears in no message.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/base/process/kvrXmlRpc.h"
#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/targets/web/kvrWinInetRpc.h"
#include "platform/classes.h"

class TConnectorPasswordProperty;

inline constexpr int32_t InfusionCRMTargetID = 63;

// ---- Settings ---------------------------------------------------------------------------------

class TInfusionCRMConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TInfusionCRMConfiguration)
  // URL and K from another Infusion configuration; else the base copy.
  void Assign(const TPersistent* Source) override;
  // Needs a remembered key even for reuse; strictly also a URL that is not blank.
  bool IsComplete(bool ForReuse) const override;

  TPersistentStringProperty* URL = nullptr;
  TConnectorPasswordProperty* K = nullptr;  // the API key, stored like a password

protected:
  void CreateProperties() override;
};

class TInfusionCRMExportConfiguration : public TInfusionCRMConfiguration {
public:
  VELMORA_NEW_INSTANCE(TInfusionCRMExportConfiguration)
  void Assign(const TPersistent* Source) override;
  // The base answer; strictly, both selections must be remembered as well.
  bool IsComplete(bool ForReuse) const override;

  TPersistentStringBoolProperty* ContactGroups = nullptr;  // ids joined by ";"
  TPersistentStringBoolProperty* Campaigns = nullptr;      // ids joined by ";"
  TPersistentStringProperty* ContactType = nullptr;        // empty for none

protected:
  void CreateProperties() override;
};

// ---- Contact types ----------------------------------------------------------------------------

// "Prospect", "Responder", "Client", "Competitor", "Personal", "Vendor", "Customer".
const std::vector<std::string>& InfusionContactTypes();
// The entry equal to the trimmed text ignoring case, in the entry's letters; empty for none.
std::string NormalizeInfusionContactType(const std::string& Text);

// ---- The connection ---------------------------------------------------------------------------

struct TInfusionCampaignNode {
  int32_t Id = 0;
  std::string Name;
};

struct TInfusionContactGroupNode {
  int32_t Id = 0;
  std::string Name;
};

inline constexpr const char* InfusionEchoText = "Hello, this is XELT.";
inline constexpr const char* InfusionInvalidURLMessage = "URL is invalid.";

class TInfusionCRMConnection : public TObject {
public:
  // First parameter of every call but the echo; set by whoever uses the connection.
  std::string APIKey;

  // Trims the text, puts "http://" in front unless it begins with "http", and "/" after a
  // final "xmlrpc"; the caller then talks https to port 443 of the text's host, at its path
  // ("/api/xmlrpc/" for none).
  void SetURL(const std::string& Text);
  const std::string& URL() const { return FURL; }
  TWinInetRpcCaller& Caller() { return FCaller; }

  // The calls. A fault or an answer that is no XML-RPC answer raises ETovaConnector with its
  // text; the transport's failures raise ERpcTransport.
  // The new id, 0 when the answer is no integer.
  int32_t Add(const std::string& Table, const TRpcValue& Values);
  // The id answered, 0 when the answer is no integer.
  int32_t Update(const std::string& Table, int32_t Id, const TRpcValue& Values);
  // The record's struct; none when the answer is no struct.
  std::optional<TRpcValue> Load(const std::string& Table, int32_t Id, const std::vector<std::string>& FieldNames);
  void AddToCampaign(int32_t ContactId, int32_t CampaignId);
  void AddToGroup(int32_t ContactId, int32_t GroupId);
  // The string answered, empty when the answer is no string.
  std::string Echo(const std::string& Text);
  // The first 1000 records matching the struct, with the fields named; the items of the
  // answered array (not all need be structs), nothing when the answer is no array.
  std::vector<TRpcValue> Query(const std::string& Table, const TRpcValue& Match,
                               const std::vector<std::string>& FieldNames);

  // The Id of the company's own record (its CompanyID equals its Id), -1 when none.
  int32_t FindCompanyContact(const std::string& CompanyName);
  // -1 at once for an empty first or last name; else the first matching Id above 0, or -1.
  int32_t FindContact(const std::string& FirstName, const std::string& LastName, const std::string& CompanyName);

  // Active campaigns with a name and an id other than 0.
  void LoadCampaigns();
  // Groups with a name and an id other than 0.
  void LoadContactGroups();
  // Both lists, once per connection.
  void EnsureListsLoaded();
  bool ListsLoaded() const { return FListsLoaded; }
  bool HasCampaign(int32_t Id) const;
  bool HasContactGroup(int32_t Id) const;
  const std::vector<TInfusionCampaignNode>& Campaigns() const { return FCampaigns; }
  const std::vector<TInfusionContactGroupNode>& ContactGroups() const { return FContactGroups; }

private:
  // Executes the call; raises on the result item's error flag.
  const TRpcValue& Call(const std::string& Request);

  std::string FURL;
  TWinInetRpcCaller FCaller;
  bool FListsLoaded = false;
  std::vector<TInfusionCampaignNode> FCampaigns;
  std::vector<TInfusionContactGroupNode> FContactGroups;
};

// The connection for the URL as typed, from the process-wide list (letter case ignored); a new
// one is checked by an echo first and raises "URL is invalid." when the echo is not returned.
// A connection that fails its check is not kept.
TInfusionCRMConnection* GetInfusionConnection(const std::string& URLText);
// The kept connection for the text, null when none.
TInfusionCRMConnection* FindInfusionConnection(const std::string& URLText);

// For tests only: when Host is not empty, every later SetURL sends the calls to that host and
// port instead of the URL's (scheme and end point stay). The program never sets it.
void SetInfusionServerOverrideForTests(const std::string& Host, int Port);
