/*
 * Writes exported companies and people into Exact's local tables through one connection opened in
 * BeginExport. Export walks the top-level contacts. A company contact is found by name or
 * inserted, filled by WriteCompanyFields and posted to obtain its id, and then each of its people
 * goes to WritePerson under that id. A standalone person is attached to a company matching its
 * company name, or to a company row named after the person. Existing rows are edited rather than
 * duplicated, and most fields are set only from non-empty values. Cleanup releases the tables
 * before the connection.
 */
#include "exporter/targets/files/Exporter_Exact.h"

#include "components/records/zanPhoneFormat.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/core/LegacyTypes.h"
#include "platform/fileutils.h"
#include "platform/localdb/localdb.h"

namespace {

// Returns a null reference when the contact has no address list or the list is empty.
TInterfaceRef<IXELT1Adapter_Address> FirstAddress(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_Address> a;
  TInterfaceRef<IXELT1Adapter_AddressList> list = Contact->AddressList();
  if (list && list->Count() > 0) list->Item(0, a);
  return a;
}

// Sets the field only to a value that is not empty: an edited row keeps what it had.
void SetWhenNotEmpty(localdb::TAdsTable& Table, const char* Field, const std::string& Value) {
  if (!Value.empty()) Table.FieldByName(Field).SetAsString(Value);
}

// The first address's street, city, state and zip.
void WriteAddress(localdb::TAdsTable& Table, IXELT1Adapter_Contact* Contact) {
  // Without an address the row is left as it was.
  TInterfaceRef<IXELT1Adapter_Address> a = FirstAddress(Contact);
  if (!a) return;
  const std::string line1 = a->Get_Line1();
  if (!line1.empty()) {
    Table.FieldByName("ADDRESS1").SetAsString(line1);
    Table.FieldByName("ADDRESS2").SetAsString(a->Get_Line2());
  }
  SetWhenNotEmpty(Table, "CITY", a->Get_City());
  SetWhenNotEmpty(Table, "STATE", a->Get_State());
  SetWhenNotEmpty(Table, "ZIP", a->Get_Zip());
}

template <class F>
void ForEachPhone(IXELT1Adapter_Contact* Contact, F&& Visit) {
  ForEachAdapterPhone(Contact, [&Visit](IXELT1Adapter_Phone* p) {
    // Each phone is reported as its type and the base number with its extension appended.
    Visit(p->Get_PhoneType(), AppendPhoneExtension(p->Get_Base(), p->Get_Extension()));
  });
}

bool EmptyField(localdb::TAdsTable& Table, const char* Field) { return Table.FieldByName(Field).AsString().empty(); }

}  // namespace

// Example: "/opt/exact" gives "/opt/exact/data", and an empty Path gives "data" with no delimiter.
std::string ExactDataFolder(const std::string& Path) {
  std::string folder = Path;
  if (!folder.empty() && folder.back() != fileutils::PathDelim) folder += fileutils::PathDelim;
  return folder + "data";
}

TExactExporter::TExactExporter() = default;
TExactExporter::~TExactExporter() = default;

void TExactExporter::BeginExport() {
  auto* config = dynamic_cast<TExactConfiguration*>(TargetConfiguration);
  if (!config) RaiseInvalidSettingsType();
  DataPath = ExactDataFolder(config->Path->Value);
  // Every failure while creating, connecting or opening the tables is reported as the single
  // EExactExporter message.
  try {
    FConnection = std::make_unique<localdb::TAdsConnection>();
    FCompanies = std::make_unique<localdb::TAdsTable>();
    FContacts = std::make_unique<localdb::TAdsTable>();
    FGroups = std::make_unique<localdb::TAdsTable>();
    FGroupCompanies = std::make_unique<localdb::TAdsTable>();
    FConnection->Name = "Connection";
    FConnection->ConnectPath = DataPath;
    FConnection->Connect();
    // All four tables share the one connection and open read-write.
    for (auto [table, name] : {std::pair{FCompanies.get(), "Comp.ADT"}, std::pair{FContacts.get(), "contact.ADT"},
                               std::pair{FGroups.get(), "group.ADT"},
                               std::pair{FGroupCompanies.get(), "group_company.ADT"}}) {
      table->SetConnection(*FConnection);
      table->TableName = name;
      table->ReadOnly = false;
      table->Open();
    }
  } catch (const std::exception&) {
    throw EExactExporter("Could not connect to Exact");
  }
}

void TExactExporter::WriteCompanyFields(IXELT1Adapter_Contact* Contact) {
  localdb::TAdsTable& t = *FCompanies;
  SetWhenNotEmpty(t, "WEBSITE", Contact->Get_Website());
  WriteAddress(t, Contact);
  std::string fax, phone1, phone2;
  // Type 1 is the fax, with the last one winning. Other phones fill PHONE1 and then PHONE2 in list
  // order, and any further phones are dropped.
  ForEachPhone(Contact, [&](int32_t Kind, const std::string& Text) {
    if (Kind == 1) fax = Text;
    else if (phone1.empty()) phone1 = Text;
    else if (phone2.empty()) phone2 = Text;
  });
  SetWhenNotEmpty(t, "FAX", fax);
  SetWhenNotEmpty(t, "PHONE1", phone1);
  SetWhenNotEmpty(t, "PHONE2", phone2);
}

