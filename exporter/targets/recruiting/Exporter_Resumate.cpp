/*
 * Writes the contact list straight into RESUMate's tables through ADO: each company followed by
 * its people, then the people without a company. Every record is first looked up with Locate and,
 * if found, edited in place; otherwise a new row is appended. A new row's database key is read
 * back by ReadBackKey, so that the phone rows and memo rows can be keyed to it. BeginExport builds
 * the list and opens the connector, then borrows its five table pointers, and Cleanup clears those
 * pointers before freeing the connector. FormatDollarAmount and GetDollarRevenue turn revenue text
 * into a "$" amount with two decimals.
 */
#include "exporter/targets/recruiting/Exporter_Resumate.h"

#include <charconv>
#include <ctime>
#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanPhoneTypes.h"
#include "components/records/zanPhoneFormat.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/core/ExtendedFieldSupport.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/MidContactListLayer.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/targets/recruiting/Exporter_WinSearch.h"
#include "exporter/targets/recruiting/LegacySupport.h"
#include "exporter/targets/recruiting/Tova_Resumate.h"
#include "platform/ado/dataset.h"
#include "platform/ansicase.h"

namespace {

// The kind's name; "Phone" for the default kind.
std::string PhoneDescription(int32_t Kind) { return Kind >= ptFax && Kind <= ptHome ? PhoneTypeName(Kind) : "Phone"; }

// The key of the row just posted, which the database gave it: read back by refreshing the
// table, whose cursor stays on the row's place; where the re-read rows put another row there,
// the row is looked up again by the values it was written with.
int32_t ReadBackKey(ado::TADOTable& Table, const std::string& KeyField, const std::string& LookupFields,
                    const std::vector<Variant>& LookupValues) {
  // After the refresh, a null key means the cursor no longer sits on a row the database has keyed,
  // so the lookup fallback is needed.
  Table.Refresh();
  bool same = !Table.FieldByName(KeyField).IsNull();
  // Splits LookupFields on ';'. "LastName;FirstName;CompanyID" gives three names and "Name" gives
  // one. LookupValues must hold one value per name, because it is indexed by the same i.
  const std::vector<std::string> names = [&] {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= LookupFields.size()) {
      size_t semi = LookupFields.find(';', start);
      if (semi == std::string::npos) semi = LookupFields.size();
      out.push_back(LookupFields.substr(start, semi - start));
      start = semi + 1;
    }
    return out;
  }();
  for (size_t i = 0; i < names.size() && same; i++) {
    const Variant& value = LookupValues[i];
    ado::TField& field = Table.FieldByName(names[i]);
    // A null or empty lookup value matches only a null column. Any other value must equal the
    // column's text exactly.
    if (value.IsNull() || value.IsEmpty()) same = field.IsNull();
    else same = !field.IsNull() && field.AsString() == value.AsString();
  }
  // The fallback scans every row and keeps, among the full matches, the one with the highest key.
  // For example, two "Acme" rows with CompanyID 5 and 9 give 9, and Locate then moves the cursor
  // to that row.
  if (!same) {
    // The newest row with these values is the one just written.
    int32_t newest = 0;
    bool found = false;
    for (Table.First(); !Table.Eof(); Table.Next()) {
      bool all = true;
      for (size_t i = 0; i < names.size() && all; i++) {
        const Variant& value = LookupValues[i];
        ado::TField& field = Table.FieldByName(names[i]);
        all = value.IsNull() || value.IsEmpty() ? field.IsNull() : (!field.IsNull() && field.AsString() == value.AsString());
      }
      if (all && (!found || Table.FieldByName(KeyField).AsInteger() > newest)) {
        newest = Table.FieldByName(KeyField).AsInteger();
        found = true;
      }
    }
    if (found) Table.Locate(KeyField, {Variant(static_cast<int>(newest))});
  }
  return Table.FieldByName(KeyField).AsInteger();
}

}  // namespace

bool FormatDollarAmount(const std::string& Text, std::string& Amount) {
  Amount.clear();
  // The money reading the recruiting targets share (ITRIS and WinSearch read amounts so too).
  double value = 0;
  if (!ParseMoneyAmount(Text, value)) return false;
  // Written without regard to the locale: RESUMate shows the amount as it stands.
  char buffer[400];
  // to_chars writes fixed notation with two decimals whatever the locale. "$950" parses to 950 and
  // becomes "950.00", then "$950.00". If the text does not fit the buffer, the call returns false
  // with Amount left empty.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (written.ec != std::errc()) return false;
  Amount = "$" + std::string(buffer, written.ptr);
  return true;
}

