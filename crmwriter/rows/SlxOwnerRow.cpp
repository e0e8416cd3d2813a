/*
 * Sequences an owner row with the address row it holds: the constructor finds ADDRESSID and
 * SHIPPINGID by name, Add inserts the address before the owner, and Load, Update and Delete handle
 * the owner first and the address after, calling the subclass hooks between.
 */
#include "crmwriter/rows/SlxOwnerRow.h"

#include <stdexcept>

namespace {

int ColumnOf(const TSlxTable& table, const char* name) {
  const int index = table.IndexOf(name);
  if (index < 0) throw std::logic_error(std::string("no column ") + name + " in " + table.Name());
  return index;
}

}  // namespace

TSlxOwnerRow::TSlxOwnerRow(const TSlxTable& table)
    : TSlxRow(table), addressColumn_(ColumnOf(table, "ADDRESSID")), shippingColumn_(ColumnOf(table, "SHIPPINGID")) {
  clear();
}

TSlxOwnerRow::~TSlxOwnerRow() = default;

AddressData& TSlxOwnerRow::SLXAddress() {
  if (!address_) address_ = std::make_unique<AddressData>();
  return *address_;
}

void TSlxOwnerRow::clear() {
  ClearValues();
  SLXAddress().ClearThroughSetters();
}

int16_t TSlxOwnerRow::Load(const std::string& ID) {
  clear();
  const int16_t result = SelectRow(ID) ? 1 : 0;
  SLXAddress().Load(TextValue(addressColumn_));
  return result;
}

std::string TSlxOwnerRow::Add(bool CreateID) {
  // A row without a key gets one even when CreateID is false; AddressData::Add ignores the flag it
  // is passed.
  const bool createId = CreateID || TextValue(0).empty();
  if (createId) StoreText(0, NewKey());
  const std::string id = TextValue(0);
  FillUserDefaults();
  AddressData& address = SLXAddress();
  address.SetDRV_ENTITYID(id);
  const std::string addressId = address.Add(createId);
  // The address key is stored unflagged in both link columns before the owner's insert writes
  // them.
  StoreText(addressColumn_, addressId);
  StoreText(shippingColumn_, addressId);
  InsertRow();
  RowInserted();
  return id;
}

int16_t TSlxOwnerRow::Delete() {
  if (TextValue(0).empty()) return 0;
  const int16_t count = DeleteRow();
  SLXAddress().Delete();
  RowDeleted(count);
  clear();
  return count;
}

int32_t TSlxOwnerRow::Update() {
  const int32_t count = UpdateRow();
  RowUpdated();
  SLXAddress().Update();
  return count;
}
