/*
 * Writes the Trevin CSV. BeginExport makes the CSV writer from the configured path, Export writes
 * the column names and then walks the adapter's contacts, and Cleanup hands the collected rows to
 * the file. Each company contact is expanded into its people, so each row pairs a person with the
 * company whose values fill the company columns; other contacts are written with no company.
 * BeginExport must run before Export, since Export and WriteRow both use the writer it creates.
 */
#include "exporter/targets/files/Exporter_Trevin.h"

#include <string>

#include "exporter/core/AdapterWalk.h"
#include "exporter/core/zanCSV.h"
#include "exporter/targets/files/FixedLayoutCSV.h"

namespace {

// The header row, in the order WriteRow writes its fields; a column added here needs a field
// written there at the same position.
const char* const TrevinColumns[] = {
    "Company Name", "Website", "Company Address", "Company Address2", "Company City", "Company State",
    "Company Zip", "Company Country", "Region", "Longitude", "Latitude", "Company Phone",
    "Company Fax", "PRE", "First", "Middle", "Last", "POST", "Title", "Email", "Phone", "Fax", "Cell"};

// The text of the first (or, with Last, the last) phone whose kind is A or B; "" when none.
std::string FindPhone(IXELT1Adapter_Contact* Contact, int32_t A, int32_t B, bool Last = false) {
  std::string found;
  bool taken = false;
  FixedLayoutForEachPhone(Contact, [&](int32_t Kind, IXELT1Adapter_Phone* Phone) {
    // Without Last, every match after the first returns here, so the first one stays; with Last,
    // each match overwrites found, so the last one wins.
    if ((taken && !Last) || (Kind != A && Kind != B)) return;
    found = Phone->Get_Text();
    taken = true;
  });
  return found;
}

}  // namespace

TTrevinExporter::TTrevinExporter() = default;
TTrevinExporter::~TTrevinExporter() = default;

void TTrevinExporter::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  auto* file = dynamic_cast<TSimplePathConfiguration*>(TargetConfiguration);
  FWriter = std::make_unique<TCSVFileWriter>(file ? file->Path->Value : std::string(), false, ",");
}

void TTrevinExporter::WriteRow(IXELT1Adapter_Contact* Person, IXELT1Adapter_Contact* Company) {
  if (Person->Get_ContactType() == 1)
    CompaniesExported++;
  else
    PeopleExported++;
  TCSVFileWriter& w = *FWriter;
  w.WriteField(Company ? Company->Get_CompanyName() : Person->Get_CompanyName());
  const std::string companySite = Company ? Company->Get_Website() : std::string();
  w.WriteField(!companySite.empty() ? companySite : Person->Get_Website());
  // The company's first address wins; a person is placed at its own address only when there is no
  // company or the company has none.
  TInterfaceRef<IXELT1Adapter_Address> address = FixedLayoutFirstAddress(Company);
  if (!address) address = FixedLayoutFirstAddress(Person);
  FixedLayoutWriteAddress(w, address.Get());
  w.SkipFields(3);  // Region, Longitude, Latitude
  w.WriteField(FindPhone(Company, 0, 3));
  w.WriteField(FindPhone(Company, 1, 1, true));
  w.WriteField(Person->Get_NamePrefix());
  w.WriteField(Person->Get_FirstName());
  w.WriteField(Person->Get_MiddleName());
  w.WriteField(Person->Get_LastName());
  w.WriteField(Person->Get_NameSuffix());
  w.WriteField(Person->Get_Title());
  // The company's address comes first, as the Trevin import expects the firm's mailbox.
  const std::string companyEmail = FixedLayoutFirstEmail(Company);
  w.WriteField(!companyEmail.empty() ? companyEmail : FixedLayoutFirstEmail(Person));
  // The person's Phone column takes kind 0 or 3, and falls back to kind 5 or 6.
  std::string phone = FindPhone(Person, 0, 3);
  if (phone.empty()) phone = FindPhone(Person, 5, 6);
  w.WriteField(phone);
  w.WriteField(FindPhone(Person, 1, 1));
  w.WriteField(FindPhone(Person, 2, 2));
  w.EndRow();
}

void TTrevinExporter::Export() {
  TXELT1_ExporterBase::Export();
  DoStage(esExporting, false);
  for (const char* column : TrevinColumns) FWriter->WriteField(column);
  FWriter->EndRow();
  ForEachAdapterContact(AdapterList.Get(), [&](IXELT1Adapter_Contact* contact) {
    if (contact->Get_ContactType() == 1) {
      ForEachAdapterPerson(contact, [&](IXELT1Adapter_Contact* person) {
        WriteRow(person, contact);
        DoProgress(++FProgressPosition, ProgressKindRecords);
      });
    } else {
      WriteRow(contact, nullptr);
    }
    DoProgress(++FProgressPosition, ProgressKindRecords);
  });
}

void TTrevinExporter::Cleanup() {
  TXELT1_ExporterBase::Cleanup();
  std::unique_ptr<TCSVFileWriter> writer = std::move(FWriter);
  if (writer) writer->SaveToFile();
}
