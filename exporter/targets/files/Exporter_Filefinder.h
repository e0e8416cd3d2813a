#pragma once
// Target 40, "Dillistone Systems FILEFINDER": the exported companies and people as one
// comma-separated import file of 56 columns, a header row first, then each company's people
// followed by the company's own row, then the people without a company. Fields holding a
// comma, a double quote or a line break are quoted with their quotes doubled.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/Exporter_GroupedContactExport.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"

inline constexpr int32_t FilefinderTargetID = 40;
inline constexpr int FilefinderColumnCount = 56;

// The output file in "CSVPath"; the page is shown before every export.
class TFilefinderExportConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TFilefinderExportConfiguration)
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* CSVPath = nullptr;

protected:
  void CreateProperties() override;
};

// The header of column Index (1 to 56).
const char* FilefinderColumnName(int Index);
// One field as the file holds it.
std::string FilefinderCSVField(std::string_view Value);

// One pending row and the values placed into it when the row ends.
class TFilefinderCurrentRecord {
public:
  // Column Index, 1 to 56.
  std::string& Column(int Index) { return Columns[static_cast<size_t>(Index - 1)]; }

  std::array<std::string, FilefinderColumnCount> Columns;
  bool Suppress = false;
  std::string FirstInitial, MiddleInitial, LastInitial;
  std::string Phone1, Phone2, HomePhone, Fax1, Fax2, Mobile, Pager, Email1, Email2;
  std::string Line1, Line2, City, State, Zip;
};

class TFilefinderExportConnector : public TTovaConnectorOf<IGroupedContactWriter2> {
public:
  TFilefinderExportConnector();
  ~TFilefinderExportConnector() override;

  void SetConfiguration(TConnectorConfiguration* Configuration) override;
  void Connect() override {}

  void BeginExport() override;
  void EndExport() override;
  void BeginCompany(bool ReferenceOnly) override;
  void EndCompany() override;
  void BeginPerson() override;
  void BeginPersonOfCompany(std::string_view CompanyName) override;
  void EndPerson() override;
  void SetFullName(std::string_view Value) override;
  void SetNamePrefix(std::string_view Value) override;
  void SetFirstName(std::string_view Value) override;
  void SetMiddleName(std::string_view Value) override;
  void SetLastName(std::string_view Value) override;
  void SetNameSuffix(std::string_view Value) override;
  bool WantsNameParts() override { return true; }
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
  void EndAddresses() override;
  void AddPhone(int32_t PhoneType, std::string_view Base, std::string_view Extension) override;
  void SetWebsite(std::string_view Value) override;

  std::string OutputPath;

private:
  TFilefinderCurrentRecord& Current();
  void WriteRow(const TFilefinderCurrentRecord& Record);

  std::unique_ptr<std::vector<std::string>> FRows;  // the writer's rows, while a run is open
  bool FPersonMode = false;
  std::unique_ptr<TFilefinderCurrentRecord> FCompany;
  std::unique_ptr<TFilefinderCurrentRecord> FPerson;
  int32_t FAddressIndex = 0;
};

class TFilefinderExporter : public TGroupedContactExporter2 {
public:
  void BeginExport() override;
  void Cleanup() override;

private:
  TTovaConnectorPtr FConnector;
};
