#pragma once
// RecordJump: opens a contact's record in a target's own program for a client. The target's
// record opener (registered with the exporter factory) gets the settings the client's profile
// holds for the target and the search items of the call as name=value lines. The object keeps
// nothing between calls: each call loads and frees its own configuration.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/automation/connpoint.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"

class TExportConfiguration;
class TStringList;

namespace XELT {

inline constexpr TGUID IID_IRecordJump = GUIDFromText("{6FBB5D50-2BFC-4D54-8E55-8868B9E295BD}");
inline constexpr TGUID DIID_IRecordJumpEvents = GUIDFromText("{5BC265CD-A6A5-4DE4-B878-0C8DB058DA09}");
inline constexpr TGUID CLSID_RecordJump = GUIDFromText("{A05DB3E8-FE8C-490F-8C6D-4C9638222C8F}");

namespace DispIdRecordJump {
inline constexpr DISPID CanJump = 201;
inline constexpr DISPID PerformJump = 202;
}  // namespace DispIdRecordJump

class IRecordJump : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IRecordJump;
  virtual bool CanJump(std::string_view Profile, int32_t TargetID) = 0;
  virtual void PerformJump(std::string_view Profile, int32_t TargetID, std::string_view SearchStr) = 0;

protected:
  ~IRecordJump() = default;
};

extern const TDispInterface DispIntf_IRecordJump;
// The events interface: no members.
extern const TDispInterface DispIntf_IRecordJumpEvents;

}  // namespace XELT

class TRecordJump : public TAutoIntfObject,
                    public virtual XELT::IRecordJump,
                    public virtual IConnectionPointContainer {
public:
  TRecordJump();

  bool CanJump(std::string_view Profile, int32_t TargetID) override;
  void PerformJump(std::string_view Profile, int32_t TargetID, std::string_view SearchStr) override;

  TConnectionPoint* FindConnectionPoint(const TGUID& EventsIID) override {
    return EventsIID == FEvents.ConnectionInterface() ? &FEvents : nullptr;
  }
  void* GetInterface(const TGUID& IID) override {
    return IID == IID_IConnectionPointContainer ? static_cast<IConnectionPointContainer*>(this) : nullptr;
  }

  // The search items of SearchStr: ";"-separated name=value items, a backslash making the next
  // character literal. Names are trimmed and upper-cased, values trimmed; a later item replaces
  // an earlier one of the same name, an empty value removes the name, and items without "=" or
  // without a name are left out.
  static void ParseSearchText(std::string_view SearchStr, TStringList& Parameters);

  // Whether the target can open records with the settings the profile holds for it. Loads the
  // target's settings into Configuration (a new one, owned by the caller) when the target is
  // known and can open records.
  static bool JumpAllowed(std::string_view Profile, int32_t TargetID,
                          std::unique_ptr<TExportConfiguration>& Configuration);

private:
  TConnectionPoint FEvents;
};
