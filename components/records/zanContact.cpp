/*
 * Implements the contact record and its owning list: conversion to and from the parser's contact
 * types, deep copies, six reusable phone slots counted by FPhoneCount, field-by-field comparison
 * and merging. Each contact creates its phone slot objects once, and afterwards they are only
 * reordered or have their records overwritten; a slot at or past the count keeps its old record.
 * The list holds its contacts through unique_ptr and uses the OwnedItems helpers for indexed
 * edits. Its copy and sort build a new vector aside and swap it in at the end.
 */
#include "components/records/zanContact.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "components/records/OwnedItemList.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

bool IsBlankText(std::string_view s) { return Trim(s).empty(); }

}  // namespace

std::string PhoneNumberDisplayText(const TzanPhoneNumber& Phone) {
  static const char* const Suffixes[] = {"",         " (fax)",   " (cell)", " (work)",
                                         " (pager)", " (vmail)", " (home)"};
  // PhoneType indexes the suffix table directly. Kind 0 adds nothing, kind 2 turns "555" into "555
  // (cell)", and any kind of 7 or more returns the text alone.
  if (Phone.PhoneType < std::size(Suffixes)) return Phone.Text + Suffixes[Phone.PhoneType];
  return Phone.Text;
}

void SetPhoneNumberRecord(std::string_view Text, uint8_t Kind, TzanPhoneNumber& Phone) {
  Phone.Text = Text;
  Phone.PhoneType = Kind;
}

// ---- TzanContact ------------------------------------------------------------------------------

TzanContact::TzanContact() : SubContacts(std::make_unique<TzanContactList>()) {
  DynamicFields.SetCaseSensitive(false);
  // Each slot gets its own object here. Later code only reorders these objects or overwrites their
  // Phone, so a pointer from GetPhoneObject stays valid while the contact lives.
  for (auto& slot : FPhoneSlots) slot = std::make_unique<TPhoneNumberObjectWrapper>();
}

TzanContact::~TzanContact() = default;

void TzanContact::Assign(const TPersistent* Source) {
  if (auto* parser = dynamic_cast<const TixoContact*>(Source)) {
    AssignFromParserContact(*parser);
    return;
  }
  TPersistent::Assign(Source);
}

void TzanContact::AssignFromParserContact(const TixoContact& Source) {
  Name.Assign(Source.Name());
  JobTitle = Source.JobTitle;
  Email = Source.Email;
  // The count is reset before the add so the parser's phone lands in slot 0. An empty parser phone
  // leaves no phone in use, while the slots keep their old records.
  FPhoneCount = 0;
  if (!Source.Phone.empty()) AddPhone(Source.Phone, 0);
  SourceUrl = Source.SourceUrl;
  // City and Country are not in this list and keep their values, as do the name/value lists and
  // the venues.
  for (std::string* field : {&Department, &Company, &Address1, &Address2, &State, &Zip, &Website,
                             &Website2, &Website3, &Context, &ContextPre, &ContextPost, &Extra})
    field->clear();
  SubContacts->Clear();
}

void TzanContact::CopyInto(TzanContact& Dest) const {
  Dest.Name.Assign(&Name);
  Dest.JobTitle = JobTitle;
  Dest.Department = Department;
  Dest.Company = Company;
  Dest.Email = Email;
  Dest.Address1 = Address1;
  Dest.Address2 = Address2;
  Dest.City = City;
  Dest.State = State;
  Dest.Zip = Zip;
  Dest.Country = Country;
  Dest.Website = Website;
  Dest.Context = Context;
  Dest.ContextPost = ContextPost;
  Dest.ContextPre = ContextPre;
  Dest.Extra = Extra;
  Dest.SourceUrl = SourceUrl;
  Dest.Website2 = Website2;
  Dest.Website3 = Website3;
  // Only the phones in use travel: a slot beyond the count holds a number that was cleared or
  // deleted, and a copy must not bring it back. The copy's own unused slots are emptied too.
  Dest.FPhoneCount = FPhoneCount;
  for (int i = 0; i < MaxContactPhones; ++i)
    Dest.FPhoneSlots[i]->Phone = i < FPhoneCount ? FPhoneSlots[i]->Phone : TzanPhoneNumber();
  Dest.CustomFieldValues.Assign(&CustomFieldValues);
  Dest.DynamicFields.Assign(&DynamicFields);
  Dest.VenueList.Assign(&VenueList);
  // Last: when this contact is one of Dest's sub-contacts (a child copied into its parent),
  // replacing them frees this contact, so nothing of it may be read afterwards.
  Dest.SubContacts->Assign(SubContacts.get());
}

