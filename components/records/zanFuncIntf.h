#pragma once
// The predicate and action interfaces of the list walks, and the element they are handed.
// Interfaces are shared: a walk holds its own reference for as long as it runs.

#include <memory>

#include "platform/classes.h"

// The list item being visited; a walk hands the same element for every item.
class TPointerElement : public TObject {
public:
  TObject* Item = nullptr;
};

class IPointerPredicate {
public:
  virtual ~IPointerPredicate();
  virtual bool Evaluate(TPointerElement* Element, void* Data) = 0;
};

class IPointerAction {
public:
  virtual ~IPointerAction();
  virtual void Execute(TPointerElement* Element, void* Data) = 0;
};

using IPointerPredicatePtr = std::shared_ptr<IPointerPredicate>;
using IPointerActionPtr = std::shared_ptr<IPointerAction>;
