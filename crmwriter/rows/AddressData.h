#pragma once
// One row of the SalesLogix table ADDRESS: its 22 columns with their changed flags, loaded by
// its id, inserted under a new key, written back column by changed column and deleted.
// Contact and account rows own one each; the writer also makes one per item of an address list.

#include <cstdint>
#include <string>

#include "crmwriter/rows/SlxRow.h"

// The columns of ADDRESS, in the table's order: X(NAME, Kind, ParameterType, Size, Flags).
#define VELMORA_ADDRESS_COLUMNS(X) \
  X(ADDRESSID, Text, adChar, 12, cfNone) \
  X(ENTITYID, Text, adChar, 12, cfNone) \
  X(TYPE, Text, adVarChar, 64, cfNone) \
  X(DESCRIPTION, Text, adVarChar, 64, cfNone) \
  X(ADDRESS1, Text, adVarChar, 64, cfNone) \
  X(ADDRESS2, Text, adVarChar, 64, cfNone) \
  X(CITY, Text, adVarChar, 32, cfNone) \
  X(STATE, Text, adVarChar, 32, cfNone) \
  X(POSTALCODE, Text, adVarChar, 24, cfNone) \
  X(COUNTY, Text, adVarChar, 32, cfNone) \
  X(COUNTRY, Text, adVarChar, 32, cfNone) \
  X(ISPRIMARY, Text, adChar, 1, cfNone) \
  X(ISMAILING, Text, adChar, 1, cfNone) \
  X(SALUTATION, Text, adVarChar, 64, cfNone) \
  X(CREATEDATE, DateTime, adDate, 0, cfNone) \
  X(CREATEUSER, Text, adChar, 12, cfUserDefault) \
  X(MODIFYDATE, DateTime, adDate, 0, cfNone) \
  X(MODIFYUSER, Text, adChar, 12, cfUserDefault) \
  X(ROUTING, Text, adVarChar, 64, cfNone) \
  X(ADDRESS3, Text, adVarChar, 64, cfNone) \
  X(ADDRESS4, Text, adVarChar, 64, cfNone) \
  X(TIMEZONE, Text, adVarChar, 64, cfNone)

class AddressData : public TSlxRow {
public:
  enum TColumn : int { VELMORA_ADDRESS_COLUMNS(VELMORA_SLX_COLUMN_INDEX) ColumnCount };

  // Runs clear: empty texts, both date-times the time of construction, no flag raised, no
  // connection.
  AddressData();

  static const TSlxTable& ColumnTable();

  VELMORA_ADDRESS_COLUMNS(VELMORA_SLX_PROPERTY)

  // Texts empty, CREATEDATE and MODIFYDATE the current time (the clock read for each); the
  // flags and the connection stay.
  void clear();

  // clear, then the row of ID: 1 when found (the flags lowered), 0 when not (the flags as
  // they were).
  int16_t Load(const std::string& ID);
  // Inserts the row under a new key (whatever CreateID says), "ADMIN" for empty user ids;
  // returns the key. Opens a closed connection first.
  std::string Add(bool CreateID);
  // Deletes the row of DRV_ADDRESSID and clears the object; 0 without a statement when the id
  // is empty.
  int16_t Delete();
  // Writes the flagged columns to the row of DRV_ADDRESSID; 0 when none is flagged. The flags
  // stay raised, so a second update writes the same columns again.
  int32_t Update();
};
