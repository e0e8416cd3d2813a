/*
 * Builds an in-memory ADO recordset and hands it to MaxHire's import object. The recordset has an
 * integer "Position" column and one text column for each entry of Columns. BeginExport must run
 * first, because it creates and opens the recordset. Export then adds one row per contact and
 * child that is not reference-only, checks that MaxHire is installed and running, and passes the
 * recordset over through IMaxHireImportData before calling ImportData. Cleanup releases the
 * recordset before the base cleanup runs.
 */
#include "exporter/targets/recruiting/Exporter_MaxHire.h"

#include "exporter/core/AdapterWalk.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/targets/recruiting/MaxHireAuto_TLB.h"
#include "platform/ado/adodbrecordset.h"
#include "platform/ado/types.h"
#include "platform/automation/comobj.h"

namespace {

// Pairs a column name with a pointer to the TContactTuple member that fills it. One table
// therefore drives both the appends in BeginExport and the value writes in AddRecordsetRow, so the
// two can never list columns in a different order.
struct TMaxHireColumn {
  const char* Name;
  std::string TContactTuple::*Value;
};

// The order here is the column order after "Position". The array is sized by
// MaxHireTextColumnCount, which is 43 and matches the entries, so adding a column means adding it
// here and raising that count.
const TMaxHireColumn Columns[MaxHireTextColumnCount] = {
    {"FullName", &TContactTuple::FullName},
    {"Pre", &TContactTuple::NamePrefix},
    {"First", &TContactTuple::FirstName},
    {"Middle", &TContactTuple::MiddleName},
    {"Last", &TContactTuple::LastName},
    {"Post", &TContactTuple::NameSuffix},
    {"CompanyName", &TContactTuple::CompanyName},
    {"Title", &TContactTuple::Title},
    {"Department", &TContactTuple::Department},
    {"Email", &TContactTuple::Email},
    {"Email2", &TContactTuple::Email2},
    {"Address", &TContactTuple::Address},
    {"AddressLine1", &TContactTuple::AddressLine1},
    {"AddressLine2", &TContactTuple::AddressLine2},
    {"City", &TContactTuple::City},
    {"State", &TContactTuple::State},
    {"Zip", &TContactTuple::ZipCode},
    {"Country", &TContactTuple::Country},
    {"Address2", &TContactTuple::Address2},
    {"Address2Line1", &TContactTuple::Address2Line1},
    {"Address2Line2", &TContactTuple::Address2Line2},
    {"City2", &TContactTuple::City2},
    {"State2", &TContactTuple::State2},
    {"Zip2", &TContactTuple::ZipCode2},
    {"Country2", &TContactTuple::Country2},
    {"Phone", &TContactTuple::Phone},
    {"Phone2", &TContactTuple::Phone2},
    {"Phone3", &TContactTuple::Phone3},
    {"HomePhone", &TContactTuple::HomePhone},
    {"Fax", &TContactTuple::Fax},
    {"CellPhone", &TContactTuple::CellPhone},
    {"Pager", &TContactTuple::Pager},
    {"VoiceMail", &TContactTuple::VoiceMail},
    {"WorkPhone", &TContactTuple::WorkPhone},
    {"Website", &TContactTuple::Website},
    {"Context", &TContactTuple::Context},
    {"Notes", &TContactTuple::Notes},
    {"Biography", &TContactTuple::Biography},
    {"User1", &TContactTuple::User1},
    {"User2", &TContactTuple::User2},
    {"User3", &TContactTuple::User3},
    {"User4", &TContactTuple::User4},
    {"SIC", &TContactTuple::SIC},
};

// Raised when the import object lacks IMaxHireImportData, when the recordset lacks IADORecordset,
// or when ImportData reports false.
void DataTransferFailed() { throw EMaxHireExporter("Data transfer failed"); }

}  // namespace

