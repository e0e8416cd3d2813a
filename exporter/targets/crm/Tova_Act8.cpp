/*
 * Exports grouped contacts to a CRM through its add-on, called by automation dispatch, and finds
 * and registers that add-on. The dispatch wrapper turns each operation into a DispInvoke by
 * dispatch id on an object created from a class id, and CreateACTAddOnWrapper picks the class by
 * the major version that GetACTInstallInfo reads from the registry. TACT8ExportConnector copies
 * its settings in SetConfiguration and logs in on Connect. Its setters gather each record's fields
 * in FFields, and PostRecord sends them as one XML text between NewRecord and PostRecord, checking
 * the add-on's last error after each call. RecordKind is the state shared by the Begin/End calls
 * and the setters: it picks the key table, decides when a company is posted and how persons link
 * to it. The registration helpers probe first and only register assemblies through the Publish
 * class when the probe fails.
 */
#include "exporter/targets/crm/Tova_Act8.h"

#include <mutex>
#include <string>
#include <utility>

#include "components/base/process/kvrLogWriter.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/records/KovraCommon.h"
#include "components/records/zanPhoneFormat.h"
#include "platform/automation/comobj.h"
#include "platform/automation/oleerror.h"
#include "platform/fileutils.h"
#include "platform/registry.h"
#include "platform/stream.h"

namespace act8_unit {

// Guards gLog, which GetACTLog and SetACTLog read and replace from any thread.
std::mutex gLogLock;
TLogWriter* gLog = nullptr;

// Goes through GetACTLog, so each call takes the lock and may create the writer on first use.
TLogWriter& Log() { return *GetACTLog(); }

// The value of an HKLM key, empty when the key or the value is missing.
bool ReadACTMachineValue(const char* Key, const char* Name, std::string& Value) {
  // On a false return Value keeps whatever it held, so GetACTInstallInfo clears InstallPath before
  // calling.
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(Key)) return false;
  if (!reg.ValueExists(Name)) return false;
  Value = reg.ReadString(Name);
  return true;
}

// Path is set even when the file is missing, so callers can log the looked-for path; without a
// common-folder setting Path is left untouched.
bool FindACTCommonFile(const char* Name, std::string& Path) {
  std::string folder;
  if (!HasCommonDirSetting(folder)) return false;
  Path = fileutils::IncludeTrailingPathDelimiter(folder) + Name;
  return fileutils::FileExists(Path);
}

}  // namespace act8_unit

// ---- the add-on classes ----------------------------------------------------------------------

TInterfaceRef<IDispatch> CoACTFunctions7::Create() {
  // Asks for the library's own interface id, so a registered class lacking that interface fails
  // here rather than on the first call.
  return CreateComObjectWith(CLASS_ACTFunctions7, IID_IACTFunctions7);
}
TInterfaceRef<IDispatch> CoACTFunctions9::Create() {
  return CreateComObjectWith(CLASS_ACTFunctions9, IID_IACTFunctions9);
}
TInterfaceRef<IDispatch> CoSKELBYACTKV_::Create() {
  return CreateComObjectWith(CLASS_SKELBYACTKV, IID_ISKELBYACTKV);
}
// Publish is created without a specific interface id; its methods are later called by name through
// DispCall.
TInterfaceRef<IDispatch> CoPublish::Create() { return CreateComObject(CLASS_Publish); }

// Every wrapper operation funnels through here as a method call by dispatch id; failures of
// DispInvoke propagate to the caller unchanged.
Variant TACTXELTDispatchWrapper::Call(DISPID DispId, const TDispArgs& Args) {
  return DispInvoke(FIntf.Get(), DispId, DISPATCH_METHOD, Args);
}

