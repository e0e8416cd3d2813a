/*
 * Binds ContactData to one CONTACT table description, built on first use from the column list.
 */
#include "crmwriter/rows/ContactData.h"

namespace {

const TSlxColumn kContactColumns[] = {VELMORA_CONTACT_COLUMNS(VELMORA_SLX_COLUMN_ENTRY)};

}  // namespace

const TSlxTable& ContactData::ColumnTable() {
  static const TSlxTable table("CONTACT", kContactColumns, ColumnCount);
  return table;
}

ContactData::ContactData() : TSlxOwnerRow(ColumnTable()) {}
