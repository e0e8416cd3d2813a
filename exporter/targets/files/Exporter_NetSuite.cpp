/*
 * Builds the NetSuite spreadsheet export: a configuration holding the seven settings, a switch
 * that picks the XLS exporter, and that exporter, which fills an .xls workbook. The base
 * BeginExport turns the settings into record kind, address mapping, batch description and private
 * flag; the XLS exporter's BeginExport adds the path and the auto-open flag, and Export relies on
 * all of these. Export builds each data sheet's key list, creates an Instructions sheet, a
 * Contacts sheet and a company sheet named after the record kind, and writes a header row and an
 * admin note row. It then walks the adapter list, writing each company and then its people, so a
 * person's "Company" cell holds the placeholder number its company was just given. Every cell goes
 * through TNetSuiteXLSSheet::SetValue, which finds the column by key name, so a key missing from a
 * sheet's list drops that value.
 */
#include "exporter/targets/files/Exporter_NetSuite.h"

#include <algorithm>
#include <array>

#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/targets/files/FixedLayoutCSV.h"
#include "platform/xls.h"

namespace {

// Position is the FRecordKind value (0 Customers, 1 Leads, 2 Prospects), and the entry also names
// the company sheet.
const std::array<std::string, 3> RecordKinds = {"Customers", "Leads", "Prospects"};
// Position is the FAddressMapping value: 0 Shipping, 1 Billing, 2 Both.
const std::array<std::string, 3> AddressMappings = {"Shipping", "Billing", "Both"};

// WriteCommon fills these by index: 0 name, 1 and 2 address lines, 3 city, 4 state, 5 zip, 6
// country; ShippingGroup must keep the same order.
const char* const BillingGroup[] = {"Bill to Address Name", "Bill to Address 1", "Bill to Address 2", "Bill to City",
                                    "Bill to State",        "Bill to Zip",       "Bill to Country"};
const char* const ShippingGroup[] = {"Ship to Address Name", "Ship to Address 1", "Ship to Address 2", "Ship to City",
                                     "Ship to State",        "Ship to Zip",       "Ship to Country"};

// Position of Text in List as IndexOfTextInArray finds it, or Fallback when it is absent; e.g.
// "Leads" gives 1, and an unrecognised value gives Fallback.
int IndexOf(const std::string& Text, std::span<const std::string> List, int Fallback) {
  const int i = IndexOfTextInArray(Text, List);
  return i < 0 ? Fallback : i;
}

}  // namespace

// ---- Configurations -----------------------------------------------------------------------

void TNetSuiteConfiguration::Assign(const TPersistent* Source) {
  // This class creates no properties, so another NetSuite configuration has nothing to copy; any
  // other source goes to the base Assign.
  if (dynamic_cast<const TNetSuiteConfiguration*>(Source)) return;
  TConnectorConfiguration::Assign(Source);
}

void TNetSuiteConfiguration::CreateProperties() {}

void TNetSuiteExportConfiguration::CreateProperties() {
  TNetSuiteConfiguration::CreateProperties();
  CreateProperty(ExportMethod, "ExportMethod");
  // With the default "Direct" the switch selects no exporter; only "XLS" produces a spreadsheet.
  ExportMethod->Value = "Direct";
  CreateProperty(SpreadsheetFilename, "SpreadsheetFilename");
  CreateProperty(BatchDescription, "BatchDescription");
  CreateProperty(CompanyRecordType, "CompanyRecordType");
  CompanyRecordType->Value = "Customers";
  CreateProperty(AutoOpenFolder, "AutoOpenFolder");
  CreateProperty(AddressMapping, "AddressMapping");
  AddressMapping->Value = "Both";
  CreateProperty(ContactsPrivate, "ContactsPrivate");
}

bool TNetSuiteExportConfiguration::IsComplete(bool) const { return false; }

void TNetSuiteExportConfiguration::Assign(const TPersistent* Source) {
  // BatchDescription is a string-and-flag property, so both its text and its remember flag are
  // copied.
  if (auto* other = dynamic_cast<const TNetSuiteExportConfiguration*>(Source)) {
    ExportMethod->Value = other->ExportMethod->Value;
    SpreadsheetFilename->Value = other->SpreadsheetFilename->Value;
    BatchDescription->Text = other->BatchDescription->Text;
    BatchDescription->Remember = other->BatchDescription->Remember;
    CompanyRecordType->Value = other->CompanyRecordType->Value;
    AutoOpenFolder->Value = other->AutoOpenFolder->Value;
    AddressMapping->Value = other->AddressMapping->Value;
    ContactsPrivate->Value = other->ContactsPrivate->Value;
    return;
  }
  // A plain TNetSuiteConfiguration source reaches the parent's early return and copies nothing.
  TNetSuiteConfiguration::Assign(Source);
}

