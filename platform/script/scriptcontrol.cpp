/*
 * Runs JScript code for the script control in a Duktape heap: AddCode compiles and runs each piece
 * of code, keeping its lines for error reports and rereading the global functions as procedures,
 * and Run calls one of them with automation values as arguments. Values cross between Variant and
 * script values through PushVariant and ToVariant, with strings converted between Windows-1252 and
 * UTF-8. Automation objects appear to scripts as proxies whose get, set and has traps ask the
 * object through GetIDsOfNames and Invoke; each proxy's target owns one counted reference, freed
 * by its finalizer. An Enumerator constructor walks automation collections and script arrays.
 * Engine errors become EOleException with JScript's numbers, after FError is filled and OnError is
 * called; the heap is made on first need once a language is set, and Reset or another language
 * discards it with all code.
 */
#include "platform/script/scriptcontrol.h"

#include <duktape.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>

#include "platform/ansicase.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/enumvariant.h"
#include "platform/script/scriptenum.h"
#include "platform/codepage.h"

// The engine's natives run C++ code between Duktape calls. Duktape reports errors by a long
// jump, which must never cross a C++ frame that still holds objects; so each native does its
// work in a function that catches everything and notes the failure here, and the error is
// raised only after that frame has gone.
namespace {

// The file name the code is compiled under; ErrorLine looks for it in an error's fileName and
// traceback to tell lines of the added code from others.
constexpr const char* kFileName = "script";
// Keys that begin with the byte 0xFF are Duktape's hidden symbols, which script code cannot create
// or enumerate; the natives keep their C++ pointers and ids under them.
constexpr const char* kHolderKey = "\xFF" "disp";
constexpr const char* kTargetKey = "\xFF" "target";
constexpr const char* kDispIdKey = "\xFF" "dispid";
constexpr const char* kNameKey = "\xFF" "name";
constexpr const char* kHandlerKey = "\xFF" "disphandler";
constexpr const char* kEnumKey = "\xFF" "enum";

// Trivially destructible, with a fixed buffer instead of a string, so it can stay alive in the
// frame that raises the script error by a long jump.
struct TNativeFailure {
  bool Failed = false;
  int32_t Code = 0;
  char Message[1024] = {0};

