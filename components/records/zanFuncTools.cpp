/*
 * Builds shared interface objects around functions and walks TList items with them. Each walk
 * reuses one TPointerElement and points its Item at each list entry in turn before calling
 * Evaluate or Execute. The factories only pick the wrapper class that matches the function's
 * signature.
 */
#include "components/records/zanFuncTools.h"

#include <utility>

// make_shared builds the wrapper, and the result converts to the interface pointer.
IPointerPredicatePtr MakePointerPredicate(TPointerPredicateProc1 Fn) {
  return std::make_shared<TPointerPredicateProcWrap1>(std::move(Fn));
}

IPointerPredicatePtr MakePointerPredicate2(TPointerPredicateProc2 Fn) {
  return std::make_shared<TPointerPredicateProcWrap2>(std::move(Fn));
}

IPointerActionPtr MakePointerAction2(TPointerActionProc2 Proc) {
  return std::make_shared<TPointerActionProcWrap2>(std::move(Proc));
}

TList& ForEachListItem(TList& List, IPointerActionPtr Action, void* Data) {
  TPointerElement element;
  // The count is read once, so items added during the walk are not visited.
  int count = List.Count();
  try {
    for (int i = 0; i < count; ++i) {
      element.Item = List.Items(i);
      Action->Execute(&element, Data);
    }
  } catch (const EAbort&) {
    // The action asked to stop here.
  }
  return List;
}

int CountListMatches(const TList& List, IPointerPredicatePtr Predicate, void* Data) {
  TPointerElement element;
  int matches = 0;
  // Unlike ForEachListItem, this walk reads Count on every pass.
  for (int i = 0; i < List.Count(); ++i) {
    element.Item = List.Items(i);
    if (Predicate->Evaluate(&element, Data)) ++matches;
  }
  return matches;
}

bool FindFirstListMatch(const TList& List, IPointerPredicatePtr Predicate, TObject*& Item,
                        void* Data) {
  TPointerElement element;
  Item = nullptr;
  for (int i = 0; i < List.Count(); ++i) {
    element.Item = List.Items(i);
    if (Predicate->Evaluate(&element, Data)) {
      // The item is taken from the element the predicate just saw.
      Item = element.Item;
      return true;
    }
  }
  return false;
}