bool GetDollarRevenue(IXELT1Adapter_Contact* Contact, std::string& Amount) {
  Amount.clear();
  std::string revenue;
  GetRevenue(Contact, revenue);
  revenue = Trim(revenue);
  // Blank or all-space revenue gives false without trying to parse it.
  if (revenue.empty()) return false;
  return FormatDollarAmount(revenue, Amount);
}

// ---- TResumateExporter ---------------------------------------------------------------------

TResumateExporter::TResumateExporter() = default;
TResumateExporter::~TResumateExporter() = default;

void TResumateExporter::PrepareContactList() {
  ContactList = std::make_unique<TMidContactList>();
  // Every node is created as a movable-address node, so the casts below and in Export find that
  // type.
  ContactList->NodeClass = &CreateMidContactNodeOf<TXELT1_MovableAddressContactNode>;
  // With no adapter list the contact list stays empty, and Export writes nothing.
  if (AdapterList) ContactList->Build(AdapterList.Get());
  for (auto& node : ContactList->AllNodes)
    if (auto* movable = dynamic_cast<TXELT1_MovableAddressContactNode*>(node.get())) FillNodeLists(*movable);
  // Runs only after every node's lists are filled, so each company sees the lists of all nodes.
  for (TMidContactNode* node : ContactList->Companies)
    if (auto* movable = dynamic_cast<TXELT1_MovableAddressContactNode*>(node)) MovePersonDataToReferenceCompany(*movable);
}

void TResumateExporter::BeginExport() {
  PrepareContactList();
  auto* config = dynamic_cast<TResumateConfiguration*>(TargetConfiguration);
  if (!config) RaiseInvalidSettingsType();
  Connector.reset(new TResumateConnector());
  Connector->DatabasePath = config->Path->Value;
  // The password typed on the page serves this export whether or not it is remembered.
  Connector->Password = config->P->Password;
  // A failed Open frees the connector before rethrowing. The table pointers then stay null and no
  // half-open connector remains.
  try {
    Connector->Open();
  } catch (...) {
    Connector.reset();
    throw;
  }
  // These tables belong to the connector, which is why Cleanup nulls them before resetting it.
  Company = Connector->CompanyTable();
  CompanyPhone = Connector->CompanyPhoneTable();
  Person = Connector->PersonTable();
  PersonPhone = Connector->PersonPhoneTable();
  PersonMemo = Connector->PersonMemoTable();
}

void TResumateExporter::Cleanup() {
  Company = CompanyPhone = Person = PersonPhone = PersonMemo = nullptr;
  Connector.reset();
}

void TResumateExporter::Export() {
  DoStage(esExporting, true);
  // One timestamp serves every row of the run, in Date1, Date2 and Date4.
  ExportTime = TargetLocalOleDate();
  int32_t position = 0;
  // Progress counts each company and each of its people. A company without a name writes nothing,
  // and its people are still written, with company 0.
  for (TMidContactNode* node : ContactList->Companies) {
    auto& company = static_cast<TXELT1_MovableAddressContactNode&>(*node);
    int32_t companyId = 0;
    ExportCompany(company, companyId);
    DoProgress(++position, ProgressKindRecords);
    // A stop returns at once. Rows already posted stay, since there is no transaction.
    if (!CheckContinue()) return;
    if (!node->Children) continue;
    for (TMidContactNode* child : *node->Children) {
      ExportPerson(static_cast<TXELT1_MovableAddressContactNode&>(*child), companyId);
      DoProgress(++position, ProgressKindRecords);
      if (!CheckContinue()) return;
    }
  }
  for (TMidContactNode* node : ContactList->StandalonePeople) {
    ExportPerson(static_cast<TXELT1_MovableAddressContactNode&>(*node), 0);
    DoProgress(++position, ProgressKindRecords);
    if (!CheckContinue()) return;
  }
}

void TResumateExporter::WriteFirstAddress(ado::TADOTable& Table, TXELT1_MovableAddressContactNode& Node,
                                          bool Existing) {
  // A node without addresses leaves every address column untouched, on new rows as well as
  // existing ones.
  if (Node.Addresses.empty()) return;
  IXELT1Adapter_Address& address = *Node.Addresses.front();
  const std::string country = address.Get_Country();
  const std::pair<const char*, std::string> values[] = {
      {"AddressLine1", address.Get_Line1()}, {"AddressLine2", address.Get_Line2()}, {"City", address.Get_City()},
      {"State", address.Get_State()},       {"ZipCode", address.Get_Zip()},
  };
  if (!Existing) {
    // A new row gets the whole address, with the default country.
    Table.FieldByName("Country").SetAsString(country.empty() ? std::string("USA") : country);
    for (const auto& [column, value] : values) Table.FieldByName(column).SetAsString(value);
    return;
  }
  // A re-export with a thinner address keeps what the row already holds.
  ado::TField& stored = Table.FieldByName("Country");
  if (!country.empty()) stored.SetAsString(country);
  else if (Trim(stored.AsString()).empty()) stored.SetAsString("USA");
  for (const auto& [column, value] : values)
    if (!value.empty()) Table.FieldByName(column).SetAsString(value);
}