  void Set(std::string_view Text, int32_t ErrCode) {
    Failed = true;
    Code = ErrCode;
    // A longer text is cut: a message of 2000 bytes keeps its first 1023 and the terminating zero.
    const size_t n = std::min(Text.size(), sizeof Message - 1);
    std::memcpy(Message, Text.data(), n);
    Message[n] = 0;
  }
};

// Raises the noted failure as a script Error whose "number" is the automation code. Only
// trivially destructible values are alive here.
[[noreturn]] duk_ret_t ThrowFailure(duk_context* ctx, const TNativeFailure& Failure) {
  // The message goes through "%s" so that a percent sign in it is not read as a format.
  duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", Failure.Message);
  duk_push_int(ctx, Failure.Code);
  duk_put_prop_string(ctx, -2, "number");
  (void)duk_throw(ctx);
  std::abort();  // duk_throw does not return
}

// Runs Work and turns an exception into a noted failure: automation and variant errors keep their
// own codes, any other Exception or std::exception gets E_UNEXPECTED_HRESULT, and what() is taken
// without code-page conversion. On a failure the answer is 0 and only Failure counts; the caller
// must raise it once this frame has returned.
template <class F>
duk_ret_t Guarded(duk_context* ctx, TNativeFailure& Failure, F&& Work) {
  try {
    return Work();
  } catch (const EOleSysError& e) {
    Failure.Set(codepage::Cp1252ToUtf8(e.Message), e.ErrorCode);
  } catch (const EVariantError& e) {
    Failure.Set(codepage::Cp1252ToUtf8(e.Message), e.ErrCode);
  } catch (const Exception& e) {
    Failure.Set(codepage::Cp1252ToUtf8(e.Message), E_UNEXPECTED_HRESULT);
  } catch (const std::exception& e) {
    Failure.Set(e.what(), E_UNEXPECTED_HRESULT);
  }
  (void)ctx;
  return 0;
}

// Each native's body runs as a lambda inside Guarded, so every C++ object it made is destroyed
// before ThrowFailure leaves by Duktape's long jump.
#define VELMORA_NATIVE(Name, Body)                                   \
  duk_ret_t Name(duk_context* ctx) {                                 \
    TNativeFailure failure;                                          \
    const duk_ret_t r = Guarded(ctx, failure, [&]() -> duk_ret_t Body); \
    if (failure.Failed) ThrowFailure(ctx, failure);                  \
    return r;                                                        \
  }

// An automation object held by a script value: one counted reference, freed by the value's
// finalizer.
struct TDispHolder {
  // Made by PushDispatch and deleted by DispFinalizer, which drops this reference.
  TInterfaceRef<IDispatch> Object;
};

void PushVariant(duk_context* ctx, const Variant& Value);
Variant ToVariant(duk_context* ctx, duk_idx_t Index);

// Duktape strings are UTF-8 and the program's are Windows-1252; a value that is not a string gives
// an empty text.
std::string GetString(duk_context* ctx, duk_idx_t Index) {
  duk_size_t len = 0;
  const char* s = duk_get_lstring(ctx, Index, &len);
  return s ? codepage::Utf8ToCp1252(std::string_view(s, len)) : std::string();
}

void PushString(duk_context* ctx, std::string_view Text) {
  const std::string utf8 = codepage::Cp1252ToUtf8(Text);
  duk_push_lstring(ctx, utf8.data(), utf8.size());
}

// The holder behind a wrapped object at Index (a proxy or its target), or null.
TDispHolder* HolderOf(duk_context* ctx, duk_idx_t Index) {
  if (!duk_is_object(ctx, Index)) return nullptr;
  duk_get_prop_string(ctx, Index, kHolderKey);
  auto* holder = static_cast<TDispHolder*>(duk_get_pointer(ctx, -1));
  duk_pop(ctx);
  return holder;
}

// Finalizer of a proxy's target. The pointer is cleared before the delete, so a finalizer that
// runs again, or a later HolderOf, finds null and the holder is not deleted twice.
duk_ret_t DispFinalizer(duk_context* ctx) {
  duk_get_prop_string(ctx, 0, kHolderKey);
  auto* holder = static_cast<TDispHolder*>(duk_get_pointer(ctx, -1));
  duk_pop(ctx);
  if (holder) {
    duk_push_pointer(ctx, nullptr);
    duk_put_prop_string(ctx, 0, kHolderKey);
    delete holder;
  }
  return 0;
}

// Calls member DispId of Object; a failure raises EOleSysError with the object's description.
Variant Invoke(IDispatch* Object, DISPID DispId, uint16_t Flags, const TDispArgs& Args) {
  // Any negative HRESULT is a failure. DISP_E_EXCEPTION with a description raises that description
  // with the object's own code, or hr when that code is 0; any other failure raises the system's
  // text for hr.
  Variant result;
  TOleErrorInfo info;
  const HRESULT hr = Object->Invoke(DispId, Flags, Args, &result, &info);
  if (hr < 0) {
    if (hr == DISP_E_EXCEPTION && !info.Description.empty())
      throw EOleSysError(info.Description, info.SCode ? info.SCode : hr);
    throw EOleSysError(OleSysErrorMessage(hr), hr);
  }
  return result;
}

// Every stack value from First to the top, in order; one that cannot convert raises the type
// mismatch, so no call is made.
TDispArgs ArgsFrom(duk_context* ctx, duk_idx_t First) {
  TDispArgs args;
  const duk_idx_t top = duk_get_top(ctx);
  for (duk_idx_t i = First; i < top; ++i) args.push_back(ToVariant(ctx, i));
  return args;
}

// A method (or a property with arguments) of a wrapped object, called as a function.
VELMORA_NATIVE(DispMemberCall, {
  duk_push_current_function(ctx);
  duk_get_prop_string(ctx, -1, kDispIdKey);
  const DISPID id = duk_get_int(ctx, -1);
  duk_pop(ctx);
  duk_get_prop_string(ctx, -1, kTargetKey);
  TDispHolder* holder = HolderOf(ctx, -1);
  duk_pop_2(ctx);
  if (!holder || !holder->Object) throw EOleSysError("Object required", E_POINTER_HRESULT);
  TInterfaceRef<IDispatch> keep = holder->Object;
  const TDispArgs args = ArgsFrom(ctx, 0);
  const Variant result = Invoke(keep.Get(), id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args);
  PushVariant(ctx, result);
  return 1;
})

void PushMemberFunction(duk_context* ctx, duk_idx_t Target, DISPID Id, std::string_view Name) {
  // Normalized first, since pushing the function shifts negative indexes: a Target of -1 would
  // otherwise name the new function. The function keeps the target object, so the holder and its
  // reference live as long as the function does; DispMemberCall reads the id and target back from
  // these properties.
  Target = duk_normalize_index(ctx, Target);
  duk_push_c_function(ctx, DispMemberCall, DUK_VARARGS);
  duk_dup(ctx, Target);
  duk_put_prop_string(ctx, -2, kTargetKey);
  duk_push_int(ctx, Id);
  duk_put_prop_string(ctx, -2, kDispIdKey);
  duk_push_lstring(ctx, Name.data(), Name.size());
  duk_put_prop_string(ctx, -2, kNameKey);
}

// Proxy trap get(target, key): a property read gives its value at once, a method (or a
// property that takes arguments) a function that calls it. Unknown names read as undefined.
VELMORA_NATIVE(DispGetTrap, {
  if (duk_is_symbol(ctx, 1)) {
    // Symbol keys, including the hidden key HolderOf reads through the proxy, go straight to the
    // target, so the object is never asked about them.
    duk_dup(ctx, 1);
    duk_get_prop(ctx, 0);
    return 1;
  }
  TDispHolder* holder = HolderOf(ctx, 0);
  if (!holder || !holder->Object) return 0;
  TInterfaceRef<IDispatch> object = holder->Object;
  const std::string name = GetString(ctx, 1);
  DISPID id = 0;
  if (object->GetIDsOfNames(name, id) != S_OK) return 0;
  if (const TDispInterface* info = object->GetTypeInfo()) {
    // With a member table the kind is chosen without a call: a getter that takes no arguments and
    // is no method reads at once (obj.Count gives a number), while a getter with parameters or a
    // method gives a function (obj.Item(1) calls it).
    bool known = false;
    const TDispMember* getter = info->Find(id, DISPATCH_PROPERTYGET, known);
    const TDispMember* method = info->Find(id, DISPATCH_METHOD, known);
    if (getter && getter->ParamCount == 0 && !method) {
      PushVariant(ctx, Invoke(object.Get(), id, DISPATCH_PROPERTYGET, {}));
      return 1;
    }
    if (!getter && !method) return 0;  // write-only
    PushMemberFunction(ctx, 0, id, name);
    return 1;
  }
  // Without a member table: a property read when the object answers one, else a function.
  Variant result;
  TOleErrorInfo error;
  const HRESULT hr = object->Invoke(id, DISPATCH_PROPERTYGET, {}, &result, &error);
  if (hr >= 0) {
    // Without a table the name is tried as a property get with no arguments, and a success is the
    // value.
    PushVariant(ctx, result);
    return 1;
  }
  if (hr != DISP_E_MEMBERNOTFOUND && hr != DISP_E_BADPARAMCOUNT) {
    // Member-not-found and a bad argument count fall through to a function, since the name needs a
    // call; any other failure raises as Invoke does.
    if (hr == DISP_E_EXCEPTION && !error.Description.empty()) throw EOleSysError(error.Description, error.SCode ? error.SCode : hr);
    throw EOleSysError(OleSysErrorMessage(hr), hr);
  }
  PushMemberFunction(ctx, 0, id, name);
  return 1;
})

// Proxy trap set(target, key, value): a property write.
VELMORA_NATIVE(DispSetTrap, {
  if (duk_is_symbol(ctx, 1)) {
    // Symbol keys are stored on the target. The trap answers true so that a strict-mode assignment
    // does not raise a TypeError.
    duk_dup(ctx, 1);
    duk_dup(ctx, 2);
    duk_put_prop(ctx, 0);
    duk_push_true(ctx);
    return 1;
  }
  TDispHolder* holder = HolderOf(ctx, 0);
  if (!holder || !holder->Object) throw EOleSysError("Object required", E_POINTER_HRESULT);
  TInterfaceRef<IDispatch> object = holder->Object;
  const std::string name = GetString(ctx, 1);
  DISPID id = 0;
  if (object->GetIDsOfNames(name, id) != S_OK)
    throw EOleSysError("Object doesn't support this property or method: " + name, DISP_E_UNKNOWNNAME);
  Invoke(object.Get(), id, DISPATCH_PROPERTYPUT, {ToVariant(ctx, 2)});
  duk_push_true(ctx);
  return 1;
})

// Proxy trap has(target, key): whether the object knows the name.
VELMORA_NATIVE(DispHasTrap, {
  if (duk_is_symbol(ctx, 1)) {
    // A symbol key is looked up on the target; any other name counts when GetIDsOfNames knows it,
    // so the "in" test never calls the member.
    duk_push_boolean(ctx, duk_has_prop(ctx, 0));
    return 1;
  }
  TDispHolder* holder = HolderOf(ctx, 0);
  DISPID id = 0;
  duk_push_boolean(ctx, holder && holder->Object && holder->Object->GetIDsOfNames(GetString(ctx, 1), id) == S_OK);
  return 1;
})

void PushDispatch(duk_context* ctx, IDispatch* Object) {
  // A null object becomes script null.
  if (!Object) {
    duk_push_null(ctx);
    return;
  }
  duk_push_object(ctx);  // the proxy's target, which owns the reference
  // A new holder for each push: one object pushed twice gives two proxies, each with its own
  // holder and finalizer.
  auto* holder = new TDispHolder{TInterfaceRef<IDispatch>(Object)};
  duk_push_pointer(ctx, holder);
  duk_put_prop_string(ctx, -2, kHolderKey);
  // The finalizer goes on the target, which the proxy and any member function keep alive; Duktape
  // runs it once the target is unreachable.
  duk_push_c_function(ctx, DispFinalizer, 1);
  duk_set_finalizer(ctx, -2);
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kHandlerKey);
  duk_remove(ctx, -2);
  // Pops the target and the handler from the stash and leaves the proxy; every proxy shares the
  // one handler DefineDispatchHandler made.
  duk_push_proxy(ctx, 0);
}

