/*
 * Drives a SalesLogix writer component through late-bound automation calls, both to export records
 * and to read the lists that settings are checked against. TSLXExport creates its component only
 * at its first member call, either through an installed creator or from a library that is loaded
 * once and kept. Every shown member goes through Call or Get, which turn a bare system error into
 * an EOleException. The connection aliases and each login's groups, owners and account managers
 * are read once and kept in lock-guarded process-wide caches until ResetSalesLogixCaches. The
 * connector expects BeginExport, then NewRecord, setters and lists, and PostRecord for each
 * record, then EndExport, and it checks the writer's report after each step.
 */
#include "exporter/targets/crm/Tova_SalesLogix.h"

#include <algorithm>
#include <utility>

#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanPhoneTypes.h"
#include "crmwriter/component/Dravik_TLB.h"
#include "platform/automation/classfactory.h"
#include "platform/dynlib.h"

namespace saleslogix_connector {

// ---- the component's creation -------------------------------------------------------------

std::mutex creatorLock;
// An empty creator means the default, so CreateWithInstalledCreator falls back to loading
// libraryName.
TSLXExportCreator installedCreator;
std::string libraryName = "dravik.dll";

// Libraries loaded for the writer stay loaded for the run: the objects they made may outlive
// any one wrapper, and the code of a released object must still be there.
std::mutex libraryLock;
// Keyed by the name exactly as it was passed, so two different spellings of one library get two
// entries.
std::map<std::string, dynlib::ModuleHandle> loadedLibraries;

// Returns the kept handle on a hit. On a failed load nothing is recorded, so a later call tries
// again. The map is guarded by its own lock, apart from creatorLock.
dynlib::ModuleHandle LoadWriterLibrary(const std::string& Name) {
  std::lock_guard<std::mutex> guard(libraryLock);
  const auto found = loadedLibraries.find(Name);
  if (found != loadedLibraries.end()) return found->second;
  dynlib::ModuleHandle module = dynlib::LoadLibrary(Name);
  if (!module)
    throw EOleSysError("Class not registered (" + dynlib::LastErrorText() + ")", REGDB_E_CLASSNOTREG);
  loadedLibraries.emplace(Name, module);
  return module;
}

// Copies the creator and the library name under the lock and calls them after releasing it. A
// creator that itself calls SetSLXExportCreator or SetSLXExportLibrary therefore cannot deadlock
// on the non-recursive mutex.
TInterfaceRef<IDispatch> CreateWithInstalledCreator() {
  TSLXExportCreator creator;
  std::string name;
  {
    std::lock_guard<std::mutex> guard(creatorLock);
    creator = installedCreator;
    name = libraryName;
  }
  if (creator) return creator();
  return CreateSLXExportObject(name);
}

// ---- list texts ---------------------------------------------------------------------------

// The pieces of a writer list, trimmed, empty pieces left out.
TSlxList SplitWriterList(const std::string& Text) {
  // sfTrim trims each piece; for example " A | |B" gives "A" and "B".
  TSlxList pieces;
  SplitIntoStrings(Text, '|', pieces, sfTrim);
  return pieces;
}

// A case-insensitive comparison by upper-casing both sides, so "admin" and "ADMIN" match.
bool SameText(std::string_view A, std::string_view B) { return UpperCase(A) == UpperCase(B); }

bool ContainsText(const TSlxList& List, std::string_view Text) {
  return std::any_of(List.begin(), List.end(), [&](const std::string& s) { return SameText(s, Text); });
}

// The aliases as the writer last gave them, read once per run.
std::mutex connectionListLock;
// Stays false after a read that failed, so the next GetSlxConnectionList asks the writer again.
bool connectionListRead = false;
std::string connectionListText;

}  // namespace saleslogix_connector

