/*
 * Adds exporter fields, extended-field ids and a company-and-people hierarchy to the contact
 * record. A table maps each exporter field class to a member of TTovaContactTexts, a block
 * allocated only once some text is set, and GetFieldValue and SetFieldValue route through it; the
 * extended-field list calls back into its owner so ids reach those texts or venues;
 * TTovaContactTree owns records through interface references and links children to parents;
 * GetContactFieldById answers numbered ids from a record or from its company.
 */
#include "components/contacts/Tova_Contact.h"

#include <algorithm>
#include <climits>

#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanPhoneTypes.h"

namespace {

// The exporter classes in registration order, each with the text field it names (none for
// the position number).
struct TTovaFieldEntry {
  TContactFieldClass Field;
  // Null marks the position number, which is kept as the integer Position rather than as text.
  TCompactText TTovaContactTexts::*Member;
};

// TovaFieldEntry indexes this table by code - cfSIC, so its order must follow the field codes from
// cfSIC to cfLastTovaContactField.
const std::vector<TTovaFieldEntry>& TovaFieldTable() {
  static const std::vector<TTovaFieldEntry> table = {
      {ContactFieldClass<TkvrContactFieldSIC>(), &TTovaContactTexts::SIC},
      {ContactFieldClass<TkvrContactFieldNAICS>(), &TTovaContactTexts::NAICS},
      {ContactFieldClass<TkvrContactFieldBiography>(), &TTovaContactTexts::Biography},
      {ContactFieldClass<TkvrContactFieldNotes>(), &TTovaContactTexts::Notes},
      {ContactFieldClass<TkvrContactFieldPositionNumber>(), nullptr},
      {ContactFieldClass<TkvrContactFieldSearchSite>(), &TTovaContactTexts::SearchSite},
      {ContactFieldClass<TkvrContactFieldSearchKeywords>(), &TTovaContactTexts::SearchKeywords},
      {ContactFieldClass<TkvrContactFieldResumeSkillsText>(), &TTovaContactTexts::ResumeSkillsText},
      {ContactFieldClass<TkvrContactFieldResumeExperienceText>(), &TTovaContactTexts::ResumeExperienceText},
      {ContactFieldClass<TkvrContactFieldResumeEducationText>(), &TTovaContactTexts::ResumeEducationText},
      {ContactFieldClass<TkvrContactFieldResumeText>(), &TTovaContactTexts::ResumeText},
      {ContactFieldClass<TkvrContactFieldRevenue>(), &TTovaContactTexts::Revenue},
      {ContactFieldClass<TkvrContactFieldEmployees>(), &TTovaContactTexts::Employees},
      {ContactFieldClass<TkvrContactFieldIndustry>(), &TTovaContactTexts::Industry},
      {ContactFieldClass<TkvrContactFieldStockSymbol>(), &TTovaContactTexts::StockSymbol},
      {ContactFieldClass<TkvrContactFieldYearEstablished>(), &TTovaContactTexts::YearEstablished},
      {ContactFieldClass<TkvrContactFieldBirthday>(), &TTovaContactTexts::Birthday},
      {ContactFieldClass<TkvrContactFieldNickname>(), &TTovaContactTexts::Nickname},
      {ContactFieldClass<TkvrContactFieldSalaryCurrent>(), &TTovaContactTexts::SalaryCurrent},
      {ContactFieldClass<TkvrContactFieldSalaryRequest>(), &TTovaContactTexts::SalaryRequest},
      {ContactFieldClass<TkvrContactFieldWillingToTravel>(), &TTovaContactTexts::WillingToTravel},
      {ContactFieldClass<TkvrContactFieldWillingToRelocate>(), &TTovaContactTexts::WillingToRelocate},
      {ContactFieldClass<TkvrContactFieldNTEE>(), &TTovaContactTexts::NTEE},
      {ContactFieldClass<TkvrContactFieldSchoolDegree>(), &TTovaContactTexts::SchoolDegree},
      {ContactFieldClass<TkvrContactFieldSchoolDegree2>(), &TTovaContactTexts::SchoolDegree2},
      {ContactFieldClass<TkvrContactFieldDUNS>(), &TTovaContactTexts::DUNS},
      {ContactFieldClass<TkvrContactFieldResumeHRXML>(), &TTovaContactTexts::ResumeHRXML},
      {ContactFieldClass<TkvrContactFieldCreatedBy>(), &TTovaContactTexts::CreatedBy},
      {ContactFieldClass<TkvrContactFieldGroupName>(), &TTovaContactTexts::GroupName},
      {ContactFieldClass<TkvrContactFieldUser1>(), &TTovaContactTexts::User1},
      {ContactFieldClass<TkvrContactFieldUser2>(), &TTovaContactTexts::User2},
      {ContactFieldClass<TkvrContactFieldUser3>(), &TTovaContactTexts::User3},
      {ContactFieldClass<TkvrContactFieldUser4>(), &TTovaContactTexts::User4},
      {ContactFieldClass<TkvrContactFieldSpouseName>(), &TTovaContactTexts::SpouseName},
      {ContactFieldClass<TkvrContactFieldAssistantName>(), &TTovaContactTexts::AssistantName},
      {ContactFieldClass<TkvrContactFieldCitizenship>(), &TTovaContactTexts::Citizenship},
      {ContactFieldClass<TkvrContactFieldContactOK>(), &TTovaContactTexts::ContactOK},
      {ContactFieldClass<TkvrContactFieldDateFirstAvailable>(), &TTovaContactTexts::DateFirstAvailable},
      {ContactFieldClass<TkvrContactFieldDateLastAvailable>(), &TTovaContactTexts::DateLastAvailable},
      {ContactFieldClass<TkvrContactFieldGender>(), &TTovaContactTexts::Gender},
      {ContactFieldClass<TkvrContactFieldMaritalStatus>(), &TTovaContactTexts::MaritalStatus},
      {ContactFieldClass<TkvrContactFieldScore>(), &TTovaContactTexts::Score},
      {ContactFieldClass<TkvrContactFieldUserTags>(), &TTovaContactTexts::UserTags},
  };
  return table;
}

// The table entry of an exporter class, or null for any other class.
const TTovaFieldEntry* TovaFieldEntry(TContactFieldClass Field) {
  // A null class takes code cfNone and then goes through the same range check.
  const int code = Field ? Field->FieldCode() : cfNone;
  // Codes outside this range belong to the base record and are answered there.
  if (code < cfSIC || code > cfLastTovaContactField) return nullptr;
  return &TovaFieldTable()[static_cast<size_t>(code - cfSIC)];
}

// A decimal integer, optionally signed, with nothing but blanks around it; 0 for anything else
// (also one beyond the 32-bit range).
int32_t DecimalOrZero(std::string_view Value) {
  const std::string_view Text = TrimView(Value);
  size_t i = 0;
  bool negative = false;
  // Blank text or a lone "-" or "+" leaves nothing to read and gives 0.
  if (i < Text.size() && (Text[i] == '-' || Text[i] == '+')) negative = Text[i++] == '-';
  if (i == Text.size()) return 0;
  long long value = 0;
  for (; i < Text.size(); ++i) {
    if (Text[i] < '0' || Text[i] > '9') return 0;
    value = value * 10 + (Text[i] - '0');
    // INT_MAX + 1 is let through so that -2147483648 parses; its positive form is refused after
    // the sign is applied, and the early exit keeps long digit runs from overflowing value.
    if (value > static_cast<long long>(INT_MAX) + 1) return 0;
  }
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return 0;
  return static_cast<int32_t>(value);
}

// Where the record keeps the value of an extended field id: one of its texts, or the N-th
// venue of a kind; neither for ids 69 to 73, which live only in the ExtendedFields list.
struct TExtendedValue {
  TCompactText TTovaContactTexts::*Member = nullptr;
  VenueType Kind = lvVenueNone;
  int N = 0;
};

// A Member entry names a text field, a Kind entry the N-th venue of that kind, counted from 0 (74
// and 75 the first and second social venue); ids without a case give an empty place.
TExtendedValue ExtendedValueOf(TTovaFieldID Id) {
  switch (Id) {
    case 45: return {&TTovaContactTexts::Score};
    case 58: return {&TTovaContactTexts::SearchSite};
    case 59: return {&TTovaContactTexts::SearchKeywords};
    case 60: return {&TTovaContactTexts::ResumeSkillsText};
    case 61: return {&TTovaContactTexts::ResumeExperienceText};
    case 62: return {&TTovaContactTexts::ResumeEducationText};
    case 63: return {&TTovaContactTexts::ResumeText};
    case 64: return {&TTovaContactTexts::Revenue};
    case 65: return {&TTovaContactTexts::Employees};
    case 66: return {&TTovaContactTexts::Industry};
    case 67: return {&TTovaContactTexts::StockSymbol};
    case 68: return {&TTovaContactTexts::YearEstablished};
    case 74: return {nullptr, lvVenueSocial, 0};
    case 75: return {nullptr, lvVenueSocial, 1};
    case 76: return {nullptr, lvVenueSMS, 0};
    case 77: return {nullptr, lvVenueBlog, 0};
    case 78: return {nullptr, lvVenueVOIP, 0};
    case 79: return {nullptr, lvVenueVOIP, 1};
    case 80: return {nullptr, lvVenueIM, 0};
    case 81: return {nullptr, lvVenueIM, 1};
    case 82: return {&TTovaContactTexts::Birthday};
    case 83: return {&TTovaContactTexts::Nickname};
    case 84: return {&TTovaContactTexts::SalaryCurrent};
    case 85: return {&TTovaContactTexts::SalaryRequest};
    case 86: return {&TTovaContactTexts::WillingToTravel};
    case 87: return {&TTovaContactTexts::WillingToRelocate};
    case 88: return {&TTovaContactTexts::NAICS};
    case 89: return {&TTovaContactTexts::NTEE};
    case 90: return {&TTovaContactTexts::SchoolDegree};
    case 91: return {&TTovaContactTexts::SchoolDegree2};
    case 92: return {&TTovaContactTexts::DUNS};
    case 93: return {&TTovaContactTexts::ResumeHRXML};
    case 94: return {&TTovaContactTexts::SpouseName};
    case 95: return {&TTovaContactTexts::MaritalStatus};
    case 96: return {&TTovaContactTexts::AssistantName};
    case 97: return {&TTovaContactTexts::Gender};
    case 98: return {&TTovaContactTexts::Citizenship};
    case 99: return {&TTovaContactTexts::ContactOK};
    case 100: return {&TTovaContactTexts::DateFirstAvailable};
    case 101: return {&TTovaContactTexts::DateLastAvailable};
    case 102: return {&TTovaContactTexts::UserTags};
    default: return {};
  }
}

void RemoveOnce(TCompactList<TTovaContact*>& List, const TTovaContact* Item) {
  // std::erase drops every entry equal to Item; Edit is reached only for a list that has entries.
  if (!List.empty()) std::erase(List.Edit(), Item);
}

}  // namespace

