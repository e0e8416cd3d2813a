#pragma once
// Target 41, ACT! 2005-2011, and what it shares with its record jump: the maker's ACT add-on
// libraries (.NET assemblies exposed to automation, called by dispatch id), the wrappers of the
// add-on class, finding the installed ACT!, registering the add-on assemblies with .NET's
// Publish class when they do not answer yet, the ACT log, the target's settings, its connector
// and its record jump.
//
// ACT!, the add-ons and .NET do not exist on Linux: nothing is registered for their classes, so
// on a real machine the target stops with "Act! is not installed" (no install key) or with the
// class error of the add-on. Tests register fakes under the class identifiers.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "components/base/containers/kvrHashMaps.h"
#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Exporter_GroupedContactExport.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"

class TLogWriter;

inline constexpr int32_t ACT8TargetID = 41;

// ---- the add-on classes ----------------------------------------------------------------------

// ACTFunctions of ACTXELT.dll (ACT! below 9) and of ACTXELT9.dll (9 and later).
inline constexpr TGUID CLASS_ACTFunctions7 = GUIDFromText("{7F989EA5-7085-415D-8596-6E481DFFD668}");
inline constexpr TGUID IID_IACTFunctions7 = GUIDFromText("{DD5D3738-58DF-4DDE-8345-C01E6F419CFE}");
inline constexpr TGUID CLASS_ACTFunctions9 = GUIDFromText("{1281678A-D180-4831-80FE-7CF01E2C6A6C}");
inline constexpr TGUID IID_IACTFunctions9 = GUIDFromText("{951FCF80-0395-4D7D-A1C1-32D596835607}");
// The record-jump class of SKELBYACTKV.dll.
inline constexpr TGUID CLASS_SKELBYACTKV = GUIDFromText("{2D113C9B-C5CA-4027-8033-227D0A969004}");
inline constexpr TGUID IID_ISKELBYACTKV = GUIDFromText("{8A883BDE-6879-43E6-81E2-F6E43490E613}");
// Publish of .NET's System.EnterpriseServices, which registers assemblies.
inline constexpr TGUID CLASS_Publish = GUIDFromText("{D8013EEF-730B-45E2-BA24-874B7242C425}");

// Dispatch ids of ACTFunctions that the target calls.
namespace actxelt {
inline constexpr DISPID Login = 1;
inline constexpr DISPID Logout = 2;
inline constexpr DISPID Probe = 3;
inline constexpr DISPID BeginExport = 5;
inline constexpr DISPID EndExport = 6;
inline constexpr DISPID NewRecord = 7;
inline constexpr DISPID PostRecord = 8;
inline constexpr DISPID SetFieldValue = 9;
inline constexpr DISPID SendCurrentRecord = 10;
inline constexpr DISPID GetLastError = 19;
inline constexpr DISPID FindCompany = 23;
}  // namespace actxelt
// Dispatch ids of the record-jump class.
namespace skelbyactkv {
inline constexpr DISPID FindContact = 1;
inline constexpr DISPID ShowContact = 2;
inline constexpr DISPID Probe = 3;
}  // namespace skelbyactkv

// The creators: a new object of the class, asked for its interface. EOleSysError "Class not
// registered." when nothing serves the class, "No such interface supported." when the object
// lacks the interface.
struct CoACTFunctions7 {
  static TInterfaceRef<IDispatch> Create();
};
struct CoACTFunctions9 {
  static TInterfaceRef<IDispatch> Create();
};
struct CoSKELBYACTKV_ {
  static TInterfaceRef<IDispatch> Create();
};
struct CoPublish {
  static TInterfaceRef<IDispatch> Create();
};

// One operation per member of ACTFunctions, in the order of their dispatch ids 1 to 23.
// Members 4 and 11 to 18 and 20 to 22 are never called.
class TACTXELTWrapper : public TObject {
public:
  virtual void Login(bool IsShared, const std::string& User, const std::string& Password, const std::string& Host,
                     const std::string& Database) = 0;
  virtual void Logout() = 0;
  virtual std::string Probe(const std::string& A, const std::string& B, int32_t C) = 0;
  virtual std::string Member4() = 0;
  virtual void BeginExport() = 0;
  virtual void EndExport() = 0;
  virtual void NewRecord(const std::string& Parent, const std::string& RecordType, const std::string& DisplayName) = 0;
  virtual std::string PostRecord() = 0;
  virtual void SetFieldValue(const std::string& FieldName, const std::string& Value) = 0;
  virtual void SendCurrentRecord(const std::string& RecordText) = 0;
  virtual void Member11(const std::string& A, const std::string& B) = 0;
  virtual void Member12() = 0;
  virtual std::string Member13(const std::string& A) = 0;
  virtual std::string Member14() = 0;
  virtual void Member15() = 0;
  virtual void Member16() = 0;
  virtual void Member17() = 0;
  virtual void Member18() = 0;
  virtual std::string GetLastError() = 0;
  virtual int32_t Member20() = 0;
  virtual bool Member21() = 0;
  virtual bool Member22() = 0;
  virtual std::string FindCompany(const std::string& Name) = 0;
};

