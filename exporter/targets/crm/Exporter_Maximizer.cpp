#include "exporter/targets/crm/Exporter_Maximizer.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTTargetClock.h"
#include "platform/ado/dataset.h"

namespace maximizer_export {

int32_t ChildCount(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_ContactList> children = Contact->ContactList();
  return children ? children->Count() : 0;
}

int32_t AddressCount(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_AddressList> addresses = Contact->AddressList();
  return addresses ? addresses->Count() : 0;
}

// The first e-mail address; false when the contact has none.
bool FirstEmail(IXELT1Adapter_Contact* Contact, std::string& Address) {
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  if (!emails || emails->Count() == 0) return false;
  TInterfaceRef<IXELT1Adapter_Email> email;
  emails->Item(0, email);
  Address = email ? email->Get_Text() : std::string();
  return true;
}

// How a person left out is named in the export's error.
std::string PersonName(IXELT1Adapter_Contact* Person) {
  std::string name = Trim(Person->Get_FullName());
  if (name.empty()) name = Trim(Trim(Person->Get_FirstName()) + " " + Trim(Person->Get_LastName()));
  return name.empty() ? std::string("(no name)") : name;
}

}  // namespace maximizer_export

using namespace maximizer_export;

std::string MakeMaximizerIdPrefix(std::chrono::system_clock::time_point Time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(Time);
  struct tm local;
  localtime_r(&t, &local);
  char text[40];
  std::snprintf(text, sizeof text, "KV%03d%02d%05d", local.tm_yday + 1, (local.tm_year + 1900) % 100,
                local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  return text;
}

std::string MaximizerPhoneLabel(int32_t PhoneType) {
  switch (PhoneType) {
    case 1: return "Fax";
    case 2: return "Cell";
    case 3: return "Work";
    case 4: return "Pager";
    case 5: return "VMail";
    case 6: return "Home";
    default: return "";
  }
}

TMaximizerPervasiveExporter::TMaximizerPervasiveExporter() = default;

TMaximizerPervasiveExporter::~TMaximizerPervasiveExporter() = default;

void TMaximizerPervasiveExporter::BeginExport() {
  Connector.reset(new TMaximizerPervasiveConnector());
  Connector->SetConfiguration(TargetConfiguration);
  Connector->Open();
  CompanyTable = Connector->CompanyTable.get();
  AddressTable = Connector->AddressTable.get();
  PeopleTable = Connector->PeopleTable.get();
  EmailTable = Connector->EmailTable.get();
  WebTable = Connector->WebTable.get();
}

void TMaximizerPervasiveExporter::Cleanup() {
  CompanyTable = AddressTable = PeopleTable = EmailTable = WebTable = nullptr;
  if (Connector) Connector->Close();
  Connector.reset();
}

void TMaximizerPervasiveExporter::MakeIdPrefix() { IdPrefix = MakeMaximizerIdPrefix(TargetNow()); }

void TMaximizerPervasiveExporter::Export() {
  MakeIdPrefix();
  FNotWritten.clear();
  const int32_t count = AdapterList ? AdapterList->Count() : 0;
  for (int32_t i = 0; i < count; i++) {
    IXELT1Adapter_ContactRef contact;
    AdapterList->Item(i, contact);
    if (!contact) continue;
    if (contact->Get_ContactType() == 1) WriteCompany(contact.Get(), i);
    else WriteLonePerson(contact.Get(), i);
  }
  if (!FNotWritten.empty())
    throw EMaximizerExporter("Could not write these people to the Maximizer database: " +
                             JoinStrings(FNotWritten, ", ", 0));
}

void TMaximizerPervasiveExporter::InsertRow(ado::TADOTable& Table) {
  try {
    Table.Insert();
  } catch (const Exception& e) {
    RaiseAddError(Table, e.Message);
  }
}

void TMaximizerPervasiveExporter::PostRow(ado::TADOTable& Table) {
  try {
    Table.Post();
  } catch (const Exception& e) {
    RaiseAddError(Table, e.Message);
  }
}

void TMaximizerPervasiveExporter::RefreshTable(ado::TADOTable& Table) { Connector->RefreshTable(Table); }

std::string TMaximizerPervasiveExporter::DescribeTable(const ado::TADOTable& Table) const {
  if (&Table == CompanyTable) return "a company";
  if (&Table == AddressTable) return "an address";
  if (&Table == PeopleTable) return "a person";
  if (&Table == EmailTable) return "an e-mail address";
  if (&Table == WebTable) return "a web site";
  return "an item";
}

void TMaximizerPervasiveExporter::RaiseAddError(const ado::TADOTable& Table, const std::string& Message) const {
  throw EMaximizerExporter("An error occurred while trying to add " + DescribeTable(Table) +
                           " to the database.\rYou may not have the appropriate user rights set.  Check with your "
                           "administrator.\r(" +
                           Message + ")");
}

void TMaximizerPervasiveExporter::ReportProgress() {
  WrittenCount++;
  DoProgress(WrittenCount, 2);
}

void TMaximizerPervasiveExporter::WritePhones(IXELT1Adapter_Contact* Contact, ado::TADOTable& Table) {
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  const int32_t count = std::min<int32_t>(phones ? phones->Count() : 0, 4);
  for (int32_t i = 1; i <= count; i++) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i - 1, phone);
    if (!phone) continue;
    Table.FieldByName("Phone_" + std::to_string(i)).SetAsString(phone->Get_Text());
    Table.FieldByName("Phone_" + std::to_string(i) + "_Extension").SetAsString(MaximizerPhoneLabel(phone->Get_PhoneType()));
  }
}

