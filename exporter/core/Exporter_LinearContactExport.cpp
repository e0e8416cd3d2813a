/*
 * Flattens the contact list into one record per row for a linear connector. Export walks the top
 * level. A company either becomes its own record followed by one record per person, or, with
 * MergeCompanyIntoPeople, is folded into each of its people. Each record is opened with NewRecord,
 * filled by setters and saved by PostContact between the BeforePost and AfterPost hooks, and
 * CountRow reports progress after it.
 */
#include "exporter/core/Exporter_LinearContactExport.h"

#include "exporter/core/LegacyTypes.h"

namespace {

// An empty Value yields Fallback and nothing is trimmed, so ("", "b") gives "b" while (" ", "b")
// keeps " ".
std::string ValueOrFallback(std::string Value, std::string Fallback) {
  return Value.empty() ? Fallback : Value;
}

}  // namespace

void TLinearContactExporter::Cleanup() {
  TXELT1_ExporterBase::Cleanup();
  Connector.Reset();
}

void TLinearContactExporter::ReportStart() { DoStage(esExporting, true); }
void TLinearContactExporter::BeforePost(IXELT1Adapter_Contact*) {}
void TLinearContactExporter::AfterPost(IXELT1Adapter_Contact*) {}

void TLinearContactExporter::SetConnector(ILinearContactConnector* Value) { Connector = Value; }

void TLinearContactExporter::Export() {
  TXELT1_ExporterBase::Export();
  RowCounter = 0;
  // The list is held for the walk, so a SetAdapterList from elsewhere cannot free it under us.
  TInterfaceRef<IXELT1Adapter_ContactList> list = AdapterList;
  const int32_t count = AdapterContactCount(list.Get());
  // An empty or missing list ends the run before the connector is checked or any stage is
  // reported.
  if (count == 0) return;
  // A subclass that forgot SetConnector gets a clear error instead of a crash.
  if (!Connector) throw EExporter("The export has no connector");
  ReportStart();
  Connector->BeginContacts();
  for (int32_t i = 0; i < count; ++i) {
    IXELT1Adapter_ContactRef contact = AdapterContactAt(list.Get(), i);
    // Anything not of type 1 is written as a person under the company name the contact itself
    // carries.
    if (contact->Get_ContactType() == 1) ExportCompany(contact.Get());
    else ExportPerson(contact.Get(), contact->Get_CompanyName());
    // Cancel is checked only between top-level contacts, so all of a company's people go out
    // before a cancel takes effect, and EndContacts still follows.
    if (!CheckContinue()) break;
  }
  Connector->EndContacts();
}

void TLinearContactExporter::ExportCompany(IXELT1Adapter_Contact* Company) {
  const std::string companyName = Company->Get_CompanyName();
  TInterfaceRef<IXELT1Adapter_ContactList> people = Company->ContactList();
  const int32_t peopleCount = AdapterContactCount(people.Get());
  // Merging needs at least one person; a company with no people falls through and is written as a
  // record of its own.
  if (MergeCompanyIntoPeople && peopleCount > 0) {
    for (int32_t i = 0; i < peopleCount; ++i)
      ExportPersonWithCompany(Company, AdapterContactAt(people.Get(), i).Get());
    return;
  }
  // A reference-only company writes no record of its own but still counts a row, and its people
  // are exported either way.
  if (!Company->Get_ReferenceOnly()) {
    Connector->NewRecord();
    Connector->SetCompanyName(companyName);
    WriteContactDetails(Company);
    ++CompaniesExported;
  }
  CountRow();
  // Each person is written under the company's name rather than its own CompanyName.
  for (int32_t i = 0; i < peopleCount; ++i) ExportPerson(AdapterContactAt(people.Get(), i).Get(), companyName);
}

void TLinearContactExporter::ExportPerson(IXELT1Adapter_Contact* Person, const std::string& CompanyName) {
  Connector->NewRecord();
  WriteContactName(Connector.Get(), Connector->UsesNameParts(), Person);
  Connector->SetCompanyName(CompanyName);
  WriteContactDetails(Person);
  ++PeopleExported;
  CountRow();
}

