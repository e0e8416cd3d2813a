/*
 * Writes contacts straight into a cBizOne database table over ADO. BeginExport reads the override
 * switch and target settings, connects, opens the person table and the Counters table, and builds
 * the category, group and owner texts. Export walks the contact tree and appends one row per
 * written record, giving each a new id from Counters before posting it; Cleanup frees both tables.
 * Each step stores a Checkpoint text, and any failure in these three entry points is rethrown as
 * ETovaConnector with that checkpoint appended. A TableIndex of 1 selects the column set with
 * ConsIntID, WorkPhone, Fax and ConsultantID; any other index selects the contact columns.
 */
#include "exporter/targets/crm/Exporter_cBiz1Direct.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

#include "components/base/codecs/zanEncoding.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/targets/crm/Tova_CBizOne.h"
#include "exporter/targets/web/Tova_IniOverrides.h"
#include "platform/ado/ado.h"
#include "platform/ado/dataset.h"
#include "platform/ansicase.h"

namespace cbizone_direct {

// A case-insensitive substring test, used on error messages.
bool ContainsText(const std::string& Text, const char* Part) {
  return AnsiUpperCase(Text).find(AnsiUpperCase(Part)) != std::string::npos;
}

// Whether the database reported one of the SQLSTATE classes or codes of the last failure.
bool HasSQLState(ado::Connection* Connection, bool (*Matches)(const std::string& State)) {
  // The callers clear the connection's error list before the operation, so the states seen here
  // belong to the latest failure.
  if (!Connection) return false;
  const ado::Errors& errors = Connection->Errors();
  for (int i = 0; i < errors.Count(); i++)
    if (Matches(errors.Item(i).SQLState())) return true;
  return false;
}

bool IsTimeoutState(const std::string& State) { return State == "HYT00" || State == "HYT01"; }
// SQLSTATE class 23 is integrity-constraint violation; any five-character state starting with "23"
// counts.
bool IsIntegrityState(const std::string& State) { return State.size() == 5 && State.compare(0, 2, "23") == 0; }

// Jet says "timeout expired"; other databases behind a data source give the time-out class.
bool IsTimeout(const std::string& Message, ado::Connection* Connection) {
  return ContainsText(Message, "timeout expired") || HasSQLState(Connection, IsTimeoutState);
}

// Jet says "duplicate values"; SQL Server says "duplicate key", with the integrity class.
bool IsDuplicate(const std::string& Message, ado::Connection* Connection) {
  return ContainsText(Message, "duplicate values") || HasSQLState(Connection, IsIntegrityState);
}

std::string MessageOf(const std::exception& E) {
  // Library Exception objects carry their text in Message; other exceptions use what().
  if (auto* e = dynamic_cast<const Exception*>(&E)) return e->Message;
  return E.what();
}

std::vector<std::string> SplitTrimmed(const std::string& Text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // Using <= also handles a trailing comma and empty text, and empty pieces are dropped, so "a,
  // ,b," gives ["a", "b"].
  while (start <= Text.size()) {
    size_t comma = Text.find(',', start);
    if (comma == std::string::npos) comma = Text.size();
    std::string piece = Trim(std::string_view(Text).substr(start, comma - start));
    if (!piece.empty()) pieces.push_back(std::move(piece));
    start = comma + 1;
  }
  return pieces;
}

TInterfaceRef<IXELT1Adapter_Address> FirstAddress(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_Address> address;
  TInterfaceRef<IXELT1Adapter_AddressList> list = Contact->AddressList();
  if (list && list->Count() > 0) list->Item(0, address);
  return address;
}

// Present tells a missing e-mail apart from one whose text is empty, so InsertPerson writes the
// column only when an address exists.
std::string EmailAt(IXELT1Adapter_Contact* Contact, int32_t Index, bool& Present) {
  Present = false;
  TInterfaceRef<IXELT1Adapter_EmailList> list = Contact->EmailList();
  if (!list || list->Count() <= Index) return {};
  TInterfaceRef<IXELT1Adapter_Email> email;
  list->Item(Index, email);
  if (!email) return {};
  Present = true;
  return email->Get_Text();
}

// Runs Step; any failure leaves as ETovaConnector with the checkpoint appended.
template <class F>
void WithCheckpointOnError(TCBizOneDirectExporter& Exporter, F&& Step) {
  try {
    Step();
  } catch (const std::exception& e) {
    // Every failure then carries the step it happened in, for example the message followed by
    // "Checkpoint: Opening Counters table".
    throw ETovaConnector(Exporter.WithCheckpoint(MessageOf(e)));
  }
}

}  // namespace cbizone_direct

