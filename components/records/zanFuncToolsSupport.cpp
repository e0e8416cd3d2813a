/*
 * Forwarding bodies of the wrappers: each calls its stored function with the element, and also
 * passes Data in the two-argument kinds.
 */
#include "components/records/zanFuncToolsSupport.h"

bool TPointerPredicateProcWrap1::Evaluate(TPointerElement* Element, void*) { return FFn(Element); }

bool TPointerPredicateProcWrap2::Evaluate(TPointerElement* Element, void* Data) {
  return FFn(Element, Data);
}

void TPointerActionMethodWrap1::Execute(TPointerElement* Element, void*) { FMethod(Element); }

void TPointerActionProcWrap2::Execute(TPointerElement* Element, void* Data) {
  FProc(Element, Data);
}