// Reads the parts through the Date's own local-time getters. getMonth counts from 0, hence the +1
// below; a date whose getter gives NaN, such as new Date("x"), raises "Invalid date".
double OleDateFromParts(duk_context* ctx, duk_idx_t Index) {
  Index = duk_normalize_index(ctx, Index);
  const char* getters[] = {"getFullYear", "getMonth", "getDate", "getHours", "getMinutes", "getSeconds",
                           "getMilliseconds"};
  int parts[7] = {0};
  for (int i = 0; i < 7; ++i) {
    duk_push_string(ctx, getters[i]);
    // Protected: a script may have replaced the getter with one that throws.
    const bool ok = duk_pcall_prop(ctx, Index, 0) == DUK_EXEC_SUCCESS;
    // A failed call leaves its error where the result would be; the pop removes either.
    const double v = ok ? duk_get_number(ctx, -1) : NAN;
    duk_pop(ctx);
    if (!std::isfinite(v)) throw EVariantError("Invalid date", DISP_E_TYPEMISMATCH);
    parts[i] = static_cast<int>(v);
  }
  return EncodeOleDate(parts[0], parts[1] + 1, parts[2], parts[3], parts[4], parts[5], parts[6]);
}

void PushVariant(duk_context* ctx, const Variant& Value) {
  const Variant v = Value.Value();
  const uint16_t type = v.VarType();
  switch (type) {
    case varEmpty:
      duk_push_undefined(ctx);
      return;
    case varNull:
      duk_push_null(ctx);
      return;
    // Every numeric type becomes a script number, which is a double.
    case varSmallint:
    case varInteger:
    case varByte:
    case varInt64:
    case varDouble:
      duk_push_number(ctx, v.AsDouble());
      return;
    case varBoolean:
      duk_push_boolean(ctx, v.AsBoolean());
      return;
    case varOleStr:
      PushString(ctx, v.AsString());
      return;
    case varDate: {
      const TOleDateParts p = DecodeOleDate(v.AsDate());
      duk_get_global_string(ctx, "Date");
      // Script months count from 0; the seven-argument Date constructor reads the parts as local
      // time, as OleDateFromParts reads them back.
      const int parts[7] = {p.Year, p.Month - 1, p.Day, p.Hour, p.Minute, p.Second, p.MSec};
      for (int part : parts) duk_push_int(ctx, part);
      duk_new(ctx, 7);
      return;
    }
    case varDispatch:
      PushDispatch(ctx, v.AsDispatch());
      return;
    // Arrays of variants convert element by element, nesting as deep as the variants do; byte
    // arrays become arrays of numbers from 0 to 255.
    case varArray | varVariant: {
      const std::vector<Variant>& items = v.AsArray();
      duk_push_array(ctx);
      for (size_t i = 0; i < items.size(); ++i) {
        PushVariant(ctx, items[i]);
        duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
      }
      return;
    }
    case varArray | varByte: {
      const std::string& bytes = v.AsBytes();
      duk_push_array(ctx);
      for (size_t i = 0; i < bytes.size(); ++i) {
        duk_push_int(ctx, static_cast<unsigned char>(bytes[i]));
        duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
      }
      return;
    }
    default:
      throw EVariantError("Variable uses an Automation type not supported in JScript", DISP_E_TYPEMISMATCH);
  }
}

