/*
 * Builds the ADDRESS table once from its column list and maps the address row's Load, Add, Delete
 * and Update onto TSlxRow's select, insert, delete and update statements.
 */
#include "crmwriter/rows/AddressData.h"

namespace {

const TSlxColumn kAddressColumns[] = {VELMORA_ADDRESS_COLUMNS(VELMORA_SLX_COLUMN_ENTRY)};

}  // namespace

const TSlxTable& AddressData::ColumnTable() {
  static const TSlxTable table("ADDRESS", kAddressColumns, ColumnCount);
  return table;
}

AddressData::AddressData() : TSlxRow(ColumnTable()) { clear(); }

void AddressData::clear() { ClearValues(); }

int16_t AddressData::Load(const std::string& ID) {
  clear();
  return SelectRow(ID) ? 1 : 0;
}

std::string AddressData::Add(bool /*CreateID*/) {
  // Every address row is new: the key is requested whatever the caller asks.
  std::string id = NewKey();
  // Stored without raising the flag, so a later Update does not list ADDRESSID among its columns.
  StoreText(colADDRESSID, id);
  FillUserDefaults();
  InsertRow();
  return id;
}

int16_t AddressData::Delete() {
  if (DRV_ADDRESSID().empty()) return 0;
  const int16_t count = DeleteRow();
  clear();
  return count;
}

int32_t AddressData::Update() { return UpdateRow(); }