void TACTXELTDispatchWrapper::Login(bool IsShared, const std::string& User, const std::string& Password,
                                    const std::string& Host, const std::string& Database) {
  Call(actxelt::Login, {Variant(IsShared), Variant(User), Variant(Password), Variant(Host), Variant(Database)});
}
void TACTXELTDispatchWrapper::Logout() { Call(actxelt::Logout); }
std::string TACTXELTDispatchWrapper::Probe(const std::string& A, const std::string& B, int32_t C) {
  // C is narrowed to int because that is the Variant form passed; the add-on's answer is turned
  // into text.
  return VarToStr(Call(actxelt::Probe, {Variant(A), Variant(B), Variant(static_cast<int>(C))}));
}
// The numbered members call the dispatch id equal to their number and return or ignore the result
// as their signature says.
std::string TACTXELTDispatchWrapper::Member4() { return VarToStr(Call(4)); }
void TACTXELTDispatchWrapper::BeginExport() { Call(actxelt::BeginExport); }
void TACTXELTDispatchWrapper::EndExport() { Call(actxelt::EndExport); }
void TACTXELTDispatchWrapper::NewRecord(const std::string& Parent, const std::string& RecordType,
                                        const std::string& DisplayName) {
  Call(actxelt::NewRecord, {Variant(Parent), Variant(RecordType), Variant(DisplayName)});
}
std::string TACTXELTDispatchWrapper::PostRecord() { return VarToStr(Call(actxelt::PostRecord)); }
void TACTXELTDispatchWrapper::SetFieldValue(const std::string& FieldName, const std::string& Value) {
  Call(actxelt::SetFieldValue, {Variant(FieldName), Variant(Value)});
}
void TACTXELTDispatchWrapper::SendCurrentRecord(const std::string& RecordText) {
  Call(actxelt::SendCurrentRecord, {Variant(RecordText)});
}
void TACTXELTDispatchWrapper::Member11(const std::string& A, const std::string& B) { Call(11, {Variant(A), Variant(B)}); }
void TACTXELTDispatchWrapper::Member12() { Call(12); }
std::string TACTXELTDispatchWrapper::Member13(const std::string& A) { return VarToStr(Call(13, {Variant(A)})); }
std::string TACTXELTDispatchWrapper::Member14() { return VarToStr(Call(14)); }
void TACTXELTDispatchWrapper::Member15() { Call(15); }
void TACTXELTDispatchWrapper::Member16() { Call(16); }
void TACTXELTDispatchWrapper::Member17() { Call(17); }
void TACTXELTDispatchWrapper::Member18() { Call(18); }
std::string TACTXELTDispatchWrapper::GetLastError() { return VarToStr(Call(actxelt::GetLastError)); }
int32_t TACTXELTDispatchWrapper::Member20() { return Call(20).AsInteger(); }
bool TACTXELTDispatchWrapper::Member21() { return Call(21).AsBoolean(); }
bool TACTXELTDispatchWrapper::Member22() { return Call(22).AsBoolean(); }
std::string TACTXELTDispatchWrapper::FindCompany(const std::string& Name) {
  return VarToStr(Call(actxelt::FindCompany, {Variant(Name)}));
}

// The two wrappers differ only in the class and interface created; the object is released when the
// wrapper is freed.
TACTXELT7Wrapper::TACTXELT7Wrapper() : TACTXELTDispatchWrapper(CoACTFunctions7::Create()) {}
TACTXELT9Wrapper::TACTXELT9Wrapper() : TACTXELTDispatchWrapper(CoACTFunctions9::Create()) {}

// ---- installation and registration ------------------------------------------------------------

int32_t ParseACTMajorVersion(std::string_view Text) {
  // Worked example: " 10.0.193 " trims to "10.0.193", is cut at the first dot to "10" and parses
  // to 10; "abc" or "" gives 0 through StrToIntDef.
  std::string text = Trim(Text);
  const size_t dot = text.find('.');
  if (dot != std::string::npos) text = Trim(std::string_view(text).substr(0, dot));
  return StrToIntDef(text, 0);
}

bool GetACTInstallInfo(int32_t& Version, std::string& InstallPath) {
  InstallPath.clear();
  if (!act8_unit::ReadACTMachineValue("\\Software\\ACT\\Install", "InstallPath", InstallPath)) return false;
  if (InstallPath.empty() || !fileutils::DirectoryExists(InstallPath)) return false;
  // 7 is the floor: an update text of "6.5" or an unreadable one keeps 7, while "11.1" raises
  // Version to 11.
  Version = 7;
  std::string update;
  if (act8_unit::ReadACTMachineValue("\\Software\\ACT\\Act7Updater", "LastAppliedUpdateVersion", update)) {
    const int32_t major = ParseACTMajorVersion(update);
    if (major > 6) Version = major;
  }
  return true;
}