void TResumateExporter::WritePhoneRows(ado::TADOTable& Table, const std::string& KeyField, int32_t Key,
                                       TXELT1_MovableAddressContactNode& Node, bool Existing) {
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  const Variant key(static_cast<int>(Key));
  const std::string website = contact->Get_Website();
  if (!website.empty()) {
    // The web row is found by key and the description "Web", and then updated. A changed website
    // therefore replaces the old one instead of adding a second row.
    if (Existing && Table.Locate(KeyField + ";PhoneDescription", {key, Variant("Web")})) {
      Table.Edit();
    } else {
      Table.Append();
      Table.FieldByName(KeyField).SetAsInteger(Key);
      Table.FieldByName("PhoneDescription").SetAsString("Web");
    }
    Table.FieldByName("PhoneNumber").SetAsString(website);
    Table.Post();
  }

  auto addRow = [&](const std::string& Number, const std::string& Description, const std::string* Extension) {
    // A phone or e-mail row is matched on key, number and description. An exact match is left as
    // it is, so an extension that changed is not rewritten. For a new parent no lookup is made and
    // every row is appended.
    if (Existing && Table.Locate(KeyField + ";PhoneNumber;PhoneDescription", {key, Variant(Number), Variant(Description)}))
      return;
    Table.Append();
    Table.FieldByName(KeyField).SetAsInteger(Key);
    Table.FieldByName("PhoneNumber").SetAsString(Number);
    if (Extension) Table.FieldByName("Extension").SetAsString(*Extension);
    Table.FieldByName("PhoneDescription").SetAsString(Description);
    Table.Post();
  };

  ForEachAdapterEmail(contact, [&](IXELT1Adapter_Email* email) {
    const std::string text = email->Get_Text();
    // Blank-only addresses are skipped. Otherwise the untrimmed text is stored.
    if (!Trim(text).empty()) addRow(text, "E-mail", nullptr);
  });

  for (auto& phone : Node.Phones) {
    const std::string extension = phone->Get_Extension();
    if (phone->Get_Text().empty() && extension.empty()) continue;
    std::string number;
    // The number is stored as FormatUSPhoneDashed renders it. Later lookups compare that formatted
    // text.
    FormatUSPhoneDashed(phone->Get_Base(), 1, number);
    addRow(number, PhoneDescription(phone->Get_PhoneType()), &extension);
  }
}

void TResumateExporter::ExportCompany(TXELT1_MovableAddressContactNode& Node, int32_t& CompanyId) {
  CompanyId = 0;
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  const std::string name = contact->Get_CompanyName();
  if (name.empty()) return;
  ado::TADOTable& t = *Company;
  // Companies are matched by name alone, so two contacts with the same company name end on one
  // row.
  const bool existing = t.Locate("Name", {Variant(name)});
  std::string userId;
  if (existing) {
    t.Edit();
  } else {
    t.Append();
    t.FieldByName("Name").SetAsString(name);
    // Only new rows get a UserId from the connector. An empty result leaves the column unset.
    Connector->NextCompanyUserId(userId);
    if (!userId.empty()) t.FieldByName("UserId").SetAsString(userId);
  }
  const std::string sic = contact->Get_SIC();
  if (!sic.empty()) t.FieldByName("Text4").SetAsString(sic);
  WriteFirstAddress(t, Node, existing);
  std::string year;
  GetYearEstablished(contact, true, year);
  if (!year.empty()) t.FieldByName("Text8").SetAsString(year);
  std::string employees, count;
  GetEmployees(contact, employees);
  // Only the whole number extracted from the employees text is stored. Nothing is written when
  // there is none.
  ExtractWholeNumber(employees, count);
  if (!count.empty()) t.FieldByName("Text6").SetAsString(count);
  std::string revenue;
  if (GetDollarRevenue(contact, revenue)) t.FieldByName("Text5").SetAsString(revenue);
  // Date4 is refreshed on every export. Date1 is set once, when the row is created.
  t.FieldByName("Date4").SetAsDateTime(ExportTime);
  if (!existing) t.FieldByName("Date1").SetAsDateTime(ExportTime);
  t.Post();
  // An edited row already carries its key. An appended row gets its key from the database, so the
  // key is read back after the post.
  CompanyId = existing ? t.FieldByName("CompanyID").AsInteger() : ReadBackKey(t, "CompanyID", "Name", {Variant(name)});

  WritePhoneRows(*CompanyPhone, "CompanyId", CompanyId, Node, existing);
  CompaniesExported++;
}

