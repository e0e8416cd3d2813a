#pragma once
// Target 50, "NetSuite": an .xls workbook for a NetSuite administrator, who renumbers the
// placeholder record numbers, removes the note row and saves each data sheet as CSV for
// NetSuite's import. Companies go to "Customers", "Leads" or "Prospects", people to "Contacts",
// which points at each person's company by its placeholder number. Only the spreadsheet method
// has an exporter; the web-service method is a setting value without one.

#include <memory>
#include <string>
#include <vector>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExporterBase.h"

class TXLSSheet;
class TXLSWorkbook;

inline constexpr int32_t NetSuiteTargetID = 50;

class TNetSuiteConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TNetSuiteConfiguration)
  // Only its own kind; anything else is the base conversion error.
  void Assign(const TPersistent* Source) override;

protected:
  void CreateProperties() override;
};

class TNetSuiteExportConfiguration : public TNetSuiteConfiguration {
public:
  VELMORA_NEW_INSTANCE(TNetSuiteExportConfiguration)
  // Never complete: the page runs at every export and the settings are never reused unseen.
  bool IsComplete(bool ForReuse) const override;
  // From another NetSuite export configuration: all seven values.
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* ExportMethod = nullptr;         // "Direct" or "XLS"
  TPersistentStringProperty* SpreadsheetFilename = nullptr;
  TPersistentStringBoolProperty* BatchDescription = nullptr;  // the "Comments" of every row
  TPersistentStringProperty* CompanyRecordType = nullptr;    // "Customers", "Leads", "Prospects"
  TPersistentBooleanProperty* AutoOpenFolder = nullptr;
  TPersistentStringProperty* AddressMapping = nullptr;       // "Shipping", "Billing", "Both"
  TPersistentBooleanProperty* ContactsPrivate = nullptr;

protected:
  void CreateProperties() override;
};

// The spreadsheet exporter when "ExportMethod" is "XLS" (trimmed, any case); no class otherwise.
class TNetSuiteExporterSwitch : public TExporterClassSwitch {
public:
  TExporterClass SelectExporterClass(TConnectorConfiguration* TargetConfiguration) const override;
};

class TNetSuiteExporterBase : public TXELT1_ExporterBase {
public:
  // Record kind, address mapping, batch description and the private flag.
  void BeginExport() override;

protected:
  int FRecordKind = 0;      // 0 Customers, 1 Leads, 2 Prospects
  int FAddressMapping = 2;  // 0 Shipping, 1 Billing, 2 Both
  std::string FBatchDescription;
  bool FContactsPrivate = false;
};

// One data sheet: the keys it has, in column order, and the current row (0 the header).
class TNetSuiteXLSSheet : public TObject {
public:
  TNetSuiteXLSSheet(TXLSSheet& Sheet, std::vector<std::string> Keys);
  void WriteHeader();
  void NextRow();
  // The value goes under Key's column in the current row; a key the sheet lacks drops it.
  void SetValue(const std::string& Key, const std::string& Value);

  TXLSSheet& Sheet;
  std::vector<std::string> Keys;
  int32_t Row = 0;
};

class TNetSuiteXLSExporter : public TNetSuiteExporterBase {
public:
  TNetSuiteXLSExporter();
  ~TNetSuiteXLSExporter() override;
  void BeginExport() override;
  // The workbook, saved (and its folder opened when asked) unless the run was cancelled.
  void Export() override;

private:
  std::string WriteCompany(IXELT1Adapter_Contact* Contact);
  void WritePerson(IXELT1Adapter_Contact* Contact, const std::string& Company);
  void WriteCommon(TNetSuiteXLSSheet& Sheet, IXELT1Adapter_Contact* Contact);

  std::string FPath;
  bool FAutoOpen = false;
  std::unique_ptr<TNetSuiteXLSSheet> FCompanies, FPeople;
  int32_t FCustomerCounter = 0, FContactCounter = 0;
};
