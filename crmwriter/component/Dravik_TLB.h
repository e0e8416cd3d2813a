#pragma once
// The type library Dravik of the SalesLogix writer: its class and interface identifiers, the
// fixed dispatch identifiers of every member, the two dual interfaces (early-bound C++ methods
// and late-bound dispatch through the member tables) and the tables themselves.
//
// Members that fail raise; through dispatch the failure becomes a failed call whose
// description is the exception's message. Text is single-byte Windows-1252.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"

namespace Dravik {

inline constexpr TGUID LIBID_Dravik = GUIDFromText("{1CF83347-21BC-4B9F-80A7-D1101B577AE7}");
inline constexpr TGUID CLSID_SLXExport = GUIDFromText("{E49448A7-3D48-4D58-82D9-A38809BD509A}");
inline constexpr TGUID IID__SLXExport = GUIDFromText("{AB7A1AE1-B14A-45CD-BCBB-C040EF617E37}");
inline constexpr TGUID CLSID_EmailData = GUIDFromText("{9413ADCE-0AB0-4E25-A4FE-C1B9C8CDD352}");
inline constexpr TGUID IID__EmailData = GUIDFromText("{0A9261D1-4424-4C4D-9113-C20670606360}");

namespace DispIdSLXExport {
inline constexpr DISPID GetSlxConnections = 0x60030002;
inline constexpr DISPID LastErrorText = 0x68030001;
inline constexpr DISPID LastErrorCode = 0x68030000;
inline constexpr DISPID LastErrorClear = 0x60030004;
inline constexpr DISPID BeginExport = 0x60030005;
inline constexpr DISPID EndExport = 0x60030006;
inline constexpr DISPID GetAccountID = 0x60030007;
inline constexpr DISPID NewRecord = 0x60030008;
inline constexpr DISPID PostRecord = 0x60030009;
inline constexpr DISPID SetValue = 0x6003000a;
inline constexpr DISPID BeginList = 0x6003000b;
inline constexpr DISPID EndList = 0x6003000c;
inline constexpr DISPID NewListItem = 0x6003000d;
inline constexpr DISPID PostListItem = 0x6003000e;
inline constexpr DISPID SetListValue = 0x6003000f;
inline constexpr DISPID GetSLXOwners = 0x60030010;
inline constexpr DISPID GetSLXAccMgrs = 0x60030011;
inline constexpr DISPID GetAdHocGroups = 0x60030014;
}  // namespace DispIdSLXExport
namespace DispIdEmailData {
inline constexpr DISPID Email = 0x68030000;
inline constexpr DISPID clear = 0x60030002;
}  // namespace DispIdEmailData

// The writer: connection aliases, one export at a time, records, their lists and the look-ups
// of a configuration page. Problems of call order, names and look-ups are reported through
// LastErrorText and LastErrorCode; failures of the database or the platform fail the call.
class _SLXExport : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID__SLXExport;

  virtual std::string GetSlxConnections() = 0;
  virtual std::string Get_LastErrorText() = 0;
  virtual int32_t Get_LastErrorCode() = 0;
  virtual void LastErrorClear() = 0;
  virtual int16_t BeginExport(std::string_view UserName, std::string_view Password, std::string_view Connection) = 0;
  virtual int16_t EndExport() = 0;
  virtual std::string GetAccountID(std::string_view AccountName) = 0;
  virtual std::string NewRecord(std::string_view AccountID, std::string_view AccountManager, std::string_view Owner,
                                std::string_view Group) = 0;
  virtual std::string PostRecord() = 0;
  // Name and Value travel by reference and come back unchanged.
  virtual void SetValue(std::string_view Name, std::string_view Value) = 0;
  virtual void BeginList(std::string_view ListType) = 0;
  virtual void EndList() = 0;
  virtual void NewListItem() = 0;
  virtual std::string PostListItem() = 0;
  virtual void SetListValue(std::string_view Name, Variant Value) = 0;
  virtual std::string GetSLXOwners() = 0;
  virtual std::string GetSLXAccMgrs() = 0;
  virtual std::string GetAdHocGroups() = 0;

protected:
  ~_SLXExport() = default;
};

// One e-mail item of a list: the address, kept only when an "@" follows its first character.
class _EmailData : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID__EmailData;

  virtual Variant Get_Email() = 0;
  virtual void Set_Email(Variant Value) = 0;
  virtual void clear() = 0;

protected:
  ~_EmailData() = default;
};

extern const TDispInterface SLXExportDispInterface;
extern const TDispInterface EmailDataDispInterface;

}  // namespace Dravik
