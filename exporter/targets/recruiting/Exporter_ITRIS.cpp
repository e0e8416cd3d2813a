/*
 * Exports the contact tree to ITRIS through the ITRIS connection. BeginExport reads the server,
 * database and credentials from the ITRIS configuration, logs in, builds the contact list of
 * TITRISContactNode records and an empty field cache. Export then writes every company and then
 * every person: each record is started with Init, filled with named values through AddValue, and
 * sent with Push together with the node's RecordReference. A person's COMPANY_ID is read from its
 * parent company's RecordReference, so companies must be pushed before people. AddValue drops
 * empty values and any field the connection does not support; the cache asks the connection about
 * each field name only once per run.
 */
#include "exporter/targets/recruiting/Exporter_ITRIS.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <utility>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/ExtendedFieldSupport.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/recruiting/Exporter_WinSearch.h"
#include "exporter/targets/recruiting/Tova_ITRIS.h"
#include "platform/ansicase.h"

namespace {

// True for a whole number (optionally signed) above 0.
bool ITRISIsPositiveInteger(const std::string& Text) {
  // from_chars does not take a leading '+', so one is stepped over: "+5" gives 5 and true, while
  // "", "+", "0", "-3" and "5x" give false.
  if (Text.empty()) return false;
  const char* first = Text.data();
  if (*first == '+') ++first;
  long long value = 0;
  // The parse must reach the end of the text, so trailing characters fail; a number too large for
  // long long sets an error and also fails.
  const auto [end, error] = std::from_chars(first, Text.data() + Text.size(), value);
  return error == std::errc() && end == Text.data() + Text.size() && value > 0;
}

// Only a text of blanks alone becomes "Unspecified"; any other text is kept untrimmed.
std::string ITRISOrUnspecified(const std::string& Text) { return Trim(Text).empty() ? "Unspecified" : Text; }

// Any kind not listed here, including negative ones, falls to PHONE_WORK.
const char* ITRISPhoneFieldName(int32_t Kind) {
  switch (Kind) {
    case 1: return "PHONE_FAX";
    case 2: return "PHONE_MOBILE";
    case 4: return "PHONE_PAGER";
    case 5: return "PHONE_VOICEMAIL";
    case 6: return "PHONE_HOME";
    default: return "PHONE_WORK";  // default and work phones
  }
}

}  // namespace

// Trimmed, upper-cased and cut at the first blank, so "yes please" becomes "YES" and gives "1".
// Any positive whole number also gives "1", e.g. "50". Anything else unrecognised, such as "maybe"
// or "-1", gives "", which AddValue then skips.
std::string ITRISYesNoFlag(const std::string& Text) {
  std::string t = AnsiUpperCase(Trim(Text));
  if (const size_t blank = t.find(' '); blank != std::string::npos) t.erase(blank);
  if (t == "N" || t == "NO" || t == "F" || t == "FALSE" || t == "0") return "0";
  if (t == "Y" || t == "YES" || t == "T" || t == "TRUE") return "1";
  return ITRISIsPositiveInteger(t) ? "1" : "";
}

TITRISExporter::TITRISExporter() = default;
TITRISExporter::~TITRISExporter() = default;

// ---- the run -------------------------------------------------------------------------------------

void TITRISExporter::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  AddressBuilder.clear();
  // The settings must be ITRIS ones; any other type goes to RaiseInvalidSettingsType.
  Configuration = dynamic_cast<TITRISConfiguration*>(TargetConfiguration);
  if (!Configuration) RaiseInvalidSettingsType();
  ServerName = Configuration->ServerName->Value;
  Database = Configuration->Database->Value;
  UserName = Configuration->U->Value;
  Password = Configuration->P->Password;
  Connection = GetITRISConnection();
  Connection->ServerName = ServerName;
  Connection->Database = Database;
  Connection->UserName = UserName;
  Connection->Password = Password;
  std::string error;
  // The contact list and the field cache are built only after a successful login; a failed login
  // throws the connection's message as ETovaConnector.
  if (!Connection->Login(error)) throw ETovaConnector(error);
  PrepareContactList();
  CreateFieldCache();
}

// Cache and list are freed before the connection is closed, and the base clean-up comes last.
// Connection is checked because BeginExport may have stopped before setting it.
void TITRISExporter::Cleanup() {
  AddressBuilder.clear();
  FreeFieldCache();
  FreeContactList();
  if (Connection) Connection->CloseConnection();
  TXELT1_ExporterBase::Cleanup();
}

