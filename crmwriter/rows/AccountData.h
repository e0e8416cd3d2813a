#pragma once
// One row of the SalesLogix table ACCOUNT: its 77 columns with their changed flags, and the
// account's own address row. Setting DRV_ACCOUNT also sets DRV_ACCOUNT_UC to its upper case.
// The account's ACCOUNTSUMMARY row is kept in step: inserted with the account, rewritten from
// its id, type, name, security code and parent on every update, deleted with it.

#include <string>

#include "crmwriter/rows/SlxOwnerRow.h"

// The columns of ACCOUNT, in the table's order: X(NAME, Kind, ParameterType, Size, Flags).
#define VELMORA_ACCOUNT_COLUMNS(X) \
  X(ACCOUNTID, Text, adChar, 12, cfNone) \
  X(TYPE, Text, adVarChar, 64, cfNone) \
  X(ACCOUNT, Text, adVarChar, 128, cfUpperCase) \
  X(DIVISION, Text, adVarChar, 64, cfNone) \
  X(SICCODE, Text, adVarChar, 64, cfNone) \
  X(PARENTID, Text, adChar, 12, cfNone) \
  X(DESCRIPTION, Text, adVarChar, 128, cfNone) \
  X(ADDRESSID, Text, adChar, 12, cfNone) \
  X(SHIPPINGID, Text, adChar, 12, cfNone) \
  X(REGION, Text, adVarChar, 64, cfNone) \
  X(MAINPHONE, Text, adVarChar, 32, cfNone) \
  X(ALTERNATEPHONE, Text, adVarChar, 32, cfNone) \
  X(FAX, Text, adVarChar, 32, cfNone) \
  X(TOLLFREE, Text, adVarChar, 32, cfNone) \
  X(TOLLFREE2, Text, adVarChar, 32, cfNone) \
  X(OTHERPHONE1, Text, adVarChar, 32, cfNone) \
  X(OTHERPHONE2, Text, adVarChar, 32, cfNone) \
  X(OTHERPHONE3, Text, adVarChar, 32, cfNone) \
  X(EMAIL, Text, adVarChar, 128, cfNone) \
  X(EMAILTYPE, Text, adVarChar, 64, cfNone) \
  X(WEBADDRESS, Text, adVarChar, 128, cfNone) \
  X(SECCODEID, Text, adChar, 12, cfNone) \
  X(REVENUE, Double, adDouble, 0, cfSelectIsNull) \
  X(EMPLOYEES, SmallInt, adInteger, 0, cfSelectIsNull) \
  X(INDUSTRY, Text, adVarChar, 64, cfNone) \
  X(CREDITRATING, Text, adVarChar, 10, cfNone) \
  X(NOTES, Text, adVarChar, 2147483647, cfNone) \
  X(STATUS, Text, adVarChar, 64, cfNone) \
  X(ACCOUNTMANAGERID, Text, adChar, 12, cfNone) \
  X(REGIONALMANAGERID, Text, adChar, 12, cfNone) \
  X(DIVISIONALMANAGERID, Text, adChar, 12, cfNone) \
  X(NATIONALACCOUNT, Text, adChar, 1, cfNone) \
  X(TARGETACCOUNT, Text, adChar, 1, cfNone) \
  X(TERRITORY, Text, adVarChar, 64, cfNone) \
  X(CREATEUSER, Text, adChar, 12, cfUserDefault) \
  X(MODIFYUSER, Text, adChar, 12, cfUserDefault) \
  X(CREATEDATE, DateTime, adDate, 0, cfNone) \
  X(MODIFYDATE, DateTime, adDate, 0, cfNone) \
  X(ACCOUNT_UC, Text, adVarChar, 128, cfNone) \
  X(AKA, Text, adVarChar, 64, cfNone) \
  X(CURRENCYCODE, Text, adVarChar, 64, cfNone) \
  X(INTERNALACCOUNTNO, Text, adVarChar, 32, cfNone) \
  X(EXTERNALACCOUNTNO, Text, adVarChar, 32, cfNone) \
  X(PARENTACCOUNTNO, Text, adVarChar, 32, cfNone) \
  X(ALTERNATEKEYPREFIX, Text, adVarChar, 8, cfNone) \
  X(ALTERNATEKEYSUFFIX, Text, adVarChar, 24, cfNone) \
  X(DEFAULTTICKETSECCODEID, Text, adChar, 12, cfNone) \
  X(NOTIFYDEFECTS, Text, adChar, 1, cfNone) \
  X(NOTIFYONCLOSE, Text, adChar, 1, cfNone) \
  X(NOTIFYONSTATUS, Text, adChar, 1, cfNone) \
  X(SHORTNOTES, Text, adVarChar, 255, cfNone) \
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
  X(CAMPAIGNID, Text, adChar, 12, cfNone) \
  X(DONOTSOLICIT, Text, adChar, 1, cfNone) \
  X(SCORE, Text, adVarChar, 32, cfNone) \
  X(TICKER, Text, adVarChar, 16, cfNone) \
  X(SUBTYPE, Text, adVarChar, 64, cfNone) \
  X(LEADSOURCEID, Text, adChar, 12, cfNone) \
  X(IMPORTSOURCE, Text, adVarChar, 24, cfNone) \
  X(ENGINEERID, Text, adChar, 12, cfNone) \
  X(SALESENGINEERID, Text, adChar, 12, cfNone) \
  X(RELATIONSHIP, SmallInt, adInteger, 0, cfSelectIsNull) \
  X(LASTHISTORYBY, Text, adChar, 12, cfNone) \
  X(LASTHISTORYDATE, DateTime, adDate, 0, cfNullKeepsClear) \
  X(BUSINESSDESCRIPTION, Text, adVarChar, 2000, cfNone) \
  X(WEBADDRESS2, Text, adVarChar, 128, cfNone) \
  X(WEBADDRESS3, Text, adVarChar, 128, cfNone) \
  X(WEBADDRESS4, Text, adVarChar, 128, cfNone)

class AccountData : public TSlxOwnerRow {
public:
  enum TColumn : int { VELMORA_ACCOUNT_COLUMNS(VELMORA_SLX_COLUMN_INDEX) ColumnCount };

  // Runs clear: no flag raised, no connection, and a new address row whose flags are all raised.
  AccountData();

  static const TSlxTable& ColumnTable();

  VELMORA_ACCOUNT_COLUMNS(VELMORA_SLX_PROPERTY)

protected:
  void RowInserted() override;
  void RowUpdated() override;
  void RowDeleted(int16_t count) override;

private:
  // The summary row of the account id, with its type, name, security code id and parent id.
  // The insertion writes the five texts as they stand, an empty parent id as the empty text;
  // the update writes an empty parent id as NULL.
  void AddSummary(const std::string& AccountID, const std::string& Type, const std::string& Account,
                  const std::string& SecCodeID, const std::string& ParentID);
  void UpdateSummary(const std::string& AccountID, const std::string& Type, const std::string& Account,
                     const std::string& SecCodeID, const std::string& ParentID);
};