// ---- TTovaContact ------------------------------------------------------------------------------

constinit const TTovaContactTexts TTovaContact::NoExtraTexts{};

TTovaContact::TTovaContact() = default;

// Unlinking on destruction leaves no parent or child holding a pointer to this record.
TTovaContact::~TTovaContact() { Unlink(); }

std::unique_ptr<TPersistent> TTovaContact::NewInstance() const {
  return std::unique_ptr<TPersistent>(new TTovaContact());
}

void TTovaExtendedFieldList::AnswerGetValue(std::string_view Name, std::string& Value, bool& Handled) const {
  // A hook set on the list takes precedence; only without one does the owner record answer through
  // GetExtendedField.
  if (Hooks().OnGetValue) TNameValueList::AnswerGetValue(Name, Value, Handled);
  else FOwner.GetExtendedField(this, std::string(Name), Value, Handled);
}

void TTovaExtendedFieldList::AnswerSetValue(std::string_view Name, std::string& Value, bool& Handled) {
  if (Hooks().OnSetValue) TNameValueList::AnswerSetValue(Name, Value, Handled);
  else FOwner.SetExtendedField(this, std::string(Name), Value, Handled);
}

void TTovaExtendedFieldList::AnswerValueExists(std::string_view Name, bool& Exists, bool& Handled) const {
  if (Hooks().OnValueExists) TNameValueList::AnswerValueExists(Name, Exists, Handled);
  else FOwner.ExtendedFieldExists(this, std::string(Name), Exists, Handled);
}