TExporterClass TNetSuiteExporterSwitch::SelectExporterClass(TConnectorConfiguration* TargetConfiguration) const {
  auto* config = dynamic_cast<TNetSuiteExportConfiguration*>(TargetConfiguration);
  // No configuration of this kind, or any method other than "XLS", yields an empty exporter class.
  if (config && SameText(Trim(config->ExportMethod->Value), "XLS")) return ExporterClassOf<TNetSuiteXLSExporter>();
  return {};
}

// ---- Exporters ------------------------------------------------------------------------------

void TNetSuiteExporterBase::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  auto* config = dynamic_cast<TNetSuiteExportConfiguration*>(TargetConfiguration);
  // With another configuration type the fields keep their defaults: Customers, Both, no
  // description, not private.
  if (!config) return;
  // Unknown values fall back: an unknown record type to 0 (Customers), an unknown mapping to 2
  // (Both).
  FRecordKind = IndexOf(config->CompanyRecordType->Value, RecordKinds, 0);
  FAddressMapping = IndexOf(config->AddressMapping->Value, AddressMappings, 2);
  FBatchDescription = config->BatchDescription->Text;
  FContactsPrivate = config->ContactsPrivate->Value;
}

TNetSuiteXLSSheet::TNetSuiteXLSSheet(TXLSSheet& ASheet, std::vector<std::string> AKeys)
    : Sheet(ASheet), Keys(std::move(AKeys)) {}

void TNetSuiteXLSSheet::WriteHeader() {
  // Row 0 is the header; key i goes to column i, so the key list order is the column order.
  for (size_t i = 0; i < Keys.size(); ++i) Sheet.Cell(0, static_cast<int>(i)).SetAsString(Keys[i]);
}

// A row past the format's last one is refused by the sheet's cell look-up, before the workbook is
// saved, so a run that a sheet cannot hold leaves no file.
void TNetSuiteXLSSheet::NextRow() { ++Row; }

void TNetSuiteXLSSheet::SetValue(const std::string& Key, const std::string& Value) {
  const auto it = std::find(Keys.begin(), Keys.end(), Key);
  // Values for absent keys and empty values are skipped, which leaves the cell blank.
  if (it == Keys.end() || Value.empty()) return;
  Sheet.Cell(Row, static_cast<int>(it - Keys.begin())).SetAsString(Value);
}

TNetSuiteXLSExporter::TNetSuiteXLSExporter() = default;
TNetSuiteXLSExporter::~TNetSuiteXLSExporter() = default;

void TNetSuiteXLSExporter::BeginExport() {
  TNetSuiteExporterBase::BeginExport();
  auto* config = dynamic_cast<TNetSuiteExportConfiguration*>(TargetConfiguration);
  if (!config) return;
  FPath = config->SpreadsheetFilename->Value;
  FAutoOpen = config->AutoOpenFolder->Value;
}

