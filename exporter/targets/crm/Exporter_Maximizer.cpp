/*
 * Writes the adapter's contacts into a Maximizer database with one of two exporters. The Pervasive
 * exporter works on ADO tables. The SQL exporter works through the dispatch data objects of its
 * connector. Both Export methods walk AdapterList: a contact of type 1 is written as a company
 * followed by its child contacts, and any other contact is written as a person on their own.
 * BeginExport must run before Export, because it opens the connector that every write goes
 * through, and Cleanup frees it. The SQL exporter's BeginExport also reads the user's default
 * entry, whose values and detail rows each written entry then takes.
 */
#include "exporter/targets/crm/Exporter_Maximizer.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTTargetClock.h"
#include "platform/ado/dataset.h"
#include "platform/ansicase.h"
#include "platform/automation/dispatch.h"

namespace maximizer_export {

// The number of child contacts; 0 when the contact has no child list.
int32_t ChildCount(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_ContactList> children = Contact->ContactList();
  return children ? children->Count() : 0;
}

// The number of addresses; 0 when the contact has no address list.
int32_t AddressCount(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_AddressList> addresses = Contact->AddressList();
  return addresses ? addresses->Count() : 0;
}

// Each of the person's addresses made a row of its own by Insert; the id of the first one, 0 when
// there is none.
template <class F>
int32_t InsertEachAddress(IXELT1Adapter_Contact* Person, F&& Insert) {
  int32_t firstId = 0;
  TInterfaceRef<IXELT1Adapter_AddressList> addresses = Person->AddressList();
  // The count is 0 when the list is missing, so the loop below never touches a null list.
  const int32_t count = AddressCount(Person);
  for (int32_t i = 0; i < count; i++) {
    TInterfaceRef<IXELT1Adapter_Address> address;
    addresses->Item(i, address);
    if (!address) continue;
    const int32_t a = Insert(address.Get());
    // A first Insert that returns 0 does not fix the result: if the inserts return 0, 12 and 15,
    // the result is 12.
    if (firstId == 0) firstId = a;
  }
  return firstId;
}

// The first e-mail address; false when the contact has none.
bool FirstEmail(IXELT1Adapter_Contact* Contact, std::string& Address) {
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  if (!emails || emails->Count() == 0) return false;
  TInterfaceRef<IXELT1Adapter_Email> email;
  emails->Item(0, email);
  // A null first item still counts as an e-mail: the result is true and the address is empty.
  Address = email ? email->Get_Text() : std::string();
  return true;
}

// How a person left out is named in the export's error.
std::string PersonName(IXELT1Adapter_Contact* Person) {
  std::string name = Trim(Person->Get_FullName());
  // Falls back to first and last name when there is no full name: with only the last name "Lee",
  // Trim(" Lee") gives "Lee".
  if (name.empty()) name = Trim(Trim(Person->Get_FirstName()) + " " + Trim(Person->Get_LastName()));
  return name.empty() ? std::string("(no name)") : name;
}

// The first four phones of the contact through Set(column, text): the number into Phone_1 to
// Phone_4, the label of its kind into Phone_n_Extension; an empty item leaves its pair alone.
template <class F>
void SetMaximizerPhones(IXELT1Adapter_Contact* Contact, F&& Set) {
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  // At most four phones are written because there are only four column pairs; with six phones, the
  // last two are dropped.
  const int32_t count = std::min<int32_t>(phones ? phones->Count() : 0, 4);
  for (int32_t i = 1; i <= count; i++) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i - 1, phone);
    if (!phone) continue;
    // i is 1-based for the column names while the list items are 0-based.
    Set("Phone_" + std::to_string(i), phone->Get_Text());
    Set("Phone_" + std::to_string(i) + "_Extension", MaximizerPhoneLabel(phone->Get_PhoneType()));
  }
}

}  // namespace maximizer_export

using namespace maximizer_export;

