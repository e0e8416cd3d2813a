/*
 * Writes exported companies and people as new rows into OnContact tables through pooled ADO
 * tables. BeginExport must run first: it connects, checks the login and the export right, and
 * fills the shared Database pointer, login user, company type and the four selection lists that
 * every later row reads. Export hands companies and people to ExportCompany and ExportPerson. Each
 * of those posts its main row through OncWriteRow, then attaches detail rows keyed by the new id:
 * addresses, e-mail addresses, phones, notes, web addresses, and one row per selected campaign,
 * source, list and user. Each company or person takes one timestamp for all of its rows, and
 * Cleanup empties the selection lists.
 */
#include "exporter/targets/crm/Exporter_Oncontact.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "components/records/zanPhoneFormat.h"
#include "exporter/core/CompanyFirstExport.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_LocationRoutines.h"
#include "exporter/core/XELTTargetClock.h"
#include "platform/ado/dataset.h"
#include "platform/automation/variant.h"

namespace {

// Only ASCII a to z are raised; every other byte passes through unchanged, and the copy taken by
// value is what gets returned.
std::string OncUpperAscii(std::string Text) {
  for (char& c : Text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return Text;
}

// Pieces of a stored selection: trimmed, upper-cased, empty pieces dropped.
std::vector<std::string> OncSplitSelection(const std::string& Text) {
  std::vector<std::string> list;
  SplitIntoStrings(Text, ';', list, sfTrim | sfUpperCase);
  return list;
}

// Linear scan that is true at the first SameText match and false for an empty list; it keeps the
// primary user from being added to SelectedUsers twice.
bool OncListHolds(const std::vector<std::string>& List, const std::string& Text) {
  for (const std::string& s : List)
    if (SameText(s, Text)) return true;
  return false;
}

// One new row: appended, filled and posted. A row that fails is cancelled, so that the pooled
// table does not post it again with the next row.
void OncWriteRow(ado::TADOTable* Table, const std::function<void()>& Fill) {
  // Append comes before Fill, so every field Fill sets lands in the new row; the exception is
  // rethrown after Cancel, so the caller still sees the failure.
  Table->Append();
  try {
    Fill();
    Table->Post();
  } catch (...) {
    Table->Cancel();
    throw;
  }
}

// Letter groups map to the digits 1 to 6. H and W give -1, which SoundexCode treats as
// transparent. Vowels, Y and non-letters give 0, which ends a run so the same digit can repeat
// after them. Lower case is folded first.
int OncSoundexScore(char c) {
  switch (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) {
    case 'B': case 'F': case 'P': case 'V': return 1;
    case 'C': case 'G': case 'J': case 'K': case 'Q': case 'S': case 'X': case 'Z': return 2;
    case 'D': case 'T': return 3;
    case 'L': return 4;
    case 'M': case 'N': return 5;
    case 'R': return 6;
    case 'H': case 'W': return -1;
    default: return 0;
  }
}

// A null list counts as zero, so callers can test a list the adapter did not return without a
// separate null check.
int32_t OncCount(IXELT1Adapter_AddressList* List) { return List ? List->Count() : 0; }
int32_t OncCount(IXELT1Adapter_PhoneList* List) { return List ? List->Count() : 0; }
int32_t OncCount(IXELT1Adapter_EmailList* List) { return List ? List->Count() : 0; }

}  // namespace

TOncontactExporter::TOncontactExporter() = default;

TOncontactExporter::~TOncontactExporter() = default;

// ---- Value rules ----

std::string TOncontactExporter::SoundexCode(const std::string& Text, int Length) {
  // Trace of "Robert" with Length 4: R starts the code and seeds previous with 6; o scores 0 and
  // resets previous; b adds 1; e resets; r adds 6; t adds 3, and the code "R163" is full, which
  // stops the loop.
  if (Text.empty()) return "";
  // The first character is kept as written apart from a to z being upper-cased. Its own score
  // seeds previous, so a following letter of the same group adds no digit: "Pfister" skips the f
  // after P and gives "P236".
  std::string code(1, Text[0] >= 'a' && Text[0] <= 'z' ? static_cast<char>(Text[0] - 'a' + 'A') : Text[0]);
  int previous = OncSoundexScore(Text[0]);
  for (size_t i = 1; i < Text.size() && static_cast<int>(code.size()) < Length; i++) {
    const int score = OncSoundexScore(Text[i]);
    if (score > 0 && score != previous) code += static_cast<char>('0' + score);
    // A -1 (H or W) leaves previous untouched, so the letters on either side merge: in "Ashcraft"
    // the c after "sh" is dropped and the result is "A261". A 0 resets previous, so a repeat
    // separated by a vowel is coded again.
    if (score != -1) previous = score;
  }
  while (static_cast<int>(code.size()) < Length) code += '0';
  return code;
}

std::string TOncontactExporter::PaddedSoundex(const std::string& Text, int Length) {
  // SoundexCode already pads any non-empty text, so this loop only changes the result for an empty
  // text, which comes back as Length zeros, e.g. "0000" for Length 4.
  std::string code = SoundexCode(Text, Length);
  while (static_cast<int>(code.size()) < Length) code += '0';
  return code;
}

void TOncontactExporter::SplitListCode(const std::string& Entry, std::string& ListCode, std::string& SubgroupCode) {
  // Only the first colon splits: "NEWS : EAST" gives list "NEWS" and subgroup "EAST", and "A:B:C"
  // gives "A" and "B:C". An entry without a colon is taken whole and untrimmed, with an empty
  // subgroup.
  const size_t colon = Entry.find(':');
  if (colon == std::string::npos) {
    ListCode = Entry;
    SubgroupCode.clear();
    return;
  }
  ListCode = Trim(Entry.substr(0, colon));
  SubgroupCode = Trim(Entry.substr(colon + 1));
}

std::string TOncontactExporter::SalutationCode(const std::string& Prefix) const {
  // For "Mr." this yields "MR": upper-casing and CollapseBlanks run first, then the period is
  // filtered out.
  const std::string collapsed = CollapseBlanks(OncUpperAscii(Prefix));
  std::string code;
  for (char c : collapsed)
    if ((c >= 'A' && c <= 'Z') || c == ' ') code += c;
  // Without a database, or when OnContact has no such salutation, the result is empty, so
  // ExportPerson leaves salutation_code unset.
  if (!Database || !Database->SalutationExists(code)) return "";
  return code;
}

void TOncontactExporter::NormalizeStateCountry(std::string& State, std::string& Country) const {
  std::string standardState, countryName;
  // Both outputs of NormalizeStateAndCountry replace the inputs. State takes the standard state
  // text, and Country becomes OnContact's code for the normalized country name, or empty when
  // there is no database.
  NormalizeStateAndCountry(State, Country, false, standardState, countryName);
  State = standardState;
  Country = Database ? Database->CountryCodeFor(countryName) : std::string();
}

void TOncontactExporter::SplitPhone(IXELT1Adapter_Phone* Phone, bool IsCompany, std::string& TypeCode,
                                    std::string& Extension, std::string& Number, std::string& AreaCode,
                                    std::string& CountryPrefix) const {
  // Phone type numbers 1 to 6 map to fixed OnContact type codes; any other number becomes
  // COMPANYMAI for a company phone and PRIMARY for a person's phone.
  switch (Phone->Get_PhoneType()) {
    case 1: TypeCode = "BUSINESSFA"; break;
    case 2: TypeCode = "MOBILE"; break;
    case 3: TypeCode = "BUSINESS"; break;
    case 4: TypeCode = "PAGER"; break;
    case 5: TypeCode = "OTHER"; break;
    case 6: TypeCode = "HOME"; break;
    default: TypeCode = IsCompany ? "COMPANYMAI" : "PRIMARY"; break;
  }
  std::string text, extension;
  SplitPhoneExtension(Phone->Get_Text(), text, extension);
  // When the chosen code is missing from OnContact, the first of BUSINESS, PRIMARY and OTHER that
  // exists replaces it. If none exists, or there is no database, TypeCode ends up empty and
  // ExportPhones leaves phone_type_code unset.
  if (!Database || !Database->PhoneTypeExists(TypeCode)) {
    std::string fallback;
    for (const char* candidate : {"BUSINESS", "PRIMARY", "OTHER"})
      if (Database && Database->PhoneTypeExists(candidate)) {
        fallback = candidate;
        break;
      }
    TypeCode = fallback;
  }
  int position = 1;
  int code = 0;
  // The code treats position as 1-based: the text after a parsed prefix is read from index
  // position - 1.
  const bool found = XELT::ParsePhoneCountryPrefix(text, position, code, 0);
  // A prefix other than 1 keeps the remainder as written, with no area code and no stripping of
  // punctuation.
  if (found && code != 1) {
    CountryPrefix = std::to_string(code);
    AreaCode.clear();
    Number = position - 1 < static_cast<int>(text.size()) ? text.substr(static_cast<size_t>(position - 1)) : "";
  } else {
    CountryPrefix = "1";
    const size_t from = found ? static_cast<size_t>(position - 1) : 0;
    std::string digits;
    for (size_t i = from; i < text.size(); i++)
      if (text[i] >= '0' && text[i] <= '9') digits += text[i];
    if (digits.size() < 8) {
      AreaCode.clear();
      Number = digits;
    } else {
      AreaCode = digits.substr(0, 3);
      Number = digits.substr(3);
    }
  }
  // The extension comes from SplitPhoneExtension on the raw text, before any prefix parsing.
  Extension = extension;
}

// ---- Column helpers ----

void TOncontactExporter::StampRow(ado::TADOTable* Table, double Now) {
  // The creation and update columns get the same time and user. assignment_date is looked up with
  // FindField, so tables without that column are still stamped.
  Table->FieldByName("creation_date").SetAsDateTime(Now);
  Table->FieldByName("created_by_user_code").SetAsString(LoginUser);
  Table->FieldByName("updated_date").SetAsDateTime(Now);
  Table->FieldByName("updated_by_user_code").SetAsString(LoginUser);
  if (ado::TField* f = Table->FindField("assignment_date")) f->SetAsDateTime(Now);
}

void TOncontactExporter::SetIfNotEmpty(ado::TADOTable* Table, const std::string& Column, const std::string& Text) {
  // An empty text writes nothing, leaving the column as Append left it.
  if (!Text.empty()) Table->FieldByName(Column).SetAsString(Text);
}

void TOncontactExporter::SetSoundexColumn(ado::TADOTable* Table, const std::string& ColumnName,
                                          const std::string& Text) {
  // The column's own size is the soundex length, so a 4-wide column holds "R163" for "Robert" and
  // "0000" for an empty text.
  ado::TField& field = Table->FieldByName(ColumnName);
  field.SetAsString(PaddedSoundex(Text, field.Size()));
}

void TOncontactExporter::ReportProgress() {
  // Incremented before reporting, so the first company or person reports 1.
  Position++;
  DoProgress(Position, ProgressKindRecords);
}

// ---- Begin and clean-up ----

void TOncontactExporter::BeginExport() {
  // The settings must be the OnContact configuration; every value below is read from it.
  auto* config = dynamic_cast<TOnContactExportConfiguration*>(TargetConfiguration);
  if (!config) RaiseInvalidSettingsType();
  ServerName = config->Server->Value;
  DatabaseName = config->DatabaseName->Value;
  // The login is upper-cased once here and reused for CheckLogin, the rights check, every stamped
  // row's user code and the primary_flag choice in ExportCodeRows.
  LoginUser = OncUpperAscii(config->U->Value);
  // A connection failure is rethrown as ETovaConnector carrying the server name and the original
  // message.
  try {
    Database = GetOnContactDatabase(ServerName, DatabaseName);
  } catch (const std::exception& e) {
    throw ETovaConnector("An error occurred while attempting to connect to server " + ServerName + ":\r\n" +
                         std::string(e.what()));
  }
  CorporateMode = Database->CorporateMode;
  if (!Database->CheckLogin(LoginUser, config->P->Password))
    throw ETovaConnector("Incorrect username or password");
  // Export is refused unless the user's rights include the RightExport bit.
  if ((Database->GetUserRights(LoginUser) & RightExport) == 0)
    throw ETovaConnector("Export rights for this user have been disabled.\r\nSee your system administrator.");

  CompanyTypeCode = OncUpperAscii(config->CompanyType->Value);
  // An unknown company type is dropped, so ExportCompany leaves company_type_code unset rather
  // than writing a code OnContact lacks.
  if (!Database->CompanyTypeExists(CompanyTypeCode)) CompanyTypeCode.clear();

  // Each list is cleared first so a repeated BeginExport does not add to the earlier selections.
  // Only codes that exist in OnContact are kept, in stored order.
  SelectedCampaigns.clear();
  for (const std::string& code : OncSplitSelection(config->Campaigns->Text))
    if (Database->CampaignExists(code)) SelectedCampaigns.push_back(code);

  SelectedUsers.clear();
  for (const std::string& code : OncSplitSelection(config->Users->Text))
    if (Database->UserCodes.IndexOf(code) >= 0) SelectedUsers.push_back(code);

  // A primary user unknown to OnContact is cleared. A known one is appended to SelectedUsers when
  // not already there, so it gets a user row under each company and person.
  PrimaryUserCode = OncUpperAscii(Trim(config->PrimaryUser->Value));
  if (!PrimaryUserCode.empty()) {
    if (Database->UserCodes.IndexOf(PrimaryUserCode) < 0) PrimaryUserCode.clear();
    else if (!OncListHolds(SelectedUsers, PrimaryUserCode)) SelectedUsers.push_back(PrimaryUserCode);
  }

  SelectedSources.clear();
  for (const std::string& code : OncSplitSelection(config->Sources->Text))
    if (Database->SourceExists(code)) SelectedSources.push_back(code);

  SelectedListCodes.clear();
  // The whole entry, colon and subgroup included, is kept; ExportCodeRows splits it again when
  // writing.
  for (const std::string& entry : OncSplitSelection(config->ListCodes->Text)) {
    std::string list, subgroup;
    SplitListCode(entry, list, subgroup);
    if (Database->ListCodeExists(list, subgroup)) SelectedListCodes.push_back(entry);
  }
}

void TOncontactExporter::Cleanup() {
  // Only the selection lists are emptied; Database and the other fields keep their values until
  // the next BeginExport.
  SelectedCampaigns.clear();
  SelectedUsers.clear();
  SelectedSources.clear();
  SelectedListCodes.clear();
}

// ---- The export ----

void TOncontactExporter::Export() {
  // Progress restarts at zero for each run. The person callback ignores its fourth argument and
  // passes only the company id, the person and the id to fill.
  Position = 0;
  // An empty item under a company is asked after as a person is.
  ExportCompaniesThenPeople(*this, AdapterList.Get(), true, std::bind_front(&TOncontactExporter::ExportCompany, this),
                            [this](const std::string& CompanyId, IXELT1Adapter_Contact* Person, std::string& Id,
                                   IXELT1Adapter_Contact*) { ExportPerson(CompanyId, Person, Id); });
}

bool TOncontactExporter::FindCompany(IXELT1Adapter_Contact* Company, std::string& CompanyId, double Now) {
  // A company that is not reference-only but has, say, one phone goes straight to a new row, even
  // when its name already exists.
  if (Company->Get_ReferenceOnly() == 0 &&
      (OncCount(Company->AddressList().Get()) > 0 || OncCount(Company->PhoneList().Get()) > 0 ||
       OncCount(Company->EmailList().Get()) > 0))
    return false;
  ado::TADOTable* table = Database->CompanyTable();
  // The match is on the upper-cased name that ExportCompany writes into company_name_1_search; no
  // match means a new company is written.
  if (!table->Locate("company_name_1_search", {Variant(OncUpperAscii(Company->Get_CompanyName()))}, 0)) return false;
  CompanyId = table->FieldByName("company_id").AsString();
  const std::string website = Company->Get_Website();
  // A reused company gets its website only when no row with the same URL exists yet; its other
  // details are not touched.
  if (!website.empty())
    ExportWebAddress(website, Database->CompanyUrlTable(), "company_url_id", "company_id", CompanyId, Now, true);
  return true;
}

void TOncontactExporter::ExportCompany(IXELT1Adapter_Contact* Company, std::string& CompanyId) {
  // One timestamp covers the company row and all of its detail rows.
  const double now = TargetLocalOleDate();
  if (!FindCompany(Company, CompanyId, now)) {
    ado::TADOTable* table = Database->CompanyTable();
    // The id is drawn before the row is written so the detail rows below can refer to it.
    CompanyId = Database->NewRecordId(table, "company_id");
    const std::string name = Company->Get_CompanyName();
    OncWriteRow(table, [&] {
      table->FieldByName("company_id").SetAsString(CompanyId);
      table->FieldByName("company_name_1").SetAsString(name);
      // Upper-cased so FindCompany can locate this company by name.
      table->FieldByName("company_name_1_search").SetAsString(OncUpperAscii(name));
      SetSoundexColumn(table, "company_name_1_soundex", name);
      SetIfNotEmpty(table, "company_type_code", CompanyTypeCode);
      table->FieldByName("company_status_code").SetAsString("ACTIVE");
      table->FieldByName("duplicate_check").SetAsString("N");
      StampRow(table, now);
      table->FieldByName("status_updated_date").SetAsDateTime(now);
      table->FieldByName("status_updated_by_user_code").SetAsString(LoginUser);
      // Corporate mode also puts the website on the company row, when the table has that column.
      if (CorporateMode)
        if (ado::TField* web = table->FindField("web_address")) web->SetAsString(Company->Get_Website());
    });

    TInterfaceRef<IXELT1Adapter_AddressList> addresses = Company->AddressList();
    TInterfaceRef<IXELT1Adapter_PhoneList> phones = Company->PhoneList();
    TInterfaceRef<IXELT1Adapter_EmailList> emails = Company->EmailList();
    // Runs after OncWriteRow and edits the company table's current row, which is the company just
    // posted.
    if (CorporateMode && OncCount(addresses.Get()) > 0) CopyMainAddress(addresses.Get(), table);
    if (OncCount(addresses.Get()) > 0)
      ExportAddresses(addresses.Get(), Database->CompanyAddressTable(), "company_address_id", "company_id", CompanyId,
                      now);
    if (OncCount(emails.Get()) > 0)
      ExportEmails(emails.Get(), Database->CompanyEmailTable(), "company_email_id", "company_id", CompanyId, now);
    if (OncCount(phones.Get()) > 0)
      ExportPhones(phones.Get(), true, Database->CompanyPhoneTable(), "company_phone_id", "company_id", CompanyId,
                   now);
    const std::string notes = Company->Get_Notes();
    if (!notes.empty()) ExportNote(notes, Database->CompanyNoteTable(), "company_id", CompanyId, now);
    const std::string website = Company->Get_Website();
    if (!website.empty())
      ExportWebAddress(website, Database->CompanyUrlTable(), "company_url_id", "company_id", CompanyId, now, false);
    // Each selection yields one row per code under the new company; empty selections write
    // nothing.
    if (!SelectedCampaigns.empty())
      ExportCampaignRows(Database->CompanyCampaignTable(), "company_campaign_id", "company_id", CompanyId, now);
    if (!SelectedSources.empty())
      ExportSourceRows(Database->CompanySourceTable(), "company_source_id", "company_id", CompanyId, now);
    if (!SelectedListCodes.empty())
      ExportListRows(Database->CompanyListTable(), "company_list_id", "company_id", CompanyId, now);
    if (!SelectedUsers.empty())
      ExportUserRows(Database->CompanyUserTable(), "company_user_id", "company_id", CompanyId, now);
  }
  // Counted and reported whether the company was reused or newly written. A reused company gets no
  // detail rows beyond its website.
  CompaniesExported++;
  ReportProgress();
}

void TOncontactExporter::ExportPerson(const std::string& CompanyId, IXELT1Adapter_Contact* Person,
                                      std::string& ContactId) {
  const double now = TargetLocalOleDate();
  ado::TADOTable* table = Database->ContactTable();
  // As in ExportCompany, the id is drawn first so the link and detail rows can use it.
  ContactId = Database->NewRecordId(table, "contact_id");
  const std::string first = Person->Get_FirstName();
  const std::string last = Person->Get_LastName();
  const std::string title = Person->Get_Title();
  OncWriteRow(table, [&] {
    table->FieldByName("contact_id").SetAsString(ContactId);
    // The greeting is the first name.
    table->FieldByName("greeting").SetAsString(first);
    table->FieldByName("first_name").SetAsString(first);
    table->FieldByName("middle_name").SetAsString(Person->Get_MiddleName());
    table->FieldByName("last_name").SetAsString(last);
    table->FieldByName("suffix").SetAsString(Person->Get_NameSuffix());
    table->FieldByName("first_name_search").SetAsString(OncUpperAscii(first));
    table->FieldByName("last_name_search").SetAsString(OncUpperAscii(last));
    // Person soundex columns use a fixed length of 4, unlike SetSoundexColumn, which takes the
    // column size.
    table->FieldByName("first_name_soundex").SetAsString(SoundexCode(first, 4));
    table->FieldByName("last_name_soundex").SetAsString(SoundexCode(last, 4));
    // The title goes on the contact row only in corporate mode, but always on the link row below.
    if (CorporateMode)
      if (ado::TField* t = table->FindField("title")) t->SetAsString(title);
    SetIfNotEmpty(table, "salutation_code", SalutationCode(Person->Get_NamePrefix()));
    table->FieldByName("contact_status_code").SetAsString("ACTIVE");
    table->FieldByName("duplicate_check").SetAsString("N");
    StampRow(table, now);
    table->FieldByName("status_updated_date").SetAsDateTime(now);
    table->FieldByName("status_updated_by_user_code").SetAsString(LoginUser);
  });

  // People without a company get no link row.
  if (!CompanyId.empty()) {
    ado::TADOTable* links = Database->ContactCompanyTable();
    const std::string linkId = Database->NewRecordId(links, "contact_company_id");
    OncWriteRow(links, [&] {
      links->FieldByName("contact_company_id").SetAsString(linkId);
      links->FieldByName("contact_id").SetAsString(ContactId);
      links->FieldByName("company_id").SetAsString(CompanyId);
      links->FieldByName("title").SetAsString(title);
      // primary_flag is set to Y only when IsPrimaryCompanyLink says so; otherwise it is left as
      // Append left it.
      if (Database->IsPrimaryCompanyLink(CompanyId)) links->FieldByName("primary_flag").SetAsString("Y");
      StampRow(links, now);
    });
  }

  TInterfaceRef<IXELT1Adapter_AddressList> addresses = Person->AddressList();
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Person->PhoneList();
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Person->EmailList();
  // The link row was posted on a different table, so the contact table's current row is still the
  // contact just posted.
  if (CorporateMode && OncCount(addresses.Get()) > 0) CopyMainAddress(addresses.Get(), table);
  if (OncCount(addresses.Get()) > 0)
    ExportAddresses(addresses.Get(), Database->ContactAddressTable(), "contact_address_id", "contact_id", ContactId,
                    now);
  if (OncCount(emails.Get()) > 0)
    ExportEmails(emails.Get(), Database->ContactEmailTable(), "contact_email_id", "contact_id", ContactId, now);
  if (OncCount(phones.Get()) > 0)
    ExportPhones(phones.Get(), false, Database->ContactPhoneTable(), "contact_phone_id", "contact_id", ContactId,
                 now);
  const std::string notes = Person->Get_Notes();
  if (!notes.empty()) ExportNote(notes, Database->ContactNoteTable(), "contact_id", ContactId, now);
  // Notes and biography become two separate rows in the same note table, notes first.
  const std::string biography = Person->Get_Biography();
  if (!biography.empty()) ExportNote(biography, Database->ContactNoteTable(), "contact_id", ContactId, now);
  if (!SelectedCampaigns.empty())
    ExportCampaignRows(Database->ContactCampaignTable(), "contact_campaign_id", "contact_id", ContactId, now);
  if (!SelectedSources.empty())
    ExportSourceRows(Database->ContactSourceTable(), "contact_source_id", "contact_id", ContactId, now);
  if (!SelectedListCodes.empty())
    ExportListRows(Database->ContactListTable(), "contact_list_id", "contact_id", ContactId, now);
  if (!SelectedUsers.empty())
    ExportUserRows(Database->ContactUserTable(), "contact_user_id", "contact_id", ContactId, now);
  PeopleExported++;
  ReportProgress();
}

// ---- Detail rows ----

void TOncontactExporter::ExportAddresses(IXELT1Adapter_AddressList* Addresses, ado::TADOTable* Table,
                                         const std::string& IdColumn, const std::string& ParentColumn,
                                         const std::string& ParentId, double Now) {
  const int32_t count = Addresses->Count();
  // i counts every item, including skipped null ones, so sort_order can have gaps: items 0 and 2
  // present give sort orders 0 and 2.
  for (int32_t i = 0; i < count; i++) {
    TInterfaceRef<IXELT1Adapter_Address> address;
    Addresses->Item(i, address);
    if (!address) continue;
    const std::string id = Database->NewRecordId(Table, IdColumn);
    std::string state = address->Get_State();
    std::string country = address->Get_Country();
    // State and country are normalized before Append; the time zone lookup inside the row uses the
    // normalized values.
    NormalizeStateCountry(state, country);
    const std::string zip = address->Get_Zip();
    OncWriteRow(Table, [&] {
      Table->FieldByName(IdColumn).SetAsString(id);
      Table->FieldByName(ParentColumn).SetAsString(ParentId);
      Table->FieldByName("address_type_code").SetAsString("BUSINESS");
      const std::string line1 = address->Get_Line1();
      const std::string line2 = address->Get_Line2();
      const std::string city = address->Get_City();
      Table->FieldByName("address_line_1").SetAsString(line1);
      Table->FieldByName("address_line_2").SetAsString(line2);
      SetSoundexColumn(Table, "address_line_1_soundex", line1);
      SetSoundexColumn(Table, "address_line_2_soundex", line2);
      Table->FieldByName("city").SetAsString(city);
      SetSoundexColumn(Table, "city_soundex", city);
      SetIfNotEmpty(Table, "state_code", state);
      SetIfNotEmpty(Table, "country_code", country);
      Table->FieldByName("zip_code").SetAsString(zip);
      // The time zone comes from the zip plus the normalized state and country; an empty result
      // leaves the column unset.
      SetIfNotEmpty(Table, "time_zone_code", Database->LookupTimeZone(zip, state, country));
      StampRow(Table, Now);
      // Every address row is marked primary and typed BUSINESS, whatever its position.
      Table->FieldByName("primary_flag").SetAsString("Y");
      Table->FieldByName("sort_order").SetAsInteger(i);
    });
  }
}

void TOncontactExporter::CopyMainAddress(IXELT1Adapter_AddressList* Addresses, ado::TADOTable* MainTable) {
  TInterfaceRef<IXELT1Adapter_Address> address;
  // Only the first address is copied; an empty list or a null first item leaves the main row
  // untouched.
  if (Addresses->Count() > 0) Addresses->Item(0, address);
  if (!address) return;
  std::string state = address->Get_State();
  std::string country = address->Get_Country();
  NormalizeStateCountry(state, country);
  // Same pattern as OncWriteRow, but with Edit on the existing current row. Empty parts keep what
  // the row already holds.
  MainTable->Edit();
  try {
    SetIfNotEmpty(MainTable, "address_line_1", address->Get_Line1());
    SetIfNotEmpty(MainTable, "address_line_2", address->Get_Line2());
    SetIfNotEmpty(MainTable, "city", address->Get_City());
    SetIfNotEmpty(MainTable, "state_code", state);
    SetIfNotEmpty(MainTable, "zip_code", address->Get_Zip());
    MainTable->Post();
  } catch (...) {
    MainTable->Cancel();
    throw;
  }
}

void TOncontactExporter::ExportPhones(IXELT1Adapter_PhoneList* Phones, bool IsCompany, ado::TADOTable* Table,
                                      const std::string& IdColumn, const std::string& ParentColumn,
                                      const std::string& ParentId, double Now) {
  const int32_t count = Phones->Count();
  for (int32_t i = 0; i < count; i++) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    Phones->Item(i, phone);
    if (!phone) continue;
    const std::string id = Database->NewRecordId(Table, IdColumn);
    OncWriteRow(Table, [&] {
      Table->FieldByName(IdColumn).SetAsString(id);
      Table->FieldByName(ParentColumn).SetAsString(ParentId);
      std::string type, extension, number, area, prefix;
      // SplitPhone runs inside the fill, so a failure there cancels the appended row.
      SplitPhone(phone.Get(), IsCompany, type, extension, number, area, prefix);
      SetIfNotEmpty(Table, "phone_type_code", type);
      SetIfNotEmpty(Table, "country_code_prefix", prefix);
      SetIfNotEmpty(Table, "area_code", area);
      SetIfNotEmpty(Table, "phone_number", number);
      SetIfNotEmpty(Table, "extension", extension);
      Table->FieldByName("active").SetAsString("Y");
      Table->FieldByName("sort_order").SetAsInteger(i);
      Table->FieldByName("primary_flag").SetAsString("Y");
      StampRow(Table, Now);
    });
  }
}