void TMaximizerPervasiveExporter::FillAddress(IXELT1Adapter_Address* Address) {
  const TMaximizerAddressFields& f = Connector->AddressFields;
  f.Address_Line_1->SetAsString(Address->Get_Line1());
  f.Address_Line_2->SetAsString(Address->Get_Line2());
  f.City->SetAsString(Address->Get_City());
  f.State_Province->SetAsString(Address->Get_State());
  f.Country->SetAsString(Address->Get_Country());
  f.Zip_Code->SetAsString(Address->Get_Zip());
}

void TMaximizerPervasiveExporter::UpdateMainAddress(const std::string& Id, IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_Address> address = AdapterAddressAt(Contact, 0);
  if (!address) return;
  RefreshTable(*AddressTable);
  // The entry's main address row is the database's to make; without one the address is not
  // written.
  if (AddressTable->Locate("Client_Id;Address_Id", {Variant(Id), Variant(0)})) {
    AddressTable->Edit();
    FillAddress(address.Get());
    PostRow(*AddressTable);
  }
  RefreshTable(*AddressTable);
}

int32_t TMaximizerPervasiveExporter::InsertAddress(const std::string& Id, const std::string& Name,
                                                   IXELT1Adapter_Address* Address) {
  InsertRow(*AddressTable);
  Connector->AddressFields.Client_Id->SetAsString(Id);
  Connector->AddressFields.Name->SetAsString(Name);
  FillAddress(Address);
  PostRow(*AddressTable);
  RefreshTable(*AddressTable);
  if (!AddressTable->Locate("Client_Id;Name", {Variant(Id), Variant(Name)})) return 0;
  return Connector->AddressFields.Address_Id->AsInteger();
}

void TMaximizerPervasiveExporter::WriteCompany(IXELT1Adapter_Contact* Company, int32_t Index) {
  const std::string id = IdPrefix + std::to_string(Index);
  InsertRow(*CompanyTable);
  const TMaximizerCompanyFields& c = Connector->CompanyFields;
  c.Client_Id->SetAsString(id);
  const std::string name = Company->Get_CompanyName();
  c.Company_Name->SetAsString(name.empty() ? std::string("-") : name);
  c.Address_Id->SetAsInteger(0);
  WritePhones(Company, *CompanyTable);
  PostRow(*CompanyTable);
  RefreshTable(*CompanyTable);

  const std::string website = Company->Get_Website();
  if (!website.empty()) {
    RefreshTable(*WebTable);
    InsertRow(*WebTable);
    Connector->WebFields.Client_Id->SetAsString(id);
    Connector->WebFields.Contact_Number->SetAsInteger(0);
    Connector->WebFields.Value->SetAsString(website);
    PostRow(*WebTable);
  }
  UpdateMainAddress(id, Company);
  std::string email;
  if (FirstEmail(Company, email)) {
    RefreshTable(*EmailTable);
    InsertRow(*EmailTable);
    Connector->EmailFields.Client_Id->SetAsString(id);
    Connector->EmailFields.Contact_Number->SetAsInteger(0);
    Connector->EmailFields.Value->SetAsString(email);
    PostRow(*EmailTable);
  }
  CompaniesExported++;
  ReportProgress();

  TInterfaceRef<IXELT1Adapter_ContactList> children = Company->ContactList();
  const int32_t count = ChildCount(Company);
  for (int32_t j = 0; j < count; j++) {
    IXELT1Adapter_ContactRef person;
    children->Item(j, person);
    if (person) WritePerson(id, person.Get(), count == 1, false);
  }
}

