#pragma once
// The walk behind a script's `new Enumerator(collection)`: the enumerator that a collection's
// _NewEnum member answered, asked for one item at a time.

#include <memory>

#include "platform/automation/variant.h"

class IScriptEnumWalk {
public:
  virtual ~IScriptEnumWalk() = default;
  // The next item; false at the end.
  virtual bool Next(Variant& Item) = 0;
  virtual void Reset() = 0;
};

// The walk over the enumerator that Enum (the _NewEnum result) holds; null when it holds no
// enumerator.
std::unique_ptr<IScriptEnumWalk> OpenScriptEnumWalk(const Variant& Enum);