void TITRISExporter::Export() {
  // Position counts companies and people together, so progress runs from 1 to their total.
  Position = 0;
  DoStage(esExporting, true);
  // With no nodes the stage is still reported, but nothing is pushed.
  if (!ContactList || ContactList->AllNodes.empty()) return;
  for (TMidContactNode* node : ContactList->Companies) {
    ExportCompany(static_cast<TITRISContactNode&>(*node));
    CompaniesExported++;
    DoProgress(++Position, ProgressKindRecords);
    // A stop requested after any record ends the run; the records pushed before it stay in ITRIS.
    if (!CheckContinue()) return;
  }
  if (!CheckContinue()) return;
  for (TMidContactNode* node : ContactList->People) {
    ExportPerson(static_cast<TITRISContactNode&>(*node));
    PeopleExported++;
    DoProgress(++Position, ProgressKindRecords);
    if (!CheckContinue()) return;
  }
}

// NodeClass makes every node a TITRISContactNode, which the static_casts in Export rely on.
// Without an adapter list the list stays empty, and Export returns at once.
void TITRISExporter::PrepareContactList() {
  ContactList = std::make_unique<TMidContactList>();
  ContactList->NodeClass = &CreateMidContactNodeOf<TITRISContactNode>;
  if (AdapterList) ContactList->Build(AdapterList.Get());
}

void TITRISExporter::CreateFieldCache() {
  FieldCache = std::make_unique<std::map<std::string, std::unique_ptr<TITRISField>>>();
}

void TITRISExporter::FreeFieldCache() { FieldCache.reset(); }
void TITRISExporter::FreeContactList() { ContactList.reset(); }

// ---- the field cache ---------------------------------------------------------------------------------

TITRISField* TITRISExporter::GetCachedField(const std::string& Name) {
  // The cache is made on demand, so a lookup also works after FreeFieldCache.
  if (!FieldCache) CreateFieldCache();
  // operator[] inserts an empty entry for an unseen name; it is filled with a new field that
  // carries the name.
  std::unique_ptr<TITRISField>& entry = (*FieldCache)[Name];
  if (!entry) {
    entry = std::make_unique<TITRISField>();
    entry->Name = Name;
  }
  return entry.get();
}

TITRISField* TITRISExporter::GetFieldSupport(const std::string& Name) {
  TITRISField* field = GetCachedField(Name);
  // Support 0 means the connection has not been asked yet. The first AddValue for a name asks once
  // and stores 1 (supported) or 2 (not), and later calls reuse the stored answer.
  if (field->Support == 0) field->Support = Connection->IsFieldSupported(Name) ? 1 : 2;
  return field;
}

bool TITRISExporter::IsSupportedField(const std::string& Name) { return GetFieldSupport(Name)->Support == 1; }

void TITRISExporter::AddValue(const std::string& Name, const std::string& Value) {
  // Empty values return before the support lookup, so they never cost a call to the connection.
  if (Value.empty()) return;
  if (GetFieldSupport(Name)->Support == 2) return;
  Connection->AddFieldValue(Name, Value);
}

// ---- records ------------------------------------------------------------------------------------------

void TITRISExporter::ExportCompany(TITRISContactNode& Node) {
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  std::string name = contact->Get_CompanyName();
  // Only an empty name is replaced here; a name of blanks is kept, unlike a person's names.
  if (name.empty()) name = "Unspecified";
  Connection->Init();
  // RTYPE is written directly, without the support check: "0" here, "1" for people.
  Connection->AddFieldValue("RTYPE", "0");
  std::string text;
  AddValue("COMPANY_NAME", name);
  AddValue("SIC_CODE", contact->Get_SIC());
  GetNAICSCode(contact, text);
  AddValue("NAICS_CODE", text);
  GetNTEECode(contact, text);
  AddValue("NTEE_CODE", text);
  GetIndustry(contact, text);
  AddValue("INDUSTRY", text);
  GetStockSymbol(contact, text);
  AddValue("STOCK_SYMBOL", text);
  GetEmployees(contact, text);
  AddValue("EMPLOYEES", text);
  GetYearEstablished(contact, true, text);
  AddValue("YEAR_EST", text);
  // Revenue is written only when it parses as money, formatted with two decimals.
  if (GetRevenueAmount(contact, text)) AddValue("REVENUE", text);
  AddAddresses(Node);
  AddPhones(Node);
  AddEmails(Node);
  AddWebAndNotes(Node);
  // The node's RecordReference goes with the push; people later read it through Parent as their
  // COMPANY_ID.
  Connection->Push(Node.RecordReference);
}