void TzanContact::AssignTo(TPersistent* Dest) const {
  if (auto* contact = dynamic_cast<TzanContact*>(Dest)) {
    // Copying a contact onto itself is skipped.
    if (contact != this) CopyInto(*contact);
    return;
  }
  if (auto* parser = dynamic_cast<TixoContact*>(Dest)) {
    parser->Name()->Assign(&Name);
    parser->JobTitle = JobTitle;
    parser->Email = Email;
    parser->SourceUrl = SourceUrl;
    // With no phone in use slot 0 may still hold a cleared number; that is no phone.
    parser->Phone = FPhoneCount > 0 ? FPhoneSlots[0]->Phone.Text : std::string();
    return;
  }
  TPersistent::AssignTo(Dest);
}

void TzanContact::AddPhone(std::string_view Text, uint8_t Kind) {
  if (FPhoneCount >= MaxContactPhones) return;
  // The slot at the count is overwritten, whatever it last held; when all six are in use the phone
  // is dropped.
  SetPhoneNumberRecord(Text, Kind, FPhoneSlots[FPhoneCount]->Phone);
  ++FPhoneCount;
}

void TzanContact::AddPhoneNumber(const TzanPhoneNumber& Phone) {
  if (FPhoneCount >= MaxContactPhones) return;
  FPhoneSlots[FPhoneCount]->Phone = Phone;
  ++FPhoneCount;
}

int TzanContact::ReservePhone() {
  // With all six in use the count stays 6 and 5 is answered, so the caller overwrites the last
  // phone. With none in use the count becomes 1 and 0 is answered.
  if (FPhoneCount < MaxContactPhones) ++FPhoneCount;
  return FPhoneCount - 1;
}

void TzanContact::DeletePhone(int Index) {
  // Example: with slots A, B, C in use, deleting index 0 leaves B, C, A and a count of 2, and A's
  // record stays readable through GetPhone(2).
  if (Index < 0 || Index >= FPhoneCount) return;
  // The removed slot object goes to the last position in use, keeping its record.
  std::rotate(FPhoneSlots.begin() + Index, FPhoneSlots.begin() + Index + 1,
              FPhoneSlots.begin() + FPhoneCount);
  --FPhoneCount;
}

const TzanPhoneNumber& TzanContact::GetPhone(int Index) const {
  // Clamping instead of rejecting means -1 reads slot 0 and 9 reads slot 5.
  return FPhoneSlots[std::clamp(Index, 0, MaxContactPhones - 1)]->Phone;
}

TPhoneNumberObjectWrapper* TzanContact::GetPhoneObject(int Index) const {
  return FPhoneSlots[std::clamp(Index, 0, MaxContactPhones - 1)].get();
}

void TzanContact::SetPhoneText(int Index, std::string_view Text) {
  if (Index < 0 || Index >= MaxContactPhones) return;
  FPhoneSlots[Index]->Phone.Text = Text;
}

void TzanContact::CopyPhones(const TzanContact& Other) {
  FPhoneCount = Other.FPhoneCount;
  // Only the records are copied; the slot objects stay this contact's own.
  for (int i = 0; i < MaxContactPhones; ++i) FPhoneSlots[i]->Phone = Other.FPhoneSlots[i]->Phone;
}

std::string TzanContact::GetPhonesText() const {
  std::string result;
  // Texts are joined directly, so "555" followed by "777" of kind 1 gives "555777 (fax)".
  for (int i = 0; i < FPhoneCount; ++i) result += PhoneNumberDisplayText(FPhoneSlots[i]->Phone);
  return result;
}