// The base part is copied first; the Tova fields follow only when Source is a TTovaContact, so a
// plain contact source leaves them as they were.
void TTovaContact::Assign(const TPersistent* Source) {
  if (Source == this) return;
  TkvrContact::Assign(Source);
  const auto* src = dynamic_cast<const TTovaContact*>(Source);
  if (!src) return;
  IsCompany = src->IsCompany;
  ReferenceOnly = src->ReferenceOnly;
  Position = src->Position;
  // The text block is copied in full, or dropped when the source has none, so the two records
  // never share one.
  if (src->FExtra) FExtra = std::make_unique<TTovaContactTexts>(*src->FExtra);
  else FExtra.reset();
  RecordNumber = src->RecordNumber;
  ExtendedFields.Assign(&src->ExtendedFields);
  MetaFields.Assign(&src->MetaFields);
}

bool TTovaContact::GetFieldValue(TContactFieldClass Field, int Index, std::string& Value) const {
  const TTovaFieldEntry* entry = TovaFieldEntry(Field);
  if (!entry) return TkvrContact::GetFieldValue(Field, Index, Value);
  if (entry->Member)
    Value = (Extra().*entry->Member).Str();
  else
    Value = std::to_string(Position);
  // An empty text reads as not found, while Position always gives digits, "0" included, and so is
  // always found.
  return !Value.empty();
}