void TMaxHire3Exporter::BeginExport() {
  Recordset = CreateOleObject(ado::AdoRecordsetProgID);
  const Variant fields = DispGet(Recordset.Get(), "Fields");
  // Every appended field is nullable. That is why "Position" and any tuple member left empty can
  // stay unset.
  auto append = [&](const char* Name, int32_t Type, int32_t Size) {
    DispCall(fields.AsDispatch(), "Append",
             {Variant(Name), Variant(static_cast<int>(Type)), Variant(static_cast<int>(Size)),
              Variant(static_cast<int>(ado::adFldIsNullable))});
  };
  // Appended but never filled: MaxHire keeps it for itself.
  append("Position", ado::adInteger, 0);
  // Every text column is adVarChar of width MaxHireColumnSize, the same width TransformValue cuts
  // values to.
  for (const TMaxHireColumn& column : Columns) append(column.Name, ado::adVarChar, MaxHireColumnSize);
  DispCall(Recordset.Get(), "Open");
}

void TMaxHire3Exporter::Cleanup() {
  Recordset = {};
  TTupleExporterBase::Cleanup();
}

std::string TMaxHire3Exporter::TransformValue(std::string_view Value) {
  return std::string(Value.substr(0, MaxHireColumnSize));
}

void TMaxHire3Exporter::AddRecordsetRow(const TContactTuple& Tuple) {
  // Each row is AddNew, then one value per column, then Update. "Position" is never written, so it
  // stays null.
  DispCall(Recordset.Get(), "AddNew");
  const Variant fields = DispGet(Recordset.Get(), "Fields");
  for (const TMaxHireColumn& column : Columns) {
    const Variant field = DispGet(fields.AsDispatch(), "Item", {Variant(column.Name)});
    DispPut(field.AsDispatch(), "Value", Variant(Tuple.*column.Value));
  }
  DispCall(Recordset.Get(), "Update");
}

void TMaxHire3Exporter::Export() {
  TInterfaceRef<IDispatch> importObject;
  try {
    // A ProgID that cannot be created throws. The catch maps that case to the "not installed"
    // error below, instead of letting the OLE error escape.
    importObject = CreateOleObject(MaxHireImportProgID);
  } catch (const std::exception&) {
    importObject = {};
  }
  if (!importObject) throw EMaxHireExporter("MaxHire is not installed");
  if (!DispCall(importObject.Get(), "Connect").AsBoolean()) throw EMaxHireExporter("MaxHire is not running");

  auto writeRow = [this](IXELT1Adapter_Contact* Contact) {
    // Reference-only contacts get no row, but the progress count below still moves past them.
    if (Contact->Get_ReferenceOnly() != 0) return;
    TContactTuple tuple;
    FillTuple(Contact, tuple);
    AddRecordsetRow(tuple);
  };
  int32_t position = 0;
  // The counter advances once per child slot and once per contact. For example, a contact with two
  // child slots, one of them empty, still adds 3 to the progress.
  ForEachAdapterContact(AdapterList.Get(), [&](IXELT1Adapter_Contact* contact) {
    writeRow(contact);
    // An empty item under a contact moves the position too.
    TInterfaceRef<IXELT1Adapter_ContactList> children = contact->ContactList();
    const int32_t childCount = children ? children->Count() : 0;
    for (int32_t j = 0; j < childCount; j++) {
      IXELT1Adapter_ContactRef child;
      children->Item(j, child);
      if (child) writeRow(child.Get());
      DoProgress(++position, ProgressKindRecords);
    }
    DoProgress(++position, ProgressKindRecords);
  });

  DispPut(importObject.Get(), "DataSource", Variant(1));
  TInterfaceRef<IMaxHireImportData> importer = Supports<IMaxHireImportData>(importObject.Get());
  TInterfaceRef<ado::IADORecordset> recordset = Supports<ado::IADORecordset>(Recordset.Get());
  if (!importer || !recordset) DataTransferFailed();
  // A negative HRESULT means the handover failed. It is raised as an OLE error carrying that code
  // and its system message.
  const HRESULT handedOver = importer->Set_Recordset(recordset.Get());
  if (handedOver < 0) throw EOleSysError(OleSysErrorMessage(handedOver), handedOver);
  if (!DispCall(importObject.Get(), "ImportData").AsBoolean()) DataTransferFailed();
}
