/*
 * Keeps the four exclusion lists and merges a two-contact result. Each setter hands its text to
 * RebuildList with its own normal form. IsContactExcluded compares contact fields with the entries
 * through IsListed, ignoring case. MergeDuplicateContactPair tries IsCompanyAndPerson and then
 * IsSamePerson. On a match it fills the first contact through MergeInto and deletes the second.
 */
#include "capture/parser/engine/LVEExclusions.h"

#include <algorithm>
#include <functional>

#include "capture/heuristics/zanNicknames.h"
#include "components/records/zanPhoneFind.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

// A linear scan with SameText, so letter case never matters.
bool IsListed(const std::vector<std::string>& List, std::string_view Entry) {
  return std::any_of(List.begin(), List.end(), [&](const std::string& e) { return SameText(e, Entry); });
}

// Empty pieces and repeats are dropped, so the first spelling wins: "Smith; smith" keeps only
// "Smith".
void AddEntry(std::vector<std::string>& List, std::string Entry) {
  if (!Entry.empty() && !IsListed(List, Entry)) List.push_back(std::move(Entry));
}

// Empties the list, puts every piece of Text into it through Add, and rewrites Text as the
// entries joined by ", ".
void RebuildList(std::string& StoredText, std::string_view Text, std::vector<std::string>& List,
                 const std::function<void(std::vector<std::string>&, std::string_view)>& Add) {
  // Example: "a; b,,c" is trimmed, the semicolon becomes a comma, and the pieces "a", "b", "" and
  // "c" leave a, b and c, stored as "a, b, c".
  List.clear();
  std::string text(TrimView(Text));
  std::replace(text.begin(), text.end(), ';', ',');
  for (const std::string& piece : SplitToList(text, ',', sfTrim)) Add(List, piece);
  StoredText = JoinStrings(List, ", ", 0);
}

// An empty normal form never matches, so a name made only of punctuation hits no entry.
bool IsNameListed(const std::vector<std::string>& List, std::string_view Name) {
  const std::string normal = NormalizeExclusionName(Name);
  return !normal.empty() && IsListed(List, normal);
}

}  // namespace

// Example: "  Mary-Ann  O'Brien " gives "MaryAnn OBrien". Leading blanks are skipped while out is
// empty, "-" and "'" are dropped, the two spaces become one, and the trailing space is added and
// then popped.
std::string NormalizeExclusionName(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (const char c : Text) {
    if (IsLetterOrDigit(static_cast<unsigned char>(c)))
      out += c;
    else if (c == ' ' && !out.empty() && out.back() != ' ')
      out += ' ';
  }
  // A dropped character at the end may leave the space before it.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void TCaptureExclusions::SetNameExclusions(std::string_view Text) {
  RebuildList(FNameText, Text, FNames, [](std::vector<std::string>& list, std::string_view piece) {
    AddEntry(list, NormalizeExclusionName(piece));
  });
}

void TCaptureExclusions::SetEmailExclusions(std::string_view Text) {
  RebuildList(FEmailText, Text, FEmails, [](std::vector<std::string>& list, std::string_view piece) {
    AddEntry(list, std::string(piece));
  });
}

// A piece ParsePhoneNumber rejects leaves no entry, so the rewritten text no longer shows it.
void TCaptureExclusions::SetPhoneExclusions(std::string_view Text) {
  RebuildList(FPhoneText, Text, FPhones, [](std::vector<std::string>& list, std::string_view piece) {
    TzanPhoneNumber phone;
    if (ParsePhoneNumber(piece, phone)) AddEntry(list, phone.Text);
  });
}

void TCaptureExclusions::SetCompanyExclusions(std::string_view Text) {
  RebuildList(FCompanyText, Text, FCompanyWords, [](std::vector<std::string>& list, std::string_view piece) {
    AddEntry(list, std::string(piece));
  });
  // Lowering happens after RebuildList, so FCompanyText keeps the typed case; duplicates were
  // already found ignoring case, so lowering creates no new repeats.
  for (std::string& word : FCompanyWords) word = LowerCase(word);
}

bool TCaptureExclusions::IsContactExcluded(const TzanContact& Contact) const {
  // The contact's names go through the same normal form as the entries, so that an entry
  // written "O'Brien" (kept as "OBrien") still meets the name O'Brien.
  const std::string fullName = Contact.Name.GetAsString();
  // When the joined name is empty, none of the four name tests runs, even if a first or last name
  // is set.
  if (!fullName.empty() &&
      (IsNameListed(FNames, fullName) || IsNameListed(FNames, Contact.Name.First) ||
       IsNameListed(FNames, Contact.Name.Last) || IsNameListed(FNames, Contact.Name.GetFirstLastAsString())))
    return true;

  const std::string& email = Contact.Email;
  if (!email.empty()) {
    if (IsListed(FEmails, email)) return true;
    // Only the text after the first at sign is compared as the domain.
    const size_t at = email.find('@');
    // The domain is compared by its first 40 characters.
    if (at != std::string::npos && IsListed(FEmails, std::string_view(email).substr(at + 1, 40))) return true;
  }

  // A phone hits only when its text equals an entry apart from letter case.
  for (int i = 0; i < Contact.PhoneCount(); ++i)
    if (IsListed(FPhones, Contact.GetPhoneText(i))) return true;

  // The company is trimmed and lowered once for all words; PosWholeWord counts from 1, so a result
  // above 0 means found.
  if (!FCompanyWords.empty()) {
    const std::string company = LowerCase(TrimView(Contact.Company));
    if (!company.empty())
      for (const std::string& word : FCompanyWords)
        if (PosWholeWord(word, company, 1) > 0) return true;
  }
  return false;
}