bool IsDateObject(duk_context* ctx, duk_idx_t Index) {
  // Normalized because pushing Date shifts negative indexes; the test uses whatever Date the
  // global object holds at the time.
  Index = duk_normalize_index(ctx, Index);
  duk_get_global_string(ctx, "Date");
  const bool is = duk_instanceof(ctx, Index, -1);
  duk_pop(ctx);
  return is;
}

Variant ToVariant(duk_context* ctx, duk_idx_t Index) {
  Index = duk_normalize_index(ctx, Index);
  switch (duk_get_type(ctx, Index)) {
    case DUK_TYPE_NONE:
    case DUK_TYPE_UNDEFINED:
      return Variant();
    case DUK_TYPE_NULL:
      return Variant::Null();
    case DUK_TYPE_BOOLEAN:
      return Variant(static_cast<bool>(duk_get_boolean(ctx, Index)));
    case DUK_TYPE_NUMBER: {
      // A whole number in the int32 range becomes an integer variant and anything else a double: 3
      // gives int 3, 1.5 and 2147483648 give doubles, and -0 stays a double so its sign is kept.
      const double d = duk_get_number(ctx, Index);
      if (std::trunc(d) == d && d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max() &&
          !(d == 0 && std::signbit(d)))
        return Variant(static_cast<int>(d));
      return Variant(d);
    }
    case DUK_TYPE_STRING:
      return Variant(GetString(ctx, Index));
    case DUK_TYPE_OBJECT: {
      // A wrapped automation object, proxy or target, hands back its object; arrays convert
      // element by element, holes reading as empty. Functions and other objects fall to the type
      // mismatch below.
      if (TDispHolder* holder = HolderOf(ctx, Index)) return Variant::Dispatch(holder->Object.Get());
      if (duk_is_array(ctx, Index)) {
        std::vector<Variant> items;
        const duk_size_t n = duk_get_length(ctx, Index);
        for (duk_size_t i = 0; i < n; ++i) {
          duk_get_prop_index(ctx, Index, static_cast<duk_uarridx_t>(i));
          items.push_back(ToVariant(ctx, -1));
          duk_pop(ctx);
        }
        return Variant::Array(std::move(items));
      }
      if (IsDateObject(ctx, Index)) return Variant::Date(OleDateFromParts(ctx, Index));
      break;
    }
    default:
      break;
  }
  throw EVariantError("Type mismatch: the value cannot be handed to an automation object", DISP_E_TYPEMISMATCH);
}

