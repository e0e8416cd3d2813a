/*
 * Implements an in-memory recordset that callers drive by name through dispatch. Each recordset
 * creates one TRows block and shares it, by shared_ptr, with every Fields collection and Field
 * object it hands out, so all of them see the same columns, rows, open flag and cursor. Columns
 * are appended through Fields while the recordset is closed. Open then allows AddNew, which adds
 * an all-Null row and makes it current, and Field.Value reads or writes the row under the cursor.
 * The member tables map each dispatch name and identifier onto these methods.
 */
#include "platform/ado/adodbrecordset.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/ado/adoerrors.h"
#include "platform/ado/types.h"
#include "platform/ansicase.h"
#include "platform/automation/comobj.h"

namespace ado {

namespace {

// Every error raised in this file names this source.
const char kSource[] = "ADODB.Recordset";
const char kMultipleStep[] = "Multiple-step operation generated errors. Check each status value.";
// This code and the text below are raised for every value a field refuses: a Null in a column that
// is not nullable, text that is too long, or a failed conversion.
constexpr int32_t kMultipleStepCode = static_cast<int32_t>(0x80040E21u);

// One column as Fields.Append recorded it. Type holds a DataTypeEnum value as an integer, and
// Attributes is a bit set tested against adFldIsNullable.
struct TColumn {
  std::string Name;
  int32_t Type = 0;
  int32_t DefinedSize = 0;
  int32_t Attributes = 0;
};

// What the recordset and the field objects it hands out share.
struct TRows {
  // Columns grow only through Append while closed, and Close clears the rows. Every row is
  // therefore created with exactly Columns.size() values.
  std::vector<TColumn> Columns;
  std::vector<std::vector<Variant>> Rows;
  // Open sets this and Close clears it. While it is false, every row and cursor operation raises
  // adErrObjectClosed.
  bool Open = false;
  // 0-based; Rows.size() is EOF.
  size_t Position = 0;

