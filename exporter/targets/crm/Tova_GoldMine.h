#pragma once
// The GoldMine connector: one GoldMine contact record per exported contact, written through
// GoldMine's API library. The fields of a contact go into a name-value record of the library,
// "WriteContact" stores it and answers the new record's account number, and each venue of the
// contact (social profile, SMS, blog, IM or VoIP address) then becomes a detail record through
// "WriteDetail". User fields get fixed values or the values of exporter fields, by the
// "CustomFields" lines of the settings.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/Exporter_LinearContactExport.h"
#include "exporter/core/Tova_ConnectorBase.h"

class TGoldMineDLL;
class TGoldmineParameterSysDir;
class TGoldmineAliasNode;
class TGoldMineContactSetNode;
class TLogWriter;
class TStringList;
class TTovaContact;

// One user field to fill: a fixed value, or the value of an exporter field (SourceField).
class TGoldMineFieldMapInfo : public TObject {
public:
  std::string Table;
  std::string Field;
  std::string SourceField;  // empty for a fixed value
  std::string Value;
};

// The eight phone texts of the current contact.
struct TGoldMinePhoneRecord {
  std::string Phone1, Phone2, Phone3, Fax;
  std::string Ext1, Ext2, Ext3, ExtFax;
};

// The parts of a "CustomFields" line: "TABLE:FIELD=value" (fixed, the value as it stands) or
// "TABLE:FIELD<-ExporterField" (mapped, trimmed). Whichever of "=" and "<-" comes first counts.
// False when the line has neither, or its key has no ":".
bool ParseCustomFieldEntry(std::string_view Line, std::string& Key, std::string& Table, std::string& Field,
                           std::string& Value, bool& IsMapped);

// The exporter fields a user field can take its value from: sorted, compared without case,
// each name's object its field id. Made on first use; lives until the program ends.
const TStringList& GetSourceFieldList();
// The field id of a name of the list; 0 when the list lacks it.
int32_t GoldMineSourceFieldId(std::string_view Name);

// The GoldMine log "XELT_Goldmine", made on first use through the connector environment.
TLogWriter* GetGoldMineLog();
// Drops the log, so that the next use makes it again by the settings then (for tests).
void ForgetGoldMineLog();

class TGoldMineConnector : public TTovaConnectorOf<ILinearContactConnector> {
public:
  using TOnCustomFields =
      std::function<void(TGoldMineConnector* Connector, std::vector<std::unique_ptr<TGoldMineFieldMapInfo>>& List)>;
  using TOnGetContact = std::function<void(TGoldMineConnector* Connector, TTovaContact*& Contact)>;

  TGoldMineConnector();
  ~TGoldMineConnector() override;

  // Only a TGoldMineConfiguration: copies its values, then SetCustomFields with its lines.
  void SetConfiguration(TConnectorConfiguration* Configuration) override;
  // Finds the system directory, database and contact set, reads the database's metadata and
  // logs the library in. Every failure raises ETovaConnector.
  void Connect() override;
  // Deletes an open record and logs the library out.
  void Disconnect() override;

  // The user-field entries of the lines; mapped entries only for fields of the source list.
  void SetCustomFields(const TStringList& Lines);

  void NewRecord() override;
  void SaveRecord() override { WriteContact(); }
  void SetFullName(std::string_view Value) override { Write("Contact", Value); }
  bool UsesNameParts() override { return false; }
  void SetCompanyName(std::string_view Value) override { Write("Company", Value); }
  void SetTitle(std::string_view Value) override { Write("Title", Value); }
  void SetDepartment(std::string_view Value) override { Write("Department", Value); }
  void SetEmail(int32_t Index, std::string_view Address) override;
  void SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) override;
  void SetCity(int32_t Index, std::string_view Value) override;
  void SetState(int32_t Index, std::string_view Value) override;
  void SetZip(int32_t Index, std::string_view Value) override;
  void SetCountry(int32_t Index, std::string_view Value) override;
  void BeginPhones() override;
  // A fax fills the fax slot once; any other kind the first free of the three phone slots.
  void AddPhone(int32_t PhoneType, std::string_view Number, std::string_view Extension) override;
  // Writes the filled slots: Phone1/Ext1, Phone2/Ext2, Phone3/Ext4, Fax/Ext3.
  void EndPhones() override;
  void SetWebsite(std::string_view Value) override { Write("WebSite", Value); }
  void SetNotes(std::string_view Value) override { Write("Notes", Value); }
  // Index 0 to 3: UserDef01 to UserDef04.
  void SetUserField(int32_t Index, std::string_view Value) override;

  // The user-field values, the assistant, then "WriteContact"; the record is deleted and the
  // contact's venues become detail records of the new account.
  void WriteContact();
  void WriteDetails(TTovaContact* Contact, const std::string& AccountNo);

  // "GMW_NV_SetValue" on the current record, only for a value that is not empty.
  void Write(const char* Name, std::string_view Value);

  TGoldmineParameterSysDir* SysDir = nullptr;
  TGoldmineAliasNode* AliasNode = nullptr;
  TGoldMineContactSetNode* ContactSetNode = nullptr;
  bool PhonesOpen = false;
  TGoldMinePhoneRecord Phones;
  std::string Alias, ContactSet;
  TOnCustomFields OnCustomFields;
  TOnGetContact OnGetContact;
  std::string SysPath, BasePath, UserName, Password, SQLUserName, SQLPassword;
  int32_t Record = 0;
  bool HasCustomFields = false;
  std::vector<std::unique_ptr<TGoldMineFieldMapInfo>> CustomFieldMap;
  std::unique_ptr<TGoldMineDLL> DLL;

private:
  int32_t CreateRecord();
};

// Registration id of the GoldMine target.
inline constexpr int32_t GoldMineTargetID = 3;