using namespace cbizone_direct;

TCBizOneDirectExporter::TCBizOneDirectExporter() {
  // Answers a uniform value in [Low, High], both ends included, from a per-thread generator seeded
  // once from random_device.
  RandomNumber = [](int32_t Low, int32_t High) {
    static thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int32_t>(Low, High)(generator);
  };
}

TCBizOneDirectExporter::~TCBizOneDirectExporter() = default;

TCBizOneExportConfiguration* TCBizOneDirectExporter::Settings() const {
  auto* settings = dynamic_cast<TCBizOneExportConfiguration*>(TargetConfiguration);
  if (!settings) RaiseInvalidSettingsType();
  return settings;
}

std::string TCBizOneDirectExporter::WithCheckpoint(const std::string& Message) const {
  // With an empty Checkpoint the message is left as it is.
  return Checkpoint.empty() ? Message : Message + "\r\nCheckpoint: " + Checkpoint;
}

void TCBizOneDirectExporter::BeginExport() {
  WithCheckpointOnError(*this, [&] { Initialize(); });
}

void TCBizOneDirectExporter::Cleanup() {
  WithCheckpointOnError(*this, [&] {
    // The person table goes first, then Counters; a failure here is also reported with the current
    // checkpoint.
    FPersonTable.reset();
    FCountersTable.reset();
  });
}

void TCBizOneDirectExporter::Export() {
  WithCheckpointOnError(*this, [&] { ExportContacts(); });
}

void TCBizOneDirectExporter::Initialize() {
  std::unique_ptr<TCustomIniFile> overrides = OpenOverridesIniFile();
  // When this switch is on, InsertPerson leaves CreateDate and EditDate unset.
  FractionalTruncationWorkaround = ReadOverrideSwitch(overrides.get(), "cBizOne", "FractionalTruncationWorkaround");

  TCBizOneExportConfiguration* settings = Settings();
  DatabasePath = settings->Database->Value;
  UserName = settings->SU->Value;
  Password = settings->SP->Password;
  TableIndex = TargetTableIndex(settings->TargetTable->Value);
  TableName = TargetTableName(TableIndex);
  IDPrefix = TargetTablePrefix(TableIndex);
  std::string dsn;
  // With a data source found, OpenTables reaches the database through it with the user name and
  // password; otherwise it uses the file path without credentials.
  UsesDSN = FindCBizOneDSN(dsn);

  OpenTables();

  const std::string user = GetCBizOneUserName();
  PrivateRecords = settings->MakePrivate->Value;
  // Stored in comma-wrapped form, like the ",Admin," that InsertPerson writes for rows that are
  // not private.
  if (PrivateRecords) PrivateUserIDs = "," + user + ",";

  // Groups need the open database, so this runs after OpenTables.
  Checkpoint = "Initialize groups";
  InitGroups();
  Checkpoint = "Initialized";
}

