/*
 * Turns an export's contacts into rows of chosen columns for row-based targets.
 * TCustomGridExporterBase walks the adapter list: each company, then each of its people. FillTuple
 * flattens a contact into named TContactTuple fields, and FillRow maps those fields to one cell
 * per configured column. The target's StartOutput, WriteHeaderRow, WriteRow and FinishOutput are
 * called in that order. TGenericRowBasedExporter walks a contact tree instead and hands each
 * record and its row number to WriteRow. Both build their column list in BeginExport, before
 * LoadSettings, and drop it in Cleanup. InitExporterGridBase registers the three destination
 * names.
 */
#include "exporter/targets/files/Exporter_GridBase.h"

#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/Tova_FieldIDs.h"
#include "exporter/core/LegacyTypes.h"

TStringEnum* seDestinationFile = nullptr;
TStringEnum* seDestinationTextFile = nullptr;
TStringEnum* seDestinationClipboard = nullptr;

// The three destination globals are nullptr until this runs.
void InitExporterGridBase() {
  GetStringEnum(seDestinationFile, "File");
  GetStringEnum(seDestinationTextFile, "Text File");
  GetStringEnum(seDestinationClipboard, "Clipboard");
}

namespace {

// Returns empty text when the list is null, the index is not below Count(), or no item comes back.
std::string ItemText(const TInterfaceRef<IXELT1Adapter_EmailList>& List, int32_t Index) {
  TInterfaceRef<IXELT1Adapter_Email> item;
  if (List && Index < List->Count()) List->Item(Index, item);
  return item ? item->Get_Text() : std::string();
}

// Every CR and every LF becomes one space, so a cell stays on its line.
std::string OneLine(std::string Text) {
  for (char& c : Text)
    if (c == '\r' || c == '\n') c = ' ';
  return Text;
}

// Returns empty text when the contact gives no custom-field list.
std::string CustomFieldValue(IXELT1Adapter_Contact* Contact, const std::string& Name) {
  TInterfaceRef<IXELT1Adapter_NameValueList> list;
  GetAdapterCustomFields(Contact, list);
  std::string value;
  if (list) list->GetValue(Name, value);
  return value;
}

}  // namespace

// ---- TTupleExporterBase -----------------------------------------------------------------------

std::string TTupleExporterBase::TransformValue(std::string_view Value) { return std::string(Value); }