// Builds the 12-character prefix described in the header.
std::string MakeMaximizerIdPrefix(std::chrono::system_clock::time_point Time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(Time);
  struct tm local;
  localtime_r(&t, &local);
  char text[40];
  // tm_yday counts from 0, so the first day of the year prints as "001". The seconds of the day
  // run from 0 to 86399 and always fit five digits: 13:05:09 gives 47109.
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
  // The connector owns the five tables; the pointers taken below stay valid only until Cleanup
  // frees it.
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
  // The table pointers are cleared first so that none of them outlives the tables the connector
  // frees.
  CompanyTable = AddressTable = PeopleTable = EmailTable = WebTable = nullptr;
  if (Connector) Connector->Close();
  Connector.reset();
}

void TMaximizerPervasiveExporter::MakeIdPrefix() { IdPrefix = MakeMaximizerIdPrefix(TargetNow()); }

// Writes every contact of the list in order. A failed insert or post throws at once, while a
// person whose marker row is lost is only collected and reported at the end.
void TMaximizerPervasiveExporter::Export() {
  // A fresh prefix for each export, taken from the target's clock, so that ids do not repeat those
  // of an earlier export made in another second.
  MakeIdPrefix();
  FNotWritten.clear();
  const int32_t count = AdapterList ? AdapterList->Count() : 0;
  for (int32_t i = 0; i < count; i++) {
    IXELT1Adapter_ContactRef contact;
    AdapterList->Item(i, contact);
    if (!contact) continue;
    // The contact's position i in the list completes its id, so companies and lone persons of one
    // export each get their own id; a company's people share the company's id.
    if (contact->Get_ContactType() == 1) WriteCompany(contact.Get(), i);
    else WriteLonePerson(contact.Get(), i);
  }
  // Thrown only after every contact has been tried, so all the rows written before it stay in the
  // database.
  if (!FNotWritten.empty())
    throw EMaximizerExporter("Could not write these people to the Maximizer database: " +
                             JoinStrings(FNotWritten, ", ", 0));
}

// Any Exception from the insert becomes an EMaximizerExporter naming the kind of row, through
// RaiseAddError.
void TMaximizerPervasiveExporter::InsertRow(ado::TADOTable& Table) {
  try {
    Table.Insert();
  } catch (const Exception& e) {
    RaiseAddError(Table, e.Message);
  }
}

// Same wrapping as InsertRow, for the post of a new or edited row.
void TMaximizerPervasiveExporter::PostRow(ado::TADOTable& Table) {
  try {
    Table.Post();
  } catch (const Exception& e) {
    RaiseAddError(Table, e.Message);
  }
}

void TMaximizerPervasiveExporter::RefreshTable(ado::TADOTable& Table) { Connector->RefreshTable(Table); }

// Starts a row, sets its three fields and posts it. Each step raises through InsertRow or PostRow,
// so a failure leaves no half-set row behind without an error.
void TMaximizerPervasiveExporter::InsertDetailRow(ado::TADOTable& Table, const TMaximizerDetailFields& Fields,
                                                  const std::string& Id, int32_t ContactNumber,
                                                  const std::string& Value) {
  InsertRow(Table);
  Fields.Client_Id->SetAsString(Id);
  Fields.Contact_Number->SetAsInteger(ContactNumber);
  Fields.Value->SetAsString(Value);
  PostRow(Table);
}

// Matches the table by identity against the five cached pointers; any other table, or a call after
// Cleanup has cleared them, gives "an item".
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

// One count across companies and people, so the progress counts entries of both kinds.
void TMaximizerPervasiveExporter::ReportProgress() {
  WrittenCount++;
  DoProgress(WrittenCount, 2);
}

void TMaximizerPervasiveExporter::WritePhones(IXELT1Adapter_Contact* Contact, ado::TADOTable& Table) {
  SetMaximizerPhones(Contact, [&Table](const std::string& Column, const std::string& Text) {
    Table.FieldByName(Column).SetAsString(Text);
  });
}

