/*
 * Reads and writes any value of a contact record through a field descriptor class, keeps the
 * global list of descriptor classes, and walks every value a record holds. A class reference's
 * FieldCode selects the value: address parts go through one member table shared by the getter and
 * setter, and every other code goes through a switch. Item values are only reached when HasItem
 * finds the index below the list's count. ForEachField walks the registry, so it sees nothing
 * until RegisterContactFields has filled it.
 */
#include "components/contacts/kvrContactFields.h"

#include <string_view>

#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanPhoneTypes.h"

// ---- Class operations --------------------------------------------------------------------------

std::string TkvrContactField::FieldName() const {
  // Class names never change, so the first answer serves every later call.
  std::call_once(FNameOnce, [this] {
    // Worked through: "TkvrContactFieldCompanyName" loses its first 16 characters and gives
    // "CompanyName"; the base class's own name equals the prefix and so gives the empty text.
    static constexpr std::string_view prefix = "TkvrContactField";
    std::string name = ClassName();
    // The size test makes sure that the erase below removes exactly the prefix. A name shorter
    // than the prefix is kept whole.
    if (name.size() >= prefix.size() && SameText(std::string_view(name).substr(0, prefix.size()), prefix))
      name.erase(0, prefix.size());
    // The name is written once inside call_once, so concurrent first calls all see the same stored
    // name; every call returns a copy of it.
    FName = std::move(name);
  });
  return FName;
}

// Each item group answers with the count descriptor of its own list. ForEachField reads that count
// to learn how many items to report.
TContactFieldClass TkvrContactAddressField::CountField() const {
  return ContactFieldClass<TkvrContactFieldAddressCount>();
}
TContactFieldClass TkvrContactURLField::CountField() const { return ContactFieldClass<TkvrContactFieldURLCount>(); }
TContactFieldClass TkvrContactVenueField::CountField() const {
  return ContactFieldClass<TkvrContactFieldVenueCount>();
}
TContactFieldClass TkvrContactPhoneField::CountField() const {
  return ContactFieldClass<TkvrContactFieldPhoneCount>();
}
TContactFieldClass TkvrContactEmailField::CountField() const {
  return ContactFieldClass<TkvrContactFieldEmailCount>();
}
TContactFieldClass TkvrContactCustomField::CountField() const {
  return ContactFieldClass<TkvrContactFieldCustomFieldCount>();
}

// ---- The registry ------------------------------------------------------------------------------

TContactFieldClassList& GetContactFieldClasses() {
  // As a function-local static, the list is built on first use, whichever start-up step calls
  // first.
  static TContactFieldClassList classes;
  return classes;
}

void RegisterContactFieldClass(TContactFieldClass Field) {
  TContactFieldClassList& classes = GetContactFieldClasses();
  // Descriptors are compared by address; each ContactFieldClass<T>() has one address, so a class
  // is found however it was obtained.
  for (TContactFieldClass registered : classes)
    if (registered == Field) return;
  classes.push_back(Field);
}

void RegisterContactFields() {
  // The order of this array is the registry's order, and so the order of the walk's single fields
  // and list fields. It matches the order of the TkvrContactFieldCode values.
  const TContactFieldClass fields[] = {
      ContactFieldClass<TkvrContactFieldAddressCity>(),
      ContactFieldClass<TkvrContactFieldAddressCount>(),
      ContactFieldClass<TkvrContactFieldAddressCountry>(),
      ContactFieldClass<TkvrContactFieldAddressLine1>(),
      ContactFieldClass<TkvrContactFieldAddressLine2>(),
      ContactFieldClass<TkvrContactFieldAddressPostalCode>(),
      ContactFieldClass<TkvrContactFieldAddressState>(),
      ContactFieldClass<TkvrContactFieldAddressTag>(),
      ContactFieldClass<TkvrContactFieldCompanyName>(),
      ContactFieldClass<TkvrContactFieldContext>(),
      ContactFieldClass<TkvrContactFieldContextPost>(),
      ContactFieldClass<TkvrContactFieldContextPre>(),
      ContactFieldClass<TkvrContactFieldCustomFieldCount>(),
      ContactFieldClass<TkvrContactFieldCustomFieldName>(),
      ContactFieldClass<TkvrContactFieldCustomFieldValue>(),
      ContactFieldClass<TkvrContactFieldDepartment>(),
      ContactFieldClass<TkvrContactFieldEmail>(),
      ContactFieldClass<TkvrContactFieldEmailCount>(),
      ContactFieldClass<TkvrContactFieldFirstName>(),
      ContactFieldClass<TkvrContactFieldFullName>(),
      ContactFieldClass<TkvrContactFieldJobTitle>(),
      ContactFieldClass<TkvrContactFieldLastName>(),
      ContactFieldClass<TkvrContactFieldMiddleName>(),
      ContactFieldClass<TkvrContactFieldNamePrefix>(),
      ContactFieldClass<TkvrContactFieldNameSuffix>(),
      ContactFieldClass<TkvrContactFieldPhoneCount>(),
      ContactFieldClass<TkvrContactFieldPhoneText>(),
      ContactFieldClass<TkvrContactFieldPhoneType>(),
      ContactFieldClass<TkvrContactFieldSourceURL>(),
      ContactFieldClass<TkvrContactFieldURL>(),
      ContactFieldClass<TkvrContactFieldURLCount>(),
      ContactFieldClass<TkvrContactFieldVenueCount>(),
      ContactFieldClass<TkvrContactFieldVenueText>(),
      ContactFieldClass<TkvrContactFieldVenueType>(),
  };
  // Duplicates are skipped one by one, so a second call adds nothing.
  for (TContactFieldClass field : fields) RegisterContactFieldClass(field);
}