void TITRISExporter::ExportPerson(TITRISContactNode& Node) {
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  std::string companyRef;
  // A person whose parent is not a company node keeps companyRef empty, so COMPANY_ID is skipped.
  if (auto* company = dynamic_cast<TITRISContactNode*>(Node.Parent)) companyRef = company->RecordReference;
  const std::string first = ITRISOrUnspecified(contact->Get_FirstName());
  const std::string last = ITRISOrUnspecified(contact->Get_LastName());
  Connection->Init();
  Connection->AddFieldValue("RTYPE", "1");
  AddValue("COMPANY_ID", companyRef);
  AddValue("NAME_PREFIX", contact->Get_NamePrefix());
  AddValue("FIRST_NAME", first);
  AddValue("MIDDLE_NAME", contact->Get_MiddleName());
  AddValue("LAST_NAME", last);
  AddValue("NAME_SUFFIX", contact->Get_NameSuffix());
  AddValue("JOB_TITLE", contact->Get_Title());
  AddValue("DEPT", contact->Get_Department());
  AddValue("BIO", contact->Get_Biography());
  using TGetter = void (*)(IXELT1Adapter_Contact*&, std::string&);
  // Each getter fills text, and that text is written under the paired field name; empty results
  // are skipped by AddValue.
  const std::pair<const char*, TGetter> extended[] = {
      {"RESUME_EXP", &GetResumeExperienceText<IXELT1Adapter_Contact*&>},
      {"RESUME_SKILLS", &GetResumeSkillsText<IXELT1Adapter_Contact*&>},
      {"RESUME_EDU", &GetResumeEducationText<IXELT1Adapter_Contact*&>},
      {"RESUME_TEXT", &GetResumeText<IXELT1Adapter_Contact*&>},
      {"SOCIAL_URL", &GetSocialURL<IXELT1Adapter_Contact*&>},
      {"BLOG_URL", &GetBlogURL<IXELT1Adapter_Contact*&>},
      {"VOIP", &GetVOIP<IXELT1Adapter_Contact*&>},
      {"INSTANT_MSG", &GetIM<IXELT1Adapter_Contact*&>},
      {"SMS", &GetSMS<IXELT1Adapter_Contact*&>},
      {"NICK_NAME", &GetNickname<IXELT1Adapter_Contact*&>},
  };
  std::string text;
  for (const auto& [name, getter] : extended) {
    getter(contact, text);
    AddValue(name, text);
  }
  std::string amount;
  GetSalaryCurrent(contact, text);
  if (FormatAmount(text, amount)) AddValue("SALARY_CURRENT", amount);
  GetSalaryRequest(contact, text);
  if (FormatAmount(text, amount)) AddValue("SALARY_REQUEST", amount);
  int month = 0, day = 0, year = 0;
  // A birthday needs a month. A missing year becomes 1900 and a missing day becomes 1, so month 7,
  // day 0 and year 0 give "1900-07-01".
  if (GetBirthdayParts(contact, month, day, year) && month > 0) {
    if (year == 0) year = 1900;
    if (day == 0) day = 1;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4d-%.2d-%.2d", year, month, day);
    AddValue("BIRTHDAY", buffer);
  }
  GetWillingToRelocate(contact, text);
  AddValue("WILL_RELOCATE", ITRISYesNoFlag(text));
  GetWillingToTravel(contact, text);
  // Percent signs are removed first, so "50%" becomes "50" and gives "1", and "0%" gives "0".
  std::erase(text, '%');
  AddValue("WILL_TRAVEL", ITRISYesNoFlag(text));
  AddAddresses(Node);
  AddPhones(Node);
  AddEmails(Node);
  AddWebAndNotes(Node);
  Connection->Push(Node.RecordReference);
}

