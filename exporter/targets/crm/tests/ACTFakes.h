#pragma once
// Fakes of the outside classes the two ACT! targets call, registered for as long as they live:
//
//   TFakeACTAddOn   the add-on class ACTFunctions under both class ids, by dispatch id; logs each
//                   call by its member name and keeps the record texts it was sent
//   TFakePublish    .NET's Publish class: logs RegisterAssembly and GACInstall
//   TFakeSkelby     the record-jump class: Probe, FindContact, ShowContact
//   TFakeACTOLE     "ACTOLE.DATABASE" and "ACTOLE.APPOBJECT" over in-memory tables of records
//                   by field number (Contact, Email, Group), called by member name
//
// A member listed in a fake's Fail map raises with that text.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/automation/dispatch.h"

namespace actfake {

using THandler = std::function<Variant(const std::string& Name, const TDispArgs& Args)>;

// An automation object whose members are names (ids from 1 in table order, or fixed ids), each
// call going to the handler; an Exception of the handler fails the call with its message.
class TFakeDispatch : public IDispatch {
public:
  TFakeDispatch(std::map<std::string, DISPID> Members, THandler Handler, std::vector<TGUID> Interfaces = {});
  virtual ~TFakeDispatch() = default;
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  int32_t _AddRef() override { return ++FRefCount; }
  int32_t _Release() override;
  const TDispInterface* GetTypeInfo() override { return nullptr; }
  HRESULT GetIDsOfNames(std::string_view Name, DISPID& DispId) override;
  HRESULT Invoke(DISPID DispId, uint16_t Flags, const TDispArgs& Args, Variant* Result,
                 TOleErrorInfo* ErrorInfo) override;

private:
  std::map<std::string, DISPID> FMembers;  // by upper-cased name
  THandler FHandler;
  std::vector<TGUID> FInterfaces;
  int32_t FRefCount = 0;
};

// A call as a line: Name('text', 1, True).
std::string CallLine(const std::string& Name, const TDispArgs& Args);

class TFakeACTAddOn {
public:
  // Registers both classes; Only7 / Only9 leave the other unregistered.
  explicit TFakeACTAddOn(bool Register7 = true, bool Register9 = true);
  ~TFakeACTAddOn();

  std::vector<std::string> Calls;
  std::vector<std::string> Records;  // the texts of SendCurrentRecord
  // The error GetLastError answers after a call of that member; ClearOnRead empties it on the
  // first read.
  std::map<std::string, std::string> ErrorAfter;
  bool ClearOnRead = false;
  std::map<std::string, std::string> Companies;  // FindCompany: name -> id
  std::map<std::string, std::string> Fail;       // member -> raised text
  int Objects = 0;

private:
  Variant Handle(const std::string& Name, const TDispArgs& Args);
  std::string FError;
  int FNextID = 0;
};

class TFakePublish {
public:
  TFakePublish();
  ~TFakePublish();
  std::vector<std::string> Calls;
  std::map<std::string, std::string> Fail;
  std::function<void()> OnGACInstall;
};

class TFakeSkelby {
public:
  TFakeSkelby();
  ~TFakeSkelby();
  std::vector<std::string> Calls;
};

using TRecord = std::map<int, std::string>;

struct TFakeTable {
  std::vector<TRecord> Rows;
  int Current = -1;                 // row index
  std::unique_ptr<TRecord> Pending;  // after Add, until Update
  std::vector<int> Found;           // rows of the last Lookup
  bool Looked = false;
};

class TFakeACTOLE {
public:
  TFakeACTOLE();
  ~TFakeACTOLE();

  std::vector<std::string> Calls;
  TFakeTable Contacts, Emails, Groups;
  std::map<std::string, std::vector<std::string>> GroupMembers;  // group id -> contact ids
  bool MultiUser = false;
  int OpenError = 0;      // LastError after Open (0: none)
  int ValidateError = 0;  // LastError after ValidateUser
  bool GiveGroup = true;
  std::vector<std::string> Shown;  // ids a view went to
  // Called as Open begins (the database file may keep ACT! waiting).
  std::function<void()> OnOpen;

private:
  Variant Database(const std::string& Name, const TDispArgs& Args);
  Variant Table(TFakeTable& Table, const std::string& Prefix, const std::string& Name, const TDispArgs& Args);
  Variant NewTable(TFakeTable& Table, const std::string& Prefix);
  Variant App(const std::string& Name, const TDispArgs& Args);
  bool FError = false;
  int FLastError = 0;
  bool FOpen = false;
};

}  // namespace actfake