// The wrappers of the two libraries: each operation calls the member of the same dispatch id
// on the object made by the constructor; freeing the wrapper releases the object.
class TACTXELTDispatchWrapper : public TACTXELTWrapper {
public:
  void Login(bool IsShared, const std::string& User, const std::string& Password, const std::string& Host,
             const std::string& Database) override;
  void Logout() override;
  std::string Probe(const std::string& A, const std::string& B, int32_t C) override;
  std::string Member4() override;
  void BeginExport() override;
  void EndExport() override;
  void NewRecord(const std::string& Parent, const std::string& RecordType, const std::string& DisplayName) override;
  std::string PostRecord() override;
  void SetFieldValue(const std::string& FieldName, const std::string& Value) override;
  void SendCurrentRecord(const std::string& RecordText) override;
  void Member11(const std::string& A, const std::string& B) override;
  void Member12() override;
  std::string Member13(const std::string& A) override;
  std::string Member14() override;
  void Member15() override;
  void Member16() override;
  void Member17() override;
  void Member18() override;
  std::string GetLastError() override;
  int32_t Member20() override;
  bool Member21() override;
  bool Member22() override;
  std::string FindCompany(const std::string& Name) override;

protected:
  explicit TACTXELTDispatchWrapper(TInterfaceRef<IDispatch> Intf) : FIntf(std::move(Intf)) {}
  Variant Call(DISPID DispId, const TDispArgs& Args = {});

private:
  TInterfaceRef<IDispatch> FIntf;
};

class TACTXELT7Wrapper : public TACTXELTDispatchWrapper {
public:
  TACTXELT7Wrapper();
};

class TACTXELT9Wrapper : public TACTXELTDispatchWrapper {
public:
  TACTXELT9Wrapper();
};

// ---- installation and registration ------------------------------------------------------------

// The major version of an update version text: trimmed, the part before the first "." (trimmed),
// as a number; 0 when it is none.
int32_t ParseACTMajorVersion(std::string_view Text);
// HKLM "Software\ACT\Install" value "InstallPath": false unless it is set and names an existing
// folder (InstallPath is given either way). Version is 7, or the major version of HKLM
// "Software\ACT\Act7Updater" value "LastAppliedUpdateVersion" when that is above 6.
bool GetACTInstallInfo(int32_t& Version, std::string& InstallPath);
// The add-on library for the version in the maker's common folder ("ACTXELT.dll" below 9, else
// "ACTXELT9.dll"); false without a common-folder setting, else whether the file exists.
bool FindACTAddOnLibrary(int32_t Version, std::string& Path);
// The same for "SKELBYACTKV.dll".
bool FindSkelbyLibrary(std::string& Path);
// The ACT! plug-in "Plugins/KVSKELBY.dll" lies in the installed ACT!'s folder.
bool IsSkelbyPluginInstalled();
// The wrapper of the version's library (logged), owned by the caller.
std::unique_ptr<TACTXELTWrapper> CreateACTAddOnWrapper(int32_t Version);
// Whether the add-on of the version answers Probe; Error holds the failure's message.
bool TestACTAddOn(int32_t Version, std::string& Error);
// Registers the add-on assembly with .NET unless it already answers; every step is logged;
// raises ETovaConnector on failure.
void RegisterACTAddOnLibrary();
// RegisterACTAddOnLibrary when ACT! is installed, every error swallowed: the installer step of
// the automation server's registration.
void RegisterACTAddOnIfInstalled();
// Makes sure the record-jump assembly answers: when its class does not answer Probe yet,
// registers the assembly with .NET and probes again; raises ETovaConnector on failure.
void RegisterSkelbyLibrary();

// The ACT log "XELT_ACT.log", made on first use by the advanced settings "ACT.Debug.Logging"
// and "ACT.Debug.Logging.Cumulative" (muted without the first).
TLogWriter* GetACTLog();
// Puts a writer of the caller's in its place (tests); null makes it again on the next use.
void SetACTLog(TLogWriter* Log);

// ---- settings ----------------------------------------------------------------------------------

