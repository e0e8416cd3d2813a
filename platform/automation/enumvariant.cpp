/*
 * Gives enumerators a dispatch table with no members, and finds the IEnumVARIANT behind an object
 * variant.
 */
#include "platform/automation/enumvariant.h"

const TDispInterface EnumVARIANTDispIntf = {"IEnumVARIANT", IID_IEnumVARIANT, nullptr, {}, &DispCast<IEnumVARIANT>};

TInterfaceRef<IEnumVARIANT> EnumVariantOf(const Variant& Value) {
  if (Value.VarType() != varDispatch) return {};
  return Supports<IEnumVARIANT>(Value.AsDispatch());
}