void TExactExporter::WritePerson(IXELT1Adapter_Contact* Person, int64_t CompanyID, bool SinglePerson) {
  localdb::TAdsTable& t = *FContacts;
  const std::string first = Person->Get_FirstName();
  const std::string last = Person->Get_LastName();
  // The match is on first name, last name and company id, ignoring case, so the same person under
  // another company gets a new row.
  if (t.Locate("FIRST;LAST;COMPANY_ID", {first, last, std::to_string(CompanyID)}, localdb::loCaseInsensitive)) {
    t.Edit();
  } else {
    t.Insert();
    t.FieldByName("COMPANY_ID").SetAsInteger(CompanyID);
    t.FieldByName("FIRST").SetAsString(first);
    t.FieldByName("LAST").SetAsString(last);
  }
  SetWhenNotEmpty(t, "TITLE", Person->Get_Title());
  // The contacts row stays in edit or insert state while the company row is edited and posted; it
  // is posted at the end of this method.
  if (SinglePerson) {
    // The company's only person lends the company row the details it lacks.
    FCompanies->Edit();
    WriteCompanyFields(Person);
    FCompanies->Post();
  } else {
    WriteAddress(t, Person);
  }
  std::string cell, phone1;
  ForEachPhone(Person, [&](int32_t Kind, const std::string& Text) {
    // Type 2 is the cell phone, with the last one winning; the first phone of any other type goes
    // to PHONE1.
    if (Kind == 2) cell = Text;
    else if (phone1.empty()) phone1 = Text;
  });
  SetWhenNotEmpty(t, "CELL", cell);
  SetWhenNotEmpty(t, "PHONE1", phone1);
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Person->EmailList();
  const int32_t emailCount = emails ? emails->Count() : 0;
  // With at least one address, both email fields are rewritten, so a single address clears an old
  // EMAIL2; with none, both keep their values.
  if (emailCount > 0) {
    auto text = [&](int32_t Index) {
      TInterfaceRef<IXELT1Adapter_Email> email;
      emails->Item(Index, email);
      return email ? email->Get_Text() : std::string();
    };
    t.FieldByName("EMAIL1").SetAsString(text(0));
    t.FieldByName("EMAIL2").SetAsString(emailCount > 1 ? text(1) : std::string());
  }
  t.Post();
  PeopleExported++;
}

void TExactExporter::Export() {
  DoStage(esExporting, false);
  localdb::TAdsTable& companies = *FCompanies;
  int32_t position = 0;
  ForEachAdapterContactWhile(AdapterList.Get(), [&](IXELT1Adapter_Contact* contact) {
    if (contact->Get_ContactType() == 1) {
      const std::string name = contact->Get_CompanyName();
      // An unnamed company is always inserted, since an empty name is never looked up.
      if (!name.empty() && companies.Locate("COMPANY", {name}, localdb::loCaseInsensitive)) {
        companies.Edit();
      } else {
        companies.Insert();
        companies.FieldByName("COMPANY").SetAsString(name);
      }
      WriteCompanyFields(contact);
      // The row's number is the table's own, known once the row is posted.
      companies.Post();
      // COMPANY_ID is read only after Post, when the table has assigned it.
      const int64_t id = companies.FieldByName("COMPANY_ID").AsInteger();
      CompaniesExported++;
      DoProgress(++position, ProgressKindRecords);
      TInterfaceRef<IXELT1Adapter_ContactList> children = contact->ContactList();
      const int32_t childCount = children ? children->Count() : 0;
      // The company's only person fills in the company's address and phones when the posted
      // company row has no address, city, state or zip.
      const bool single = childCount == 1 && EmptyField(companies, "ADDRESS1") && EmptyField(companies, "CITY") &&
                          EmptyField(companies, "STATE") && EmptyField(companies, "ZIP");
      ForEachAdapterContact(children.Get(), [&](IXELT1Adapter_Contact* child) {
        WritePerson(child, id, single);
        DoProgress(++position, ProgressKindRecords);
      });
    } else {
      int64_t id = 0;
      // A person is first attached to an existing company carrying its company name; id 0 means
      // none was found.
      if (companies.Locate("COMPANY", {contact->Get_CompanyName()}, localdb::loCaseInsensitive))
        id = companies.FieldByName("COMPANY_ID").AsInteger();
      if (id == 0) {
        // The person's own company row, named after the person; a later export finds it again
        // instead of adding another.
        const std::string fullName = contact->Get_FullName();
        if (companies.Locate("COMPANY", {fullName}, localdb::loCaseInsensitive)) {
          id = companies.FieldByName("COMPANY_ID").AsInteger();
        } else {
          companies.Insert();
          companies.FieldByName("COMPANY").SetAsString(fullName);
          companies.Post();
          id = companies.FieldByName("COMPANY_ID").AsInteger();
        }
      }
      WritePerson(contact, id, false);
      DoProgress(++position, ProgressKindRecords);
    }
    // A false result from CheckContinue ends the walk.
    return CheckContinue();
  });
}

// Tables are released before the connection they use.
void TExactExporter::Cleanup() {
  FGroupCompanies.reset();
  FGroups.reset();
  FContacts.reset();
  FCompanies.reset();
  FConnection.reset();
}
