/*
 * Writes ProHire's Candidates or Clients CSV layout. The configuration's Template, read at
 * BeginExport, picks the layout. Export writes the matching header and a row for each person under
 * a top-level contact, and Cleanup saves the rows. WriteRow fills address and phone slots from the
 * person and, in the Clients layout, from the company. It then writes them in the column order of
 * CandidatesColumns or ClientsColumns, skipping the columns it has no value for.
 */
#include "exporter/targets/files/Exporter_ProHire.h"

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/core/zanCSV.h"
#include "exporter/targets/files/FixedLayoutCSV.h"

namespace {

const char* const CandidatesColumns[] = {"firstname", "minit",          "lastname",     "address1",
                                         "address2",  "city",           "state",        "zip",
                                         "email",     "currentemployer", "currenttitle", "resumertf",
                                         "recruiterid", "homephone",    "mobilephone",  "workphone"};

const char* const ClientsColumns[] = {"ClientName",  "AccountMgr",  "BranchDescription", "BranchAddress",
                                      "BranchAddress2", "BranchCity", "BranchState",     "BranchZip",
                                      "BranchNotes", "FirstName",   "LastName",          "Title",
                                      "CompanyPhone", "CompanyFax", "DirectPhone",       "CompanyExt",
                                      "AssistantName", "BioNotes",  "Email"};

struct TPhoneSlots {
  // Company is written only in the Clients layout, as CompanyPhone.
  std::string Work, Home, Cell, Fax, Company;
};

// Calls Visit(kind, text) for each of the contact's phones.
template <class F>
void ForEachPhone(IXELT1Adapter_Contact* Contact, F&& Visit) {
  FixedLayoutForEachPhone(Contact, [&](int32_t Kind, IXELT1Adapter_Phone* Phone) { Visit(Kind, Phone->Get_Text()); });
}

void ProHireTakeIfEmpty(std::string& Slot, const std::string& Text) {
  if (Slot.empty()) Slot = Text;
}

}  // namespace

void TProHireCSVConfiguration::CreateProperties() {
  TSimpleTargetFileConfiguration::CreateProperties();
  CreateProperty(CompanyDescription, "Company Description");
  CreateProperty(Template, "Template");
  // Set after creation, so a new configuration uses the Candidates layout.
  Template->Value = "Candidates";
}

void TProHireCSVConfiguration::Assign(const TPersistent* Source) {
  // From any other source type only the base part is copied; the two ProHire properties keep their
  // values.
  if (auto* other = dynamic_cast<const TProHireCSVConfiguration*>(Source)) {
    CompanyDescription->Value = other->CompanyDescription->Value;
    Template->Value = other->Template->Value;
  }
  TSimpleTargetFileConfiguration::Assign(Source);
}

bool ProHireIsClientsTemplate(const std::string& Template) {
  // " clients " and "CONTACTS" both count as Clients; "Offices" does not.
  const std::string name = Trim(Template);
  return SameText(name, "Clients") || SameText(name, "Contacts");
}

TProHireExporter::TProHireExporter() = default;
TProHireExporter::~TProHireExporter() = default;

void TProHireExporter::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  auto* file = dynamic_cast<TSimplePathConfiguration*>(TargetConfiguration);
  // Without a path configuration the writer gets an empty path.
  FWriter = std::make_unique<TCSVFileWriter>(file ? file->Path->Value : std::string(), false, ",");
  auto* config = dynamic_cast<TProHireCSVConfiguration*>(TargetConfiguration);
  // A configuration that is not a ProHire one gives the Candidates layout.
  FClients = config && ProHireIsClientsTemplate(config->Template->Value);
}

