#pragma once
// Records a test puts into the main data module's contacts table by hand, as the grid's editor
// would: appended, filled and posted.

#include <string>

#include "platform/memtable/memtable.h"

namespace maindmtest {

// One record with the given first name and company; every other field stays empty.
inline void AppendContact(memtable::TMemTable& Table, const std::string& First, const std::string& Company) {
  Table.Append();
  Table.FieldByName("FirstName").SetAsString(First);
  Table.FieldByName("Company").SetAsString(Company);
  Table.Post();
}

}  // namespace maindmtest
