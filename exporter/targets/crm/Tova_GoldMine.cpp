/*
 * Exports contacts to the target CRM through its API DLL as name/value records. SetConfiguration
 * copies paths, logins and custom field lines out of the configuration. Connect then resolves the
 * system directory, alias and contact set and loads the DLL. For each contact, a caller starts a
 * record with NewRecord and fills it through the address, phone and user field methods;
 * WriteContact executes the record, reads back the account number and writes one detail record per
 * venue. Custom field lines are matched against a sorted, case-insensitive list of source field
 * names whose field ids sit in the list's object slots, and a lazily created log writer is shared
 * behind a mutex.
 */
#include "exporter/targets/crm/Tova_GoldMine.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "components/base/process/kvrLogWriter.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/Tova_Contact.h"
#include "components/contacts/Tova_FieldIDs.h"
#include "components/records/kvrVenues.h"
#include "exporter/targets/crm/Tova_GoldMineConfig.h"
#include "exporter/targets/crm/Tova_GoldMineDLL.h"
#include "exporter/targets/crm/Tova_GoldMineMetadata.h"
#include "exporter/targets/crm/Tova_GoldMineParams.h"
#include "platform/classes.h"

namespace goldmine_connector {

// The exporter fields a user field may be mapped from, in the order the list is built.
const char* const kGoldMineSourceFieldNames[] = {
    "RecordType", "FullName", "NamePrefix", "FirstName", "MiddleName", "LastName", "NameSuffix",
    "CompanyName", "Title", "Department", "Email", "Email2", "Address", "AddressLine1", "AddressLine2",
    "City", "State", "ZipCode", "Country", "Phone", "Phone2", "Phone3", "HomePhone", "Fax", "CellPhone",
    "Pager", "VoiceMail", "WorkPhone", "Website", "SIC", "SourceURL", "SearchSite", "SearchKeywords",
    "Revenue", "Employees", "Industry", "StockSymbol", "YearEstablished", "SocialURL", "SocialURL2", "SMS",
    "BlogURL", "VOIP", "VOIP2", "IM", "IM2", "Birthday", "Nickname", "SalaryCurrent", "SalaryRequest",
    "WillingToTravel", "WillingToRelocate", "NAICSCode", "NTEECode", "SchoolDegree", "SchoolDegree2", "DUNS",
    "SpouseName", "AssistantName", "Citizenship", "Gender", "MaritalStatus", "ContactOK", "DateFirstAvailable",
    "DateLastAvailable"};
// Pins the number of names. Changing the array without changing this count stops the build.
static_assert(sizeof(kGoldMineSourceFieldNames) / sizeof(kGoldMineSourceFieldNames[0]) == 65);

// Guards gGoldMineLog, which GetGoldMineLog creates on first use and ForgetGoldMineLog sets back
// to null.
std::mutex gGoldMineLogLock;
TLogWriter* gGoldMineLog = nullptr;

// The field id is kept in the object slot of the list, as a number, not as an object.
TObject* GoldMineIdAsObject(int32_t Id) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(Id)); }
// Reverses GoldMineIdAsObject: the pointer's bits are cast back to an integer, so a stored id
// comes back unchanged.
int32_t GoldMineObjectAsId(TObject* Object) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(Object)); }

// Any venue kind without its own case is written with the generic "Venue" reference.
std::string GoldMineVenueRef(VenueType Kind) {
  switch (Kind) {
    case lvVenueSocial:
      return "Social";
    case lvVenueSMS:
      return "SMS";
    case lvVenueBlog:
      return "Blog";
    case lvVenueIM:
      return "IM";
    case lvVenueVOIP:
      return "VOIP";
    default:
      return "Venue";
  }
}

}  // namespace goldmine_connector

// Whichever of "<-" and "=" comes first decides the form. Example: "Contact1:Key1 <- City" gives
// Table "Contact1", Field "Key1", Value "City" and IsMapped true. "Contact2:Notes= a=b" splits at
// the first "=" and keeps " a=b" untrimmed as a fixed value. Key, Table and Field are written only
// when true is returned.
bool ParseCustomFieldEntry(std::string_view Line, std::string& Key, std::string& Table, std::string& Field,
                           std::string& Value, bool& IsMapped) {
  const size_t equals = Line.find('=');
  const size_t arrow = Line.find("<-");
  if (equals == std::string_view::npos && arrow == std::string_view::npos) return false;
  std::string key;
  // The arrow form wins when there is no "=" or the arrow comes before it, so "A:B <- X=Y" maps to
  // the source name "X=Y".
  if (arrow != std::string_view::npos && (equals == std::string_view::npos || arrow < equals)) {
    key = Trim(Line.substr(0, arrow));
    Value = Trim(Line.substr(arrow + 2));
    IsMapped = true;
  } else {
    key = Trim(Line.substr(0, equals));
    Value = std::string(Line.substr(equals + 1));
    IsMapped = false;
  }
  const size_t colon = key.find(':');
  if (colon == std::string::npos) return false;
  Key = key;
  Table = key.substr(0, colon);
  Field = key.substr(colon + 1);
  return true;
}