void TResumateExporter::ExportPerson(TXELT1_MovableAddressContactNode& Node, int32_t CompanyId) {
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  const std::string last = contact->Get_LastName();
  const std::string first = contact->Get_FirstName();
  ado::TADOTable& t = *Person;
  // A person without company is stored without one; such a row is found again whether the
  // database gave the column 0 or left it empty.
  bool existing = t.Locate("LastName;FirstName;CompanyID", {Variant(last), Variant(first), Variant(static_cast<int>(CompanyId))});
  // The second lookup, with a null company, finds standalone rows whose CompanyID column was left
  // empty.
  if (!existing && CompanyId == 0)
    existing = t.Locate("LastName;FirstName;CompanyID", {Variant(last), Variant(first), Variant::Null()});
  if (existing) {
    t.Edit();
  } else {
    // Names are written only on new rows; an existing row already matched on them. The middle name
    // of an existing row is never updated.
    t.Append();
    t.FieldByName("FirstName").SetAsString(first);
    t.FieldByName("MiddleName").SetAsString(contact->Get_MiddleName());
    t.FieldByName("LastName").SetAsString(last);
    std::string userId;
    Connector->NextPersonUserId(userId);
    if (!userId.empty()) t.FieldByName("UserId").SetAsString(userId);
    // A standalone person keeps CompanyID null, which is why the read-back below looks for a null
    // company.
    if (CompanyId != 0) t.FieldByName("CompanyID").SetAsInteger(CompanyId);
  }
  WriteFirstAddress(t, Node, existing);
  const std::string title = contact->Get_Title();
  if (!title.empty()) t.FieldByName("Text2").SetAsString(title);
  if (!existing) t.FieldByName("Date1").SetAsDateTime(ExportTime);
  t.FieldByName("Date2").SetAsDateTime(ExportTime);
  std::string salary;
  GetSalaryCurrent(contact, salary);
  if (!salary.empty()) t.FieldByName("Text5").SetAsString(salary);
  TStringList degrees;
  // Only the first degree of the list is stored.
  if (GetSchoolDegrees(contact, degrees)) t.FieldByName("Text6").SetAsString(degrees.Strings(0));
  t.Post();
  const int32_t personId =
      existing ? t.FieldByName("PersonId").AsInteger()
               : ReadBackKey(t, "PersonId", "LastName;FirstName;CompanyID",
                             {Variant(last), Variant(first),
                              CompanyId != 0 ? Variant(static_cast<int>(CompanyId)) : Variant::Null()});

  WritePhoneRows(*PersonPhone, "PersonId", personId, Node, existing);

  std::string experience, education, skills, resume;
  GetResumeExperienceText(contact, experience);
  GetResumeEducationText(contact, education);
  GetResumeSkillsText(contact, skills);
  GetResumeText(contact, resume);
  const std::pair<const char*, const std::string&> memos[] = {
      {"Experience [Velmora]", experience},
      {"Education [Velmora]", education},
      {"Skills [Velmora]", skills},
      {"Resume Text [Velmora]", resume},
  };
  // An empty resume text writes nothing. It also leaves any memo stored earlier under that title
  // as it is.
  for (const auto& [memoTitle, text] : memos)
    if (!text.empty()) WriteResumeMemo(personId, memoTitle, text);
  PeopleExported++;
}

void TResumateExporter::WriteResumeMemo(int32_t PersonId, const std::string& Title, const std::string& Text) {
  ado::TADOTable& t = *PersonMemo;
  // There is one memo row per person and title, so a re-export overwrites the memo's text.
  if (t.Locate("PersonId;Title", {Variant(static_cast<int>(PersonId)), Variant(Title)})) {
    t.Edit();
  } else {
    t.Append();
    t.FieldByName("PersonId").SetAsInteger(PersonId);
    t.FieldByName("Title").SetAsString(Title);
  }
  t.FieldByName("Memo").SetAsString(Text);
  t.Post();
}
