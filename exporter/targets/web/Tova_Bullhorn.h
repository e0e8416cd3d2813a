#pragma once
// Bullhorn (target 9): the target's settings, the service endpoint both connectors load, the
// target's log, and its two connectors: the profile import, which posts every record at once as
// one multipart form, and the CSV file of the manual mode, which keeps the rows in memory and
// writes them at the end of the export.
//
// Every posted profile carries the user name and password, so the service is reached over
// https unless the user turned "Bullhorn.UseSSL" off; the password never reaches the log, which
// shows its part as asterisks.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/base/containers/kvrHashMaps.h"
#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Exporter_LinearContactExport.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"

namespace http {
struct Response;
}

class TLogWriter;

inline constexpr int32_t BullhornTargetID = 9;
// The advanced key of the service's host name, placed between the scheme and the path, as
// "Bullhorn.Overrides.BaseURL" is, which wins over it when set.
inline constexpr const char* kBullhornServiceHostKey = "Bullhorn.Service.Host";
inline constexpr const char* kBullhornProfileImportPath = "/BullhornStaffing/Update/AddUserProfilesAPI.cfm";
// The CSV file's column count.
inline constexpr int32_t BullhornCSVColumnCount = 87;

// ---- Settings ---------------------------------------------------------------------------------

class TBullhornConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TBullhornConfiguration)
  // The nine properties from another Bullhorn configuration; else the base copy.
  void Assign(const TPersistent* Source) override;
  // Upload on, the password remembered and the description remembered or blank; without reuse
  // also a user name that is not blank. The manual mode always shows the page.
  bool IsComplete(bool ForReuse) const override;

  TPersistentBooleanProperty* Upload = nullptr;
  TPersistentIntegerProperty* RecordType = nullptr;  // 0 client contacts, 1 candidates
  TPersistentStringProperty* Filename = nullptr;
  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;
  TPersistentStringProperty* BatchDescription = nullptr;
  TPersistentBooleanProperty* RememberBatchDescription = nullptr;
  TPersistentStringProperty* PrivateLabelID = nullptr;
  TPersistentBooleanProperty* ExportCompanies = nullptr;  // true unless stored otherwise

protected:
  void CreateProperties() override;
};

// ---- Service settings and log ---------------------------------------------------------------

// The host from kBullhornServiceHostKey, replaced by "Bullhorn.Overrides.BaseURL" when that
// holds text, and the secure flag from "Bullhorn.UseSSL". Read again by every new connector.
void LoadBullhornServiceSettings();
// The values of the last load; the host is empty when neither key holds one.
std::string BullhornServiceHost();
bool BullhornUsesSSL();

// The target's log, made on first use from "Bullhorn.Debug.Logging" and its ".Cumulative" key.
TLogWriter* GetBullhornLog();
// Tests only: the next GetBullhornLog reads the keys again.
void ForgetBullhornLog();

// ---- What both connectors share ---------------------------------------------------------------

// The eight phone slots; a phone finds the first free slot of its kind or is dropped.
struct TBullhornPhoneSlots {
  std::string General1, General2, General3, Fax1, Fax2, Mobile, Pager, Home;
  bool Open = false;

  void Begin();
  void Add(int32_t PhoneType, std::string_view Number, std::string_view Extension);
};

// The user name and private label id a profile is posted with: a user name "name: id" gives
// the trimmed name, and the trimmed id when the configured id is empty.
void SplitBullhornLogin(const std::string& UserName, const std::string& ConfiguredLabelID, std::string& SentUserName,
                        std::string& SentLabelID);

// The connectors are counted objects that the exporter owns: the counting calls of both bases
// go to the connector base.
class TBullhornConnectorBase : public TTovaConnectorOf<ILinearContactConnector> {
public:
  void Connect() override {}
  // Only a TBullhornConfiguration; keeps its values.
  void SetConfiguration(TConnectorConfiguration* Configuration) override;

  bool UsesNameParts() override { return true; }
  void BeginPhones() override { Phones.Begin(); }
  void AddPhone(int32_t PhoneType, std::string_view Number, std::string_view Extension) override {
    Phones.Add(PhoneType, Number, Extension);
  }

  bool Upload = false;
  int32_t RecordType = 0;
  std::string Filename;
  std::string UserName;
  std::string Password;
  std::string BatchDescription;
  std::string PrivateLabelID;
  bool ExportCompanies = true;

protected:
  TBullhornConnectorBase();
  TBullhornPhoneSlots Phones;
};

// ---- Profile import ---------------------------------------------------------------------------

class TBullhornValueNode : public TStringHashNode {
public:
  std::string Value;
};

// Status and message of a reply.
struct TBullhornReply {
  bool HasStatus = false;
  std::string Status;
  std::string Message;
};

// Reads STATUS and STATUSMESSAGE (names trimmed and compared upper-cased) from a reply; a
// reply that is not XML has no status.
TBullhornReply ParseBullhornReply(const std::string& Body);