// The record type comes from ContactType alone: 1 gives "Company", any other value gives
// "Contact". The counters at the end, however, go by the names. Only the first two emails are
// kept.
void TTupleExporterBase::FillTuple(IXELT1Adapter_Contact* Contact, TContactTuple& Tuple) {
  TContactTuple& t = Tuple;
  t.RecordType = TransformValue(Contact->Get_ContactType() == 1 ? "Company" : "Contact");
  t.Position = TransformValue(std::to_string(Contact->Get_Position()));
  t.FullName = TransformValue(Contact->Get_FullName());
  t.NamePrefix = TransformValue(Contact->Get_NamePrefix());
  t.FirstName = TransformValue(Contact->Get_FirstName());
  t.MiddleName = TransformValue(Contact->Get_MiddleName());
  t.LastName = TransformValue(Contact->Get_LastName());
  t.NameSuffix = TransformValue(Contact->Get_NameSuffix());
  t.CompanyName = TransformValue(Contact->Get_CompanyName());
  t.Title = TransformValue(Contact->Get_Title());
  t.Department = TransformValue(Contact->Get_Department());
  t.Website = TransformValue(Contact->Get_Website());
  t.Context = TransformValue(Contact->Get_Context());
  t.Notes = TransformValue(Contact->Get_Notes());
  t.Biography = TransformValue(Contact->Get_Biography());
  t.User1 = TransformValue(Contact->Get_User1());
  t.User2 = TransformValue(Contact->Get_User2());
  t.User3 = TransformValue(Contact->Get_User3());
  t.User4 = TransformValue(Contact->Get_User4());
  t.SIC = TransformValue(Contact->Get_SIC());
  t.SourceURL = TransformValue(Contact->Get_SourceURL());

  const TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  const int32_t emailCount = emails ? emails->Count() : 0;
  if (emailCount >= 1) t.Email = ItemText(emails, 0);
  if (emailCount >= 2) t.Email2 = ItemText(emails, 1);

  // Each phone fills the first empty field of its kind; the first eight are also kept in order,
  // to be listed default phones first.
  const TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  const int32_t phoneCount = phones ? phones->Count() : 0;
  std::string scratch[TupleMaxPhones];
  int32_t scratchKinds[TupleMaxPhones] = {};
  int32_t kept = 0;
  // Types 1 to 6 each fill one named field, and the first number wins. Type 0 and any unlisted
  // type fill Phone, then Phone2, then Phone3. A fourth such number reaches only the ordered list.
  for (int32_t i = 0; i < phoneCount; ++i) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i, phone);
    if (!phone) continue;
    const int32_t kind = phone->Get_PhoneType();
    const std::string text = TransformValue(phone->Get_Text());
    const auto fill = [&text](std::string& field) {
      if (field.empty()) field = text;
    };
    switch (kind) {
      case 1: fill(t.Fax); break;
      case 2: fill(t.CellPhone); break;
      case 3: fill(t.WorkPhone); break;
      case 4: fill(t.Pager); break;
      case 5: fill(t.VoiceMail); break;
      case 6: fill(t.HomePhone); break;
      default:
        if (t.Phone.empty()) t.Phone = text;
        else if (t.Phone2.empty()) t.Phone2 = text;
        else if (t.Phone3.empty()) t.Phone3 = text;
        break;
    }
    if (kept < TupleMaxPhones) {
      scratch[kept] = text;
      scratchKinds[kept] = kind;
      ++kept;
    }
  }
  t.PhoneCount = 0;
  // Pass 0 takes type-0 phones and pass 1 all others, each in arrival order. Types [3, 0, 2, 0]
  // are listed as 0, 0, 3, 2.
  for (int pass = 0; pass < 2; ++pass)
    for (int32_t i = 0; i < kept; ++i)
      if ((scratchKinds[i] == 0) == (pass == 0)) {
        t.Phones[t.PhoneCount] = scratch[i];
        t.PhoneTypes[t.PhoneCount] = scratchKinds[i];
        ++t.PhoneCount;
      }
  // When only a home phone "555" was given, Phone becomes "555" and then WorkPhone also becomes
  // "555".
  if (t.Phone.empty()) t.Phone = !t.WorkPhone.empty() ? t.WorkPhone : t.HomePhone;
  if (t.WorkPhone.empty() && !t.Phone.empty()) t.WorkPhone = t.Phone;

  const TInterfaceRef<IXELT1Adapter_AddressList> addresses = Contact->AddressList();
  const int32_t addressCount = addresses ? addresses->Count() : 0;
  const auto fillAddress = [&](int32_t index, std::string& whole, std::string& line1, std::string& line2,
                               std::string& city, std::string& state, std::string& zip, std::string& country) {
    TInterfaceRef<IXELT1Adapter_Address> a;
    addresses->Item(index, a);
    if (!a) return;
    line1 = a->Get_Line1();
    line2 = a->Get_Line2();
    city = a->Get_City();
    state = a->Get_State();
    zip = a->Get_Zip();
    country = a->Get_Country();
    whole = TransformValue(line1);
    if (!Trim(line2).empty()) whole = TransformValue(whole + " " + line2);
  };
  if (addressCount >= 1)
    fillAddress(0, t.Address, t.AddressLine1, t.AddressLine2, t.City, t.State, t.ZipCode, t.Country);
  if (addressCount >= 2)
    fillAddress(1, t.Address2, t.Address2Line1, t.Address2Line2, t.City2, t.State2, t.ZipCode2, t.Country2);

  // Company columns are filled only for a company. A person gets its company's values later, from
  // FillRow.
  const bool company = Contact->Get_ContactType() == 1;
  t.CompanyAddress = company ? t.Address : std::string();
  t.CompanyAddressLine1 = company ? t.AddressLine1 : std::string();
  t.CompanyAddressLine2 = company ? t.AddressLine2 : std::string();
  t.CompanyCity = company ? t.City : std::string();
  t.CompanyState = company ? t.State : std::string();
  t.CompanyZipCode = company ? t.ZipCode : std::string();
  t.CompanyCountry = company ? t.Country : std::string();
  t.CompanyWebsite = company ? t.Website : std::string();
  t.CompanyPhone = company ? t.Phone : std::string();
  t.CompanyFax = company ? t.Fax : std::string();

  // A row counts as a person when it has no company name or has a full name. So a company record
  // that carries a full name counts as a person.
  if (t.CompanyName.empty() || !t.FullName.empty()) ++PeopleExported;
  else ++CompaniesExported;
}

// ---- TCustomGridExporterBase ------------------------------------------------------------------

void TCustomGridExporterBase::BeginExport() {
  // AllowCustomFields is set on the new list before LoadSettings runs. The list replaces any list
  // made earlier by SetLayoutText.
  TTupleExporterBase::BeginExport();
  Columns = std::make_unique<TExportGridColumnList>();
  Columns->AllowCustomFields = AllowsCustomFields();
  LoadSettings();
  Cells.clear();
}

