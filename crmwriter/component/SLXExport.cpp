/*
 * Implements the writer behind _SLXExport. BeginExport opens an ADO connection from a registry
 * alias and reads the column catalogue. NewRecord, SetValue and PostRecord fill and write one
 * contact and its account, and BeginList, NewListItem, SetListValue and PostListItem add phones,
 * e-mails or addresses to the posted record. State is kept in the flags FExportBegun,
 * FRecordStarted and FItemOpen, in connection and rows made on first use, and in a current item
 * reached by member name. Each interface method here first clears the report. Call-order and
 * look-up problems set LastErrorText and return, while database failures raise.
 */
#include "crmwriter/component/SLXExport.h"

#include <algorithm>
#include <array>

#include "components/base/text/kvrStrUtils.h"
#include "crmwriter/component/AddressItem.h"
#include "crmwriter/component/DravikObjects.h"
#include "crmwriter/component/EmailData.h"
#include "crmwriter/component/PhoneData.h"
#include "crmwriter/db/SlxDatabase.h"
#include "crmwriter/rows/AccountData.h"
#include "crmwriter/rows/ContactData.h"
#include "platform/ado/ado.h"
#include "platform/ansicase.h"
#include "platform/registry.h"

namespace Dravik {

namespace {

// The seccode ids returned for the owners "Everyone" and "Everyone (Read Only)" without asking the
// database. GetGroupID also prefers a group owned by kEveryoneID.
constexpr const char* kEveryoneID = "SYST00000001";
constexpr const char* kEveryoneReadOnlyID = "SYST00000002";
// What the shell's registry read answers for a key or value that is not there.
constexpr int32_t kRegistryNotFound = static_cast<int32_t>(0x80070002u);

// The shell's registry read of one string value under HKEY_CURRENT_USER.
std::string RegRead(const std::string& key, const char* value) {
  const std::string path = "HKEY_CURRENT_USER\\" + key + "\\" + value;
  try {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CURRENT_USER);
    // A missing key or value falls through to the not-found error below, so an absent value never
    // comes back as empty text. An existing empty value does come back empty.
    if (registry.OpenKeyReadOnly("\\" + key) && registry.ValueExists(value)) return registry.ReadString(value);
  } catch (const ERegistryException& e) {
    // A registry failure becomes E_FAIL with the registry's message and the same source name the
    // not-found case uses.
    throw EOleException(e.Message, E_FAIL_HRESULT, "WshShell.RegRead");
  }
  throw EOleException("Unable to open registry key \"" + path + "\" for reading.", kRegistryNotFound,
                      "WshShell.RegRead");
}

// A value between single quotes, its inner single quotes doubled.
std::string SingleQuoted(std::string_view value) {
  // For example, a'b becomes 'a''b', so a quote inside Extended Properties cannot end its value
  // early.
  std::string out = "'";
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// The first Count characters of Value; none for a count of 0 or less.
std::string Cut(std::string_view Value, int16_t Count) {
  // A Count beyond the value's length takes the whole value.
  if (Count <= 0) return std::string();
  return std::string(Value.substr(0, static_cast<size_t>(Count)));
}

// ---- the field names of SetValue ----

struct TField {
  // Up to four spellings of one field, compared with the caller's upper-cased name; unused slots
  // are null and skipped.
  std::array<const char*, 4> Names;
  // The column of the contact row and of the account row, or null; Address: both are columns
  // of the address rows inside them.
  const char* ContactColumn;
  // A field with both columns (COMPANY, the address lines, WEBSITE) goes to the contact at once
  // and to the account only in PostRecord.
  const char* AccountColumn;
  bool Address;
};

// NOTES and SIC CODE reach only the account, and the name fields reach only the contact. For
// example, "zip code" upper-cased matches the third spelling of its row and lands in POSTALCODE of
// both address rows.
constexpr TField kFields[] = {
    {{"PREFIX", "NAME PREFIX", "NAMEPREFIX"}, "PREFIX", nullptr, false},
    {{"FIRST NAME", "FNAME", "FIRST", "FIRSTNAME"}, "FIRSTNAME", nullptr, false},
    {{"MIDDLE NAME", "MNAME", "MIDDLE", "MIDDLENAME"}, "MIDDLENAME", nullptr, false},
    {{"LAST NAME", "LNAME", "LAST", "LASTNAME"}, "LASTNAME", nullptr, false},
    {{"SUFFIX", "NAME SUFFIX"}, "SUFFIX", nullptr, false},
    {{"JOB TITLE", "TITLE", "JOBTITLE"}, "TITLE", nullptr, false},
    {{"DEPARTMENT"}, "DEPARTMENT", nullptr, false},
    {{"COMPANY", "ACCOUNT", "COMPANYNAME"}, "ACCOUNT", "ACCOUNT", false},
    {{"NOTES"}, nullptr, "NOTES", false},
    {{"SIC CODE", "SIC", "SICCODE"}, nullptr, "SICCODE", false},
    {{"BIOGRAPHY", "BIO"}, "DESCRIPTION", nullptr, false},
    {{"CONTEXT", "TYPE"}, "TYPE", nullptr, false},
    {{"LINE1", "LINE 1", "ADDRESS1", "ADDRESS"}, "ADDRESS1", "ADDRESS1", true},
    {{"LINE2", "LINE 2", "ADDRESS2"}, "ADDRESS2", "ADDRESS2", true},
    {{"LINE3", "LINE 3", "ADDRESS3"}, "ADDRESS3", "ADDRESS3", true},
    {{"LINE4", "LINE 4", "ADDRESS4"}, "ADDRESS4", "ADDRESS4", true},
    {{"CITY"}, "CITY", "CITY", true},
    {{"STATE"}, "STATE", "STATE", true},
    {{"ZIP", "ZIPCODE", "ZIP CODE", "POSTALCODE"}, "POSTALCODE", "POSTALCODE", true},
    {{"COUNTY"}, "COUNTY", "COUNTY", true},
    {{"COUNTRY"}, "COUNTRY", "COUNTRY", true},
    {{"WEBSITE", "WEBADDRESS"}, "WEBADDRESS", "WEBADDRESS", false},
};

// The first matching row wins. Each spelling appears in one row only, so the order of the table
// does not change the answer.
const TField* FindField(const std::string& upperName) {
  for (const TField& field : kFields)
    for (const char* name : field.Names)
      if (name && upperName == name) return &field;
  return nullptr;
}

// ---- the member names of SetListValue ----

struct TListField {
  const char* ListType;
  std::array<const char*, 4> Names;
  const char* Member;
};

// A name counts only under the list type BeginList opened. TYPE therefore means PhoneType in a
// PHONE list and is unknown in an ADDRESS list. Members name PhoneData properties, DRV_ columns of
// an address item, or the EmailData property.
constexpr TListField kListFields[] = {
    {"PHONE", {"BASE", "PHONE"}, "Base"},
    {"PHONE", {"EXTENSION", "EXT"}, "Extension"},
    {"PHONE", {"PHONE TYPE", "PHONETYPE", "TYPE"}, "PhoneType"},
    {"ADDRESS", {"LINE1", "LINE 1", "ADDRESS1", "ADDRESS"}, "DRV_ADDRESS1"},
    {"ADDRESS", {"LINE2", "LINE 2", "ADDRESS2"}, "DRV_ADDRESS2"},
    {"ADDRESS", {"LINE3", "LINE 3", "ADDRESS3"}, "DRV_ADDRESS3"},
    {"ADDRESS", {"LINE4", "LINE 4", "ADDRESS4"}, "DRV_ADDRESS4"},
    {"ADDRESS", {"CITY"}, "DRV_CITY"},
    {"ADDRESS", {"STATE"}, "DRV_STATE"},
    {"ADDRESS", {"ZIP", "ZIPCODE", "ZIP CODE", "POSTALCODE"}, "DRV_POSTALCODE"},
    {"ADDRESS", {"COUNTRY"}, "DRV_COUNTRY"},
    {"ADDRESS", {"ADDRESSDESCRIPTION", "DESCRIPTION"}, "DRV_DESCRIPTION"},
    {"EMAIL", {"EMAIL", "E-MAIL"}, "Email"},
};

const char* FindListMember(const std::string& listType, const std::string& upperName) {
  for (const TListField& field : kListFields) {
    if (listType != field.ListType) continue;
    for (const char* name : field.Names)
      if (name && upperName == name) return field.Member;
  }
  return nullptr;
}

// A parameter of a LIKE look-up: the name taken literally.
void AppendLikeLiteral(ado::Command& command, const char* name, std::string_view text) {
  // The parameter is sized to the pattern but never below 1, so an empty name still gets a
  // parameter of nonzero size.
  const std::string pattern = SlxLikeLiteral(text);
  SlxAppend(command, name, ado::adVarChar, std::max<int32_t>(1, static_cast<int32_t>(pattern.size())),
            Variant(pattern));
}

std::string FieldText(const ado::Recordset& rows, const char* name) { return VarToStr(rows.Fields().Item(name).Value()); }

// The column of the only row a look-up by a literal name finds; empty for no row or several.
std::string LookUpOne(ado::Connection& connection, const char* statement, const char* parameter, std::string_view name,
                      const char* column) {
  std::unique_ptr<ado::Command> command = SlxCommand(connection, statement);
  AppendLikeLiteral(*command, parameter, name);
  std::unique_ptr<ado::Recordset> rows = command->Execute(nullptr, nullptr, -1);
  // A recordset that did not open counts as no row.
  if (rows->State() != ado::adStateOpen) return std::string();
  // Several matches count as none: a name matching two rows gives the empty text, which the
  // callers report as not found.
  const std::string answer = rows->RecordCount() == 1 ? FieldText(*rows, column) : std::string();
  rows->Close();
  return answer;
}

// The column is found by name in the row's own table, so one helper serves contact, account and
// address rows.
void SetColumn(TSlxRow& row, const char* column, const std::string& value) {
  row.SetPropertyValue(row.Table().IndexOf(column), Variant(value));
}

}  // namespace

SLXExport::SLXExport() : TAutoIntfObject(SLXExportDispInterface) { DravikObjectMade(); }

// The connection and the current item are let go before the object count drops, so the count
// reaches zero only after both are gone. Close errors are swallowed.
SLXExport::~SLXExport() {
  try {
    if (FConnection && FConnection->State() == ado::adStateOpen) FConnection->Close();
  } catch (const Exception&) {
    // Nothing can be reported from a release.
  }
  FCurrentItem.Reset();
  DravikObjectFreed();
}

std::string SLXExport::ConnectionKey(int Number) {
  return "Software\\Saleslogix\\ADOLogin\\Connection" + std::to_string(Number);
}

void SLXExport::ClearReport() {
  FLastErrorText.clear();
  FLastErrorCode = 0;
}

// The connection, contact and account are made on first use and kept for the object's life. The
// rows therefore keep the connection pointer that BeginExport gives them.
ado::Connection& SLXExport::Connection() {
  if (!FConnection) FConnection = std::make_unique<ado::Connection>();
  return *FConnection;
}

ContactData& SLXExport::Contact() {
  if (!FContact) FContact = std::make_unique<ContactData>();
  return *FContact;
}

AccountData& SLXExport::Account() {
  if (!FAccount) FAccount = std::make_unique<AccountData>();
  return *FAccount;
}

IDispatch* SLXExport::CurrentItem() { return FCurrentItem.Get(); }

// ---- connection and reports ----------------------------------------------------------------

std::string SLXExport::GetSlxConnections() {
  ClearReport();
  return ReadConnections();
}

// Connection1's alias is always read first. Connection2 to Connection10 follow, joined by bars,
// until an empty alias stops the listing, so it holds at most ten aliases, such as "Main|Test".
std::string SLXExport::ReadConnections() {
  try {
    std::string result = RegRead(ConnectionKey(1), "Alias");
    for (int n = 2; n <= 10; n++) {
      const std::string alias = RegRead(ConnectionKey(n), "Alias");
      if (alias.empty()) break;
      result += "|" + alias;
    }
    return result;
  } catch (const EOleSysError& e) {
    SetLastErrorText(e.Message);
    SetLastErrorCode(e.ErrorCode);
    throw;
  }
}

std::string SLXExport::BuildConnectionString(std::string_view Alias, std::string_view UserName,
                                             std::string_view Password) {
  // The listing is read anew on each call. Split at its bars, it gives the aliases in connection
  // order, so the alias at index i lives under Connection i+1.
  const std::string listing = ReadConnections();
  std::vector<std::string> aliases;
  if (!listing.empty()) {
    size_t start = 0;
    for (;;) {
      const size_t bar = listing.find('|', start);
      aliases.push_back(listing.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
  }
  const std::string wanted = UpperCase(Alias);
  size_t number = 0;
  while (number < aliases.size() && UpperCase(aliases[number]) != wanted) number++;
  const std::string key = ConnectionKey(static_cast<int>(number + 1));
  const std::string dataSource = RegRead(key, "Data Source");
  const std::string extended = RegRead(key, "Extended Properties");
  const std::string catalog = RegRead(key, "Initial Catalog");
  const std::string provider = RegRead(key, "Provider");
  // Every value is quoted where the connection-string syntax needs it, so none can add a
  // setting of its own.
  std::string text = "Provider=" + ado::QuoteConnectionValue(provider) + ";" +
                     "Data Source=" + ado::QuoteConnectionValue(dataSource) + ";" +
                     "Initial Catalog=" + ado::QuoteConnectionValue(catalog) + ";" +
                     "User Id=" + ado::QuoteConnectionValue(UserName) + ";" +
                     "Password=" + ado::QuoteConnectionValue(Password) + ";" +
                     "Extended Properties=" + SingleQuoted(extended);
  // The user name is kept for GetSLXAccMgrs, which marks this user's own entry with an asterisk.
  FUserName = UserName;
  return text;
}

void SLXExport::LastErrorClear() { ClearReport(); }

int16_t SLXExport::BeginExport(std::string_view UserName, std::string_view Password, std::string_view Connection) {
  ClearReport();
  ado::Connection& connection = this->Connection();
  // Only this call's database errors may stand in its report.
  connection.Errors().Clear();
  // Tells a connection left open by an earlier BeginExport apart from one this call opens; only
  // the latter is closed on failure.
  const bool wasOpen = connection.State() == ado::adStateOpen;
  try {
    connection.SetConnectionString(BuildConnectionString(Connection, UserName, Password));
    connection.SetCursorLocation(ado::adUseClient);
    connection.Open("", "", "", -1);
    // The contact, the account and their two address rows all get the connection before any record
    // is made. The rows are created here if they did not yet exist.
    Contact().SetSLXConnection(&connection);
    Account().SetSLXConnection(&connection);
    Contact().SLXAddress().SetSLXConnection(&connection);
    Account().SLXAddress().SetSLXConnection(&connection);
    // GetColumnMaxLength searches this catalogue and raises while it is unset, so SetValue with a
    // known field fails until a BeginExport has read it.
    std::unique_ptr<ado::Recordset> schema = connection.OpenSchema(ado::adSchemaColumns);
    FColumnSchema = std::move(schema);
    // FExportBegun is set only once every step above succeeded.
    FExportBegun = true;
  } catch (const Exception&) {
    // A connection this call opened and could not finish with is not left behind.
    if (!wasOpen && connection.State() == ado::adStateOpen) {
      try {
        connection.Close();
      } catch (const Exception&) {
      }
    }
    // A failure with no database errors, such as a registry read, is raised again. One with
    // database errors is reported instead, with the password removed from the first error's
    // description.
    if (connection.Errors().Count() == 0) throw;
    SetLastErrorText(ado::ScrubSecrets(connection.Errors().Item(0).Description(), {std::string(Password)}));
    SetLastErrorCode(1);
  }
  // BeginExport returns 0 whenever it returns. Success shows only as an empty LastErrorText.
  return 0;
}

int16_t SLXExport::EndExport() {
  ClearReport();
  // EndExport needs no earlier BeginExport. Afterwards the look-ups and lists are refused until
  // the next BeginExport.
  FExportBegun = false;
  if (FConnection && FConnection->State() != ado::adStateClosed) FConnection->Close();
  return 0;
}

// ---- records -------------------------------------------------------------------------------

std::string SLXExport::GetAccountID(std::string_view AccountName) {
  ClearReport();
  if (!FExportBegun) {
    SetLastErrorText("Must call BeginExport before calling GetAccountID.");
    return std::string();
  }
  std::unique_ptr<ado::Command> command =
      SlxCommand(Connection(), "SELECT ACCOUNTID FROM ACCOUNT WHERE ACCOUNT LIKE ? ESCAPE '\\'");
  AppendLikeLiteral(*command, "ACCOUNT", AccountName);
  std::unique_ptr<ado::Recordset> rows = command->Execute(nullptr, nullptr, -1);
  // No row gives the empty id with no report.
  if (rows->State() != ado::adStateOpen || rows->Eof()) return std::string();
  const std::string id = FieldText(*rows, "ACCOUNTID");
  // Several matches return the first row's id, with a warning in LastErrorText but a code of 0.
  if (rows->RecordCount() > 1) SetLastErrorText("More than one record found. Returning first record.");
  rows->Close();
  return id;
}

std::string SLXExport::NewRecord(std::string_view AccountID, std::string_view AccountManager, std::string_view Owner,
                                 std::string_view Group) {
  ClearReport();
  ContactData& contact = Contact();
  AccountData& account = Account();
  // The contact is emptied for every record. The account is emptied only when no AccountID is
  // given.
  contact.clear();
  // A birthday nobody gave stays empty instead of taking the time of the export.
  contact.SetDRV_BIRTHDAY(std::nullopt);
  contact.SetDRV_SPOUSEBIRTHDAY(std::nullopt);
  // Each record starts with a fresh address item as the current item, replacing any item of the
  // previous record.
  FCurrentItem = new TAddressItem();
  FAccountValues.clear();
  FAccountLoaded = false;
  if (Trim(AccountID).empty()) {
    account.clear();
  } else if (account.Load(std::string(AccountID)) == 1) {
    FAccountLoaded = true;
  } else {
    SetLastErrorText("Accountid does not exist.");
  }
  // The account manager's code is kept so that PostListItem can set the create and modify users of
  // address items.
  FAccountManager = AccountManager;
  // Owner and account manager go to both rows. A name that is not found stores the empty id and
  // leaves its message in LastErrorText.
  account.SetDRV_SECCODEID(GetSeccodeID(Owner));
  contact.SetDRV_SECCODEID(GetSeccodeID(Owner));
  account.SetDRV_ACCOUNTMANAGERID(GetUserID(AccountManager));
  contact.SetDRV_ACCOUNTMANAGERID(GetUserID(AccountManager));
  // FGroupID is replaced only when a group is named.
  if (!Trim(Group).empty()) FGroupID = GetGroupID(Group);
  FRecordStarted = true;
  // The AccountID comes back only when it was loaded, otherwise the empty text, including when
  // none was given.
  return FAccountLoaded ? std::string(AccountID) : std::string();
}

void SLXExport::SetValue(std::string_view Name, std::string_view Value) {
  ClearReport();
  if (!FRecordStarted) {
    SetLastErrorText("Must Call NewRecord before SetValue.");
    return;
  }
  // The name is upper-cased before the search, so "First Name" and "FIRST NAME" are the same
  // field.
  const TField* field = FindField(UpperCase(Name));
  if (!field) {
    SetLastErrorText("Field Not Found");
    SetLastErrorCode(1);
    return;
  }
  if (field->ContactColumn) {
    // The value is cut to the column's declared length, so a 40-character value for a 32-character
    // column keeps its first 32. A column missing from the catalogue gives 0 and stores the empty
    // text.
    const std::string value = Cut(Value, GetColumnMaxLength(field->Address ? "ADDRESS" : "CONTACT", field->ContactColumn));
    TSlxRow& row = field->Address ? static_cast<TSlxRow&>(Contact().SLXAddress()) : Contact();
    SetColumn(row, field->ContactColumn, value);
  }
  if (field->AccountColumn) {
    // Kept until PostRecord knows whether the account may take it.
    const std::string value = Cut(Value, GetColumnMaxLength(field->Address ? "ADDRESS" : "ACCOUNT", field->AccountColumn));
    const TSlxTable& table = field->Address ? AddressData::ColumnTable() : AccountData::ColumnTable();
    // The held value records its column as an index into the address or account table, which
    // PostRecord applies to the matching row.
    FAccountValues.push_back({field->Address, table.IndexOf(field->AccountColumn), value});
  }
}

std::string SLXExport::PostRecord() {
  ClearReport();
  // Without NewRecord there is nothing to post, so the empty id comes back with no report.
  if (!FRecordStarted) return std::string();
  ContactData& contact = Contact();
  AccountData& account = Account();
  // A record counts as a person's when its first or last name has more than blanks.
  const bool person = !Trim(contact.DRV_LASTNAME()).empty() || !Trim(contact.DRV_FIRSTNAME()).empty();
  std::string id = account.DRV_ACCOUNTID();
  const bool create = id.empty();
  // A person's record writes only to the account it makes, never to one that was in the
  // database before (not its fields, owner, account manager or address); a record without a
  // person is the account's own and updates it.
  FAccountWritable = create || !person;
  if (FAccountWritable)
    for (const TAccountValue& v : FAccountValues) {
      TSlxRow& row = v.Address ? static_cast<TSlxRow&>(account.SLXAddress()) : account;
      row.SetPropertyValue(v.Column, Variant(v.Value));
    }
  // Held values are dropped even when not applied, so they cannot reach the next record.
  FAccountValues.clear();
  if (create) {
    // A new account without a name is named after the person: Ann B Smith gives "Smith, Ann B".
    // With no middle name the text ends in a space.
    if (Trim(account.DRV_ACCOUNT()).empty())
      account.SetDRV_ACCOUNT(contact.DRV_LASTNAME() + ", " + contact.DRV_FIRSTNAME() + " " + contact.DRV_MIDDLENAME());
    // Add's answer is the new account's id.
    id = account.Add(true);
  } else if (FAccountWritable) {
    account.Update();
    id = account.DRV_ACCOUNTID();
  }
  if (person) {
    contact.SetDRV_ACCOUNTID(id);
    // A contact is added only under an account id. Otherwise the database's first error is
    // reported, or the call raises when there is none.
    if (!id.empty()) {
      contact.Add(true);
    } else {
      const ado::Errors& errors = Connection().Errors();
      if (errors.Count() == 0) throw EOleException("The account of the record has no id", E_FAIL_HRESULT, "Dravik");
      SetLastErrorText(errors.Item(0).Description());
    }
  }
  // With a group chosen and an id, the account joins the ad-hoc group unless a row for that pair
  // already exists, so posting twice adds one row.
  if (!Trim(FGroupID).empty() && !id.empty()) {
    std::unique_ptr<ado::Command> select =
        SlxCommand(Connection(), "SELECT GROUPID, ENTITYID FROM ADHOCGROUP WHERE GROUPID = ? AND ENTITYID = ?");
    SlxAppendId(*select, "GROUPID", FGroupID);
    SlxAppendId(*select, "ENTITYID", id);
    std::unique_ptr<ado::Recordset> rows = select->Execute(nullptr, nullptr, -1);
    const bool member = rows->State() == ado::adStateOpen && !rows->Eof();
    if (rows->State() == ado::adStateOpen) rows->Close();
    if (!member) {
      std::unique_ptr<ado::Command> insert =
          SlxCommand(Connection(), "INSERT INTO ADHOCGROUP (GROUPID, ENTITYID) VALUES (?, ?)");
      SlxAppendId(*insert, "GROUPID", FGroupID);
      SlxAppendId(*insert, "ENTITYID", id);
      insert->Execute(nullptr, nullptr, -1);
    }
  }
  // Clearing the flag ends the record: SetValue is refused and PostRecord returns empty until the
  // next NewRecord.
  FRecordStarted = false;
  return id;
}

// ---- lists ---------------------------------------------------------------------------------

void SLXExport::BeginList(std::string_view ListType) {
  ClearReport();
  if (!FExportBegun) {
    SetLastErrorText("You must call BeginExport and NewRecord before calling BeginList.");
    SetLastErrorCode(1);
    return;
  }
  // Only an open item blocks a new list. A list with no open item may be replaced directly.
  if (FItemOpen) {
    SetLastErrorText("You must finish the current list, " + FListType + ", before beginning a new one.");
    SetLastErrorCode(1);
    return;
  }
  const std::string type = UpperCase(ListType);
  // The type is stored upper-cased, which FindListMember, NewListItem and PostListItem compare
  // against.
  if (type == "PHONE" || type == "EMAIL" || type == "ADDRESS") {
    FListType = type;
    // The item count restarts, so the next NewListItem makes item 1.
    FItemCount = 0;
  } else {
    SetLastErrorText("Invalid List Type in BeginList");
    SetLastErrorCode(1);
  }
}

void SLXExport::EndList() {
  ClearReport();
  // EndList does not fail over order. An open item is abandoned with a note in LastErrorText, and
  // the current item is cleared either way.
  if (FItemOpen) SetLastErrorText("List " + FListType + " canceled.");
  FItemOpen = false;
  FListType.clear();
  DispCall(CurrentItem(), "clear");
}

void SLXExport::NewListItem() {
  ClearReport();
  if (!FExportBegun) {
    SetLastErrorText("You Must Call BeginExport and PostRecord before you call NewListItem.");
    SetLastErrorCode(1);
    return;
  }
  // A second NewListItem while an item is open keeps that item and its number. Only a new item
  // raises FItemCount.
  if (!FItemOpen) {
    // The item's class follows the list type. With no list type set, no item is made and the
    // current item stays as it was.
    if (FListType == "PHONE") FCurrentItem = new PhoneData();
    else if (FListType == "EMAIL") FCurrentItem = new EmailData();
    else if (FListType == "ADDRESS") FCurrentItem = new TAddressItem();
    FItemCount++;
  }
  FItemOpen = true;
}

void SLXExport::SetListValue(std::string_view Name, Variant Value) {
  ClearReport();
  if (!FItemOpen) {
    SetLastErrorText("Must call NewListItem Before SetListValue.");
    SetLastErrorCode(1);
    return;
  }
  const char* member = FindListMember(FListType, UpperCase(Name));
  if (!member) {
    SetLastErrorText("Field Not Found");
    SetLastErrorCode(1);
    return;
  }
  // PhoneType is upper-cased here, so PostListItem's comparisons with "HOME" or "WORK" match
  // whatever case the caller used.
  if (std::string_view(member) == "PhoneType") Value = Variant(UpperCase(Value.AsString()));
  // The value reaches the item by member name. A TAddressItem resolves DRV_ names through its
  // row's columns.
  DispPut(CurrentItem(), member, Value);
}

bool SLXExport::StoreOnAccount(const char* Column, const std::string& Value) {
  AccountData& account = Account();
  // An account with no id cannot take the value, and the caller reports the refusal.
  if (Trim(account.DRV_ACCOUNTID()).empty()) return false;
  SetColumn(account, Column, Value);
  return true;
}

std::string SLXExport::PostListItem() {
  ClearReport();
  std::string result;
  IDispatch* item = CurrentItem();
  ContactData& contact = Contact();
  // Tells whether the contact row carries an id; without one, values go to the account.
  const bool hasContact = !Trim(contact.DRV_CONTACTID()).empty();
  const std::string type = UpperCase(FListType);
  if (type == "ADDRESS") {
    auto* address = dynamic_cast<TAddressItem*>(item);
    // An address list whose current item is not a TAddressItem fails the call with an unknown-name
    // error.
    if (!address) throw EOleSysError("Method 'SLXConnection' not supported by automation object", DISP_E_UNKNOWNNAME);
    address->Row().SetSLXConnection(&Connection());
    // The address belongs to the contact; a record without one gives it to its account. Only
    // the first item of a list is the primary and mailing address.
    const std::string entity = hasContact ? contact.DRV_CONTACTID() : Account().DRV_ACCOUNTID();
    // Item 1 (or a count of 0) is marked T as primary and mailing address; item 2 and later get F.
    const char* first = FItemCount <= 1 ? "T" : "F";
    DispPut(item, "DRV_ENTITYID", Variant(entity));
    DispPut(item, "DRV_ISPRIMARY", Variant(first));
    DispPut(item, "DRV_ISMAILING", Variant(first));
    DispPut(item, "DRV_CREATEUSER", Variant(GetUserID(FAccountManager)));
    DispPut(item, "DRV_MODIFYUSER", Variant(GetUserID(FAccountManager)));
    // The address is written by Add(true), and its answer, as text, is the call's result.
    result = DispCall(item, "Add", {Variant(true)}).AsString();
  } else if (type == "EMAIL") {
    // Indexed by FItemCount: item 1 goes to EMAIL, 2 to SECONDARYEMAIL and 3 to EMAIL3, and a
    // count of 0 also goes to EMAIL. Item 4 and later are refused just below.
    static constexpr const char* kColumns[] = {"EMAIL", "EMAIL", "SECONDARYEMAIL", "EMAIL3"};
    const std::string email = DispGet(item, "Email").AsString();
    if (FItemCount >= 4) {
      SetLastErrorText("No more emails accepted.");
    } else if (hasContact) {
      SetColumn(contact, kColumns[std::max(FItemCount, 0)], email);
    } else if (FItemCount <= 1 && StoreOnAccount("EMAIL", email)) {
      Account().Update();
    } else {
      // A record without a contact keeps its e-mail on the account, which has one column.
      SetLastErrorText("The account has no field for e-mail " + std::to_string(FItemCount) +
                       " of a record without a contact.");
      SetLastErrorCode(1);
    }
    // The contact is updated even when its e-mail was refused; the update's answer, as text, is
    // the result.
    if (hasContact) result = std::to_string(contact.Update());
  } else if (type == "PHONE") {
    const std::string phoneType = DispGet(item, "PhoneType").AsString();
    const std::string base = DispGet(item, "Base").AsString();
    const std::string extension = DispGet(item, "Extension").AsString();
    // The extension keeps its marker: the number 5550101 with the extension 12 is 5550101x12;
    // joined bare it would read as another number, 555010112.
    const std::string joined = extension.empty() || extension[0] == 'x' ? base + extension : base + "x" + extension;
    // Types compare upper-case, as SetListValue stored them; MAIN, WORKPHONE and WORK all count as
    // the work phone.
    const bool work = phoneType == "MAIN" || phoneType == "WORKPHONE" || phoneType == "WORK";
    if (hasContact) {
      if (phoneType == "PAGER") {
        // A pager keeps its number and extension apart, with the extension in PAGERNUMERIC. Every
        // other type takes the joined number, and an unknown type lands in OTHERPHONE.
        contact.SetDRV_PAGER(base);
        contact.SetDRV_PAGERNUMERIC(extension);
      } else if (phoneType == "HOME") {
        contact.SetDRV_HOMEPHONE(joined);
      } else if (work) {
        contact.SetDRV_WORKPHONE(joined);
        // The person's work phone becomes the main phone only of an account its record made.
        if (FAccountWritable) Account().SetDRV_MAINPHONE(joined);
      } else if (phoneType == "FAX") {
        contact.SetDRV_FAX(joined);
      } else if (phoneType == "CELL" || phoneType == "MOBILE") {
        contact.SetDRV_MOBILE(joined);
      } else {
        contact.SetDRV_OTHERPHONE(joined);
      }
      result = std::to_string(contact.Update());
    } else {
      // A record without a contact: the account's own phones.
      const char* column = work                                                                 ? "MAINPHONE"
                           : phoneType == "FAX"                                                 ? "FAX"
                           : phoneType == "PAGER" || phoneType == "HOME" || phoneType == "CELL" ||
                                   phoneType == "MOBILE"                                        ? nullptr
                                                                                                : "OTHERPHONE1";
      // Only work, FAX and other types have account columns. PAGER, HOME, CELL and MOBILE are
      // reported, as is any phone when the account has no id. An empty type counts as other and
      // goes to OTHERPHONE1.
      if (!column || !StoreOnAccount(column, joined)) {
        SetLastErrorText("The account has no field for a phone of type " +
                         (phoneType.empty() ? std::string("(none)") : phoneType) + " of a record without a contact.");
        SetLastErrorCode(1);
      }
    }
    // After a phone, the account is updated only when this record may write it.
    if (FAccountWritable) Account().Update();
  }
  // The item is closed and cleared even when its value was refused, so the next NewListItem makes
  // a new one.
  FItemOpen = false;
  DispCall(item, "clear");
  return result;
}

// ---- look-ups ------------------------------------------------------------------------------

std::string SLXExport::GetSLXOwners() {
  ClearReport();
  if (!FExportBegun) {
    SetLastErrorText("Must call BeginExport before using GetSLXOwners.");
    return std::string();
  }
  std::unique_ptr<ado::Recordset> rows = Connection().Execute(
      "SELECT Seccodeid,seccodedesc,seccodetype from SYSDBA.SECCODE WHERE seccodetype='G' or seccodetype='U'");
  std::string list;
  // Each description is followed by a bar, the two fixed owners head the list, and the final bar
  // is removed. One owner "Sales" gives "*Everyone|Everyone (Read Only)|Sales".
  for (; !rows->Eof(); rows->MoveNext()) list += FieldText(*rows, "seccodedesc") + "|";
  list = "*Everyone|Everyone (Read Only)|" + list;
  list.pop_back();
  rows->Close();
  return list;
}

std::string SLXExport::GetSLXAccMgrs() {
  ClearReport();
  if (!FExportBegun) {
    SetLastErrorText("Must call BeginExport before using GetSLXAccMgrs.");
    return std::string();
  }
  std::unique_ptr<ado::Recordset> rows = Connection().Execute(
      std::string("SELECT U1.LASTNAME,U1.FIRSTNAME,U2.USERCODE FROM USERINFO U1 INNER JOIN USERSECURITY U2 ON "
                  "U1.USERID=U2.USERID WHERE") +
      " U2.USERCODE not like 'ADMIN' and U2.TYPE<>'P' AND U2.ENABLED='T'");
  std::string list;
  for (; !rows->Eof(); rows->MoveNext()) {
    const std::string code = FieldText(*rows, "USERCODE");
    // The user who began the export gets a leading asterisk. An entry reads "Lee, Sam:SLEE", and
    // entries are joined by bars.
    if (code == FUserName) list += "*";
    list += FieldText(*rows, "LASTNAME") + ", " + FieldText(*rows, "FIRSTNAME") + ":" + code + "|";
  }
  // No users give the empty text; otherwise the trailing bar is removed.
  if (!list.empty()) list.pop_back();
  rows->Close();
  return list;
}

std::string SLXExport::GetAdHocGroups() {
  ClearReport();
  if (!FExportBegun) {
    SetLastErrorText("Must call BeginExport before using GetAdHocGroups.");
    return std::string();
  }
  std::unique_ptr<ado::Recordset> rows = Connection().Execute("SELECT * FROM PLUGIN WHERE TYPE=8 AND FAMILY='ACCOUNT'");
  std::string list;
  for (; !rows->Eof(); rows->MoveNext()) {
    const Variant& data = rows->Fields().Item("DATA").Value();
    // A group without data is no ad-hoc group.
    if (data.IsNull()) continue;
    // The data loses its last byte before the case-insensitive search for ADHOCGROUP. Empty data
    // gives no text and so no match.
    const std::string& bytes = data.AsBytes();
    const std::string text = bytes.empty() ? std::string() : bytes.substr(0, bytes.size() - 1);
    if (UpperCase(text).find("ADHOCGROUP") != std::string::npos) list += FieldText(*rows, "Name") + "|";
  }
  if (!list.empty()) list.pop_back();
  rows->Close();
  return list;
}

std::string SLXExport::GetSeccodeID(std::string_view OwnerName) {
  if (!FExportBegun) {
    SetLastErrorText("Must call BeginExport before using GetSeccodeID.");
    return std::string();
  }
  const std::string trimmed = Trim(OwnerName);
  // The two fixed owners match exactly after trimming. Other names are looked up as given,
  // untrimmed, and must match a single description.
  if (trimmed == "Everyone") return kEveryoneID;
  if (trimmed == "Everyone (Read Only)") return kEveryoneReadOnlyID;
  const std::string answer = LookUpOne(Connection(), "SELECT SECCODEID FROM SECCODE WHERE SECCODEDESC LIKE ? ESCAPE '\\'",
                                       "SECCODEDESC", OwnerName, "SECCODEID");
  // An owner not found, or found more than once, gives the empty id with a note in LastErrorText
  // but a code of 0.
  if (Trim(answer).empty()) SetLastErrorText("OwnerID not found");
  return answer;
}

std::string SLXExport::GetUserID(std::string_view UserCode) {
  if (!FExportBegun) {
    SetLastErrorText("Must call BeginExport before using GetUserID.");
    return std::string();
  }
  const std::string answer = LookUpOne(Connection(), "SELECT USERID FROM USERSECURITY WHERE UserCode LIKE ? ESCAPE '\\'",
                                       "USERCODE", UserCode, "USERID");
  // An empty answer covers both an unknown code and a code matching several users.
  if (Trim(answer).empty()) SetLastErrorText("AccountManagerID not found");
  return answer;
}

std::string SLXExport::GetGroupID(std::string_view GroupName) {
  // Unlike the other look-ups, this one neither checks FExportBegun nor writes a report.
  std::unique_ptr<ado::Command> command =
      SlxCommand(Connection(), "SELECT PLUGINID, USERID FROM PLUGIN WHERE NAME LIKE ? ESCAPE '\\' AND TYPE = 8");
  AppendLikeLiteral(*command, "NAME", GroupName);
  std::unique_ptr<ado::Recordset> rows = command->Execute(nullptr, nullptr, -1);
  std::string answer;
  if (rows->State() != ado::adStateOpen) return answer;
  // One match gives its id. With several, the first row owned by kEveryoneID wins, and without
  // such a row the last row's id stays.
  const bool several = rows->RecordCount() > 1;
  for (; !rows->Eof(); rows->MoveNext()) {
    answer = FieldText(*rows, "PLUGINID");
    if (several && FieldText(*rows, "USERID") == kEveryoneID) break;
  }
  rows->Close();
  return answer;
}

int16_t SLXExport::GetColumnMaxLength(std::string_view TableName, std::string_view ColumnName) {
  if (!FColumnSchema) throw EOleException("The column catalogue has not been read: no export was begun",
                                          E_FAIL_HRESULT, "Dravik");
  ado::Recordset& schema = *FColumnSchema;
  // An empty catalogue gives 0, which Cut turns into an empty value.
  if (schema.RecordCount() == 0) return 0;
  // The whole catalogue is scanned on every call. Names compare exactly, so the callers'
  // upper-case table and column names must match the catalogue's case.
  for (schema.MoveFirst(); !schema.Eof(); schema.MoveNext()) {
    if (FieldText(schema, "TABLE_NAME") != TableName || FieldText(schema, "COLUMN_NAME") != ColumnName) continue;
    const Variant& length = schema.Fields().Item("CHARACTER_MAXIMUM_LENGTH").Value();
    // A Null or out-of-range length raises DISP_E_OVERFLOW, so the cast below always fits: a
    // length of 40000 raises, while 255 gives 255.
    if (length.IsNull() || length.AsInt64() > 32767 || length.AsInt64() < -32768)
      throw EOleException("The length of the column " + std::string(TableName) + "." + std::string(ColumnName) +
                              " does not fit a 16-bit integer",
                          DISP_E_OVERFLOW, "Dravik");
    const int16_t n = static_cast<int16_t>(length.AsInt64());
    // After a hit the catalogue is left past its last row, as after a miss; the next call starts
    // again from MoveFirst.
    schema.MoveLast();
    schema.MoveNext();
    return n;
  }
  return 0;
}

}  // namespace Dravik
