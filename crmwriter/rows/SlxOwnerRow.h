#pragma once
// A row that owns an address row: CONTACT and ACCOUNT. The owner inserts its address before
// itself and links to it by ADDRESSID and SHIPPINGID, loads, updates and deletes it after
// itself, and passes the 22 address properties through as Address_NAME.

#include <cstdint>
#include <memory>
#include <string>

#include "crmwriter/rows/AddressData.h"
#include "crmwriter/rows/SlxRow.h"

// The pass-through properties Address_NAME() / SetAddress_NAME(value) of an address column.
#define VELMORA_SLX_FORWARD(NAME, KIND, TYPE, SIZE, FLAGS)                        \
  TSlx##KIND##Set Address_##NAME() { return SLXAddress().DRV_##NAME(); }           \
  void SetAddress_##NAME(TSlx##KIND##Set value) { SLXAddress().SetDRV_##NAME(std::move(value)); }

class TSlxOwnerRow : public TSlxRow {
public:
  ~TSlxOwnerRow() override;

  // The owned address row, made (by its own construction) whenever it is read while none is
  // held.
  AddressData& SLXAddress();
  // Another address row to own, or none.
  void SetSLXAddress(std::unique_ptr<AddressData> address) { address_ = std::move(address); }

  // The forwarding setters raise only the address row's flag, never the owner's.
  VELMORA_ADDRESS_COLUMNS(VELMORA_SLX_FORWARD)

  // The owner's values as clear gives them (stored directly, its flags untouched), then the
  // address row's through its setters, so all of the address row's flags are raised.
  void clear();
  // clear, then the row of ID: 1 when found (the flags lowered), 0 when not; in either case
  // the address row is then loaded by DRV_ADDRESSID.
  int16_t Load(const std::string& ID);
  // Inserts the row: a new key when CreateID or when the row holds none, "ADMIN" for empty
  // user ids, a new address row (ENTITYID the row's key) whose key becomes ADDRESSID and
  // SHIPPINGID, then the row itself. Returns the row's key.
  std::string Add(bool CreateID);
  // Deletes the row and then its address row, and clears the object; 0 without a statement
  // when the key is empty.
  int16_t Delete();
  // Writes the flagged columns, then updates the address row; the count of rows of this table.
  // The flags stay raised, so a second update writes the same columns again.
  int32_t Update();

protected:
  explicit TSlxOwnerRow(const TSlxTable& table);

  // Steps of the table's own: after the row is inserted, after its update statement (run or
  // not), after it was deleted with that count.
  virtual void RowInserted() {}
  virtual void RowUpdated() {}
  virtual void RowDeleted(int16_t /*count*/) {}

private:
  std::unique_ptr<AddressData> address_;
  int addressColumn_;
  int shippingColumn_;
};
