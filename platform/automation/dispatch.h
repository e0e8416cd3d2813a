#pragma once
// Automation objects in process: the member table of an interface (its type information), the
// reference-counted object that answers IDispatch from that table, and the caller's side of
// late binding.
//
// A member table lists the members of one interface with their fixed dispatch identifiers; a
// property's read and write are two entries that share one identifier. Each entry calls the
// interface's own C++ method, so any object that implements the interface answers late-bound
// calls alike, the server's as well as a client's own. An interface that derives from another
// names the other's table as its parent; its objects answer both tables.
//
// Errors: a member that raises fails the call (DISP_E_EXCEPTION) and the error information
// carries the exception's message, its code (the result code of an EOleSysError, else
// E_UNEXPECTED), its source (of an EOleException) and the interface's IID. The caller's helpers
// (DispInvoke) raise such a failure again as EOleException.

#include <atomic>
#include <exception>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/automation/idispatch.h"
#include "platform/automation/oleerror.h"
#include "platform/automation/variant.h"

enum class TDispKind : uint8_t { Get, Put, Method };

struct TDispMember {
  const char* Name;
  DISPID DispId;
  TDispKind Kind;
  // Arguments of a call, the new value of a property write included.
  int ParamCount;
  // Calls the member on Self, whose interface the entry belongs to; the arguments have the
  // count above.
  Variant (*Call)(IDispatch& Self, const TDispArgs& Args);
};

struct TDispInterface {
  const char* Name;
  TGUID IID;
  // The interface this one derives from (its members come after this one's own), or null.
  const TDispInterface* Parent;
  std::span<const TDispMember> Members;
  // Self's pointer of this interface for QueryInterface; null when Self does not have it.
  void* (*Cast)(IDispatch& Self);

  // The first member of this interface or its parents with that name, ignoring ASCII case.
  const TDispMember* FindName(std::string_view Name) const;
  // The member DispId of a kind Flags allows; null when none. Known tells whether the
  // identifier exists at all.
  const TDispMember* Find(DISPID DispId, uint16_t Flags, bool& Known) const;
  // True for this interface and its parents.
  bool Includes(const TGUID& Interface) const;
};

// An argument that could not be converted to the member's parameter type: the call fails with
// the conversion's code (DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW) instead of DISP_E_EXCEPTION.
class EDispArgumentError : public EOleSysError {
public:
  using EOleSysError::EOleSysError;
  const char* ClassName() const override { return "EDispArgumentError"; }
};

// ---- interface references ----------------------------------------------------------------------

// A counted reference to Object's interface I, null when Object is null or has none.
template <class I>
TInterfaceRef<I> Supports(IInterface* Object) {
  void* found = nullptr;
  if (!Object || Object->QueryInterface(I::InterfaceID, &found) != S_OK || !found) return {};
  I* intf = static_cast<I*>(found);
  TInterfaceRef<I> ref(intf);
  static_cast<IInterface*>(intf)->_Release();  // the query's own count
  return ref;
}

// ---- binding member tables to C++ methods ------------------------------------------------------

namespace disp_detail {

// How a parameter of type T is read from its variant, and what holds it during the call.
template <class T>
struct TArg;
template <>
struct TArg<int32_t> {
  using Stored = int32_t;
  static int32_t From(const Variant& V) { return V.AsInteger(); }
};
template <>
struct TArg<bool> {
  using Stored = bool;
  static bool From(const Variant& V) { return V.AsBoolean(); }
};
template <>
struct TArg<std::string_view> {
  using Stored = std::string;
  static std::string From(const Variant& V) { return V.AsString(); }
};
template <>
struct TArg<std::string> : TArg<std::string_view> {};
// A VARIANT parameter: the argument's value as it came (the value a reference refers to).
template <>
struct TArg<Variant> {
  using Stored = Variant;
  static Variant From(const Variant& V) { return V.Value(); }
};
// An object argument: the empty object or Empty give null; an object without the interface
// is a type mismatch.
template <class I>
struct TArg<TInterfaceRef<I>> {
  using Stored = TInterfaceRef<I>;
  static TInterfaceRef<I> From(const Variant& V) {
    if (V.IsEmpty()) return {};
    IDispatch* object = V.AsDispatch();
    if (!object) return {};
    TInterfaceRef<I> intf = Supports<I>(object);
    if (!intf) throw EVariantError("Interface not supported", DISP_E_TYPEMISMATCH);
    return intf;
  }
};

inline Variant ToVariant(int32_t Value) { return Variant(static_cast<int>(Value)); }
inline Variant ToVariant(int16_t Value) { return Variant::Smallint(Value); }
inline Variant ToVariant(int64_t Value) { return Variant(Value); }
inline Variant ToVariant(Variant Value) { return Value; }
inline Variant ToVariant(bool Value) { return Variant(Value); }
inline Variant ToVariant(std::string Value) { return Variant(std::move(Value)); }
template <class I>
Variant ToVariant(const TInterfaceRef<I>& Value) {
  return Variant::Dispatch(Value.Get());
}

template <auto Method>
struct TMethod;
template <class C, class R, class... A, R (C::*M)(A...)>
struct TMethod<M> {
  static constexpr int Arity = sizeof...(A);

