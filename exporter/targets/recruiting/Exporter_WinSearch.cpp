/*
 * Writes the exported companies and people into a WinSearch database through its data-access
 * tables. BeginExport must run first: it reads the settings, opens Database, checks the chosen
 * values against it and loads the staff member's person defaults, all of which the later methods
 * use. Export sends every company through ExportCompany and then every person through
 * ExportPerson. A company or person row is written first, then its phone, e-mail, caller-id,
 * user-defined-field and résumé rows, keyed by the id just assigned. A company found by name, or a
 * person found by name, is kept as it is, overwritten in place or written again as a new row
 * marked "Duplicate", as DuplicateAction says. Every post goes through WinSearchPost.
 */
#include "exporter/targets/recruiting/Exporter_WinSearch.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "components/records/zanPhoneFormat.h"
#include "exporter/core/ExtendedFieldSupport.h"
#include "exporter/core/CompanyFirstExport.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_Typecasting.h"
#include "exporter/core/XELTTargetClock.h"
#include "platform/ado/dataset.h"
#include "platform/ansicase.h"
#include "platform/automation/variant.h"

namespace {

// The ENTITYTYPE values of the phone, e-mail, caller-id and user-defined-field rows; they tell a
// company's rows from a person's, since both use the same ID column.
const char* const WinSearchCompanyEntity = "$COM$";
const char* const WinSearchPersonEntity = "$PER$";

// An id as the numeric columns take it: its integer text, 0 when it is not a number.
int32_t WinSearchIdValue(const std::string& Id) { return StrToIntDef(Trim(Id), 0); }

// An id column read back: its value truncated to an integer, as text.
std::string WinSearchIdText(ado::TField& Field) {
  // The column is read as a float and cut to its integer, so a stored 42.0 gives "42", the text
  // that WinSearchIdValue turns back into 42.
  return std::to_string(static_cast<long long>(std::trunc(Field.AsFloat())));
}

// The local date and time as the data-access layer writes dates; with DateOnly the time is 0.
double WinSearchLocalNow(bool DateOnly) {
  // With DateOnly the date is rebuilt from the local calendar fields: tm_year counts from 1900 and
  // tm_mon from 0, hence the +1900 and +1.
  if (!DateOnly) return TargetLocalOleDate();
  const std::tm local = TargetLocalTime();
  return EncodeOleDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// An empty value leaves the column untouched, so an overwritten row keeps what it holds and a new
// row keeps its default.
void WinSearchSetIfAny(ado::TADOTable* Table, const char* Column, const std::string& Value) {
  if (!Value.empty()) Table->FieldByName(Column).SetAsString(Value);
}

// The table is in dsEdit only after Edit(), never after Append(), which is how StampRecord tells
// an overwritten row from a new one.
bool WinSearchEditing(ado::TADOTable* Table) { return Table->State() == dsEdit; }

// A row the database refuses is dropped from the table's edit, so that the open table stays
// usable for later exports; the error passes.
void WinSearchPost(ado::TADOTable* Table) {
  try {
    Table->Post();
  } catch (...) {
    Table->Cancel();
    throw;
  }
}

// A null reference when the contact is null, has no address list or has an empty one; otherwise
// the list's first address only.
TInterfaceRef<IXELT1Adapter_Address> WinSearchFirstAddress(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_Address> address;
  if (!Contact) return address;
  TInterfaceRef<IXELT1Adapter_AddressList> list = Contact->AddressList();
  if (list && list->Count() > 0) list->Item(0, address);
  return address;
}

// An empty Prefix fills the row's own address columns; "COM" fills COMADDRESS_1, COMCITY and the
// rest. Only non-empty parts are written.
void WinSearchWriteAddress(ado::TADOTable* Table, IXELT1Adapter_Address* Address, const char* Prefix) {
  if (!Address) return;
  const std::string p(Prefix);
  WinSearchSetIfAny(Table, (p + "ADDRESS_1").c_str(), Address->Get_Line1());
  WinSearchSetIfAny(Table, (p + "ADDRESS_2").c_str(), Address->Get_Line2());
  WinSearchSetIfAny(Table, (p + "CITY").c_str(), Address->Get_City());
  WinSearchSetIfAny(Table, (p + "STATE").c_str(), Address->Get_State());
  WinSearchSetIfAny(Table, (p + "ZIP").c_str(), Address->Get_Zip());
  WinSearchSetIfAny(Table, (p + "COUNTRY").c_str(), Address->Get_Country());
}

// Moves to the PERSONS row of the name: with a middle name by the three names letter case
// aside, else one whose middle name is empty; without one by last and first name exactly.
// A null column counts as empty text.
bool WinSearchLocatePerson(ado::TADOTable* Table, const std::string& Last, const std::string& First,
                           const std::string& Middle) {
  // Each scan walks the whole table from its first row and stops on the first match, leaving the
  // cursor there so the caller reads that row's ID or edits it; without a match the cursor ends at
  // Eof.
  auto scan = [&](bool CaseInsensitive, bool CompareMiddle, const std::string& WantedMiddle) {
    auto same = [CaseInsensitive](const std::string& A, const std::string& B) {
      return CaseInsensitive ? AnsiSameText(A, B) : A == B;
    };
    for (Table->First(); !Table->Eof(); Table->Next()) {
      if (!same(Table->FieldByName("LASTNAME").AsString(), Last)) continue;
      if (!same(Table->FieldByName("FIRSTNAME").AsString(), First)) continue;
      if (CompareMiddle && !same(Table->FieldByName("MIDDLE").AsString(), WantedMiddle)) continue;
      return true;
    }
    return false;
  };
  if (Middle.empty()) return scan(false, false, "");
  // For middle name "J", a row with middle "j" wins, else a row with an empty middle; without a
  // middle name the comparison is case-sensitive and the middle column is not looked at.
  return scan(true, true, Middle) || scan(true, true, "");
}

}  // namespace

// ---- Values ------------------------------------------------------------------------------------

bool ParseMoneyAmount(std::string_view Text, double& Value) {
  // False when ParseScaledAmount cannot read the text; GetAnnualSales then reports 0.
  TScaledAmountRules rules;
  rules.LowerCaseWordsOnly = true;
  rules.KeepTrailingBlanks = true;
  return ParseScaledAmount(Text, Value, rules);
}

// Returns 0 for an empty or unreadable revenue; ExportCompany treats 0 as "not given" when it
// overwrites a row.
double TWinSearchExporter::GetAnnualSales(IXELT1Adapter_Contact* Company) {
  std::string text;
  GetRevenue(Company, text);
  text = Trim(text);
  double value = 0;
  if (!text.empty() && ParseMoneyAmount(text, value)) return value;
  return 0;
}

// The first whole number in the text; 0 when the text is empty or holds none.
int32_t TWinSearchExporter::GetEmployeeCount(IXELT1Adapter_Contact* Company) {
  std::string text;
  GetEmployees(Company, text);
  text = Trim(text);
  if (text.empty()) return 0;
  std::string number;
  ExtractWholeNumber(text, number);
  return StrToIntDef(number, 0);
}

// Type 1 (fax) gets number type 1, types 0 and any unlisted type are a main phone with number type
// 2, and all others get 0. The extension is split off before the number is read.
TWinSearchPhoneParts SplitWinSearchPhone(IXELT1Adapter_Phone* Phone) {
  TWinSearchPhoneParts parts;
  switch (Phone->Get_PhoneType()) {
    case 1: parts.NumberType = 1, parts.Description = "Fax Phone"; break;
    case 2: parts.NumberType = 0, parts.Description = "Cell Phone"; break;
    case 3: parts.NumberType = 0, parts.Description = "Work Phone"; break;
    case 4: parts.NumberType = 0, parts.Description = "Pager"; break;
    case 5: parts.NumberType = 0, parts.Description = "Voice Mail"; break;
    case 6: parts.NumberType = 0, parts.Description = "Home Phone"; break;
    default: parts.NumberType = 2, parts.Description = "Main Phone"; break;
  }
  std::string number;
  SplitPhoneExtension(Phone->Get_Text(), number, parts.Extension);
  int pos = 1, code = 0;
  // pos is a 1-based position into number (hence pos - 1 below); after a recognised prefix it
  // marks where the rest of the number begins.
  const bool prefixed = XELT::ParsePhoneCountryPrefix(number, pos, code, 0);
  // A country other than 1 keeps the rest of the number as it is, with no area code.
  if (prefixed && code != 1) {
    parts.Country = std::to_string(code);
    parts.LocalNumber = pos <= static_cast<int>(number.size()) ? number.substr(static_cast<size_t>(pos - 1)) : "";
    return parts;
  }
  parts.Country = "1";
  std::string digits;
  for (size_t i = prefixed ? static_cast<size_t>(pos - 1) : 0; i < number.size(); i++)
    if (number[i] >= '0' && number[i] <= '9') digits += number[i];
  // Only digits remain. "555-1234" gives local number "5551234" and no area code; "+1 (212)
  // 555-0100" reads code 1, keeps "2125550100" and splits it into area "212" and local "5550100".
  if (digits.size() < 8) {
    parts.LocalNumber = digits;
  } else {
    parts.AreaCode = digits.substr(0, 3);
    parts.LocalNumber = digits.substr(3);
  }
  return parts;
}

// ---- The export --------------------------------------------------------------------------------

void TWinSearchExporter::BeginExport() {
  // Only a WinSearch configuration is accepted; any other settings object ends the export.
  auto* settings = dynamic_cast<TWinSearchExportConfiguration*>(TargetConfiguration);
  if (!settings) RaiseInvalidSettingsType();
  Server = settings->Server->Value;
  DatabaseName = settings->DatabaseName->Value;
  // User is upper-cased once here and written as creator, updater, staff rep and STAFF_NEXT.
  User = UpperCase(settings->U->Value);
  // A blank or non-numeric category becomes 1; ClampPersonCategory below then limits it.
  Category = StrToIntDef(Trim(settings->PersonCategory->Value), 1);
  PersonStatus = Trim(settings->PersonStatus->Value);
  PersonSource = settings->PersonSource->Value;
  PersonClass = Trim(settings->PersonClass->Value);
  CompanyStatus = settings->CompanyStatus->Value;
  const TStringEnum* action = settings->DuplicateAction->Value;
  // Only the two named choices change the action; any other choice, or none, means duplicates are
  // skipped.
  DuplicateAction = action && action == seWinSearchDupNone        ? daNone
                    : action && action == seWinSearchDupOverwrite ? daOverwrite
                                                                  : daSkip;
  try {
    // A failure to connect is rethrown as ETovaConnector carrying the server name and the original
    // message.
    Database = GetWinSearchDatabase(Server, DatabaseName, User, settings->P->Password);
  } catch (const std::exception& e) {
    throw ETovaConnector(WinSearchConnectError(Server, e.what()));
  }
  // These checks are calls on the open Database, so they can only follow the connection above.
  Database->ValidatePersonStatus(PersonStatus);
  Database->ValidatePersonClass(PersonClass);
  TWinSearchDatabase::ClampPersonCategory(Category);
  Database->ValidateCompanyStatus(CompanyStatus);
  // Used by ExportPerson for new rows where the contact gives no travel, relocate, contact-OK or
  // verified value.
  DefaultValues = Database->GetDefaultPersonValues(User);
}

void TWinSearchExporter::Cleanup() { TXELT1_ExporterBase::Cleanup(); }

void TWinSearchExporter::Export() {
  // Reset so each export's progress counts from 1; ExportCompany and ExportPerson each add one per
  // contact, written or not.
  RowCounter = 0;
  ExportCompaniesThenPeople(*this, AdapterList.Get(), false, std::bind_front(&TWinSearchExporter::ExportCompany, this),
                            std::bind_front(&TWinSearchExporter::ExportPerson, this));
}

void TWinSearchExporter::StampRecord(ado::TADOTable* Table) {
  const double today = WinSearchLocalNow(true);
  // An overwritten row keeps its creator and creation date.
  const bool editing = WinSearchEditing(Table);
  if (!editing) WinSearchSetIfAny(Table, "CREATEDBY", User);
  WinSearchSetIfAny(Table, "UPDATEDBY", User);
  // Unlike the creator fields, the staff rep and updater are written on overwritten rows too.
  WinSearchSetIfAny(Table, "STAFF_REP", User);
  if (!editing) Table->FieldByName("CREATE_DATE").SetAsDateTime(today);
  Table->FieldByName("UPDATE_DATE").SetAsDateTime(today);
}

// A null CompanyAddress writes no COM columns. When the company has no address, the contact's own
// first address also fills the COM columns.
void TWinSearchExporter::WriteAddressesAndNotes(ado::TADOTable* Table, IXELT1Adapter_Contact* Contact,
                                                IXELT1Adapter_Contact* CompanyAddress) {
  TInterfaceRef<IXELT1Adapter_Address> own = WinSearchFirstAddress(Contact);
  WinSearchWriteAddress(Table, own.Get(), "");
  if (CompanyAddress) {
    TInterfaceRef<IXELT1Adapter_Address> company = WinSearchFirstAddress(CompanyAddress);
    WinSearchWriteAddress(Table, company ? company.Get() : own.Get(), "COM");
  }
  // Notes are written only when the contact has some.
  WinSearchSetIfAny(Table, "NOTES", Contact->Get_Notes());
}

// The company is matched by its NAME column. A reference-only company only needs an id: it is
// found, or added with just name, id and stamps, and gets no phones or user-defined fields.
void TWinSearchExporter::ExportCompany(IXELT1Adapter_Contact* Company, std::string& CompanyId) {
  const std::string name = Company->Get_CompanyName();
  ado::TADOTable* table = Database->CompanyTable();
  const bool exists = table->Locate("NAME", {Variant(name)});
  if (Company->Get_ReferenceOnly() != 0) {
    if (exists) {
      CompanyId = WinSearchIdText(table->FieldByName("ID"));
    } else {
      const int32_t id = Database->NextCompanyId();
      CompanyId = std::to_string(id);
      table->Append();
      table->FieldByName("NAME").SetAsString(name);
      table->FieldByName("ID").SetAsInteger(id);
      StampRecord(table);
      WinSearchPost(table);
    }
  } else if (exists && DuplicateAction == daSkip) {
    CompanyId = WinSearchIdText(table->FieldByName("ID"));
  } else {
    // Only Overwrite edits the stored row; with None, a found company still gets a new row, its
    // status set to "Duplicate" below.
    const bool editing = exists && DuplicateAction == daOverwrite;
    if (editing) {
      CompanyId = WinSearchIdText(table->FieldByName("ID"));
      table->Edit();
    } else {
      const int32_t id = Database->NextCompanyId();
      CompanyId = std::to_string(id);
      table->Append();
      table->FieldByName("NAME").SetAsString(name);
      table->FieldByName("ID").SetAsInteger(id);
    }
    WinSearchSetIfAny(table, "SIC", Company->Get_SIC());
    WinSearchSetIfAny(table, "STATUS", exists && DuplicateAction == daNone ? std::string("Duplicate") : CompanyStatus);
    WriteAddressesAndNotes(table, Company, nullptr);
    // A stored row keeps its sales and staff counts unless the contact gives them.
    const double sales = GetAnnualSales(Company);
    const int32_t employees = GetEmployeeCount(Company);
    if (!editing || sales != 0) table->FieldByName("ANNUAL_SALES").SetAsFloat(sales);
    if (!editing || employees != 0) table->FieldByName("NUM_EMP").SetAsInteger(employees);
    // The company level is always written as a main company.
    table->FieldByName("COMLEVEL").SetAsString("1 Main");
    StampRecord(table);
    WinSearchPost(table);
    // The phone and user-defined-field rows follow the post because they are keyed by the
    // CompanyId just set; company user-defined fields use category 0.
    WritePhones(Company, WinSearchCompanyEntity, false, name, CompanyId);
    WriteRequiredUDFs(Company, Database->CompanyUDFs, 0, CompanyId, WinSearchCompanyEntity);
  }
  // Counted in every branch, skipped and reference-only companies included.
  CompaniesExported++;
  DoProgress(++RowCounter, ProgressKindRecords);
}

void TWinSearchExporter::ExportPerson(const std::string& CompanyId, IXELT1Adapter_Contact* Person,
                                      std::string& PersonId, IXELT1Adapter_Contact* Company) {
  const std::string first = Person->Get_FirstName();
  const std::string middle = Person->Get_MiddleName();
  const std::string last = Person->Get_LastName();
  ado::TADOTable* table = Database->PersonsTable();
  // The locate leaves the cursor on the matched row, so the ID read and Edit below refer to it.
  const bool exists = WinSearchLocatePerson(table, last, first, middle);
  const std::string honorific = Database->LookupHonorific(Person->Get_NamePrefix());
  bool written = true;
  bool editing = false;
  // Skip: only the stored id is handed back; no row, phone or e-mail is written.
  if (exists && DuplicateAction == daSkip) {
    PersonId = WinSearchIdText(table->FieldByName("ID"));
    written = false;
  } else if (exists && DuplicateAction == daOverwrite) {
    PersonId = WinSearchIdText(table->FieldByName("ID"));
    editing = true;
    table->Edit();
  } else {
    const int32_t id = Database->NextPersonId();
    PersonId = std::to_string(id);
    table->Append();
    table->FieldByName("ID").SetAsInteger(id);
  }

  if (written) {
    WinSearchSetIfAny(table, "HONORIFIC", honorific);
    WinSearchSetIfAny(table, "FIRSTNAME", first);
    WinSearchSetIfAny(table, "MIDDLE", middle);
    WinSearchSetIfAny(table, "LASTNAME", last);
    WinSearchSetIfAny(table, "TITLE", Person->Get_Title());
    WinSearchSetIfAny(table, "SOURCE", PersonSource);
    WinSearchSetIfAny(table, "CLASS", PersonClass);
    WinSearchSetIfAny(table, "STATUS", exists && DuplicateAction == daNone ? std::string("Duplicate") : PersonStatus);
    table->FieldByName("CATEGORY").SetAsInteger(Category);
    if (Company) {
      table->FieldByName("COMID").SetAsInteger(WinSearchIdValue(CompanyId));
      WinSearchSetIfAny(table, "COMNAME", Company->Get_CompanyName());
    }
    // A person without a company fills the COM address columns from its own address.
    WriteAddressesAndNotes(table, Person, Company ? Company : Person);
    StampRecord(table);

    // Where the contact says nothing, a new row takes the staff member's defaults and a stored
    // row keeps what it holds.
    double travel = 0;
    if (ParseLikelihoodFraction(GetExtendedFieldValue(Person, "WillingToTravel"), travel))
      table->FieldByName("TRAVEL").SetAsFloat(travel);
    else if (!editing)
      table->FieldByName("TRAVEL").SetAsFloat(DefaultValues->Travel);
    bool answer = false;
    if (ParseYesNo(GetExtendedFieldValue(Person, "WillingToRelocate"), answer))
      table->FieldByName("RELOCATE").SetAsString(answer ? "Yes" : "No");
    else if (!editing)
      table->FieldByName("RELOCATE").SetAsString(DefaultValues->Relocate);
    if (ParseYesNo(GetExtendedFieldValue(Person, "ContactOK"), answer))
      table->FieldByName("CONTACTOK").SetAsInteger(answer ? 1 : 0);
    else if (!editing)
      table->FieldByName("CONTACTOK").SetAsInteger(DefaultValues->ContactOk);

    // A date the contact lacks or that cannot be read leaves its column untouched, on new rows as
    // well.
    const struct {
      const char* Field;
      const char* Column;
    } dates[] = {{"DateFirstAvailable", "FIRSTAVAILABLE"}, {"DateLastAvailable", "LASTAVAILABLE"},
                 {"Birthday", "DATEOFBIRTH"}};
    for (const auto& date : dates) {
      double value = 0;
      if (ParseDateText(GetExtendedFieldValue(Person, date.Field), value))
        table->FieldByName(date.Column).SetAsDateTime(value);
    }
    WinSearchSetIfAny(table, "SPOUSE", GetExtendedFieldValue(Person, "SpouseName"));
    WinSearchSetIfAny(table, "ASSISTNAME", GetExtendedFieldValue(Person, "AssistantName"));
    const std::string gender = UpperCase(Trim(GetExtendedFieldValue(Person, "Gender")));
    // Only the first letter is kept: "female" gives "F"; any other first letter writes nothing.
    if (!gender.empty() && (gender[0] == 'F' || gender[0] == 'M'))
      table->FieldByName("SEXCODE").SetAsString(gender.substr(0, 1));
    std::string citizenship = GetExtendedFieldValue(Person, "Citizenship");
    Database->ValidateCitizenship(citizenship);
    WinSearchSetIfAny(table, "CITIZENSHIP", citizenship);
    std::string marital = GetExtendedFieldValue(Person, "MaritalStatus");
    Database->ValidateMaritalStatus(marital);
    WinSearchSetIfAny(table, "MARITALSTATUS", marital);

    double salary = 0;
    // A new row gets 0 when the salary cannot be read; an overwritten row keeps its stored salary
    // then.
    if (ParseNumberOrRangeStart(GetExtendedFieldValue(Person, "SalaryRequest"), salary) || !editing)
      table->FieldByName("REQ_SALARY").SetAsFloat(salary);
    // Reset, so that a failed read of the current salary cannot carry the requested salary into
    // END_SAL.
    salary = 0;
    if (ParseNumberOrRangeStart(GetExtendedFieldValue(Person, "SalaryCurrent"), salary) || !editing)
      table->FieldByName("END_SAL").SetAsFloat(salary);
    // New rows start with the default verified flag and zero rates and margins; overwritten rows
    // keep theirs.
    if (!editing) {
      table->FieldByName("VERIFIED").SetAsInteger(DefaultValues->Verified);
      for (const char* column : {"STDBILLRATE", "STDPAYRATE", "CURBILLRATE", "CURPAYRATE", "START_SAL"})
        table->FieldByName(column).SetAsFloat(0);
      for (const char* column : {"OVERTIMEAFTER", "OVERTIMERATE", "CURGROSSMARGIN", "STDGROSSMARGIN", "OVERTIMEEXEMPT"})
        table->FieldByName(column).SetAsInteger(0);
    }
    table->FieldByName("STAFF_NEXT").SetAsString(User);
    // Honorific "Dr." and last name "Smith" give "Dr. Smith"; without an honorific the first name
    // alone.
    table->FieldByName("SALUTATION").SetAsString(honorific.empty() ? first : honorific + " " + last);
    // Categories 1 and 5 mark the home phone as primary.
    table->FieldByName("HOMEPRIMARY").SetAsInteger(Category == 1 || Category == 5 ? 1 : 0);
    WinSearchPost(table);

    // "Smith", "John", "A" and "Dr." give "Smith, John A Dr."; CollapseBlanks then reduces double
    // blanks left by empty names.
    std::string callerName = last + ", " + first;
    if (!middle.empty()) callerName += " " + middle;
    if (!honorific.empty()) callerName += " " + honorific;
    callerName = CollapseBlanks(callerName);
    // An overwritten person passes editing as CheckExisting, so phones and e-mails it already has
    // are matched instead of added again.
    WritePhones(Person, WinSearchPersonEntity, editing, callerName, PersonId);
    WriteEmails(Person, WinSearchPersonEntity, editing, PersonId);
    WriteRequiredUDFs(Person, Database->PersonUDFs, Category, PersonId, WinSearchPersonEntity);
    const std::string biography = Person->Get_Biography();
    if (!biography.empty()) AppendResumeText(biography, PersonId);
  }
  PeopleExported++;
  DoProgress(++RowCounter, ProgressKindRecords);
}

void TWinSearchExporter::WritePhones(IXELT1Adapter_Contact* Contact, const std::string& EntityType, bool CheckExisting,
                                     const std::string& CallerName, const std::string& EntityId) {
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  const int32_t id = WinSearchIdValue(EntityId);
  // Nothing is written without phones or when the id text does not give a positive number.
  if (!phones || phones->Count() == 0 || id <= 0) return;
  ado::TADOTable* table = Database->PhoneNumbersTable();
  for (int32_t i = 0; i < phones->Count(); i++) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i, phone);
    if (!phone) continue;
    const TWinSearchPhoneParts parts = SplitWinSearchPhone(phone.Get());
    // The lookup runs only with CheckExisting, matching entity, id, local number, area code and
    // number type, letter case aside.
    const bool found =
        CheckExisting && table->Locate("ENTITYTYPE;ID;LOCALNUMBER;AREACODE;NUMBERTYPE",
                                       {Variant(EntityType), Variant(static_cast<int>(id)), Variant(parts.LocalNumber),
                                        Variant(parts.AreaCode), Variant(static_cast<int>(parts.NumberType))},
                                       ado::loCaseInsensitive);
    // A matched phone row is only updated in country, extension and description.
    if (found) {
      table->Edit();
    } else {
      // The replication id is taken before Append so the new row can be given it.
      const int32_t replicId = Database->NextReplicationId();
      table->Append();
      table->FieldByName("REPLICID").SetAsInteger(replicId);
      table->FieldByName("ID").SetAsInteger(id);
      table->FieldByName("ENTITYTYPE").SetAsString(EntityType);
      table->FieldByName("NUMBERTYPE").SetAsInteger(parts.NumberType);
      table->FieldByName("LOCALNUMBER").SetAsString(parts.LocalNumber);
      table->FieldByName("AREACODE").SetAsString(parts.AreaCode);
    }
    table->FieldByName("COUNTRY").SetAsString(parts.Country);
    table->FieldByName("EXTENSION").SetAsString(parts.Extension);
    table->FieldByName("DESCRIPTION").SetAsString(parts.Description);
    WinSearchPost(table);
    const int32_t kind = phone->Get_PhoneType();
    // Caller-id rows are added only for new phones of types 0, 2, 3 and 6, the main, cell, work
    // and home phones of the split above.
    if (!found && (kind == 0 || kind == 2 || kind == 3 || kind == 6))
      AddCallerId(EntityId, EntityType, CallerName, parts.AreaCode + parts.LocalNumber);
  }
}