bool FindACTAddOnLibrary(int32_t Version, std::string& Path) {
  // Versions 7 and 8 use ACTXELT.dll; 9 and later use ACTXELT9.dll, matching the split in
  // CreateACTAddOnWrapper.
  return act8_unit::FindACTCommonFile(Version < 9 ? "ACTXELT.dll" : "ACTXELT9.dll", Path);
}

bool FindSkelbyLibrary(std::string& Path) { return act8_unit::FindACTCommonFile("SKELBYACTKV.dll", Path); }

bool IsSkelbyPluginInstalled() {
  std::string folder;
  if (!act8_unit::ReadACTMachineValue("\\Software\\ACT\\Install", "InstallPath", folder)) return false;
  if (folder.empty() || !fileutils::DirectoryExists(folder)) return false;
  // Unlike the add-on libraries, this plug-in is looked for under the install folder, not the
  // common folder.
  return fileutils::FileExists(fileutils::IncludeTrailingPathDelimiter(folder) + "Plugins/KVSKELBY.dll");
}

std::unique_ptr<TACTXELTWrapper> CreateACTAddOnWrapper(int32_t Version) {
  // The same below-9 split as FindACTAddOnLibrary, so the wrapper class matches the library that
  // would be registered.
  if (Version < 9) {
    act8_unit::Log().Log("Creating ACTXELT7 wrapper object.");
    return std::make_unique<TACTXELT7Wrapper>();
  }
  act8_unit::Log().Log("Creating ACTXELT9 wrapper object.");
  return std::make_unique<TACTXELT9Wrapper>();
}

bool TestACTAddOn(int32_t Version, std::string& Error) {
  try {
    // Creation itself is part of the test: a class that is not registered throws here and its
    // message lands in Error.
    std::unique_ptr<TACTXELTWrapper> wrapper = CreateACTAddOnWrapper(Version);
    // The arguments are only a call that must succeed; the returned text is ignored.
    wrapper->Probe("Test", "", 0);
    return true;
  } catch (const Exception& e) {
    Error = e.Message;
    return false;
  }
}

void RegisterACTAddOnLibrary() {
  TLogWriter& log = act8_unit::Log();
  try {
    log.Log("Checking if ACT is installed");
    int32_t version = 0;
    std::string installPath;
    // The whole registration is skipped when no install folder is found, before any COM work is
    // tried.
    if (!GetACTInstallInfo(version, installPath)) throw ETovaConnector("Act! is not installed");
    log.Log("Found version " + std::to_string(version) + " in " + installPath);
    log.Log("Checking if ACTXELT library is already registered");
    std::string error;
    // Probing first leaves an add-on that already answers untouched, so registering again never
    // changes a working machine.
    if (TestACTAddOn(version, error)) {
      log.Log("...Success!  It is already registered.");
      return;
    }
    log.Log("...No, it is not registered.");
    std::string path;
    // Only reached when the probe failed; the library path also depends on the version found
    // above.
    if (!FindACTAddOnLibrary(version, path)) throw ETovaConnector("ACTXELT library not found");
    log.Log("ACTXELT library found in " + path);
    log.Log("Accessing System.EnterpriseService interface");
    Variant publish;
    try {
      publish = Variant::Dispatch(CoPublish::Create().Get());
    } catch (const Exception& e) {
      throw ETovaConnector(
          "Could not register ACTXELT library.  There was a problem accessing the System.EnterpriseService "
          "interface: " + e.Message);
    }
    log.Log("Registering assembly " + path);
    try {
      // Assembly registration must come before GACInstall; each step wraps its failure with the
      // step's own message.
      DispCall(publish.AsDispatch(), "RegisterAssembly", {Variant(path)});
    } catch (const Exception& e) {
      throw ETovaConnector("Could not register ACTXELT library.  There was a problem in registering the assembly: " +
                           e.Message);
    }
    log.Log("Adding assembly to global assembly cache");
    try {
      DispCall(publish.AsDispatch(), "GACInstall", {Variant(path)});
    } catch (const Exception& e) {
      throw ETovaConnector(
          "Could not register ACTXELT library.  There was a problem  in adding the assembly to the global assembly "
          "cache: " + e.Message);
    }
    log.Log("Testing ACTXELT wrapper");
    // The second probe proves the registration worked; its error text is carried into the raised
    // message.
    if (!TestACTAddOn(version, error)) throw ETovaConnector("ACTXELT library was unable to be registered: " + error);
    log.Log("Test succeeded!");
    log.Log("Done registering ACTXELT.");
    log.Log("-------");
  } catch (const Exception& e) {
    // An Exception raised by any step above is logged with its class name, then rethrown as it is.
    log.Log(std::string("ERROR: (") + e.ClassName() + ") " + e.Message);
    throw;
  }
}

