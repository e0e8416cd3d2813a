#include "components/base/settings/Tova_AdvConfig.h"

#include <atomic>

#include "components/base/process/kvrLogWriter.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"

#ifndef VELMORA_MAKER_DOMAIN
#define VELMORA_MAKER_DOMAIN "VELMORA"
#endif

const char* const MakerDomainName = VELMORA_MAKER_DOMAIN;

namespace {

bool AskBoolean(const char* Key, bool IfNoStore = false) {
  bool value = IfNoStore;
  AdvConfigQueryHandler()->QueryBoolean(Key, value);
  return value;
}

void AskString(const char* Key, std::string& Text) { AdvConfigQueryHandler()->QueryString(Key, Text); }

bool AskNonEmptyString(const char* Key, std::string& Text) {
  return AdvConfigQueryHandler()->QueryString(Key, Text) && !Text.empty();
}

// The stored whole number, read from its text; Default when none is stored or it is no number.
int32_t AskInteger(const char* Key, int32_t Default) {
  std::string text;
  if (!AdvConfigQueryHandler()->QueryString(Key, text)) return Default;
  return StrToIntDef(Trim(text), Default);
}

const char* const kWebIdleTimeoutKey = "Web.Request.IdleTimeoutSeconds";

}  // namespace

const std::vector<TVendorAddressKey>& VendorAddressKeys() {
  // Each web target adds its own lines: {"<Target>.Service.URL", "<public address or empty>"}.
  static const std::vector<TVendorAddressKey> keys = {
      // The download page of the Windows Live ID support components: the maker's, not certain.
      {"DynamicsCRM.WindowsLiveID.DownloadURL", ""},
      // The login endpoint of the Salesforce enterprise API, version 9.0.
      {"SalesforceEnterprise.Service.URL", "https://login.salesforce.com/services/Soap/c/9.0"},
      // The vendor's own site, whose authenticate page the erecruit login names as Referer.
      {"erecruit.Service.URL", ""},
      // The Sendouts Pro service: its base address (the service is "/Velmora.asmx" under it)
      // and its namespace, which also begins every SOAP action; neither is certain.
      {"Sendouts.Service.URL", ""},
      {"Sendouts.Service.Namespace", ""},
      // The host of the SmartSearch integration service (name, or name:port), not certain.
      {"SmartSearch.Service.Host", ""},
      // The host name of the Bullhorn profile import, placed between the scheme and the path.
      {"Bullhorn.Service.Host", ""},
      // The host of the Vispen video-mail service (name, or name:port); its API is "/api/" over https.
      {"VispenQueue.Service.Host", ""},
      // The host of the Big Biller import page (name, or name:port), not certain.
      {"BigBiller.Service.Host", ""},
      // Google Co-op: the accounts site of the sign-in (https only: the password is in its
      // query), the site of the custom search engine pages and the terms page the wizard links
      // to. Its account names without a domain take Gmail's mail domain below.
      {"GoogleCoop.Accounts.URL", "https://www.google.com"},
      {"GoogleCoop.Service.URL", "https://www.google.com"},
      {"GoogleCoop.Terms.URL", "https://www.google.com/cse/docs/tos.html"},
      // Google's ClientLogin and captcha images (https), and the contacts feeds (https).
      {"Gmail.Accounts.URL", "https://www.google.com"},
      {"Gmail.Data.URL", "https://www.google.com"},
      // The mail domain appended to a bare Gmail user name, and the Google Accounts sign-in page.
      {"Gmail.MailDomain", "gmail.com"},
      {"Gmail.AccountsPage.URL", "https://www.google.com/accounts/Login"},
      // The host of the hosted WinSearch import (its endpoint is https on port 83) and the
      // namespace of its service, which begins every SOAP action; neither is certain.
      {"WinSearchASP.Service.Host", "winsearchasp.invalid"},
      {"WinSearchASP.Service.Namespace", "http://winsearchasp.invalid/"},
  };
  return keys;
}

bool AdvVendorAddress(const std::string& Key, std::string& Address) {
  AskString(Key.c_str(), Address);
  Address = Trim(Address);
  return !Address.empty();
}

