/*
 * Writes the Jigsaw CSV: a fixed header of twelve names, then one row per person, each field taken
 * from the person with a fallback to its company. Rows build up in a writer that has no file name.
 * Export saves them to the configured path only after every row is made, so a row that throws for
 * a blank required field stops the export before anything is saved.
 */
#include "exporter/targets/files/Exporter_Jigsaw.h"

#include <array>
#include <string>

#include "components/base/text/zanContactStateScan.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/core/zanCSV.h"
#include "exporter/targets/files/FixedLayoutCSV.h"

namespace {

constexpr int ColumnCount = 12;

const char* const JigsawColumns[ColumnCount] = {
    "First Name",     "Last Name",          "Company",            "Job Title",
    "Business Email", "Business Phone",     "Business Address 1", "Business Address 2",
    "Business City",  "Business Postal Code", "Business State",   "Business Country"};

// Header positions of the required columns, in the order they are examined.
constexpr int RequiredColumns[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10};

// Default and Work always take the slot (last wins); any other kind only while it is empty.
void PickPhone(IXELT1Adapter_Contact* Contact, std::string& Value) {
  FixedLayoutForEachPhone(Contact, [&](int32_t Kind, IXELT1Adapter_Phone* Phone) {
    // Kinds 0 and 3 overwrite the slot, so the last of them wins; every other kind fills the slot
    // only while it is empty.
    if (Kind == 0 || Kind == 3 || Value.empty()) Value = Phone->Get_Text();
  });
}

}  // namespace

TJigsawCSVExporter::TJigsawCSVExporter() = default;
TJigsawCSVExporter::~TJigsawCSVExporter() = default;

void TJigsawCSVExporter::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  FWriter = std::make_unique<TCSVFileWriter>("", false, ",");
}

void TJigsawCSVExporter::WriteRow(IXELT1Adapter_Contact* Person, IXELT1Adapter_Contact* Company) {
  std::array<std::string, ColumnCount> v;
  v[0] = Person->Get_FirstName();
  v[1] = Person->Get_LastName();
  v[2] = Person->Get_CompanyName();
  if (v[2].empty() && Company) v[2] = Company->Get_CompanyName();
  v[3] = Person->Get_Title();
  v[4] = FixedLayoutFirstEmail(Person);
  if (v[4].empty() && Company) v[4] = FixedLayoutFirstEmail(Company);
  PickPhone(Person, v[5]);
  if (v[5].empty()) PickPhone(Company, v[5]);
  // The address goes the other way: the company's first address wins, and the person's is used
  // only when the company has none.
  TInterfaceRef<IXELT1Adapter_Address> address = FixedLayoutFirstAddress(Company);
  if (!address) address = FixedLayoutFirstAddress(Person);
  if (address) {
    v[6] = address->Get_Line1();
    v[7] = address->Get_Line2();
    v[8] = address->Get_City();
    v[9] = address->Get_Zip();
    v[10] = address->Get_State();
    v[11] = address->Get_Country();
  }
  // The check runs before any field is written, so a failing row leaves nothing of itself in the
  // writer.
  for (int column : RequiredColumns)
    if (v[column].empty())
      throw EJigsawCSVExporter(std::string("Could not export.  Required field \"") + JigsawColumns[column] +
                               "\" is blank.");
  if (v[11].empty()) {
    int pos = 1;
    std::string code, country;
    // The scan starts at position 1 and ends one past the length of the state text. When it
    // recognizes a state, that state's country fills the empty country cell.
    if (ScanStateAndCountry(v[10], pos, static_cast<int>(v[10].size()) + 1, code, country)) v[11] = country;
  }
  for (const std::string& value : v) FWriter->WriteField(value);
  FWriter->EndRow();
}

void TJigsawCSVExporter::Export() {
  TXELT1_ExporterBase::Export();
  DoStage(esExporting, false);
  // The header row goes into the writer before any contact row.
  for (const char* column : JigsawColumns) FWriter->WriteField(column);
  FWriter->EndRow();
  int32_t rows = 0;
  const auto row = [&](IXELT1Adapter_Contact* person, IXELT1Adapter_Contact* company) {
    WriteRow(person, company);
    PeopleExported++;
    DoProgress(++rows, ProgressKindRecords);
  };
  ForEachAdapterContact(AdapterList.Get(), [&](IXELT1Adapter_Contact* contact) {
    TInterfaceRef<IXELT1Adapter_ContactList> people = contact->ContactList();
    // A top-level contact with no people is written as a person with no company. A contact with
    // people is not written itself; each of its people is written with it as the company.
    if (!people || people->Count() == 0) {
      row(contact, nullptr);
      return;
    }
    ForEachAdapterContact(people.Get(), [&](IXELT1Adapter_Contact* person) { row(person, contact); });
  });
  auto* file = dynamic_cast<TSimplePathConfiguration*>(TargetConfiguration);
  FWriter->EndRow();
  // A configuration that is not a path configuration gives an empty path.
  FWriter->SaveToFile(file ? file->Path->Value : std::string());
}

void TJigsawCSVExporter::Cleanup() {
  TXELT1_ExporterBase::Cleanup();
  FWriter.reset();
}
