/*
 * Connects plug-ins to the exporter protocol. TExportPluginBase's helpers reach the host only
 * through its five interface references and give neutral results when one is unset.
 * TExportPluginWrapper forwards each protocol call to its plug-in. TExportPluginWrapperShim,
 * created in the wrapper's constructor, answers the plug-in's host calls from the wrapper's
 * fields. The shim counts its own references and frees itself when the plug-in's last reference
 * goes.
 */
#include "exporter/core/XELTExportPlugins.h"

#include "exporter/core/LegacyTypes.h"

// ---- TExportPluginBase --------------------------------------------------------------------

void TExportPluginBase::ExportError(const std::string&, const std::string&) {}
// The base ignores the list; only TExportPluginBase_XELT1 keeps it.
void TExportPluginBase::SetAdapterList(IXELT1Adapter_ContactList*) {}

// Without stage control the plug-in may always go on.
bool TExportPluginBase::CanContinue() { return !StageControl || StageControl->CanContinue(this); }

void TExportPluginBase::ReportStage(uint8_t Stage, bool CanCancel) {
  if (StageControl) StageControl->ReportStage(this, Stage, CanCancel);
}

void TExportPluginBase::SetStat(int32_t Kind, int32_t Value) {
  if (StatControl) StatControl->SetStat(this, Kind, Value);
}

// Reads the value, adds one and writes it back: with 4 people stored, it writes and returns 5.
// Without a statistics host it writes nothing and returns 0.
int32_t TExportPluginBase::IncrementStat(int32_t Kind) {
  if (!StatControl) return 0;
  const int32_t value = StatControl->GetStat(this, Kind) + 1;
  StatControl->SetStat(this, Kind, value);
  return value;
}

TTovaContactTree* TExportPluginBase::GetContactTree() {
  return ContactsProvider ? ContactsProvider->GetContactTree() : nullptr;
}

TConnectorConfiguration* TExportPluginBase::GetConfiguration() {
  return ConfigProvider ? ConfigProvider->GetConfiguration(this) : nullptr;
}

std::string TExportPluginBase::GetSourceName() {
  return MetadataProvider ? MetadataProvider->GetMetadata("SourceName") : std::string();
}

void TExportPluginBase_XELT1::SetAdapterList(IXELT1Adapter_ContactList* List) { AdapterList = List; }

// ---- TExportPluginWrapper -----------------------------------------------------------------

TExportPluginWrapper::TExportPluginWrapper(std::unique_ptr<TExportPluginBase> APlugin)
    : Plugin(std::move(APlugin)) {
  // The shim starts with no references, so the plug-in's five keep it alive and it does not
  // outlive the plug-in.
  auto* shim = new TExportPluginWrapperShim(this);
  // Each assignment counts one reference; the plug-in's are the only ones.
  Plugin->StatControl = shim;
  Plugin->ConfigProvider = shim;
  Plugin->StageControl = shim;
  Plugin->MetadataProvider = shim;
  Plugin->ContactsProvider = shim;
}

TExportPluginWrapper::~TExportPluginWrapper() = default;

void TExportPluginWrapper::BeginExport() { Plugin->BeginExport(); }
bool TExportPluginWrapper::CanBeginThreaded() { return Plugin->CanBeginThreaded(); }
// The protocol's Cleanup is the plug-in's FinishExport.
void TExportPluginWrapper::Cleanup() { Plugin->FinishExport(); }

void TExportPluginWrapper::ExportError(const std::string& ClassName, const std::string& Message) {
  // The exporter part hears of the error before the plug-in does.
  TExporterBase::ExportError(ClassName, Message);
  Plugin->ExportError(ClassName, Message);
}

void TExportPluginWrapper::SetContactTree(TTovaContactTree* Tree) {
  TExporterBase::SetContactTree(Tree);
  // The tree keeps its record class unless the plug-in names one and there is a tree.
  if (TTovaContactClass cls = Plugin->ContactClass(); cls && Tree) Tree->RecordClass = cls;
}

void TExportPluginWrapper::SetAdapterList(IXELT1Adapter_ContactList* List) { Plugin->SetAdapterList(List); }
bool TExportPluginWrapper::UsesAdapterList() { return Plugin->UsesAdapterList(); }
void TExportPluginWrapper::Export() { Plugin->Execute(); }

// ---- TExportPluginWrapperShim -------------------------------------------------------------

HRESULT TExportPluginWrapperShim::QueryInterface(const TGUID& IID, void** Obj) {
  // A null out pointer is refused without being written.
  if (!Obj) return E_NOINTERFACE;
  void* found = nullptr;
  // IInterface maps to the stage-control part, so an identity query always yields the same
  // pointer.
  if (IID == IID_IInterface || IID == IID_IExportStageControl) found = static_cast<IExportStageControl*>(this);
  else if (IID == IID_IExportStatControl) found = static_cast<IExportStatControl*>(this);
  else if (IID == IID_IExportPluginConfigProvider) found = static_cast<IExportPluginConfigProvider*>(this);
  else if (IID == IID_IExportPluginMetadataProvider) found = static_cast<IExportPluginMetadataProvider*>(this);
  else if (IID == IID_IExportPluginContactsProvider) found = static_cast<IExportPluginContactsProvider*>(this);
  *Obj = found;
  if (!found) return E_NOINTERFACE;
  // A found interface is handed out counted, because the caller is to release it.
  _AddRef();
  return S_OK;
}

int32_t TExportPluginWrapperShim::_AddRef() { return FRefCount.fetch_add(1) + 1; }

int32_t TExportPluginWrapperShim::_Release() {
  const int32_t count = FRefCount.fetch_sub(1) - 1;
  // The count is held in a local, so returning it after the delete touches no member.
  if (count == 0) delete this;
  return count;
}

void TExportPluginWrapperShim::ReportStage(TObject*, uint8_t Stage, bool CanCancel) {
  Wrapper->DoStage(Stage, CanCancel);
}

bool TExportPluginWrapperShim::CanContinue(TObject*) { return Wrapper->CheckContinue(); }

int32_t TExportPluginWrapperShim::GetStat(TObject*, int32_t Kind) {
  switch (Kind) {
    // Kinds other than the three read as 0.
    case stPosition: return Wrapper->StatPosition;
    case stPeople: return Wrapper->PeopleExported;
    case stCompanies: return Wrapper->CompaniesExported;
    default: return 0;
  }
}

void TExportPluginWrapperShim::SetStat(TObject*, int32_t Kind, int32_t Value) {
  switch (Kind) {
    case stPosition:
      Wrapper->StatPosition = Value;
      // Setting the position also reports it to the wrapper as progress in records.
      Wrapper->DoProgress(Value, ProgressKindRecords);
      break;
    case stPeople: Wrapper->PeopleExported = Value; break;
    case stCompanies: Wrapper->CompaniesExported = Value; break;
    default: break;
  }
}

TConnectorConfiguration* TExportPluginWrapperShim::GetConfiguration(TObject*) {
  return Wrapper->TargetConfiguration;
}

std::string TExportPluginWrapperShim::GetMetadata(const std::string& Name) {
  // Only the exact name "SourceName" gives a value; any other name gives empty text.
  return Name == "SourceName" ? Wrapper->SourceName : std::string();
}

TTovaContactTree* TExportPluginWrapperShim::GetContactTree() { return Wrapper->ContactTree; }
