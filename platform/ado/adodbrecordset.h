#pragma once
// The free-standing recordset that callers create by its class name "ADODB.Recordset" and
// drive late-bound: columns appended with Fields.Append (name, type, defined size, attributes)
// while it is closed, Open with no source, then rows made with AddNew, values given through
// Fields.Item(name).Value and ended with Update. The rows live in memory only; nothing stands
// behind them. The object answers ADO's recordset interface, so it can be handed to another
// object that reads it (the rows are read the same way: RecordCount, MoveFirst, EOF, MoveNext,
// Fields.Count, Fields.Item(index or name) with Name, Type, DefinedSize, Attributes, Value).
//
// Like ADO it refuses a text longer than its column's defined size, a Null in a column that
// is not nullable, columns appended while open, and values without a current record.

#include "platform/automation/dispatch.h"

namespace ado {

// {00000556-0000-0010-8000-00AA006D2EA4}, ADO's recordset interface.
inline constexpr TGUID IID_Recordset = {0x00000556u, 0x0000u, 0x0010u,
                                        {0x80u, 0x00u, 0x00u, 0xAAu, 0x00u, 0x6Du, 0x2Eu, 0xA4u}};

class IADORecordset : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_Recordset;

protected:
  ~IADORecordset() = default;
};

inline constexpr char AdoRecordsetProgID[] = "ADODB.Recordset";

// A new, closed recordset without columns.
TInterfaceRef<IDispatch> NewAdoRecordset();
// Registers the class under "ADODB.Recordset" (platform/automation/comobj.h).
void RegisterAdoRecordsetClass();

}  // namespace ado