void TProHireExporter::WriteRow(IXELT1Adapter_Contact* Person, IXELT1Adapter_Contact* Company) {
  // Counted by the type of the row's own contact, whatever the layout.
  if (Person->Get_ContactType() == 1)
    CompaniesExported++;
  else
    PeopleExported++;
  TInterfaceRef<IXELT1Adapter_Address> address;
  // In the Clients layout the company's first address is the branch address, with the person's as
  // the fallback; the Candidates layout uses only the person's address.
  if (FClients) address = FixedLayoutFirstAddress(Company);
  if (!address) address = FixedLayoutFirstAddress(Person);
  std::string line1, line2, city, state, zip;
  if (address) {
    line1 = address->Get_Line1();
    line2 = address->Get_Line2();
    city = address->Get_City();
    state = address->Get_State();
    zip = address->Get_Zip();
  }
  const std::string email = FixedLayoutFirstEmail(Person);
  TPhoneSlots s;
  ForEachPhone(Person, [&](int32_t kind, const std::string& text) {
    switch (kind) {
      // Kind 0 overwrites and kind 3 only fills an empty slot, so a kind-0 number beats a kind-3
      // one in either order; of several kind-0 numbers, the last wins.
      case 0: s.Work = text; break;
      case 3: ProHireTakeIfEmpty(s.Work, text); break;
      case 6: ProHireTakeIfEmpty(s.Home, text); break;
      case 2: ProHireTakeIfEmpty(s.Cell, text); break;
      case 1: ProHireTakeIfEmpty(s.Fax, text); break;
      default: break;  // pager and voice mail have no column
    }
  });
  if (FClients)
    ForEachPhone(Company, [&](int32_t kind, const std::string& text) {
      // Company phones follow the person's rule: the last kind 0 wins and kind 3 only fills a gap;
      // a company fax is used only when the person has none.
      if (kind == 0)
        s.Company = text;
      else if (kind == 3)
        ProHireTakeIfEmpty(s.Company, text);
      else if (kind == 1)
        ProHireTakeIfEmpty(s.Fax, text);
    });
  // With no company phone, the CompanyPhone column repeats the person's work number.
  ProHireTakeIfEmpty(s.Company, s.Work);
  TCSVFileWriter& w = *FWriter;
  // In the Candidates layout, the top-level contact's company name becomes currentemployer.
  const std::string companyName = Company ? Company->Get_CompanyName() : std::string();
  if (FClients) {
    w.WriteField(companyName);
    w.SkipFields(2);  // AccountMgr, BranchDescription
    w.WriteField(line1);
    w.WriteField(line2);
    w.WriteField(city);
    w.WriteField(state);
    w.WriteField(zip);
    w.SkipFields(1);  // BranchNotes
    w.WriteField(Person->Get_FirstName());
    w.WriteField(Person->Get_LastName());
    w.WriteField(Person->Get_Title());
    w.WriteField(s.Company);
    w.WriteField(s.Fax);
    w.WriteField(s.Work);
    w.SkipFields(3);  // CompanyExt, AssistantName, BioNotes
    w.WriteField(email);
  } else {
    w.WriteField(Person->Get_FirstName());
    w.WriteField(Person->Get_MiddleName());
    w.WriteField(Person->Get_LastName());
    w.WriteField(line1);
    w.WriteField(line2);
    w.WriteField(city);
    w.WriteField(state);
    w.WriteField(zip);
    w.WriteField(email);
    w.WriteField(companyName);
    w.WriteField(Person->Get_Title());
    w.SkipFields(2);  // resumertf, recruiterid
    w.WriteField(s.Home);
    w.WriteField(s.Cell);
    w.WriteField(s.Work);
  }
  w.EndRow();
}

void TProHireExporter::Export() {
  TXELT1_ExporterBase::Export();
  DoStage(esExporting, false);
  if (FClients)
    for (const char* column : ClientsColumns) FWriter->WriteField(column);
  else
    for (const char* column : CandidatesColumns) FWriter->WriteField(column);
  FWriter->EndRow();
  int32_t position = 0;
  ForEachAdapterContact(AdapterList.Get(), [&](IXELT1Adapter_Contact* contact) {
    ForEachAdapterPerson(contact, [&](IXELT1Adapter_Contact* person) {
      // The top-level contact itself never gets a row, while every person under it does.
      WriteRow(person, contact);
      DoProgress(++position, ProgressKindRecords);
    });
    // The contact is a progress step after its people, so position counts people and top-level
    // contacts alike.
    DoProgress(++position, ProgressKindRecords);
  });
}

void TProHireExporter::Cleanup() {
  TXELT1_ExporterBase::Cleanup();
  // Moving the writer out first leaves FWriter null even if SaveToFile throws, and the writer is
  // freed on leaving either way; a second Cleanup saves nothing.
  std::unique_ptr<TCSVFileWriter> writer = std::move(FWriter);
  if (writer) writer->SaveToFile();
}