void TCustomGridExporterBase::Cleanup() {
  TTupleExporterBase::Cleanup();
  Columns.reset();
  Cells.clear();
}

// Makes the list if it is missing, so layout text can be given before a run. BeginExport still
// replaces that list with a fresh one.
void TCustomGridExporterBase::SetLayoutText(std::string_view Text) {
  if (!Columns) Columns = std::make_unique<TExportGridColumnList>();
  Columns->LoadFromText(Text);
}

// Copies all ten company fields, overwriting the person's own values even with empty ones.
void TContactTuple::TakeCompanyColumns(const TContactTuple& Company) {
  CompanyAddress = Company.CompanyAddress;
  CompanyAddressLine1 = Company.CompanyAddressLine1;
  CompanyAddressLine2 = Company.CompanyAddressLine2;
  CompanyCity = Company.CompanyCity;
  CompanyState = Company.CompanyState;
  CompanyZipCode = Company.CompanyZipCode;
  CompanyCountry = Company.CompanyCountry;
  CompanyWebsite = Company.CompanyWebsite;
  CompanyPhone = Company.CompanyPhone;
  CompanyFax = Company.CompanyFax;
}

// A person inherits the company name, website and SIC only where its own are empty. The company
// columns are always taken from the company tuple.
void TCustomGridExporterBase::FillRow(IXELT1Adapter_Contact* Contact, IXELT1Adapter_Contact* Company,
                                      const TContactTuple* CompanyTuple, TContactTuple& Tuple) {
  FillTuple(Contact, Tuple);
  TContactTuple& t = Tuple;
  if (CompanyTuple) {
    const TContactTuple& c = *CompanyTuple;
    if (t.CompanyName.empty()) t.CompanyName = c.CompanyName;
    if (t.Website.empty()) t.Website = c.Website;
    if (t.SIC.empty()) t.SIC = c.SIC;
    t.TakeCompanyColumns(c);
  }
  const std::string rowPhone[3] = {t.PhoneCount > 0 ? t.Phones[0] : std::string(),
                                   t.PhoneCount > 1 ? t.Phones[1] : std::string(),
                                   t.PhoneCount > 2 ? t.Phones[2] : std::string()};
  // The tuple fields of ids 1 to 57 in id order; the phone ids take the row's phones.
  const std::string* const byId[58] = {
      nullptr,          &t.Position,     &t.RecordType,   &t.FullName,      &t.NamePrefix,   &t.FirstName,
      &t.MiddleName,    &t.LastName,     &t.NameSuffix,   &t.CompanyName,   &t.Title,        &t.Department,
      &t.Email,         &t.Email2,       &t.Address,      &t.AddressLine1,  &t.AddressLine2, &t.City,
      &t.State,         &t.ZipCode,      &t.Country,      &t.Address2,      &t.Address2Line1, &t.Address2Line2,
      &t.City2,         &t.State2,       &t.ZipCode2,     &t.Country2,      &rowPhone[0],    &rowPhone[1],
      &rowPhone[2],     &t.HomePhone,    &t.Fax,          &t.CellPhone,     &t.Pager,        &t.VoiceMail,
      &t.WorkPhone,     &t.Website,      &t.Context,      &t.Notes,         &t.Biography,    &t.User1,
      &t.User2,         &t.User3,        &t.User4,        nullptr,          &t.SIC,          &t.SourceURL,
      &t.CompanyAddress, &t.CompanyAddressLine1, &t.CompanyAddressLine2, &t.CompanyCity, &t.CompanyState,
      &t.CompanyZipCode, &t.CompanyCountry, &t.CompanyPhone, &t.CompanyFax, &t.CompanyWebsite};
  // Cells is rebuilt per contact and always ends with one cell per configured column. A column
  // whose id matches no branch, such as a non-custom id 0, gets an empty cell.
  Cells.clear();
  const int32_t count = Columns ? Columns->Count() : 0;
  for (int32_t i = 0; i < count; ++i) {
    const TExportGridColumn* column = Columns->Items(i);
    const int32_t id = column->FieldId();
    std::string cell;
    // Dispatch order matters. Id 45, whose table slot is nullptr, is read from the extended field
    // "Score" before the table is used. The listed company ids are tested before the wider 58 to
    // 101 range.
    if (id == 0 && column->IsCustom()) {
      cell = CustomFieldValue(Contact, column->FieldName());
    } else if (id == 45) {
      cell = GetExtendedFieldValue(Contact, "Score");
    } else if (id >= 1 && id <= 57) {
      // Ids 28 to 30 take the first three phones of the ordered list (type 0 first), not Phone,
      // Phone2 and Phone3.
      cell = *byId[id];
    } else if ((id >= 64 && id <= 68) || id == 88 || id == 89 || id == 92) {
      // Company facts a person may leave to its company.
      cell = GetExtendedFieldOrParent(Contact, Company, FieldNameOfId(id));
    } else if (id >= 58 && id <= 101) {
      cell = GetExtendedFieldValue(Contact, FieldNameOfId(id));
    }
    Cells.push_back(OneLine(std::move(cell)));
  }
}

