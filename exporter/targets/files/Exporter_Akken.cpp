/*
 * Produces Akken's contact import file: the fixed header from AkkenColumns, then one
 * comma-separated row per exported contact, each held by a TCSVWriter and saved to the configured
 * path after the walk. WriteRow fills the 55 columns strictly left to right, writing a value or
 * skipping blank columns, so its run of WriteField and SkipFields calls must match the header's
 * order and count exactly. BeginExport has to run before Export, since it sets FSourceTag, which
 * every row carries.
 */
#include "exporter/targets/files/Exporter_Akken.h"

#include <iterator>

#include "components/base/process/kvrSysUtils.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/core/zanCSV.h"
#include "exporter/targets/files/FixedLayoutCSV.h"

namespace {

// "Zip code " keeps its trailing blank: the import matches the header as written.
const char* const AkkenColumns[] = {
    "Prefix",           "Suffix",           "Nickname",         "First Name",
    "Middle Name",      "Last Name",        "Email",            "Work Phone",
    "Home Phone",       "Mobile",           "Fax",              "Other",
    "Title",            "Category",         "Source",           "Department",
    "Certifications",   "Codes",            "Search Tags",      "Messenger ID",
    "Spouse",           "Address1",         "Address2",         "City",
    "State",            "Zip code ",        "Country",          "Do Not Call",
    "Do Not Email",     "Source type",      "Report to",        "Former Companies",
    "Company Name",     "Website",          "Company Address1", "Company Address2",
    "Company City",     "Company State",    "Company Zip code", "Country",
    "Company Phone",    "Company Fax",      "Company Type",     "Company Size",
    "No of Locations",  "No of years in Business", "No of Employees", "Company Revenue",
    "Federal ID",       "Industry",         "Search Tags",      "Parent Company",
    "Sic code",         "Company source",   "Ticker Symbol"};
// Each WriteRow call must produce exactly this many fields, so a header name added here needs a
// matching write or skip in WriteRow.
static_assert(std::size(AkkenColumns) == 55);

// Street, Line2, city, state, zip and country of an address in column order.
void WriteAddress(TCSVWriter& W, IXELT1Adapter_Address* Address) {
  // A missing address still takes up its six columns, so every column after it stays in place.
  if (!Address) {
    W.SkipFields(6);
    return;
  }
  W.WriteField(FixedLayoutStreet(Address));
  W.WriteField(Address->Get_Line2());
  W.WriteField(Address->Get_City());
  W.WriteField(Address->Get_State());
  W.WriteField(Address->Get_Zip());
  W.WriteField(Address->Get_Country());
}

}  // namespace

// ---- Configuration --------------------------------------------------------------------------

void TAkkenExportConfiguration::CreateProperties() {
  CreateProperty(CSVPath, "CSVPath");
  CreateProperty(CSVAutoOpenFolder, "CSVAutoOpenFolder");
  // The default is set right after the property is created, so a new configuration opens the
  // folder unless the page clears it.
  CSVAutoOpenFolder->Value = true;
}

bool TAkkenExportConfiguration::IsComplete(bool) const { return false; }

int32_t AkkenColumnCount() { return static_cast<int32_t>(std::size(AkkenColumns)); }

// Columns count from 1: column 26 gives "Zip code " with its blank, and 0 or 56 give an empty
// string.
std::string AkkenColumnName(int32_t Column) {
  if (Column < 1 || Column > AkkenColumnCount()) return {};
  return AkkenColumns[Column - 1];
}

std::string AkkenSourceTag(const std::string& SourceName) {
  // An empty source name gives "Imported from Velmora"; a name such as "Source A" gives "Imported
  // from Source A".
  return "Imported from " + (SourceName.empty() ? std::string("Velmora") : SourceName);
}

// ---- Exporter -------------------------------------------------------------------------------

void TAkkenCSVExporter::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  auto* config = dynamic_cast<TAkkenExportConfiguration*>(TargetConfiguration);
  OpenFileForWriteTest(config ? config->CSVPath->Value : std::string());
  FSourceTag = AkkenSourceTag(SourceName);
}

