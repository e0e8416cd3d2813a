/*
 * Sorts the data type values into text and binary kinds.
 */
#include "platform/ado/types.h"

namespace ado {

bool IsTextType(DataTypeEnum type) {
  switch (type) {
    case adBSTR:
    case adChar:
    case adWChar:
    case adVarChar:
    case adLongVarChar:
    case adVarWChar:
    case adLongVarWChar: return true;
    default: return false;
  }
}

bool IsBinaryType(DataTypeEnum type) { return type == adBinary || type == adVarBinary || type == adLongVarBinary; }

// Every text type except adBSTR, and every binary type: adChar is true, adBSTR and adInteger are
// false.
bool IsVariableLengthType(DataTypeEnum type) { return (IsTextType(type) && type != adBSTR) || IsBinaryType(type); }

}  // namespace ado
