#pragma once
// Clearing one field of a table in every record.

#include "platform/memtable/memtable.h"

namespace memtable {

// Clears Field in every record of Table that holds a value in it, each such record edited and
// posted; the cursor ends past the last record.
void ClearFieldInEveryRecord(TMemTable& Table, TField& Field);

}  // namespace memtable
