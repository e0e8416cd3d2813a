#pragma once
// The exporter's advanced settings: the keys the connectors and targets read, with their
// defaults, and the typed accessors they call. Every accessor asks AdvConfigQueryHandler, so it
// sees the stored value at that moment; with no store attached the texts are empty and the
// switches off ("SmartSearch.UseSSL" on).

#include <cstdint>
#include <string>
#include <vector>

#include "components/base/settings/kvrAdvancedConfig.h"

// The registration of the exporter's keys; the exporter's store descends from it.
class TTovaConnAdvConfig : public TAdvancedConfigBase {
public:
  void RegisterKeys() override;
};

// The addresses of the vendors' services. Every address a web target reaches is a text key of
// its own ("<Target>.Service.URL" and the like), registered with the other keys, whose default
// is the vendor's public address where that is certain and empty where it is not. A target
// reads it at sign-in; an empty one fails the sign-in with a message that names the key
// (RequireVendorAddress of the connector base), so the user knows what to set. Tests point the
// keys at their own servers through the test registry, so no test reaches a vendor.
struct TVendorAddressKey {
  const char* Key;
  const char* Default;  // "" where the vendor's address is not certain
};
// Every target's address keys, in registration order.
const std::vector<TVendorAddressKey>& VendorAddressKeys();
// The address stored under the key, trimmed (the default when none is stored); false, with
// Address empty, when that is empty or the key is not registered.
bool AdvVendorAddress(const std::string& Key, std::string& Address);

// ";"-separated further folders searched for normaliser schemes.
void AdvNormalizerPresetsSearchPath(std::string& Text);

// How long a web request that has no time-out of its own may receive (or send) nothing before
// it ends with a time-out: "Web.Request.IdleTimeoutSeconds", whole seconds; the default where
// none is stored or the value is below 1.
inline constexpr int32_t kDefaultWebIdleTimeoutSeconds = 120;
int32_t AdvWebIdleTimeoutSeconds();
// Replacement service addresses; empty means none.
void AdvWinSearchASPOverridesURL(std::string& Text);
void AdvBigBillerOverridesURL(std::string& Text);
void AdvBullhornOverridesBaseURL(std::string& Text);

bool AdvSendoutsDisableUpload();
// True when the path is set.
bool AdvSendoutsLocalSaveXMLPath(std::string& Path);

// The PCRecruiter ASP debug-logging switch; when on, Folder is the vendor application-data
// folder + "XELT_PCRecruiterASPDebugLog/" (not created here), else empty.
bool AdvPCRecruiterASPDebugLogFolder(std::string& Folder);

bool AdvSmartSearchDebugLogging();
bool AdvSmartSearchDebugLoggingCumulative();
bool AdvSmartSearchUseSSL();
bool AdvDynamicsCRMDebugLogging();
bool AdvDynamicsCRMDebugLoggingCumulative();
// True when the file is set.
bool AdvDynamicsCRMCustomizationConfigFile(std::string& Path);
bool AdvITRISDebugLogging();
bool AdvITRISDebugLoggingCumulative();
// True when the file is set.
bool AdvOncontactCustomizationConfigFile(std::string& Path);
bool AdvACTDebugLogging();
bool AdvACTDebugLoggingCumulative();
bool AdvGoldmineDebugLogging();
bool AdvGoldmineDebugLoggingCumulative();
bool AdvBullhornDebugLogging();
bool AdvBullhornDebugLoggingCumulative();
bool AdvBullhornUseSSL();
// Both texts; true when either is set.
bool AdvGmailDebugProxy(std::string& Server, std::string& Port);
bool AdvBondAdaptDebugLogging();
bool AdvBondAdaptDebugLoggingCumulative();
bool AdvSugarCRMDebugLogging();
bool AdvSugarCRMDebugLoggingCumulative();
bool AdvREADebugLogging();
bool AdvREADebugLoggingCumulative();
bool AdvErecruitDebugLogging();
bool AdvErecruitDebugLoggingCumulative();
bool AdvVispenQueueDebugLogging();
bool AdvVispenQueueDebugLoggingCumulative();

// The diagnostic targets: on only when the key is on and the user logs on in the maker's own
// domain. The domain is looked up only when the key is on.
bool AdvDiagnosticsSampleEvaluatorEnabled();
bool AdvDiagnosticsInputReportEnabled();
bool AdvDiagnosticsNormalizerTestEnabled();

// The process user's logon domain, upper-cased, is the maker's (MakerDomainName); false when
// the account cannot be looked up.
bool IsMakerDomainUser();
// IsMakerDomainUser, asked on the first call and kept for the rest of the run.
bool IsMakerDomainUserCached();
// The maker's domain in upper case, a build setting (VELMORA_MAKER_DOMAIN).
extern const char* const MakerDomainName;
