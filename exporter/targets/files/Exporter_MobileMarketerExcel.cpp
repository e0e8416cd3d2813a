/*
 * Fills a new Excel workbook through automation with a header row and then one row per contact.
 * The connector opens Excel, adds a workbook and takes its first sheet. The setters place each
 * value in ColumnValues by sheet column number, and SaveRecord adds Code and Keywords from the
 * configuration and writes the row. WriteRow then clears the values for the next contact.
 * BeginContacts turns off Excel's screen updating and writes the header; EndContacts restores the
 * saved setting.
 */
#include "exporter/targets/files/Exporter_MobileMarketerExcel.h"

#include <memory>

#include "components/records/zanPhoneFormat.h"
#include "exporter/core/LegacyTypes.h"
#include "platform/automation/comobj.h"
#include "platform/automation/dispatch.h"

const char* const MobileMarketerConnectErrorMessage = "Can't connect to Microsoft Excel";

// Name i heads sheet column i + 1, which is also its index in ColumnValues: for example 5 is
// Address1, 10 Phone, 12 Email, 13 Code and 14 Keywords.
const char* const MobileMarketerColumnNames[MobileMarketerColumnCount] = {
    "firstname", "lastname", "Title", "Company", "Address1", "Address2", "City",
    "State",     "ZIP",      "Phone", "Fax",     "Email",    "Code",     "Keywords"};

// ---- TMobileMarketerExcelConfiguration --------------------------------------------------------

void TMobileMarketerExcelConfiguration::CreateProperties() {
  CreateProperty(Code, "Code");
  CreateProperty(Keywords, "Keywords");
}

bool TMobileMarketerExcelConfiguration::IsComplete(bool ForReuse) const {
  // Without reuse, only a remembered Code makes the settings complete; for reuse, a blank Code
  // also does.
  if (!ForReuse) return Code->Remember;
  return Code->Remember || Code->IsBlank();
}

void TMobileMarketerExcelConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TMobileMarketerExcelConfiguration*>(Source)) {
    // From another configuration of this type both properties are copied and the base Assign is
    // skipped; every other source goes to the base.
    Code->Assign(other->Code);
    Keywords->Assign(other->Keywords);
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

// ---- TMobileMarketerExcelExportConnector ------------------------------------------------------

void TMobileMarketerExcelExportConnector::Connect() {
  TInterfaceRef<IDispatch> app = CreateOleObject("Excel.Application");
  // Each failed step raises the same connect message.
  if (!app) RaiseError(MobileMarketerConnectErrorMessage);
  Excel = Variant::Dispatch(app.Get());
  DispPut(Excel.AsDispatch(), "Visible", true);
  Variant workbooks = DispGet(Excel.AsDispatch(), "Workbooks");
  if (workbooks.VarType() != varDispatch || !workbooks.AsDispatch()) RaiseError(MobileMarketerConnectErrorMessage);
  Workbook = DispCall(workbooks.AsDispatch(), "Add");
  if (Workbook.VarType() != varDispatch || !Workbook.AsDispatch()) RaiseError(MobileMarketerConnectErrorMessage);
  // The sheet is the workbook's first worksheet.
  Sheet = DispGet(Workbook.AsDispatch(), "Worksheets", {1});
  if (Sheet.VarType() != varDispatch || !Sheet.AsDispatch()) RaiseError(MobileMarketerConnectErrorMessage);
}

void TMobileMarketerExcelExportConnector::Disconnect() {
  // Releases the sheet first and Excel last, the reverse of the order in which Connect took them.
  Sheet = Variant();
  Workbook = Variant();
  Excel = Variant();
}

void TMobileMarketerExcelExportConnector::SetConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TMobileMarketerExcelConfiguration*>(Configuration);
  if (!config) RaiseInvalidSettingsType();
  Code = config->Code->Text;
  Keywords = config->Keywords->Text;
}

void TMobileMarketerExcelExportConnector::ClearValues() {
  for (std::string& value : ColumnValues) value.clear();
}

