/*
 * Implements the contact record and its address and phone records: cloning, assignment, the
 * phone's split into number and extension, accessors for the first address, phone and list entry,
 * and a comparison of two records. Addresses and phones are owned through vectors of unique_ptr.
 * Assign empties the record and then copies it in full, cloning each item in its own class through
 * CloneEntity. Compare feeds four texts and the two item lists into shared counters and stops at
 * the first conflict; CompareKind turns the counters into one of four answers.
 */
#include "components/contacts/kvrContact.h"

#include <algorithm>

#include "components/records/zanPhoneFormat.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanPhoneTypes.h"

// NewInstance makes an object of Entity's own class. The raw pointer is released from made only
// after the cast has succeeded, so a failed cast lets made free the object while the exception
// leaves. Assign then copies the values into the right class.
std::unique_ptr<TkvrContactEntity> CloneEntity(const TkvrContactEntity& Entity) {
  std::unique_ptr<TPersistent> made = Entity.NewInstance();
  auto* entity = dynamic_cast<TkvrContactEntity*>(made.get());
  if (!entity) throw EInvalidCast("Invalid class typecast");
  made.release();
  std::unique_ptr<TkvrContactEntity> clone(entity);
  clone->Assign(&Entity);
  return clone;
}

// ---- TkvrAddress -------------------------------------------------------------------------------

void TkvrAddress::Assign(const TPersistent* Source) {
  // Only a TkvrAddress source is copied field by field; any other source goes to the base class's
  // Assign.
  if (const auto* src = dynamic_cast<const TkvrAddress*>(Source)) {
    PostalCode = src->PostalCode;
    State = src->State;
    Tag = src->Tag;
    Line2 = src->Line2;
    Line1 = src->Line1;
    Country = src->Country;
    City = src->City;
    return;
  }
  TkvrContactEntity::Assign(Source);
}

// A null Other is never equal. All seven texts are compared exactly, so two addresses that differ
// only in Tag are unequal.
bool TkvrAddress::Equals(const TkvrAddress* Other) const {
  return Other && PostalCode == Other->PostalCode && State == Other->State && Tag == Other->Tag &&
         Line2 == Other->Line2 && Line1 == Other->Line1 && Country == Other->Country && City == Other->City;
}

bool TkvrAddress::IsEmpty() const {
  return Line1.empty() && Line2.empty() && City.empty() && State.empty() && PostalCode.empty() && Country.empty();
}

// Line2 is a compact text, so Str() gives it as a std::string. For example, "12 Main St" and
// "Suite 4" give "12 Main St Suite 4".
std::string TkvrAddress::GetStreetLines() const {
  if (Line1.empty()) return Line2.Str();
  if (Line2.empty()) return Line1;
  return Line1 + " " + Line2;
}

// ---- TkvrPhone ---------------------------------------------------------------------------------

std::string FormatPlainPhoneDigits(std::string_view Text) {
  // Traced: " 5551234567 " trims to ten characters that are all digits and gives "555-123-4567".
  // "555 123 4567" has ten digits in twelve characters and comes back unchanged.
  std::string trimmed = Trim(Text);
  int digits = 0;
  for (char c : trimmed)
    if (c >= '0' && c <= '9') ++digits;
  // The digit count equal to the length means the text is nothing but digits.
  if (digits == 10 && trimmed.size() == 10)
    return trimmed.substr(0, 3) + "-" + trimmed.substr(3, 3) + "-" + trimmed.substr(6, 4);
  // Eleven digits that do not start with 1, such as "25551234567", fall through and come back
  // trimmed only.
  if (digits == 11 && trimmed.size() == 11 && trimmed[0] == '1')
    return "1-" + trimmed.substr(1, 3) + "-" + trimmed.substr(4, 3) + "-" + trimmed.substr(7, 4);
  return trimmed;
}

void TkvrPhone::Assign(const TPersistent* Source) {
  if (const auto* src = dynamic_cast<const TkvrPhone*>(Source)) {
    // Self-assignment returns early, because SetText would otherwise get a view of the very FText
    // it overwrites.
    if (src == this) return;
    SetText(src->FText);
    PhoneType = src->PhoneType;
    return;
  }
  TkvrContactEntity::Assign(Source);
}

bool TkvrPhone::Equals(const TkvrPhone* Other) const {
  return Other && FText == Other->FText && PhoneType == Other->PhoneType;
}