class TBullhornAPIConnector : public TBullhornConnectorBase {
public:
  TBullhornAPIConnector();
  ~TBullhornAPIConnector() override;

  void NewRecord() override;
  // Posts the record (PostProfile).
  void SaveRecord() override { PostProfile(); }
  void SetFullName(std::string_view Value) override;
  void SetFirstName(std::string_view Value) override { StoreField(*FNameParts, "First", Value); }
  void SetMiddleName(std::string_view Value) override { StoreField(*FNameParts, "Middle", Value); }
  void SetLastName(std::string_view Value) override { StoreField(*FNameParts, "Last", Value); }
  void SetCompanyName(std::string_view Value) override;
  void SetTitle(std::string_view Value) override;
  void SetDepartment(std::string_view Value) override { SetClientField("department", Value); }
  void SetEmail(int32_t Index, std::string_view Address) override;
  void SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) override;
  void SetCity(int32_t Index, std::string_view Value) override;
  void SetState(int32_t Index, std::string_view Value) override;
  void SetZip(int32_t Index, std::string_view Value) override;
  void EndPhones() override;
  void SetWebsite(std::string_view Value) override { SetClientField("clientCorporation_companyURL", Value); }

  // Replaces the value of a field already present.
  static void StoreField(THashTable& Table, std::string_view Name, std::string_view Value);
  void SetClientField(std::string_view Name, std::string_view Value);
  void SetCandidateField(std::string_view Name, std::string_view Value);
  // The value of a field of a table, empty when absent.
  static std::string FieldValue(THashTable& Table, std::string_view Name);

  // Sends the current record as one request and checks the reply: a transport failure raises
  // its error, a refusal its message, a reply that is no answer of the service "Unrecognized
  // response from Bullhorn" with the reply's status and the start of its text.
  void PostProfile();
  void CheckReply(const http::Response& Reply);
  void LogRequest(const std::vector<std::pair<std::string, std::string>>& Parts, const std::string& Boundary);
  void LogResponse(const std::string& Body);

  THashTable* NameParts() const { return FNameParts.get(); }
  THashTable* ClientFields() const { return FClientFields.get(); }
  THashTable* CandidateFields() const { return FCandidateFields.get(); }

private:
  std::unique_ptr<THashTable> FNameParts, FClientFields, FCandidateFields;
};

// ---- CSV file ---------------------------------------------------------------------------------

// The header name of a column (0 to 86) and the text each row starts with there.
std::string_view BullhornCSVHeader(int32_t Column);
std::string_view BullhornCSVDefaultCell(int32_t Column);

class TBullhornCSVConnector : public TBullhornConnectorBase {
public:
  TBullhornCSVConnector();
  ~TBullhornCSVConnector() override;

  void NewRecord() override;
  void SaveRecord() override;
  void BeginContacts() override;
  // Writes the files (WriteLocalFiles).
  void EndContacts() override { WriteLocalFiles(); }
  void SetFullName(std::string_view Value) override;
  void SetNamePrefix(std::string_view Value) override { SetCell(0, Value); }
  void SetFirstName(std::string_view Value) override;
  void SetMiddleName(std::string_view Value) override;
  void SetLastName(std::string_view Value) override;
  void SetNameSuffix(std::string_view Value) override { SetCell(4, Value); }
  void SetCompanyName(std::string_view Value) override { SetCell(5, Value); }
  void SetTitle(std::string_view Value) override { SetCell(7, Value); }
  void SetDepartment(std::string_view Value) override { SetCell(6, Value); }
  void SetEmail(int32_t Index, std::string_view Address) override;
  void SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) override;
  void SetCity(int32_t Index, std::string_view Value) override;
  void SetState(int32_t Index, std::string_view Value) override;
  void SetZip(int32_t Index, std::string_view Value) override;
  void SetCountry(int32_t Index, std::string_view Value) override;
  void EndPhones() override;
  void SetWebsite(std::string_view Value) override { SetCell(86, Value); }
  void SetNotes(std::string_view Value) override { SetCell(72, Value); }
  void SetUserField(int32_t Index, std::string_view Value) override;

  // The first 80 characters of the value, each CR and LF a space, into the current row. The
  // value is quoted when the file is written, by the CSV writers' one rule.
  void SetCell(int32_t Column, std::string_view Value);
  // The kept rows as files: one, or groups of BatchSize rows in numbered files when it is above
  // 0. Each file replaces its old one whole through a temporary file.
  void WriteLocalFiles();
  // The CSV line of a kept row (0-based), and the header line, without the line end.
  std::string RowLine(int32_t Row) const;
  static std::string HeaderLine();

  int32_t BatchSize = 0;
  int32_t KeptRows() const { return FKeptRows; }
  const std::vector<std::string>& Cells() const { return FCells; }

private:
  std::vector<std::string> FCells;
  size_t FRowStart = 0;
  int32_t FKeptRows = 0;
  std::string FFirstInitial, FMiddleInitial, FLastInitial;
};
