/*
 * Carries out the member-table lookups, the reference-counted object and the caller's late-binding
 * helpers. A call by name goes through GetIDsOfNames to a DISPID. Invoke then checks the flags,
 * finds an entry of a matching kind, checks the parameter count and runs the entry.
 * DescribeCallFailure turns any exception into a result code with error information, and
 * DispInvoke raises a failing code again as an exception.
 */
#include "platform/automation/dispatch.h"

#include <new>

#include "platform/ansicase.h"

// ---- TDispInterface ----------------------------------------------------------------------------

const TDispMember* TDispInterface::FindName(std::string_view Name) const {
  // This table is searched before each parent's, so a derived interface's member hides a parent's
  // member of the same name.
  for (const TDispInterface* intf = this; intf; intf = intf->Parent)
    for (const TDispMember& member : intf->Members)
      if (AsciiSameText(member.Name, Name)) return &member;
  return nullptr;
}

const TDispMember* TDispInterface::Find(DISPID DispId, uint16_t Flags, bool& Known) const {
  Known = false;
  for (const TDispInterface* intf = this; intf; intf = intf->Parent)
    for (const TDispMember& member : intf->Members) {
      if (member.DispId != DispId) continue;
      Known = true;
      // A Get entry matches only DISPATCH_PROPERTYGET, a Put only DISPATCH_PROPERTYPUT, and a
      // Method only DISPATCH_METHOD; so DispGet's METHOD|PROPERTYGET reaches either a getter or a
      // method of that DispId.
      const uint16_t wanted = member.Kind == TDispKind::Get   ? DISPATCH_PROPERTYGET
                              : member.Kind == TDispKind::Put ? DISPATCH_PROPERTYPUT
                                                              : DISPATCH_METHOD;
      // A property's read and write share one DispId, so an entry of the wrong kind is skipped and
      // the search goes on to the next.
      if (Flags & wanted) return &member;
    }
  return nullptr;
}

bool TDispInterface::Includes(const TGUID& Interface) const {
  for (const TDispInterface* intf = this; intf; intf = intf->Parent)
    if (intf->IID == Interface) return true;
  return false;
}

// ---- TAutoIntfObject ---------------------------------------------------------------------------

HRESULT TAutoIntfObject::QueryInterface(const TGUID& IID, void** Obj) {
  if (!Obj) return E_POINTER_HRESULT;
  void* found = nullptr;
  IDispatch& self = *this;
  if (IID == IID_IInterface) {
    found = static_cast<IInterface*>(&self);
  } else if (IID == IID_IDispatch) {
    found = &self;
  } else {
    // The table's interface and its parents answer through their Cast; GetInterface is asked only
    // when none of them has the IID.
    for (const TDispInterface* intf = FDispIntf; intf && !found; intf = intf->Parent)
      if (intf->IID == IID) found = intf->Cast(self);
    if (!found) found = GetInterface(IID);
  }
  *Obj = found;
  if (!found) return E_NOINTERFACE;
  _AddRef();
  return S_OK;
}

int32_t TAutoIntfObject::_AddRef() { return FRefCount.fetch_add(1) + 1; }

int32_t TAutoIntfObject::_Release() {
  const int32_t count = FRefCount.fetch_sub(1) - 1;
  // fetch_sub returns the old value, so a count of 1 becomes 0 here and the object deletes itself.
  if (count == 0) delete this;
  return count;
}

void* TAutoIntfObject::GetInterface(const TGUID&) { return nullptr; }

HRESULT TAutoIntfObject::GetIDsOfNames(std::string_view Name, DISPID& DispId) {
  const TDispMember* member = FDispIntf->FindName(Name);
  if (!member) return DISP_E_UNKNOWNNAME;
  DispId = member->DispId;
  return S_OK;
}