void TTovaContact::SetFieldValue(TContactFieldClass Field, int Index, std::string_view Value) {
  const TTovaFieldEntry* entry = TovaFieldEntry(Field);
  if (!entry) {
    TkvrContact::SetFieldValue(Field, Index, Value);
    return;
  }
  // Position takes DecimalOrZero, so text that is not a plain integer stores 0.
  if (entry->Member)
    SetExtraText(entry->Member, Value);
  else
    Position = DecimalOrZero(Value);
}

TTovaContactTexts& TTovaContact::EditExtra() {
  if (!FExtra) FExtra = std::make_unique<TTovaContactTexts>();
  return *FExtra;
}

void TTovaContact::SetExtraText(TCompactText TTovaContactTexts::*Text, std::string_view Value) {
  // An empty value writes nothing while no block exists, so clearing a text never allocates the
  // block.
  if (FExtra || !Value.empty()) EditExtra().*Text = Value;
}

void TTovaContact::Clear() {
  TkvrContact::Clear();
  FExtra.reset();
  RecordNumber.clear();
  IsCompany = false;
  ReferenceOnly = false;
  Position = 0;
  ExtendedFields.Clear();
  MetaFields.Clear();
  // Unlink comes last and drops both the parent link and every child's link to this record.
  Unlink();
}

std::unique_ptr<TkvrAddress> TTovaContact::NewAddress() const { return std::make_unique<TTovaAddress>(); }

std::unique_ptr<TkvrPhone> TTovaContact::NewPhone() const { return std::make_unique<TTovaPhone>(); }

void TTovaContact::Unlink() {
  if (Parent) {
    RemoveOnce(Parent->Children, this);
    Parent = nullptr;
  }
  // A company that lets go of its people must not stay their Parent: they would point at a
  // record that no longer lists them, and at a freed one once it is gone.
  for (TTovaContact* child : Children)
    if (child->Parent == this) child->Parent = nullptr;
  Children.clear();
}

