#pragma once
// Reseller export logging: a reseller exports on behalf of its own clients. "LOGRESELLER" asks
// the reseller logging service for the reseller's name and client list and puts the
// ContactExport1 object into reseller mode; after every export that exported a record the
// object sends one log entry (who, for which client, to which target, how many, a fingerprint of
// the names, the comment and the outcome). The logging never changes the outcome of an export.
//
// The service speaks XML-RPC by HTTP POST to "/rxplog/rxplog.php" on its host, plain HTTP. The
// host is a setting of the installation; every request has a connect and a total time-out, so a
// silent service cannot hold up "LOGRESELLER" or the end of an export for long. The reseller key
// never appears in an error text.

#include <cstdint>
#include <string>

class TStringList;

namespace XELT {
class IContactList;
}

// HKLM "Software\Velmora Technologies\Exporter", value "ResellerLogServer": the host of the
// service, optionally with ":port"; DefaultResellerLogServer when not set.
extern const char* const ResellerLogServerKey;
extern const char* const ResellerLogServerValue;
extern const char* const DefaultResellerLogServer;
extern const char* const ResellerLogPath;

// The service's address: "http://" + host + ResellerLogPath. Raises ETovaConnector when the
// setting is not a host name with an optional port.
std::string GetResellerLogURL();

// The time-outs of every request (milliseconds); tests shorten them.
inline constexpr long DefaultResellerConnectTimeoutMs = 10'000;
inline constexpr long DefaultResellerTotalTimeoutMs = 30'000;
void SetResellerLogTimeouts(long ConnectMs, long TotalMs);

// "GetResellerClientList": true when the service named the reseller and at least one usable
// client. The clients come sorted by name (without regard to case), ids index-aligned; an entry
// without ";", id or name is dropped. A fault or a failed request sets Error with its message
// and answers false; any other answer is false without an error.
bool RequestResellerClientList(const std::string& Key, std::string& ResellerName, TStringList& ClientIDs,
                               TStringList& ClientNames, bool& Error, std::string& ErrorMessage);

// "LogResellerExport" with its nine parameters (key and client id trimmed and lower-cased, the
// comment trimmed and cut to 128 characters, the status to 16). False without a request when the
// key or the client id is blank; true when the service reports the entry stored.
bool SendResellerExportLog(const std::string& Key, const std::string& ClientID, const std::string& SourceName,
                           const std::string& TargetLabel, int32_t People, int32_t Companies,
                           const std::string& Fingerprint, const std::string& Comment, const std::string& Status,
                           bool& Error, std::string& ErrorMessage);

// The first 8 lower-case hexadecimal digits of the SHA-1 of the contacts' last names and company
// names (each non-empty one followed by CR LF, top-level contacts with their own sub-contacts in
// order, upper-cased). A null list gives the fingerprint of the empty text.
std::string ComputeExportFingerprint(XELT::IContactList* List);

// The last reseller client chosen for a profile ("ResellerClientID" under the profile's key;
// the profile "Default" when the name is empty). Reading answers "" when there is none.
std::string ReadResellerClientID(const std::string& ProfileName);
void WriteResellerClientID(const std::string& ProfileName, const std::string& ClientID);