void TTovaConnAdvConfig::RegisterKeys() {
  TAdvancedConfigBase::RegisterKeys();
  // Current value and default are the same for every key; the store loads what is stored.
  auto text = [this](const char* key) { RegisterStringKey(key, "", ""); };
  auto flag = [this](const char* key, bool value = false) { RegisterBooleanKey(key, value, value); };
  text("WinSearchASP.Overrides.URL");
  flag("Sendouts.Debug.DisableUpload");
  text("Sendouts.Debug.LocalSaveXMLPath");
  flag("PCRecruiterASP.Debug.Logging");
  flag("SmartSearch.Debug.Logging");
  flag("SmartSearch.Debug.Logging.Cumulative");
  flag("SmartSearch.UseSSL", true);
  flag("DynamicsCRM.Debug.Logging");
  flag("DynamicsCRM.Debug.Logging.Cumulative");
  text("DynamicsCRM.Customization.ConfigFile");
  flag("ITRIS.Debug.Logging");
  flag("ITRIS.Debug.Logging.Cumulative");
  text("Oncontact.Customization.ConfigFile");
  flag("Oncontact.Debug.Logging");
  flag("ACT.Debug.Logging");
  flag("ACT.Debug.Logging.Cumulative");
  text("BigBiller.Overrides.URL");
  flag("Goldmine.Debug.Logging");
  flag("Goldmine.Debug.Logging.Cumulative");
  flag("Bullhorn.Debug.Logging");
  flag("Bullhorn.Debug.Logging.Cumulative");
  // Every Bullhorn request carries the user's password: https unless the user chose otherwise.
  flag("Bullhorn.UseSSL", true);
  text("Bullhorn.Overrides.BaseURL");
  text("Gmail.Debug.ProxyServer");
  text("Gmail.Debug.ProxyPort");
  flag("BondAdapt.Debug.Logging");
  flag("BondAdapt.Debug.Logging.Cumulative");
  flag("SugarCRM.Debug.Logging");
  flag("SugarCRM.Debug.Logging.Cumulative");
  flag("REA.Debug.Logging");
  flag("REA.Debug.Logging.Cumulative");
  flag("erecruit.Debug.Logging");
  flag("erecruit.Debug.Logging.Cumulative");
  flag("VispenQueue.Debug.Logging");
  flag("VispenQueue.Debug.Logging.Cumulative");
  flag("Velmora.Diagnostics.SampleEvaluator.Enabled");
  flag("Velmora.Diagnostics.InputReport.Enabled");
  flag("Velmora.Diagnostics.NormalizerTest.Enabled");
  text("Normalizer.Presets.SearchPath");
  RegisterIntegerKey(kWebIdleTimeoutKey, kDefaultWebIdleTimeoutSeconds, kDefaultWebIdleTimeoutSeconds);
  for (const TVendorAddressKey& address : VendorAddressKeys())
    RegisterStringKey(address.Key, address.Default, address.Default);
}

void AdvNormalizerPresetsSearchPath(std::string& Text) { AskString("Normalizer.Presets.SearchPath", Text); }

int32_t AdvWebIdleTimeoutSeconds() {
  const int32_t seconds = AskInteger(kWebIdleTimeoutKey, kDefaultWebIdleTimeoutSeconds);
  return seconds > 0 ? seconds : kDefaultWebIdleTimeoutSeconds;
}
void AdvWinSearchASPOverridesURL(std::string& Text) { AskString("WinSearchASP.Overrides.URL", Text); }
void AdvBigBillerOverridesURL(std::string& Text) { AskString("BigBiller.Overrides.URL", Text); }
void AdvBullhornOverridesBaseURL(std::string& Text) { AskString("Bullhorn.Overrides.BaseURL", Text); }

bool AdvSendoutsDisableUpload() { return AskBoolean("Sendouts.Debug.DisableUpload"); }
bool AdvSendoutsLocalSaveXMLPath(std::string& Path) {
  return AskNonEmptyString("Sendouts.Debug.LocalSaveXMLPath", Path);
}

bool AdvPCRecruiterASPDebugLogFolder(std::string& Folder) {
  Folder.clear();
  if (!AskBoolean("PCRecruiterASP.Debug.Logging")) return false;
  Folder = GetVendorAppDataPath() + "XELT_PCRecruiterASPDebugLog/";  // ends with its delimiter
  return true;
}

