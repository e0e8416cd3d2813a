/*
 * Implements the ACT! target on top of late-bound automation calls: settings persistence, the
 * error-code texts, phone formatting, the contact connector and the record jump. SetConfiguration
 * copies path, user and password. Connect then opens the database and keeps its Group, Contact and
 * Email objects for the whole export. For each record, NewRecord starts a contact and the setters
 * write fields by number through Data. Phones are held in Phones until EndPhones, and e-mail
 * addresses are held in FEmails until SaveRecord, which commits the contact, adds it to the group
 * and then writes the e-mail rows linked to the new contact id.
 */
#include "exporter/targets/crm/Tova_ACT.h"

#include <string>

#include "components/records/zanPhoneFormat.h"
#include "platform/automation/comobj.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/oleerror.h"
#include "platform/fileutils.h"

namespace act_unit {

IDispatch* Object(const Variant& Value) { return Value.AsDispatch(); }

// A variant counts as no object when it is empty, holds something other than a dispatch interface,
// or holds a null one, so a Get that returns a non-object also reads as missing.
bool IsEmptyObject(const Variant& Value) {
  return Value.IsEmpty() || Value.VarType() != varDispatch || !Value.AsDispatch();
}

// Get and Call forward to the variant's dispatch interface by member name; Args defaults to no
// arguments.
Variant Get(const Variant& Object, const char* Name, const TDispArgs& Args = {}) {
  return DispGet(Object.AsDispatch(), Name, Args);
}
Variant Call(const Variant& Object, const char* Name, const TDispArgs& Args = {}) {
  return DispCall(Object.AsDispatch(), Name, Args);
}
// Reads a property as a boolean; used for the Error, IsOpen, IsMultiUser and IsOpening flags.
bool Answers(const Variant& Object, const char* Name) { return Get(Object, Name).AsBoolean(); }
// Used after a Lookup to tell whether anything matched.
int32_t CountOf(const Variant& Table) { return Get(Table, "RecordCount").AsInteger(); }

}  // namespace act_unit

// ---- settings ----------------------------------------------------------------------------------

void TACTConfiguration::CreateProperties() {
  CreateProperty(Path, "Path");
  CreateProperty(U, "U");
  CreateProperty(P, "P");
}

