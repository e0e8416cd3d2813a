/*
 * Builds the ACCOUNT column table from the column list and keeps each account's ACCOUNTSUMMARY row
 * in step through the row hooks. An inserted account gets a summary row, an updated account has
 * its summary rewritten, and a deletion of at least one row removes the summary. Each summary
 * parameter takes the type and size of the ACCOUNT column with the same name.
 */
#include "crmwriter/rows/AccountData.h"

#include "crmwriter/db/SlxDatabase.h"

namespace {

// Expanded from the column list in table order, so each entry's position matches its TColumn
// index.
const TSlxColumn kAccountColumns[] = {VELMORA_ACCOUNT_COLUMNS(VELMORA_SLX_COLUMN_ENTRY)};

// The summary's columns take the types and sizes of the account's columns of the same names.
void AppendSummaryValue(ado::Command& command, const char* column, const std::string& value, bool emptyIsNull) {
  // Looked up by name, so "PARENTID" becomes adChar of size 12 and "ACCOUNT" becomes adVarChar of
  // size 128.
  const TSlxColumn& c = AccountData::ColumnTable().Column(AccountData::ColumnTable().IndexOf(column));
  SlxAppendText(command, c.Name, c.ParameterType, c.Size, value, emptyIsNull);
}

}  // namespace

const TSlxTable& AccountData::ColumnTable() {
  // Built once on first call and shared by every AccountData.
  static const TSlxTable table("ACCOUNT", kAccountColumns, ColumnCount);
  return table;
}

AccountData::AccountData() : TSlxOwnerRow(ColumnTable()) {}

void AccountData::RowInserted() {
  // Runs after the account row is inserted and uses that row's current values.
  AddSummary(DRV_ACCOUNTID(), DRV_TYPE(), DRV_ACCOUNT(), DRV_SECCODEID(), DRV_PARENTID());
}

void AccountData::RowUpdated() {
  UpdateSummary(DRV_ACCOUNTID(), DRV_TYPE(), DRV_ACCOUNT(), DRV_SECCODEID(), DRV_PARENTID());
}

void AccountData::RowDeleted(int16_t count) {
  // Only an account that was there loses its summary row.
  if (count == 0) return;
  std::unique_ptr<ado::Command> command =
      SlxCommand(SlxConnection(SLXConnection()), "DELETE FROM sysdba.ACCOUNTSUMMARY WHERE ACCOUNTID = ?");
  SlxAppendId(*command, "", DRV_ACCOUNTID());
  // The count of deleted summary rows is not read.
  command->Execute(nullptr, nullptr, -1);
}

void AccountData::AddSummary(const std::string& AccountID, const std::string& Type, const std::string& Account,
                             const std::string& SecCodeID, const std::string& ParentID) {
  std::unique_ptr<ado::Command> command =
      SlxCommand(SlxConnection(SLXConnection()),
                 "INSERT INTO ACCOUNTSUMMARY (ACCOUNTID, TYPE, ACCOUNT, SECCODEID, PARENTID) VALUES (?, ?, ?, ?, ?)");
  AppendSummaryValue(*command, "ACCOUNTID", AccountID, false);
  AppendSummaryValue(*command, "TYPE", Type, false);
  AppendSummaryValue(*command, "ACCOUNT", Account, false);
  AppendSummaryValue(*command, "SECCODEID", SecCodeID, false);
  // A new summary keeps an empty parent as the empty text; only its update writes NULL.
  AppendSummaryValue(*command, "PARENTID", ParentID, false);
  command->Execute(nullptr, nullptr, -1);
}

void AccountData::UpdateSummary(const std::string& AccountID, const std::string& Type, const std::string& Account,
                                const std::string& SecCodeID, const std::string& ParentID) {
  std::unique_ptr<ado::Command> command =
      SlxCommand(SlxConnection(SLXConnection()),
                 "UPDATE ACCOUNTSUMMARY SET TYPE = ?, ACCOUNT = ?, SECCODEID = ?, PARENTID = ? WHERE ACCOUNTID = ?");
  AppendSummaryValue(*command, "TYPE", Type, false);
  AppendSummaryValue(*command, "ACCOUNT", Account, false);
  AppendSummaryValue(*command, "SECCODEID", SecCodeID, false);
  // Unlike the insertion, the update writes an empty parent id as NULL.
  AppendSummaryValue(*command, "PARENTID", ParentID, true);
  // The id is appended last because the parameters must follow the order of the placeholders, and
  // the WHERE placeholder comes last.
  SlxAppendId(*command, "", AccountID);
  command->Execute(nullptr, nullptr, -1);
}