// Swaps under creatorLock. The caller can restore the old creator later, for example at the end of
// a test.
TSLXExportCreator SetSLXExportCreator(TSLXExportCreator Creator) {
  std::lock_guard<std::mutex> guard(saleslogix_connector::creatorLock);
  TSLXExportCreator before = std::move(saleslogix_connector::installedCreator);
  saleslogix_connector::installedCreator = std::move(Creator);
  return before;
}

// Takes effect for wrappers that bind after this call; an already bound TSLXExport keeps its
// object.
void SetSLXExportLibrary(const std::string& FileName) {
  std::lock_guard<std::mutex> guard(saleslogix_connector::creatorLock);
  saleslogix_connector::libraryName = FileName;
}

// Bypasses any installed creator and always goes through the loaded library.
TInterfaceRef<IDispatch> CreateSLXExportObject(const std::string& LibraryName) {
  return CreateInProcObject(saleslogix_connector::LoadWriterLibrary(LibraryName), Dravik::CLSID_SLXExport);
}

// ---- TSLXExport ---------------------------------------------------------------------------

IDispatch* TSLXExport::Intf() {
  // The first call binds the object and later calls reuse it. A creation failure propagates from
  // here and leaves FIntf empty, so the next call tries again.
  if (!FIntf) FIntf = saleslogix_connector::CreateWithInstalledCreator();
  return FIntf.Get();
}

// Intf() is called outside the try. A component that cannot be created therefore still raises
// EOleSysError, while a failing member raises EOleException; GetSlxConnectionList relies on this
// split.
Variant TSLXExport::Call(std::string_view Name, const TDispArgs& Args) {
  IDispatch* object = Intf();
  try {
    return DispCall(object, Name, Args);
  } catch (const EOleException&) {
    // EOleException derives from, or is at least listed before, EOleSysError, so it must be caught
    // first to pass through unchanged.
    throw;
  } catch (const EOleSysError& e) {
    // A call that failed without describing itself is still the component's failure.
    throw EOleException(e.Message, e.ErrorCode, "SLXExport");
  }
}

Variant TSLXExport::Get(std::string_view Name) {
  IDispatch* object = Intf();
  try {
    return DispGet(object, Name);
  } catch (const EOleException&) {
    throw;
  } catch (const EOleSysError& e) {
    throw EOleException(e.Message, e.ErrorCode, "SLXExport");
  }
}

std::string TSLXExport::GetSlxConnections() { return VarToStr(Call("GetSlxConnections")); }
std::string TSLXExport::LastErrorText() { return VarToStr(Get("LastErrorText")); }
int32_t TSLXExport::LastErrorCode() { return Get("LastErrorCode").AsInteger(); }
void TSLXExport::LastErrorClear() { Call("LastErrorClear"); }

int16_t TSLXExport::BeginExport(const std::string& UserName, const std::string& Password,
                                const std::string& Connection) {
  // The writer's numeric result is narrowed to 16 bits; none of the callers shown here use it.
  return static_cast<int16_t>(
      Call("BeginExport", {Variant(UserName), Variant(Password), Variant(Connection)}).AsInteger());
}

int16_t TSLXExport::EndExport() { return static_cast<int16_t>(Call("EndExport").AsInteger()); }

std::string TSLXExport::GetAccountID(const std::string& AccountName) {
  return VarToStr(Call("GetAccountID", {Variant(AccountName)}));
}

std::string TSLXExport::NewRecord(const std::string& AccountID, const std::string& AccountManager,
                                  const std::string& Owner, const std::string& Group) {
  return VarToStr(Call("NewRecord", {Variant(AccountID), Variant(AccountManager), Variant(Owner), Variant(Group)}));
}

std::string TSLXExport::PostRecord() { return VarToStr(Call("PostRecord")); }

void TSLXExport::SetValue(const std::string& Name, const std::string& Value) {
  Call("SetValue", {Variant(Name), Variant(Value)});
}