void RegisterACTAddOnIfInstalled() {
  try {
    int32_t version = 0;
    std::string installPath;
    // GetACTInstallInfo is checked here too, so a machine without the CRM never reaches the
    // throwing path; catch (...) drops every failure, including those of RegisterACTAddOnLibrary.
    if (GetACTInstallInfo(version, installPath)) RegisterACTAddOnLibrary();
  } catch (...) {
  }
}

void RegisterSkelbyLibrary() {
  // Registration changes the whole machine and any client may ask for jumps: a class that
  // already answers is left as it is.
  try {
    // A probe that answers means the class is usable and the function returns without touching the
    // machine.
    TInterfaceRef<IDispatch> skelby = CoSKELBYACTKV_::Create();
    DispInvoke(skelby.Get(), skelbyactkv::Probe, DISPATCH_METHOD);
    return;
  } catch (const Exception&) {
  }
  std::string path;
  // Reached only when the probe threw an Exception; other exception types pass straight out.
  if (!FindSkelbyLibrary(path))
    throw ETovaConnector("This operation requires the Velmora Skelby Plugin for Act! to be installed.");
  Variant publish;
  try {
    publish = Variant::Dispatch(CoPublish::Create().Get());
  } catch (const Exception& e) {
    throw ETovaConnector(
        "Could not register Velmora Act Skelby library.  There was a problem accessing the "
        "System.EnterpriseService interface: " + e.Message);
  }
  try {
    DispCall(publish.AsDispatch(), "RegisterAssembly", {Variant(path)});
  } catch (const Exception& e) {
    throw ETovaConnector(
        "Could not register Velmora Act Skelby library.  There was a problem in registering the assembly: " +
        e.Message);
  }
  try {
    DispCall(publish.AsDispatch(), "GACInstall", {Variant(path)});
  } catch (const Exception& e) {
    throw ETovaConnector(
        "Could not register Velmora Act Skelby library.  There was a problem  in adding the assembly to the global "
        "assembly cache: " + e.Message);
  }
  try {
    // A fresh object is created after registration, since the earlier attempt failed before any
    // object existed.
    TInterfaceRef<IDispatch> skelby = CoSKELBYACTKV_::Create();
    DispInvoke(skelby.Get(), skelbyactkv::Probe, DISPATCH_METHOD);
  } catch (const Exception& e) {
    throw ETovaConnector("Velmora Act Skelby library was unable to be registered: " + e.Message);
  }
}

TLogWriter* GetACTLog() {
  std::lock_guard<std::mutex> guard(act8_unit::gLogLock);
  // The writer is made once and reused; cumulative logging is only asked for when logging is on at
  // all.
  if (!act8_unit::gLog) {
    const bool on = AdvACTDebugLogging();
    act8_unit::gLog = GetConnectorEnvironment().CreateLogWriter("XELT_ACT", on, on && AdvACTDebugLoggingCumulative());
  }
  return act8_unit::gLog;
}

void SetACTLog(TLogWriter* Log) {
  std::lock_guard<std::mutex> guard(act8_unit::gLogLock);
  // The pointer is only replaced; with null, the next GetACTLog call makes a new writer from the
  // settings.
  act8_unit::gLog = Log;
}

