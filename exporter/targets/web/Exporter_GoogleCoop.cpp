/*
 * Walks the root contacts and each one's children in order, collecting trimmed web sites into
 * PendingSites with a matching FPendingCompany flag, and Flush hands them to the connection 25 at
 * a time. BeginExport must run first, since it sets the engine name and connection that Flush and
 * Export use. Sites of a finished batch move to SentSites, which AddSite checks so they are not
 * collected again.
 */
#include "exporter/targets/web/Exporter_GoogleCoop.h"

#include "components/base/process/kvrSysUtils.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/targets/web/Tova_GoogleCoop.h"

void TGoogleCoopExporter::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  auto* config = dynamic_cast<TGoogleCoopExportConfiguration*>(TargetConfiguration);
  if (!config) RaiseInvalidSettingsType();
  FUserName = config->U->Value;
  FPassword = config->P->Password;
  FEngineName = config->EngineName->Value;
  FDescription = config->Description;
  FKeywords = config->Keywords;
  FConnection = GetGoogleCoopConnection(FUserName, FPassword);
  FConnection->Description = FDescription;
  FConnection->Keywords = FKeywords;
  PendingSites.clear();
  SentSites.clear();
  FPendingCompany.clear();
}

void TGoogleCoopExporter::Cleanup() {
  PendingSites.clear();
  SentSites.clear();
  FPendingCompany.clear();
  TXELT1_ExporterBase::Cleanup();
}

void TGoogleCoopExporter::AddSite(IXELT1Adapter_Contact* Contact) {
  const std::string site = Trim(Contact->Get_Website());
  if (site.empty()) return;
  // Compared only with earlier batches, so a site already pending is added a second time.
  for (const std::string& sent : SentSites)
    if (SameText(sent, site)) return;
  PendingSites.push_back(site);
  // Kept at the same index as its site, so each position the upload reports maps back to a kind.
  FPendingCompany.push_back(Contact->Get_ContactType() == 1);
  Flush(false);
}

void TGoogleCoopExporter::Flush(bool Final) {
  if (PendingSites.empty()) return;
  if (!Final && static_cast<int>(PendingSites.size()) < kGoogleCoopFlushCount) return;
  // Counted as the service takes them: a batch that fails counts nothing.
  FConnection->UploadAnnotations(FEngineName, PendingSites, [this](const std::vector<size_t>& Positions) {
    for (size_t at : Positions) {
      if (FPendingCompany[at]) ++CompaniesExported;
      else ++PeopleExported;
    }
  });
  // Every pending site moves to SentSites whether it was counted or not, so a site of a failed
  // batch is not collected again.
  SentSites.insert(SentSites.end(), PendingSites.begin(), PendingSites.end());
  PendingSites.clear();
  FPendingCompany.clear();
}

bool TGoogleCoopExporter::Visit(IXELT1Adapter_Contact* Contact) {
  if (Contact) AddSite(Contact);
  ++FPosition;
  DoProgress(FPosition, ProgressKindRecords);
  return CheckContinue();
}

void TGoogleCoopExporter::Export() {
  DoStage(esExporting, false);
  FPosition = 0;
  const int32_t count = AdapterList ? AdapterList->Count() : 0;
  for (int32_t i = 0; i < count; ++i) {
    IXELT1Adapter_ContactRef contact;
    AdapterList->Item(i, contact);
    // Each visit, even of a null contact, advances the position; a cancel returns here, before the
    // final Flush.
    if (!Visit(contact.Get())) return;
    TInterfaceRef<IXELT1Adapter_ContactList> children = contact ? contact->ContactList() : nullptr;
    const int32_t childCount = children ? children->Count() : 0;
    for (int32_t c = 0; c < childCount; ++c) {
      IXELT1Adapter_ContactRef child;
      children->Item(c, child);
      if (!Visit(child.Get())) return;
    }
  }
  // Sends the rest: for 60 sites, two batches of 25 went out during the walk and these are the
  // last 10.
  Flush(true);
  const TGoogleCoopEngineInfo* engine = FConnection->FindEngine(FEngineName);
  // Only a web address is handed to the browser.
  if (engine && (StartsWithText("http://", engine->HomepageURL, false) ||
                 StartsWithText("https://", engine->HomepageURL, false)))
    ShellOpen(engine->HomepageURL);
}
