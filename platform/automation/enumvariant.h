#pragma once
// The enumeration face of an automation collection, as COM's IEnumVARIANT: what a collection's
// _NewEnum member (dispatch identifier -4) hands out, and what a script engine's For Each loop
// walks. Next fills up to Count variants and reports how many it filled; Skip passes items
// over; Reset starts again; Clone gives an independent enumerator at the same place. Each
// answers S_OK, or S_FALSE when fewer items were left than asked for.
//
// Object references travel in a variant only as IDispatch, so an enumerator also answers
// IDispatch (with no members of its own): _NewEnum gives it as an object variant, and the
// caller queries that object for IEnumVARIANT.

#include <cstdint>

#include "platform/automation/classfactory.h"
#include "platform/automation/dispatch.h"

// {00020404-0000-0000-C000-000000000046}
inline constexpr TGUID IID_IEnumVARIANT = {0x00020404u, 0x0000u, 0x0000u,
                                           {0xC0u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x46u}};

// The dispatch identifier of a collection's enumerator member.
inline constexpr DISPID DISPID_NEWENUM = -4;

class IEnumVARIANT : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IEnumVARIANT;

  // Copies of the next items into Items[0..Count-1], as many as there are; Fetched (when
  // given) gets how many. S_OK when all Count were filled, else S_FALSE.
  virtual HRESULT Next(uint32_t Count, Variant* Items, uint32_t* Fetched) = 0;
  // Passes Count items over; S_FALSE, at the end, when fewer were left.
  virtual HRESULT Skip(uint32_t Count) = 0;
  virtual HRESULT Reset() = 0;
  // A new enumerator over the same items at the same place.
  virtual HRESULT Clone(TInterfaceRef<IEnumVARIANT>& Enum) = 0;

protected:
  ~IEnumVARIANT() = default;
};

// The member table of an enumerator's dispatch face: no members, only the interface, so that
// QueryInterface finds IEnumVARIANT on an object built on TAutoIntfObject with it.
extern const TDispInterface EnumVARIANTDispIntf;

// The enumerator of Collection's object variant (what _NewEnum answered): null when the variant
// holds no object or an object without IEnumVARIANT.
TInterfaceRef<IEnumVARIANT> EnumVariantOf(const Variant& Value);