// ---- settings ----------------------------------------------------------------------------------

void TACT8Configuration::CreateProperties() {
  CreateProperty(DBPath, "DBPath");
  CreateProperty(DBName, "DBName");
  CreateProperty(Host, "Host");
  CreateProperty(U, "U");
  CreateProperty(P, "P");
  CreateProperty(Shared, "Shared");
}

void TACT8Configuration::Assign(const TPersistent* Source) {
  // Only a source of this class copies the six properties; P is copied by its own Assign rather
  // than by value.
  if (auto* other = dynamic_cast<const TACT8Configuration*>(Source)) {
    DBPath->Value = other->DBPath->Value;
    DBName->Value = other->DBName->Value;
    Host->Value = other->Host->Value;
    U->Value = other->U->Value;
    P->Assign(other->P);
    Shared->Value = other->Shared->Value;
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

bool TACT8Configuration::IsComplete(bool ForReuse) const {
  // For reuse only P->Remember counts; the connection fields are not checked.
  if (ForReuse) return P->Remember;
  if (!P->Remember || U->IsBlank()) return false;
  // A shared database needs Host and DBName; otherwise DBPath must name an existing file, checked
  // on disk at each call.
  if (Shared->Value) return !Host->IsBlank() && !DBName->IsBlank();
  return !DBPath->IsBlank() && fileutils::FileExists(DBPath->Value);
}

bool TACT8Configuration::CanJumpWithSettings() const { return IsSkelbyPluginInstalled(); }

void TACT8ExportConfiguration::CreateProperties() {
  TACT8Configuration::CreateProperties();
  CreateProperty(Group, "Group");
  // Remember starts true, so a fresh configuration with a group still passes IsComplete.
  Group->Remember = true;
}

void TACT8ExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TACT8ExportConfiguration*>(Source)) {
    // The group is copied first; the base Assign then succeeds its own cast too and copies the six
    // base properties.
    Group->Text = other->Group->Text;
    Group->Remember = other->Group->Remember;
  }
  TACT8Configuration::Assign(Source);
}

bool TACT8ExportConfiguration::IsComplete(bool ForReuse) const {
  if (!TACT8Configuration::IsComplete(ForReuse)) return false;
  if (ForReuse) return true;
  // Worked example: Group "Leads" with Remember false fails for a full check but passes ForReuse,
  // which returns earlier.
  return Group->Text.empty() || Group->Remember;
}

// ---- the connector -----------------------------------------------------------------------------

std::string FormatACTPhone(std::string_view Base) {
  std::string t;
  FormatUSPhoneDashed(Base, 0, t);
  // Worked example: a dashed form "1(212) 555-0100" becomes "+1 (212) 555-0100"; any other form is
  // returned unchanged.
  if (t.size() >= 2 && t[0] == '1' && (t[1] == '(' || t[1] == ')')) return "+1 " + t.substr(1);
  return t;
}

TACT8ExportConnector::TACT8ExportConnector() = default;
TACT8ExportConnector::~TACT8ExportConnector() = default;

void TACT8ExportConnector::Connect() {
  std::string installPath;
  if (!GetACTInstallInfo(Version, installPath))
    throw ETovaConnector("Cannot find install location of ACT! 2005/2006/2007");
  // The wrapper must exist before Login; Version picks the library just as registration does.
  FWrapper = CreateACTAddOnWrapper(Version);
  TLogWriter& log = act8_unit::Log();
  if (Shared) {
    log.Log("Logging in to shared database. Host=" + Host + ", DatabaseName=" + DBName + ", User=" + User);
    FWrapper->Login(true, User, Password, Host, DBName);
  } else {
    log.Log("Logging in to single user database. Path=" + DBPath + ", User=" + User);
    // A single-user login passes an empty host and DBPath in the database slot.
    FWrapper->Login(false, User, Password, "", DBPath);
  }
  log.Log("Checking for login errors...");
  // Login failures are only seen through the add-on's last error, which raises ETovaConnector
  // here.
  CheckAddOnError();
  log.Log("Login successful.");
}

