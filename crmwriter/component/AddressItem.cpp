/*
 * Exposes one address row to late-bound callers. GetIDsOfNames turns "Add", "clear" or a column
 * name into a dispatch id, and Invoke runs that call on the row. Any exception a call raises
 * becomes DISP_E_EXCEPTION, with ErrorInfo filled in when the caller passed one. The object counts
 * its own references and deletes itself when the last one is released.
 */
#include "crmwriter/component/AddressItem.h"

#include <new>

#include "platform/ansicase.h"

namespace Dravik {

namespace {

// Method ids sit below kPropertyBase, so Add and clear can never take a column's id.
constexpr DISPID kAdd = 1;
constexpr DISPID kClear = 2;
// A property's identifier: its column's number after this base.
constexpr DISPID kPropertyBase = 100;

}  // namespace

HRESULT TAddressItem::QueryInterface(const TGUID& IID, void** Obj) {
  if (!Obj) return E_POINTER_HRESULT;
  *Obj = nullptr;
  IDispatch& self = *this;
  if (IID == IID_IInterface) *Obj = static_cast<IInterface*>(&self);
  else if (IID == IID_IDispatch) *Obj = &self;
  if (!*Obj) return E_NOINTERFACE;
  _AddRef();
  return S_OK;
}

// The count is read before any delete, so the returned value stays usable after delete this; the
// object itself must not be touched again.
int32_t TAddressItem::_Release() {
  const int32_t count = --FRefCount;
  if (count == 0) delete this;
  return count;
}

// Add and clear are compared case-insensitively. A column name maps to kPropertyBase plus its
// column, so column 3 gets 103. A name the row lacks is DISP_E_UNKNOWNNAME.
HRESULT TAddressItem::GetIDsOfNames(std::string_view Name, DISPID& DispId) {
  if (AsciiSameText(Name, "Add")) DispId = kAdd;
  else if (AsciiSameText(Name, "clear")) DispId = kClear;
  else if (const int column = FRow->IndexOfProperty(Name); column >= 0) DispId = kPropertyBase + column;
  else return DISP_E_UNKNOWNNAME;
  return S_OK;
}

HRESULT TAddressItem::Invoke(DISPID DispId, uint16_t Flags, const TDispArgs& Args, Variant* Result,
                             TOleErrorInfo* ErrorInfo) {
  // Holds a reference for the length of the call. A call that drops the caller's last reference
  // therefore cannot delete the object while Invoke still uses FRow.
  TInterfaceRef<IDispatch> keep(this);
  try {
    Variant value;
    if (DispId == kAdd && (Flags & DISPATCH_METHOD)) {
      if (Args.size() != 1) return DISP_E_BADPARAMCOUNT;
      value = Variant(FRow->Add(Args[0].AsBoolean()));
    } else if (DispId == kClear && (Flags & DISPATCH_METHOD)) {
      if (!Args.empty()) return DISP_E_BADPARAMCOUNT;
      FRow->clear();
    } else if (DispId >= kPropertyBase && DispId < kPropertyBase + FRow->Table().Count()) {
      const int column = DispId - kPropertyBase;
      if (Flags & DISPATCH_PROPERTYPUT) {
        if (Args.size() != 1) return DISP_E_BADPARAMCOUNT;
        // A text column takes the value's text form; a value without one (Null) fails.
        if (FRow->Table().Column(column).Kind == TSlxKind::Text) FRow->SetPropertyValue(column, Variant(Args[0].AsString()));
        else FRow->SetPropertyValue(column, Args[0]);
      } else if (Flags & DISPATCH_PROPERTYGET) {
        if (!Args.empty()) return DISP_E_BADPARAMCOUNT;
        value = FRow->PropertyValue(column);
      } else {
        return DISP_E_MEMBERNOTFOUND;
      }
    } else {
      return DISP_E_MEMBERNOTFOUND;
    }
    // Clear and a put leave value empty, so the caller gets an empty Variant.
    if (Result) *Result = std::move(value);
    return S_OK;
  } catch (const EOleSysError& e) {
    if (ErrorInfo) {
      *ErrorInfo = TOleErrorInfo{};
      ErrorInfo->SCode = e.ErrorCode;
      ErrorInfo->Description = e.Message;
      if (const auto* ole = dynamic_cast<const EOleException*>(&e)) ErrorInfo->Source = ole->Source;
    }
  } catch (const Exception& e) {
    if (ErrorInfo) {
      *ErrorInfo = TOleErrorInfo{};
      ErrorInfo->SCode = E_UNEXPECTED_HRESULT;
      ErrorInfo->Description = e.Message;
    }
  } catch (const std::exception& e) {
    if (ErrorInfo) {
      *ErrorInfo = TOleErrorInfo{};
      ErrorInfo->SCode = E_UNEXPECTED_HRESULT;
      ErrorInfo->Description = e.what();
    }
  }
  return DISP_E_EXCEPTION;
}

}  // namespace Dravik
