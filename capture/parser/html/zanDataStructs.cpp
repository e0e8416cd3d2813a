/*
 * Pop reads the top item before deleting it, then returns it.
 */
#include "capture/parser/html/zanDataStructs.h"

TObject* TStack::Pop() {
  TObject* item = Items(TopIndex());
  Delete(TopIndex());
  return item;
}