HRESULT TAutoIntfObject::Invoke(DISPID DispId, uint16_t Flags, const TDispArgs& Args, Variant* Result,
                                TOleErrorInfo* ErrorInfo) {
  // Flags that ask for no kind of call would otherwise match whatever member comes first.
  if (!ValidDispatchFlags(Flags)) return DISP_E_TYPEMISMATCH;
  bool known = false;
  const TDispMember* member = FDispIntf->Find(DispId, Flags, known);
  if (!member) return DISP_E_MEMBERNOTFOUND;
  // The count must match exactly: a member of 2 parameters called with 1 or 3 arguments fails
  // before any argument is converted.
  if (static_cast<int>(Args.size()) != member->ParamCount) return DISP_E_BADPARAMCOUNT;

  // The object may lose its last other reference during the call; it lives until the end.
  TInterfaceRef<IDispatch> keep(this);
  try {
    Variant value = member->Call(*this, Args);
    // Result may be null when the caller wants no value; the member still runs and its value is
    // dropped.
    if (Result) *Result = std::move(value);
    return S_OK;
  } catch (...) {
    return DescribeCallFailure(std::current_exception(), FDispIntf->IID, ErrorInfo);
  }
}

HRESULT DescribeCallFailure(std::exception_ptr Error, const TGUID& IID, TOleErrorInfo* ErrorInfo) {
  auto describe = [&](int32_t code, const std::string& text, const std::string& source) {
    if (!ErrorInfo) return;
    *ErrorInfo = TOleErrorInfo{};
    ErrorInfo->SCode = code;
    ErrorInfo->Description = text;
    ErrorInfo->Source = source;
    ErrorInfo->IID = IID;
  };
  try {
    std::rethrow_exception(Error);
  } catch (const EDispArgumentError& e) {
    describe(e.ErrorCode, e.Message, "");
    return e.ErrorCode;
  } catch (const EOleException& e) {
    describe(e.ErrorCode, e.Message, e.Source);
  } catch (const EOleSysError& e) {
    describe(e.ErrorCode, e.Message, "");
  } catch (const std::bad_alloc&) {
    // Caught before std::exception so that the text is fixed, not the library's what().
    describe(E_UNEXPECTED_HRESULT, "Out of memory", "");
  } catch (const std::exception& e) {
    describe(E_UNEXPECTED_HRESULT, e.what(), "");
  } catch (...) {
    describe(E_UNEXPECTED_HRESULT, OleSysErrorMessage(E_UNEXPECTED_HRESULT), "");
  }
  return DISP_E_EXCEPTION;
}

// ---- the caller's side -------------------------------------------------------------------------

Variant DispInvoke(IDispatch* Object, DISPID DispId, uint16_t Flags, const TDispArgs& Args) {
  if (!Object) throw EOleError("Variant does not reference an automation object");
  Variant result;
  TOleErrorInfo info;
  const HRESULT hr = Object->Invoke(DispId, Flags, Args, &result, &info);
  // Only negative codes are failures; a positive success code such as S_FALSE still returns the
  // result.
  if (hr < 0) RaiseOleError(hr, info);
  return result;
}

Variant DispInvoke(IDispatch* Object, std::string_view Name, uint16_t Flags, const TDispArgs& Args) {
  if (!Object) throw EOleError("Variant does not reference an automation object");
  DISPID id = 0;
  // Any answer but S_OK from GetIDsOfNames is raised as an unknown name, whatever code the object
  // gave.
  if (Object->GetIDsOfNames(Name, id) != S_OK)
    throw EOleSysError("Method '" + std::string(Name) + "' not supported by automation object", DISP_E_UNKNOWNNAME);
  return DispInvoke(Object, id, Flags, Args);
}

void DispPut(IDispatch* Object, std::string_view Name, const Variant& Value) {
  // The new value is the single argument, which matches the parameter count of a one-parameter
  // setter's Put entry.
  DispInvoke(Object, Name, DISPATCH_PROPERTYPUT, TDispArgs{Value});
}