void TzanContact::Clear() {
  Name.Clear();
  for (std::string* field :
       {&JobTitle, &Department, &Company, &Email, &Address1, &Address2, &City, &State, &Zip,
        &Country, &Website, &Context, &ContextPost, &ContextPre, &Extra, &SourceUrl, &Website2,
        &Website3})
    field->clear();
  // Only the count is reset; the slot records stay as they were.
  FPhoneCount = 0;
  CustomFieldValues.Clear();
  DynamicFields.Clear();
  VenueList.Clear();
  SubContacts->Clear();
}

ContactCompareResult TzanContact::Compare(const TzanContact& Other) const {
  int selfOnly = 0, otherOnly = 0;
  // False when the pair shows that the contacts differ. Two equal values decide nothing.
  auto field = [&](std::string_view a, std::string_view b) {
    // Example: if self has a company and the other has none, selfOnly becomes 1 and the pair
    // passes. If a later field is filled only on the other side, otherOnly rises while selfOnly is
    // already 1, and that pair decides not equal. Two non-empty values must match byte for byte.
    if (a.empty() && b.empty()) return true;
    if (b.empty()) {
      ++selfOnly;
      return otherOnly == 0;
    }
    if (a.empty()) {
      ++otherOnly;
      return selfOnly == 0;
    }
    return a == b;
  };
  // Only the names are trimmed; every other field is compared as stored.
  const std::string nameA = Trim(Name.GetAsString()), nameB = Trim(Other.Name.GetAsString());
  // Phones are compared as one joined display text, so the same numbers in another slot order
  // count as different.
  const std::string phonesA = GetPhonesText(), phonesB = Other.GetPhonesText();
  const std::pair<std::string_view, std::string_view> fields[] = {
      {nameA, nameB},
      {Company, Other.Company},
      {JobTitle, Other.JobTitle},
      {Department, Other.Department},
      {Address1, Other.Address1},
      {Address2, Other.Address2},
      {City, Other.City},
      {State, Other.State},
      {Zip, Other.Zip},
      {Country, Other.Country},
      {Email, Other.Email},
      {Website, Other.Website},
      {Website2, Other.Website2},
      {Website3, Other.Website3},
      {phonesA, phonesB},
  };
  for (const auto& [a, b] : fields)
    if (!field(a, b)) return lvContactsNotEqual;
  // Both counts can never be above zero here, because the field check returns false first. With
  // both at zero, every pair either matched or was empty on both sides.
  if (selfOnly > 0) return lvContactIsSuperset;
  if (otherOnly > 0) return lvContactIsSubset;
  return lvContactsEqual;
}

uint16_t TzanContact::GetFilledFields() const {
  // Only the last name stands for the name, and the three websites share one bit. The phone bit
  // follows the count, not the slot texts. A field holding only spaces sets no bit.
  const std::pair<const std::string*, uint16_t> fields[] = {
      {&Name.Last, ffLastName}, {&JobTitle, ffJobTitle}, {&Department, ffDepartment},
      {&Company, ffCompany},    {&Email, ffEmail},       {&Address1, ffAddress1},
      {&Address2, ffAddress2},  {&City, ffCity},         {&State, ffState},
      {&Zip, ffZip},            {&Country, ffCountry},
  };
  uint16_t result = 0;
  for (const auto& [text, bit] : fields)
    if (!IsBlankText(*text)) result |= bit;
  if (FPhoneCount > 0) result |= ffPhone;
  if (!IsBlankText(Website) || !IsBlankText(Website2) || !IsBlankText(Website3))
    result |= ffWebsite;
  return result;
}

bool TzanContact::HasAddress() const {
  return !Address1.empty() || !Address2.empty() || !City.empty() || !State.empty() ||
         !Zip.empty() || !Country.empty();
}