// ---- Generic access ----------------------------------------------------------------------------

namespace {

// Item Index of a list of Count items: false (no item) at or beyond the end; a negative index
// is the list's index error.
bool HasItem(int Index, int Count) {
  // A negative index goes to RaiseListIndexError instead of reading as no item. For a list of 2,
  // index 1 has an item and index 2 does not.
  if (Index < 0) RaiseListIndexError(Index);
  return Index < Count;
}

// The address field an address class names; for any other class the field that names none.
TAddressField AddressMember(int Code) {
  // Only the seven address codes get a member. Any other code gives the empty value, which the
  // callers' if treats as false, so they fall through to their switch.
  switch (Code) {
    case cfAddressLine1: return &TkvrAddress::Line1;
    case cfAddressLine2: return &TkvrAddress::Line2;
    case cfAddressCity: return &TkvrAddress::City;
    case cfAddressState: return &TkvrAddress::State;
    case cfAddressPostalCode: return &TkvrAddress::PostalCode;
    case cfAddressCountry: return &TkvrAddress::Country;
    case cfAddressTag: return &TkvrAddress::Tag;
    default: return {};
  }
}

}  // namespace

bool TkvrContact::GetFieldValue(TContactFieldClass Field, int Index, std::string& Value) const {
  // Cleared first, so every path that finds nothing returns false with the empty text.
  Value.clear();
  // A null class reads as cfNone and so has no value.
  const int code = Field ? Field->FieldCode() : cfNone;
  if (TAddressField field = AddressMember(code)) {
    if (HasItem(Index, AddressCount())) Value = field.Get(*GetAddress(Index));
    // An address part that exists but is empty counts as no value too.
    return !Value.empty();
  }
  switch (code) {
    case cfCompanyName: Value = CompanyName; break;
    case cfJobTitle: Value = JobTitle; break;
    case cfDepartment: Value = Department; break;
    case cfContext: Value = Context; break;
    case cfContextPre: Value = ContextPre; break;
    case cfContextPost: Value = ContextPost; break;
    case cfSourceURL: Value = SourceURL; break;
    case cfFirstName: Value = Name.First; break;
    case cfMiddleName: Value = Name.Middle; break;
    case cfLastName: Value = Name.Last; break;
    case cfNamePrefix: Value = Name.Pre; break;
    case cfNameSuffix: Value = Name.GetSuffix(); break;
    case cfFullName: Value = Name.GetAsString(); break;
    // Counts are never empty: a record with no phones gives "0" and returns true.
    case cfPhoneCount: Value = std::to_string(PhoneCount()); break;
    case cfEmailCount: Value = std::to_string(EmailCount()); break;
    case cfAddressCount: Value = std::to_string(AddressCount()); break;
    case cfURLCount: Value = std::to_string(URLCount()); break;
    case cfVenueCount: Value = std::to_string(Venues.Count()); break;
    case cfCustomFieldCount: Value = std::to_string(CustomFields.Count()); break;
    case cfPhoneText:
      if (HasItem(Index, PhoneCount())) Value = GetPhone(Index)->GetText();
      break;
    case cfPhoneType:
      if (HasItem(Index, PhoneCount())) Value = GetPhone(Index)->GetTypeText();
      break;
    case cfEmail:
      if (HasItem(Index, EmailCount())) Value = GetEmailAt(Index);
      break;
    case cfURL:
      if (HasItem(Index, URLCount())) Value = GetURLAt(Index);
      break;
    case cfVenueText:
      if (HasItem(Index, Venues.Count())) Value = Venues.GetText(Index);
      break;
    case cfVenueType:
      if (HasItem(Index, Venues.Count())) Value = VenueTypeToText(Venues.GetKind(Index));
      break;
    case cfCustomFieldName:
      if (HasItem(Index, CustomFields.Count())) Value = CustomFields.GetNameByIndex(Index);
      break;
    case cfCustomFieldValue:
      if (HasItem(Index, CustomFields.Count())) Value = CustomFields.GetValueByIndex(Index);
      break;
    default: break;
  }
  // Only a non-empty text counts as a value, so a field holding "" reads as absent.
  return !Value.empty();
}

