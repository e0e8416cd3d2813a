/*
 * Out-of-line defaulted virtual destructors for the two walk interfaces.
 */
#include "components/records/zanFuncIntf.h"

IPointerPredicate::~IPointerPredicate() = default;
IPointerAction::~IPointerAction() = default;
