#pragma once
// PCRecruiter ASP: the target's settings and its calls to the hosted service's XML interface,
// the program "xmlio.exe" in the folder "pcrbin" of the customer's site. The user gives the
// address they open PCRecruiter with; its "?uid=" part names the customer, and the xmlio
// address and the uid are derived from it.
//
// Every call is one POST of "text/xml": a "meta" element in the indented form, directly
// followed by a second piece of text written as it stands (so the body is not one document).
// Two lists live for the whole process: the databases of each address (asked once; a failed
// list is asked again) and the logins that succeeded (the same four values send no second
// probe). Neither is ever written anywhere.

#include <cstdint>
#include <string>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/classes.h"

class TConnectorPasswordProperty;
class TElement;
namespace http {
struct Request;
}

inline constexpr int32_t PCRASPTargetID = 31;

class TPCRASPConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TPCRASPConfiguration)
  // A remembered password and either a remembered description or none; for the run without
  // the wizard also the address, the database and the user name.
  bool IsComplete(bool ForReuse) const override;

  TPersistentStringProperty* URL = nullptr;               // with its "?uid=" part
  TPersistentStringProperty* SelectedDatabase = nullptr;  // as the list shows it
  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;
  TPersistentStringProperty* BatchDescription = nullptr;
  TPersistentBooleanProperty* RememberDescription = nullptr;

protected:
  void CreateProperties() override;
};

// The databases of one address and the one the service marks as selected (-1: none).
class TDatabaseListCacheNode : public TObject {
public:
  TStringList Databases;
  int32_t SelectedIndex = -1;
};

// The xmlio address and the uid of the address a user gives; false when it has no usable
// "?uid=" part.
bool ParsePCRASPURL(const std::string& URL, std::string& XmlioURL, std::string& UID);
// "DEFAULT DATABASE" (any case) is "odbc"; every other name stays.
std::string NormalizePCRDatabaseName(const std::string& Name);
// The name with "." and the uid's part after its first "." appended, unless it already ends so.
std::string QualifyPCRDatabaseName(const std::string& UID, const std::string& DatabaseName);

// A request body: the meta element indented, then Tail as it stands.
std::string PCRRequestBody(const TElement& Meta, const std::string& Tail);
std::string PCRDatabaseListRequest(const std::string& UID);
std::string PCRLoginProbeRequest(const std::string& QualifiedDatabase, const std::string& UserName,
                                 const std::string& Password);
// The request of a call to the xmlio address: the shared proxy applied, TLS for https.
http::Request PCRHttpRequest(const std::string& XmlioURL);
// POSTs the body and answers the reply text; a failure of the HTTP layer raises ETovaConnector
// with the layer's message.
std::string PostPCRRequest(const std::string& XmlioURL, const std::string& Body);

// Raises ETovaConnector when the reply's root is not RESPONSE or its code is not "0".
void CheckPCRResponse(TElement& Root);

// Asks the service every time.
void FetchPCRDatabaseList(const std::string& URL, TStringList& Databases, int32_t& SelectedIndex);
// From the process's list when the address (any case) was listed before.
void GetPCRDatabaseList(const std::string& URL, TStringList& Databases, int32_t& SelectedIndex);
bool IsValidPCRDatabaseName(const std::string& URL, const std::string& DatabaseName);
// Raises on any failure.
void CheckPCRLogin(const std::string& URL, const std::string& DatabaseName, const std::string& UserName,
                   const std::string& Password);
// CheckPCRLogin unless these four values (compared exactly) succeeded before in this process.
void VerifyPCRLogin(const std::string& URL, const std::string& DatabaseName, const std::string& UserName,
                    const std::string& Password);
// Empties both process-wide lists; for tests.
void ResetPCRASPLists();

// The shared proxy rule of the web targets.
void ApplyProxyToHTTPClient(http::Request& Request);

[[noreturn]] void RaisePCRConnectorError(const std::string& Text);
[[noreturn]] void RaiseCustomerProfileNotFound(const std::string& URL);

inline constexpr const char* PCRRecordsNotFound = "Bad response:  \"records\" node not found.";