void TACT8ExportConnector::Disconnect() {
  if (FWrapper) {
    TLogWriter& log = act8_unit::Log();
    log.Log("Logging out...");
    // FWrapper is emptied before Logout, so a throwing Logout still leaves the connector
    // disconnected and a second Disconnect does nothing; the local frees the wrapper on leaving.
    std::unique_ptr<TACTXELTWrapper> wrapper = std::move(FWrapper);
    wrapper->Logout();
    log.Log("Logged out.");
  }
}

void TACT8ExportConnector::SetConfiguration(TConnectorConfiguration* Configuration) {
  auto* settings = dynamic_cast<TACT8Configuration*>(Configuration);
  if (!settings) RaiseInvalidSettingsType();
  DBPath = settings->DBPath->Value;
  User = settings->U->Value;
  Password = settings->P->Password;
  Shared = settings->Shared->Value;
  Host = settings->Host->Value;
  DBName = settings->DBName->Value;
  auto* exportSettings = dynamic_cast<TACT8ExportConfiguration*>(Configuration);
  // A plain TACT8Configuration is accepted; then no group is used and contacts are posted with an
  // empty parent.
  Group = exportSettings ? exportSettings->Group->Text : std::string();
}

void TACT8ExportConnector::CheckAddOnError() {
  // The error is read once: an add-on that clears it on reading still gives its reason.
  const std::string error = FWrapper->GetLastError();
  if (!error.empty()) throw ETovaConnector("Error exporting to Act!:  " + error);
}

std::string TACT8ExportConnector::FieldKey(std::string_view Suffix) const {
  // Worked example: with RecordKind 1, ".NAME" becomes "TBL_COMPANY.NAME"; kinds 0, 2 and 3 all
  // use "TBL_CONTACT".
  return std::string(RecordKind == 1 ? "TBL_COMPANY" : "TBL_CONTACT") + std::string(Suffix);
}

void TACT8ExportConnector::SetField(std::string_view Suffix, std::string_view Value) {
  // Empty values are skipped, so a blank field never overwrites one set earlier; a non-empty value
  // replaces it.
  if (Value.empty()) return;
  FFields.SetValue(FieldKey(Suffix), Value);
}

bool TACT8ExportConnector::SetFieldOnce(std::string_view Suffix, std::string_view Value) {
  const std::string key = FieldKey(Suffix);
  // Unlike SetField this stores even an empty value, and the first write wins; the return tells
  // AddPhone whether this call took the slot.
  if (FFields.ContainsKey(key)) return false;
  FFields.SetValue(key, Value);
  return true;
}

std::string TACT8ExportConnector::BuildRecordText() {
  TElement root("NewRecord");
  FFields.ResetIteration();
  std::string key, value;
  // Field order follows the hash map's iteration, not the order the setters were called.
  while (FFields.NextPair(key, value)) {
    TElement* field = root.AddElement("Field");
    field->AddElement("FieldName", key);
    field->AddElement("Value", value);
  }
  TStringStream stream;
  root.WriteToStream(stream);
  return "<?xml version=\"1.0\" standalone=\"yes\"?>" + stream.DataString();
}

std::string TACT8ExportConnector::PostRecord(const std::string& Parent, const std::string& RecordType,
                                             const std::string& DisplayName) {
  TLogWriter& log = act8_unit::Log();
  log.Log("NewRecord: " + RecordType + " " + DisplayName + " (Parent: " + Parent + ")");
  // NewRecord opens the record, SendCurrentRecord fills it with the whole field map, and
  // PostRecord saves it and returns its id; this order is required by the add-on calls.
  FWrapper->NewRecord(Parent, RecordType, DisplayName);
  CheckAddOnError();
  log.Indent();
  log.Log("SendCurrentRecord");
  log.Outdent();
  FWrapper->SendCurrentRecord(BuildRecordText());
  CheckAddOnError();
  log.Log("PostRecord");
  const std::string id = FWrapper->PostRecord();
  CheckAddOnError();
  log.Log("------");
  return id;
}

