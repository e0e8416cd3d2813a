#pragma once
// Target 1, ACT! 2004 or earlier: the settings, the connector that writes one ACT! contact per
// record through ACT!'s automation object "ACTOLE.DATABASE" (fields by ACT!'s field numbers
// through Data), the ACTOLE error texts, and the record jump that opens the database through
// "ACTOLE.APPOBJECT" and shows the contact. Every call is late-bound by member name.
//
// ACT! does not run on Linux: nothing answers "ACTOLE.DATABASE", so the export ends with
// "Can't connect to ACT" and the jump with "Unable to connect to ACT: " and the class error.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Exporter_LinearContactExport.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/automation/variant.h"

inline constexpr int32_t ACTTargetID = 1;
inline constexpr const char* ACTOLEDatabaseProgID = "ACTOLE.DATABASE";
inline constexpr const char* ACTOLEAppObjectProgID = "ACTOLE.APPOBJECT";

// Field numbers of ACT!'s Contact, Email and Group objects.
namespace actfield {
inline constexpr int32_t Company = 25, FullName = 26, Address1 = 27, Address2 = 28, City = 30, State = 31, Zip = 32,
                         Country = 33, SecondAddress1 = 65, SecondAddress2 = 66, SecondCity = 67, SecondState = 68,
                         SecondZip = 69, SecondCountry = 70, Phone = 35, Phone2 = 71, Fax = 36, Home = 37, Mobile = 38,
                         Pager = 39, PhoneExt = 80, Phone2Ext = 82, FaxExt = 81, Title = 46, Department = 88,
                         Website = 94, User1 = 50, ContactID = 1, ContactLookupName = 26;
inline constexpr int32_t EmailAddress = 25, EmailPrimary = 27, EmailContactID = 28;
inline constexpr int32_t GroupName = 25;
}  // namespace actfield

class TACTConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TACTConfiguration)
  void Assign(const TPersistent* Source) override;
  // ForReuse: the path remembered and either no user name or a remembered password. Otherwise
  // also a path that names an existing file.
  bool IsComplete(bool ForReuse) const override;
  int JumpMode() const override { return 2; }

  TPersistentStringBoolProperty* Path = nullptr;
  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;

protected:
  void CreateProperties() override;
};

class TACTExportConfiguration : public TACTConfiguration {
public:
  VELMORA_NEW_INSTANCE(TACTExportConfiguration)
  void Assign(const TPersistent* Source) override;

  // The ACT! group that receives the contacts; "Untitled" when empty.
  TPersistentStringProperty* TargetGroup = nullptr;

protected:
  void CreateProperties() override;
};

// The ACTOLE text of an error code; empty for an unknown code.
std::string ACTErrorText(int32_t Code);
// The dashed form; "+1 " in front unless it starts with "+" (or with "1(" / "1)", where the
// "1" becomes "+1 "); shorter than two characters unchanged.
std::string FormatACTOLEPhone(std::string_view Number);

// The phone slots of the current contact.
struct TACTPhoneRecord {
  std::string Business1, Business2, Business1Ext, Business2Ext, Fax, FaxExt, Mobile, Pager, Home;
  bool Open = false;
};

class TACTConnector : public TTovaConnectorOf<ILinearContactConnector> {
public:
  // Opens the database (with a login for a shared or opening database) and fetches its Group,
  // Contact and Email objects; failures raise ETovaConnector.
  void Connect() override;
  // An ACT! configuration; another class raises RaiseInvalidSettingsType.
  void SetConfiguration(TConnectorConfiguration* Configuration) override;

  void NewRecord() override;
  void SaveRecord() override;
  void SetFullName(std::string_view Value) override;
  bool UsesNameParts() override { return false; }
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
  void EndPhones() override;
  void SetWebsite(std::string_view Value) override;
  void SetUserField(int32_t Index, std::string_view Value) override;

  std::string Path, User, Password;
  TACTPhoneRecord Phones;
  Variant Database;
  // The group reference: the exporter positions it on the target group, members are added
  // through it.
  Variant Group;
  Variant Contact;
  Variant Email;

private:
  void Put(int32_t Field, std::string_view Value);
  void PutText(int32_t Field, std::string_view Value);
  void CheckOpenError();

  std::vector<std::string> FEmails;
  bool FHasEmails = false;
};

// Opens the database file in ACT! and shows the contact of the e-mail address, else of the name,
// in a contact view; nothing found shows nothing.
void JumpToACTContact(const std::string& Path, const std::string& User, const std::string& Password,
                      const std::string& Email, const std::string& Name);

class TACTSkelby : public TTovaSkelbyBase {
public:
  void SetConfiguration(TConnectorConfiguration* Configuration) override;
  void PerformJump(const TStringList& Parameters) override;

  std::string Path, User, Password;
};

TTovaSkelbyPtr NewACTSkelby();