void TSLXExport::BeginList(const std::string& ListType) { Call("BeginList", {Variant(ListType)}); }
void TSLXExport::EndList() { Call("EndList"); }
void TSLXExport::NewListItem() { Call("NewListItem"); }
std::string TSLXExport::PostListItem() { return VarToStr(Call("PostListItem")); }

void TSLXExport::SetListValue(const std::string& Name, const Variant& Value) {
  Call("SetListValue", {Variant(Name), Value});
}

std::string TSLXExport::GetSLXOwners() { return VarToStr(Call("GetSLXOwners")); }
std::string TSLXExport::GetSLXAccMgrs() { return VarToStr(Call("GetSLXAccMgrs")); }
std::string TSLXExport::GetAdHocGroups() { return VarToStr(Call("GetAdHocGroups")); }

// ---- TSalesLogixExportConfiguration -------------------------------------------------------

void TSalesLogixExportConfiguration::CreateProperties() {
  CreateProperty(ConnectionName, "ConnectionName");
  CreateProperty(GroupName, "GroupName");
  CreateProperty(U, "U");
  CreateProperty(P, "P");
  CreateProperty(RecordOwner, "RecordOwner");
  CreateProperty(AccountManager, "AccountManager");
}

// P is copied with its own Assign rather than through Value, because its Remember and Password are
// read elsewhere.
void TSalesLogixExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TSalesLogixExportConfiguration*>(Source)) {
    ConnectionName->Value = other->ConnectionName->Value;
    GroupName->Value = other->GroupName->Value;
    U->Value = other->U->Value;
    P->Assign(other->P);
    RecordOwner->Value = other->RecordOwner->Value;
    AccountManager->Value = other->AccountManager->Value;
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

// The checks run from cheapest to costliest. Only the final step, ValidateSelections, signs in to
// the database.
bool TSalesLogixExportConfiguration::IsComplete(bool Quick) const {
  if (!P->Remember) return false;
  // A quick check never contacts the writer, so it can pass settings whose connection or choices
  // are stale.
  if (Quick) return true;
  if (U->IsBlank() || ConnectionName->IsBlank()) return false;
  if (!IsKnownConnection(ConnectionName->Value)) return false;
  return ValidateSelections(U->Value, P->Password, ConnectionName->Value, GroupName->Value, RecordOwner->Value,
                            AccountManager->Value);
}

// ---- lists --------------------------------------------------------------------------------

bool GetSlxConnectionList(TSlxList& Strings) {
  // The whole read runs under connectionListLock, so concurrent first callers wait and the writer
  // is asked only once.
  std::string text;
  {
    std::lock_guard<std::mutex> guard(saleslogix_connector::connectionListLock);
    if (!saleslogix_connector::connectionListRead) {
      try {
        TSLXExport writer;
        saleslogix_connector::connectionListText = writer.GetSlxConnections();
      } catch (const EOleException&) {
        // Returning here leaves connectionListRead false and the cached text untouched.
        return false;
      }
      saleslogix_connector::connectionListRead = true;
    }
    text = saleslogix_connector::connectionListText;
  }
  // Splits a copy taken under the lock, so ResetSalesLogixCaches can run meanwhile without harm.
  SplitIntoStrings(text, '|', Strings, sfTrim);
  return true;
}

bool IsKnownConnection(const std::string& Name) {
  TSlxList list;
  // Also catches failures that GetSlxConnectionList lets through, such as a component that cannot
  // be created, so this check never throws std::exception.
  try {
    if (!GetSlxConnectionList(list)) return false;
  } catch (const std::exception&) {
    return false;
  }
  return saleslogix_connector::ContainsText(list, Name);
}

// The "*" is removed first, then the text after the first ":" is kept. For example, "*ab:cd:ef"
// becomes "ab:cd:ef", then "cd:ef"; "plain" stays "plain".
std::string StripListMarks(const std::string& Entry) {
  std::string result = Entry;
  if (!result.empty() && result[0] == '*') result.erase(0, 1);
  const size_t colon = result.find(':');
  if (colon != std::string::npos) result = result.substr(colon + 1);
  return result;
}

bool ValidateSelections(const std::string& User, const std::string& Password, const std::string& Connection,
                        const std::string& GroupName, const std::string& RecordOwner,
                        const std::string& AccountManager) {
  TSlxList groups, owners, managers;
  try {
    LoadPreQueryLists(User, Password, Connection, groups, owners, managers);
  } catch (const std::exception&) {
    return false;
  }
  // An empty group is allowed. A non-empty one must match an ad hoc group ignoring case and is
  // compared unstripped.
  if (!GroupName.empty() && !saleslogix_connector::ContainsText(groups, GroupName)) return false;
  // Only the list entries are stripped, not the stored choice. The stored owner must equal the
  // part after the marks, so "*x:Jo" matches "jo".
  for (std::string& owner : owners) owner = StripListMarks(owner);
  // The lists hold no empty pieces, so an empty RecordOwner or AccountManager always fails here.
  if (!saleslogix_connector::ContainsText(owners, RecordOwner)) return false;
  for (std::string& manager : managers) manager = StripListMarks(manager);
  return saleslogix_connector::ContainsText(managers, AccountManager);
}

std::string TSalesLogixPreQueryCache::Key(const std::string& User, const std::string& Password,
                                          const std::string& Connection) {
  // Each part escaped, so that a "|" inside one cannot make two logins meet in one key.
  return MakeCacheKey3(UpperCase(User), Password, Connection);
}

// Holds FLock across Fill, so a slow sign-in blocks every other lookup. If Fill throws, the new
// node is destroyed before emplace and the miss stays a miss.
TSalesLogixPreQueryNode* TSalesLogixPreQueryCache::GetNode(const std::string& User, const std::string& Password,
                                                           const std::string& Connection) {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  const std::string key = Key(User, Password, Connection);
  const auto found = FNodes.find(key);
  if (found != FNodes.end()) return found->second.get();
  auto node = std::make_unique<TSalesLogixPreQueryNode>();
  Fill(User, Password, Connection, *node);
  TSalesLogixPreQueryNode* result = node.get();
  // Nodes live in unique_ptr, so the returned pointer stays valid as other logins are added, until
  // Clear.
  FNodes.emplace(key, std::move(node));
  return result;
}

void TSalesLogixPreQueryCache::Fill(const std::string& User, const std::string& Password,
                                    const std::string& Connection, TSalesLogixPreQueryNode& Node) {
  TSLXExport writer;
  // Emptied first, so a throw later in Fill never leaves the node with stale lists.
  Node.Groups.clear();
  Node.Owners.clear();
  Node.AccountManagers.clear();
  writer.BeginExport(User, Password, Connection);
  const std::string report = writer.LastErrorText();
  // The writer's export stays begun; it closes its connection when it is released.
  if (!report.empty()) throw ETovaConnector(report);
  // Cleared before the list reads so that an older report cannot mix with them; nothing after this
  // line checks the report again.
  writer.LastErrorClear();
  Node.Groups = saleslogix_connector::SplitWriterList(writer.GetAdHocGroups());
  Node.Owners = saleslogix_connector::SplitWriterList(writer.GetSLXOwners());
  Node.AccountManagers = saleslogix_connector::SplitWriterList(writer.GetSLXAccMgrs());
  // EndExport's result is ignored. The local writer is released when Fill returns or throws.
  writer.EndExport();
}

void TSalesLogixPreQueryCache::Clear() {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  FNodes.clear();
}

int TSalesLogixPreQueryCache::Count() const {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return static_cast<int>(FNodes.size());
}

TSalesLogixPreQueryCache& GetSalesLogixPreQueryCache() {
  static TSalesLogixPreQueryCache cache;
  return cache;
}

// Copies rather than exposing the node, so the caller's lists survive a later Clear. Failures of
// GetNode propagate; the result is never false.
bool LoadPreQueryLists(const std::string& User, const std::string& Password, const std::string& Connection,
                       TSlxList& Groups, TSlxList& Owners, TSlxList& AccountManagers) {
  TSalesLogixPreQueryNode* node = GetSalesLogixPreQueryCache().GetNode(User, Password, Connection);
  Groups = node->Groups;
  Owners = node->Owners;
  AccountManagers = node->AccountManagers;
  return true;
}

// Takes the two locks one after the other, never both at once.
void ResetSalesLogixCaches() {
  {
    std::lock_guard<std::mutex> guard(saleslogix_connector::connectionListLock);
    saleslogix_connector::connectionListRead = false;
    saleslogix_connector::connectionListText.clear();
  }
  GetSalesLogixPreQueryCache().Clear();
}

// ---- TSalesLogixExportConnector -----------------------------------------------------------

std::string SalesLogixPhoneTypeName(int32_t Kind) {
  // Types outside ptFax..ptHome, for example 0 or 7, are sent as "Main". Phones with such types
  // are never filtered out by AddPhone.
  return Kind >= ptFax && Kind <= ptHome ? PhoneTypeName(Kind) : "Main";
}

// Keeps plain copies, so later edits to the configuration do not reach an open connector.
void TSalesLogixExportConnector::SetConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TSalesLogixExportConfiguration*>(Configuration);
  if (!config) RaiseInvalidSettingsType();
  ConnectionName = config->ConnectionName->Value;
  GroupName = config->GroupName->Value;
  U = config->U->Value;
  P = config->P->Password;
  RecordOwner = config->RecordOwner->Value;
  AccountManager = config->AccountManager->Value;
}