void TWinSearchExporter::AddCallerId(const std::string& EntityId, const std::string& EntityType,
                                     const std::string& CallerName, const std::string& Number) {
  // Number is the area code followed by the local number; fewer than 10 characters cannot give a
  // full number.
  if (Number.size() < 10) return;
  std::string digits;
  for (char c : Number) {
    // Digits after an "x" are an extension and are not part of the caller-id number.
    if (c == 'x') break;
    if (c >= '0' && c <= '9') digits += c;
  }
  // "12125550100" loses its leading 1 and gives "2125550100"; any count of digits other than 10,
  // or 11 with a leading 1, adds no row.
  if (digits.size() == 11 && digits[0] == '1') digits.erase(0, 1);
  else if (digits.size() != 10) return;
  ado::TADOTable* table = Database->CallerIdLookupTable();
  const double today = WinSearchLocalNow(true);
  table->Append();
  table->FieldByName("ID").SetAsInteger(WinSearchIdValue(EntityId));
  table->FieldByName("ENTITYTYPE").SetAsString(EntityType);
  table->FieldByName("CALLERIDNUMBER").SetAsString(digits);
  table->FieldByName("WSNAME").SetAsString(CallerName);
  table->FieldByName("CALLCOUNT").SetAsInteger(0);
  table->FieldByName("MANUALADD").SetAsInteger(0);
  table->FieldByName("CREATEDATE").SetAsDateTime(today);
  table->FieldByName("LASTCALLDATE").SetAsDateTime(today);
  WinSearchPost(table);
}