void TLinearContactExporter::WriteAddresses(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_AddressList> addresses = Contact->AddressList();
  const int32_t count = addresses->Count();
  for (int32_t i = 0; i < count; ++i) {
    TInterfaceRef<IXELT1Adapter_Address> address;
    addresses->Item(i, address);
    Connector->SetAddressLines(i, address->Get_Line1(), address->Get_Line2());
    Connector->SetCity(i, address->Get_City());
    Connector->SetState(i, address->Get_State());
    Connector->SetZip(i, address->Get_Zip());
    Connector->SetCountry(i, address->Get_Country());
  }
}

void TLinearContactExporter::WriteEmails(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  const int32_t count = emails->Count();
  for (int32_t i = 0; i < count; ++i) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(i, email);
    Connector->SetEmail(i, email->Get_Text());
  }
}

void TLinearContactExporter::WriteContactDetails(IXELT1Adapter_Contact* Contact) {
  WriteAddresses(Contact);
  WriteEmails(Contact);
  WriteContactPhones(Connector.Get(), Contact);
  WriteContactUserFields(Connector.Get(), Contact);
  Connector->SetTitle(Contact->Get_Title());
  Connector->SetDepartment(Contact->Get_Department());
  Connector->SetWebsite(Contact->Get_Website());
  Connector->SetContext(Contact->Get_Context());
  Connector->SetNotes(Contact->Get_Notes());
  Connector->SetBiography(Contact->Get_Biography());
  Connector->SetSIC(Contact->Get_SIC());
  Connector->SetSourceURL(Contact->Get_SourceURL());
  Connector->SetPosition(Contact->Get_Position());
  PostContact(Contact);
}

void TLinearContactExporter::ExportPersonWithCompany(IXELT1Adapter_Contact* Company, IXELT1Adapter_Contact* Person) {
  Connector->NewRecord();
  WriteContactName(Connector.Get(), Connector->UsesNameParts(), Person);
  Connector->SetCompanyName(Company->Get_CompanyName());
  // Each list comes whole from one side: the person's when it has any, else the company's.
  WriteAddresses(Person->AddressList()->Count() > 0 ? Person : Company);
  WriteEmails(Person->EmailList()->Count() > 0 ? Person : Company);
  WriteContactPhones(Connector.Get(), Person->PhoneList()->Count() > 0 ? Person : Company);
  // User fields, website, context, notes and source URL fall back value by value to the company
  // when the person's is empty; title, department, biography and position never do.
  Connector->SetUserField(0, ValueOrFallback(Person->Get_User1(), Company->Get_User1()));
  Connector->SetUserField(1, ValueOrFallback(Person->Get_User2(), Company->Get_User2()));
  Connector->SetUserField(2, ValueOrFallback(Person->Get_User3(), Company->Get_User3()));
  Connector->SetUserField(3, ValueOrFallback(Person->Get_User4(), Company->Get_User4()));
  Connector->SetTitle(Person->Get_Title());
  Connector->SetDepartment(Person->Get_Department());
  Connector->SetWebsite(ValueOrFallback(Person->Get_Website(), Company->Get_Website()));
  Connector->SetContext(ValueOrFallback(Person->Get_Context(), Company->Get_Context()));
  Connector->SetNotes(ValueOrFallback(Person->Get_Notes(), Company->Get_Notes()));
  Connector->SetBiography(Person->Get_Biography());
  // The industry code describes the company, so a person's own never stands in for it.
  Connector->SetSIC(Company->Get_SIC());
  Connector->SetSourceURL(ValueOrFallback(Person->Get_SourceURL(), Company->Get_SourceURL()));
  Connector->SetPosition(Person->Get_Position());
  PostContact(Person);
  // A merged company adds nothing to CompaniesExported; only the person count and one row grow.
  ++PeopleExported;
  CountRow();
}

void TLinearContactExporter::PostContact(IXELT1Adapter_Contact* Contact) {
  BeforePost(Contact);
  Connector->SaveRecord();
  AfterPost(Contact);
}

void TLinearContactExporter::CountRow() {
  // Rows count saved records plus reference-only companies passed over, so a reference-only
  // company with 2 people brings progress to 3.
  ++RowCounter;
  DoProgress(RowCounter, ProgressKindRecords);
}