// ---- Enumerator ------------------------------------------------------------------------------

// What `new Enumerator(x)` walks: an automation collection through the enumerator its _NewEnum
// gives, or the elements of a script array.
struct TEnumState {
  // Holds the collection for as long as the enumerator lives; Walk is set only for a collection,
  // Items only for an array.
  TInterfaceRef<IDispatch> Collection;
  std::unique_ptr<IScriptEnumWalk> Walk;
  // Copied at construction, so later changes to the script array are not seen.
  std::vector<Variant> Items;  // of an array
  size_t Index = 0;
  bool HasCurrent = false;
  Variant Current;

  // Puts the next element in Current, or at the end makes HasCurrent false and Current empty.
  void Fetch() {
    if (Walk) {
      HasCurrent = Walk->Next(Current);
      if (!HasCurrent) Current = Variant();
    } else {
      HasCurrent = Index < Items.size();
      Current = HasCurrent ? Items[Index] : Variant();
    }
  }
  // Rewinds to the first element; an enumerator of nothing is at its end at once.
  void MoveFirst() {
    if (Walk) Walk->Reset();
    Index = 0;
    Fetch();
  }
  void MoveNext() {
    // At the end MoveNext does nothing. For [a, b]: construction gives a, moveNext gives b, the
    // next moveNext reaches the end (atEnd true), and further ones leave it there.
    if (!HasCurrent) return;
    if (!Walk) ++Index;
    Fetch();
  }
};

// Clears the pointer before the delete, as DispFinalizer does.
duk_ret_t EnumFinalizer(duk_context* ctx) {
  duk_get_prop_string(ctx, 0, kEnumKey);
  auto* state = static_cast<TEnumState*>(duk_get_pointer(ctx, -1));
  duk_pop(ctx);
  if (state) {
    duk_push_pointer(ctx, nullptr);
    duk_put_prop_string(ctx, 0, kEnumKey);
    delete state;
  }
  return 0;
}

TEnumState* EnumOfThis(duk_context* ctx) {
  // This must be an object made by new Enumerator; any other, the prototype itself included, has
  // no state and raises.
  duk_push_this(ctx);
  duk_get_prop_string(ctx, -1, kEnumKey);
  auto* state = static_cast<TEnumState*>(duk_get_pointer(ctx, -1));
  duk_pop_2(ctx);
  if (!state) throw EOleSysError("Enumerator object expected", DISP_E_TYPEMISMATCH);
  return state;
}

VELMORA_NATIVE(EnumAtEnd, {
  duk_push_boolean(ctx, !EnumOfThis(ctx)->HasCurrent);
  return 1;
})
VELMORA_NATIVE(EnumItem, {
  PushVariant(ctx, EnumOfThis(ctx)->Current);
  return 1;
})
VELMORA_NATIVE(EnumMoveNext, {
  EnumOfThis(ctx)->MoveNext();
  return 0;
})
VELMORA_NATIVE(EnumMoveFirst, {
  EnumOfThis(ctx)->MoveFirst();
  return 0;
})