void TkvrContact::SetFieldValue(TContactFieldClass Field, int Index, std::string_view Value) {
  // The same dispatch as GetFieldValue, so the two must name the same codes.
  const int code = Field ? Field->FieldCode() : cfNone;
  if (TAddressField field = AddressMember(code)) {
    // An index at or beyond the count changes nothing and creates no address.
    if (HasItem(Index, AddressCount())) field.Set(*GetAddress(Index), Value);
    return;
  }
  switch (code) {
    case cfCompanyName: CompanyName = Value; break;
    case cfJobTitle: JobTitle = Value; break;
    case cfDepartment: Department = Value; break;
    case cfContext: Context = Value; break;
    case cfContextPre: ContextPre = Value; break;
    case cfContextPost: ContextPost = Value; break;
    case cfSourceURL: SourceURL = Value; break;
    case cfFirstName: Name.First = Value; break;
    case cfMiddleName: Name.Middle = Value; break;
    case cfLastName: Name.Last = Value; break;
    case cfNamePrefix: Name.Pre = Value; break;
    case cfNameSuffix: Name.SetSuffix(Value); break;
    case cfFullName: Name.SetAsString(Value); break;
    case cfPhoneText:
      if (HasItem(Index, PhoneCount())) GetPhone(Index)->SetText(Value);
      break;
    case cfPhoneType:
      if (HasItem(Index, PhoneCount())) GetPhone(Index)->SetTypeText(Value);
      break;
    case cfEmail:
      if (HasItem(Index, EmailCount())) SetEmailAt(Index, Value);
      break;
    case cfURL:
      if (HasItem(Index, URLCount())) SetURLAt(Index, Value);
      break;
    case cfVenueText:
      if (HasItem(Index, Venues.Count())) Venues.SetText(Index, Value);
      break;
    case cfVenueType:
      if (HasItem(Index, Venues.Count())) Venues.SetKind(Index, VenueTypeFromName(Value));
      break;
    case cfCustomFieldValue:
      if (HasItem(Index, CustomFields.Count())) CustomFields.SetValueAt(Index, Value);
      break;
    default: break;  // the counts, CustomFieldName and unknown classes
  }
}

// The found flag is dropped; an absent value and an empty one both give "".
std::string TkvrContact::GetFieldAsStringAt(TContactFieldClass Field, int Index) const {
  std::string value;
  GetFieldValue(Field, Index, value);
  return value;
}

// True only when GetFieldValue finds a non-empty text.
bool TkvrContact::HasFieldAt(TContactFieldClass Field, int Index) const {
  std::string value;
  return GetFieldValue(Field, Index, value);
}

void TkvrContact::ForEachField(void* Context, const TFieldEnumProc& Callback) {
  bool more = true;
  int call = 0;
  // Each report passes the running call number, which starts at 0 and counts across both passes.
  // The walk ends at the first call after which more is false.
  auto report = [&](TContactFieldClass field, int count, int index) {
    Callback(this, field, Context, more, call, count, index);
    ++call;
    return more;
  };
  // Pass 1: the single fields; the list fields wait for pass 2, in registry order.
  TContactFieldClassList lists;
  for (TContactFieldClass field : GetContactFieldClasses()) {
    // Calculated fields are tested first, so FullName is never reported, even though its parts
    // are.
    if (FieldClassInheritsFrom<TkvrContactCalculatedField>(field)) continue;
    if (FieldClassInheritsFrom<TkvrContactMultiField>(field)) {
      lists.push_back(field);
      continue;
    }
    // Single fields are reported with count 1 and index 0. Auxiliary ones, the list counts among
    // them, are skipped.
    if (!field->IsAuxiliary() && !report(field, 1, 0)) return;
  }
  // Pass 2: every item of each list field, all items of one field before the next field.
  for (TContactFieldClass field : lists) {
    // The count classes also descend from TkvrContactMultiField, but they are no items and have no
    // CountField; the cast leaves them out.
    const auto* item = dynamic_cast<const TkvrContactMultiFieldItem*>(field);
    if (field->IsAuxiliary() || !item) continue;
    std::string countText;
    // The count is read once, as the record's own decimal text. A contact with two phones gives
    // "2", so PhoneText is reported with count 2 at indexes 0 and 1. Text that does not parse
    // gives 0 items.
    GetFieldValue(item->CountField(), 0, countText);
    const int count = StrToIntDef(countText, 0);
    for (int i = 0; i < count; ++i)
      if (!report(field, count, i)) return;
  }
}
