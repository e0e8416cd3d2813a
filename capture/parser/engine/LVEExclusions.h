#pragma once
// The engine's four exclusion lists (names, e-mail addresses and domains, phone numbers,
// company words), each kept with the text the user edits, and the merge of a two-contact result
// that describes one person. A value type, so that a capture works on the copy it took at its
// start while the settings may change.
//
// Setting a text cuts it at every "," and ";", puts each piece into the list's normal form and
// keeps it unless it is empty or already listed (letter case ignored); the text is then
// rewritten as the list's entries joined by ", ".
//   names      letters and digits with single spaces between the words ("O'Brien" -> "OBrien")
//   e-mails    addresses and domains (the part after the at sign), trimmed
//   phones     the number ParsePhoneNumber reads from the piece; a piece it cannot read is dropped
//   companies  words and phrases, compared in lower case; the text keeps them as typed

#include <string>
#include <string_view>
#include <vector>

#include "components/records/zanContact.h"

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

  // The entries as compared (company words lower-cased).
  const std::vector<std::string>& NameList() const { return FNames; }
  const std::vector<std::string>& EmailList() const { return FEmails; }
  const std::vector<std::string>& PhoneList() const { return FPhones; }
  const std::vector<std::string>& CompanyList() const { return FCompanyWords; }

  // Whether the contact hits one of the lists (whether exclusions are on is the engine's), tested
  // in this order:
  //   name     the full name, the first name, the last name or first and last together, each in
  //            the names' normal form, is an entry (only for a contact with a name);
  //   e-mail   the address, or the whole domain after its first at sign, is an entry;
  //   phone    the text of one of the phones is an entry;
  //   company  an entry stands in the trimmed, lower-cased company as a whole word or phrase
  //            ("acme" excludes "Acme Corp." but not "Acmesoft").
  // Letter case is ignored throughout.
  bool IsContactExcluded(const TzanContact& Contact) const;

private:
  std::string FNameText;
  std::string FEmailText;
  std::string FPhoneText;
  std::string FCompanyText;
  std::vector<std::string> FNames;
  std::vector<std::string> FEmails;
  std::vector<std::string> FPhones;
  std::vector<std::string> FCompanyWords;
};

// The names' normal form: the ASCII letters and digits of Text, each run of spaces between them
// made one space; every other byte (punctuation, hyphens, apostrophes, accented letters, tabs)
// is dropped, and no space is left at either end.
std::string NormalizeExclusionName(std::string_view Text);

// Merges a list of exactly two contacts into the first when they describe one person, or one
// person and the company beside him, and frees the second:
//   - a company without a name followed by a name without a company, at least one of them
//     without an address, whose e-mail, web site and country do not conflict;
//   - or the same last name (letter case and outer blanks aside) with first names that are the
//     same or a nickname pair, and no conflict in e-mail, web site, address, company, job title
//     or department.
// Two texts conflict when both are non-blank and differ, trimmed, in any letter. The first
// contact keeps its own values and fills its blank ones from the second; it takes the second's
// name unless it holds the full form of a nickname pair; the phones of both end up in it, each
// once, the second's first, six at most. Nothing else of the second is taken over.
void MergeDuplicateContactPair(TzanContactList& List);