VELMORA_NATIVE(EnumConstruct, {
  if (!duk_is_constructor_call(ctx)) throw EOleSysError("Enumerator must be called with new", DISP_E_TYPEMISMATCH);
  auto state = std::make_unique<TEnumState>();
  if (duk_get_top(ctx) > 0 && !duk_is_undefined(ctx, 0)) {
    // Asks the collection for its _NewEnum member, and an answer OpenScriptEnumWalk cannot walk
    // raises. The state stays owned by the unique_ptr until its release, so any raise here frees
    // it.
    if (TDispHolder* holder = HolderOf(ctx, 0)) {
      state->Collection = holder->Object;
      const Variant e = Invoke(state->Collection.Get(), DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {});
      state->Walk = OpenScriptEnumWalk(e);
      if (!state->Walk) throw EOleSysError("Object doesn't support this property or method", DISP_E_TYPEMISMATCH);
    } else if (duk_is_array(ctx, 0)) {
      state->Items = ToVariant(ctx, 0).AsArray();
    } else {
      throw EOleSysError("Object is not a collection", DISP_E_TYPEMISMATCH);
    }
  }
  state->MoveFirst();
  duk_push_this(ctx);
  duk_push_pointer(ctx, state.release());
  duk_put_prop_string(ctx, -2, kEnumKey);
  duk_push_c_function(ctx, EnumFinalizer, 1);
  duk_set_finalizer(ctx, -2);
  return 0;
})

void DefineEnumerator(duk_context* ctx) {
  // Stack [constructor, prototype]: the methods go on the prototype, which then becomes the
  // constructor's prototype property.
  duk_push_c_function(ctx, EnumConstruct, DUK_VARARGS);
  duk_push_object(ctx);  // prototype
  const struct {
    const char* Name;
    duk_c_function Fn;
  } methods[] = {{"atEnd", EnumAtEnd}, {"item", EnumItem}, {"moveNext", EnumMoveNext}, {"moveFirst", EnumMoveFirst}};
  for (const auto& m : methods) {
    duk_push_c_function(ctx, m.Fn, 0);
    duk_put_prop_string(ctx, -2, m.Name);
  }
  duk_put_prop_string(ctx, -2, "prototype");
  // Not enumerable, so it is never taken for a procedure of the code.
  duk_push_global_object(ctx);
  // Stack [constructor, global]; the dup copies the constructor as the value. The flags make it
  // writable and configurable but not enumerable, and the final pop_2 leaves the stack as it was.
  duk_push_string(ctx, "Enumerator");
  duk_dup(ctx, -3);
  duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_CONFIGURABLE);
  duk_pop_2(ctx);
}

void DefineDispatchHandler(duk_context* ctx) {
  // The one proxy handler, kept in the global stash, which script code cannot reach, so no script
  // can change the traps. The counts match the traps' arguments: get(target, key, receiver),
  // set(target, key, value, receiver), has(target, key).
  duk_push_global_stash(ctx);
  duk_push_object(ctx);
  duk_push_c_function(ctx, DispGetTrap, 3);
  duk_put_prop_string(ctx, -2, "get");
  duk_push_c_function(ctx, DispSetTrap, 4);
  duk_put_prop_string(ctx, -2, "set");
  duk_push_c_function(ctx, DispHasTrap, 2);
  duk_put_prop_string(ctx, -2, "has");
  duk_put_prop_string(ctx, -2, kHandlerKey);
  duk_pop(ctx);
}

void FatalHandler(void*, const char* Message) {
  // Duktape's fatal handler must not return, so the process ends after the message.
  std::fprintf(stderr, "script engine: fatal error: %s\n", Message ? Message : "");
  std::abort();
}

// The 1-based line of the script code an error comes from: its own line when it was made in
// the code, else the innermost frame of the code in its traceback; 0 when none.
int ErrorLine(duk_context* ctx, duk_idx_t Error) {
  // An error made in the code has fileName "script" and its own lineNumber. One raised by a native
  // through ThrowFailure or by a built-in carries another file, so the first "(script:" in the
  // traceback gives the line: a traceback holding "(script:12" answers 12.
  Error = duk_normalize_index(ctx, Error);
  if (!duk_is_object(ctx, Error)) return 0;
  duk_get_prop_string(ctx, Error, "fileName");
  const bool ours = duk_is_string(ctx, -1) && std::strcmp(duk_get_string(ctx, -1), kFileName) == 0;
  duk_pop(ctx);
  if (ours) {
    duk_get_prop_string(ctx, Error, "lineNumber");
    const int line = duk_is_number(ctx, -1) ? duk_get_int(ctx, -1) : 0;
    duk_pop(ctx);
    if (line > 0) return line;
  }
  duk_get_prop_string(ctx, Error, "stack");
  std::string stack = duk_is_string(ctx, -1) ? duk_get_string(ctx, -1) : "";
  duk_pop(ctx);
  const std::string marker = std::string("(") + kFileName + ":";
  const size_t at = stack.find(marker);
  if (at == std::string::npos) return 0;
  return std::atoi(stack.c_str() + at + marker.size());
}

// The engine's message without its own " (line N)" note, which the Error object gives apart.
std::string StripLineNote(std::string Message) {
  const size_t at = Message.rfind(" (line ");
  if (at != std::string::npos && !Message.empty() && Message.back() == ')') Message.erase(at);
  return Message;
}

}  // namespace

