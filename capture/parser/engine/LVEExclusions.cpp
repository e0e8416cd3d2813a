#include "capture/parser/engine/LVEExclusions.h"

void TCaptureExclusions::SetNameExclusions(std::string_view Text) { FNameText = Text; }
void TCaptureExclusions::SetEmailExclusions(std::string_view Text) { FEmailText = Text; }
void TCaptureExclusions::SetPhoneExclusions(std::string_view Text) { FPhoneText = Text; }
void TCaptureExclusions::SetCompanyExclusions(std::string_view Text) { FCompanyText = Text; }

bool TCaptureExclusions::IsContactExcluded(const TzanContact&) const { return false; }

void MergeDuplicateContactPair(TzanContactList&) {}