std::string TACT8ExportConnector::FindOrCreateCompany(const std::string& Name) {
  // A non-empty id from FindCompany means an existing company is reused; no new record is made.
  const std::string found = FWrapper->FindCompany(Name);
  CheckAddOnError();
  if (!found.empty()) return found;
  FWrapper->NewRecord("", "Company", Name);
  CheckAddOnError();
  // The new company gets only its name, set directly on the add-on; FFields is not touched, so the
  // contact fields gathered for the pending person stay intact.
  FWrapper->SetFieldValue("TBL_COMPANY.NAME", Name);
  CheckAddOnError();
  const std::string id = FWrapper->PostRecord();
  CheckAddOnError();
  return id;
}

void TACT8ExportConnector::BeginExport() {
  act8_unit::Log().Log("ActXelt.BeginExport");
  FWrapper->BeginExport();
  CheckAddOnError();
  // Clears any fields left from before the export so the first record starts empty.
  FFields.Clear();
}

void TACT8ExportConnector::EndExport() {
  act8_unit::Log().Log("ActXelt.EndExport");
  FWrapper->EndExport();
  CheckAddOnError();
}

// ReferenceOnly is ignored: every company is gathered and posted the same way.
void TACT8ExportConnector::BeginCompany(bool) {
  FFields.Clear();
  FDisplayName.clear();
  FCompanyName.clear();
  RecordKind = 1;
}

void TACT8ExportConnector::EndCompany() {
  // Still 1 only when no person followed; otherwise StartPerson already posted the company and
  // this would post it twice.
  if (RecordKind == 1) PostRecord("", "Company", FDisplayName);
  RecordKind = 0;
  FCompanyID.clear();
  FHasCompanyID = false;
}

void TACT8ExportConnector::StartPerson() {
  // Worked sequence: BeginCompany sets 1; the first BeginPerson posts the company, keeps its id
  // and sets 2; later persons of that company find 2 and post nothing; EndCompany resets to 0.
  if (RecordKind == 1) {
    FCompanyID = PostRecord("", "Company", FDisplayName);
    FHasCompanyID = true;
    RecordKind = 2;
  }
  // Clearing after the company post keeps company fields out of the person's record.
  FFields.Clear();
  FDisplayName.clear();
  FCompanyName.clear();
  // A person outside any company becomes kind 3 and falls back to 0 in EndPerson.
  if (RecordKind == 0) RecordKind = 3;
}

void TACT8ExportConnector::BeginPerson() { StartPerson(); }

void TACT8ExportConnector::BeginPersonOfCompany(std::string_view CompanyName) {
  StartPerson();
  // Kept, so that a person without a company record is linked to the company of that name.
  FCompanyName = std::string(CompanyName);
}

void TACT8ExportConnector::EndPerson() {
  // A standalone person is linked by company name, creating the company if needed; a person of a
  // posted company uses its kept id. SetField drops an empty id.
  if (RecordKind == 3 && !FCompanyName.empty()) SetField(".COMPANYID", FindOrCreateCompany(FCompanyName));
  else if (FHasCompanyID) SetField(".COMPANYID", FCompanyID);
  // The export group is passed as the parent of every contact.
  PostRecord(Group, "Contact", FDisplayName);
  if (RecordKind == 3) RecordKind = 0;
}

void TACT8ExportConnector::SetFullName(std::string_view Value) {
  // Company records take no full name; their display name comes from SetCompanyName.
  if (RecordKind == 1) return;
  FDisplayName = std::string(Value);
  SetField(".FULLNAME", Value);
}

void TACT8ExportConnector::SetCompanyName(std::string_view Value) {
  if (RecordKind == 1) {
    FDisplayName = std::string(Value);
    SetField(".NAME", Value);
  } else {
    // For persons the company name is not a field, only the link used by EndPerson.
    FCompanyName = std::string(Value);
  }
}

void TACT8ExportConnector::SetTitle(std::string_view Value) {
  if (RecordKind != 1) SetField(".JOBTITLE", Value);
}

void TACT8ExportConnector::SetDepartment(std::string_view Value) {
  // Companies store the value as division, persons as department.
  SetField(RecordKind == 1 ? ".DIVISION" : ".DEPARTMENT", Value);
}