// Writes into the current row of the address table; the caller must already have put that row into
// insert or edit state.
void TMaximizerPervasiveExporter::FillAddress(IXELT1Adapter_Address* Address) {
  const TMaximizerAddressFields& f = Connector->AddressFields;
  f.Address_Line_1->SetAsString(Address->Get_Line1());
  f.Address_Line_2->SetAsString(Address->Get_Line2());
  f.City->SetAsString(Address->Get_City());
  f.State_Province->SetAsString(Address->Get_State());
  f.Country->SetAsString(Address->Get_Country());
  f.Zip_Code->SetAsString(Address->Get_Zip());
}

// Overwrites the entry's main address row, the one with Address_Id 0, with the contact's first
// address. A contact without addresses leaves the row untouched.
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

// Name is the person's last name when called from WritePerson. The new row is found again by
// Client_Id and Name to read the Address_Id the database gave it; the result is 0 when it cannot
// be found.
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
  // Every company row of this export gets the prefix followed by the contact's list index, for
  // example the prefix and "7" for the eighth contact.
  const std::string id = IdPrefix + std::to_string(Index);
  InsertRow(*CompanyTable);
  const TMaximizerCompanyFields& c = Connector->CompanyFields;
  c.Client_Id->SetAsString(id);
  const std::string name = Company->Get_CompanyName();
  // An empty company name is written as "-".
  c.Company_Name->SetAsString(name.empty() ? std::string("-") : name);
  c.Address_Id->SetAsInteger(0);
  WritePhones(Company, *CompanyTable);
  PostRow(*CompanyTable);
  RefreshTable(*CompanyTable);

  const std::string website = Company->Get_Website();
  if (!website.empty()) {
    RefreshTable(*WebTable);
    // The web row of the entry itself, with contact number 0.
    InsertDetailRow(*WebTable, Connector->WebFields, id, 0, website);
  }
  // Runs after the company row is posted, since the main address row is looked up by the company's
  // id.
  UpdateMainAddress(id, Company);
  std::string email;
  if (FirstEmail(Company, email)) {
    RefreshTable(*EmailTable);
    InsertDetailRow(*EmailTable, Connector->EmailFields, id, 0, email);
  }
  CompaniesExported++;
  ReportProgress();

  // The company's people come after the company and its details, all under the company's id.
  TInterfaceRef<IXELT1Adapter_ContactList> children = Company->ContactList();
  const int32_t count = ChildCount(Company);
  for (int32_t j = 0; j < count; j++) {
    IXELT1Adapter_ContactRef person;
    children->Item(j, person);
    // With exactly one child, that person's phones go onto the company row and the person shares
    // the company's main address.
    if (person) WritePerson(id, person.Get(), count == 1, false);
  }
}

void TMaximizerPervasiveExporter::WriteLonePerson(IXELT1Adapter_Contact* Person, int32_t Index) {
  // The prefixed id here only tags the marker row; the database gives the person's real Client_Id.
  WritePerson(IdPrefix + std::to_string(Index), Person, false, true);
}