// The list is built once, as a function-local static, and kept sorted and case-insensitive so that
// Find can binary-search it. Names whose FieldIdOfName is not positive are left out, so the list
// can hold fewer than the 65 names.
const TStringList& GetSourceFieldList() {
  static const std::unique_ptr<TStringList> list = [] {
    auto l = std::make_unique<TStringList>();
    l->SetCaseSensitive(false);
    l->SetSorted(true);
    for (const char* name : goldmine_connector::kGoldMineSourceFieldNames) {
      const int32_t id = FieldIdOfName(name);
      if (id > 0) l->AddObject(name, goldmine_connector::GoldMineIdAsObject(id));
    }
    return l;
  }();
  return *list;
}

// Returns 0 for a name not in the list; otherwise it returns the id kept in that entry's object
// slot. Case is ignored because of how the list was built.
int32_t GoldMineSourceFieldId(std::string_view Name) {
  const TStringList& list = GetSourceFieldList();
  int index = -1;
  if (!list.Find(Name, index)) return 0;
  return goldmine_connector::GoldMineObjectAsId(list.Objects(index));
}

// The debug-logging settings are read only when the writer is created, and cumulative logging is
// requested only when debug logging is on. Later changes to those settings are not seen until
// ForgetGoldMineLog clears the pointer.
TLogWriter* GetGoldMineLog() {
  std::lock_guard<std::mutex> guard(goldmine_connector::gGoldMineLogLock);
  if (!goldmine_connector::gGoldMineLog) {
    const bool on = AdvGoldmineDebugLogging();
    goldmine_connector::gGoldMineLog =
        GetConnectorEnvironment().CreateLogWriter("XELT_Goldmine", on, on && AdvGoldmineDebugLoggingCumulative());
  }
  return goldmine_connector::gGoldMineLog;
}

void ForgetGoldMineLog() {
  std::lock_guard<std::mutex> guard(goldmine_connector::gGoldMineLogLock);
  goldmine_connector::gGoldMineLog = nullptr;
}

// ---- TGoldMineConnector ----------------------------------------------------------------------

TGoldMineConnector::TGoldMineConnector() = default;

TGoldMineConnector::~TGoldMineConnector() {
  // A connector freed while still open logs out first (the base's quiet close reaches only its
  // own Disconnect this late).
  if (DLL) {
    // Errors from Disconnect are swallowed so that the destructor never throws.
    try {
      Disconnect();
    } catch (...) {
    }
  }
}

// Any other configuration type goes to RaiseInvalidSettingsType. The two passwords are taken from
// the password properties' Password, not their Value.
void TGoldMineConnector::SetConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TGoldMineConfiguration*>(Configuration);
  if (!config) RaiseInvalidSettingsType();
  SysPath = config->SysPath->Value;
  BasePath = config->BasePath->Value;
  UserName = config->U->Value;
  Password = config->P->Password;
  SQLUserName = config->SU->Value;
  SQLPassword = config->SP->Password;
  Alias = config->Alias->Value;
  ContactSet = config->ContactSet->Value;
  SetCustomFields(config->CustomFields->Items);
}

// Rebuilds the map from scratch on each call. Lines that do not parse or lack a table or field are
// skipped. A mapped line is kept only when its source name is in the source list, and it is stored
// with that list's spelling. Example: "Contact2:Region <- city" is kept with SourceField "City",
// while "<- Town" is dropped. HasCustomFields ends true only when at least one entry was kept.
void TGoldMineConnector::SetCustomFields(const TStringList& Lines) {
  HasCustomFields = false;
  CustomFieldMap.clear();
  const TStringList& sources = GetSourceFieldList();
  for (int i = 0; i < Lines.Count(); ++i) {
    std::string key, table, field, value;
    bool mapped = false;
    if (!ParseCustomFieldEntry(Lines.Strings(i), key, table, field, value, mapped)) continue;
    if (table.empty() || field.empty()) continue;
    auto info = std::make_unique<TGoldMineFieldMapInfo>();
    if (mapped) {
      int index = -1;
      if (!sources.Find(value, index)) continue;
      info->SourceField = sources.Strings(index);
    } else {
      info->Value = value;
    }
    info->Table = table;
    info->Field = field;
    CustomFieldMap.push_back(std::move(info));
    HasCustomFields = true;
  }
}