void TITRISExporter::AddAddresses(TITRISContactNode& Node) {
  TInterfaceRef<IXELT1Adapter_AddressList> addresses = Node.Contact->AddressList();
  // When POSTAL_CODE is supported, the zip goes there and is left out of the address text.
  // Otherwise it is written inside the text after the state.
  const bool separate = IsSupportedField("POSTAL_CODE");
  const int32_t count = addresses ? addresses->Count() : 0;
  // Every address adds its own ADDRESS value, so a contact with several addresses sends the field
  // several times.
  for (int32_t i = 0; i < count; ++i) {
    TInterfaceRef<IXELT1Adapter_Address> address;
    addresses->Item(i, address);
    if (!address) continue;
    std::string text;
    if (separate) {
      FormatAddress(*address, "", text);
      AddValue("ADDRESS", text);
      AddValue("POSTAL_CODE", address->Get_Zip());
    } else {
      FormatAddress(*address, address->Get_Zip(), text);
      AddValue("ADDRESS", text);
    }
  }
}

// For example, Line1 "1 Main St", City "Springfield", State "IL" and zip "62701" give "1 Main
// St\r\nSpringfield, IL 62701".
void TITRISExporter::FormatAddress(IXELT1Adapter_Address& Address, const std::string& PostalCode, std::string& Text) {
  AddressBuilder.clear();
  const std::string line1 = Address.Get_Line1();
  const std::string line2 = Address.Get_Line2();
  const std::string city = Address.Get_City();
  const std::string state = Address.Get_State();
  const std::string country = Address.Get_Country();
  if (!line1.empty()) AppendAddressLine(line1);
  if (!line2.empty()) AppendAddressLine(line2);
  std::string cityLine = city;
  // Separators are added only after earlier text, so a state alone stands bare and a zip alone has
  // no leading blank.
  if (!state.empty()) cityLine += (cityLine.empty() ? "" : ", ") + state;
  if (!PostalCode.empty()) cityLine += (cityLine.empty() ? "" : " ") + PostalCode;
  AppendAddressLine(cityLine);
  if (!country.empty()) AppendAddressLine(country);
  Text = AddressBuilder;
  // Only the final CRLF is cut. An address with nothing in it ends as "", which AddValue skips.
  if (Text.size() >= 2 && Text.compare(Text.size() - 2, 2, "\r\n") == 0) Text.erase(Text.size() - 2);
}

// Line breaks inside a line become blanks before collapsing, so one part never spreads over
// several lines. A line left empty is not added.
void TITRISExporter::AppendAddressLine(const std::string& Line) {
  std::string line = Line;
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  line = CollapseBlanks(line);
  if (!line.empty()) AddressBuilder += line + "\r\n";
}

void TITRISExporter::AddPhones(TITRISContactNode& Node) {
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Node.Contact->PhoneList();
  const int32_t count = phones ? phones->Count() : 0;
  for (int32_t i = 0; i < count; ++i) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i, phone);
    // Each phone is sent under the field of its kind; two phones of the same kind send that field
    // twice.
    if (phone) AddValue(ITRISPhoneFieldName(phone->Get_PhoneType()), phone->Get_Text());
  }
}

void TITRISExporter::AddEmails(TITRISContactNode& Node) {
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Node.Contact->EmailList();
  const int32_t count = emails ? emails->Count() : 0;
  for (int32_t i = 0; i < count; ++i) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(i, email);
    // Every email is sent as a separate EMAIL value.
    if (email) AddValue("EMAIL", email->Get_Text());
  }
}

void TITRISExporter::AddWebAndNotes(TITRISContactNode& Node) {
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  // Companies and people both get these four fields.
  AddValue("WEB_SITE", contact->Get_Website());
  AddValue("NOTES", contact->Get_Notes());
  AddValue("CONTEXT", contact->Get_Context());
  AddValue("SOURCE_URL", contact->Get_SourceURL());
}

// ---- amounts ----------------------------------------------------------------------------------------------

bool TITRISExporter::FormatAmount(const std::string& Text, std::string& Amount) {
  Amount.clear();
  double value = 0;
  // Text that does not parse returns false with Amount left empty.
  if (!ParseMoneyAmount(Text, value)) return false;
  // Written without regard to the locale: ITRIS reads a full stop as the decimal point.
  char buffer[400];
  // Two decimals are always written, so 1234.5 becomes "1234.50".
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  Amount = buffer;
  return true;
}

bool TITRISExporter::GetRevenueAmount(IXELT1Adapter_Contact* Contact, std::string& Amount) {
  Amount.clear();
  std::string revenue;
  GetRevenue(Contact, revenue);
  revenue = Trim(revenue);
  // Blank revenue returns false before any parse is tried.
  if (revenue.empty()) return false;
  return FormatAmount(revenue, Amount);
}
