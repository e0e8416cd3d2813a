#pragma once
// ADO's constants, with ADO's numbers, so that values written in the system's terms
// (adChar = 129, adUseClient = 3, adSchemaColumns = 4) mean the same here.

#include <cstdint>

namespace ado {

enum ObjectStateEnum : int32_t { adStateClosed = 0, adStateOpen = 1 };

enum CursorLocationEnum : int32_t { adUseServer = 2, adUseClient = 3 };

enum CommandTypeEnum : int32_t {
  adCmdUnspecified = -1,
  adCmdText = 1,
  adCmdTable = 2,
  adCmdStoredProc = 4,
  adCmdUnknown = 8,
  adCmdTableDirect = 512,
};
// Option bit of Execute: the statement returns no records (none are fetched).
constexpr int32_t adExecuteNoRecords = 0x80;

// Also the OLE DB type numbers of the DATA_TYPE column of the columns schema.
enum DataTypeEnum : int32_t {
  adEmpty = 0,
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBSTR = 8,
  adBoolean = 11,
  adDecimal = 14,
  adTinyInt = 16,
  adUnsignedTinyInt = 17,
  adBigInt = 20,
  adGUID = 72,
  adBinary = 128,
  adChar = 129,
  adWChar = 130,
  adNumeric = 131,
  adDBDate = 133,
  adDBTime = 134,
  adDBTimeStamp = 135,
  adVarChar = 200,
  adLongVarChar = 201,
  adVarWChar = 202,
  adLongVarWChar = 203,
  adVarBinary = 204,
  adLongVarBinary = 205,
};

enum ParameterDirectionEnum : int32_t {
  adParamUnknown = 0,
  adParamInput = 1,
  adParamOutput = 2,
  adParamInputOutput = 3,
  adParamReturnValue = 4,
};

enum SchemaEnum : int32_t { adSchemaCatalogs = 1, adSchemaColumns = 4, adSchemaTables = 20 };

enum FieldAttributeEnum : int32_t {
  adFldUpdatable = 0x4,
  adFldFixed = 0x10,
  adFldIsNullable = 0x20,
  adFldMayBeNull = 0x40,
  adFldLong = 0x80,
};

// Types whose values have a length: a parameter of one needs a size.
bool IsVariableLengthType(DataTypeEnum type);
bool IsTextType(DataTypeEnum type);
bool IsBinaryType(DataTypeEnum type);

}  // namespace ado