void TACT8ExportConnector::AddEmail(int32_t Index, std::string_view Value) {
  // Only the first address (index 0) of a person is kept; companies take no email.
  if (RecordKind != 1 && Index == 0) SetField(".BUSINESS_EMAIL", Value);
}

void TACT8ExportConnector::SetAddressLines(std::string_view Line1, std::string_view Line2) {
  // Only address index 0, as set by BeginAddress, is exported; later addresses are dropped.
  if (FAddressIndex != 0) return;
  SetField(".BUSINESS_LINE1", Line1);
  SetField(".BUSINESS_LINE2", Line2);
}
void TACT8ExportConnector::SetAddressCity(std::string_view Value) {
  if (FAddressIndex == 0) SetField(".BUSINESS_CITY", Value);
}
void TACT8ExportConnector::SetAddressState(std::string_view Value) {
  if (FAddressIndex == 0) SetField(".BUSINESS_STATE", Value);
}
void TACT8ExportConnector::SetAddressZip(std::string_view Value) {
  if (FAddressIndex == 0) SetField(".BUSINESS_POSTALCODE", Value);
}
void TACT8ExportConnector::SetAddressCountry(std::string_view Value) {
  if (FAddressIndex == 0) SetField(".BUSINESS_COUNTRYNAME", Value);
}

void TACT8ExportConnector::AddPhone(int32_t PhoneType, std::string_view Base, std::string_view Extension) {
  // SetFieldOnce stores the formatted number even when it is empty, so an empty number still takes
  // its slot.
  const std::string number = FormatACTPhone(Base);
  const bool company = RecordKind == 1;
  switch (PhoneType) {
    case 0:
    case 3:
      // Worked example for a person: the first business phone fills BUSINESS_PHONE, the second
      // ALTERNATE_PHONE, a third is dropped; a company keeps only the first. The extension goes
      // with the slot this call took.
      if (SetFieldOnce(".BUSINESS_PHONE", number)) SetField(".BUSINESS_SUFFIX", Extension);
      else if (!company && SetFieldOnce(".ALTERNATE_PHONE", number)) SetField(".ALTERNATE_SUFFIX", Extension);
      break;
    case 1:
      if (SetFieldOnce(".FAX_PHONE", number)) SetField(".FAX_SUFFIX", Extension);
      break;
    case 2:
      // Mobile, pager and home numbers are kept for persons only, first one wins; other types are
      // ignored.
      if (!company) SetFieldOnce(".MOBILE_PHONE", number);
      break;
    case 4:
      if (!company) SetFieldOnce(".PAGER_PHONE", number);
      break;
    case 6:
      if (!company) SetFieldOnce(".HOME_PHONE", number);
      break;
    default:
      break;
  }
}

void TACT8ExportConnector::SetWebsite(std::string_view Value) {
  SetField(RecordKind == 1 ? ".WEBADDRESS" : ".CONTACTWEBADDRESS", Value);
}

void TACT8ExportConnector::SetSIC(std::string_view Value) {
  if (RecordKind == 1) SetField(".SICCODE", Value);
}

// ---- the record jump ---------------------------------------------------------------------------

void TACT8Skelby::PerformJump(const TStringList& Parameters) {
  const std::string email = Parameters.Values("EMAIL");
  const std::string name = Parameters.Values("NAME");
  // With neither value there is nothing to look up, so no registration or COM call is made.
  if (email.empty() && name.empty()) return;
  // May register the assembly machine-wide, and raises ETovaConnector when that fails, before the
  // lookup.
  RegisterSkelbyLibrary();
  TInterfaceRef<IDispatch> skelby = CoSKELBYACTKV_::Create();
  // Finds the contact by email and name; ShowContact then brings it up, and it must follow the
  // find.
  DispInvoke(skelby.Get(), skelbyactkv::FindContact, DISPATCH_METHOD, {Variant(email), Variant(name), Variant(false)});
  DispInvoke(skelby.Get(), skelbyactkv::ShowContact, DISPATCH_METHOD);
}

// The caller owns the new jump object through the returned pointer.
TTovaSkelbyPtr NewACT8Skelby() { return TTovaSkelbyPtr(new TACT8Skelby()); }