bool AdvSmartSearchDebugLogging() { return AskBoolean("SmartSearch.Debug.Logging"); }
bool AdvSmartSearchDebugLoggingCumulative() { return AskBoolean("SmartSearch.Debug.Logging.Cumulative"); }
bool AdvSmartSearchUseSSL() { return AskBoolean("SmartSearch.UseSSL", true); }
bool AdvDynamicsCRMDebugLogging() { return AskBoolean("DynamicsCRM.Debug.Logging"); }
bool AdvDynamicsCRMDebugLoggingCumulative() { return AskBoolean("DynamicsCRM.Debug.Logging.Cumulative"); }
bool AdvDynamicsCRMCustomizationConfigFile(std::string& Path) {
  return AskNonEmptyString("DynamicsCRM.Customization.ConfigFile", Path);
}
bool AdvITRISDebugLogging() { return AskBoolean("ITRIS.Debug.Logging"); }
bool AdvITRISDebugLoggingCumulative() { return AskBoolean("ITRIS.Debug.Logging.Cumulative"); }
bool AdvOncontactCustomizationConfigFile(std::string& Path) {
  return AskNonEmptyString("Oncontact.Customization.ConfigFile", Path);
}
bool AdvACTDebugLogging() { return AskBoolean("ACT.Debug.Logging"); }
bool AdvACTDebugLoggingCumulative() { return AskBoolean("ACT.Debug.Logging.Cumulative"); }
bool AdvGoldmineDebugLogging() { return AskBoolean("Goldmine.Debug.Logging"); }
bool AdvGoldmineDebugLoggingCumulative() { return AskBoolean("Goldmine.Debug.Logging.Cumulative"); }
bool AdvBullhornDebugLogging() { return AskBoolean("Bullhorn.Debug.Logging"); }
bool AdvBullhornDebugLoggingCumulative() { return AskBoolean("Bullhorn.Debug.Logging.Cumulative"); }
bool AdvBullhornUseSSL() { return AskBoolean("Bullhorn.UseSSL", true); }

bool AdvGmailDebugProxy(std::string& Server, std::string& Port) {
  AskString("Gmail.Debug.ProxyServer", Server);
  AskString("Gmail.Debug.ProxyPort", Port);
  return !Server.empty() || !Port.empty();
}

bool AdvBondAdaptDebugLogging() { return AskBoolean("BondAdapt.Debug.Logging"); }
bool AdvBondAdaptDebugLoggingCumulative() { return AskBoolean("BondAdapt.Debug.Logging.Cumulative"); }
bool AdvSugarCRMDebugLogging() { return AskBoolean("SugarCRM.Debug.Logging"); }
bool AdvSugarCRMDebugLoggingCumulative() { return AskBoolean("SugarCRM.Debug.Logging.Cumulative"); }
bool AdvREADebugLogging() { return AskBoolean("REA.Debug.Logging"); }
bool AdvREADebugLoggingCumulative() { return AskBoolean("REA.Debug.Logging.Cumulative"); }
bool AdvErecruitDebugLogging() { return AskBoolean("erecruit.Debug.Logging"); }
bool AdvErecruitDebugLoggingCumulative() { return AskBoolean("erecruit.Debug.Logging.Cumulative"); }
bool AdvVispenQueueDebugLogging() { return AskBoolean("VispenQueue.Debug.Logging"); }
bool AdvVispenQueueDebugLoggingCumulative() { return AskBoolean("VispenQueue.Debug.Logging.Cumulative"); }

bool IsMakerDomainUser() {
  std::string domain, user;
  GetCurrentUserAndDomain(domain, user);
  return !domain.empty() && UpperCase(domain) == MakerDomainName;
}

namespace {
// 0 not asked yet, 1 yes, -1 no. Two threads asking at once may both look it up; they agree.
std::atomic<int> gMakerDomainUser{0};

bool AskDiagnostics(const char* Key) { return AskBoolean(Key) && IsMakerDomainUserCached(); }
}  // namespace

bool IsMakerDomainUserCached() {
  int known = gMakerDomainUser.load();
  if (known == 0) {
    known = IsMakerDomainUser() ? 1 : -1;
    gMakerDomainUser.store(known);
  }
  return known > 0;
}

bool AdvDiagnosticsSampleEvaluatorEnabled() { return AskDiagnostics("Velmora.Diagnostics.SampleEvaluator.Enabled"); }
bool AdvDiagnosticsInputReportEnabled() { return AskDiagnostics("Velmora.Diagnostics.InputReport.Enabled"); }
bool AdvDiagnosticsNormalizerTestEnabled() { return AskDiagnostics("Velmora.Diagnostics.NormalizerTest.Enabled"); }
