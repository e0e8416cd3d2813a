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
  TCompactText TTovaContact::*Member;
};

const std::vector<TTovaFieldEntry>& TovaFieldTable() {
  static const std::vector<TTovaFieldEntry> table = {
      {ContactFieldClass<TkvrContactFieldSIC>(), &TTovaContact::SIC},
      {ContactFieldClass<TkvrContactFieldNAICS>(), &TTovaContact::NAICS},
      {ContactFieldClass<TkvrContactFieldBiography>(), &TTovaContact::Biography},
      {ContactFieldClass<TkvrContactFieldNotes>(), &TTovaContact::Notes},
      {ContactFieldClass<TkvrContactFieldPositionNumber>(), nullptr},
      {ContactFieldClass<TkvrContactFieldSearchSite>(), &TTovaContact::SearchSite},
      {ContactFieldClass<TkvrContactFieldSearchKeywords>(), &TTovaContact::SearchKeywords},
      {ContactFieldClass<TkvrContactFieldResumeSkillsText>(), &TTovaContact::ResumeSkillsText},
      {ContactFieldClass<TkvrContactFieldResumeExperienceText>(), &TTovaContact::ResumeExperienceText},
      {ContactFieldClass<TkvrContactFieldResumeEducationText>(), &TTovaContact::ResumeEducationText},
      {ContactFieldClass<TkvrContactFieldResumeText>(), &TTovaContact::ResumeText},
      {ContactFieldClass<TkvrContactFieldRevenue>(), &TTovaContact::Revenue},
      {ContactFieldClass<TkvrContactFieldEmployees>(), &TTovaContact::Employees},
      {ContactFieldClass<TkvrContactFieldIndustry>(), &TTovaContact::Industry},
      {ContactFieldClass<TkvrContactFieldStockSymbol>(), &TTovaContact::StockSymbol},
      {ContactFieldClass<TkvrContactFieldYearEstablished>(), &TTovaContact::YearEstablished},
      {ContactFieldClass<TkvrContactFieldBirthday>(), &TTovaContact::Birthday},
      {ContactFieldClass<TkvrContactFieldNickname>(), &TTovaContact::Nickname},
      {ContactFieldClass<TkvrContactFieldSalaryCurrent>(), &TTovaContact::SalaryCurrent},
      {ContactFieldClass<TkvrContactFieldSalaryRequest>(), &TTovaContact::SalaryRequest},
      {ContactFieldClass<TkvrContactFieldWillingToTravel>(), &TTovaContact::WillingToTravel},
      {ContactFieldClass<TkvrContactFieldWillingToRelocate>(), &TTovaContact::WillingToRelocate},
      {ContactFieldClass<TkvrContactFieldNTEE>(), &TTovaContact::NTEE},
      {ContactFieldClass<TkvrContactFieldSchoolDegree>(), &TTovaContact::SchoolDegree},
      {ContactFieldClass<TkvrContactFieldSchoolDegree2>(), &TTovaContact::SchoolDegree2},
      {ContactFieldClass<TkvrContactFieldDUNS>(), &TTovaContact::DUNS},
      {ContactFieldClass<TkvrContactFieldResumeHRXML>(), &TTovaContact::ResumeHRXML},
      {ContactFieldClass<TkvrContactFieldCreatedBy>(), &TTovaContact::CreatedBy},
      {ContactFieldClass<TkvrContactFieldGroupName>(), &TTovaContact::GroupName},
      {ContactFieldClass<TkvrContactFieldUser1>(), &TTovaContact::User1},
      {ContactFieldClass<TkvrContactFieldUser2>(), &TTovaContact::User2},
      {ContactFieldClass<TkvrContactFieldUser3>(), &TTovaContact::User3},
      {ContactFieldClass<TkvrContactFieldUser4>(), &TTovaContact::User4},
      {ContactFieldClass<TkvrContactFieldSpouseName>(), &TTovaContact::SpouseName},
      {ContactFieldClass<TkvrContactFieldAssistantName>(), &TTovaContact::AssistantName},
      {ContactFieldClass<TkvrContactFieldCitizenship>(), &TTovaContact::Citizenship},
      {ContactFieldClass<TkvrContactFieldContactOK>(), &TTovaContact::ContactOK},
      {ContactFieldClass<TkvrContactFieldDateFirstAvailable>(), &TTovaContact::DateFirstAvailable},
      {ContactFieldClass<TkvrContactFieldDateLastAvailable>(), &TTovaContact::DateLastAvailable},
      {ContactFieldClass<TkvrContactFieldGender>(), &TTovaContact::Gender},
      {ContactFieldClass<TkvrContactFieldMaritalStatus>(), &TTovaContact::MaritalStatus},
      {ContactFieldClass<TkvrContactFieldScore>(), &TTovaContact::Score},
      {ContactFieldClass<TkvrContactFieldUserTags>(), &TTovaContact::UserTags},
  };
  return table;
}