void TzanContact::MergeFrom(const TzanContact& Other) {
  if (&Other == this) return;
  // The name is taken whole, and only when its GetAsString text is empty.
  if (Name.GetAsString().empty()) Name.Assign(&Other.Name);
  const std::pair<std::string*, const std::string*> fields[] = {
      {&JobTitle, &Other.JobTitle}, {&Department, &Other.Department},
      {&Address1, &Other.Address1}, {&Address2, &Other.Address2},
      {&City, &Other.City},         {&State, &Other.State},
      {&Zip, &Other.Zip},           {&Country, &Other.Country},
      {&Website, &Other.Website},   {&Email, &Other.Email},
      {&Company, &Other.Company},
  };
  // A blank field takes the other's value even when that value is blank too. Context, SourceUrl,
  // Website2 and Website3 are not merged.
  for (const auto& [mine, theirs] : fields)
    if (IsBlankText(*mine)) *mine = *theirs;

  // The loop stops once six phones are in use. A phone counts as known when its display text, with
  // blanks collapsed, equals one already held, so the kind takes part: the same number as (cell)
  // and as (work) gives two entries.
  for (int i = 0; i < Other.FPhoneCount && FPhoneCount < MaxContactPhones; ++i) {
    const TzanPhoneNumber& phone = Other.FPhoneSlots[i]->Phone;
    const std::string key = CollapseBlanks(PhoneNumberDisplayText(phone));
    bool known = false;
    for (int j = 0; j < FPhoneCount && !known; ++j)
      known = CollapseBlanks(PhoneNumberDisplayText(FPhoneSlots[j]->Phone)) == key;
    if (!known) AddPhoneNumber(phone);
  }
}

int CompareContactsByName(const TzanContact& A, const TzanContact& B) {
  // std::string::compare works on bytes, so case matters and uppercase letters sort before
  // lowercase.
  if (int c = A.Name.Last.compare(B.Name.Last)) return c;
  if (int c = A.Name.First.compare(B.Name.First)) return c;
  return A.Company.compare(B.Company);
}

// ---- TzanContactList --------------------------------------------------------------------------

TzanContactList::~TzanContactList() { TzanContactList::Clear(); }

TzanContact* TzanContactList::GetItem(int Index) const { return OwnedItems::ItemAt(FItems, Index); }

int TzanContactList::GetCount() const { return static_cast<int>(FItems.size()); }

void TzanContactList::SetItem(int Index, std::unique_ptr<TzanContact> Item) {
  OwnedItems::SetItemAt(FItems, Index, std::move(Item));
}

// Answers the index of the new item, which is the last one.
int TzanContactList::Add(std::unique_ptr<TzanContact> Item) {
  FItems.push_back(std::move(Item));
  return GetCount() - 1;
}

// The raw pointer stays valid until the list deletes or replaces that item.
TzanContact* TzanContactList::AddNew() {
  auto item = std::make_unique<TzanContact>();
  TzanContact* result = item.get();
  Add(std::move(item));
  return result;
}

void TzanContactList::Clear() {
  // Deleting from the end means no index shifts under the loop.
  for (int i = GetCount() - 1; i >= 0; --i) Delete(i);
}

void TzanContactList::Delete(int Index) { OwnedItems::DeleteAt(FItems, Index); }

void TzanContactList::Exchange(int Index1, int Index2) {
  OwnedItems::ExchangeAt(FItems, Index1, Index2);
}

int TzanContactList::IndexOf(const TzanContact* Item) const {
  return OwnedItems::IndexIn(FItems, Item);
}

void TzanContactList::Insert(int Index, std::unique_ptr<TzanContact> Item) {
  OwnedItems::InsertAt(FItems, Index, std::move(Item));
}

void TzanContactList::Move(int CurIndex, int NewIndex) {
  OwnedItems::MoveAt(FItems, CurIndex, NewIndex);
}

void TzanContactList::Assign(const TPersistent* Source) {
  if (auto* parser = dynamic_cast<const TixoContactList*>(Source)) {
    AssignFromParserList(*parser);
    return;
  }
  TPersistent::Assign(Source);
}