// Order: StartOutput, an optional header row, then each top-level contact followed by its people,
// then FinishOutput. FinishOutput runs after a cancel as well as after a full walk.
void TCustomGridExporterBase::Export() {
  TTupleExporterBase::Export();
  DoStage(esExporting, true);
  FProgressPosition = 0;
  StartOutput();
  if (WriteHeaders) WriteHeaderRow();
  const int32_t count = AdapterList ? AdapterList->Count() : 0;
  for (int32_t i = 0; i < count; ++i) {
    IXELT1Adapter_ContactRef contact;
    AdapterList->Item(i, contact);
    TContactTuple tuple;
    // The tuple is filled even when the contact's own row is not written, because its people take
    // their company columns from it.
    FillRow(contact.Get(), nullptr, nullptr, tuple);
    TInterfaceRef<IXELT1Adapter_ContactList> people = contact->ContactList();
    const int32_t peopleCount = people ? people->Count() : 0;
    // A reference-only contact, or a company with people while companies are off, is not written,
    // and the company count is lowered again. Its people are still written.
    if (contact->Get_ReferenceOnly()) --CompaniesExported;
    else if (!ExportCompanies && contact->Get_ContactType() == 1 && peopleCount > 0) --CompaniesExported;
    else WriteRow();
    for (int32_t j = 0; j < peopleCount; ++j) {
      IXELT1Adapter_ContactRef person;
      people->Item(j, person);
      TContactTuple personTuple;
      FillRow(person.Get(), contact.Get(), &tuple, personTuple);
      WriteRow();
      DoProgress(++FProgressPosition, ProgressKindRecords);
    }
    DoProgress(++FProgressPosition, ProgressKindRecords);
    // Cancelling is checked only after a contact and all its people are done, so a company's
    // people are never split.
    if (!CheckContinue()) break;
  }
  FinishOutput();
}

// ---- TGenericRowBasedExporter -----------------------------------------------------------------

void TGenericRowBasedExporter::BeginExport() {
  TExporterBase::BeginExport();
  Columns = std::make_unique<TExportGridColumnList>();
  Columns->AllowCustomFields = AllowsCustomFields();
  LoadSettings();
}

void TGenericRowBasedExporter::Cleanup() {
  TExporterBase::Cleanup();
  Columns.reset();
}

// The tree is told to create TGenericRowBasedContact records. A null tree goes to the base
// unchanged.
void TGenericRowBasedExporter::SetContactTree(TTovaContactTree* Tree) {
  if (Tree) Tree->RecordClass = &CreateTovaContactOf<TGenericRowBasedContact>;
  TExporterBase::SetContactTree(Tree);
}

void TGenericRowBasedExporter::SetLayoutText(std::string_view Text) {
  if (!Columns) Columns = std::make_unique<TExportGridColumnList>();
  Columns->LoadFromText(Text);
}

// A custom column is looked up by name, any other column by field id.
std::string TGenericRowBasedExporter::CellValue(const TTovaContact* Contact, const TExportGridColumn* Column) {
  std::string value;
  if (Column->IsCustom()) value = Contact->CustomFields.GetValue(Column->FieldName());
  else GetContactFieldById(Contact, Column->FieldId(), value);
  return value;
}

// Row numbers count only written records, from 0. Skipped records still get the cancel check. A
// cancel ends the walk with FinishOutput(true); a full walk ends with FinishOutput(false).
void TGenericRowBasedExporter::Export() {
  TExporterBase::Export();
  DoStage(esExporting, true);
  StartOutput();
  if (WriteHeaders) WriteHeaderRow();
  int32_t row = 0;
  int32_t position = 0;
  const int32_t count = ContactTree ? ContactTree->Count() : 0;
  for (int32_t i = 0; i < count; ++i) {
    TTovaContact* record = ContactTree->GetContact(i);
    const bool skip = record->ReferenceOnly || (!ExportCompanies && record->IsCompany && record->ChildCount() > 0);
    if (!skip) {
      WriteRow(record, row++);
      if (record->IsCompany) ++CompaniesExported;
      else ++PeopleExported;
      DoProgress(++position, ProgressKindRecords);
    }
    if (!CheckContinue()) {
      FinishOutput(true);
      return;
    }
  }
  FinishOutput(false);
}