std::string TTovaContact::GetVenueText(VenueType Kind, int N) const {
  // N counts from 0 among venues of Kind alone; a negative N or too few venues gives an empty
  // string.
  if (N < 0) return std::string();
  TVenue* venue = nullptr;
  for (int i = Venues.FindKind(0, Kind, venue); i >= 0; i = Venues.FindKind(i + 1, Kind, venue))
    if (N-- == 0) return venue->Text;
  return std::string();
}

void TTovaContact::SetVenueText(VenueType Kind, int N, std::string_view Text) {
  // The text is set only when GetNthOfKind hands back a venue.
  if (TVenue* venue = Venues.GetNthOfKind(true, Kind, N)) venue->Text = Text;
}

// Only the word COMPANY, in any case and with blanks around it, marks a company; any other value
// clears IsCompany.
void TTovaContact::SetRecordType(std::string_view Value) { IsCompany = UpperCase(Trim(Value)) == "COMPANY"; }

void TTovaContact::ExtendedFieldExists(const TNameValueList* Sender, const std::string& Name, bool& Exists,
                                       bool& Handled) const {
  // Only this record's own ExtendedFields list is answered; any other sender, or a name that is
  // not an extended field name, leaves Exists and Handled untouched.
  if (Sender != &ExtendedFields || !IsExtendedFieldName(Name)) return;
  Exists = true;
  Handled = true;
}

void TTovaContact::GetExtendedField(const TNameValueList* Sender, const std::string& Name, std::string& Value,
                                    bool& Handled) const {
  TTovaFieldID id = 0;
  if (Sender != &ExtendedFields || !IsExtendedFieldNameEx(Name, id)) return;
  const TExtendedValue place = ExtendedValueOf(id);
  // Ids 69 to 73 have neither a member nor a venue and stay unhandled; they live only in the list
  // itself.
  if (place.Member) {
    Value = Extra().*place.Member;
    Handled = true;
  } else if (place.Kind != lvVenueNone) {
    Value = GetVenueText(place.Kind, place.N);
    Handled = true;
  }
}

void TTovaContact::SetExtendedField(const TNameValueList* Sender, const std::string& Name, std::string& Value,
                                    bool& /*Handled*/) {
  // Never marked handled: the list keeps the pair as well.
  TTovaFieldID id = 0;
  if (Sender != &ExtendedFields || !IsExtendedFieldNameEx(Name, id)) return;
  const TExtendedValue place = ExtendedValueOf(id);
  if (place.Member)
    SetExtraText(place.Member, Value);
  else if (place.Kind != lvVenueNone)
    SetVenueText(place.Kind, place.N, Value);
}

void TTovaContact::Free() {
  // A record that interface references still hold is refused; those release it through _Release
  // instead.
  if (FRefCount.load() != 0) throw EInvalidPointer();
  delete this;
}

HRESULT TTovaContact::QueryInterface(const TGUID& IID, void** Obj) {
  // Only IInterface is offered, and each success adds a reference the caller must release.
  if (!Obj) return E_NOINTERFACE;
  if (IID == IID_IInterface) {
    *Obj = static_cast<IInterface*>(this);
    _AddRef();
    return S_OK;
  }
  *Obj = nullptr;
  return E_NOINTERFACE;
}

int32_t TTovaContact::_AddRef() { return FRefCount.fetch_add(1) + 1; }

int32_t TTovaContact::_Release() {
  const int32_t count = FRefCount.fetch_sub(1) - 1;
  // fetch_sub returns the count before the decrement, hence the - 1; the release that reaches 0
  // deletes the record.
  if (count == 0) delete this;
  return count;
}

// ---- TTovaContactTree --------------------------------------------------------------------------

TTovaContactTree::~TTovaContactTree() { Clear(); }

void TTovaContactTree::Clear() {
  // Every record is unlinked before any is released, so no destructor meets a link to a record
  // already freed.
  for (TTovaContact* contact : All) contact->Unlink();
  All.clear();
  Roots.clear();
  // Released last, so that no record is freed while another still links to it.
  std::vector<TInterfaceRef<IInterface>> references = std::move(Interfaces);
  // The moved-from vector is cleared so it is empty for certain; the references are dropped only
  // when the local copy is cleared.
  Interfaces.clear();
  references.clear();
}