void TWinSearchExporter::WriteEmails(IXELT1Adapter_Contact* Person, const std::string& EntityType, bool CheckExisting,
                                     const std::string& EntityId) {
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Person->EmailList();
  const int32_t id = WinSearchIdValue(EntityId);
  // Nothing is written without e-mails or without a positive id.
  if (!emails || emails->Count() == 0 || id <= 0) return;
  ado::TADOTable* table = Database->EmailAddressesTable();
  for (int32_t i = 0; i < emails->Count(); i++) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(i, email);
    const std::string address = email ? email->Get_Text() : std::string();
    // Blank addresses and missing items are passed over.
    if (address.empty()) continue;
    // With CheckExisting, an address already stored for this entity as type 0 is not added again.
    if (CheckExisting && table->Locate("EMAILADDRESS;ID;ENTITYTYPE;EMAILTYPE",
                                       {Variant(address), Variant(static_cast<int>(id)), Variant(EntityType), Variant(0)},
                                       ado::loCaseInsensitive))
      continue;
    const int32_t replicId = Database->NextReplicationId();
    table->Append();
    table->FieldByName("EMAILADDRESS").SetAsString(address);
    table->FieldByName("ENTITYTYPE").SetAsString(EntityType);
    table->FieldByName("EMAILTYPE").SetAsInteger(0);
    table->FieldByName("BULKEMAILRESTRICT").SetAsInteger(0);
    table->FieldByName("ISEXCLUDED").SetAsInteger(0);
    table->FieldByName("ID").SetAsInteger(id);
    table->FieldByName("REPLICID").SetAsInteger(replicId);
    WinSearchPost(table);
  }
}