void TOncontactExporter::ExportEmails(IXELT1Adapter_EmailList* Emails, ado::TADOTable* Table,
                                      const std::string& IdColumn, const std::string& ParentColumn,
                                      const std::string& ParentId, double Now) {
  const int32_t count = Emails->Count();
  for (int32_t i = 0; i < count; i++) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    Emails->Item(i, email);
    if (!email) continue;
    const std::string id = Database->NewRecordId(Table, IdColumn);
    OncWriteRow(Table, [&] {
      Table->FieldByName(IdColumn).SetAsString(id);
      Table->FieldByName(ParentColumn).SetAsString(ParentId);
      // Every e-mail row gets type WORK and is marked active and primary.
      Table->FieldByName("email_type_code").SetAsString("WORK");
      Table->FieldByName("email").SetAsString(email->Get_Text());
      Table->FieldByName("active").SetAsString("Y");
      Table->FieldByName("primary_flag").SetAsString("Y");
      Table->FieldByName("sort_order").SetAsInteger(i);
      StampRow(Table, Now);
    });
  }
}

void TOncontactExporter::ExportWebAddress(const std::string& Url, ado::TADOTable* Table, const std::string& IdColumn,
                                          const std::string& ParentColumn, const std::string& ParentId, double Now,
                                          bool CheckExisting) {
  // With CheckExisting, a row that matches the parent id and URL case-insensitively means nothing
  // is written. FindCompany passes true for a reused company; ExportCompany passes false for a
  // newly written one.
  if (CheckExisting &&
      Table->Locate(ParentColumn + ";web_address", {Variant(ParentId), Variant(Url)}, ado::loCaseInsensitive))
    return;
  const std::string id = Database->NewRecordId(Table, IdColumn);
  OncWriteRow(Table, [&] {
    Table->FieldByName(IdColumn).SetAsString(id);
    SetIfNotEmpty(Table, ParentColumn, ParentId);
    Table->FieldByName("web_address").SetAsString(Url);
    Table->FieldByName("sort_order").SetAsInteger(0);
    Table->FieldByName("primary_flag").SetAsString("Y");
    StampRow(Table, Now);
  });
}