void TTovaContactTree::AddContact(TTovaContact* Contact, TTovaContact* Parent) {
  if (!Contact) return;
  if (Parent) {
    // A contact moved to another parent first leaves the old parent's Children. Each call also
    // appends to All and Interfaces, so a contact added twice is listed twice.
    if (Contact->Parent && Contact->Parent != Parent) RemoveOnce(Contact->Parent->Children, Contact);
    Contact->Parent = Parent;
    Parent->Children.push_back(Contact);
  } else {
    Roots.push_back(Contact);
  }
  All.push_back(Contact);
  // The interface reference taken here keeps the record alive until Clear releases it.
  Interfaces.emplace_back(static_cast<IInterface*>(Contact));
}

TTovaContact* TTovaContactTree::NewContact(TTovaContact* Parent) {
  TTovaContact* contact = RecordClass();
  try {
    AddContact(contact, Parent);
  } catch (...) {
    // When AddContact throws before a reference was taken, the count is still 0 and nothing owns
    // the record, so it is freed here; otherwise the reference frees it.
    if (contact->RefCount() == 0) contact->Free();
    throw;
  }
  return contact;
}

TTovaContact* TTovaContactTree::GetContact(int Index) const {
  // Indexes All in the order of adding, not the roots-and-children order.
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return All[static_cast<size_t>(Index)];
}

// Gives each root followed by its direct children only; children of a record that is not a root
// are left out. Appends to List without clearing it.
void TTovaContactTree::GetOrderedList(std::vector<TTovaContact*>& List) const {
  for (TTovaContact* root : Roots) {
    List.push_back(root);
    List.insert(List.end(), root->Children.begin(), root->Children.end());
  }
}

// ---- Registration and values by id -------------------------------------------------------------

void RegisterTovaContactFields() {
  // The base fields register first, then the exporter classes in table order.
  RegisterContactFields();
  for (const TTovaFieldEntry& entry : TovaFieldTable()) RegisterContactFieldClass(entry.Field);
}

