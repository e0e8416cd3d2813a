#include "exporter/core/Exporter_LinearContactExport.h"

#include "exporter/core/LegacyTypes.h"

namespace {

int32_t LinearContactExportContactCount(IXELT1Adapter_ContactList* List) { return List ? List->Count() : 0; }

IXELT1Adapter_ContactRef LinearContactExportContactAt(IXELT1Adapter_ContactList* List, int32_t Index) {
  IXELT1Adapter_ContactRef contact;
  List->Item(Index, contact);
  return contact;
}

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
  const int32_t count = LinearContactExportContactCount(list.Get());
  if (count == 0) return;
  // A subclass that forgot SetConnector gets a clear error instead of a crash.
  if (!Connector) throw EExporter("The export has no connector");
  ReportStart();
  Connector->BeginContacts();
  for (int32_t i = 0; i < count; ++i) {
    IXELT1Adapter_ContactRef contact = LinearContactExportContactAt(list.Get(), i);
    if (contact->Get_ContactType() == 1) ExportCompany(contact.Get());
    else ExportPerson(contact.Get(), contact->Get_CompanyName());
    if (!CheckContinue()) break;
  }
  Connector->EndContacts();
}

void TLinearContactExporter::ExportCompany(IXELT1Adapter_Contact* Company) {
  const std::string companyName = Company->Get_CompanyName();
  TInterfaceRef<IXELT1Adapter_ContactList> people = Company->ContactList();
  const int32_t peopleCount = LinearContactExportContactCount(people.Get());
  if (MergeCompanyIntoPeople && peopleCount > 0) {
    for (int32_t i = 0; i < peopleCount; ++i)
      ExportPersonWithCompany(Company, LinearContactExportContactAt(people.Get(), i).Get());
    return;
  }
  if (!Company->Get_ReferenceOnly()) {
    Connector->NewRecord();
    Connector->SetCompanyName(companyName);
    WriteContactDetails(Company);
    ++CompaniesExported;
  }
  CountRow();
  for (int32_t i = 0; i < peopleCount; ++i) ExportPerson(LinearContactExportContactAt(people.Get(), i).Get(), companyName);
}

void TLinearContactExporter::WriteName(IXELT1Adapter_Contact* Person) {
  if (Connector->UsesNameParts()) {
    Connector->SetNamePrefix(Person->Get_NamePrefix());
    Connector->SetFirstName(Person->Get_FirstName());
    Connector->SetMiddleName(Person->Get_MiddleName());
    Connector->SetLastName(Person->Get_LastName());
    Connector->SetNameSuffix(Person->Get_NameSuffix());
  } else {
    Connector->SetFullName(Person->Get_FullName());
  }
}

void TLinearContactExporter::ExportPerson(IXELT1Adapter_Contact* Person, const std::string& CompanyName) {
  Connector->NewRecord();
  WriteName(Person);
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

// The brackets come also without phones.
void TLinearContactExporter::WritePhones(IXELT1Adapter_Contact* Contact) {
  Connector->BeginPhones();
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  const int32_t count = phones->Count();
  for (int32_t i = 0; i < count; ++i) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i, phone);
    Connector->AddPhone(phone->Get_PhoneType(), phone->Get_Base(), phone->Get_Extension());
  }
  Connector->EndPhones();
}

void TLinearContactExporter::WriteContactDetails(IXELT1Adapter_Contact* Contact) {
  WriteAddresses(Contact);
  WriteEmails(Contact);
  WritePhones(Contact);
  Connector->SetUserField(0, Contact->Get_User1());
  Connector->SetUserField(1, Contact->Get_User2());
  Connector->SetUserField(2, Contact->Get_User3());
  Connector->SetUserField(3, Contact->Get_User4());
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
  WriteName(Person);
  Connector->SetCompanyName(Company->Get_CompanyName());
  // Each list comes whole from one side: the person's when it has any, else the company's.
  WriteAddresses(Person->AddressList()->Count() > 0 ? Person : Company);
  WriteEmails(Person->EmailList()->Count() > 0 ? Person : Company);
  WritePhones(Person->PhoneList()->Count() > 0 ? Person : Company);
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
  ++PeopleExported;
  CountRow();
}

void TLinearContactExporter::PostContact(IXELT1Adapter_Contact* Contact) {
  BeforePost(Contact);
  Connector->SaveRecord();
  AfterPost(Contact);
}

void TLinearContactExporter::CountRow() {
  ++RowCounter;
  DoProgress(RowCounter, ProgressKindRecords);
}