// ---- the engine -------------------------------------------------------------------------------

struct TScriptControl::TEngine {
  duk_context* Ctx = nullptr;

  TEngine() {
    // Default allocator; the dispatch handler and Enumerator exist before any code runs.
    Ctx = duk_create_heap(nullptr, nullptr, nullptr, nullptr, FatalHandler);
    if (!Ctx) throw EOleException("The script engine could not be started", SCRIPT_E_LANGUAGE, "JScript");
    DefineDispatchHandler(Ctx);
    DefineEnumerator(Ctx);
  }
  ~TEngine() {
    // Destroying the heap runs every finalizer, so every object reference is released.
    if (Ctx) duk_destroy_heap(Ctx);
  }
};

namespace {

struct TRunContext {
  // Points at Run's arguments, which outlive the safe call.
  const std::vector<Variant>* Args;
  const std::string* Name;
  Variant Result;
  TNativeFailure Failure;
};

// Called under duk_safe_call: [function] -> [result]. Pushing the arguments converts them;
// a failure is noted and raised as a script error before any call.
duk_ret_t RunSafely(duk_context* ctx, void* Data) {
  // On entry the stack holds the procedure, the one value duk_safe_call was given. A conversion
  // failure raises a script error here, which duk_safe_call catches like an error of the call
  // itself, so Run handles both alike.
  auto* run = static_cast<TRunContext*>(Data);
  duk_int_t count = 0;
  Guarded(ctx, run->Failure, [&]() -> duk_ret_t {
    for (const Variant& arg : *run->Args) {
      PushVariant(ctx, arg);
      ++count;
    }
    return 0;
  });
  if (run->Failure.Failed) ThrowFailure(ctx, run->Failure);
  duk_call(ctx, count);
  return 1;
}

}  // namespace

TScriptControl::TScriptControl() = default;
TScriptControl::~TScriptControl() = default;

void TScriptControl::SetLanguage(std::string_view Language) {
  // Only JScript, as AnsiSameText compares. Any other name drops the engine, the code and the
  // language, so later AddCode and Run raise the no-language error.
  if (!AnsiSameText(std::string(Language), "JScript")) {
    FEngine.reset();
    FLanguage.clear();
    FLines.clear();
    FProcedures.clear();
    throw EOleException("Scripting language \"" + std::string(Language) + "\" is not available", SCRIPT_E_LANGUAGE,
                        "ScriptControl");
  }
  // Choosing JScript again also resets, discarding all code added so far.
  FLanguage = "JScript";
  Reset();
}

void TScriptControl::NeedEngine(const char* What) {
  // The heap is made on first need after a language is set, so a control whose code never runs
  // starts none.
  if (FLanguage.empty())
    throw EOleException(std::string("The script control has no language: ") + What + " is not possible",
                        SCRIPT_E_NOLANGUAGE, "ScriptControl");
  if (!FEngine) FEngine = std::make_unique<TEngine>();
}

void TScriptControl::Reset() {
  // The old heap goes first; destroying it runs the finalizers and so releases every automation
  // object scripts held.
  FEngine.reset();
  FLines.clear();
  FProcedures.clear();
  if (!FLanguage.empty()) FEngine = std::make_unique<TEngine>();
}

void TScriptControl::RaiseEngineError(bool Compiling) {
  // Expects the thrown value at the stack top and pops it. A number on the error is kept
  // (ThrowFailure puts a native's automation code there); otherwise JScript's number for the kind
  // is used.
  duk_context* ctx = FEngine->Ctx;
  FError.Clear();
  std::string name;
  std::string message;
  int32_t number = 0;
  if (duk_is_error(ctx, -1)) {
    duk_get_prop_string(ctx, -1, "name");
    name = duk_is_string(ctx, -1) ? duk_get_string(ctx, -1) : "";
    duk_pop(ctx);
    duk_get_prop_string(ctx, -1, "message");
    message = duk_is_string(ctx, -1) ? duk_get_string(ctx, -1) : "";
    duk_pop(ctx);
    duk_get_prop_string(ctx, -1, "number");
    if (duk_is_number(ctx, -1)) number = static_cast<int32_t>(duk_get_number(ctx, -1));
    duk_pop(ctx);
  } else {
    message = duk_safe_to_string(ctx, -1);
  }
  FError.Line = ErrorLine(ctx, -1);
  duk_pop(ctx);

  const bool syntax = name == "SyntaxError";
  if (number == 0) {
    // The numbers JScript gives these kinds of error.
    if (syntax) number = 1002;
    else if (name == "ReferenceError") number = 5009;
    else if (name == "TypeError") number = 5007;
    else if (name == "RangeError") number = 5029;
    else number = 5022;
  }
  FError.Number = number;
  FError.Description = codepage::Utf8ToCp1252(StripLineNote(message.empty() ? name : message));
  // A thrown value that is no Error object counts as a compilation error while compiling: AddCode
  // of "throw 'x'" gives 5022 from "JScript compilation error".
  FError.Source = syntax || (Compiling && name.empty()) ? "JScript compilation error" : "JScript runtime error";
  // The source text is set only when the line falls within the lines added so far.
  if (FError.Line > 0 && static_cast<size_t>(FError.Line) <= FLines.size()) FError.Text = FLines[FError.Line - 1];
  // OnError runs before the raise, with FError already filled.
  if (OnError) OnError();
  throw EOleException(FError.Description, number, FError.Source);
}