void TSalesLogixExportConnector::Connect() { Writer = std::make_unique<TSLXExport>(); }

void TSalesLogixExportConnector::Disconnect() { Writer.reset(); }

// Every writer step goes through here, so calling one before Connect or after Disconnect raises
// instead of binding a component.
TSLXExport& TSalesLogixExportConnector::WriterObject() {
  if (!Writer) RaiseError("SalesLogix connector: not open");
  return *Writer;
}

// A raised report is not cleared, because RaiseError leaves before LastErrorClear.
void TSalesLogixExportConnector::CheckError() {
  TSLXExport& writer = WriterObject();
  if (!writer.LastErrorText().empty()) {
    const std::string report = writer.LastErrorText();
    // rfind at position 0 is a prefix test: "More than one account" is cleared, while "Found More
    // than" is raised.
    if (report.rfind("More than", 0) != 0) RaiseError(report);
  }
  writer.LastErrorClear();
}

void TSalesLogixExportConnector::BeginExport() {
  WriterObject().BeginExport(U, P, ConnectionName);
  CheckError();
}

void TSalesLogixExportConnector::EndExport() {
  WriterObject().EndExport();
  CheckError();
}

std::string TSalesLogixExportConnector::GetAccountID(const std::string& CompanyName) {
  return WriterObject().GetAccountID(CompanyName);
}