void TAkkenCSVExporter::WriteRow(TCSVWriter& W, IXELT1Adapter_Contact* Contact, IXELT1Adapter_Contact* Company) {
  PeopleExported++;
  // The contact and the company get separate phone slots; only the company's work and fax numbers
  // are used, in the company columns.
  const TFixedLayoutPhoneSlots own = FixedLayoutWorkOtherPhones(Contact, false);
  const TFixedLayoutPhoneSlots company = FixedLayoutWorkOtherPhones(Company, false);
  std::string website = Contact->Get_Website();
  std::string companyName = Contact->Get_CompanyName();
  // The person's own website and company name win, and the company fills only the empty ones;
  // top-level rows pass no company and keep their own values.
  if (Company) {
    if (website.empty()) website = Company->Get_Website();
    if (companyName.empty()) companyName = Company->Get_CompanyName();
  }
  W.WriteField(Contact->Get_NamePrefix());
  W.WriteField(Contact->Get_NameSuffix());
  W.SkipFields(1);  // Nickname
  W.WriteField(Contact->Get_FirstName());
  W.WriteField(Contact->Get_MiddleName());
  W.WriteField(Contact->Get_LastName());
  W.WriteField(FixedLayoutFirstEmail(Contact));
  W.WriteField(own.Work.Number);
  W.WriteField(own.Home.Number);
  W.WriteField(own.Mobile.Number);
  W.WriteField(own.Fax.Number);
  W.WriteField(own.Other.Number);
  W.WriteField(Contact->Get_Title());
  W.SkipFields(2);  // Category, Source
  W.WriteField(Contact->Get_Department());
  W.SkipFields(2);  // Certifications, Codes
  // The person part's "Search Tags" column; the second "Search Tags" column, in the company part,
  // stays blank.
  W.WriteField(FSourceTag);
  W.SkipFields(2);  // Messenger ID, Spouse
  WriteAddress(W, FixedLayoutFirstAddress(Contact).Get());
  W.SkipFields(5);  // Do Not Call, Do Not Email, Source type, Report to, Former Companies
  W.WriteField(companyName);
  W.WriteField(website);
  WriteAddress(W, FixedLayoutFirstAddress(Company).Get());
  W.WriteField(company.Work.Number);
  W.WriteField(company.Fax.Number);
  W.SkipFields(10);  // Company Type .. Parent Company
  W.WriteField(Contact->Get_SIC());
  W.SkipFields(2);  // Company source, Ticker Symbol
  W.EndRow();
}

void TAkkenCSVExporter::Export() {
  TXELT1_ExporterBase::Export();
  DoStage(esExporting, false);
  TCSVWriter writer(false, ",");
  FixedLayoutWriteColumnNames(writer, AkkenColumns);
  int32_t position = 0;
  ForEachAdapterContact(AdapterList.Get(), [&](IXELT1Adapter_Contact* contact) {
    // A top-level contact gets its own row with no company, even when it is a company;
    // reference-only records still count toward progress but are not written.
    if (!contact->Get_ReferenceOnly()) WriteRow(writer, contact, nullptr);
    DoProgress(++position, ProgressKindRecords);
    // Only a company (contact type 1) lends its values to its people; people under any other
    // top-level contact are written without a company.
    IXELT1Adapter_Contact* company = contact->Get_ContactType() == 1 ? contact : nullptr;
    ForEachAdapterPerson(contact, [&](IXELT1Adapter_Contact* person) {
      if (!person->Get_ReferenceOnly()) WriteRow(writer, person, company);
      DoProgress(++position, ProgressKindRecords);
    });
  });
  auto* config = dynamic_cast<TAkkenExportConfiguration*>(TargetConfiguration);
  const std::string path = config ? config->CSVPath->Value : std::string();
  // Nothing is saved until every row is built, so an exception during the walk never reaches the
  // save.
  writer.SaveToFile(path);
  if (config && config->CSVAutoOpenFolder->Value) OpenContainingFolder(path);
}