void TCBizOneDirectExporter::OpenTables() {
  Checkpoint = "Connecting";
  Database = UsesDSN ? GetCBizOneDatabase("", UserName, Password) : GetCBizOneDatabase(DatabasePath, "", "");

  Checkpoint = "Creating Person table object";
  ado::Connection* connection = Database->Connection();
  // Sets a 75-second command time-out for every command on this connection.
  connection->SetCommandTimeout(75);
  FPersonTable = std::make_unique<ado::TADOTable>();
  FPersonTable->SetConnection(connection);
  FPersonTable->SetTableName(TableName);

  const std::string opening = "Opening table: " + TableName;
  // Allows up to three attempts, retrying only a time-out; on the third failure or any other
  // error, the exception leaves with the attempt number in the checkpoint.
  for (int attempt = 1;; attempt++) {
    Checkpoint = opening + "\r\nDuring attempt: " + std::to_string(attempt);
    try {
      // Clears old errors so IsTimeout judges only this attempt's states.
      connection->Errors().Clear();
      FPersonTable->Open();
      break;
    } catch (const std::exception& e) {
      if (attempt < 3 && IsTimeout(MessageOf(e), connection)) continue;
      throw;
    }
  }

  Checkpoint = "Opening Counters table";
  FCountersTable = std::make_unique<ado::TADOTable>();
  FCountersTable->SetConnection(connection);
  FCountersTable->SetTableName("Counters");
  FCountersTable->Open();

  Checkpoint = "Init fields";
  ado::TADOTable& p = *FPersonTable;
  const bool contacts = TableIndex != 1;
  // These lookups run under the "Init fields" checkpoint, so a failing column lookup is reported
  // there rather than in the middle of an insert.
  for (const char* name :
       {"Title",    "FirstName", "MiddleName",  "LastName",   "Suffix",   "DisplayName", "CompanyName", "JobTitle",
        "Address1", "Address2",  "City",        "State",      "ZipCode",  "Country",     "MobilePhone", "HomePhone",
        "EMail1",   "EMail2",    "LinkToIntID", "CreateDate", "EditDate", "Notes"})
    p.FieldByName(name);
  if (contacts)
    for (const char* name : {"ContactIntID", "Department", "DirectPhone", "CompanyFax", "WebPage", "ContactGUID"})
      p.FieldByName(name);
  else
    for (const char* name : {"ConsIntID", "WorkPhone", "Fax"}) p.FieldByName(name);
  // Optional columns are found with FindField and stay null when absent; InsertPerson and
  // PostWithNewID test each one before writing.
  FConsultantID = contacts ? nullptr : p.FindField("ConsultantID");
  for (int i = 0; i < 4; i++) FUserFields[i] = p.FindField("UserField" + std::to_string(i + 1));
  FCategories = p.FindField("Categories");
  FGroups = p.FindField("Groups");
  FOwners = p.FindField("Owners");
  FUserIDs = p.FindField("UserIDs");
  FPrivate = p.FindField("Private");
  FCountersTable->FieldByName("TableName");
  FCountersTable->FieldByName("CurCount");
}

void TCBizOneDirectExporter::InitGroups() {
  TCBizOneExportConfiguration* settings = Settings();
  // Settings pieces have the form table.value, and only those naming this table, compared in upper
  // case, are kept.
  const std::string wanted = AnsiUpperCase(TableName);
  TCBizGroupList* lookups = Database ? Database->GroupListOf(TableName) : nullptr;
  std::string* texts[3] = {&CategoriesText, &GroupsText, &OwnersText};
  const std::string* values[3] = {&settings->Categories->Value, &settings->Groups->Value, &settings->Owners->Value};
  // Kinds 0, 1 and 2 map to categories, groups and owners in both arrays, and the same kind index
  // is passed to FilterByLookup.
  for (int kind = 0; kind < 3; kind++) {
    TStringList chosen;
    for (const std::string& piece : SplitTrimmed(*values[kind])) {
      const size_t dot = piece.find('.');
      // Pieces without a dot, or with an empty table or value, are ignored. Example with TableName
      // "People": "people.VIP, Other.X, Plain" keeps only "VIP" before the lookup filter.
      if (dot == std::string::npos) continue;
      const std::string table = Trim(std::string_view(piece).substr(0, dot));
      const std::string value = Trim(std::string_view(piece).substr(dot + 1));
      if (table.empty() || value.empty() || AnsiUpperCase(table) != wanted) continue;
      chosen.Add(value);
    }
    FilterByLookup(lookups, kind, chosen);
    std::string joined;
    // The kept values are joined with commas and no spaces, for example "VIP,Gold".
    for (int i = 0; i < chosen.Count(); i++) joined += (i ? "," : "") + chosen.Strings(i);
    *texts[kind] = joined;
  }
}

