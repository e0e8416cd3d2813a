#pragma once
// The engine's four exclusion lists (names, e-mail addresses and domains, phone numbers,
// company words), each kept with the text the user edits, and the merge of a two-contact result
// that describes one person. A value type, so that a capture works on the copy it took at its
// start while the settings may change.
//
// Here so far: the texts are kept as written and nothing is excluded or merged; the lists, their
// normal forms and the tests are not built yet.

#include <string>
#include <string_view>

#include "capture/records/zanContact.h"

class TCaptureExclusions {
public:
  void SetNameExclusions(std::string_view Text);
  void SetEmailExclusions(std::string_view Text);
  void SetPhoneExclusions(std::string_view Text);
  void SetCompanyExclusions(std::string_view Text);
  const std::string& NameExclusions() const { return FNameText; }
  const std::string& EmailExclusions() const { return FEmailText; }
  const std::string& PhoneExclusions() const { return FPhoneText; }
  const std::string& CompanyExclusions() const { return FCompanyText; }

  // Whether the contact hits one of the lists (whether exclusions are on is the engine's).
  bool IsContactExcluded(const TzanContact& Contact) const;

private:
  std::string FNameText;
  std::string FEmailText;
  std::string FPhoneText;
  std::string FCompanyText;
};

// Merges a list of exactly two contacts into one when they describe one person, or one person
// and the company beside him.
void MergeDuplicateContactPair(TzanContactList& List);