// A field of category 0 applies to every record; others only to people of the same category. Each
// new row takes the field's default value, not a value from the contact.
void TWinSearchExporter::WriteRequiredUDFs(IXELT1Adapter_Contact*, const TWinSearchUDFList& Fields, int32_t ACategory,
                                           const std::string& EntityId, const std::string& EntityType) {
  if (Fields.empty()) return;
  ado::TADOTable* table = Database->UDFDataTable();
  const int32_t id = WinSearchIdValue(EntityId);
  for (const auto& field : Fields) {
    if (field->Category != 0 && field->Category != ACategory) continue;
    // A value WinSearch already holds for the record stays.
    if (table->Locate("UDFID;UDFENTITYTYPE;UDFENTID",
                      {Variant(field->Id), Variant(EntityType), Variant(static_cast<int>(id))}))
      continue;
    table->Append();
    table->FieldByName("UDFID").SetAsFloat(field->Id);
    table->FieldByName("UDFENTID").SetAsInteger(id);
    table->FieldByName("UDFENTITYTYPE").SetAsString(EntityType);
    table->FieldByName("UDFDATATYPE").SetAsInteger(field->DataType);
    // Data type 1 writes the date default, 2 the decimal, 3 the float; any other type writes the
    // text default.
    switch (field->DataType) {
      case 1: table->FieldByName("UDFDATE").SetAsDateTime(field->DefaultDate); break;
      case 2: table->FieldByName("UDFDECIMAL").SetAsFloat(field->DefaultDecimal); break;
      case 3: table->FieldByName("UDFFLOAT").SetAsFloat(field->DefaultFloat); break;
      default: table->FieldByName("UDFSTRING").SetAsString(field->DefaultText); break;
    }
    WinSearchPost(table);
  }
}