void TzanContactList::AssignFromParserList(const TixoContactList& Source) {
  // Built aside first, so that a failure leaves the list as it was.
  std::vector<std::unique_ptr<TzanContact>> items;
  items.reserve(static_cast<size_t>(Source.GetCount()));
  for (int i = 0; i < Source.GetCount(); ++i) {
    const TixoContact* parser = Source.GetItem(i);
    if (!parser) continue;  // an empty parser entry carries no contact
    auto item = std::make_unique<TzanContact>();
    item->AssignFromParserContact(*parser);
    items.push_back(std::move(item));
  }
  // Null parser entries were skipped, so the new count can be below the Source's count.
  Clear();
  FItems = std::move(items);
}

void TzanContactList::AssignTo(TPersistent* Dest) const {
  if (auto* list = dynamic_cast<TzanContactList*>(Dest)) {
    if (list == this) return;
    // The copies are made before the destination is cleared: the source may be held by an
    // item of the destination, and a failed copy leaves the destination as it was.
    std::vector<std::unique_ptr<TzanContact>> copies;
    copies.reserve(FItems.size());
    for (const auto& item : FItems) {
      // A null entry stays null at the same index, so positions match the source.
      if (!item) {
        copies.push_back(nullptr);
        continue;
      }
      // A clone of the item's own class, so a derived contact stays what it is.
      std::unique_ptr<TPersistent> clone = item->NewInstance();
      auto* contact = dynamic_cast<TzanContact*>(clone.get());
      if (!contact) AssignError(item.get());
      clone.release();
      copies.emplace_back(contact);
      // The new contact is already owned by copies. If Assign throws, it is freed with the earlier
      // copies and the destination is untouched.
      contact->Assign(item.get());
    }
    // The old items are moved out before the new vector goes in, so they are still alive while
    // list->FItems changes and are freed only afterwards.
    std::vector<std::unique_ptr<TzanContact>> old = std::move(list->FItems);
    list->FItems = std::move(copies);
    // The old items go last first, as Clear frees them.
    while (!old.empty()) old.pop_back();
    return;
  }
  if (auto* parser = dynamic_cast<TixoContactList*>(Dest)) {
    // Unlike the contact case, the parser list is cleared at once and filled in place, and null
    // entries are skipped.
    parser->Clear();
    for (const auto& item : FItems)
      if (item) parser->AddNew()->Assign(item.get());
    return;
  }
  TPersistent::AssignTo(Dest);
}

int TzanContactList::SetCount(int N) {
  // Example: SetCount(-3) empties the list, and SetCount(10) on four items leaves four and answers
  // 4.
  if (N < 0) N = 0;
  while (GetCount() > N) Delete(GetCount() - 1);
  return GetCount();
}

int TzanContactList::IndexOfCompany(std::string_view Text) const {
  // The key is collapsed once, and null entries are passed over.
  const std::string key = CollapseBlanks(Text);
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[i] && SameText(CollapseBlanks(FItems[i]->Company), key)) return i;
  return -1;
}

void TzanContactList::Sort(const TzanContactCompare& Compare) {
  // The order is worked out on indexes first, so a comparison that throws (or that is not a
  // consistent order) can neither lose an item nor read outside the list. A merge sort stays
  // inside its range whatever the comparison answers.
  std::vector<size_t> order(FItems.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // std::stable_sort keeps items that compare equal in their earlier order. Non-null items come
  // before null ones, and two nulls compare equal.
  std::stable_sort(order.begin(), order.end(), [this, &Compare](size_t a, size_t b) {
    const TzanContact* x = FItems[a].get();
    const TzanContact* y = FItems[b].get();
    if (!x || !y) return x && !y;  // null entries last
    return Compare(*x, *y) < 0;
  });
  std::vector<std::unique_ptr<TzanContact>> sorted;
  sorted.reserve(FItems.size());
  // Each unique_ptr moves out of FItems by its sorted index, and the emptied vector is then
  // replaced whole.
  for (size_t i : order) sorted.push_back(std::move(FItems[i]));
  FItems = std::move(sorted);
}
