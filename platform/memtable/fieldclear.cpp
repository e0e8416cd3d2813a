/*
 * Walks Table from its first record and edits and posts only the records whose Field holds a
 * value.
 */
#include "platform/memtable/fieldclear.h"

namespace memtable {

void ClearFieldInEveryRecord(TMemTable& Table, TField& Field) {
  for (Table.First(); !Table.Eof(); Table.Next()) {
    if (Field.IsNull()) continue;
    Table.Edit();
    Field.Clear();
    Table.Post();
  }
}

}  // namespace memtable
