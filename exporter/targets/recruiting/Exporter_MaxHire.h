#pragma once
// Target 26, "MaxHire": every contact as a row of an in-memory recordset of text columns,
// handed to a running MaxHire's import object, which imports the rows. Nothing reaches MaxHire
// before the import: a failure before it leaves MaxHire unchanged. The target has no settings
// and no page.

#include <cstdint>
#include <string>
#include <string_view>

#include "exporter/targets/files/Exporter_GridBase.h"
#include "platform/automation/dispatch.h"

inline constexpr int32_t MaxHireTargetID = 26;

// "MaxHire is not installed", "MaxHire is not running", "Data transfer failed".
VELMORA_EXCEPTION(EMaxHireExporter, EExporter);

// The text columns of the rows after the "Position" column, in their order.
inline constexpr int MaxHireTextColumnCount = 43;
// Every column is this wide, and every value is cut to it.
inline constexpr int32_t MaxHireColumnSize = 1000;

class TMaxHire3Exporter : public TTupleExporterBase {
public:
  // The recordset with its 44 columns, opened empty.
  void BeginExport() override;
  // BeginExport only makes the recordset, which the export stage goes on using: it may run on a
  // worker while the main thread serves.
  bool CanBeginThreaded() override { return true; }
  void Cleanup() override;
  // Collects the rows, then hands them to MaxHire and asks it to import them.
  void Export() override;
  // The first 1000 characters.
  std::string TransformValue(std::string_view Value) override;

  void AddRecordsetRow(const TContactTuple& Tuple);

  TInterfaceRef<IDispatch> Recordset;
};