void TMobileMarketerExcelExportConnector::BeginContacts() {
  Row = 1;
  // The current value is saved so that EndContacts restores it instead of forcing it on.
  FScreenUpdating = DispGet(Excel.AsDispatch(), "ScreenUpdating");
  DispPut(Excel.AsDispatch(), "ScreenUpdating", false);
  ClearValues();
  Variant header = DispGet(Sheet.AsDispatch(), "Rows", {static_cast<int>(Row)});
  Variant font = DispGet(header.AsDispatch(), "Font");
  DispPut(font.AsDispatch(), "Bold", true);
  for (int i = 0; i < MobileMarketerColumnCount; ++i) ColumnValues[i + 1] = MobileMarketerColumnNames[i];
  WriteRow();
}

void TMobileMarketerExcelExportConnector::EndContacts() {
  DispPut(Excel.AsDispatch(), "ScreenUpdating", FScreenUpdating);
}

void TMobileMarketerExcelExportConnector::SaveRecord() {
  // Code and Keywords are set again at each save, because WriteRow clears every value after each
  // row.
  ColumnValues[13] = Code;
  ColumnValues[14] = Keywords;
  WriteRow();
}

void TMobileMarketerExcelExportConnector::WriteRow() {
  IDispatch* sheet = Sheet.AsDispatch();
  for (int column = 1; column <= MobileMarketerColumnCount; ++column) {
    const std::string& value = ColumnValues[column];
    DispInvoke(sheet, "Cells", DISPATCH_PROPERTYPUT,
               {static_cast<int>(Row), column, value.empty() ? std::string() : "'" + value});
  }
  ++Row;
  ClearValues();
}

void TMobileMarketerExcelExportConnector::SetEmail(int32_t Index, std::string_view Address) {
  // Only the first email (index 0) is kept; the later ones are ignored.
  if (Index == 0) ColumnValues[12] = Address;
}

void TMobileMarketerExcelExportConnector::SetAddressLines(int32_t Index, std::string_view Line1,
                                                          std::string_view Line2) {
  // As with email, only the first address fills Address1 and Address2.
  if (Index != 0) return;
  ColumnValues[5] = Line1;
  ColumnValues[6] = Line2;
}

void TMobileMarketerExcelExportConnector::SetCity(int32_t Index, std::string_view Value) {
  if (Index == 0) ColumnValues[7] = Value;
}

void TMobileMarketerExcelExportConnector::SetState(int32_t Index, std::string_view Value) {
  if (Index == 0) ColumnValues[8] = Value;
}

void TMobileMarketerExcelExportConnector::SetZip(int32_t Index, std::string_view Value) {
  if (Index == 0) ColumnValues[9] = Value;
}

void TMobileMarketerExcelExportConnector::AddPhone(int32_t PhoneType, std::string_view Number,
                                                   std::string_view Extension) {
  std::string* slot = nullptr;
  // Types 0 and 3 go to the Phone column and type 1 to the Fax column. The first number for each
  // column wins and later ones are dropped; other types are not written.
  if (PhoneType == 0 || PhoneType == 3) slot = &ColumnValues[10];
  else if (PhoneType == 1) slot = &ColumnValues[11];
  if (slot && slot->empty()) *slot = AppendPhoneExtension(Number, Extension);
}

// ---- TMobileMarketerExcelExporter -------------------------------------------------------------

void TMobileMarketerExcelExporter::BeginExport() {
  TLinearContactExporter::BeginExport();
  auto* connector = new TMobileMarketerExcelExportConnector();
  // Held before it opens, so Cleanup lets go of an Excel reached before a failure.
  FConnector.reset(connector);
  connector->SetConfiguration(TargetConfiguration);
  connector->Open();
  // Only a connector that has opened is handed to the base.
  SetConnector(connector);
}

void TMobileMarketerExcelExporter::Cleanup() {
  TLinearContactExporter::Cleanup();
  // The base cleanup runs first, then Close lets go of Excel.
  if (FConnector) FConnector->Close();
  FConnector.reset();
}