void TACTConfiguration::Assign(const TPersistent* Source) {
  // Another ACT! configuration is copied field by field: the Remember flag of Path along with its
  // text, and the password through P's own Assign. Any other source goes to the base class.
  if (auto* other = dynamic_cast<const TACTConfiguration*>(Source)) {
    Path->Text = other->Path->Text;
    Path->Remember = other->Path->Remember;
    U->Value = other->U->Value;
    P->Assign(other->P);
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

bool TACTConfiguration::IsComplete(bool ForReuse) const {
  // With ForReuse, Path must be remembered, and a password must be remembered whenever a user name
  // is set. For example, user "bob" with an unremembered password fails, while an empty user
  // passes without a password.
  if (!Path->Remember || !(U->Value.empty() || P->Remember)) return false;
  if (ForReuse) return true;
  // Beyond reuse, the path must also be non-blank and name an existing file.
  return !Path->IsBlank() && fileutils::FileExists(Path->Text);
}

void TACTExportConfiguration::CreateProperties() {
  TACTConfiguration::CreateProperties();
  CreateProperty(TargetGroup, "TargetGroup");
}

void TACTExportConfiguration::Assign(const TPersistent* Source) {
  // TargetGroup is copied only from an export configuration; the base Assign then copies the
  // connection fields, because such a source is also a TACTConfiguration.
  if (auto* other = dynamic_cast<const TACTExportConfiguration*>(Source)) TargetGroup->Value = other->TargetGroup->Value;
  TACTConfiguration::Assign(Source);
}

// ---- error texts and phones --------------------------------------------------------------------

std::string ACTErrorText(int32_t Code) {
  // An unknown code returns an empty string, so a raised message then ends right after "database:
  // ".
  switch (Code) {
    case 0: return "success";
    case 1: return "supported";
    case 2: return "no more data available";
    case 3: return "no data available";
    case 4: return "no count available";
    case 5: return "partial count only available";
    case 6: return "no position (BOF/EOF)";
    case 7: return "partial position";
    case 8: return "canceled";
    case -2000: return "obsolete call";
    case -1999: return "invalid parameter";
    case -1500: return "the security is currently locked";
    case -1499: return "general error trying to edit security";
    case -1000: return "cannot delete a user record";
    case -750: return "cannot edit";
    case -500: return "the record is locked";
    case -499: return "the record is not locked";
    case -498: return "the record is being edited";
    case -497: return "the record has not been initialized";
    case -496: return "the table has not been initialized";
    case -495: return "the record has been deleted";
    case -494: return "the record has changed";
    case -493: return "the record cannot be locked";
    case -109: return "limit has been exceeded";
    case -108: return "database access is denied";
    case -107: return "the record cannot be edited";
    case -106: return "invalid field type";
    case -105: return "invalid sort field";
    case -104: return "the record/field is out of range";
    case -103: return "invalid buffer index";
    case -102: return "the record is currently being edited";
    case -101: return "the field cannot be deleted";
    case -100: return "invalid schema information";
    case -99: return "invalid field name";
    case -98: return "invalid field";
    case -97: return "the attribute cannot be edited";
    case -96: return "maximum length exceeded";
    case -95: return "the schema information cannot be edited";
    case -94: return "duplicate field name";
    case -93: return "the security information cannot be edited";
    case -92: return "invalid ID specified";
    case -91: return "the schema information is corrupted";
    case -90: return "the data file is corrupted";
    case -89: return "the index file is corrupted";
    case -88: return "create failed";
    case -87: return "open failed";
    case -86: return "lock failed";
    case -82: return "read/write failed";
    case -80: return "create failed";
    case -79: return "open failed";
    case -78: return "invalid version to open database";
    case -77: return "duplication occurred";
    case -76: return "invalid permission";
    case -75: return "sharing violation";
    case -50: return "filename invalid or not found";
    case -10: return "the database is locked";
    case -9: return "the database is already open";
    case -8: return "the database is already open";
    case -7: return "the database is not open";
    case -6: return "a fatal error occurred";
    case -5: return "insufficient disk space";
    case -4: return "not implemented";
    case -3: return "insufficient memory";
    case -2: return "feature not supported";
    case -1: return "a general error occurred";
    default: return "";
  }
}

// The rules work on the dashed text t. A t of "1(555) 123-4567" becomes "+1 (555) 123-4567", a t
// starting with "+" is returned as it is, and "555-1234" becomes "+1 555-1234".
std::string FormatACTOLEPhone(std::string_view Number) {
  std::string t;
  FormatUSPhoneDashed(Number, 0, t);
  if (t.size() < 2) return t;
  if (t[0] == '1' && (t[1] == '(' || t[1] == ')')) return "+1 " + t.substr(1);
  if (t[0] == '+') return t;
  return "+1 " + t;
}

// ---- the connector -----------------------------------------------------------------------------

void TACTConnector::SetConfiguration(TConnectorConfiguration* Configuration) {
  auto* settings = dynamic_cast<TACTConfiguration*>(Configuration);
  // Only the three connection values are copied, so Connect works without the configuration
  // object.
  if (!settings) RaiseInvalidSettingsType();
  Path = settings->Path->Text;
  User = settings->U->Value;
  Password = settings->P->Password;
}

void TACTConnector::CheckOpenError() {
  // Checked after Open and again after ValidateUser; LastError's code is turned into text with
  // ACTErrorText.
  if (act_unit::Answers(Database, "Error"))
    RaiseError("Can't open ACT database: " + ACTErrorText(act_unit::Get(Database, "LastError").AsInteger()));
}

void TACTConnector::Connect() {
  // Without ACT! nothing serves the class: that is no database object either.
  try {
    Database = Variant::Dispatch(CreateOleObject(ACTOLEDatabaseProgID).Get());
  } catch (const EOleSysError&) {
    Database = Variant();
  }
  // A thrown EOleSysError and an empty or null result both end in this same error.
  if (act_unit::IsEmptyObject(Database)) RaiseError("Can't connect to ACT");
  act_unit::Call(Database, "Open", {Variant(Path)});
  CheckOpenError();
  // A login is attempted only for a shared database or one still opening; a plain single-user open
  // skips ValidateUser.
  if (act_unit::Answers(Database, "IsMultiUser") || act_unit::Answers(Database, "IsOpening")) {
    act_unit::Call(Database, "ValidateUser", {Variant(User), Variant(Password)});
    CheckOpenError();
  }
  // Catches a database that reported no Error but still is not open.
  if (!act_unit::Answers(Database, "IsOpen")) RaiseError("Can't open ACT database");
  // One group reference both finds the target group and takes its members, so they cannot
  // stand on different groups.
  Group = act_unit::Get(Database, "Group");
  if (act_unit::IsEmptyObject(Group)) RaiseError("Can't open groups");
  Contact = act_unit::Get(Database, "Contact");
  if (act_unit::IsEmptyObject(Contact)) RaiseError("Can't open contacts");
  Email = act_unit::Get(Database, "Email");
  if (act_unit::IsEmptyObject(Email)) RaiseError("Can't open emails");
}

void TACTConnector::Put(int32_t Field, std::string_view Value) {
  // Writes the value through Data by field number even when it is empty, so address parts can be
  // blanked.
  act_unit::Call(Contact, "Data", {Variant(static_cast<int>(Field)), Variant(std::string(Value))});
}

void TACTConnector::PutText(int32_t Field, std::string_view Value) {
  // Empty values are skipped, leaving ACT!'s field as it is.
  if (!Value.empty()) Put(Field, Value);
}

void TACTConnector::NewRecord() { act_unit::Call(Contact, "Add"); }

void TACTConnector::SetFullName(std::string_view Value) { PutText(actfield::FullName, Value); }
void TACTConnector::SetCompanyName(std::string_view Value) { PutText(actfield::Company, Value); }
void TACTConnector::SetTitle(std::string_view Value) { PutText(actfield::Title, Value); }
void TACTConnector::SetDepartment(std::string_view Value) { PutText(actfield::Department, Value); }
void TACTConnector::SetWebsite(std::string_view Value) { PutText(actfield::Website, Value); }

void TACTConnector::SetEmail(int32_t Index, std::string_view Address) {
  // A negative index is ignored. The list grows to hold the index, and gaps stay empty: Index 2 on
  // an empty list gives size 3, with slots 0 and 1 blank for SaveRecord to skip.
  if (Index < 0) return;
  FHasEmails = true;
  if (FEmails.size() <= static_cast<size_t>(Index)) FEmails.resize(static_cast<size_t>(Index) + 1);
  FEmails[static_cast<size_t>(Index)] = std::string(Address);
}

void TACTConnector::SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) {
  // Only index 0 (primary) and index 1 (second address) have fields; any other index writes
  // nothing.
  if (Index == 0) {
    Put(actfield::Address1, Line1);
    Put(actfield::Address2, Line2);
  } else if (Index == 1) {
    Put(actfield::SecondAddress1, Line1);
    Put(actfield::SecondAddress2, Line2);
  }
}
void TACTConnector::SetCity(int32_t Index, std::string_view Value) {
  if (Index == 0 || Index == 1) Put(Index == 0 ? actfield::City : actfield::SecondCity, Value);
}
void TACTConnector::SetState(int32_t Index, std::string_view Value) {
  if (Index == 0 || Index == 1) Put(Index == 0 ? actfield::State : actfield::SecondState, Value);
}
void TACTConnector::SetZip(int32_t Index, std::string_view Value) {
  if (Index == 0 || Index == 1) Put(Index == 0 ? actfield::Zip : actfield::SecondZip, Value);
}
void TACTConnector::SetCountry(int32_t Index, std::string_view Value) {
  if (Index == 0 || Index == 1) Put(Index == 0 ? actfield::Country : actfield::SecondCountry, Value);
}

void TACTConnector::SetUserField(int32_t Index, std::string_view Value) {
  // Indexes 0 to 3 map onto consecutive fields from User1, so index 2 writes field 52; other
  // indexes are dropped.
  if (Index >= 0 && Index <= 3) PutText(actfield::User1 + Index, Value);
}

void TACTConnector::BeginPhones() {
  // Clears every slot so numbers from the previous record are not written again.
  Phones = TACTPhoneRecord();
  Phones.Open = true;
}

void TACTConnector::AddPhone(int32_t PhoneType, std::string_view Number, std::string_view Extension) {
  // Opens the slots implicitly when the caller skipped BeginPhones.
  if (!Phones.Open) BeginPhones();
  TACTPhoneRecord& p = Phones;
  // Each typed slot keeps only its first number. Type 1 also keeps an extension, and any type not
  // listed fills Business1 and then Business2. A third business number is dropped, as are
  // extensions for mobile, pager and home.
  switch (PhoneType) {
    case 1:
      if (p.Fax.empty()) {
        p.Fax = std::string(Number);
        p.FaxExt = std::string(Extension);
      }
      break;
    case 2:
      if (p.Mobile.empty()) p.Mobile = std::string(Number);
      break;
    case 4:
      if (p.Pager.empty()) p.Pager = std::string(Number);
      break;
    case 6:
      if (p.Home.empty()) p.Home = std::string(Number);
      break;
    default:
      if (p.Business1.empty()) {
        p.Business1 = std::string(Number);
        p.Business1Ext = std::string(Extension);
      } else if (p.Business2.empty()) {
        p.Business2 = std::string(Number);
        p.Business2Ext = std::string(Extension);
      }
      break;
  }
}

void TACTConnector::EndPhones() {
  // A second call without a new BeginPhones writes nothing.
  if (!Phones.Open) return;
  Phones.Open = false;
  const TACTPhoneRecord& p = Phones;
  const std::pair<const std::string*, int32_t> numbers[] = {{&p.Business1, actfield::Phone}, {&p.Business2, actfield::Phone2},
                                                            {&p.Fax, actfield::Fax},         {&p.Mobile, actfield::Mobile},
                                                            {&p.Pager, actfield::Pager},     {&p.Home, actfield::Home}};
  // Numbers are formatted with FormatACTOLEPhone and written only when non-empty.
  for (const auto& [number, field] : numbers)
    if (!number->empty()) Put(field, FormatACTOLEPhone(*number));
  const std::pair<const std::string*, int32_t> extensions[] = {
      {&p.Business1Ext, actfield::PhoneExt}, {&p.Business2Ext, actfield::Phone2Ext}, {&p.FaxExt, actfield::FaxExt}};
  // Extensions are written raw, because only Business1, Business2 and Fax have extension fields.
  for (const auto& [extension, field] : extensions)
    if (!extension->empty()) Put(field, *extension);
}

void TACTConnector::SaveRecord() {
  // Update commits the contact and returns its id. Goto keeps Contact positioned on it, and the id
  // is then added as a member of the group the Group object currently stands on.
  const std::string id = VarToStr(act_unit::Call(Contact, "Update"));
  act_unit::Call(Contact, "Goto", {Variant(id)});
  act_unit::Call(Group, "Edit");
  act_unit::Call(Group, "AddContact", {Variant(id)});
  act_unit::Call(Group, "Update");
  // Each non-empty address becomes a new Email row linked by contact id, and only the first
  // non-empty one is marked primary. For example, {"", "a@x", "b@x"} skips slot 0, marks a@x
  // primary and leaves b@x plain.
  if (FHasEmails) {
    bool first = true;
    for (const std::string& address : FEmails) {
      if (address.empty()) continue;
      act_unit::Call(Email, "Add");
      act_unit::Call(Email, "Data", {Variant(static_cast<int>(actfield::EmailAddress)), Variant(address)});
      act_unit::Call(Email, "Data", {Variant(static_cast<int>(actfield::EmailContactID)), Variant(id)});
      if (first) act_unit::Call(Email, "Data", {Variant(static_cast<int>(actfield::EmailPrimary)), Variant(1)});
      first = false;
      const std::string emailID = VarToStr(act_unit::Call(Email, "Update"));
      act_unit::Call(Email, "Goto", {Variant(emailID)});
    }
    // Cleared so the next record starts with no addresses.
    FEmails.clear();
    FHasEmails = false;
  }
}

// ---- the record jump ---------------------------------------------------------------------------

void JumpToACTContact(const std::string& Path, const std::string& User, const std::string& Password,
                      const std::string& Email, const std::string& Name) {
  // The application object opens the file for display, and a separate database object does the
  // lookups. Any Exception from creating or opening them becomes "Unable to connect to ACT".
  Variant app, database;
  try {
    app = Variant::Dispatch(CreateOleObject(ACTOLEAppObjectProgID).Get());
    act_unit::Call(app, "OpenFile", {Variant(Path)});
    database = Variant::Dispatch(CreateOleObject(ACTOLEDatabaseProgID).Get());
    act_unit::Call(database, "Open", {Variant(Path)});
  } catch (const Exception& e) {
    throw ETovaConnector("Unable to connect to ACT: " + e.Message);
  }
  // Uses the same login rule as Connect, but throws directly instead of going through
  // CheckOpenError.
  if (act_unit::Answers(database, "IsMultiUser") || act_unit::Answers(database, "IsOpening")) {
    act_unit::Call(database, "ValidateUser", {Variant(User), Variant(Password)});
    if (act_unit::Answers(database, "Error"))
      throw ETovaConnector("Can't open ACT database: " +
                           ACTErrorText(act_unit::Get(database, "LastError").AsInteger()));
  }
  try {
    const Variant emails = act_unit::Get(database, "Email");
    const Variant contacts = act_unit::Get(database, "Contact");
    bool found = false;
    // The e-mail path runs only with an address: find the Email row, read its contact id, then
    // look the contact up by that id. found needs both steps free of Error and a non-zero contact
    // count.
    if (!Email.empty()) {
      act_unit::Call(emails, "Lookup", {Variant(static_cast<int>(actfield::EmailAddress)), Variant(Email), Variant(1)});
      if (!act_unit::Answers(database, "Error") && act_unit::CountOf(contacts) > 0) {
        const Variant id = act_unit::Get(emails, "Data", {Variant(static_cast<int>(actfield::EmailContactID))});
        act_unit::Call(contacts, "Lookup", {Variant(static_cast<int>(actfield::ContactID)), id, Variant(1)});
        found = !act_unit::Answers(database, "Error") && act_unit::CountOf(contacts) > 0;
      }
    }
    // The fallback looks the contact up by name in ContactLookupName.
    if (!found)
      act_unit::Call(contacts, "Lookup", {Variant(static_cast<int>(actfield::ContactLookupName)), Variant(Name), Variant(1)});
    // With a match, a contact view is created and moved to the id; with no match nothing is shown
    // and nothing is raised.
    if (!act_unit::Answers(database, "Error") && act_unit::CountOf(contacts) > 0) {
      const Variant id = act_unit::Get(contacts, "Data", {Variant(static_cast<int>(actfield::ContactID))});
      const Variant views = act_unit::Get(app, "Views");
      const Variant view = act_unit::Call(views, "Create", {Variant(1), Variant(std::string("MyContacts"))});
      act_unit::Call(view, "Goto", {id});
    }
  } catch (const Exception& e) {
    // Any Exception during lookup or display becomes this error.
    throw ETovaConnector("Problem interfacing with ACT: " + e.Message);
  }
}

// Copies the same three values as the connector's SetConfiguration.
void TACTSkelby::SetConfiguration(TConnectorConfiguration* Configuration) {
  auto* settings = dynamic_cast<TACTConfiguration*>(Configuration);
  if (!settings) RaiseInvalidSettingsType();
  Path = settings->Path->Text;
  User = settings->U->Value;
  Password = settings->P->Password;
}

void TACTSkelby::PerformJump(const TStringList& Parameters) {
  const std::string name = Parameters.Values("NAME");
  const std::string email = Parameters.Values("EMAIL");
  // With both NAME and EMAIL empty, no jump happens and ACT! is never started.
  if (!name.empty() || !email.empty()) JumpToACTContact(Path, User, Password, email, name);
}

// Returns a new skelby whose connection values stay empty until SetConfiguration is called.
TTovaSkelbyPtr NewACTSkelby() { return TTovaSkelbyPtr(new TACTSkelby()); }