// ---- The duplicate pair ----

namespace {

// A blank side never conflicts, and the trimmed texts are compared case-sensitively: "Acme"
// against "ACME" conflicts.
bool Conflict(std::string_view A, std::string_view B) {
  const std::string_view a = TrimView(A);
  const std::string_view b = TrimView(B);
  return !a.empty() && !b.empty() && a != b;
}

bool IsBlankText(std::string_view S) { return TrimView(S).empty(); }

// Blank only when all five fields are blank; the country does not count as an address.
bool HasNoAddress(const TzanContact& C) {
  return IsBlankText(C.Address1 + C.Address2 + C.City + C.State + C.Zip);
}

// The order is fixed: only a company first and a person second match here; the reverse pair can
// still merge through IsSamePerson.
bool IsCompanyAndPerson(const TzanContact& C1, const TzanContact& C2) {
  return !C1.Company.empty() && IsBlankText(C1.Name.GetAsString()) && C2.Company.empty() &&
         !IsBlankText(C2.Name.GetAsString()) && (HasNoAddress(C1) || HasNoAddress(C2)) &&
         !Conflict(C1.Email, C2.Email) && !Conflict(C1.Website, C2.Website) && !Conflict(C1.Country, C2.Country);
}

// Kind is set by AreFirstNamesEquivalent and passed on to MergeInto.
bool IsSamePerson(const TzanContact& C1, const TzanContact& C2, int& Kind) {
  const std::string last1 = UpperCase(TrimView(C1.Name.Last));
  if (last1.empty() || last1 != UpperCase(TrimView(C2.Name.Last))) return false;
  if (!AreFirstNamesEquivalent(C1.Name.First, C2.Name.First, Kind)) return false;
  // Every field except the name and the phones must be free of conflict.
  const std::string TzanContact::* fields[] = {
      &TzanContact::Email, &TzanContact::Website, &TzanContact::Address1, &TzanContact::Address2,
      &TzanContact::City,  &TzanContact::State,   &TzanContact::Zip,      &TzanContact::Country,
      &TzanContact::Company, &TzanContact::JobTitle, &TzanContact::Department,
  };
  for (const auto field : fields)
    if (Conflict(C1.*field, C2.*field)) return false;
  return true;
}

// Phones are compared by display text with blanks collapsed, so numbers that differ only in runs
// of blanks count as one.
std::string PhoneKey(const TzanPhoneNumber& Phone) { return CollapseBlanks(PhoneNumberDisplayText(Phone)); }

// C1 keeps its values and fills blanks from C2. The phones are gathered in C2, so its own come
// first, and are then copied into C1.
void MergeInto(TzanContact& C1, TzanContact& C2, int Kind) {
  // Kind 1: the first contact holds the full form of a nickname pair and keeps its name.
  if (Kind != 1) C1.Name.Assign(&C2.Name);
  std::string TzanContact::* const fields[] = {
      &TzanContact::JobTitle, &TzanContact::Department, &TzanContact::Address1, &TzanContact::Address2,
      &TzanContact::City,     &TzanContact::State,      &TzanContact::Zip,      &TzanContact::Country,
      &TzanContact::Website,  &TzanContact::Email,      &TzanContact::Company,
  };
  for (const auto field : fields)
    if (IsBlankText(C1.*field)) C1.*field = C2.*field;

  // The loop stops once C2 is full: with 5 phones in C2 and two new ones in C1, the first makes 6
  // and the second is left out.
  for (int i = 0; i < C1.PhoneCount() && C2.PhoneCount() < MaxContactPhones; ++i) {
    const TzanPhoneNumber& phone = C1.GetPhone(i);
    const std::string key = PhoneKey(phone);
    bool held = false;
    for (int j = 0; j < C2.PhoneCount() && !held; ++j) held = PhoneKey(C2.GetPhone(j)) == key;
    if (!held) C2.AddPhoneNumber(phone);
  }
  C1.CopyPhones(C2);
}

}  // namespace

// Only a list of exactly two contacts is considered. For a company-and-person pair, kind stays 0,
// because IsSamePerson is skipped, so C1 takes the person's name from C2.
void MergeDuplicateContactPair(TzanContactList& List) {
  if (List.GetCount() != 2) return;
  TzanContact* c1 = List.GetItem(0);
  TzanContact* c2 = List.GetItem(1);
  if (!c1 || !c2) return;
  int kind = 0;
  if (!IsCompanyAndPerson(*c1, *c2) && !IsSamePerson(*c1, *c2, kind)) return;
  MergeInto(*c1, *c2, kind);
  // Runs only after MergeInto has copied everything C1 keeps from the second contact.
  List.Delete(1);
}