// The table entry of an exporter class, or null for any other class.
const TTovaFieldEntry* TovaFieldEntry(TContactFieldClass Field) {
  const int code = Field ? Field->FieldCode() : cfNone;
  if (code < cfSIC || code > cfLastTovaContactField) return nullptr;
  return &TovaFieldTable()[static_cast<size_t>(code - cfSIC)];
}

// A decimal integer, optionally signed, with nothing but blanks around it; 0 for anything else
// (also one beyond the 32-bit range).
int32_t DecimalOrZero(std::string_view Value) {
  const std::string_view Text = TrimView(Value);
  size_t i = 0;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '-' || Text[i] == '+')) negative = Text[i++] == '-';
  if (i == Text.size()) return 0;
  long long value = 0;
  for (; i < Text.size(); ++i) {
    if (Text[i] < '0' || Text[i] > '9') return 0;
    value = value * 10 + (Text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) return 0;
  }
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return 0;
  return static_cast<int32_t>(value);
}

// Where the record keeps the value of an extended field id: one of its texts, or the N-th
// venue of a kind; neither for ids 69 to 73, which live only in the ExtendedFields list.
struct TExtendedValue {
  TCompactText TTovaContact::*Member = nullptr;
  VenueType Kind = lvVenueNone;
  int N = 0;
};

TExtendedValue ExtendedValueOf(TTovaFieldID Id) {
  switch (Id) {
    case 45: return {&TTovaContact::Score};
    case 58: return {&TTovaContact::SearchSite};
    case 59: return {&TTovaContact::SearchKeywords};
    case 60: return {&TTovaContact::ResumeSkillsText};
    case 61: return {&TTovaContact::ResumeExperienceText};
    case 62: return {&TTovaContact::ResumeEducationText};
    case 63: return {&TTovaContact::ResumeText};
    case 64: return {&TTovaContact::Revenue};
    case 65: return {&TTovaContact::Employees};
    case 66: return {&TTovaContact::Industry};
    case 67: return {&TTovaContact::StockSymbol};
    case 68: return {&TTovaContact::YearEstablished};
    case 74: return {nullptr, lvVenueSocial, 0};
    case 75: return {nullptr, lvVenueSocial, 1};
    case 76: return {nullptr, lvVenueSMS, 0};
    case 77: return {nullptr, lvVenueBlog, 0};
    case 78: return {nullptr, lvVenueVOIP, 0};
    case 79: return {nullptr, lvVenueVOIP, 1};
    case 80: return {nullptr, lvVenueIM, 0};
    case 81: return {nullptr, lvVenueIM, 1};
    case 82: return {&TTovaContact::Birthday};
    case 83: return {&TTovaContact::Nickname};
    case 84: return {&TTovaContact::SalaryCurrent};
    case 85: return {&TTovaContact::SalaryRequest};
    case 86: return {&TTovaContact::WillingToTravel};
    case 87: return {&TTovaContact::WillingToRelocate};
    case 88: return {&TTovaContact::NAICS};
    case 89: return {&TTovaContact::NTEE};
    case 90: return {&TTovaContact::SchoolDegree};
    case 91: return {&TTovaContact::SchoolDegree2};
    case 92: return {&TTovaContact::DUNS};
    case 93: return {&TTovaContact::ResumeHRXML};
    case 94: return {&TTovaContact::SpouseName};
    case 95: return {&TTovaContact::MaritalStatus};
    case 96: return {&TTovaContact::AssistantName};
    case 97: return {&TTovaContact::Gender};
    case 98: return {&TTovaContact::Citizenship};
    case 99: return {&TTovaContact::ContactOK};
    case 100: return {&TTovaContact::DateFirstAvailable};
    case 101: return {&TTovaContact::DateLastAvailable};
    case 102: return {&TTovaContact::UserTags};
    default: return {};
  }
}