void TSalesLogixExportConnector::NewRecord(const std::string& AccountID) {
  // Reset per record, so the first and last names must be set after NewRecord and before AddPhone
  // or AddEmail for the record to count as a person.
  FRecordHasPerson = false;
  WriterObject().NewRecord(AccountID, AccountManager, RecordOwner, GroupName);
  CheckError();
}

// The report is checked before the id is returned, so a refused post raises rather than yielding
// an id.
std::string TSalesLogixExportConnector::PostRecord() {
  const std::string id = WriterObject().PostRecord();
  CheckError();
  return id;
}

// Empty values are skipped, while whitespace-only values are still sent.
void TSalesLogixExportConnector::SetField(const std::string& Name, const std::string& Value) {
  if (Value.empty()) return;
  WriterObject().SetValue(Name, Value);
  CheckError();
}

void TSalesLogixExportConnector::SetFirstName(const std::string& Value) {
  SetField("FirstName", Value);
  // Trim decides the flag, so a value of spaces is sent but does not make the record a person.
  if (!Trim(Value).empty()) FRecordHasPerson = true;
}

void TSalesLogixExportConnector::SetLastName(const std::string& Value) {
  SetField("LastName", Value);
  if (!Trim(Value).empty()) FRecordHasPerson = true;
}

void TSalesLogixExportConnector::SetAddress(const std::string& Address1, const std::string& Address2,
                                            const std::string& Address3, const std::string& Address4,
                                            const std::string& City, const std::string& State,
                                            const std::string& PostalCode, const std::string& County,
                                            const std::string& Country) {
  SetField("Address1", Address1);
  SetField("Address2", Address2);
  SetField("Address3", Address3);
  SetField("Address4", Address4);
  SetField("City", City);
  SetField("State", State);
  SetField("PostalCode", PostalCode);
  SetField("County", County);
  SetField("Country", Country);
}

