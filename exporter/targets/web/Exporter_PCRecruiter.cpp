#include "exporter/targets/web/Exporter_PCRecruiter.h"

#include <chrono>
#include <ctime>
#include <utility>
#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "components/records/zanPhoneFormat.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTTargetClock.h"
#include "platform/ado/dataset.h"

namespace pcrecruiter_export {

// The phone's number (without its extension) in the North American form with the area code in
// parentheses; other digit counts stay as written.
std::string FormattedPhone(IXELT1Adapter_Phone* Phone) {
  std::string result;
  FormatUSPhoneDashed(Phone->Get_Base(), pfAreaCodeInParens, result);
  return result;
}

TInterfaceRef<IXELT1Adapter_Phone> PhoneAt(TInterfaceRef<IXELT1Adapter_PhoneList>& Phones, int32_t Index) {
  TInterfaceRef<IXELT1Adapter_Phone> phone;
  Phones->Item(Index, phone);
  return phone;
}

// The first phone of the kind; none when the contact has no such phone.
TInterfaceRef<IXELT1Adapter_Phone> FirstPhoneOfKind(IXELT1Adapter_Contact* Contact, int32_t Kind) {
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  const int32_t count = phones ? phones->Count() : 0;
  for (int32_t i = 0; i < count; i++) {
    TInterfaceRef<IXELT1Adapter_Phone> phone = PhoneAt(phones, i);
    if (phone && phone->Get_PhoneType() == Kind) return phone;
  }
  return {};
}

// The contact's e-mail addresses count and the first of them ("" when none).
int32_t FirstEmail(IXELT1Adapter_Contact* Contact, std::string& Address) {
  Address.clear();
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  const int32_t count = emails ? emails->Count() : 0;
  if (count > 0) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(0, email);
    if (email) Address = email->Get_Text();
  }
  return count;
}

// The value as the column can hold it: cut to the size the table declares for a text column,
// so that one over-long value does not fail the whole export.
std::string FittedValue(ado::TADOTable& Table, const char* Column, const std::string& Value) {
  const int32_t size = Table.FieldByName(Column).Size();
  return size > 0 && Value.size() > static_cast<size_t>(size) ? Value.substr(0, static_cast<size_t>(size)) : Value;
}

void SetValue(ado::TADOTable& Table, const char* Column, const std::string& Value) {
  Table.FieldByName(Column).SetAsString(FittedValue(Table, Column, Value));
}

// Writes the value into the column unless it is empty.
void SetWhenNotEmpty(ado::TADOTable& Table, const char* Column, const std::string& Value) {
  if (!Value.empty()) SetValue(Table, Column, Value);
}

// Moves to the first row whose columns hold the values as this exporter writes them: cut to the
// columns' sizes, and an empty value matching a column that was left empty (null) as well as
// an empty text. The comparison is otherwise exact.
bool LocateRow(ado::TADOTable& Table, const std::vector<std::pair<const char*, std::string>>& Keys) {
  std::vector<std::pair<ado::TField*, std::string>> wanted;
  for (const auto& [column, value] : Keys)
    wanted.emplace_back(&Table.FieldByName(column), FittedValue(Table, column, value));
  for (Table.First(); !Table.Eof(); Table.Next()) {
    bool all = true;
    for (const auto& [field, value] : wanted) all = all && field->AsString() == value;
    if (all) return true;
  }
  return false;
}

}  // namespace pcrecruiter_export

using namespace pcrecruiter_export;

TPCRecruiterExporter::TPCRecruiterExporter() = default;

TPCRecruiterExporter::~TPCRecruiterExporter() = default;

void TPCRecruiterExporter::BeginExport() {
  FConnector.reset(new TPCRecruiterConnector());
  FConnector->SetConfiguration(TargetConfiguration);
  FConnector->Open();
  FCompanies = FConnector->CompaniesTable();
  FCandidates = FConnector->CandidatesTable();
}

void TPCRecruiterExporter::Export() {
  DoStage(esExporting, true);
  StartTime = LocalDateTimeOf(TargetNow());
  int32_t position = 0;
  ForEachAdapterContactWhile(AdapterList.Get(), [&](IXELT1Adapter_Contact* contact) {
    if (contact->Get_ContactType() == 1) {
      const std::string companyId = WriteCompany(contact);
      ForEachAdapterPerson(contact, [&](IXELT1Adapter_Contact* child) {
        WriteCandidate(child, companyId);
        DoProgress(++position, ProgressKindRecords);
      });
    } else {
      WriteCandidate(contact, "");
    }
    DoProgress(++position, ProgressKindRecords);
    return CheckContinue();
  });
}