// Order matters: the alias node gets its database and logins before IsValid is checked, and
// metadata is queried before the contact set is looked up. The DLL is loaded only after every
// check has passed.
void TGoldMineConnector::Connect() {
  SysDir = GetSysDirParameter(SysPath);
  if (!SysDir || !SysDir->IsValid()) RaiseGoldMineConnectError("Invalid system directory");
  // The wizard saves no alias name when the user typed a base directory in; the name-less
  // default database would match the empty name and the typed directory would go unused.
  AliasNode = Alias.empty() && !BasePath.empty() ? SysDir->Placeholder.get() : SysDir->FindAlias(Alias);
  // Only a placeholder node takes BasePath as its database; a named alias keeps its own.
  if (AliasNode->IsPlaceholder) AliasNode->SetDatabase(BasePath);
  AliasNode->SetUserName(UserName);
  AliasNode->SetPassword(Password);
  AliasNode->SetSQLUserName(SQLUserName);
  AliasNode->SetSQLPassword(SQLPassword);
  if (!AliasNode->IsValid()) RaiseGoldMineConnectError("Invalid alias: " + Alias);
  QueryMetadata(*AliasNode);
  ContactSetNode = FindContactSet(*AliasNode, ContactSet);
  if (!ContactSetNode) RaiseGoldMineConnectError("Contact set not found: " + ContactSet);
  DLL = std::make_unique<TGoldMineDLL>(SysDir->Path);
  AliasNode->OpenAPI(*DLL, *ContactSetNode);
}

// Returns at once when no DLL is loaded, so a second call does nothing. A pending record handle is
// freed before the DLL is unloaded.
void TGoldMineConnector::Disconnect() {
  if (!DLL) return;
  if (Record != 0) DLL->GMW_NV_Delete(Record);
  Record = 0;
  DLL->Unload();
  DLL.reset();
}

int32_t TGoldMineConnector::CreateRecord() {
  const int32_t handle = DLL ? DLL->GMW_NV_Create() : 0;
  // A missing DLL and a zero handle from the DLL raise the same error.
  if (handle == 0) throw ETovaConnector("GoldMine: GMW_NV_Create failed");
  return handle;
}

void TGoldMineConnector::NewRecord() { Record = CreateRecord(); }

void TGoldMineConnector::Write(const char* Name, std::string_view Value) {
  // Empty values are never sent, so they cannot clear a field. Writes are also dropped without
  // notice when there is no DLL or no current record.
  if (Value.empty() || !DLL || Record == 0) return;
  DLL->GMW_NV_SetValue(Record, Name, std::string(Value).c_str());
}

void TGoldMineConnector::SetEmail(int32_t Index, std::string_view Address) {
  // The record has one field of each kind, so only index 0 is written and other addresses are
  // ignored.
  if (Index == 0) Write("Email", Address);
}

void TGoldMineConnector::SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) {
  if (Index != 0) return;
  Write("Address1", Line1);
  Write("Address2", Line2);
}

void TGoldMineConnector::SetCity(int32_t Index, std::string_view Value) {
  if (Index == 0) Write("City", Value);
}

void TGoldMineConnector::SetState(int32_t Index, std::string_view Value) {
  if (Index == 0) Write("State", Value);
}

void TGoldMineConnector::SetZip(int32_t Index, std::string_view Value) {
  if (Index == 0) Write("Zip", Value);
}

void TGoldMineConnector::SetCountry(int32_t Index, std::string_view Value) {
  if (Index == 0) Write("Country", Value);
}

void TGoldMineConnector::BeginPhones() {
  // Resets every slot so that numbers from the previous contact do not carry over. PhonesOpen lets
  // EndPhones write only once per BeginPhones.
  Phones = TGoldMinePhoneRecord{};
  PhonesOpen = true;
}

// Type 1 is treated as a fax, and only the first fax is kept. Every other number fills the first
// empty one of three phone slots, and any fourth number is dropped. Example: A, fax F, B, C, D
// give Phone1 A, Phone2 B, Phone3 C and Fax F.
void TGoldMineConnector::AddPhone(int32_t PhoneType, std::string_view Number, std::string_view Extension) {
  if (PhoneType == 1) {
    if (Phones.Fax.empty()) {
      Phones.Fax = std::string(Number);
      Phones.ExtFax = std::string(Extension);
    }
    return;
  }
  std::string* slots[3][2] = {{&Phones.Phone1, &Phones.Ext1}, {&Phones.Phone2, &Phones.Ext2},
                              {&Phones.Phone3, &Phones.Ext3}};
  for (auto& slot : slots)
    if (slot[0]->empty()) {
      *slot[0] = std::string(Number);
      *slot[1] = std::string(Extension);
      return;
    }
}