void TCBizOneDirectExporter::ExportContacts() {
  // One timestamp serves the whole run, written as the CreateDate and EditDate of every row.
  StartTime = LocalDateTimeOf(TargetNow());
  DoStage(esExporting, true);
  int32_t position = 0;
  ForEachAdapterContactWhile(AdapterList.Get(), [&](IXELT1Adapter_Contact* contact) {
    // A type 1 record is a company: its own row, if any, comes first, then each of its people,
    // inserted with the company's name and with the company as parent for the web page fallback.
    if (contact->Get_ContactType() == 1) {
      ExportCompanyRecord(contact);
      const std::string company = contact->Get_CompanyName();
      ForEachAdapterPerson(contact, [&](IXELT1Adapter_Contact* person) {
        InsertPerson(person, company, contact, false);
        DoProgress(++position, ProgressKindRecords);
      });
    } else {
      // Any other top-level record is inserted with its own company name and no parent.
      InsertPerson(contact, contact->Get_CompanyName(), nullptr, false);
    }
    // Each person of a company adds one to the progress, and the company itself one more, whether
    // or not it got a row.
    DoProgress(++position, ProgressKindRecords);
    // CheckContinue's answer goes back to the walk; it is asked only after each top-level record
    // and its people.
    return CheckContinue();
  });
}

void TCBizOneDirectExporter::ExportCompanyRecord(IXELT1Adapter_Contact* Company) {
  Checkpoint = "Exporting company";
  TInterfaceRef<IXELT1Adapter_ContactList> people = Company->ContactList();
  const bool hasPeople = people && people->Count() > 0;
  // A company gets a row only when it has no people, or when it is not reference-only and has
  // details of its own; a company known only through its people gets none.
  if (!hasPeople || (Company->Get_ReferenceOnly() == 0 && AdapterContactHasDetails(Company)))
    InsertPerson(Company, Company->Get_CompanyName(), nullptr, true);
  Checkpoint.clear();
}