// Nothing is written for empty text or an id that is not a positive number.
void TWinSearchExporter::AppendResumeText(const std::string& Text, const std::string& EntityId) {
  const int32_t id = WinSearchIdValue(EntityId);
  if (Text.empty() || id <= 0) return;
  ado::TADOTable* table = Database->ResTextTable();
  const double now = WinSearchLocalNow(false);
  if (table->Locate("ID", {Variant(static_cast<int>(id))})) {
    const std::string stored = table->FieldByName("RESTEXT").AsString();
    // Text already contained in the stored résumé is not added again, so exporting the same person
    // twice leaves one copy.
    if (stored.find(Text) != std::string::npos) return;
    table->Edit();
    // New text goes after the stored text on a new line.
    table->FieldByName("RESTEXT").SetAsString(stored.empty() ? Text : stored + "\r\n" + Text);
  } else {
    const int32_t replicId = Database->NextReplicationId();
    table->Append();
    table->FieldByName("ID").SetAsInteger(id);
    table->FieldByName("REPLICID").SetAsInteger(replicId);
    table->FieldByName("CREATE_DATE").SetAsDateTime(now);
    WinSearchSetIfAny(table, "CREATEDBY", User);
    table->FieldByName("RESTEXT").SetAsString(Text);
  }
  // Both a new and an extended résumé row get the update date and, when User is set, the updater.
  table->FieldByName("UPDATE_DATE").SetAsDateTime(now);
  WinSearchSetIfAny(table, "UPDATEDBY", User);
  WinSearchPost(table);
}