void TScriptControl::AddCode(std::string_view Code) {
  NeedEngine("AddCode");
  duk_context* ctx = FEngine->Ctx;
  // Lines as the error's source text; the code counts lines from the first added.
  size_t start = 0;
  // Splits at "\n" and drops a trailing "\r"; the loop runs while start <= size, so empty code or
  // a final newline still adds one empty line, as the newline count below expects.
  while (start <= Code.size()) {
    size_t end = Code.find('\n', start);
    if (end == std::string_view::npos) end = Code.size();
    std::string line(Code.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    FLines.push_back(std::move(line));
    if (end == Code.size()) break;
    start = end + 1;
  }
  // Earlier code is compiled apart; leading blank lines keep this code's lines counted from
  // the first line added.
  std::string utf8 = std::string(FLines.size() - (std::count(Code.begin(), Code.end(), '\n') + 1), '\n') +
                     codepage::Cp1252ToUtf8(Code);
  duk_push_string(ctx, kFileName);
  // A compile error or an error of the top-level code raises through RaiseEngineError, which pops
  // it; the code's lines stay in FLines.
  if (duk_pcompile_lstring_filename(ctx, 0, utf8.data(), utf8.size()) != 0) RaiseEngineError(true);
  // Running the code once defines its functions as globals.
  if (duk_pcall(ctx, 0) != 0) RaiseEngineError(true);
  duk_pop(ctx);
  ReadProcedures();
}

void TScriptControl::ReadProcedures() {
  duk_context* ctx = FEngine->Ctx;
  // Rebuilt after each AddCode from every own enumerable function of the global object, whether
  // from code added so far or assigned by a script; built-ins and Enumerator are not enumerable
  // and so not listed.
  FProcedures.clear();
  duk_push_global_object(ctx);
  duk_enum(ctx, -1, DUK_ENUM_OWN_PROPERTIES_ONLY);
  while (duk_next(ctx, -1, 1)) {
    if (duk_is_function(ctx, -1)) {
      TScriptProcedure proc;
      duk_size_t len = 0;
      const char* key = duk_get_lstring(ctx, -2, &len);
      proc.Name = codepage::Utf8ToCp1252(std::string_view(key ? key : "", len));
      duk_get_prop_string(ctx, -1, "length");
      // The function's length, its count of declared parameters.
      proc.NumArgs = duk_get_int(ctx, -1);
      duk_pop(ctx);
      proc.HasReturnValue = true;
      FProcedures.push_back(std::move(proc));
    }
    duk_pop_2(ctx);
  }
  // Pops the enumerator and the global object.
  duk_pop_2(ctx);
}

Variant TScriptControl::Run(std::string_view ProcedureName, const std::vector<Variant>& Args) {
  NeedEngine("Run");
  duk_context* ctx = FEngine->Ctx;
  const std::string name(ProcedureName);
  const std::string utf8 = codepage::Cp1252ToUtf8(name);
  duk_push_global_object(ctx);
  // A missing name and a global that is no function both give the no-procedure error.
  const bool found = duk_get_prop_lstring(ctx, -1, utf8.data(), utf8.size()) && duk_is_function(ctx, -1);
  duk_remove(ctx, -2);
  if (!found) {
    duk_pop(ctx);
    throw EOleException("Procedure \"" + name + "\" is not defined", SCRIPT_E_NOPROCEDURE, "ScriptControl");
  }
  TRunContext run{&Args, &name, Variant(), {}};
  // Takes the function as its one argument and leaves one value: the result, or the error for
  // RaiseEngineError to pop.
  if (duk_safe_call(ctx, RunSafely, &run, 1, 1) != 0) RaiseEngineError(false);
  Variant result;
  TNativeFailure failure;
  // Guarded keeps a conversion error from escaping as a C++ exception; the script value is popped
  // either way.
  Guarded(ctx, failure, [&]() -> duk_ret_t {
    result = ToVariant(ctx, -1);
    return 0;
  });
  duk_pop(ctx);
  // A result that does not convert (a script object) is no result.
  return failure.Failed ? Variant() : result;
}
