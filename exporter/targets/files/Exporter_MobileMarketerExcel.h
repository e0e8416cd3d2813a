#pragma once
// Target 32, "Mobile Marketer via Excel": a fixed 14-column list on the first sheet of a new
// workbook in Excel, every row tagged with the code and keywords the user gave for the export.
// The linear exporter hands the connector one record at a time; every cell is sent with a
// leading "'" so Excel keeps each value as text.
//
// Excel is reached in BeginExport on the main thread and written from the stage thread; the
// automation layer serves either thread, and the calls keep their order.

#include <cstdint>
#include <string>
#include <string_view>

#include "exporter/core/Exporter_LinearContactExport.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/automation/variant.h"

inline constexpr int32_t MobileMarketerExcelTargetID = 32;

extern const char* const MobileMarketerConnectErrorMessage;  // "Can't connect to Microsoft Excel"

// "Code" and "Keywords", each with its remember flag ("RememberCode", "RememberKeywords").
class TMobileMarketerExcelConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TMobileMarketerExcelConfiguration)
  // Strict: the code is remembered. Relaxed: remembered, or no code at all.
  bool IsComplete(bool ForReuse) const override;
  void Assign(const TPersistent* Source) override;

  TPersistentStringBoolProperty* Code = nullptr;
  TPersistentStringBoolProperty* Keywords = nullptr;

protected:
  void CreateProperties() override;
};

inline constexpr int MobileMarketerColumnCount = 14;
// "firstname", "lastname", "Title", ... "Keywords": the header names of columns 1 to 14.
extern const char* const MobileMarketerColumnNames[MobileMarketerColumnCount];

class TMobileMarketerExcelExportConnector : public TTovaConnectorOf<ILinearContactConnector> {
public:
  // A new Excel, made visible, a new workbook and its first sheet.
  void Connect() override;
  // Lets go of the sheet, the workbook and Excel; the workbook stays open, unsaved.
  void Disconnect() override;
  // The code and keywords texts; only a Mobile Marketer configuration.
  void SetConfiguration(TConnectorConfiguration* Configuration) override;

  void NewRecord() override {}
  // Code and keywords, then the row.
  void SaveRecord() override;
  // Row 1, screen updating saved and off, the bold header row.
  void BeginContacts() override;
  // Screen updating as it was.
  void EndContacts() override;
  void SetFirstName(std::string_view Value) override { ColumnValues[1] = Value; }
  void SetLastName(std::string_view Value) override { ColumnValues[2] = Value; }
  bool UsesNameParts() override { return true; }
  void SetCompanyName(std::string_view Value) override { ColumnValues[4] = Value; }
  void SetTitle(std::string_view Value) override { ColumnValues[3] = Value; }
  void SetEmail(int32_t Index, std::string_view Address) override;
  void SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) override;
  void SetCity(int32_t Index, std::string_view Value) override;
  void SetState(int32_t Index, std::string_view Value) override;
  void SetZip(int32_t Index, std::string_view Value) override;
  // Default or work: the phone column; fax: the fax column; each keeps its first number.
  void AddPhone(int32_t PhoneType, std::string_view Number, std::string_view Extension) override;

  // Columns 1 to 14 of the current row into the sheet, one cell at a time, then the next row.
  void WriteRow();
  void ClearValues();

  Variant Excel, Workbook, Sheet;
  int32_t Row = 1;
  std::string ColumnValues[32];  // 1 to 14 in use
  std::string Code, Keywords;

private:
  Variant FScreenUpdating;
};

class TMobileMarketerExcelExporter : public TLinearContactExporter {
public:
  // The connector, configured and open, handed to the linear walk.
  void BeginExport() override;
  void Cleanup() override;

private:
  TTovaConnectorPtr FConnector;
};