// FText takes the given text first and is then split into FNumber and the extension. FText is
// rebuilt only when formatting changed the number. A number that is already dashed, or that is not
// plain digits, keeps the caller's exact text, including how the extension was written.
void TkvrPhone::SetText(std::string_view Value) {
  FText = Value;
  std::string extension;
  SplitPhoneExtension(FText, FNumber, extension);
  FExtension = std::move(extension);
  std::string formatted = FormatPlainPhoneDigits(FNumber);
  if (formatted != FNumber) {
    FNumber = std::move(formatted);
    FText = AppendPhoneExtension(FNumber, FExtension);
  }
}

// Unlike SetText, this does not reformat the number; Text is always rebuilt from the two parts.
void TkvrPhone::SetNumber(std::string_view Value) {
  FNumber = Value;
  FText = AppendPhoneExtension(FNumber, FExtension);
}

void TkvrPhone::SetExtension(std::string_view Value) {
  FExtension = Value;
  FText = AppendPhoneExtension(FNumber, FExtension);
}

// PhoneType is stored as a byte and cast to the enum of zanPhoneTypes for the lookup.
std::string TkvrPhone::GetTypeText() const { return PhoneTypeToText(static_cast<::PhoneType>(PhoneType)); }

void TkvrPhone::SetTypeText(std::string_view Value) { PhoneType = PhoneTypeFromText(Value); }

// ---- TkvrContact: construction, copying, clearing ----------------------------------------------

TkvrContact::TkvrContact() = default;

TkvrContact::~TkvrContact() = default;

std::unique_ptr<TkvrAddress> TkvrContact::NewAddress() const { return std::make_unique<TkvrAddress>(); }

std::unique_ptr<TkvrPhone> TkvrContact::NewPhone() const { return std::make_unique<TkvrPhone>(); }

namespace {

// Clones of Items in their own classes.
template <class T>
std::vector<std::unique_ptr<T>> CloneItems(const std::vector<std::unique_ptr<T>>& Items) {
  // CloneEntity returns the base type. The static_cast back to T holds because each clone is of
  // its item's own class, which is T or a class derived from it.
  std::vector<std::unique_ptr<T>> out;
  out.reserve(Items.size());
  for (const auto& item : Items) {
    std::unique_ptr<TkvrContactEntity> clone = CloneEntity(*item);
    out.emplace_back(static_cast<T*>(clone.release()));
  }
  return out;
}

}  // namespace

// A source that is not a contact returns silently, while the item records pass an unknown source
// on to the base class.
void TkvrContact::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TkvrContact*>(Source);
  // Assigning a record to itself would clear it before the copy: nothing changes instead.
  if (!src || src == this) return;
  // Clear runs first, so no item or value of the old record survives the copy.
  Clear();
  Name.Assign(&src->Name);
  CompanyName = src->CompanyName;
  JobTitle = src->JobTitle;
  Department = src->Department;
  Context = src->Context;
  ContextPre = src->ContextPre;
  ContextPost = src->ContextPost;
  SourceURL = src->SourceURL;
  // The items are cloned rather than shared, so the two records can later change and free their
  // items independently.
  FAddresses = CloneItems(src->FAddresses);
  FPhones = CloneItems(src->FPhones);
  Emails = src->Emails;
  URLs = src->URLs;
  Venues.Assign(&src->Venues);
  CustomFields.Assign(&src->CustomFields);
  Tags = src->Tags;
  Meta.Assign(&src->Meta);
  PageNumber = src->PageNumber;
  Handle = src->Handle;
  ParentHandle = src->ParentHandle;
}

void TkvrContact::Clear() {
  ClearAddresses();
  ClearPhones();
  Emails.clear();
  URLs.clear();
  Venues.Clear();
  Name.Clear();
  CustomFields.Clear();
  Tags.clear();
  Meta.Clear();
  CompanyName.clear();
  JobTitle.clear();
  Department.clear();
  Context.clear();
  ContextPre.clear();
  ContextPost.clear();
  SourceURL.clear();
  PageNumber.clear();
  Handle.clear();
  ParentHandle.clear();
}

// ---- Addresses ---------------------------------------------------------------------------------

TkvrAddress* TkvrContact::GetAddress(int Index) const {
  // An index outside 0 to AddressCount()-1 raises the list index error before the vector is
  // touched.
  if (Index < 0 || Index >= AddressCount()) RaiseListIndexError(Index);
  return FAddresses[static_cast<size_t>(Index)].get();
}

TkvrAddress* TkvrContact::AddAddress() {
  FAddresses.push_back(NewAddress());
  return FAddresses.back().get();
}

TkvrAddress* TkvrContact::GetFirstAddress(bool Create) {
  if (!FAddresses.empty()) return FAddresses.front().get();
  return Create ? AddAddress() : nullptr;
}