void TNetSuiteXLSExporter::WriteCommon(TNetSuiteXLSSheet& S, IXELT1Adapter_Contact* Contact) {
  // Only the first address is used, and it is written into both groups; SetValue then drops
  // whichever group the address mapping left out of the sheet. The name is the company name for
  // contact type 1, otherwise the full name.
  if (TInterfaceRef<IXELT1Adapter_Address> a = FixedLayoutFirstAddress(Contact)) {
    const std::string name = Contact->Get_ContactType() == 1 ? Contact->Get_CompanyName() : Contact->Get_FullName();
    for (const char* const* group : {BillingGroup, ShippingGroup}) {
      S.SetValue(group[0], name);
      S.SetValue(group[1], a->Get_Line1());
      S.SetValue(group[2], a->Get_Line2());
      S.SetValue(group[3], a->Get_City());
      S.SetValue(group[4], a->Get_State());
      S.SetValue(group[5], a->Get_Zip());
      S.SetValue(group[6], a->Get_Country());
    }
  }
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  // At most two addresses: the first goes to "E-mail", the second to "Alt. E-mail".
  for (int32_t i = 0; emails && i < std::min<int32_t>(2, emails->Count()); ++i) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(i, email);
    if (email) S.SetValue(i == 0 ? "E-mail" : "Alt. E-mail", email->Get_Text());
  }
  std::string phone, alt, office, mobile, home, fax;
  // Types 1, 2, 3 and 6 go to fax, mobile, office and home; any other type fills phone, then alt.
  // Each slot keeps only its first number: three such numbers A, B, C give phone A, alt B, and C
  // is dropped.
  ForEachAdapterPhone(Contact, [&](IXELT1Adapter_Phone* p) {
    const std::string text = p->Get_Text();
    std::string* slot;
    switch (p->Get_PhoneType()) {
      case 1: slot = &fax; break;
      case 2: slot = &mobile; break;
      case 3: slot = &office; break;
      case 6: slot = &home; break;
      default: slot = phone.empty() ? &phone : &alt; break;
    }
    if (slot->empty()) *slot = text;
  });
  // The office number fills the first empty slot of phone and alt; with no untyped numbers and
  // office "O", both "Phone" and "Office Phone" get "O".
  if (phone.empty())
    phone = office;
  else if (alt.empty())
    alt = office;
  S.SetValue("Phone", phone);
  S.SetValue("Office Phone", office);
  S.SetValue("Alt. Phone", alt);
  S.SetValue("Mobile Phone", mobile);
  S.SetValue("Home Phone", home);
  S.SetValue("Fax", fax);
  S.SetValue("Comments", FBatchDescription);
  S.SetValue("Inactive", "FALSE");
}

std::string TNetSuiteXLSExporter::WriteCompany(IXELT1Adapter_Contact* Contact) {
  TNetSuiteXLSSheet& s = *FCompanies;
  // Placeholder numbers start at 1 for each exporter and increase by one per company:
  // NewCustomer_1, NewCustomer_2, and so on.
  const std::string number = "NewCustomer_" + std::to_string(++FCustomerCounter);
  s.SetValue("Customer", number);
  s.SetValue("Company Name", Contact->Get_CompanyName());
  s.SetValue("Is Person", "FALSE");
  s.SetValue("Url", Contact->Get_Website());
  WriteCommon(s, Contact);
  s.NextRow();
  // Counts every company row written, in step with the row just finished.
  CompaniesExported++;
  return number;
}

// Company is the placeholder number returned by WriteCompany, or empty for a person with no
// company.
void TNetSuiteXLSExporter::WritePerson(IXELT1Adapter_Contact* Contact, const std::string& Company) {
  TNetSuiteXLSSheet& s = *FPeople;
  s.SetValue("Contact", "NewContact_" + std::to_string(++FContactCounter));
  s.SetValue("Salutation", Contact->Get_NamePrefix());
  s.SetValue("First Name", Contact->Get_FirstName());
  s.SetValue("Middle Name", Contact->Get_MiddleName());
  s.SetValue("Last Name", Contact->Get_LastName());
  s.SetValue("Job Title", Contact->Get_Title());
  s.SetValue("Company", Company);
  s.SetValue("Is Private", FContactsPrivate ? "TRUE" : "FALSE");
  WriteCommon(s, Contact);
  s.NextRow();
  PeopleExported++;
}