namespace {

// Like GetVenueText, but appends the kind in parentheses and sets Served only when the N-th venue
// exists, so a venue with empty text still counts as served.
std::string VenueDisplay(const TTovaContact& Contact, VenueType Kind, int N, bool& Served) {
  TVenue* venue = nullptr;
  int n = N;
  for (int i = Contact.Venues.FindKind(0, Kind, venue); i >= 0; i = Contact.Venues.FindKind(i + 1, Kind, venue)) {
    if (n-- == 0) {
      Served = true;
      return venue->Text + " (" + VenueTypeToText(Kind) + ")";
    }
  }
  return std::string();
}

// The id's value from the record's own fields (company fields excepted).
bool OwnFieldById(const TTovaContact& c, TTovaFieldID Id, std::string& Value) {
  const int addresses = c.AddressCount();
  const int phones = c.PhoneCount();
  auto address = [&](int n) { return c.GetAddress(n); };
  // Reads the first phone of the kind; Value is left as it was when there is none.
  auto phoneOfKind = [&](uint8_t kind) {
    const TkvrPhone* phone = c.FindPhoneByType(kind, 0);
    if (phone) Value = phone->GetText();
    return phone != nullptr;
  };
  switch (Id) {
    case 1: Value = std::to_string(c.Position); return true;
    case 2: Value = c.GetRecordType(); return true;
    case 3: Value = c.GetFullName(); return true;
    case 4: Value = c.GetNamePrefix(); return true;
    case 5: Value = c.GetFirstName(); return true;
    case 6: Value = c.GetMiddleName(); return true;
    case 7: Value = c.GetLastName(); return true;
    case 8: Value = c.GetNameSuffix(); return true;
    case 9: Value = c.CompanyName; return true;
    case 10: Value = c.JobTitle; return true;
    case 11: Value = c.Department; return true;
    case 12:
    case 13:
      // Id 12 needs one e-mail and reads index 0, id 13 needs two and reads index 1.
      if (c.EmailCount() < Id - 11) return false;
      Value = c.GetEmailAt(Id - 12);
      return true;
    case 14:
    case 21: {
      // 14 gives the street lines of the first address, 21 those of the second.
      const int n = Id == 14 ? 0 : 1;
      if (addresses <= n) return false;
      Value = address(n)->GetStreetLines();
      return true;
    }
    case 15: case 16: case 17: case 18: case 19: case 20:
    case 22: case 23: case 24: case 25: case 26: case 27: {
      const int n = Id <= 20 ? 0 : 1;
      if (addresses <= n) return false;
      const TkvrAddress* a = address(n);
      switch (Id - (n == 0 ? 15 : 22)) {
        case 0: Value = a->Line1; break;
        case 1: Value = a->Line2; break;
        case 2: Value = a->City; break;
        case 3: Value = a->State; break;
        case 4: Value = a->PostalCode; break;
        default: Value = a->Country; break;
      }
      return true;
    }
    case 28:
    case 29:
    case 30:
      // 28 to 30 read the first three phones by position, whatever their kind.
      if (phones < Id - 27) return false;
      Value = c.GetPhone(Id - 28)->GetText();
      return true;
    case 31: return phoneOfKind(ptHome);
    case 32: return phoneOfKind(ptFax);
    case 33: return phoneOfKind(ptCell);
    case 34: return phoneOfKind(ptPager);
    case 35: return phoneOfKind(ptVoiceMail);
    case 36: return phoneOfKind(ptWork);
    case 37: Value = c.GetURL(); return true;
    case 38: Value = c.Context; return true;
    case 39: Value = c.Extra().Notes; return true;
    case 40: Value = c.Extra().Biography; return true;
    case 41: Value = c.Extra().User1; return true;
    case 42: Value = c.Extra().User2; return true;
    case 43: Value = c.Extra().User3; return true;
    case 44: Value = c.Extra().User4; return true;
    case 46: Value = c.Extra().SIC; return true;
    case 47: Value = c.SourceURL; return true;
    case 69:
    case 70:
      // 69 and 70 read the first and second URL; 71 to 73 fall through to the end unserved.
      if (c.URLCount() < Id - 67) return false;
      Value = c.GetURLAt(Id - 68);
      return true;
    default: break;
  }
  // 45, 58 to 68 and 74 to 102: the extended fields.
  const TExtendedValue place = ExtendedValueOf(Id);
  if (place.Member) {
    Value = c.Extra().*place.Member;
    return true;
  }
  if (place.Kind != lvVenueNone) {
    bool served = false;
    Value = VenueDisplay(c, place.Kind, place.N, served);
    return served;
  }
  return false;  // 0, 71 to 73 and beyond 102
}

}  // namespace

bool GetContactFieldById(const TTovaContact* Contact, TTovaFieldID Id, std::string& Value) {
  Value.clear();
  if (!Contact) return false;
  // Ids 48 to 57 are read from the company, never from the person's own fields.
  if (Id >= 48 && Id <= 57) {
    // The company's own value by the rule of the matching plain id.
    static constexpr TTovaFieldID plain[] = {14, 15, 16, 17, 18, 19, 20, 28, 32, 37};
    // The record itself when it is a company, else its parent when that is one; a person without a
    // company parent gets false.
    const TTovaContact* company = Contact->IsCompany                           ? Contact
                                  : Contact->Parent && Contact->Parent->IsCompany ? Contact->Parent
                                                                                  : nullptr;
    if (!company) return false;
    // plain maps 48 to the first street lines, 49 to 54 to the first address's fields, 55 to the
    // first phone, 56 to the fax and 57 to the URL.
    const bool served = OwnFieldById(*company, plain[Id - 48], Value);
    // A miss always returns an empty Value, whatever OwnFieldById left in it.
    if (!served) Value.clear();
    return served;
  }
  const bool served = OwnFieldById(*Contact, Id, Value);
  if (!served) Value.clear();
  return served;
}