void TOncontactExporter::ExportNote(const std::string& Text, ado::TADOTable* Table, const std::string& ParentColumn,
                                    const std::string& ParentId, double Now) {
  // Unlike the other detail rows, no id column is drawn or set here; only the parent, the text and
  // the stamps are written.
  OncWriteRow(Table, [&] {
    Table->FieldByName(ParentColumn).SetAsString(ParentId);
    Table->FieldByName("note").SetAsString(Text);
    StampRow(Table, Now);
  });
}

void TOncontactExporter::ExportCampaignRows(ado::TADOTable* Table, const std::string& IdColumn,
                                            const std::string& ParentColumn, const std::string& ParentId, double Now) {
  // Each wrapper only fixes the kind and the selection list passed to ExportCodeRows.
  ExportCodeRows(okCampaign, SelectedCampaigns, Table, IdColumn, ParentColumn, ParentId, Now);
}

void TOncontactExporter::ExportSourceRows(ado::TADOTable* Table, const std::string& IdColumn,
                                          const std::string& ParentColumn, const std::string& ParentId, double Now) {
  ExportCodeRows(okSource, SelectedSources, Table, IdColumn, ParentColumn, ParentId, Now);
}

void TOncontactExporter::ExportListRows(ado::TADOTable* Table, const std::string& IdColumn,
                                        const std::string& ParentColumn, const std::string& ParentId, double Now) {
  ExportCodeRows(okList, SelectedListCodes, Table, IdColumn, ParentColumn, ParentId, Now);
}