void RemoveOnce(std::vector<TTovaContact*>& List, const TTovaContact* Item) {
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

}  // namespace

// ---- TTovaContact ------------------------------------------------------------------------------

TTovaContact::TTovaContact() = default;

TTovaContact::~TTovaContact() { Unlink(); }

std::unique_ptr<TPersistent> TTovaContact::NewInstance() const {
  return std::unique_ptr<TPersistent>(new TTovaContact());
}

void TTovaExtendedFieldList::AnswerGetValue(std::string_view Name, std::string& Value, bool& Handled) const {
  if (OnGetValue) TNameValueList::AnswerGetValue(Name, Value, Handled);
  else FOwner.GetExtendedField(this, std::string(Name), Value, Handled);
}

void TTovaExtendedFieldList::AnswerSetValue(std::string_view Name, std::string& Value, bool& Handled) {
  if (OnSetValue) TNameValueList::AnswerSetValue(Name, Value, Handled);
  else FOwner.SetExtendedField(this, std::string(Name), Value, Handled);
}

void TTovaExtendedFieldList::AnswerValueExists(std::string_view Name, bool& Exists, bool& Handled) const {
  if (OnValueExists) TNameValueList::AnswerValueExists(Name, Exists, Handled);
  else FOwner.ExtendedFieldExists(this, std::string(Name), Exists, Handled);
}

void TTovaContact::Assign(const TPersistent* Source) {
  if (Source == this) return;
  TkvrContact::Assign(Source);
  const auto* src = dynamic_cast<const TTovaContact*>(Source);
  if (!src) return;
  IsCompany = src->IsCompany;
  ReferenceOnly = src->ReferenceOnly;
  Position = src->Position;
  for (const TTovaFieldEntry& entry : TovaFieldTable())
    if (entry.Member) this->*entry.Member = src->*entry.Member;
  RecordNumber = src->RecordNumber;
  ExtendedFields.Assign(&src->ExtendedFields);
  MetaFields.Assign(&src->MetaFields);
}

bool TTovaContact::GetFieldValue(TContactFieldClass Field, int Index, std::string& Value) const {
  const TTovaFieldEntry* entry = TovaFieldEntry(Field);
  if (!entry) return TkvrContact::GetFieldValue(Field, Index, Value);
  if (entry->Member)
    Value = (this->*entry->Member).Str();
  else
    Value = std::to_string(Position);
  return !Value.empty();
}

void TTovaContact::SetFieldValue(TContactFieldClass Field, int Index, std::string_view Value) {
  const TTovaFieldEntry* entry = TovaFieldEntry(Field);
  if (!entry) {
    TkvrContact::SetFieldValue(Field, Index, Value);
    return;
  }
  if (entry->Member)
    this->*entry->Member = Value;
  else
    Position = DecimalOrZero(Value);
}

void TTovaContact::Clear() {
  TkvrContact::Clear();
  for (const TTovaFieldEntry& entry : TovaFieldTable())
    if (entry.Member) (this->*entry.Member).clear();
  RecordNumber.clear();
  IsCompany = false;
  ReferenceOnly = false;
  Position = 0;
  ExtendedFields.Clear();
  MetaFields.Clear();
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
  if (N < 0) return std::string();
  TVenue* venue = nullptr;
  for (int i = Venues.FindKind(0, Kind, venue); i >= 0; i = Venues.FindKind(i + 1, Kind, venue))
    if (N-- == 0) return venue->Text;
  return std::string();
}

void TTovaContact::SetVenueText(VenueType Kind, int N, std::string_view Text) {
  if (TVenue* venue = Venues.GetNthOfKind(true, Kind, N)) venue->Text = Text;
}

void TTovaContact::SetRecordType(std::string_view Value) { IsCompany = UpperCase(Trim(Value)) == "COMPANY"; }

void TTovaContact::ExtendedFieldExists(const TNameValueList* Sender, const std::string& Name, bool& Exists,
                                       bool& Handled) const {
  if (Sender != &ExtendedFields || !IsExtendedFieldName(Name)) return;
  Exists = true;
  Handled = true;
}