  // The first check of every operation on rows, which is why a closed recordset reports "closed"
  // rather than "no current record".
  void CheckOpen() const {
    if (!Open) RaiseAdoError(adErrObjectClosed, kSource);
  }
  // Returns the row under the cursor for reading or writing. It raises adErrNoCurrentRecord at
  // EOF, for example on an open recordset without rows, or after MoveNext past the last row.
  std::vector<Variant>& Current() {
    CheckOpen();
    if (Position >= Rows.size()) RaiseAdoError(adErrNoCurrentRecord, kSource);
    return Rows[Position];
  }
};

// A view of one column by index that holds no value itself. Value therefore reads the row that is
// current at the moment of the call, not the row current when the field was fetched.
class TRecordsetField : public TAutoIntfObject {
public:
  TRecordsetField(std::shared_ptr<TRows> Rows, size_t Index);
  std::string Get_Name() { return Column().Name; }
  int32_t Get_Type() { return Column().Type; }
  int32_t Get_DefinedSize() { return Column().DefinedSize; }
  int32_t Get_Attributes() { return Column().Attributes; }
  Variant Get_Value() { return FRows->Current()[FIndex]; }
  void Set_Value(Variant Value);

private:
  // FIndex was checked against Columns.size() when the field was made, and no code removes
  // columns, so it stays in range.
  const TColumn& Column() const { return FRows->Columns[FIndex]; }
  std::shared_ptr<TRows> FRows;
  size_t FIndex;
};

// A collection over the shared columns. Count and Item work while closed as well, since they read
// only the column list.
class TRecordsetFields : public TAutoIntfObject {
public:
  explicit TRecordsetFields(std::shared_ptr<TRows> Rows);
  int32_t Get_Count() { return static_cast<int32_t>(FRows->Columns.size()); }
  TInterfaceRef<IDispatch> Get_Item(Variant Index);
  void Append(std::string_view Name, int32_t Type, int32_t DefinedSize, int32_t Attributes);

private:
  std::shared_ptr<TRows> FRows;
};

class TAdoRecordset : public TAutoIntfObject, public IADORecordset {
public:
  TAdoRecordset();
  // Each call builds a new Fields object over the same shared block, so fields fetched earlier
  // stay valid and stay in step.
  TInterfaceRef<IDispatch> Get_Fields() { return TInterfaceRef<IDispatch>(new TRecordsetFields(FRows)); }
  int32_t Get_State() { return FRows->Open ? 1 : 0; }
  // No source is read. Opening only enables the rows and puts the cursor at 0, which is already
  // EOF while there are no rows. A second Open raises adErrObjectOpen.
  void Open() {
    if (FRows->Open) RaiseAdoError(adErrObjectOpen, kSource);
    FRows->Open = true;
    FRows->Position = 0;
  }
  // Discards the rows but keeps the columns, so a reopened recordset has the same layout and no
  // contents.
  void Close() {
    FRows->CheckOpen();
    FRows->Open = false;
    FRows->Rows.clear();
    FRows->Position = 0;
  }
  // The new row holds one Null per column and becomes current. For example, with 2 rows it lands
  // at Position 2 and RecordCount becomes 3.
  void AddNew() {
    FRows->CheckOpen();
    FRows->Rows.emplace_back(FRows->Columns.size(), Variant::Null());
    FRows->Position = FRows->Rows.size() - 1;
  }
  // Set_Value stores values at once, so nothing is left to write. Update only checks that there is
  // a current record.
  void Update() { FRows->Current(); }
  int32_t Get_RecordCount() {
    FRows->CheckOpen();
    return static_cast<int32_t>(FRows->Rows.size());
  }
  bool Get_EOF() {
    FRows->CheckOpen();
    return FRows->Position >= FRows->Rows.size();
  }
  void MoveFirst() {
    FRows->CheckOpen();
    FRows->Position = 0;
  }
  // Current() raises when the cursor is already at EOF, so Position can reach Rows.size() but
  // never go past it.
  void MoveNext() {
    FRows->Current();
    FRows->Position++;
  }

private:
  std::shared_ptr<TRows> FRows = std::make_shared<TRows>();
};

// Identifiers of the members, this layer's own.
enum : DISPID {
  // Recordset members take 1 to 10, Fields members take 101 to 103, and Field members take 201 to
  // 204. Value takes 0, the dispatch default member, so a Field used as a plain value yields its
  // Value.
  DispFields = 1, DispState, DispOpen, DispClose, DispAddNew, DispUpdate, DispRecordCount, DispEOF,
  DispMoveFirst, DispMoveNext,
  DispCount = 101, DispItem, DispAppend,
  DispName = 201, DispType, DispDefinedSize, DispAttributes, DispValue = 0,
};

constexpr TGUID IID_Fields = {0x0DA31E01u, 0x7C2Au, 0x4B6Eu, {0x91, 0x3F, 0x52, 0xA8, 0x0E, 0x6C, 0xD0, 0x01}};
constexpr TGUID IID_Field = {0x0DA31E01u, 0x7C2Au, 0x4B6Eu, {0x91, 0x3F, 0x52, 0xA8, 0x0E, 0x6C, 0xD0, 0x02}};

const TDispMember kRecordsetMembers[] = {
    DispGet<&TAdoRecordset::Get_Fields>("Fields", DispFields),
    DispGet<&TAdoRecordset::Get_State>("State", DispState),
    DispMethod<&TAdoRecordset::Open>("Open", DispOpen),
    DispMethod<&TAdoRecordset::Close>("Close", DispClose),
    DispMethod<&TAdoRecordset::AddNew>("AddNew", DispAddNew),
    DispMethod<&TAdoRecordset::Update>("Update", DispUpdate),
    DispGet<&TAdoRecordset::Get_RecordCount>("RecordCount", DispRecordCount),
    DispGet<&TAdoRecordset::Get_EOF>("EOF", DispEOF),
    DispMethod<&TAdoRecordset::MoveFirst>("MoveFirst", DispMoveFirst),
    DispMethod<&TAdoRecordset::MoveNext>("MoveNext", DispMoveNext),
};
// DispCast<IADORecordset> lets the object answer IID_Recordset, so a reader can ask for ADO's
// recordset interface.
const TDispInterface kRecordsetIntf = {"_Recordset", IID_Recordset, nullptr, kRecordsetMembers,
                                       &DispCast<IADORecordset>};

const TDispMember kFieldsMembers[] = {
    DispGet<&TRecordsetFields::Get_Count>("Count", DispCount),
    DispGet<&TRecordsetFields::Get_Item>("Item", DispItem),
    DispMethod<&TRecordsetFields::Append>("Append", DispAppend),
};
const TDispInterface kFieldsIntf = {"Fields", IID_Fields, nullptr, kFieldsMembers, &DispCast<TRecordsetFields>};

// Value is listed twice under identifier 0, once for reading and once for assignment.
const TDispMember kFieldMembers[] = {
    DispGet<&TRecordsetField::Get_Value>("Value", DispValue),
    DispPut<&TRecordsetField::Set_Value>("Value", DispValue),
    DispGet<&TRecordsetField::Get_Name>("Name", DispName),
    DispGet<&TRecordsetField::Get_Type>("Type", DispType),
    DispGet<&TRecordsetField::Get_DefinedSize>("DefinedSize", DispDefinedSize),
    DispGet<&TRecordsetField::Get_Attributes>("Attributes", DispAttributes),
};
const TDispInterface kFieldIntf = {"Field", IID_Field, nullptr, kFieldMembers, &DispCast<TRecordsetField>};

TRecordsetField::TRecordsetField(std::shared_ptr<TRows> Rows, size_t Index)
    : TAutoIntfObject(kFieldIntf), FRows(std::move(Rows)), FIndex(Index) {}

// The current record is checked first. Without one, no value is accepted, not even Null.
void TRecordsetField::Set_Value(Variant Value) {
  std::vector<Variant>& row = FRows->Current();
  const TColumn& column = Column();
  // Null and Empty are both stored as Null, and only columns whose Attributes include
  // adFldIsNullable take them.
  if (Value.IsNull() || Value.IsEmpty()) {
    if ((column.Attributes & adFldIsNullable) == 0) RaiseAdoError(kMultipleStepCode, kMultipleStep, kSource);
    row[FIndex] = Variant::Null();
    return;
  }
  const auto type = static_cast<DataTypeEnum>(column.Type);
  // Text columns store the value converted to a string. For a variable-length type with
  // DefinedSize 10, an 11-character text raises, while 10 characters pass. Fixed-length types and
  // a DefinedSize of 0 skip the check.
  if (IsTextType(type)) {
    std::string text = Value.AsString();
    if (IsVariableLengthType(type) && column.DefinedSize > 0 && static_cast<int32_t>(text.size()) > column.DefinedSize)
      RaiseAdoError(kMultipleStepCode, kMultipleStep, kSource);
    row[FIndex] = Variant(std::move(text));
    return;
  }
  try {
    switch (type) {
      // Only adInteger is converted, through AsInteger to int. Every other type stores what
      // Value() returns. An EVariantError from either path becomes the multiple-step error.
      case adInteger: row[FIndex] = Variant(static_cast<int>(Value.AsInteger())); break;
      default: row[FIndex] = Value.Value(); break;
    }
  } catch (const EVariantError&) {
    RaiseAdoError(kMultipleStepCode, kMultipleStep, kSource);
  }
}

TRecordsetFields::TRecordsetFields(std::shared_ptr<TRows> Rows) : TAutoIntfObject(kFieldsIntf), FRows(std::move(Rows)) {}

TInterfaceRef<IDispatch> TRecordsetFields::Get_Item(Variant Index) {
  const Variant index = Index.Value();
  const uint16_t vt = index.VarType();
  // A string index is a column name, matched without regard to ASCII case. Any other variant type
  // is taken as an ordinal.
  if (vt == varOleStr) {
    const std::string name = index.AsString();
    for (size_t i = 0; i < FRows->Columns.size(); i++)
      if (AsciiSameText(FRows->Columns[i].Name, name)) return TInterfaceRef<IDispatch>(new TRecordsetField(FRows, i));
    RaiseAdoError(adErrItemNotFound, kSource);
  }
  int32_t position = -1;
  try {
    // With three columns, Item(1) gives the second column, while Item(3), Item(-1), or a value
    // AsInteger cannot convert each raise adErrItemNotFound.
    position = index.AsInteger();
  } catch (const EVariantError&) {
    RaiseAdoError(adErrItemNotFound, kSource);
  }
  if (position < 0 || static_cast<size_t>(position) >= FRows->Columns.size()) RaiseAdoError(adErrItemNotFound, kSource);
  return TInterfaceRef<IDispatch>(new TRecordsetField(FRows, static_cast<size_t>(position)));
}

// Refused while open. A name equal to an existing one without regard to ASCII case raises
// adErrInvalidArgument, so "id" after "ID" fails.
void TRecordsetFields::Append(std::string_view Name, int32_t Type, int32_t DefinedSize, int32_t Attributes) {
  if (FRows->Open) RaiseAdoError(adErrObjectOpen, kSource);
  for (const TColumn& c : FRows->Columns)
    if (AsciiSameText(c.Name, Name)) RaiseAdoError(adErrInvalidArgument, kSource);
  FRows->Columns.push_back({std::string(Name), Type, DefinedSize, Attributes});
}

TAdoRecordset::TAdoRecordset() : TAutoIntfObject(kRecordsetIntf) {}

}  // namespace

// Each call makes an independent recordset with its own empty TRows.
TInterfaceRef<IDispatch> NewAdoRecordset() { return TInterfaceRef<IDispatch>(new TAdoRecordset()); }

// The registered factory is NewAdoRecordset, so every creation by class name gives a new, closed
// recordset without columns.
void RegisterAdoRecordsetClass() { RegisterOleClass(AdoRecordsetProgID, &NewAdoRecordset); }

}  // namespace ado
