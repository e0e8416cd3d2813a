#pragma once
// The late-bound face of an automation object, as COM's IDispatch: members are found by name
// (ignoring case) and called by their dispatch identifier, with the arguments as variants and
// the result as one variant. A call that fails answers a failed HRESULT; when the object
// describes the failure it fills the error information too.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/interfaces.h"

class Variant;
struct TOleErrorInfo;
struct TDispInterface;

using DISPID = int32_t;
// The arguments of a call, the first argument first. A property write passes the new value
// as the last argument.
using TDispArgs = std::vector<Variant>;

// What a call asks for; a late-bound read asks for a method or a property read at once.
inline constexpr uint16_t DISPATCH_METHOD = 1;
inline constexpr uint16_t DISPATCH_PROPERTYGET = 2;
inline constexpr uint16_t DISPATCH_PROPERTYPUT = 4;
// The flags of a call that asks for something: a method, a read or both, or a write alone. Any
// other bit, or a write together with a read, is no call at all.
constexpr bool ValidDispatchFlags(uint16_t Flags) {
  constexpr uint16_t reads = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  if (Flags == 0 || (Flags & ~(reads | DISPATCH_PROPERTYPUT)) != 0) return false;
  return (Flags & DISPATCH_PROPERTYPUT) == 0 || (Flags & reads) == 0;
}

// {00020400-0000-0000-C000-000000000046}
inline constexpr TGUID IID_IDispatch = {0x00020400u, 0x0000u, 0x0000u,
                                        {0xC0u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x46u}};

class IDispatch : public virtual IInterface {
public:
  static constexpr const TGUID& InterfaceID = IID_IDispatch;

  // The member table the object answers from; null when it has none to show.
  virtual const TDispInterface* GetTypeInfo() = 0;
  // S_OK with the member's identifier, or DISP_E_UNKNOWNNAME.
  virtual HRESULT GetIDsOfNames(std::string_view Name, DISPID& DispId) = 0;
  // Calls the member DispId in the way Flags asks for. S_OK with the result in Result (when
  // given); DISP_E_TYPEMISMATCH for flags that ask for no call (ValidDispatchFlags);
  // DISP_E_MEMBERNOTFOUND for an identifier or a kind of call the object does not have;
  // DISP_E_BADPARAMCOUNT; DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW when an argument does not
  // convert; DISP_E_EXCEPTION when the member failed, described in ErrorInfo (when given).
  virtual HRESULT Invoke(DISPID DispId, uint16_t Flags, const TDispArgs& Args, Variant* Result,
                         TOleErrorInfo* ErrorInfo) = 0;

protected:
  ~IDispatch() = default;
};
