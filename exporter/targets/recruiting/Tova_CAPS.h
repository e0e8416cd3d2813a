#pragma once
// Target 18, "CAPS": the settings (a search code written into every record and the CAPS user the
// records are imported for), the one-time probe of CAPS's data pump "capsDataPump.clsData" with
// its build number and user list, and the connector that sends each record to the data pump as
// named fields inside one import run. The data pump is called late-bound by name; it does not
// exist on Linux, where tests register an object of their own under the class name.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/Exporter_LinearContactExport.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/automation/dispatch.h"

inline constexpr int32_t CAPSTargetID = 18;
inline constexpr char CAPSDataPumpProgID[] = "capsDataPump.clsData";
inline constexpr char CAPSNotInstalledMessage[] = "The correct version of CAPS is not installed on your system";

// Raises ETovaConnector with the "not installed" message.
[[noreturn]] void RaiseCAPSNotInstalled();

// "SearchCode" (with its remember flag "RememberSearchCode") and "UserID".
class TCAPSConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TCAPSConfiguration)
  void Assign(const TPersistent* Source) override;
  // For reuse always; otherwise a remembered or blank search code and, when CAPS lists users,
  // a stored user that CAPS still lists.
  bool IsComplete(bool ForReuse) const override;
  // IsComplete may run the probe, which starts CAPS's data pump and waits for its answers; the
  // probe's data pump is its own, made and freed on the thread that probes.
  bool IsCompleteSignsIn() const override { return true; }

  TPersistentStringBoolProperty* SearchCode = nullptr;
  TPersistentStringProperty* UserID = nullptr;

protected:
  void CreateProperties() override;
};

// What the installed data pump tells about CAPS; found once per process.
class TCAPSPreQuery {
public:
  // Each step ends the probe quietly when it fails.
  void Run();
  // The users of a comma-separated list; a "*" before a name marks the default user (the first
  // so marked).
  void ParseUserList(const std::string& Text);
  // True when the user is listed (letter case aside).
  bool HasUser(const std::string& User) const;

  bool Installed = false;
  int32_t BuildNumber = 0;
  bool UsersAvailable = false;
  std::vector<std::string> Users;
  std::string DefaultUser;
};

// The process's probe, run on first use.
TCAPSPreQuery& GetCAPSPreQuery();
// Forgets the probe, so that the next request probes again.
void ForgetCAPSPreQuery();

class TCAPSDataPumpConnector : public TTovaConnectorOf<ILinearContactConnector> {
public:
  // Creates the data pump; any failure is the "not installed" error.
  void Connect() override;
  void Disconnect() override;
  void SetConfiguration(TConnectorConfiguration* Configuration) override;
  // The search code; the user when CAPS has users, else none.
  void ApplySettings(TConnectorConfiguration* Configuration);

  void NewRecord() override;
  void SaveRecord() override;
  void BeginContacts() override;
  void EndContacts() override;
  void SetFullName(std::string_view Value) override;
  void SetNamePrefix(std::string_view Value) override;
  void SetFirstName(std::string_view Value) override;
  void SetMiddleName(std::string_view Value) override;
  void SetLastName(std::string_view Value) override;
  void SetNameSuffix(std::string_view Value) override;
  bool UsesNameParts() override { return true; }
  void SetCompanyName(std::string_view Value) override;
  void SetTitle(std::string_view Value) override;
  void SetDepartment(std::string_view Value) override;
  void SetEmail(int32_t Index, std::string_view Address) override;
  void SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) override;
  void SetCity(int32_t Index, std::string_view Value) override;
  void SetState(int32_t Index, std::string_view Value) override;
  void SetZip(int32_t Index, std::string_view Value) override;
  void SetCountry(int32_t Index, std::string_view Value) override;
  void BeginPhones() override;
  void AddPhone(int32_t PhoneType, std::string_view Number, std::string_view Extension) override;
  void SetWebsite(std::string_view Value) override;
  void SetContext(std::string_view Value) override;
  void SetNotes(std::string_view Value) override;
  void SetBiography(std::string_view Value) override;
  void SetSIC(std::string_view Value) override;
  void SetSourceURL(std::string_view Value) override;
  void SetPosition(int32_t Value) override;
  void SetUserField(int32_t Index, std::string_view Value) override;

  // Sends the field when both name and value are non-empty.
  void AddField(std::string_view Name, std::string_view Value);
  // Ends an import run still open after a failure; its own failure is dropped so that the
  // first error is the one reported.
  void EndOpenSession() noexcept;

  TInterfaceRef<IDispatch> DataPump;
  std::string SourceName;
  std::string SearchCode;
  std::string UserID;
  int32_t RecordNumber = 0;
  int32_t PhoneNumber = 0;
  bool SessionOpen = false;
};

// The text CAPS takes for a phone kind.
const char* CAPSPhoneTypeText(int32_t PhoneType);
