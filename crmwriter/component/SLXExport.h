#pragma once
// The public class SLXExport of the SalesLogix writer: the connection aliases of the user, one
// export on one alias at a time, records of a contact and its account, the phone, e-mail and
// address lists of the posted contact, and the look-ups of a configuration page.
//
// Reports: a member that meets a problem of call order, of a name or of a look-up stores its
// message in LastErrorText (most also 1 in LastErrorCode) and returns normally. The report
// belongs to the call that made it: every member but the two readers and LastErrorClear
// starts by clearing it, so after a call that met no problem the text is empty and the code 0.
// Failures of the database, a row object or the platform fail the call itself.
//
// The password is used only inside the connection string handed to the data-access layer; it
// is never kept, shown, logged, or left in a report.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "crmwriter/component/Dravik_TLB.h"

namespace ado {
class Connection;
class Recordset;
}  // namespace ado
class ContactData;
class AccountData;

namespace Dravik {

class SLXExport : public TAutoIntfObject, public virtual _SLXExport {
public:
  SLXExport();
  ~SLXExport() override;

  std::string GetSlxConnections() override;
  std::string Get_LastErrorText() override { return FLastErrorText; }
  int32_t Get_LastErrorCode() override { return FLastErrorCode; }
  void LastErrorClear() override;
  int16_t BeginExport(std::string_view UserName, std::string_view Password, std::string_view Connection) override;
  int16_t EndExport() override;

  std::string GetAccountID(std::string_view AccountName) override;
  std::string NewRecord(std::string_view AccountID, std::string_view AccountManager, std::string_view Owner,
                        std::string_view Group) override;
  std::string PostRecord() override;
  void SetValue(std::string_view Name, std::string_view Value) override;

  void BeginList(std::string_view ListType) override;
  void EndList() override;
  void NewListItem() override;
  std::string PostListItem() override;
  void SetListValue(std::string_view Name, Variant Value) override;

  std::string GetSLXOwners() override;
  std::string GetSLXAccMgrs() override;
  std::string GetAdHocGroups() override;

  // The registry key of connection alias Number (1 to 10), under HKEY_CURRENT_USER.
  static std::string ConnectionKey(int Number);

private:
  // One account-side value of SetValue, written when the record's account may take it.
  struct TAccountValue {
    bool Address;
    int Column;
    std::string Value;
  };

  std::string ReadConnections();
  std::string BuildConnectionString(std::string_view Alias, std::string_view UserName, std::string_view Password);
  void SetLastErrorText(std::string Text) { FLastErrorText = std::move(Text); }
  void SetLastErrorCode(int32_t Code) { FLastErrorCode = Code; }
  // A report of this call alone.
  void ClearReport();

  std::string GetSeccodeID(std::string_view OwnerName);
  std::string GetUserID(std::string_view UserCode);
  std::string GetGroupID(std::string_view GroupName);
  int16_t GetColumnMaxLength(std::string_view TableName, std::string_view ColumnName);

  ado::Connection& Connection();
  ContactData& Contact();
  AccountData& Account();
  // The current item, which must be there: a call on none fails.
  IDispatch* CurrentItem();
  // The phone or e-mail of a record that has no contact goes to the account's column, when the
  // account has one; false when it cannot be stored.
  bool StoreOnAccount(const char* Column, const std::string& Value);

  std::unique_ptr<ado::Connection> FConnection;
  std::unique_ptr<ado::Recordset> FColumnSchema;
  std::string FLastErrorText;
  int32_t FLastErrorCode = 0;
  bool FExportBegun = false;
  bool FRecordStarted = false;
  std::string FUserName;
  std::unique_ptr<ContactData> FContact;
  std::unique_ptr<AccountData> FAccount;
  std::string FAccountManager;
  std::string FGroupID;
  // The record's account was loaded by NewRecord (it was in the database before), and its
  // account-side values waiting for PostRecord.
  bool FAccountLoaded = false;
  std::vector<TAccountValue> FAccountValues;
  // The last posted record's account may take the record's values: it made the account, or it
  // is the account's own record (no person). A person's record never writes to an account
  // that was in the database before it.
  bool FAccountWritable = false;
  std::string FListType;
  bool FItemOpen = false;
  int32_t FItemCount = 0;
  TInterfaceRef<IDispatch> FCurrentItem;
};

}  // namespace Dravik