void TNetSuiteXLSExporter::Export() {
  TNetSuiteExporterBase::Export();
  // Company rows have no "Office Phone" key, so on them the office number appears only through the
  // Phone or Alt. Phone fallback.
  std::vector<std::string> company = {"Customer", "Company Name", "Is Person", "Phone", "Alt. Phone", "Home Phone",
                                      "Mobile Phone", "Fax", "E-mail", "Alt. E-mail"};
  std::vector<std::string> people = {"Contact", "Salutation", "First Name", "Last Name", "Job Title",
                                     "Is Private", "Company", "E-mail", "Alt. E-mail", "Phone", "Fax",
                                     "Office Phone", "Home Phone", "Mobile Phone"};
  // Prospects (2) get no "Url" column, so WriteCompany's website value is dropped for them.
  if (FRecordKind != 2) company.push_back("Url");
  for (std::vector<std::string>* keys : {&company, &people}) {
    // Mapping 0 (Shipping) omits billing keys, 1 (Billing) omits shipping keys, 2 (Both) adds
    // billing and then shipping; "Comments" and "Inactive" always come last.
    if (FAddressMapping != 0) keys->insert(keys->end(), std::begin(BillingGroup), std::end(BillingGroup));
    if (FAddressMapping != 1) keys->insert(keys->end(), std::begin(ShippingGroup), std::end(ShippingGroup));
    keys->push_back("Comments");
    keys->push_back("Inactive");
  }
  auto book = std::make_unique<TXLSWorkbook>();
  // The sheet wrappers refer to sheets owned by book; release is declared after book, so it is
  // destroyed first on every exit, including the cancel return and an exception from SaveToFile.
  struct TRelease {
    TNetSuiteXLSExporter* E;
    ~TRelease() {
      E->FCompanies.reset();
      E->FPeople.reset();
    }
  } release{this};
  // The new workbook's first sheet becomes Instructions, so Contacts is sheet 1 and the company
  // sheet is sheet 2, which the listing below reads back.
  TXLSSheet& instructions = book->Sheet(0);
  instructions.SetName("Instructions");
  TXLSSheet& contacts = book->AddSheet("Contacts");
  TXLSSheet& companies = book->AddSheet(RecordKinds[FRecordKind]);
  FPeople = std::make_unique<TNetSuiteXLSSheet>(contacts, people);
  FCompanies = std::make_unique<TNetSuiteXLSSheet>(companies, company);

  instructions.Cell(0, 0).SetAsString("Note to user:");
  instructions.Cell(1, 0).SetAsString(
      "Do NOT attempt to import this file directly into NetSuite.  Send it to your NetSuite administrator to have it "
      "properly prepared and converted to be imported.");
  instructions.Cell(3, 0).SetAsString("Note to NetSuite administrator:");
  instructions.Cell(4, 0).SetAsString("This file was generated by the Velmora Tova Exporter (XELT).");
  instructions.Cell(5, 0).SetAsString(
      "To prepare this file for import, renumber the \"Contact\" and \"Customer\" fields to match your numbering "
      "scheme, remove these comments, and save each sheet as a CSV file to be imported by NetSuite.");
  instructions.Cell(8, 0).SetAsString("Included sheets:");
  instructions.Cell(9, 0).SetAsString(book->Sheet(1).Name());
  instructions.Cell(10, 0).SetAsString(book->Sheet(2).Name());

  // The header goes in row 0 and NextRow moves each sheet to row 1, the admin note row.
  for (TNetSuiteXLSSheet* s : {FPeople.get(), FCompanies.get()}) {
    s->WriteHeader();
    s->NextRow();
  }
  // The note row holds ";Admin:" remarks; moving both sheets on afterwards makes data begin at row
  // 2.
  FPeople->SetValue("Contact", ";Admin: convert this column to your system's own contact numbering scheme");
  FPeople->SetValue("Company", ";Admin: this column references an item in the " + companies.Name() + " sheet");
  FCompanies->SetValue("Customer", ";Admin: convert this column to your system's own customer numbering scheme");
  FPeople->NextRow();
  FCompanies->NextRow();

  DoStage(esExporting, true);
  bool cancelled = false;
  int32_t position = 0;
  // With no adapter list the count is 0 and a workbook holding only instructions, headers and
  // notes is still saved.
  const int32_t count = AdapterList ? AdapterList->Count() : 0;
  for (int32_t i = 0; i < count && !cancelled; ++i) {
    IXELT1Adapter_ContactRef contact;
    AdapterList->Item(i, contact);
    if (!contact) continue;
    // Position counts companies and their people alike: a company with two people reports 1, 2, 3.
    ++position;
    // Any nonzero contact type is written as a company, with its child contacts as its people.
    if (contact->Get_ContactType() != 0) {
      const std::string number = WriteCompany(contact.Get());
      DoProgress(position, ProgressKindRecords);
      TInterfaceRef<IXELT1Adapter_ContactList> children = contact->ContactList();
      for (int32_t j = 0; children && j < children->Count(); ++j) {
        IXELT1Adapter_ContactRef person;
        children->Item(j, person);
        if (!person) continue;
        WritePerson(person.Get(), number);
        DoProgress(++position, ProgressKindRecords);
        // Checked after each person, so a cancel inside a company stops both loops.
        if (!CheckContinue()) {
          cancelled = true;
          break;
        }
      }
      if (cancelled) break;
    } else {
      WritePerson(contact.Get(), "");
      DoProgress(position, ProgressKindRecords);
    }
    if (!CheckContinue()) cancelled = true;
  }
  // A cancelled run saves nothing; the workbook is freed without a file.
  if (cancelled) return;
  // The save happens only after every record is written, so a failure while writing rows leaves no
  // partial file behind.
  book->SaveToFile(FPath);
  if (FAutoOpen) OpenContainingFolder(FPath);
}