const TkvrAddress* TkvrContact::GetFirstAddress() const {
  return FAddresses.empty() ? nullptr : FAddresses.front().get();
}

namespace {

std::string FirstAddressField(const TkvrAddress* Address, TAddressField Field) {
  return Address ? Field.Get(*Address) : std::string();
}

// GetFirstAddress(false) returns null when there is no address, so an empty value is dropped
// there. When an address exists, the same empty value empties its field.
void SetFirstAddressField(TkvrContact& Contact, TAddressField Field, std::string_view Value) {
  // An empty value never creates an address.
  if (TkvrAddress* address = Contact.GetFirstAddress(!Value.empty())) Field.Set(*address, Value);
}

}  // namespace

std::string TkvrContact::GetAddressLine1() const { return FirstAddressField(GetFirstAddress(), &TkvrAddress::Line1); }
std::string TkvrContact::GetAddressLine2() const { return FirstAddressField(GetFirstAddress(), &TkvrAddress::Line2); }
std::string TkvrContact::GetCity() const { return FirstAddressField(GetFirstAddress(), &TkvrAddress::City); }
std::string TkvrContact::GetState() const { return FirstAddressField(GetFirstAddress(), &TkvrAddress::State); }
std::string TkvrContact::GetPostalCode() const {
  return FirstAddressField(GetFirstAddress(), &TkvrAddress::PostalCode);
}
std::string TkvrContact::GetCountry() const { return FirstAddressField(GetFirstAddress(), &TkvrAddress::Country); }
std::string TkvrContact::GetAddressTag() const { return FirstAddressField(GetFirstAddress(), &TkvrAddress::Tag); }

void TkvrContact::SetAddressLine1(std::string_view Value) { SetFirstAddressField(*this, &TkvrAddress::Line1, Value); }
void TkvrContact::SetAddressLine2(std::string_view Value) { SetFirstAddressField(*this, &TkvrAddress::Line2, Value); }
void TkvrContact::SetCity(std::string_view Value) { SetFirstAddressField(*this, &TkvrAddress::City, Value); }
void TkvrContact::SetState(std::string_view Value) { SetFirstAddressField(*this, &TkvrAddress::State, Value); }
void TkvrContact::SetPostalCode(std::string_view Value) {
  SetFirstAddressField(*this, &TkvrAddress::PostalCode, Value);
}
void TkvrContact::SetCountry(std::string_view Value) { SetFirstAddressField(*this, &TkvrAddress::Country, Value); }
void TkvrContact::SetAddressTag(std::string_view Value) { SetFirstAddressField(*this, &TkvrAddress::Tag, Value); }

void TkvrContact::ClearAddresses() { FAddresses.clear(); }

// ---- Phones ------------------------------------------------------------------------------------

TkvrPhone* TkvrContact::GetPhone(int Index) const {
  if (Index < 0 || Index >= PhoneCount()) RaiseListIndexError(Index);
  return FPhones[static_cast<size_t>(Index)].get();
}

TkvrPhone* TkvrContact::AddPhone() {
  FPhones.push_back(NewPhone());
  return FPhones.back().get();
}

TkvrPhone* TkvrContact::GetFirstPhone(bool Create) {
  if (!FPhones.empty()) return FPhones.front().get();
  return Create ? AddPhone() : nullptr;
}

const TkvrPhone* TkvrContact::GetFirstPhone() const { return FPhones.empty() ? nullptr : FPhones.front().get(); }

// Without a phone the result is empty, just as it is for a phone whose text is empty.
std::string TkvrContact::GetPhoneText() const {
  const TkvrPhone* phone = GetFirstPhone();
  return phone ? phone->GetText() : std::string();
}

// N counts down over the phones of Kind only. For example, N = 1 passes the first match and
// returns the second; with fewer matches the result is null.
TkvrPhone* TkvrContact::FindPhoneByType(uint8_t Kind, int N) const {
  for (const auto& phone : FPhones) {
    if (phone->PhoneType != Kind) continue;
    if (N-- == 0) return phone.get();
  }
  return nullptr;
}

void TkvrContact::ClearPhones() { FPhones.clear(); }

// ---- E-mail and web addresses ------------------------------------------------------------------

namespace {

// Shared by the e-mail and web address accessors; an out-of-range Index raises before the list is
// read.
const std::string& EntryAt(const std::vector<std::string>& List, int Index) {
  if (Index < 0 || Index >= static_cast<int>(List.size())) RaiseListIndexError(Index);
  return List[static_cast<size_t>(Index)];
}

// A template, so that it serves both the vector of e-mails and the compact list of web addresses.
template <class TList>
void SetFirstEntry(TList& List, std::string_view Value) {
  if (!List.empty())
    List.front() = Value;
  else if (!Value.empty())
    List.emplace_back(Value);
}

}  // namespace