void TSalesLogixExportConnector::BeginList(const std::string& ListName) {
  // The e-mail count restarts with every list. Only e-mail lists call AddEmail, so this matters
  // there.
  FEmailsSent = 0;
  WriterObject().BeginList(ListName);
  CheckError();
}

void TSalesLogixExportConnector::EndList() {
  WriterObject().EndList();
  CheckError();
}

void TSalesLogixExportConnector::NewItem() {
  WriterObject().NewListItem();
  CheckError();
}

// Empty values are skipped, so an item's field that is blank is not sent at all, rather than being
// sent as an empty Variant.
void TSalesLogixExportConnector::SetItemField(const std::string& Name, const std::string& Value) {
  if (Value.empty()) return;
  WriterObject().SetListValue(Name, Variant(Value));
  CheckError();
}

void TSalesLogixExportConnector::PostItem() {
  WriterObject().PostListItem();
  CheckError();
}

// For example, type 2 on an account's own record yields "Cell" and the whole phone is skipped;
// with a person it is sent.
void TSalesLogixExportConnector::AddPhone(const std::string& Number, const std::string& Extension, int32_t PhoneType) {
  const std::string type = SalesLogixPhoneTypeName(PhoneType);
  // An account has a main phone, a fax and an other phone, but no cell, pager or home phone:
  // the writer would refuse those and end the export.
  if (!FRecordHasPerson && (type == "Cell" || type == "Pager" || type == "Home")) return;
  NewItem();
  SetItemField("Base", Number);
  SetItemField("Ext", Extension);
  SetItemField("Type", type);
  PostItem();
}

// For example, a person's fourth and fifth addresses are dropped; on an account's own record only
// the first is sent.
void TSalesLogixExportConnector::AddEmail(const std::string& Address) {
  // A contact has three e-mail fields and an account one; the writer refuses any further
  // item and would end the export, losing every contact after this one.
  if (FEmailsSent >= (FRecordHasPerson ? MaxPersonEmails : MaxAccountEmails)) return;
  // Counted before the item is sent, so a raised failure still uses up a slot.
  FEmailsSent++;
  NewItem();
  SetItemField("Email", Address);
  PostItem();
}

void TSalesLogixExportConnector::AddAddress(const std::string& Description, const std::string& Address1,
                                            const std::string& Address2, const std::string& Address3,
                                            const std::string& Address4, const std::string& City,
                                            const std::string& State, const std::string& PostalCode,
                                            const std::string& County, const std::string& Country) {
  // No filtering is done here; each call sends one item of up to ten fields, skipping any empty
  // ones.
  NewItem();
  SetItemField("Description", Description);
  SetItemField("Address1", Address1);
  SetItemField("Address2", Address2);
  SetItemField("Address3", Address3);
  SetItemField("Address4", Address4);
  SetItemField("City", City);
  SetItemField("State", State);
  SetItemField("PostalCode", PostalCode);
  SetItemField("County", County);
  SetItemField("Country", Country);
  PostItem();
}
