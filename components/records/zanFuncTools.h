#pragma once
// Walks over plain pointer lists with a predicate or an action: visit every item, count the
// matches, find the first match; and the factories that wrap functions and methods as
// predicates and actions.

#include "components/records/zanFuncIntf.h"
#include "components/records/zanFuncToolsSupport.h"

// A predicate over the element alone; it never sees the walk's Data.
IPointerPredicatePtr MakePointerPredicate(TPointerPredicateProc1 Fn);
// A predicate that is handed the walk's Data.
IPointerPredicatePtr MakePointerPredicate2(TPointerPredicateProc2 Fn);
// An action that calls Method on Object with the element; it never sees the walk's Data.
template <class T>
IPointerActionPtr MakePointerActionMethod(void (T::*Method)(TPointerElement*), T* Object) {
  return std::make_shared<TPointerActionMethodWrap1>(
      [Method, Object](TPointerElement* Element) { (Object->*Method)(Element); });
}
// An action that is handed the walk's Data.
IPointerActionPtr MakePointerAction2(TPointerActionProc2 Proc);

// Executes Action for each item, in order, over the count the list had at the start. An EAbort
// from the action ends the walk quietly; any other exception reaches the caller.
TList& ForEachListItem(TList& List, IPointerActionPtr Action, void* Data);
// The number of items for which Predicate answers true.
int CountListMatches(const TList& List, IPointerPredicatePtr Predicate, void* Data);
// The first item, in list order, for which Predicate answers true; false and a null Item when
// there is none.
bool FindFirstListMatch(const TList& List, IPointerPredicatePtr Predicate, TObject*& Item,
                        void* Data);
