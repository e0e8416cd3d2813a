/*
 * Writes one saved company search per named company into a Tamrin folder. Each search is labelled
 * "Company: " plus the name, with keywords made of the quoted name and the configured extra
 * keywords, and optionally the company's city and state code. BeginExport fixes the order of
 * set-up: base preparation, then settings, installation check, database, folder id, keywords,
 * flags, and finally the company list. Export prepares every company node before writing any
 * search, then tells a running Tamrin.
 */
#include "exporter/targets/recruiting/Exporter_Tamrin.h"

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_LocationRoutines.h"
#include "exporter/targets/recruiting/Tova_Tamrin.h"

TTamrinExporter::TTamrinExporter() = default;
TTamrinExporter::~TTamrinExporter() = default;

void TTamrinExporter::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  TamrinConfiguration = dynamic_cast<TTamrinExportConfiguration*>(TargetConfiguration);
  if (!TamrinConfiguration) RaiseInvalidSettingsType();
  CheckTamrinInstalled();
  Database();
  ResolveFolder();
  SetExtraKeywords();
  ExportCityState = TamrinConfiguration->ExportCityState->Value;
  KeywordsOnlyInTitle = TamrinConfiguration->KeywordsOnlyInTitle->Value;
  BuildCompanyList();
}

void TTamrinExporter::Cleanup() {
  FreeCompanyList();
  TXELT1_ExporterBase::Cleanup();
}

TTamrinDatabase* TTamrinExporter::Database() {
  // The database is fetched once and then reused from FDatabase.
  if (!FDatabase) FDatabase = GetTamrinDatabase();
  return FDatabase;
}

void TTamrinExporter::ResolveFolder() { FolderId = Database()->FindFolder(TamrinConfiguration->FolderID->Value)->Id; }

void TTamrinExporter::SetExtraKeywords() { ExtraKeywords = CollapseBlanks(TamrinConfiguration->Keywords->Value); }

void TTamrinExporter::BuildCompanyList() {
  CompanyList = std::make_unique<TMidContactList>();
  CompanyList->NodeClass = &CreateMidContactNodeOf<TTamrinContactNode>;
  if (AdapterList) CompanyList->Build(AdapterList.Get());
}

void TTamrinExporter::FreeCompanyList() { CompanyList.reset(); }

void TTamrinExporter::Export() {
  Position = 0;
  DoStage(esExporting, true);
  // With no companies, the export returns before notifying Tamrin.
  if (!CompanyList || CompanyList->Companies.empty()) return;
  for (TMidContactNode* node : CompanyList->Companies) PrepareCompanyNode(static_cast<TTamrinContactNode&>(*node));
  for (TMidContactNode* node : CompanyList->Companies) {
    const auto& company = static_cast<const TTamrinContactNode&>(*node);
    if (!company.Skip) WriteCompanySearch(company);
    // Progress moves past the company and all its people, even though only the company is written
    // and even when it is skipped.
    Position += 1 + company.ChildCount;
    DoProgress(Position, ProgressKindRecords);
    // A stop breaks out of the loop instead of returning, so NotifyRunningTamrin still runs.
    if (!CheckContinue()) break;
  }
  NotifyRunningTamrin();
}

void TTamrinExporter::PrepareCompanyNode(TTamrinContactNode& Node) {
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  Node.CompanyName = contact ? contact->Get_CompanyName() : std::string();
  if (Node.CompanyName.empty()) {
    Node.Skip = true;
    return;
  }
  // The company's own first address comes first. Failing that, the first address of the first
  // person who has one is used.
  TInterfaceRef<IXELT1Adapter_Address> address = AdapterAddressAt(contact, 0);
  if (!address && Node.Children)
    for (TMidContactNode* person : *Node.Children) {
      address = AdapterAddressAt(person->Contact.Get(), 0);
      if (address) break;
    }
  if (address) {
    Node.City = address->Get_City();
    Node.State = address->Get_State();
  }
  if (!Node.State.empty()) {
    std::string code;
    // The state is replaced by its standard code, and a state that is not recognized is dropped.
    Node.State = StandardizeStateName(Node.State, false, code) ? code : std::string();
  }
}

std::string TTamrinExporter::SearchKeywords(const std::string& CompanyName, const std::string& ExtraKeywords) {
  const std::string name = Trim(CompanyName);
  const bool opens = !name.empty() && name.front() == '"';
  const bool closes = !name.empty() && name.back() == '"';
  // Quotes are added only where the trimmed name lacks them. "Acme" with extra keywords "sales
  // manager" gives "\"Acme\" sales manager", and a name that is already quoted keeps its quotes.
  std::string keywords = (opens ? "" : "\"") + name + (closes ? "" : "\"");
  if (!ExtraKeywords.empty()) keywords += " " + ExtraKeywords;
  return keywords;
}

void TTamrinExporter::WriteCompanySearch(const TTamrinContactNode& Node) {
  localdb::TAdsTable* table = Database()->SearchTable();
  const TTamrinDatabase::TSearchFields& f = Database()->SearchFields();
  const std::string label = "Company: " + Node.CompanyName;
  const bool found = table->Locate("PARENT_ID;SEARCH_TYPE;LABEL",
                                   {std::to_string(FolderId), std::to_string(TamrinCompanySearchType), label});
  try {
    // A matching search is edited only while RESULTS_RUNS is below 1. Once it has run, a new row
    // with the same label is inserted instead.
    if (found && f.RESULTS_RUNS.AsInteger() < 1) {
      table->Edit();
    } else {
      table->Insert();
      f.CAT_ID.SetAsInteger(0);
      f.PARENT_ID.SetAsInteger(FolderId);
      f.LABEL.SetAsString(label);
      f.SEARCH_TYPE.SetAsInteger(TamrinCompanySearchType);
    }
    f.KEYWORDS.SetAsString(SearchKeywords(Node.CompanyName, ExtraKeywords));
    f.KEYWORDS_IN_TITLE.SetAsBoolean(KeywordsOnlyInTitle);
    if (ExportCityState) {
      // Empty values are skipped, so an edited search keeps the city or state it held.
      if (!Node.City.empty()) f.CITY.SetAsString(Node.City);
      if (!Node.State.empty()) f.STATE.SetAsString(Node.State);
    }
    table->Post();
  } catch (...) {
    // The table stays open for the life of the program: a refused row must not stay pending
    // and fail every later export.
    table->Cancel();
    throw;
  }
  ++CompaniesExported;
}