// Posts a marker row, finds it again and then edits it into the real person. A lone person's Id is
// replaced by the Client_Id the database gave the row. For a company's person, n is the first
// marker number not yet used under that company.
void TMaximizerPervasiveExporter::WritePerson(std::string Id, IXELT1Adapter_Contact* Person, bool SingleChild,
                                              bool Lone) {
  ado::TADOTable& people = *PeopleTable;
  // The marker row, posted first so that the row the database completed can be found again.
  int n = 0;
  if (Lone) {
    InsertRow(people);
    Connector->PeopleFields.Last_Name->SetAsString("OMBREL0");
    // The prefixed id in First_Name tells this marker row apart from other "OMBREL0" rows.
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
  // For a lone person n stays 0, so the search is for "OMBREL0" under the Client_Id read back
  // above. If that read failed, Id is still the prefixed one and the search fails here as well.
  if (!people.Locate("Client_Id;Last_Name", {Variant(Id), Variant("OMBREL" + std::to_string(n))})) {
    // Not written: the export says so at its end rather than reporting success.
    FNotWritten.push_back(PersonName(Person));
    return;
  }

  // Edits the located marker row, so the real last name below replaces the marker.
  people.Edit();
  const TMaximizerPeopleFields& p = Connector->PeopleFields;
  // The person's number as the database gave it; the web and e-mail rows are tied to it.
  const int32_t contactNumber = p.Contact_Number->AsInteger();
  std::string lastName = Person->Get_LastName();
  // A last name that is blank after trimming is written as "-"; otherwise the untrimmed text is
  // kept.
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
  if (!website.empty()) InsertDetailRow(*WebTable, Connector->WebFields, Id, contactNumber, website);

  int32_t addressId = 0;
  // A lone or only person uses the entry's main address and keeps Address_Id 0. Any other person
  // gets one address row per address, named by their last name, and points to the first of them.
  if (Lone || SingleChild) {
    UpdateMainAddress(Id, Person);
  } else {
    addressId = InsertEachAddress(
        Person, [&](IXELT1Adapter_Address* Address) { return InsertAddress(Id, lastName, Address); });
    RefreshTable(*AddressTable);
  }

  // Still on the person row opened by Edit above, so this post also stores the names and phones
  // set earlier.
  Connector->PeopleFields.Address_Id->SetAsInteger(addressId);
  PostRow(people);
  RefreshTable(people);

  std::string email;
  // The e-mail row is inserted only after the person row is posted, under the same id and contact
  // number.
  if (FirstEmail(Person, email)) InsertDetailRow(*EmailTable, Connector->EmailFields, Id, contactNumber, email);
  PeopleExported++;
  ReportProgress();
}

// ---- Maximizer Enterprise SQL -------------------------------------------------------------

namespace maximizer_export {

// The number of phones; 0 when the contact has no phone list.
int32_t PhoneCount(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  return phones ? phones->Count() : 0;
}

// A property of a data object as text; a Null is the empty text.
std::string GetText(IDispatch* Object, const std::string& Name) { return VarToStr(DispGet(Object, Name)); }
// Each of these helpers is one property write or method call on a dispatch object. Values are
// passed as Variants, and numbers as int.
void SetText(IDispatch* Object, const std::string& Name, const std::string& Value) {
  DispPut(Object, Name, Variant(Value));
}
void SetNumber(IDispatch* Object, const std::string& Name, int32_t Value) {
  DispPut(Object, Name, Variant(static_cast<int>(Value)));
}
void Call(IDispatch* Object, const char* Name) { DispCall(Object, Name); }
// Starts a search with MaximizerSearchAll, matching on the properties set before the call.
void StartSearch(IDispatch* Object) { DispCall(Object, "StartSearch", {Variant(static_cast<int>(MaximizerSearchAll))}); }
// True while the search gives another row. That row's values can then be read from the object's
// properties.
bool GetNext(IDispatch* Object) { return DispCall(Object, "GetNext").AsBoolean(); }

// An empty property takes a default that is not empty.
void TakeDefault(IDispatch* Object, const std::string& Name, const std::string& Default) {
  // Fills the property only when it is empty and the default is not: "Work" replaces "", but a
  // property that already holds "Cell" keeps it.
  if (!Default.empty() && GetText(Object, Name).empty()) SetText(Object, Name, Default);
}

}  // namespace maximizer_export

// The table is built once, on the first call, and is shared by ReadDefaultRecord, which fills the
// record, and ValueOf, which reads it by name.
const std::vector<TMaximizerMainDefaultRecord::TField>& TMaximizerMainDefaultRecord::Fields() {
  using R = TMaximizerMainDefaultRecord;
  static const std::vector<TField> fields = {
      {"Phone_1", &R::Phone_1},
      {"Phone_1_Extension", &R::Phone_1_Extension},
      {"Phone_2", &R::Phone_2},
      {"Phone_2_Extension", &R::Phone_2_Extension},
      {"Phone_3", &R::Phone_3},
      {"Phone_3_Extension", &R::Phone_3_Extension},
      {"Phone_4", &R::Phone_4},
      {"Phone_4_Extension", &R::Phone_4_Extension},
      {"First_Name", &R::First_Name},
      {"Initial", &R::Initial},
      {"Mr_Ms", &R::Mr_Ms},
      {"Title", &R::Title},
      {"Salutation", &R::Salutation},
      {"Department", &R::Department},
      {"Firm", &R::Firm},
      {"Division", &R::Division},
      {"Address_Line_1", &R::Address_Line_1},
      {"Address_Line_2", &R::Address_Line_2},
      {"City", &R::City},
      {"State_Province", &R::State_Province},
      {"Country", &R::Country},
      {"Zip_Code", &R::Zip_Code},
      {"Phone_1_Desc", &R::Phone_1_Desc},
      {"Phone_2_Desc", &R::Phone_2_Desc},
      {"Phone_3_Desc", &R::Phone_3_Desc},
      {"Phone_4_Desc", &R::Phone_4_Desc},
      {"Email_1_Desc", &R::Email_1_Desc},
      {"Email_2_Desc", &R::Email_2_Desc},
      {"Email_3_Desc", &R::Email_3_Desc},
  };
  return fields;
}

// Searches the names in table order. An unknown name gives a reference to a static empty string,
// which TakeDefault then ignores.
const std::string& TMaximizerMainDefaultRecord::ValueOf(const std::string& Name) const {
  static const std::string none;
  for (const TField& f : Fields())
    if (Name == f.Name) return this->*f.Value;
  return none;
}

// Upper-cases the user name, so "admin" gives "@ADMIN".
std::string MaximizerDefaultEntryId(const std::string& User) { return "@" + AnsiUpperCase(User); }

TMaximizerSQLExporter::TMaximizerSQLExporter() = default;

TMaximizerSQLExporter::~TMaximizerSQLExporter() = default;

IDispatch* TMaximizerSQLExporter::PeopleObject() const { return Connector->People.AsDispatch(); }
IDispatch* TMaximizerSQLExporter::CompanyObject() const { return Connector->Company.AsDispatch(); }
IDispatch* TMaximizerSQLExporter::AddressObject() const { return Connector->Address.AsDispatch(); }
IDispatch* TMaximizerSQLExporter::DetailObject() const { return Connector->Detail.AsDispatch(); }

// The default lists are cleared before ReadDefaultDetails appends to them, so the lists and
// DefaultDetailCount match a single read.
void TMaximizerSQLExporter::BeginExport() {
  Connector.reset(new TMaximizerSQLConnector());
  Connector->SetConfiguration(TargetConfiguration);
  Connector->Open();
  DefaultDescriptions.clear();
  DefaultAlphaValues.clear();
  DefaultDateValues.clear();
  DefaultNumericValues.clear();
  DefaultRecord = std::make_unique<TMaximizerMainDefaultRecord>();
  ReadDefaultDetails();
  ReadDefaultRecord();
}

// The defaults are dropped with the connector, so another export must run BeginExport again to
// read them.
void TMaximizerSQLExporter::Cleanup() {
  if (Connector) Connector->Close();
  Connector.reset();
  DefaultDescriptions.clear();
  DefaultAlphaValues.clear();
  DefaultDateValues.clear();
  DefaultNumericValues.clear();
  DefaultRecord.reset();
}

// Reads every detail row of the default entry itself (contact number 0) into the four parallel
// lists. Item i of each list belongs to the same row, and DefaultDetailCount ends equal to each
// list's size.
void TMaximizerSQLExporter::ReadDefaultDetails() {
  DefaultDetailCount = 0;
  IDispatch* detail = DetailObject();
  Call(detail, "Clear");
  SetText(detail, "Client_Id", MaximizerDefaultEntryId(Connector->U));
  SetNumber(detail, "Contact_Number", 0);
  StartSearch(detail);
  while (GetNext(detail)) {
    DefaultDescriptions.push_back(GetText(detail, "Description"));
    DefaultAlphaValues.push_back(GetText(detail, "AlphaNumericCol"));
    DefaultDateValues.push_back(GetText(detail, "DateCol"));
    DefaultNumericValues.push_back(GetText(detail, "NumericCol"));
    DefaultDetailCount++;
  }
  Call(detail, "EndSearch");
}

// Only the first row found is read. HasDefaultRecord stays false when the user has no default
// entry, and every Apply and Fill step then uses none of the defaults.
void TMaximizerSQLExporter::ReadDefaultRecord() {
  HasDefaultRecord = false;
  IDispatch* people = PeopleObject();
  Call(people, "Clear");
  SetText(people, "Client_Id", MaximizerDefaultEntryId(Connector->U));
  SetNumber(people, "Contact_Number", 0);
  StartSearch(people);
  if (GetNext(people)) {
    for (const TMaximizerMainDefaultRecord::TField& f : TMaximizerMainDefaultRecord::Fields())
      (*DefaultRecord).*f.Value = GetText(people, f.Name);
    HasDefaultRecord = true;
  }
  Call(people, "EndSearch");
}

// Inserts a copy of each default detail row under the new entry and contact number. Empty values
// are not set, so those columns keep what Clear left them.
void TMaximizerSQLExporter::CopyDefaultDetails(const std::string& Id, int32_t ContactNumber) {
  IDispatch* detail = DetailObject();
  for (int32_t i = 0; i < DefaultDetailCount; i++) {
    const size_t at = static_cast<size_t>(i);
    Call(detail, "Clear");
    SetText(detail, "Client_Id", Id);
    SetNumber(detail, "Contact_Number", ContactNumber);
    SetText(detail, "Description", DefaultDescriptions[at]);
    if (!DefaultAlphaValues[at].empty()) SetText(detail, "AlphaNumericCol", DefaultAlphaValues[at]);
    if (!DefaultDateValues[at].empty()) SetText(detail, "DateCol", DefaultDateValues[at]);
    if (!DefaultNumericValues[at].empty()) SetText(detail, "NumericCol", DefaultNumericValues[at]);
    Call(detail, "Insert");
  }
}

// A company takes neither the person fields nor Title. Both kinds take Firm, Division, Department
// and the 15 phone and e-mail fields, and only where the entry's own value is empty.
void TMaximizerSQLExporter::ApplyEntryDefaults(IDispatch* Object, bool IsCompany) {
  if (!HasDefaultRecord) return;
  const TMaximizerMainDefaultRecord& d = *DefaultRecord;
  auto take = [&](std::initializer_list<const char*> Names) {
    for (const char* name : Names) TakeDefault(Object, name, d.ValueOf(name));
  };
  if (!IsCompany) take({"First_Name", "Initial", "Mr_Ms", "Salutation"});
  take({"Firm", "Division", "Department"});
  if (!IsCompany) take({"Title"});
  take({"Phone_1", "Phone_2", "Phone_3", "Phone_4", "Phone_1_Extension", "Phone_2_Extension", "Phone_3_Extension",
        "Phone_4_Extension", "Phone_1_Desc", "Phone_2_Desc", "Phone_3_Desc", "Phone_4_Desc", "Email_1_Desc",
        "Email_2_Desc", "Email_3_Desc"});
}

// Called only for contacts without addresses; takes the default's address parts into the entry's
// empty address properties.
void TMaximizerSQLExporter::ApplyAddressDefaults(IDispatch* Object) {
  if (!HasDefaultRecord) return;
  for (const char* name : {"Address_Line_1", "Address_Line_2", "City", "State_Province", "Country", "Zip_Code"})
    TakeDefault(Object, name, DefaultRecord->ValueOf(name));
}

void TMaximizerSQLExporter::FillAddress(IXELT1Adapter_Address* Address) {
  std::string line1 = Address->Get_Line1(), line2 = Address->Get_Line2(), city = Address->Get_City(),
              state = Address->Get_State(), zip = Address->Get_Zip(), country = Address->Get_Country();
  if (HasDefaultRecord) {
    const TMaximizerMainDefaultRecord& d = *DefaultRecord;
    if (line1.empty() && line2.empty()) {
      line1 = d.Address_Line_1;
      line2 = d.Address_Line_2;
    }
    if (city.empty()) city = d.City;
    if (state.empty()) state = d.State_Province;
    if (zip.empty()) zip = d.Zip_Code;
    if (country.empty()) country = d.Country;
  }
  IDispatch* address = AddressObject();
  SetText(address, "Address_Line_1", line1);
  SetText(address, "Address_Line_2", line2);
  SetText(address, "City", city);
  SetText(address, "State_Province", state);
  SetText(address, "Country", country);
  SetText(address, "Zip_Code", zip);
}

// Finds the entry's main address row, Address_Id 0, and updates it with the contact's first
// address. Nothing is written when that row is not found or the contact has no address.
void TMaximizerSQLExporter::UpdateMainAddress(const std::string& Id, IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_Address> first = AdapterAddressAt(Contact, 0);
  if (!first) return;
  IDispatch* address = AddressObject();
  Call(address, "Clear");
  SetText(address, "Client_Id", Id);
  SetNumber(address, "Address_Id", 0);
  StartSearch(address);
  if (GetNext(address)) {
    FillAddress(first.Get());
    Call(address, "Update");
  }
  Call(address, "EndSearch");
}

// Inserts a new address row for the entry and returns the Address_Id read from the object after
// Insert.
int32_t TMaximizerSQLExporter::InsertAddress(const std::string& Id, const std::string& Name,
                                             IXELT1Adapter_Address* Address) {
  IDispatch* address = AddressObject();
  Call(address, "Clear");
  SetText(address, "Client_Id", Id);
  SetText(address, "Name", Name);
  FillAddress(Address);
  Call(address, "Insert");
  return DispGet(address, "Address_Id").AsInteger();
}

void TMaximizerSQLExporter::WritePhones(IDispatch* Object, IXELT1Adapter_Contact* Contact) {
  SetMaximizerPhones(Contact,
                     [Object](const std::string& Column, const std::string& Text) { SetText(Object, Column, Text); });
}

// Updates the entry's detail row with this description when one exists, and inserts one otherwise.
// The value is set after GetNext so that it replaces the found row's value. Because
// CopyDefaultDetails runs first, a default row with the same description is updated rather than
// doubled.
void TMaximizerSQLExporter::UpsertDetail(const std::string& Id, int32_t ContactNumber, const std::string& Description,
                                         const std::string& Value) {
  IDispatch* detail = DetailObject();
  Call(detail, "Clear");
  SetText(detail, "Client_Id", Id);
  SetNumber(detail, "Contact_Number", ContactNumber);
  SetText(detail, "Description", Description);
  StartSearch(detail);
  const bool found = GetNext(detail);
  SetText(detail, "AlphaNumericCol", Value);
  Call(detail, found ? "Update" : "Insert");
  Call(detail, "EndSearch");
}

// Stops quietly when CheckContinue says no; entries already written stay, and no error is raised.
void TMaximizerSQLExporter::Export() {
  DoStage(1, true);
  const int32_t count = AdapterList ? AdapterList->Count() : 0;
  for (int32_t i = 0; i < count; i++) {
    IXELT1Adapter_ContactRef contact;
    AdapterList->Item(i, contact);
    if (contact) {
      if (contact->Get_ContactType() == 1) WriteCompany(contact.Get());
      else WriteLonePerson(contact.Get());
    }
    if (!CheckContinue()) return;
  }
}

// Inserts the company, then applies defaults, the main address and the details, and then writes
// its people. With exactly one child, the company borrows that child's phones when it has none of
// its own, and its web site when its own is empty.
void TMaximizerSQLExporter::WriteCompany(IXELT1Adapter_Contact* Company) {
  TInterfaceRef<IXELT1Adapter_ContactList> children = Company->ContactList();
  const int32_t childCount = ChildCount(Company);
  const bool singleChild = childCount == 1;
  IXELT1Adapter_ContactRef child;
  if (singleChild) children->Item(0, child);

  IDispatch* company = CompanyObject();
  Call(company, "Clear");
  const std::string name = Company->Get_CompanyName();
  SetText(company, "Company_Name", name.empty() ? std::string("-") : name);
  SetNumber(company, "Address_Id", 0);
  if (singleChild && child && PhoneCount(Company) == 0) WritePhones(company, child.Get());
  else WritePhones(company, Company);
  Call(company, "Insert");
  // The Client_Id is read back after Insert, because the data object fills it in; the people and
  // details below use it.
  const std::string id = GetText(company, "Client_Id");

  // Defaults are applied after the entry's own values are set, so a value from the contact always
  // wins over a default.
  ApplyEntryDefaults(company, true);
  if (AddressCount(Company) == 0) ApplyAddressDefaults(company);
  Call(company, "Update");
  UpdateMainAddress(id, Company);
  // Copied before the e-mail and web site upserts, which may then update a copied row instead of
  // adding a second one.
  CopyDefaultDetails(id, 0);
  std::string email;
  if (FirstEmail(Company, email)) UpsertDetail(id, 0, "E-mail Address", email);
  std::string website = Company->Get_Website();
  if (singleChild && child && website.empty()) website = child->Get_Website();
  if (!website.empty()) UpsertDetail(id, 0, "Web Site", website);
  CompaniesExported++;
  ReportProgress();

  for (int32_t j = 0; j < childCount; j++) {
    IXELT1Adapter_ContactRef person;
    children->Item(j, person);
    if (person) WritePerson(id, person.Get(), singleChild, false, Company);
  }
}

void TMaximizerSQLExporter::WriteLonePerson(IXELT1Adapter_Contact* Person) {
  // The Client_Id is left unset, and the one read back after Insert is used instead.
  WritePerson(std::string(), Person, false, true, nullptr);
}

// Inserts the person, then sets phones and address and updates, then applies defaults and updates
// again. With SingleChild, the person borrows the company's phones when they have none, and its
// web site when their own is empty. Contact_Number is read right after Insert, so the copied
// details are tied to this person.
void TMaximizerSQLExporter::WritePerson(std::string Id, IXELT1Adapter_Contact* Person, bool SingleChild, bool Lone,
                                        IXELT1Adapter_Contact* Company) {
  IDispatch* people = PeopleObject();
  Call(people, "Clear");
  std::string lastName = Person->Get_LastName();
  if (Trim(lastName).empty()) lastName = "-";
  SetText(people, "Mr_Ms", Person->Get_NamePrefix());
  SetText(people, "Last_Name", lastName);
  SetText(people, "First_Name", Person->Get_FirstName());
  SetText(people, "Initial", Person->Get_MiddleName());
  SetText(people, "Title", Person->Get_Title());
  SetText(people, "Department", Person->Get_Department());
  // A company's person joins the company's entry through its Client_Id; the Client_Id of a lone
  // person is left empty before Insert.
  if (!Lone) SetText(people, "Client_Id", Id);
  Call(people, "Insert");
  Id = GetText(people, "Client_Id");
  const int32_t contactNumber = DispGet(people, "Contact_Number").AsInteger();

  if (SingleChild && Company && PhoneCount(Person) == 0) WritePhones(people, Company);
  else WritePhones(people, Person);

  int32_t addressId = 0;
  if (Lone || SingleChild) {
    UpdateMainAddress(Id, Person);
  } else {
    addressId = InsertEachAddress(
        Person, [&](IXELT1Adapter_Address* Address) { return InsertAddress(Id, lastName, Address); });
  }
  // 0 for a lone or only person, who shares the main address; otherwise the first inserted
  // address.
  SetNumber(people, "Address_Id", addressId);
  Call(people, "Update");

  ApplyEntryDefaults(people, false);
  if (AddressCount(Person) == 0) ApplyAddressDefaults(people);
  // A second Update stores the defaults taken after the first one, which only fill properties
  // still empty.
  Call(people, "Update");
  CopyDefaultDetails(Id, contactNumber);
  std::string email;
  if (FirstEmail(Person, email)) UpsertDetail(Id, contactNumber, "E-mail Address", email);
  std::string website = Person->Get_Website();
  if (SingleChild && Company && website.empty()) website = Company->Get_Website();
  if (!website.empty()) UpsertDetail(Id, contactNumber, "Web Site", website);
  PeopleExported++;
  ReportProgress();
}

// One count across companies and people, as in the Pervasive exporter.
void TMaximizerSQLExporter::ReportProgress() {
  WrittenCount++;
  DoProgress(WrittenCount, 2);
}