class TACT8Configuration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TACT8Configuration)
  // From another ACT! 2005 configuration: the six properties; else the base assignment.
  void Assign(const TPersistent* Source) override;
  // ForReuse: the password is remembered. Otherwise also a user name and either a shared
  // database's host and name or an existing single-user file.
  bool IsComplete(bool ForReuse) const override;
  // 2: the jump runs when the Skelby plug-in is installed.
  int JumpMode() const override { return 2; }
  bool CanJumpWithSettings() const override;

  TPersistentStringProperty* DBPath = nullptr;
  TPersistentStringProperty* DBName = nullptr;
  TPersistentStringProperty* Host = nullptr;
  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;
  TPersistentBooleanProperty* Shared = nullptr;

protected:
  void CreateProperties() override;
};

class TACT8ExportConfiguration : public TACT8Configuration {
public:
  VELMORA_NEW_INSTANCE(TACT8ExportConfiguration)
  void Assign(const TPersistent* Source) override;
  // Further: no group, or the group remembered.
  bool IsComplete(bool ForReuse) const override;

  // The ACT! group of the exported contacts; empty for none. Remembered by default.
  TPersistentStringBoolProperty* Group = nullptr;

protected:
  void CreateProperties() override;
};

// ---- the connector -----------------------------------------------------------------------------

// "+1 " and the rest when the dashed form starts with "1(" or "1)"; else the dashed form.
std::string FormatACTPhone(std::string_view Base);

// Collects one record's fields in a map under "TBL_COMPANY." or "TBL_CONTACT." keys, hands them
// to the add-on as one XML text and posts the record. Every add-on call but Logout is followed
// by a check of the add-on's error.
class TACT8ExportConnector : public TTovaConnectorOf<IGroupedContactWriter2> {
public:
  TACT8ExportConnector();
  ~TACT8ExportConnector() override;

  void Connect() override;
  void Disconnect() override;
  // An ACT! 2005 configuration; another class raises RaiseInvalidSettingsType.
  void SetConfiguration(TConnectorConfiguration* Configuration) override;

  void BeginExport() override;
  void EndExport() override;
  void BeginCompany(bool ReferenceOnly) override;
  void EndCompany() override;
  void BeginPerson() override;
  void BeginPersonOfCompany(std::string_view CompanyName) override;
  void EndPerson() override;
  void SetFullName(std::string_view Value) override;
  bool WantsNameParts() override { return false; }
  void SetCompanyName(std::string_view Value) override;
  void SetTitle(std::string_view Value) override;
  void SetDepartment(std::string_view Value) override;
  void AddEmail(int32_t Index, std::string_view Value) override;
  void BeginAddress(int32_t Index) override { FAddressIndex = Index; }
  void SetAddressLines(std::string_view Line1, std::string_view Line2) override;
  void SetAddressCity(std::string_view Value) override;
  void SetAddressState(std::string_view Value) override;
  void SetAddressZip(std::string_view Value) override;
  void SetAddressCountry(std::string_view Value) override;
  void AddPhone(int32_t PhoneType, std::string_view Base, std::string_view Extension) override;
  void SetWebsite(std::string_view Value) override;
  void SetSIC(std::string_view Value) override;

  // The record text of the field map: the XML declaration and the "NewRecord" element.
  std::string BuildRecordText();

  // 0 no record, 1 a company, 2 a person of the company being written, 3 a person without one.
  int32_t RecordKind = 0;
  int32_t Version = 0;
  std::string DBPath, User, Password, Host, DBName, Group;
  bool Shared = false;

private:
  std::string FieldKey(std::string_view Suffix) const;
  void SetField(std::string_view Suffix, std::string_view Value);
  bool SetFieldOnce(std::string_view Suffix, std::string_view Value);
  void CheckAddOnError();
  std::string PostRecord(const std::string& Parent, const std::string& RecordType, const std::string& DisplayName);
  std::string FindOrCreateCompany(const std::string& Name);
  void StartPerson();

  std::unique_ptr<TACTXELTWrapper> FWrapper;
  TStringToStringHash FFields;
  std::string FDisplayName;
  std::string FCompanyName;
  int32_t FAddressIndex = 0;
  std::string FCompanyID;
  bool FHasCompanyID = false;
};

// ---- the record jump ---------------------------------------------------------------------------

// Opens the contact of "EMAIL" and "NAME" inside the running ACT! through the Skelby add-on; the
// target's settings play no part.
class TACT8Skelby : public TTovaSkelbyBase {
public:
  void SetConfiguration(TConnectorConfiguration*) override {}
  void PerformJump(const TStringList& Parameters) override;
};

TTovaSkelbyPtr NewACT8Skelby();