void TGoldMineConnector::EndPhones() {
  if (!PhonesOpen) return;
  PhonesOpen = false;
  // GoldMine keeps the fax extension in Ext3, so the third phone's goes to Ext4.
  const struct {
    const std::string& Number;
    const std::string& Extension;
    const char* NumberName;
    const char* ExtensionName;
  } slots[] = {{Phones.Phone1, Phones.Ext1, "Phone1", "Ext1"},
               {Phones.Phone2, Phones.Ext2, "Phone2", "Ext2"},
               {Phones.Phone3, Phones.Ext3, "Phone3", "Ext4"},
               {Phones.Fax, Phones.ExtFax, "Fax", "Ext3"}};
  // A slot whose number is empty writes neither the number nor its extension.
  for (const auto& slot : slots) {
    if (slot.Number.empty()) continue;
    Write(slot.NumberName, slot.Number);
    Write(slot.ExtensionName, slot.Extension);
  }
}

void TGoldMineConnector::SetUserField(int32_t Index, std::string_view Value) {
  // Indexes 0 to 3 become UserDef01 to UserDef04; for example, Index 2 writes "UserDef03".
  if (Index < 0 || Index > 3) return;
  char name[16];
  std::snprintf(name, sizeof name, "UserDef0%d", Index + 1);
  Write(name, Value);
}

void TGoldMineConnector::WriteContact() {
  // The callback receives the map before the entries are written, so any Value it sets is the one
  // sent.
  if (HasCustomFields && OnCustomFields) {
    OnCustomFields(this, CustomFieldMap);
    // Written after the standard fields, so a user field of the same name takes their place.
    for (const auto& entry : CustomFieldMap) Write(entry->Field.c_str(), entry->Value);
  }
  TTovaContact* contact = nullptr;
  if (OnGetContact) OnGetContact(this, contact);
  if (contact) Write("SECR", contact->Extra().AssistantName);
  // A return code below 1 counts as failure. The record is then left allocated in Record, where
  // Disconnect frees it.
  const int32_t code = DLL->GMW_Execute("WriteContact", Record);
  if (code < 1) {
    char message[64];
    std::snprintf(message, sizeof message, "GoldMine: WriteContact failed (code %d)", static_cast<int>(code));
    throw ETovaConnector(message);
  }
  // The account number is read back from the same record before it is deleted. Details are written
  // only when it is non-empty and a contact was supplied.
  const char* answer = DLL->GMW_NV_GetValue(Record, "AccountNo", "");
  const std::string accountNo = answer ? answer : "";
  GetGoldMineLog()->Log("WriteContact: " + accountNo);
  if (Record != 0) DLL->GMW_NV_Delete(Record);
  Record = 0;
  if (!accountNo.empty() && contact) WriteDetails(contact, accountNo);
}

void TGoldMineConnector::WriteDetails(TTovaContact* Contact, const std::string& AccountNo) {
  for (int i = 0; i < Contact->Venues.Count(); ++i) {
    const TVenue* venue = Contact->Venues.GetVenue(i);
    if (!venue) continue;
    // Each venue gets its own temporary record, freed on every path: in the catch before
    // rethrowing, or right after Execute before its code is checked.
    const int32_t r = CreateRecord();
    int32_t code = 0;
    try {
      DLL->GMW_NV_SetValue(r, "Detail", "Venue");
      DLL->GMW_NV_SetValue(r, "AccountNo", AccountNo.c_str());
      DLL->GMW_NV_SetValue(r, "Ref", goldmine_connector::GoldMineVenueRef(venue->Kind).c_str());
      if (!venue->Text.empty()) DLL->GMW_NV_SetValue(r, "Notes", venue->Text.c_str());
      code = DLL->GMW_Execute("WriteDetail", r);
    } catch (...) {
      DLL->GMW_NV_Delete(r);
      throw;
    }
    DLL->GMW_NV_Delete(r);
    if (code < 1) {
      char message[64];
      std::snprintf(message, sizeof message, "GoldMine: WriteDetail failed (code %d)", static_cast<int>(code));
      throw ETovaConnector(message);
    }
  }
}
