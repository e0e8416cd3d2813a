#pragma once
// Target 36, "vCard File(s)": every exported contact as a vCard 2.1 record, all records in one
// file or one ".vcf" file per record in a folder. The linear exporter hands the connector one
// record at a time; the connector renders it at the end of the record.
//
// Text stays single-byte Windows-1252; a property whose value holds bytes above 127 says so
// with CHARSET=WINDOWS-1252, so readers need not guess. The label is quoted-printable and
// encodes "=", bytes above 127 and trailing blanks, so it decodes to what was written.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "exporter/core/Exporter_LinearContactExport.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"

class TStringList;
class TTextFileWriter;

inline constexpr int32_t vCardTargetID = 36;

class TvCardExportConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TvCardExportConfiguration)
  // Relaxed: yes. Strict: only in per-record mode with an existing folder.
  bool IsComplete(bool ForReuse) const override;
  void Assign(const TPersistent* Source) override;
  // Grouping compared trimmed and upper-cased with "SINGLE".
  bool IsSingleFile() const;

  TPersistentStringProperty* Grouping = nullptr;  // "Single" or "Multiple"
  TPersistentStringProperty* Directory = nullptr;
  TPersistentStringProperty* Filename = nullptr;

protected:
  void CreateProperties() override;
};

// "yyyymmddThhmmssZ" of a UTC time.
std::string FormatVCardTimestamp(std::time_t Time);
// A backslash before every ";" and "\".
std::string EscapeVCardValue(std::string_view Value);
// Line 1 (upper-cased) begins with "PO BOX" or "P.O. B".
bool IsPostOfficeBox(std::string_view Line);
// The kept characters in order, each run of separators between two of them one blank.
std::string CleanFileNameBase(std::string_view Base);
// Quoted-printable of a label: "=", bytes above 127, controls and a trailing blank as =XX.
std::string EncodeVCardLabel(std::string_view Text);

class TvCardExportConnector : public TTovaConnectorOf<ILinearContactConnector> {
public:
  TvCardExportConnector();
  ~TvCardExportConnector() override;

  void SetConfiguration(TConnectorConfiguration* Configuration) override;
  void Connect() override;
  void Disconnect() override;

  void NewRecord() override;
  void SaveRecord() override;
  void BeginContacts() override;
  void EndContacts() override;
  void SetFullName(std::string_view Value) override;
  void SetNamePrefix(std::string_view Value) override { FPrefix = Value; }
  void SetFirstName(std::string_view Value) override { FFirst = Value; }
  void SetMiddleName(std::string_view Value) override { FMiddle = Value; }
  void SetLastName(std::string_view Value) override { FLast = Value; }
  void SetNameSuffix(std::string_view Value) override { FSuffix = Value; }
  bool UsesNameParts() override { return true; }
  void SetCompanyName(std::string_view Value) override { FCompany = Value; }
  void SetTitle(std::string_view Value) override { FTitle = Value; }
  void SetDepartment(std::string_view Value) override { FDepartment = Value; }
  void SetEmail(int32_t Index, std::string_view Address) override;
  void SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) override;
  void SetCity(int32_t Index, std::string_view Value) override;
  void SetState(int32_t Index, std::string_view Value) override;
  void SetZip(int32_t Index, std::string_view Value) override;
  void SetCountry(int32_t Index, std::string_view Value) override;
  void AddPhone(int32_t PhoneType, std::string_view Number, std::string_view Extension) override;
  void SetWebsite(std::string_view Value) override { FWebsite = Value; }

  // The lines of the current record, CR LF after each.
  std::string RenderCard();
  // The same lines, appended to Out.
  void AddCard(std::string& Out);
  // The path of the current record's own file; a name is used once per run.
  std::string GetCardFileName();
  std::string MakeUniqueName(const std::string& Base);

  std::string SourceName;
  // The time REV reports; the system clock unless a test sets another.
  std::function<std::time_t()> Clock;
  bool SingleFile = false;
  std::string OutputFile;
  std::string Directory;

private:
  struct TAddress {
    std::string Line1, Line2, City, State, Zip, Country;
  };
  TAddress& AddressAt(int32_t Index);

  std::string FPrefix, FFirst, FMiddle, FLast, FSuffix, FFullName, FCompany, FDepartment, FTitle, FWebsite;
  std::vector<TAddress> FAddresses;
  std::vector<std::string> FPhoneLines;
  std::vector<std::string> FEmailLines;
  std::string FFileNameBase;
  // The single file of the run, written as the cards are made.
  std::unique_ptr<TTextFileWriter> FRunFile;
  // The value being put together for a property, kept for its capacity.
  std::string FValue;
  std::unique_ptr<std::unordered_set<std::string>> FUsedNames;
  int32_t FUnnamedCount = 0;
};

class TvCardExporter : public TLinearContactExporter {
public:
  void BeginExport() override;
  void Cleanup() override;

  // Set before BeginExport to fix the REV time (tests).
  std::function<std::time_t()> Clock;

private:
  TTovaConnectorPtr FConnector;
};