  static Variant Call(IDispatch& Self, const TDispArgs& Args) {
    return Apply(dynamic_cast<C&>(Self), Args, std::index_sequence_for<A...>{});
  }

private:
  template <size_t... N>
  static Variant Apply(C& Object, [[maybe_unused]] const TDispArgs& Args, std::index_sequence<N...>) {
    // Every argument is converted before the member runs; a conversion failure is the
    // argument's, never the member's.
    auto stored = [&] {
      try {
        return std::tuple<typename TArg<std::remove_cvref_t<A>>::Stored...>{
            TArg<std::remove_cvref_t<A>>::From(Args[N])...};
      } catch (const EVariantError& e) {
        throw EDispArgumentError(e.Message, e.ErrCode);
      }
    }();
    (void)stored;
    if constexpr (std::is_void_v<R>) {
      (Object.*M)(std::get<N>(stored)...);
      (GiveBack<A>(Args[N], std::get<N>(stored)), ...);
      return Variant();
    } else {
      Variant result = ToVariant((Object.*M)(std::get<N>(stored)...));
      (GiveBack<A>(Args[N], std::get<N>(stored)), ...);
      return result;
    }
  }

  // A parameter by reference (a non-const reference) gives its value back to an argument that
  // the caller passed by reference.
  template <class P, class S>
  static void GiveBack([[maybe_unused]] const Variant& Arg, [[maybe_unused]] S& Value) {
    if constexpr (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>)
      Arg.SetRefValue(ToVariant(Value));
  }
};

}  // namespace disp_detail

// Table entries for the methods of an interface: a property read, a property write (the
// setter's one parameter is the new value) and a method. A parameter the method takes by
// non-const reference (int32_t&, bool&, std::string&, Variant&) is an out value: it starts as
// the argument's value and, after the call, goes back into an argument passed by reference
// (Variant::Ref); an argument passed by value keeps its value.
template <auto Getter>
constexpr TDispMember DispGet(const char* Name, DISPID DispId) {
  using M = disp_detail::TMethod<Getter>;
  return {Name, DispId, TDispKind::Get, M::Arity, &M::Call};
}
template <auto Setter>
constexpr TDispMember DispPut(const char* Name, DISPID DispId) {
  using M = disp_detail::TMethod<Setter>;
  return {Name, DispId, TDispKind::Put, M::Arity, &M::Call};
}
template <auto Method>
constexpr TDispMember DispMethod(const char* Name, DISPID DispId) {
  using M = disp_detail::TMethod<Method>;
  return {Name, DispId, TDispKind::Method, M::Arity, &M::Call};
}
// The Cast of an interface's table.
template <class I>
void* DispCast(IDispatch& Self) {
  return dynamic_cast<I*>(&Self);
}

// ---- the object --------------------------------------------------------------------------------

// An automation object that answers IDispatch from the member table it was made with. It
// starts without references; the first TInterfaceRef counts one, and the last release frees
// it. QueryInterface answers IInterface, IDispatch, the table's interface and its parents, and
// whatever GetInterface adds. Objects belong to one thread; only the count is atomic.
class TAutoIntfObject : public virtual IDispatch {
public:
  explicit TAutoIntfObject(const TDispInterface& DispIntf) : FDispIntf(&DispIntf) {}
  TAutoIntfObject(const TAutoIntfObject&) = delete;
  TAutoIntfObject& operator=(const TAutoIntfObject&) = delete;
  virtual ~TAutoIntfObject() = default;

  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;

  const TDispInterface* GetTypeInfo() override { return FDispIntf; }
  HRESULT GetIDsOfNames(std::string_view Name, DISPID& DispId) override;
  HRESULT Invoke(DISPID DispId, uint16_t Flags, const TDispArgs& Args, Variant* Result,
                 TOleErrorInfo* ErrorInfo) override;

  int32_t RefCount() const { return FRefCount.load(); }

protected:
  // The pointer of an interface beyond those of the table; null (the base) when none.
  virtual void* GetInterface(const TGUID& IID);

private:
  const TDispInterface* FDispIntf;
  std::atomic<int32_t> FRefCount{0};
};

// What a member's exception makes of its call, as Invoke answers it: DISP_E_EXCEPTION with the
// error information above (IID the interface's), or an argument error's own code.
HRESULT DescribeCallFailure(std::exception_ptr Error, const TGUID& IID, TOleErrorInfo* ErrorInfo);

// ---- the caller's side -------------------------------------------------------------------------

// Calls member DispId of Object and gives its result. A failed call raises: the failure the
// object described as EOleException, any other as EOleSysError with the system's text; a null
// Object raises EOleError "Variant does not reference an automation object".
Variant DispInvoke(IDispatch* Object, DISPID DispId, uint16_t Flags, const TDispArgs& Args = {});
// The same by member name; a name the object does not know raises EOleSysError "Method 'Name'
// not supported by automation object" with DISP_E_UNKNOWNNAME.
Variant DispInvoke(IDispatch* Object, std::string_view Name, uint16_t Flags, const TDispArgs& Args = {});
// A late-bound read (method or property), write and method call by name.
inline Variant DispGet(IDispatch* Object, std::string_view Name, const TDispArgs& Args = {}) {
  return DispInvoke(Object, Name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, Args);
}
void DispPut(IDispatch* Object, std::string_view Name, const Variant& Value);
inline Variant DispCall(IDispatch* Object, std::string_view Name, const TDispArgs& Args = {}) {
  return DispInvoke(Object, Name, DISPATCH_METHOD, Args);
}