void TTovaContact::GetExtendedField(const TNameValueList* Sender, const std::string& Name, std::string& Value,
                                    bool& Handled) const {
  TTovaFieldID id = 0;
  if (Sender != &ExtendedFields || !IsExtendedFieldNameEx(Name, id)) return;
  const TExtendedValue place = ExtendedValueOf(id);
  if (place.Member) {
    Value = this->*place.Member;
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
    this->*place.Member = Value;
  else if (place.Kind != lvVenueNone)
    SetVenueText(place.Kind, place.N, Value);
}

void TTovaContact::Free() {
  if (FRefCount.load() != 0) throw EInvalidPointer();
  delete this;
}

HRESULT TTovaContact::QueryInterface(const TGUID& IID, void** Obj) {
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
  if (count == 0) delete this;
  return count;
}

// ---- TTovaContactTree --------------------------------------------------------------------------

TTovaContactTree::~TTovaContactTree() { Clear(); }

void TTovaContactTree::Clear() {
  for (TTovaContact* contact : All) contact->Unlink();
  All.clear();
  Roots.clear();
  // Released last, so that no record is freed while another still links to it.
  std::vector<TInterfaceRef<IInterface>> references = std::move(Interfaces);
  Interfaces.clear();
  references.clear();
}

void TTovaContactTree::AddContact(TTovaContact* Contact, TTovaContact* Parent) {
  if (!Contact) return;
  if (Parent) {
    if (Contact->Parent && Contact->Parent != Parent) RemoveOnce(Contact->Parent->Children, Contact);
    Contact->Parent = Parent;
    Parent->Children.push_back(Contact);
  } else {
    Roots.push_back(Contact);
  }
  All.push_back(Contact);
  Interfaces.emplace_back(static_cast<IInterface*>(Contact));
}

TTovaContact* TTovaContactTree::NewContact(TTovaContact* Parent) {
  TTovaContact* contact = RecordClass();
  try {
    AddContact(contact, Parent);
  } catch (...) {
    if (contact->RefCount() == 0) contact->Free();
    throw;
  }
  return contact;
}

TTovaContact* TTovaContactTree::GetContact(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return All[static_cast<size_t>(Index)];
}

void TTovaContactTree::GetOrderedList(std::vector<TTovaContact*>& List) const {
  for (TTovaContact* root : Roots) {
    List.push_back(root);
    List.insert(List.end(), root->Children.begin(), root->Children.end());
  }
}

// ---- Registration and values by id -------------------------------------------------------------

void RegisterTovaContactFields() {
  RegisterContactFields();
  for (const TTovaFieldEntry& entry : TovaFieldTable()) RegisterContactFieldClass(entry.Field);
}

namespace {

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
      if (c.EmailCount() < Id - 11) return false;
      Value = c.GetEmailAt(Id - 12);
      return true;
    case 14:
    case 21: {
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
    case 39: Value = c.Notes; return true;
    case 40: Value = c.Biography; return true;
    case 41: Value = c.User1; return true;
    case 42: Value = c.User2; return true;
    case 43: Value = c.User3; return true;
    case 44: Value = c.User4; return true;
    case 46: Value = c.SIC; return true;
    case 47: Value = c.SourceURL; return true;
    case 69:
    case 70:
      if (c.URLCount() < Id - 67) return false;
      Value = c.GetURLAt(Id - 68);
      return true;
    default: break;
  }
  // 45, 58 to 68 and 74 to 102: the extended fields.
  const TExtendedValue place = ExtendedValueOf(Id);
  if (place.Member) {
    Value = c.*place.Member;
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
  if (Id >= 48 && Id <= 57) {
    // The company's own value by the rule of the matching plain id.
    static constexpr TTovaFieldID plain[] = {14, 15, 16, 17, 18, 19, 20, 28, 32, 37};
    const TTovaContact* company = Contact->IsCompany                           ? Contact
                                  : Contact->Parent && Contact->Parent->IsCompany ? Contact->Parent
                                                                                  : nullptr;
    if (!company) return false;
    const bool served = OwnFieldById(*company, plain[Id - 48], Value);
    if (!served) Value.clear();
    return served;
  }
  const bool served = OwnFieldById(*Contact, Id, Value);
  if (!served) Value.clear();
  return served;
}