void TOncontactExporter::ExportUserRows(ado::TADOTable* Table, const std::string& IdColumn,
                                        const std::string& ParentColumn, const std::string& ParentId, double Now) {
  ExportCodeRows(okUser, SelectedUsers, Table, IdColumn, ParentColumn, ParentId, Now);
}

void TOncontactExporter::ExportCodeRows(TOncCodeKind Kind, const std::vector<std::string>& List,
                                        ado::TADOTable* Table, const std::string& IdColumn,
                                        const std::string& ParentColumn, const std::string& ParentId, double Now) {
  if (List.empty()) return;
  // Optional columns are checked once per call; job function and primary flag apply only to user
  // rows.
  const bool hasSortOrder = Table->FindField("sort_order") != nullptr;
  const bool hasJobFunction = Kind == okUser && Table->FindField("job_function_code") != nullptr;
  const bool hasPrimaryFlag = Kind == okUser && Table->FindField("primary_flag") != nullptr;
  for (size_t i = 0; i < List.size(); i++) {
    const std::string& entry = List[i];
    const std::string id = Database->NewRecordId(Table, IdColumn);
    OncWriteRow(Table, [&] {
      Table->FieldByName(IdColumn).SetAsString(id);
      SetIfNotEmpty(Table, ParentColumn, ParentId);
      switch (Kind) {
        case okCampaign: SetIfNotEmpty(Table, "campaign_code", entry); break;
        case okSource: SetIfNotEmpty(Table, "source_code", entry); break;
        case okList: {
          std::string list, subgroup;
          SplitListCode(entry, list, subgroup);
          SetIfNotEmpty(Table, "list_code", list);
          SetIfNotEmpty(Table, "list_subgroup_code", subgroup);
          break;
        }
        case okUser:
          SetIfNotEmpty(Table, "user_code", entry);
          if (hasJobFunction) SetIfNotEmpty(Table, "job_function_code", Database->JobFunctionOfUser(entry));
          // Example: users U1 and U2 with U2 logged in give U1 with sort order 0 and flag N, then
          // U2 with sort order 1 and flag Y.
          if (hasPrimaryFlag) Table->FieldByName("primary_flag").SetAsString(entry == LoginUser ? "Y" : "N");
          break;
      }
      // sort_order is the entry's position in the selection, counted from 0.
      if (hasSortOrder) Table->FieldByName("sort_order").SetAsInteger(static_cast<int32_t>(i));
      StampRow(Table, Now);
    });
  }
}