void TCBizOneDirectExporter::InsertPerson(IXELT1Adapter_Contact* Contact, const std::string& CompanyName,
                                          IXELT1Adapter_Contact* Parent, bool Placeholder) {
  Checkpoint = "Inserting person";
  ado::TADOTable& t = *FPersonTable;
  const bool contacts = TableIndex != 1;
  // Append starts a new row, and nothing is stored until PostWithNewID posts it.
  t.Append();
  if (Placeholder) {
    t.FieldByName("FirstName").SetAsString("Contact");
    t.FieldByName("DisplayName").SetAsString("Contact");
  } else {
    t.FieldByName("Title").SetAsString(Contact->Get_NamePrefix());
    t.FieldByName("FirstName").SetAsString(Contact->Get_FirstName());
    t.FieldByName("MiddleName").SetAsString(Contact->Get_MiddleName());
    t.FieldByName("LastName").SetAsString(Contact->Get_LastName());
    t.FieldByName("Suffix").SetAsString(Contact->Get_NameSuffix());
    t.FieldByName("DisplayName").SetAsString(Contact->Get_FullName());
  }
  // Department, WebPage and ContactGUID exist only in the contact column set.
  if (contacts) t.FieldByName("Department").SetAsString(Contact->Get_Department());
  t.FieldByName("JobTitle").SetAsString(Contact->Get_Title());
  t.FieldByName("CompanyName").SetAsString(CompanyName);

  if (TInterfaceRef<IXELT1Adapter_Address> a = FirstAddress(Contact)) {
    t.FieldByName("Address1").SetAsString(a->Get_Line1());
    t.FieldByName("Address2").SetAsString(a->Get_Line2());
    t.FieldByName("City").SetAsString(a->Get_City());
    t.FieldByName("State").SetAsString(a->Get_State());
    t.FieldByName("ZipCode").SetAsString(a->Get_Zip());
    t.FieldByName("Country").SetAsString(a->Get_Country());
  }

  // The first of each kind; Pager and Voice Mail have no column.
  std::string work, fax, cell, home;
  bool haveWork = false, haveFax = false, haveCell = false, haveHome = false;
  // Worked example: phones 0 "A", 3 "B", 2 "C", 1 "D" fill work with A, cell with C and fax with
  // D; B is dropped since the work slot is taken.
  ForEachAdapterPhone(Contact, [&](IXELT1Adapter_Phone* phone) {
    const int32_t kind = phone->Get_PhoneType();
    if ((kind == 0 || kind == 3) && !haveWork) {
      work = phone->Get_Text();
      haveWork = true;
    } else if (kind == 1 && !haveFax) {
      fax = phone->Get_Text();
      haveFax = true;
    } else if (kind == 2 && !haveCell) {
      cell = phone->Get_Text();
      haveCell = true;
    } else if (kind == 6 && !haveHome) {
      home = phone->Get_Text();
      haveHome = true;
    }
  });
  // The work and fax columns change name with the table's column set.
  t.FieldByName(contacts ? "DirectPhone" : "WorkPhone").SetAsString(work);
  t.FieldByName(contacts ? "CompanyFax" : "Fax").SetAsString(fax);
  t.FieldByName("MobilePhone").SetAsString(cell);
  t.FieldByName("HomePhone").SetAsString(home);

  bool present = false;
  std::string email = EmailAt(Contact, 0, present);
  // Each e-mail column is left untouched when the contact has no address at that index.
  if (present) t.FieldByName("EMail1").SetAsString(email);
  email = EmailAt(Contact, 1, present);
  if (present) t.FieldByName("EMail2").SetAsString(email);

  if (contacts) {
    std::string web = Contact->Get_Website();
    // A person without a web page takes its parent company's.
    if (web.empty() && Parent) web = Parent->Get_Website();
    t.FieldByName("WebPage").SetAsString(web);
  }
  if (!FractionalTruncationWorkaround) {
    t.FieldByName("CreateDate").SetAsDateTime(StartTime);
    t.FieldByName("EditDate").SetAsDateTime(StartTime);
  }
  // Only User1 to User4 are copied, each to its column when the table has one.
  const std::string users[4] = {Contact->Get_User1(), Contact->Get_User2(), Contact->Get_User3(), Contact->Get_User4()};
  for (int i = 0; i < 4; i++)
    if (FUserFields[i]) FUserFields[i]->SetAsString(users[i]);
  t.FieldByName("Notes").SetAsString(Contact->Get_Notes());
  if (contacts) t.FieldByName("ContactGUID").SetAsString(NewContactGUID());

  if (FCategories) FCategories->SetAsString(CategoriesText);
  if (FGroups) FGroups->SetAsString(GroupsText);
  if (FOwners) FOwners->SetAsString(OwnersText);
  // Private rows need both columns; otherwise, as long as UserIDs exists, the row is tagged
  // ",Admin," instead.
  if (PrivateRecords && FPrivate && FUserIDs) {
    FPrivate->SetAsBoolean(true);
    FUserIDs->SetAsString(PrivateUserIDs);
  } else if (FUserIDs) {
    FUserIDs->SetAsString(",Admin,");
  }

  PostWithNewID(t);
  // Counting happens only after the post succeeded.
  if (Placeholder)
    CompaniesExported++;
  else
    PeopleExported++;
  // Cleared so that a later failure outside an insert is not reported under this step.
  Checkpoint.clear();
}

