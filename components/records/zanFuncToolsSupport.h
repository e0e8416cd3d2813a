#pragma once
// The objects behind the interfaces that the factories of zanFuncTools make: each holds the
// function or method it wraps.

#include <functional>
#include <utility>

#include "components/records/zanFuncIntf.h"

using TPointerPredicateProc1 = std::function<bool(TPointerElement* Element)>;
using TPointerPredicateProc2 = std::function<bool(TPointerElement* Element, void* Data)>;
// A method bound to its object.
using TPointerActionMethod1 = std::function<void(TPointerElement* Element)>;
using TPointerActionProc2 = std::function<void(TPointerElement* Element, void* Data)>;

// Calls its function with the element; Data is not passed on.
class TPointerPredicateProcWrap1 : public TObject, public IPointerPredicate {
public:
  explicit TPointerPredicateProcWrap1(TPointerPredicateProc1 Fn) : FFn(std::move(Fn)) {}
  bool Evaluate(TPointerElement* Element, void* Data) override;

private:
  TPointerPredicateProc1 FFn;
};

class TPointerPredicateProcWrap2 : public TObject, public IPointerPredicate {
public:
  explicit TPointerPredicateProcWrap2(TPointerPredicateProc2 Fn) : FFn(std::move(Fn)) {}
  bool Evaluate(TPointerElement* Element, void* Data) override;

private:
  TPointerPredicateProc2 FFn;
};

// Calls its method on its object with the element; Data is not passed on.
class TPointerActionMethodWrap1 : public TObject, public IPointerAction {
public:
  explicit TPointerActionMethodWrap1(TPointerActionMethod1 Method) : FMethod(std::move(Method)) {}
  void Execute(TPointerElement* Element, void* Data) override;

private:
  TPointerActionMethod1 FMethod;
};

class TPointerActionProcWrap2 : public TObject, public IPointerAction {
public:
  explicit TPointerActionProcWrap2(TPointerActionProc2 Proc) : FProc(std::move(Proc)) {}
  void Execute(TPointerElement* Element, void* Data) override;

private:
  TPointerActionProc2 FProc;
};
