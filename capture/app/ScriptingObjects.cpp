/*
 * Implements the automation objects through which script plug-ins read and change a capture's
 * contacts, phones, venues, name/value lists and capture information. Each object holds a plain
 * pointer to the program's list, record or cell and reaches it through a checking accessor, which
 * throws EScriptObjectGone once that pointer has been cleared. Each collection keeps one object
 * per item, found again by item pointer or by lower-cased name, so repeated lookups return the
 * same object. TContacts owns its TContact objects, and each TContact creates its phones, venues
 * and pair collections on first use. Every level cuts its children loose through Detach,
 * Invalidate or ForgetVenues before or when the data under them is freed. Compare, Equals, Merge
 * and CopyFrom find the other contact through a table of live TContact objects, filled by the
 * constructor and emptied by the destructor.
 */
#include "capture/app/ScriptingObjects.h"

#include <algorithm>

#include "capture/parser/engine/LumivoxEngine.h"
#include "components/records/zanContact.h"
#include "components/base/containers/kvrObjectLists.h"
#include "platform/ansicase.h"
#include "platform/automation/liveobjects.h"

namespace Lumivox {

namespace {

// Messages carried by EScriptObjectGone; each one names what the failing object could no longer
// reach.
constexpr const char* kContactGone = "The contact no longer exists";
constexpr const char* kContactListGone = "The contact list no longer exists";
constexpr const char* kVenueGone = "The venue no longer exists";
constexpr const char* kPairsGone = "The name/value list no longer exists";
constexpr const char* kNotAContact = "The object is not a contact of this program";

// The identities that _Object hands out: the Contact objects alive now. An id that a script
// made up, or kept from an object that has been freed, names nothing.
TLiveObjectTable<TContact>& ContactIds() {
  // A function-local static, so the table exists before the first TContact registers in its
  // constructor.
  static TLiveObjectTable<TContact> table;
  return table;
}

// Wraps an interface pointer in a dispatch Variant, the form each collection's GetItemAt returns
// to the enumerator.
Variant DispatchOf(IDispatch* Object) { return Variant::Dispatch(Object); }

}  // namespace

// ---- TNameValuePairs ---------------------------------------------------------------------------

TNameValuePairs::TNameValuePairs(TNameValueList* List) : TAutoIntfObject(DispIntf_INameValuePairs), FList(List) {}

TNameValuePairs::~TNameValuePairs() {
  // Pairs a script still holds now fail in Owner() instead of reaching this collection after it is
  // freed.
  for (auto& pair : FPairObjects) pair->Detach();
}

// Only the list pointer is cleared; pair objects stay attached to this collection, but their reads
// and writes fail because they go through List().
void TNameValuePairs::Detach() { FList = nullptr; }

TNameValueList& TNameValuePairs::List() {
  // The message is virtual, so the contact pair collections report the contact as gone instead of
  // the list.
  if (!FList) throw EScriptObjectGone(GoneMessage());
  return *FList;
}

const char* TNameValuePairs::GoneMessage() const { return kPairsGone; }

std::string TNameValuePairs::GetPairValue(const std::string& Name) { return List().GetValue(Name); }

void TNameValuePairs::SetPairValue(const std::string& Name, std::string_view Value) { List().SetValue(Name, Value); }

TNameValuePair* TNameValuePairs::FindOrCreatePair(std::string_view Name) {
  // Pair objects are found by lower-cased name, so "Email" and "EMAIL" return one object. That
  // object keeps the spelling it was first created with and reads the list under that spelling.
  std::string key = AsciiLowerCase(Name);
  auto it = FPairIndex.find(key);
  if (it != FPairIndex.end()) return it->second;
  auto* pair = new TNameValuePair(Name, this);
  FPairObjects.emplace_back(pair);
  // The owning reference sits in FPairObjects while the index holds a raw pointer, so index
  // entries live exactly as long as the owned objects.
  FPairIndex.emplace(std::move(key), pair);
  return pair;
}

int32_t TNameValuePairs::Get_Count() { return List().Count(); }

TInterfaceRef<INameValuePair> TNameValuePairs::Get_Item(int32_t Value) {
  // A pair reached by index is still keyed by its name, so it keeps working after other names are
  // removed and the indexes shift.
  return FindOrCreatePair(List().GetNameByIndex(Value));
}

TInterfaceRef<INameValuePair> TNameValuePairs::ItemByName(std::string_view Name) {
  // Called only for its check, so a detached collection throws. Unlike GetIfExists, a pair object
  // is made here even for a name that is not yet in the list.
  List();
  return FindOrCreatePair(Name);
}

TInterfaceRef<INameValuePair> TNameValuePairs::GetIfExists(std::string_view Name) {
  // Returns an empty reference (Nothing) when the name is absent, and creates no pair object in
  // that case.
  if (!Exists(Name)) return {};
  return FindOrCreatePair(Name);
}

bool TNameValuePairs::Exists(std::string_view Name) { return List().ValueExists(Name); }

void TNameValuePairs::Remove(int32_t Index) { List().DeleteAt(Index); }

void TNameValuePairs::RemoveName(std::string_view Name) { List().Remove(Name); }

void TNameValuePairs::Clear() { List().Clear(); }

Variant TNameValuePairs::Get_NewEnum() {
  // The check comes first, so a detached collection throws here instead of handing out an
  // enumerator that fails later. The other collections' Get_NewEnum follow the same pattern.
  List();
  return Variant::Dispatch(NewCollectionEnumerator(this).Get());
}

TInterfaceRef<IInterface> TNameValuePairs::GetOwnerObject() { return static_cast<INameValuePairs*>(this); }

int32_t TNameValuePairs::GetItemCount() { return Get_Count(); }

// Goes through Get_Item, so enumeration yields the same cached object that Item returns for the
// same index.
Variant TNameValuePairs::GetItemAt(const Variant& Index) { return DispatchOf(Get_Item(Index.AsInteger()).Get()); }

// Custom, Extended and Meta belong to a contact, so their failure names the contact.
const char* TContactMetaPairs::GoneMessage() const { return kContactGone; }

// Extended and Meta keep their values in the Contact object's own lists, exactly as any pair
// collection does; only Custom reaches the record.
std::string TExtendedContactFields::GetPairValue(const std::string& Name) {
  return TContactMetaPairs::GetPairValue(Name);
}

void TExtendedContactFields::SetPairValue(const std::string& Name, std::string_view Value) {
  TContactMetaPairs::SetPairValue(Name, Value);
}

TNameValuePair::TNameValuePair(std::string_view Name, TNameValuePairs* Owner)
    : TAutoIntfObject(DispIntf_INameValuePair), FName(Name), FOwner(Owner) {}

TNameValuePairs& TNameValuePair::Owner() {
  // A pair always reports the name/value message here, whatever kind of collection owned it.
  if (!FOwner) throw EScriptObjectGone(kPairsGone);
  return *FOwner;
}

// The value is looked up afresh by name on every read, so it follows later changes made through
// the collection or made directly on the list.
std::string TNameValuePair::Get_Value() { return Owner().GetPairValue(FName); }

void TNameValuePair::Set_Value(std::string_view Value) { Owner().SetPairValue(FName, Value); }

// ---- phones ------------------------------------------------------------------------------------

TPhone::TPhone(TPhoneNumberObjectWrapper* Cell) : TAutoIntfObject(DispIntf_IPhone), FCell(Cell) {}

TPhoneNumberObjectWrapper& TPhone::Phone() {
  // Set to null by TPhones::Detach when the contact or its record goes.
  if (!FCell) throw EScriptObjectGone(kContactGone);
  return *FCell;
}

std::string TPhone::Get_Text() { return Phone().Phone.Text; }

void TPhone::Set_Text(std::string_view Value) { Phone().Phone.Text = Value; }

int32_t TPhone::Get_PhoneType() {
  const int32_t kind = Phone().Phone.PhoneType;
  // Only the types 1 through 6 pass; any other stored value reads as 0. For example, 3 reads as 3
  // and 7 reads as 0.
  return kind >= 1 && kind <= 6 ? kind : 0;
}

void TPhone::Set_PhoneType(int32_t Value) {
  // The clamp is applied before narrowing to uint8_t, so 300 is stored as 0 and not as its low
  // byte.
  Phone().Phone.PhoneType = static_cast<uint8_t>(Value >= 1 && Value <= 6 ? Value : 0);
}

TPhones::TPhones(TContact* Contact) : TAutoIntfObject(DispIntf_IPhones), FContact(Contact) {}

TPhones::~TPhones() { Detach(); }

void TPhones::Detach() {
  FContact = nullptr;
  // Phone objects are detached but kept in the list, so a later FindOrCreate still returns the
  // same, now failing, object.
  for (auto& phone : FPhoneObjects) phone->Detach();
}

TzanContact& TPhones::Record() {
  if (!FContact) throw EScriptObjectGone(kContactGone);
  // Reaches the record through the contact, so a contact that has been invalidated makes this
  // throw as well.
  return FContact->Record();
}

TPhone* TPhones::FindOrCreate(TPhoneNumberObjectWrapper* Cell) {
  // Searches by cell pointer, so the same cell reached through a different index returns the same
  // object.
  for (TPhone* phone : FPhoneLookup)
    if (phone->Cell() == Cell) return phone;
  auto* phone = new TPhone(Cell);
  FPhoneObjects.emplace_back(phone);
  FPhoneLookup.push_back(phone);
  return phone;
}

int32_t TPhones::Get_Count() { return Record().PhoneCount(); }

TInterfaceRef<IPhone> TPhones::Get_Item(int32_t Value) { return FindOrCreate(Record().GetPhoneObject(Value)); }

// Phone objects are not detached here. They stay bound to their cell pointer and keep reading
// whatever that cell holds.
void TPhones::Remove(int32_t Index) { Record().DeletePhone(Index); }

void TPhones::Clear() { Record().ClearPhones(); }

Variant TPhones::Get_NewEnum() {
  Record();
  return Variant::Dispatch(NewCollectionEnumerator(this).Get());
}

TInterfaceRef<IPhone> TPhones::Add(std::string_view Text, int32_t PhoneType) {
  TzanContact& record = Record();
  // ReservePhone gives an index and GetPhoneObject turns it into its cell. If that cell already
  // has an object, the existing object is reused.
  TPhone* phone = FindOrCreate(record.GetPhoneObject(record.ReservePhone()));
  TInterfaceRef<IPhone> result = phone;
  phone->Set_Text(Text);
  // The values are set through the object, so PhoneType is clamped exactly as for a script; for
  // example, 9 is stored as 0.
  phone->Set_PhoneType(PhoneType);
  return result;
}

TInterfaceRef<IInterface> TPhones::GetOwnerObject() { return static_cast<IPhones*>(this); }

int32_t TPhones::GetItemCount() { return Get_Count(); }

Variant TPhones::GetItemAt(const Variant& Index) { return DispatchOf(Get_Item(Index.AsInteger()).Get()); }

// ---- venues ------------------------------------------------------------------------------------

TVenue::TVenue(::TVenue* Entry) : TAutoIntfObject(DispIntf_IVenue), FEntry(Entry) {}

::TVenue& TVenue::Venue() {
  // Cleared when the venue is removed, when the list is cleared, or when the record clears or
  // copies its venues.
  if (!FEntry) throw EScriptObjectGone(kVenueGone);
  return *FEntry;
}

std::string TVenue::Get_Text() { return Venue().Text; }

void TVenue::Set_Text(std::string_view Value) { Venue().Text = Value; }

int32_t TVenue::Get_VenueType() {
  const int32_t kind = Venue().Kind;
  // Only the kinds 1 through 5 pass; 6 or more, or a negative value, reads as 0.
  return kind >= 1 && kind <= 5 ? kind : 0;
}

void TVenue::Set_VenueType(int32_t Value) {
  // The clamped value is cast to ::VenueType, so any out-of-range input is stored as kind 0.
  Venue().Kind = static_cast<::VenueType>(Value >= 1 && Value <= 5 ? Value : 0);
}

TVenues::TVenues(TContact* Contact) : TAutoIntfObject(DispIntf_IVenues), FContact(Contact) {}

TVenues::~TVenues() { Detach(); }

void TVenues::ForgetVenues() {
  // Clearing both vectors means a venue record later made at a freed address gets a fresh object
  // and is never matched to a detached one.
  for (auto& venue : FVenueObjects) venue->Detach();
  FVenueObjects.clear();
  FVenueLookup.clear();
}

void TVenues::Detach() {
  FContact = nullptr;
  // ForgetVenues also drops the owning references, so venue objects no script holds are freed
  // here.
  ForgetVenues();
}

TzanContact& TVenues::Record() {
  if (!FContact) throw EScriptObjectGone(kContactGone);
  return FContact->Record();
}

TVenue* TVenues::CreateVenueObject(::TVenue* Entry) {
  auto* venue = new TVenue(Entry);
  FVenueObjects.emplace_back(venue);
  FVenueLookup.push_back(venue);
  return venue;
}

TVenue* TVenues::FindOrCreate(::TVenue* Entry) {
  // A null entry from GetVenue throws the venue message instead of creating an object that points
  // at nothing.
  if (!Entry) throw EScriptObjectGone(kVenueGone);
  for (TVenue* venue : FVenueLookup)
    if (venue->Entry() == Entry) return venue;
  return CreateVenueObject(Entry);
}

int32_t TVenues::Get_Count() { return Record().VenueList.Count(); }

TInterfaceRef<IVenue> TVenues::Get_Item(int32_t Value) { return FindOrCreate(Record().VenueList.GetVenue(Value)); }

void TVenues::Remove(int32_t Index) {
  TVenueList& list = Record().VenueList;
  ::TVenue* entry = list.GetVenue(Index);
  // The lookup runs before list.Delete, while the entry pointer still names a live venue.
  auto it = std::find_if(FVenueLookup.begin(), FVenueLookup.end(), [&](TVenue* v) { return v->Entry() == entry; });
  if (it != FVenueLookup.end()) {
    TVenue* venue = *it;
    // Detached first, so a script holding this object gets kVenueGone rather than reaching the
    // freed entry.
    venue->Detach();
    FVenueLookup.erase(it);
    // The collection's own reference goes last: the object may live on in a script.
    std::erase_if(FVenueObjects, [&](const TInterfaceRef<TVenue>& v) { return v.Get() == venue; });
  }
  // The entry is deleted only after its object has been cut loose.
  list.Delete(Index);
}

void TVenues::Clear() {
  TVenueList& list = Record().VenueList;
  // Record() runs first, so a gone contact throws before any object is forgotten. The forgetting
  // then happens before the list frees its entries.
  ForgetVenues();
  list.Clear();
}

Variant TVenues::Get_NewEnum() {
  Record();
  return Variant::Dispatch(NewCollectionEnumerator(this).Get());
}

TInterfaceRef<IVenue> TVenues::Add(std::string_view Text, int32_t VenueType) {
  TVenueList& list = Record().VenueList;
  // The entry is added blank with lvVenueNone, and its object is created directly because a new
  // entry cannot already have one.
  TVenue* venue = CreateVenueObject(list.GetVenue(list.AddVenue("", ::lvVenueNone)));
  TInterfaceRef<IVenue> result = venue;
  venue->Set_Text(Text);
  venue->Set_VenueType(VenueType);
  return result;
}

TInterfaceRef<IInterface> TVenues::GetOwnerObject() { return static_cast<IVenues*>(this); }

int32_t TVenues::GetItemCount() { return Get_Count(); }

Variant TVenues::GetItemAt(const Variant& Index) { return DispatchOf(Get_Item(Index.AsInteger()).Get()); }

// ---- TContact ----------------------------------------------------------------------------------

TContact::TContact(TzanContact* Record) : TAutoIntfObject(DispIntf_IContact), FRecord(Record) {
  // The id goes into the table here; Get_Object hands it out and GetOtherRecord resolves it back.
  FObjectId = ContactIds().Register(this);
}

TContact::~TContact() {
  // Unregistered first, so Resolve stops finding this object from here on.
  ContactIds().Unregister(FObjectId);
  // What this object handed out may outlive it; none of it may reach the record or the lists
  // freed with this object.
  if (FPhones) FPhones->Detach();
  if (FVenues) FVenues->Detach();
  // DetachContact also detaches the list, so pairs held by a script fail with kContactGone.
  if (FCustomPairs) FCustomPairs->DetachContact();
  if (FExtendedPairs) FExtendedPairs->DetachContact();
  if (FMetaPairs) FMetaPairs->DetachContact();
}

TzanContact& TContact::Record() {
  if (!FRecord) throw EScriptObjectGone(kContactGone);
  return *FRecord;
}

void TContact::Invalidate() {
  // Extended and Meta are left attached: their lists belong to this object, not to the record.
  FRecord = nullptr;
  if (FPhones) FPhones->Detach();
  if (FVenues) FVenues->Detach();
  if (FCustomPairs) FCustomPairs->DetachContact();
}

// Returns a reference into the record, so getters copy the field and setters assign to it in
// place; both throw once the record is gone.
std::string& TContact::Text(std::string TzanContact::*Field) { return Record().*Field; }

std::string TContact::Get_FullName() { return Record().Name.GetAsString(); }
void TContact::Set_FullName(std::string_view Value) { Record().Name.SetAsString(Value); }
std::string TContact::Get_NamePrefix() { return Record().Name.Pre; }
void TContact::Set_NamePrefix(std::string_view Value) { Record().Name.Pre = Value; }
std::string TContact::Get_NameFirst() { return Record().Name.First; }
void TContact::Set_NameFirst(std::string_view Value) { Record().Name.First = Value; }
std::string TContact::Get_NameMiddle() { return Record().Name.Middle; }
void TContact::Set_NameMiddle(std::string_view Value) { Record().Name.Middle = Value; }
std::string TContact::Get_NameLast() { return Record().Name.Last; }
void TContact::Set_NameLast(std::string_view Value) { Record().Name.Last = Value; }
// Post alone: the generation suffix (Ancestor) is neither shown nor changed here.
std::string TContact::Get_NameSuffix() { return Record().Name.Post; }
void TContact::Set_NameSuffix(std::string_view Value) { Record().Name.Post = Value; }
std::string TContact::Get_Title() { return Text(&TzanContact::JobTitle); }
void TContact::Set_Title(std::string_view Value) { Text(&TzanContact::JobTitle) = Value; }
std::string TContact::Get_Department() { return Text(&TzanContact::Department); }
void TContact::Set_Department(std::string_view Value) { Text(&TzanContact::Department) = Value; }
std::string TContact::Get_Company() { return Text(&TzanContact::Company); }
void TContact::Set_Company(std::string_view Value) { Text(&TzanContact::Company) = Value; }
std::string TContact::Get_Address1() { return Text(&TzanContact::Address1); }
void TContact::Set_Address1(std::string_view Value) { Text(&TzanContact::Address1) = Value; }
std::string TContact::Get_Address2() { return Text(&TzanContact::Address2); }
void TContact::Set_Address2(std::string_view Value) { Text(&TzanContact::Address2) = Value; }
std::string TContact::Get_City() { return Text(&TzanContact::City); }
void TContact::Set_City(std::string_view Value) { Text(&TzanContact::City) = Value; }
std::string TContact::Get_State() { return Text(&TzanContact::State); }
void TContact::Set_State(std::string_view Value) { Text(&TzanContact::State) = Value; }
std::string TContact::Get_ZipCode() { return Text(&TzanContact::Zip); }
void TContact::Set_ZipCode(std::string_view Value) { Text(&TzanContact::Zip) = Value; }
std::string TContact::Get_Country() { return Text(&TzanContact::Country); }
void TContact::Set_Country(std::string_view Value) { Text(&TzanContact::Country) = Value; }
// The first web site only; the record's second and third are not reachable from a script.
std::string TContact::Get_WebSite() { return Text(&TzanContact::Website); }
void TContact::Set_WebSite(std::string_view Value) { Text(&TzanContact::Website) = Value; }
std::string TContact::Get_Email() { return Text(&TzanContact::Email); }
void TContact::Set_Email(std::string_view Value) { Text(&TzanContact::Email) = Value; }
std::string TContact::Get_ContextPre() { return Text(&TzanContact::ContextPre); }
void TContact::Set_ContextPre(std::string_view Value) { Text(&TzanContact::ContextPre) = Value; }
std::string TContact::Get_Context() { return Text(&TzanContact::Context); }
void TContact::Set_Context(std::string_view Value) { Text(&TzanContact::Context) = Value; }
std::string TContact::Get_ContextPost() { return Text(&TzanContact::ContextPost); }
void TContact::Set_ContextPost(std::string_view Value) { Text(&TzanContact::ContextPost) = Value; }
std::string TContact::Get_SourceURL() { return Text(&TzanContact::SourceUrl); }
void TContact::Set_SourceURL(std::string_view Value) { Text(&TzanContact::SourceUrl) = Value; }
std::string TContact::Get_Extra() { return Text(&TzanContact::Extra); }
void TContact::Set_Extra(std::string_view Value) { Text(&TzanContact::Extra) = Value; }

TInterfaceRef<IPhones> TContact::Get_Phones() {
  Record();
  // Created once and kept, so every call returns the same Phones object for this contact.
  if (!FPhones) FPhones = new TPhones(this);
  return FPhones.Get();
}

TInterfaceRef<IVenues> TContact::Get_Venues() {
  Record();
  if (!FVenues) FVenues = new TVenues(this);
  return FVenues.Get();
}

TInterfaceRef<INameValuePairs> TContact::Get_Custom() {
  TzanContact& record = Record();
  if (!FCustomPairs) {
    FCustomPairs = new TContactMetaPairs(this);
    // Custom is the only collection whose list is inside the record, so writes through it change
    // the record.
    FCustomPairs->SetList(&record.CustomFieldValues);
  }
  return FCustomPairs.Get();
}

TInterfaceRef<INameValuePairs> TContact::Get_Extended() {
  Record();
  if (!FExtendedPairs) {
    // The list and its collection are created together, and both live as long as this Contact
    // object.
    FExtendedList = std::make_unique<TNameValueList>();
    FExtendedPairs = new TExtendedContactFields(this);
    FExtendedPairs->SetList(FExtendedList.get());
  }
  return FExtendedPairs.Get();
}

TInterfaceRef<INameValuePairs> TContact::Get_Meta() {
  Record();
  if (!FMetaPairs) {
    FMetaList = std::make_unique<TNameValueList>();
    FMetaPairs = new TExtendedContactFields(this);
    FMetaPairs->SetList(FMetaList.get());
  }
  return FMetaPairs.Get();
}

TzanContact* TContact::GetOtherRecord(const TInterfaceRef<IContact>& Other) {
  // An empty Other means Nothing: Compare returns not-equal, Equals returns false, Merge does
  // nothing and CopyFrom clears.
  if (!Other) return nullptr;
  // The other object names its contact by its identity; only a Contact object of this
  // program that is alive answers to it, whatever the object that gave the number.
  TContact* contact = ContactIds().Resolve(Other->Get_Object());
  if (!contact) throw EScriptObjectGone(kNotAContact);
  // If the resolved contact has already been invalidated, Record() throws kContactGone.
  return &contact->Record();
}

int32_t TContact::Compare(TInterfaceRef<IContact> Other) {
  TzanContact& record = Record();
  TzanContact* other = GetOtherRecord(Other);
  if (!other) return lvContactsNotEqual;
  // Maps the record's comparison result onto the type library's constants; any other result counts
  // as not equal.
  switch (record.Compare(*other)) {
    case ::lvContactsEqual:
      return lvContactsEqual;
    case ::lvContactIsSuperset:
      return lvContactIsSuperset;
    case ::lvContactIsSubset:
      return lvContactIsSubset;
    default:
      return lvContactsNotEqual;
  }
}

bool TContact::Equals(TInterfaceRef<IContact> Other) {
  TzanContact& record = Record();
  TzanContact* other = GetOtherRecord(Other);
  return other && record.IsSameContact(*other);
}

void TContact::Merge(TInterfaceRef<IContact> Other) {
  TzanContact& record = Record();
  if (TzanContact* other = GetOtherRecord(Other)) record.MergeFrom(*other);
}

void TContact::Clear() {
  TzanContact& record = Record();
  // The record's clear frees its venue records.
  if (FVenues) FVenues->ForgetVenues();
  // The venue objects were forgotten just above, before the record frees the entries they pointed
  // at.
  record.Clear();
}

void TContact::CopyFrom(TInterfaceRef<IContact> Other) {
  TzanContact& record = Record();
  TzanContact* other = GetOtherRecord(Other);
  // Copying a contact onto itself returns here, before its venue objects are forgotten.
  if (other == &record) return;
  // Both the clear and the copy replace the record's venue records.
  if (FVenues) FVenues->ForgetVenues();
  if (other) record.Assign(other);
  else record.Clear();
}

int32_t TContact::Get_Object() {
  // Called for its check only, so a contact that has left its list throws instead of giving out
  // its id; Keep behaves the same way.
  Record();
  return FObjectId;
}

bool TContact::Get_Keep() {
  Record();
  return FKeep;
}

void TContact::Set_Keep(bool Value) {
  Record();
  FKeep = Value;
}

// ---- TContacts ---------------------------------------------------------------------------------

TContacts::TContacts(TzanContactList* List) : TAutoIntfObject(DispIntf_IContacts), FList(List) {}

TContacts::~TContacts() { Detach(); }

void TContacts::Detach() {
  FList = nullptr;
  // Each Invalidate also detaches that contact's phones, venues and Custom collection.
  for (auto& contact : FContactObjects) contact->Invalidate();
}

TzanContactList& TContacts::List() {
  if (!FList) throw EScriptObjectGone(kContactListGone);
  return *FList;
}

TContact* TContacts::GetContactObject(TzanContact* Record) {
  if (!Record) throw EScriptObjectGone(kContactGone);
  // FRecordMap maps each record pointer to its one object. A hit returns that object; a miss
  // creates one, and FContactObjects owns it.
  if (auto* contact = static_cast<TContact*>(FRecordMap.GetValue(Record))) return contact;
  auto* contact = new TContact(Record);
  FContactObjects.emplace_back(contact);
  FRecordMap.SetValue(Record, contact);
  return contact;
}

void TContacts::ForgetRecord(TzanContact* Record) {
  if (!Record) return;
  auto* contact = static_cast<TContact*>(FRecordMap.GetValue(Record));
  if (!contact) return;
  // The object stays in FContactObjects, invalidated, while the map entry for its address is
  // emptied below.
  contact->Invalidate();
  // The map keeps no entry for a freed record, so a record made later at the same address
  // gets an object of its own.
  FRecordMap.SetValue(Record, nullptr);
}

int32_t TContacts::Get_Count() { return List().GetCount(); }

TInterfaceRef<IContact> TContacts::Get_Item(int32_t Index) { return GetContactObject(List().GetItem(Index)); }

Variant TContacts::Get_NewEnum() {
  List();
  return Variant::Dispatch(NewCollectionEnumerator(this).Get());
}

void TContacts::Clear() {
  TzanContactList& list = List();
  // Works from the last index down, so each Delete leaves the lower indexes unchanged. With three
  // records, i runs 2, 1, 0.
  for (int i = list.GetCount() - 1; i >= 0; --i) {
    ForgetRecord(list.GetItem(i));
    list.Delete(i);
  }
}

void TContacts::Remove(int32_t Index) {
  TzanContactList& list = List();
  // The record is forgotten while it is still alive, before Delete removes it from the list.
  ForgetRecord(list.GetItem(Index));
  list.Delete(Index);
}

int32_t TContacts::Truncate(int32_t Limit) {
  TzanContactList& list = List();
  // A negative Limit becomes 0. With five records and Limit 2, records 4 and 3 are forgotten, then
  // SetCount(2) runs.
  const int keep = std::max(Limit, 0);
  for (int i = list.GetCount() - 1; i >= keep; --i) ForgetRecord(list.GetItem(i));
  return list.SetCount(keep);
}

// No objects are touched, because the map is keyed by record pointer, not by index.
void TContacts::Move(int32_t CurIndex, int32_t NewIndex) { List().Move(CurIndex, NewIndex); }

void TContacts::Exchange(int32_t Index1, int32_t Index2) { List().Exchange(Index1, Index2); }

TInterfaceRef<IContact> TContacts::Insert(int32_t Index) {
  TzanContactList& list = List();
  auto record = std::make_unique<TzanContact>();
  // The raw pointer is taken before the move, since the list owns the record afterwards.
  TzanContact* added = record.get();
  list.Insert(Index, std::move(record));
  return GetContactObject(added);
}

TInterfaceRef<IContact> TContacts::Add() { return GetContactObject(List().AddNew()); }

TInterfaceRef<IInterface> TContacts::GetOwnerObject() { return static_cast<IContacts*>(this); }

int32_t TContacts::GetItemCount() { return Get_Count(); }

Variant TContacts::GetItemAt(const Variant& Index) { return DispatchOf(Get_Item(Index.AsInteger()).Get()); }

// ---- capture and plug-in information, string content -------------------------------------------

TPluginInfo::TPluginInfo() : TAutoIntfObject(DispIntf_IPluginInfo) {}

void TPluginInfo::Clear() {
  // Iterates pointers to the five fields so that each one is emptied in place.
  for (std::string* text : {&FName, &FAuthor, &FVersion, &FCopyright, &FDescription}) text->clear();
}

TCaptureInfo::TCaptureInfo(TCaptureEngine* Engine) : TAutoIntfObject(DispIntf_ICaptureInfo), FEngine(Engine) {}

TCaptureInfo::~TCaptureInfo() {
  // The two lists go with this object; collections a script still holds must not reach them.
  if (FPropertiesPairs) FPropertiesPairs->Detach();
  if (FUserDataPairs) FUserDataPairs->Detach();
}

// With no engine, reads as an empty URL and, below, as a text document.
std::string TCaptureInfo::Get_SourceURL() { return FEngine ? FEngine->SourceURL() : std::string(); }

int32_t TCaptureInfo::Get_SourceDocumentType() {
  if (!FEngine) return lvDocumentText;
  switch (FEngine->InputKind()) {
    case cikHTML:
      return lvDocumentHTML;
    case cikCSV:
      return lvDocumentCSV;
    default:
      return lvDocumentText;
  }
}

TInterfaceRef<INameValuePairs> TCaptureInfo::Pairs(std::unique_ptr<TNameValueList>& List,
                                                    TInterfaceRef<TNameValuePairs>& Pairs) {
  // The list and its collection are created together on first use and kept for the object's
  // lifetime.
  if (!Pairs) {
    List = std::make_unique<TNameValueList>();
    Pairs = new TNameValuePairs(List.get());
  }
  return Pairs.Get();
}

TInterfaceRef<INameValuePairs> TCaptureInfo::Get_Properties() { return Pairs(FPropertiesList, FPropertiesPairs); }

TInterfaceRef<INameValuePairs> TCaptureInfo::Get_UserData() { return Pairs(FUserDataList, FUserDataPairs); }

void TCaptureInfo::Clear() {
  // Only the values are emptied; the collections and their pair objects stay attached.
  if (FPropertiesList) FPropertiesList->Clear();
  if (FUserDataList) FUserDataList->Clear();
}

TStringContent::TStringContent(std::string_view Text) : TAutoIntfObject(DispIntf_IStringContent), FText(Text) {}

// ---- program-side operations -------------------------------------------------------------------

TInterfaceRef<IContacts> CreateContactsObject(TzanContactList& List) { return new TContacts(&List); }

void DetachContactsObject(IContacts* Contacts) {
  // The dynamic_cast gives null for a null pointer or another class, so nothing happens in either
  // case.
  if (auto* contacts = dynamic_cast<TContacts*>(Contacts)) contacts->Detach();
}

void PrepareContactsForScripts(TzanContactList&) {}

TInterfaceRef<TCaptureInfo> CreateCaptureInfo(TCaptureEngine* Engine) { return new TCaptureInfo(Engine); }

TInterfaceRef<IStringContent> CreateStringContent(std::string_view Text) { return new TStringContent(Text); }

}  // namespace Lumivox