void TCBizOneDirectExporter::PostWithNewID(ado::TADOTable& Table) {
  const bool contacts = TableIndex != 1;
  ado::Connection* connection = Database ? Database->Connection() : nullptr;
  for (int attempt = 1;; attempt++) {
    // Each attempt takes a new id, so a duplicate-key failure is retried with the next counter
    // value, up to ten attempts.
    const std::string id = NextRecordID(TableName, IDPrefix);
    Table.FieldByName(contacts ? "ContactIntID" : "ConsIntID").SetAsString(id);
    if (FConsultantID) {
      size_t digits = id.size();
      while (digits > 0 && id[digits - 1] >= '0' && id[digits - 1] <= '9') digits--;
      int64_t number = 0;
      for (size_t i = digits; i < id.size() && number < 1000000000; i++) number = number * 10 + (id[i] - '0');
      if (number < 1) number = RandomNumber(1, 999999);
      // ConsultantID is the first name, the first letter of the last name and the number, for
      // example "Ann L 42" for Ann Lee.
      const std::string last = Table.FieldByName("LastName").AsString();
      FConsultantID->SetAsString(Table.FieldByName("FirstName").AsString() + " " +
                                 last.substr(0, last.empty() ? 0 : 1) + " " + std::to_string(number));
    }
    try {
      if (connection) connection->Errors().Clear();
      Table.Post();
      return;
    } catch (const std::exception& e) {
      // Only duplicate failures are retried; anything else, or the tenth failure, leaves.
      if (attempt < 10 && IsDuplicate(MessageOf(e), connection)) continue;
      throw;
    }
  }
}

std::string TCBizOneDirectExporter::NextRecordID(const std::string& Table, const std::string& DefaultPrefix) {
  ado::TADOTable& c = *FCountersTable;
  std::string prefix = DefaultPrefix;
  int64_t number = 0;
  bool write = true;
  // Each table's counter row keeps in CurCount the last id handed out, a prefix followed by
  // digits.
  if (c.Locate("TableName", {Variant(Table)})) {
    const std::string current = c.FieldByName("CurCount").AsString();
    size_t digits = current.size();
    while (digits > 0 && current[digits - 1] >= '0' && current[digits - 1] <= '9') digits--;
    // A prefix found in CurCount replaces DefaultPrefix.
    if (digits > 0) prefix = current.substr(0, digits);
    // When CurCount ends in no digits, a random number is used and the counter row is not changed.
    if (digits == current.size()) {
      number = RandomNumber(1, 99999998);
      write = false;
    } else {
      // The digit run is read only up to a cap, so it cannot overflow int64_t. Example: CurCount
      // "P00000041" gives 41, then 42 and the id "P00000042".
      for (size_t i = digits; i < current.size() && number < 100000000000LL; i++)
        number = number * 10 + (current[i] - '0');
      number++;
      c.Edit();
    }
  } else {
    // A table with no counter row starts at 1 with the default prefix, and the new row is added.
    number = 1;
    c.Append();
    c.FieldByName("TableName").SetAsString(Table);
  }
  char digitsText[32];
  // Zero-padded to at least eight digits, so 42 becomes "00000042".
  std::snprintf(digitsText, sizeof digitsText, "%.8lld", static_cast<long long>(number));
  const std::string id = prefix + digitsText;
  // Edit or Append above left the counter row open for this post.
  if (write) {
    c.FieldByName("CurCount").SetAsString(id);
    c.Post();
  }
  return id;
}

std::string TCBizOneDirectExporter::NewContactGUID() {
  static thread_local std::mt19937 generator{std::random_device{}()};
  unsigned char bytes[16];
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(generator() & 0xFF);
  // A version 4 GUID: random but for its version and variant bits.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  // Only the first 20 Base64 characters of the 16 bytes are kept.
  return Base64EncodeBuffer(bytes, sizeof bytes).substr(0, 20);
}
