#pragma once
// A stack of object references on the plain pointer list; it owns nothing.

#include "platform/classes.h"

class TStack : public TList {
public:
  void Push(TObject* Item) { Add(Item); }
  // Removes and returns the top item; EListError on an empty stack.
  TObject* Pop();
  // The top item; EListError on an empty stack.
  TObject* Peek() const { return Items(TopIndex()); }
  int TopIndex() const { return Count() - 1; }
};