std::string TPCRecruiterExporter::WriteCompany(IXELT1Adapter_Contact* Company) {
  ado::TADOTable& t = *FCompanies;
  std::string line1, line2, city, state, zip, country;
  if (TInterfaceRef<IXELT1Adapter_Address> a = AdapterAddressAt(Company, 0)) {
    line1 = a->Get_Line1();
    line2 = a->Get_Line2();
    city = a->Get_City();
    state = a->Get_State();
    zip = a->Get_Zip();
    country = a->Get_Country();
  }
  const std::string name = Trim(Company->Get_CompanyName());
  const bool found =
      !name.empty() && LocateRow(t, {{"Company_Name", name}, {"City", city}, {"State", state}, {"Zip", zip}});
  if (found) {
    t.Edit();
  } else {
    t.Append();
    SetValue(t, "Company_Name", name);
    SetWhenNotEmpty(t, "City", city);
    SetWhenNotEmpty(t, "State", state);
    SetWhenNotEmpty(t, "Zip", zip);
  }
  SetWhenNotEmpty(t, "Address_1", line1);
  SetWhenNotEmpty(t, "Address_2", line2);
  SetWhenNotEmpty(t, "Country", country);
  // The column takes the web address whenever there is one; the e-mail only stands in for it.
  std::string address = Company->Get_Website();
  if (address.empty()) FirstEmail(Company, address);
  SetWhenNotEmpty(t, "Email_Address", address);
  if (TInterfaceRef<IXELT1Adapter_Phone> phone = FirstPhoneOfKind(Company, 0))
    SetWhenNotEmpty(t, "Phone", FormattedPhone(phone.Get()));
  if (TInterfaceRef<IXELT1Adapter_Phone> fax = FirstPhoneOfKind(Company, 1))
    SetWhenNotEmpty(t, "Fax", FormattedPhone(fax.Get()));
  t.Post();
  // A new row's key is the database's: the table is read again to learn it. The appended row
  // stays the current one, the last in the key's order.
  if (!found) t.Refresh();
  const std::string id = t.FieldByName("Company_Id").AsString();
  CompaniesExported++;
  return id;
}

void TPCRecruiterExporter::WriteCandidate(IXELT1Adapter_Contact* Person, const std::string& CompanyId) {
  ado::TADOTable& t = *FCandidates;
  t.Append();
  SetWhenNotEmpty(t, "Salute", Person->Get_NamePrefix());
  SetWhenNotEmpty(t, "First_Name", Person->Get_FirstName());
  SetWhenNotEmpty(t, "Middle_Init", Person->Get_MiddleName());
  SetWhenNotEmpty(t, "Last_Name", Person->Get_LastName());
  SetWhenNotEmpty(t, "Title", Person->Get_Title());
  SetWhenNotEmpty(t, "Company_Id", CompanyId);
  if (TInterfaceRef<IXELT1Adapter_Address> a = AdapterAddressAt(Person, 0)) {
    SetWhenNotEmpty(t, "Address", a->Get_Line1());
    SetWhenNotEmpty(t, "Address2", a->Get_Line2());
    SetWhenNotEmpty(t, "City", a->Get_City());
    SetWhenNotEmpty(t, "State", a->Get_State());
    SetWhenNotEmpty(t, "Zip", a->Get_Zip());
  }
  std::string email;
  if (FirstEmail(Person, email) > 0) SetValue(t, "Email_Address", email);
  t.FieldByName("Date_Entered").SetAsDateTime(StartTime);

  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Person->PhoneList();
  const int32_t count = phones ? phones->Count() : 0;
  bool main = false, fax = false, cell = false, work = false, pager = false;
  for (int32_t i = 0; i < count; i++) {
    TInterfaceRef<IXELT1Adapter_Phone> phone = PhoneAt(phones, i);
    if (!phone) continue;
    switch (phone->Get_PhoneType()) {
      case 0:
      case 6:
        if (main) break;
        main = true;
        SetWhenNotEmpty(t, "Phone_1", FormattedPhone(phone.Get()));
        SetWhenNotEmpty(t, "Extension", phone->Get_Extension());
        break;
      case 1:
        if (fax) break;
        fax = true;
        SetWhenNotEmpty(t, "Fax_Phone", FormattedPhone(phone.Get()));
        break;
      case 2:
        if (cell) break;
        cell = true;
        SetWhenNotEmpty(t, "Car_Phone", FormattedPhone(phone.Get()));
        break;
      case 3:
        if (work) break;
        work = true;
        SetWhenNotEmpty(t, "Work_Phone", FormattedPhone(phone.Get()));
        break;
      case 4:
        if (pager) break;
        pager = true;
        SetWhenNotEmpty(t, "Pager_Phone", FormattedPhone(phone.Get()));
        break;
      default:  // voice mail has no column
        break;
    }
  }
  t.Post();
  PeopleExported++;
}

void TPCRecruiterExporter::Cleanup() {
  FCompanies = nullptr;
  FCandidates = nullptr;
  if (FConnector) FConnector->Close();
  FConnector.reset();
}