std::string TkvrContact::GetEmailAt(int Index) const { return EntryAt(Emails, Index); }
void TkvrContact::SetEmailAt(int Index, std::string_view Value) {
  // Called only for its index check, so that the write below never goes past the list.
  EntryAt(Emails, Index);
  Emails[static_cast<size_t>(Index)] = Value;
}
void TkvrContact::AddEmail(std::string_view Value) { Emails.emplace_back(Value); }
std::string TkvrContact::GetEmail() const { return Emails.empty() ? std::string() : Emails.front(); }
void TkvrContact::SetEmail(std::string_view Value) { SetFirstEntry(Emails, Value); }

std::string TkvrContact::GetURLAt(int Index) const { return EntryAt(URLs, Index); }
void TkvrContact::SetURLAt(int Index, std::string_view Value) {
  EntryAt(URLs, Index);
  URLs[static_cast<size_t>(Index)] = Value;
}
void TkvrContact::AddURL(std::string_view Value) { URLs.emplace_back(Value); }
std::string TkvrContact::GetURL() const { return URLs.empty() ? std::string() : URLs.front(); }
void TkvrContact::SetURL(std::string_view Value) { SetFirstEntry(URLs, Value); }

// ---- Comparison --------------------------------------------------------------------------------

namespace {

// One text of both records. False when the comparison must stop (a conflict).
bool CompareTexts(const std::string& Self, const std::string& Other, int& SelfOnly, int& OtherOnly,
                  int& Equal) {
  // Both empty counts as Equal. Both non-empty and different is a conflict. When only one side
  // holds the text, that side's counter grows, and it is a conflict if the other side already
  // holds a value this side lacks. For example, a company only on this side and then a job title
  // only on the other gives SelfOnly 1, OtherOnly 1 and false.
  if (Self.empty() == Other.empty()) {
    if (Self != Other) return false;
    ++Equal;
    return true;
  }
  if (Other.empty()) {
    ++SelfOnly;
    return OtherOnly == 0;
  }
  ++OtherOnly;
  return SelfOnly == 0;
}

// The items pairwise, then one counter for the lengths. False on an unequal pair.
template <class T>
bool CompareItems(const std::vector<std::unique_ptr<T>>& Self, const std::vector<std::unique_ptr<T>>& Other,
                  int& SelfOnly, int& OtherOnly, int& Equal) {
  // Only the shared prefix is compared item by item. A difference in length adds one to a single
  // counter however many items are extra, so three addresses against one add 1 to SelfOnly.
  const size_t n = std::min(Self.size(), Other.size());
  for (size_t i = 0; i < n; ++i)
    if (!Self[i]->Equals(Other[i].get())) return false;
  if (Self.size() > Other.size())
    ++SelfOnly;
  else if (Self.size() < Other.size())
    ++OtherOnly;
  else
    ++Equal;
  return true;
}

}  // namespace

void TkvrContact::Compare(const TkvrContact* Other, int& SelfOnly, int& OtherOnly, int& Equal,
                          bool& Conflict) const {
  // Conflict starts true so that a null Other and every early return report a conflict. It becomes
  // false only after every check has passed.
  Conflict = true;
  if (!Other) return;
  // Full names are trimmed, so that blanks left by the joined name parts do not count as a
  // difference.
  const std::string texts[4][2] = {{Trim(GetFullName()), Trim(Other->GetFullName())},
                                   {CompanyName, Other->CompanyName},
                                   {JobTitle, Other->JobTitle},
                                   {Department, Other->Department}};
  for (const auto& pair : texts)
    if (!CompareTexts(pair[0], pair[1], SelfOnly, OtherOnly, Equal)) return;
  // Extra addresses or phones on both sides count for both without a conflict.
  if (!CompareItems(FAddresses, Other->FAddresses, SelfOnly, OtherOnly, Equal)) return;
  if (!CompareItems(FPhones, Other->FPhones, SelfOnly, OtherOnly, Equal)) return;
  Conflict = false;
}

// The counters start from zero here. Extra items on both sides can leave SelfOnly and OtherOnly
// both above zero without a conflict; SelfOnly is tested first, so that case gives 2.
int TkvrContact::CompareKind(const TkvrContact* Other) const {
  int selfOnly = 0, otherOnly = 0, equal = 0;
  bool conflict = false;
  Compare(Other, selfOnly, otherOnly, equal, conflict);
  if (conflict) return 0;
  if (selfOnly > 0) return 2;
  if (otherOnly > 0) return 3;
  return 1;
}