void TMaximizerPervasiveExporter::WriteLonePerson(IXELT1Adapter_Contact* Person, int32_t Index) {
  WritePerson(IdPrefix + std::to_string(Index), Person, false, true);
}

void TMaximizerPervasiveExporter::WritePerson(std::string Id, IXELT1Adapter_Contact* Person, bool SingleChild,
                                              bool Lone) {
  ado::TADOTable& people = *PeopleTable;
  // The marker row, posted first so that the row the database completed can be found again.
  int n = 0;
  if (Lone) {
    InsertRow(people);
    Connector->PeopleFields.Last_Name->SetAsString("OMBREL0");
    Connector->PeopleFields.First_Name->SetAsString(Id);
    PostRow(people);
    RefreshTable(people);
    if (people.Locate("Last_Name;First_Name", {Variant("OMBREL0"), Variant(Id)}))
      Id = Connector->PeopleFields.Client_Id->AsString();
  } else {
    n = 1;
    while (people.Locate("Client_Id;Last_Name", {Variant(Id), Variant("OMBREL" + std::to_string(n))})) n++;
    InsertRow(people);
    Connector->PeopleFields.Last_Name->SetAsString("OMBREL" + std::to_string(n));
    Connector->PeopleFields.Client_Id->SetAsString(Id);
    PostRow(people);
    RefreshTable(people);
  }
  if (!people.Locate("Client_Id;Last_Name", {Variant(Id), Variant("OMBREL" + std::to_string(n))})) {
    // Not written: the export says so at its end rather than reporting success.
    FNotWritten.push_back(PersonName(Person));
    return;
  }

  people.Edit();
  const TMaximizerPeopleFields& p = Connector->PeopleFields;
  const int32_t contactNumber = p.Contact_Number->AsInteger();
  std::string lastName = Person->Get_LastName();
  if (Trim(lastName).empty()) lastName = "-";
  p.Mr_Ms->SetAsString(Person->Get_NamePrefix());
  p.Last_Name->SetAsString(lastName);
  p.First_Name->SetAsString(Person->Get_FirstName());
  p.Initial->SetAsString(Person->Get_MiddleName());
  p.Title->SetAsString(Person->Get_Title());

  // The one person of a company keeps the phones on the company row.
  if (SingleChild && CompanyTable->Locate("Client_Id;Contact_Number", {Variant(Id), Variant(0)})) {
    CompanyTable->Edit();
    WritePhones(Person, *CompanyTable);
    PostRow(*CompanyTable);
  } else {
    WritePhones(Person, people);
  }

  const std::string website = Person->Get_Website();
  if (!website.empty()) {
    InsertRow(*WebTable);
    Connector->WebFields.Client_Id->SetAsString(Id);
    Connector->WebFields.Contact_Number->SetAsInteger(contactNumber);
    Connector->WebFields.Value->SetAsString(website);
    PostRow(*WebTable);
  }

  int32_t addressId = 0;
  if (Lone || SingleChild) {
    UpdateMainAddress(Id, Person);
  } else {
    TInterfaceRef<IXELT1Adapter_AddressList> addresses = Person->AddressList();
    const int32_t count = AddressCount(Person);
    for (int32_t i = 0; i < count; i++) {
      TInterfaceRef<IXELT1Adapter_Address> address;
      addresses->Item(i, address);
      if (!address) continue;
      const int32_t a = InsertAddress(Id, lastName, address.Get());
      if (addressId == 0) addressId = a;
    }
    RefreshTable(*AddressTable);
  }

  Connector->PeopleFields.Address_Id->SetAsInteger(addressId);
  PostRow(people);
  RefreshTable(people);

  std::string email;
  if (FirstEmail(Person, email)) {
    InsertRow(*EmailTable);
    Connector->EmailFields.Client_Id->SetAsString(Id);
    Connector->EmailFields.Contact_Number->SetAsInteger(contactNumber);
    Connector->EmailFields.Value->SetAsString(email);
    PostRow(*EmailTable);
  }
  PeopleExported++;
  ReportProgress();
}
