#pragma once
// The data-set vocabulary of the class library, shared by every data set of ours (the database
// layer's tables and queries, the in-memory tables): the field types with the library's
// numbers, the data-set states, the data-set error and the library's fixed texts for it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/exception.h"

VELMORA_EXCEPTION(EDatabaseError, Exception);

// The class library's field types (with its numbers).
enum TFieldType : int32_t {
  ftUnknown = 0,
  ftString = 1,
  ftSmallint = 2,
  ftInteger = 3,
  ftWord = 4,
  ftBoolean = 5,
  ftFloat = 6,
  ftCurrency = 7,
  ftBCD = 8,
  ftDate = 9,
  ftTime = 10,
  ftDateTime = 11,
  ftBytes = 12,
  ftVarBytes = 13,
  ftAutoInc = 14,
  ftBlob = 15,
  ftMemo = 16,
  ftGraphic = 17,
  ftFixedChar = 23,
  ftWideString = 24,
  ftLargeint = 25,
  ftGuid = 35,
  ftTimeStamp = 36,
};

// dsFilter: a filter routine is looking at a record that is not the current one.
enum TDataSetState { dsInactive = 0, dsBrowse = 1, dsEdit = 2, dsInsert = 3, dsFilter = 6 };

inline constexpr char SDataSetClosed[] = "Cannot perform this operation on a closed dataset";
inline constexpr char SDataSetOpen[] = "Cannot perform this operation on an open dataset";
inline constexpr char SDataSetEmpty[] = "Cannot perform this operation on an empty dataset";
inline constexpr char SNotEditing[] = "Dataset not in edit or insert mode";
inline constexpr char SDataSetReadOnly[] = "Cannot modify a read-only dataset";
inline constexpr char SRecordNotFound[] = "Record not found";

// "Field 'X' not found".
inline std::string FieldNotFoundText(std::string_view Name) {
  return "Field '" + std::string(Name) + "' not found";
}
