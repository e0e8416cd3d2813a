/*
 * Declares the contact row as a column list expanded three ways: into the table entries, into the
 * column numbers colCONTACTID (0) to colWEBADDRESS2 (80), and into the DRV_ properties. The list's
 * order is the statements' column order, and its first column, CONTACTID, is the key in every
 * WHERE clause. The base classes look columns up by name when the table or a row is built:
 * LASTNAME's cfUpperCase needs LASTNAME_UC, and the owner row needs ADDRESSID and SHIPPINGID, each
 * raising logic_error when absent. Load, Add, Update and Delete come unchanged from TSlxOwnerRow.
 */
#pragma once
// One row of the SalesLogix table CONTACT: its 81 columns with their changed flags, and the
// contact's own address row. Setting DRV_LASTNAME also sets DRV_LASTNAME_UC to its upper case.

#include "crmwriter/rows/SlxOwnerRow.h"

// The columns of CONTACT, in the table's order: X(NAME, Kind, ParameterType, Size, Flags).
#define VELMORA_CONTACT_COLUMNS(X) \
  X(CONTACTID, Text, adChar, 12, cfNone) \
  X(TYPE, Text, adVarChar, 64, cfNone) \
  X(ACCOUNTID, Text, adChar, 12, cfNone) \
  X(ACCOUNT, Text, adVarChar, 128, cfNone) \
  X(DEPARTMENT, Text, adVarChar, 32, cfNone) \
  X(ISPRIMARY, Text, adChar, 1, cfNone) \
  X(LASTNAME, Text, adVarChar, 32, cfUpperCase) \
  X(FIRSTNAME, Text, adVarChar, 32, cfNone) \
  X(MIDDLENAME, Text, adVarChar, 32, cfNone) \
  X(PREFIX, Text, adVarChar, 16, cfNone) \
  X(SUFFIX, Text, adVarChar, 16, cfNone) \
  X(ADDRESSID, Text, adChar, 12, cfNone) \
  X(SHIPPINGID, Text, adChar, 12, cfNone) \
  X(WORKPHONE, Text, adVarChar, 32, cfNone) \
  X(HOMEPHONE, Text, adVarChar, 32, cfNone) \
  X(FAX, Text, adVarChar, 32, cfNone) \
  X(MOBILE, Text, adVarChar, 32, cfNone) \
  X(PAGER, Text, adVarChar, 32, cfNone) \
  X(PINNUMBER, Text, adVarChar, 7, cfNone) \
  X(PAGERNUMERIC, Text, adVarChar, 32, cfNone) \
  X(EMAIL, Text, adVarChar, 128, cfNone) \
  X(SECONDARYEMAIL, Text, adVarChar, 128, cfNone) \
  X(WEBADDRESS, Text, adVarChar, 128, cfNone) \
  X(DESCRIPTION, Text, adVarChar, 128, cfNone) \
  X(TITLE, Text, adVarChar, 64, cfNone) \
  X(ASSISTANT, Text, adVarChar, 64, cfNone) \
  X(BIRTHDAY, DateTime, adDate, 0, cfNone) \
  X(SPOUSE, Text, adVarChar, 64, cfNone) \
  X(SPOUSEBIRTHDAY, DateTime, adDate, 0, cfNone) \
  X(ALUMNI, Text, adVarChar, 64, cfNone) \
  X(YEARGRADUATED, SmallInt, adInteger, 0, cfNone) \
  X(INTERESTS, Text, adVarChar, 128, cfNone) \
  X(PREVIOUSEMPLOYER, Text, adVarChar, 64, cfNone) \
  X(DIRECTIONS, Text, adVarChar, 2147483647, cfNone) \
  X(REPORTSTO, Text, adVarChar, 64, cfNone) \
  X(SECCODEID, Text, adChar, 12, cfNone) \
  X(ACCOUNTMANAGERID, Text, adChar, 12, cfNone) \
  X(REGIONALMANAGERID, Text, adChar, 12, cfNone) \
  X(DIVISIONALMANAGERID, Text, adChar, 12, cfNone) \
  X(STATUS, Text, adVarChar, 64, cfNone) \
  X(CREATEDATE, DateTime, adDate, 0, cfNone) \
  X(CREATEUSER, Text, adChar, 12, cfUserDefault) \
  X(MODIFYDATE, DateTime, adDate, 0, cfNone) \
  X(MODIFYUSER, Text, adChar, 12, cfUserDefault) \
  X(REFERRAL, Text, adVarChar, 64, cfNone) \
  X(LASTNAME_UC, Text, adVarChar, 32, cfNone) \
  X(INITIALS, Text, adVarChar, 32, cfNone) \
  X(ALTERNATEKEYPREFIX, Text, adVarChar, 8, cfNone) \
  X(ALTERNATEKEYSUFFIX, Text, adVarChar, 24, cfNone) \
  X(LOCATIONCODE, Text, adChar, 12, cfNone) \
  X(USERFIELD1, Text, adVarChar, 80, cfNone) \
  X(USERFIELD2, Text, adVarChar, 80, cfNone) \
  X(USERFIELD3, Text, adVarChar, 80, cfNone) \
  X(USERFIELD4, Text, adVarChar, 80, cfNone) \
  X(USERFIELD5, Text, adVarChar, 80, cfNone) \
  X(USERFIELD6, Text, adVarChar, 80, cfNone) \
  X(USERFIELD7, Text, adVarChar, 80, cfNone) \
  X(USERFIELD8, Text, adVarChar, 80, cfNone) \
  X(USERFIELD9, Text, adVarChar, 80, cfNone) \
  X(USERFIELD10, Text, adVarChar, 80, cfNone) \
  X(WEBPASSWORD, Text, adVarChar, 20, cfNone) \
  X(WEBUSERNAME, Text, adVarChar, 30, cfNone) \
  X(WEIGHT, Text, adChar, 12, cfNone) \
  X(DONOTSOLICIT, Text, adChar, 1, cfNone) \
  X(SCORE, Text, adVarChar, 32, cfNone) \
  X(EMAIL3, Text, adVarChar, 128, cfNone) \
  X(DONOTEMAIL, Text, adChar, 1, cfNone) \
  X(DONOTPHONE, Text, adChar, 1, cfNone) \
  X(DONOTMAIL, Text, adChar, 1, cfNone) \
  X(DONOTFAX, Text, adChar, 1, cfNone) \
  X(IMPORTSOURCE, Text, adVarChar, 24, cfNone) \
  X(SUBTYPE, Text, adVarChar, 64, cfNone) \
  X(OTHERPHONE, Text, adVarChar, 32, cfNone) \
  X(PREFERRED_CONTACT, Text, adVarChar, 64, cfNone) \
  X(WEBPASSWORDHINT, Text, adVarChar, 64, cfNone) \
  X(ISSERVICEAUTHORIZED, Text, adChar, 1, cfNone) \
  X(CUISINEPREF, Text, adVarChar, 64, cfNone) \
  X(CHILDREN, Text, adVarChar, 64, cfNone) \
  X(LASTHISTORYDATE, DateTime, adDate, 0, cfNullKeepsClear) \
  X(LASTHISTORYBY, Text, adChar, 12, cfNone) \
  X(WEBADDRESS2, Text, adVarChar, 128, cfNone)

// Overrides none of the owner-row hooks, so RowInserted, RowUpdated and RowDeleted do nothing for
// a contact.
class ContactData : public TSlxOwnerRow {
public:
  // ColumnCount follows the last entry and so equals the column count, 81, which sizes the value
  // and flag vectors; colLASTNAME is 6 and colLASTNAME_UC 45, so SetDRV_LASTNAME("smith") stores
  // "smith" at 6 and "SMITH" at 45 and raises both flags.
  enum TColumn : int { VELMORA_CONTACT_COLUMNS(VELMORA_SLX_COLUMN_INDEX) ColumnCount };

  // Runs clear: no flag raised, no connection, and a new address row whose flags are all raised.
  ContactData();

  // A function-local static, so the table is built on the first call and outlives every row, which
  // holds it by reference.
  static const TSlxTable& ColumnTable();

  // Getters return by kind: DRV_BIRTHDAY() a date or nullopt for no date, DRV_YEARGRADUATED() an
  // int16_t held as a double though its parameter type is adInteger; every setter raises its flag
  // even when the value is unchanged.
  VELMORA_CONTACT_COLUMNS(VELMORA_SLX_PROPERTY)
};
