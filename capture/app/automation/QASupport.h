#pragma once
// The interface of a test command object that a test tool hands to Main.SysCommand2: the
// command's name and parameters, which the program reads, and the result text and code, which
// it writes. The record the program handles it as is TQACommand (LumivoxAppTypes.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"

inline constexpr TGUID IID_IQACommand = GUIDFromText("{5E1E9311-871A-443B-BE06-B6379FC18564}");

namespace DispIdQACommand {
inline constexpr DISPID CommandName = 201;
inline constexpr DISPID Params = 202;
inline constexpr DISPID ResultText = 203;
inline constexpr DISPID ResultCode = 204;
}  // namespace DispIdQACommand

class IQACommand : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_IQACommand;

  virtual std::string Get_CommandName() = 0;
  virtual void Set_CommandName(std::string_view Value) = 0;
  virtual std::string Get_Params() = 0;
  virtual void Set_Params(std::string_view Value) = 0;
  virtual std::string Get_ResultText() = 0;
  virtual void Set_ResultText(std::string_view Value) = 0;
  virtual int32_t Get_ResultCode() = 0;
  virtual void Set_ResultCode(int32_t Value) = 0;

 protected:
  ~IQACommand() = default;
};

// The member table a tool's command object answers from.
extern const TDispInterface DispIntf_IQACommand;

// Registers the early-bound face of a client's command object.
void RegisterQACommandWrapper();
