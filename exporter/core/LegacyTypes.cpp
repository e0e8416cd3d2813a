/*
 * Wraps a tree of contact records in reference-counted adapters that present them through the
 * XELT1 adapter interfaces, and offers helpers that read extended fields, addresses, details and
 * phones through those adapters. BuildAdapterContactList walks the tree's roots, wraps each record
 * and adds it to a top-level list; each record's children go into the list its adapter returns
 * from ContactList. A contact adapter is also its own address, phone and email list. It makes its
 * people list and name/value adapters on first use, sharing them between threads through atomic
 * slots, and its setters write straight into the record.
 */
#include "exporter/core/LegacyTypes.h"

#include <atomic>
#include <memory>

#include "components/base/containers/kvrObjectLists.h"
#include "components/base/text/zanPhoneTypes.h"
#include "components/contacts/Tova_Contact.h"
#include "platform/interfacelist.h"

namespace {

// The count of an adapter object; the last release frees it.
class TAdapterCount {
public:
  // This returns the count after the increment. A new adapter starts at 0, so its first _AddRef
  // brings it to 1.
  int32_t AddRef() { return FCount.fetch_add(1) + 1; }
  // True when the object is to be freed.
  bool Release(int32_t& Count) {
    // fetch_sub answers the value before the decrement, so subtracting 1 gives the new count. From
    // 1 the count becomes 0, and the caller deletes the object.
    Count = FCount.fetch_sub(1) - 1;
    return Count == 0;
  }

private:
  std::atomic<int32_t> FCount{0};
};

// Only IID_IInterface is answered, and the answer is Root rather than this. That way every query
// on one object yields the same base pointer, whichever interface it came through.
template <class Self>
HRESULT QueryRoot(Self* Object, IInterface* Root, const TGUID& IID, void** Obj) {
  // With no place to write the answer, nothing is counted and the query fails.
  if (!Obj) return E_NOINTERFACE;
  if (IID == IID_IInterface) {
    *Obj = Root;
    // The answer carries its own reference, which the caller gives back.
    Object->_AddRef();
    return S_OK;
  }
  *Obj = nullptr;
  // Any other IID writes null into *Obj before failing.
  return E_NOINTERFACE;
}

// Gives an adapter class its counting: QueryInterface through QueryRoot with the named root, plus
// _AddRef and _Release on a private TAdapterCount, deleting the object at 0. The trailing public:
// restores access for the members that follow the macro.
#define VELMORA_ADAPTER_COUNTING(Root)                                            \
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {                 \
    return QueryRoot(this, static_cast<Root*>(this), IID, Obj);                   \
  }                                                                               \
  int32_t _AddRef() override { return FCount.AddRef(); }                          \
  int32_t _Release() override {                                                   \
    int32_t count;                                                                \
    if (FCount.Release(count)) delete this;                                       \
    return count;                                                                 \
  }                                                                               \
                                                                                  \
private:                                                                          \
  TAdapterCount FCount;                                                           \
                                                                                  \
public:

// The list adapter used both for the top level and for a company's people. Only AddExisting adds
// to FItems, and Count and Item read from it.
class TXELT1Adapter_ContactList final : public IXELT1Adapter_ContactList {
public:
  VELMORA_ADAPTER_COUNTING(IXELT1Adapter_ContactList)

  int32_t Count() override { return FItems.Count(); }
  void Delete(int32_t) override {}
  void Clear() override {}
  void Add(IXELT1Adapter_ContactRef& Contact) override { Contact.Reset(); }
  void AddPerson(IXELT1Adapter_ContactRef& Contact) override { Contact.Reset(); }
  void AddCompany(IXELT1Adapter_ContactRef& Contact) override { Contact.Reset(); }
  void AddPersonEx(std::string_view, IXELT1Adapter_ContactRef& Contact) override { Contact.Reset(); }
  void AddCompanyEx(std::string_view, IXELT1Adapter_ContactRef& Contact) override { Contact.Reset(); }
  void AddExisting(IXELT1Adapter_Contact* Contact) override { FItems.Add(Contact); }
  void Item(int32_t Index, IXELT1Adapter_ContactRef& Contact) override { Contact = FItems.Get(Index); }

private:
  TInterfaceList<IXELT1Adapter_Contact> FItems;
};

class TXELT1Adapter_Contact;

// A view over one of a contact record's name/value lists. Every call goes straight to that list,
// so writes show in the record and nothing is copied here.
class TXELT1Adapter_NameValueList final : public IXELT1Adapter_NameValueList {
public:
  TXELT1Adapter_NameValueList(TXELT1Adapter_Contact* Owner, TNameValueList* List)
      : FOwner(Owner), FList(List) {}
  VELMORA_ADAPTER_COUNTING(IXELT1Adapter_NameValueList)

  int32_t Count() override { return FList->Count(); }
  void SetValue(std::string_view Name, std::string_view Value) override { FList->SetValue(Name, Value); }
  void GetValue(std::string_view Name, std::string& Value) override { Value = FList->GetValue(Name); }
  bool ValueExists(std::string_view Name) override { return FList->ValueExists(Name); }
  void GetNameByIndex(int32_t Index, std::string& Name) override { Name = FList->GetNameByIndex(Index); }
  void GetValueByIndex(int32_t Index, std::string& Value) override { Value = FList->GetValueByIndex(Index); }
  void RemoveValue(std::string_view) override {}
  bool Get_CaseSensitive() override { return FList->GetCaseSensitive(); }
  void Set_CaseSensitive(bool Value) override { FList->SetCaseSensitive(Value); }
  int32_t IndexOfName(std::string_view Name) override { return FList->IndexOfName(Name); }

private:
  [[maybe_unused]] TXELT1Adapter_Contact* FOwner;  // not counted: it owns this adapter
  // Points into the owner's record; it is neither counted nor freed here.
  TNameValueList* FList;
};

// Views one address of a record in place, so each setter changes the record's address.
class TXELT1Adapter_Address final : public IXELT1Adapter_Address {
public:
  explicit TXELT1Adapter_Address(TkvrAddress* Address) : FAddress(Address) {}
  VELMORA_ADAPTER_COUNTING(IXELT1Adapter_Address)

  std::string Get_Line1() override { return FAddress->Line1; }
  void Set_Line1(std::string_view Value) override { FAddress->Line1 = Value; }
  std::string Get_Line2() override { return FAddress->Line2; }
  void Set_Line2(std::string_view Value) override { FAddress->Line2 = Value; }
  std::string Get_City() override { return FAddress->City; }
  void Set_City(std::string_view Value) override { FAddress->City = Value; }
  std::string Get_State() override { return FAddress->State; }
  void Set_State(std::string_view Value) override { FAddress->State = Value; }
  // Zip maps to the record's PostalCode.
  std::string Get_Zip() override { return FAddress->PostalCode; }
  void Set_Zip(std::string_view Value) override { FAddress->PostalCode = Value; }
  std::string Get_Country() override { return FAddress->Country; }
  void Set_Country(std::string_view Value) override { FAddress->Country = Value; }

private:
  TkvrAddress* FAddress;
};

class TXELT1Adapter_Phone final : public IXELT1Adapter_Phone {
public:
  explicit TXELT1Adapter_Phone(TkvrPhone* Phone) : FPhone(Phone) {}
  VELMORA_ADAPTER_COUNTING(IXELT1Adapter_Phone)

  int32_t Get_PhoneType() override { return PhoneTypeToInt(static_cast<PhoneType>(FPhone->PhoneType)); }
  // A stored value passes through ClampPhoneType, and Get_PhoneType converts it back with
  // PhoneTypeToInt.
  void Set_PhoneType(int32_t Value) override { FPhone->PhoneType = ClampPhoneType(Value); }
  std::string Get_Text() override { return FPhone->GetText(); }
  void Set_Text(std::string_view Value) override { FPhone->SetText(Value); }
  std::string Get_Base() override { return FPhone->GetNumber(); }
  void Set_Base(std::string_view Value) override { FPhone->SetNumber(Value); }
  std::string Get_Extension() override { return FPhone->GetExtension(); }
  void Set_Extension(std::string_view Value) override { FPhone->SetExtension(Value); }

private:
  TkvrPhone* FPhone;
};

// An email has no object of its own in the record. The adapter therefore keeps the record and a
// position, and reads or writes the address at that position on each call.
class TXELT1Adapter_Email final : public IXELT1Adapter_Email {
public:
  // Holds the contact adapter's record, which lives at least as long as the contact adapter.
  TXELT1Adapter_Email(TTovaContact* Record, int32_t Index) : FRecord(Record), FIndex(Index) {}
  VELMORA_ADAPTER_COUNTING(IXELT1Adapter_Email)

  std::string Get_Text() override { return FRecord->GetEmailAt(FIndex); }
  void Set_Text(std::string_view Value) override { FRecord->SetEmailAt(FIndex, Value); }

private:
  TTovaContact* FRecord;
  int32_t FIndex;
};

// The three item lists share the name Count; each list's part answers its own count.
class TAdapterEmailListPart : public IXELT1Adapter_EmailList {
public:
  // Each of the three list interfaces declares Count, and a single override in the contact would
  // answer all three. Making Count final here routes a call through IXELT1Adapter_EmailList to
  // EmailCount, which the contact implements.
  int32_t Count() final { return EmailCount(); }
  virtual int32_t EmailCount() = 0;
};
class TAdapterPhoneListPart : public IXELT1Adapter_PhoneList {
public:
  int32_t Count() final { return PhoneCount(); }
  virtual int32_t PhoneCount() = 0;
};
class TAdapterAddressListPart : public IXELT1Adapter_AddressList {
public:
  int32_t Count() final { return AddressCount(); }
  virtual int32_t AddressCount() = 0;
};

// One object serves as the contact and as its address, phone and email lists. Its _AddRef and
// _Release override those of every base that declares them, so each list handed out shares this
// object's single count.
class TXELT1Adapter_Contact final : public TAdapterEmailListPart,
                                    public TAdapterPhoneListPart,
                                    public TAdapterAddressListPart,
                                    public IXELT1Adapter_Contact {
public:
  // Holds a reference to the record: the record lives at least as long as its adapter.
  explicit TXELT1Adapter_Contact(TTovaContact* Record) : FRecord(Record) {
    // The record is counted through its IInterface base, and the destructor gives this reference
    // back.
    static_cast<IInterface*>(FRecord)->_AddRef();
  }
  // The list adapters go first, then the record, then the people.
  ~TXELT1Adapter_Contact() {
    // Holding the parts in a unique_ptr frees them, and with them the people list, when the
    // destructor ends, which is after the record's release below.
    std::unique_ptr<TParts> parts(FParts.load(std::memory_order_acquire));
    // The name/value adapters' kept references end while the record, and the lists they point
    // into, are still held. The TParts destructor then finds every slot null, because exchange
    // cleared it.
    if (parts) parts->ReleaseListAdapters();
    static_cast<IInterface*>(FRecord)->_Release();
  }

  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    return QueryRoot(this, static_cast<IXELT1Adapter_Contact*>(this), IID, Obj);
  }
  int32_t _AddRef() override { return FCount.AddRef(); }
  int32_t _Release() override {
    int32_t count;
    if (FCount.Release(count)) delete this;
    return count;
  }

  // ---- IXELT1Adapter_Contact ----
  std::string Get_NamePrefix() override { return FRecord->GetNamePrefix(); }
  void Set_NamePrefix(std::string_view Value) override { FRecord->SetNamePrefix(Value); }
  std::string Get_FirstName() override { return FRecord->GetFirstName(); }
  void Set_FirstName(std::string_view Value) override { FRecord->SetFirstName(Value); }
  std::string Get_MiddleName() override { return FRecord->GetMiddleName(); }
  void Set_MiddleName(std::string_view Value) override { FRecord->SetMiddleName(Value); }
  std::string Get_LastName() override { return FRecord->GetLastName(); }
  void Set_LastName(std::string_view Value) override { FRecord->SetLastName(Value); }
  std::string Get_NameSuffix() override { return FRecord->GetNameSuffix(); }
  void Set_NameSuffix(std::string_view Value) override { FRecord->SetNameSuffix(Value); }
  std::string Get_FullName() override { return FRecord->GetFullName(); }
  void Set_FullName(std::string_view Value) override { FRecord->SetFullName(Value); }
  std::string Get_Title() override { return FRecord->JobTitle; }
  void Set_Title(std::string_view Value) override { FRecord->JobTitle = Value; }
  std::string Get_Department() override { return FRecord->Department; }
  void Set_Department(std::string_view Value) override { FRecord->Department = Value; }
  std::string Get_Website() override { return FRecord->GetURL(); }
  void Set_Website(std::string_view Value) override { FRecord->SetURL(Value); }
  // The record keeps only a company flag: this answers 1 for a company and 0 for a person, and the
  // setter treats every value but 1 as a person.
  int32_t Get_ContactType() override { return FRecord->IsCompany ? 1 : 0; }
  void Set_ContactType(int32_t Value) override { FRecord->IsCompany = Value == 1; }
  int32_t Get_Position() override { return FRecord->Position; }
  void Set_Position(int32_t Value) override { FRecord->Position = Value; }
  std::string Get_Context() override { return FRecord->Context; }
  void Set_Context(std::string_view Value) override { FRecord->Context = Value; }
  std::string Get_Notes() override { return FRecord->Extra().Notes; }
  // The extra texts are read through Extra() but written only through SetExtraText, with a pointer
  // to the member being set.
  void Set_Notes(std::string_view Value) override { FRecord->SetExtraText(&TTovaContactTexts::Notes, Value); }
  std::string Get_Biography() override { return FRecord->Extra().Biography; }
  void Set_Biography(std::string_view Value) override { FRecord->SetExtraText(&TTovaContactTexts::Biography, Value); }
  std::string Get_User1() override { return FRecord->Extra().User1; }
  void Set_User1(std::string_view Value) override { FRecord->SetExtraText(&TTovaContactTexts::User1, Value); }
  std::string Get_User2() override { return FRecord->Extra().User2; }
  void Set_User2(std::string_view Value) override { FRecord->SetExtraText(&TTovaContactTexts::User2, Value); }
  std::string Get_User3() override { return FRecord->Extra().User3; }
  void Set_User3(std::string_view Value) override { FRecord->SetExtraText(&TTovaContactTexts::User3, Value); }
  std::string Get_User4() override { return FRecord->Extra().User4; }
  void Set_User4(std::string_view Value) override { FRecord->SetExtraText(&TTovaContactTexts::User4, Value); }
  std::string Get_CreatedBy() override { return FRecord->Extra().CreatedBy; }
  void Set_CreatedBy(std::string_view Value) override { FRecord->SetExtraText(&TTovaContactTexts::CreatedBy, Value); }
  std::string Get_CompanyName() override { return FRecord->CompanyName; }
  void Set_CompanyName(std::string_view Value) override { FRecord->CompanyName = Value; }
  // True is answered as -1 and false as 0; the setter takes any non-zero value as true.
  int16_t Get_ReferenceOnly() override { return FRecord->ReferenceOnly ? -1 : 0; }
  void Set_ReferenceOnly(int16_t Value) override { FRecord->ReferenceOnly = Value != 0; }
  std::string Get_SourceURL() override { return FRecord->SourceURL; }
  void Set_SourceURL(std::string_view Value) override { FRecord->SourceURL = Value; }
  std::string Get_SIC() override { return FRecord->Extra().SIC; }
  void Set_SIC(std::string_view Value) override { FRecord->SetExtraText(&TTovaContactTexts::SIC, Value); }
  std::string Get_GroupName() override { return FRecord->Extra().GroupName; }
  void Set_GroupName(std::string_view Value) override { FRecord->SetExtraText(&TTovaContactTexts::GroupName, Value); }

  // The people of a company, made on first use and kept. A record without people gets an empty
  // list of its own that is not kept: most records have none, and every target asks each of
  // them, so keeping one per record would hold a list for each contact of the export.
  TInterfaceRef<IXELT1Adapter_ContactList> ContactList() override {
    TParts* parts = FParts.load(std::memory_order_acquire);
    if (parts && parts->Children) return parts->Children;
    // Without children, the fresh list lives only as long as the returned reference and no parts
    // are made, so anything added to it is not kept. That is why AddAdapterContacts adds people
    // only when ChildCount is above 0.
    if (FRecord->ChildCount() == 0) return new TXELT1Adapter_ContactList();
    // A record with children gets its parts and a list kept in Children, which every later call
    // returns.
    parts = Parts();
    parts->Children = new TXELT1Adapter_ContactList();
    return parts->Children;
  }
  TInterfaceRef<IXELT1Adapter_AddressList> AddressList() override {
    // The contact itself is the address list, so the returned reference counts this object; the
    // phone and email lists below work the same way.
    return static_cast<IXELT1Adapter_AddressList*>(this);
  }
  TInterfaceRef<IXELT1Adapter_PhoneList> PhoneList() override {
    return static_cast<IXELT1Adapter_PhoneList*>(this);
  }
  TInterfaceRef<IXELT1Adapter_EmailList> EmailList() override {
    return static_cast<IXELT1Adapter_EmailList*>(this);
  }
  // Each of the three name/value adapters is made once per contact and kept in its TParts slot, so
  // repeated calls return the same object.
  TInterfaceRef<IXELT1Adapter_NameValueList> CustomFields() override {
    return ListAdapter(&TParts::CustomFields, FRecord->CustomFields);
  }
  TInterfaceRef<IXELT1Adapter_NameValueList> ExtendedFields() override {
    return ListAdapter(&TParts::ExtendedFields, FRecord->ExtendedFields);
  }
  TInterfaceRef<IXELT1Adapter_NameValueList> MetaFields() override {
    return ListAdapter(&TParts::MetaFields, FRecord->MetaFields);
  }
  // The wrapped record itself, handed out uncounted; it stays held while this adapter lives.
  TTovaContact* _Obj() override { return FRecord; }
  // Empty when GetContactFieldById writes nothing into the value.
  std::string FieldByID(int32_t FieldID) override {
    std::string value;
    GetContactFieldById(FRecord, FieldID, value);
    return value;
  }

  // ---- the three item lists ----
  void Delete(int32_t) override {}
  void Clear() override {}
  void Add(TInterfaceRef<IXELT1Adapter_Address>& Address) override { Address.Reset(); }
  void AddEx(std::string_view, std::string_view, std::string_view, std::string_view, std::string_view,
             std::string_view, TInterfaceRef<IXELT1Adapter_Address>& Address) override {
    Address.Reset();
  }
  void AddExisting(IXELT1Adapter_Address*) override {}
  // Each call makes a new adapter over the record's address at Index, so two calls give two
  // objects viewing one address. An Index at or past the count clears the reference.
  void Item(int32_t Index, TInterfaceRef<IXELT1Adapter_Address>& Address) override {
    if (Index < FRecord->AddressCount()) Address = new TXELT1Adapter_Address(FRecord->GetAddress(Index));
    else Address.Reset();
  }

  void Add(TInterfaceRef<IXELT1Adapter_Phone>& Phone) override { Phone.Reset(); }
  void AddEx(std::string_view, TInterfaceRef<IXELT1Adapter_Phone>& Phone) override { Phone.Reset(); }
  void AddExisting(IXELT1Adapter_Phone*) override {}
  void AddSpecial(std::string_view, int32_t, TInterfaceRef<IXELT1Adapter_Phone>& Phone) override {
    Phone.Reset();
  }
  void Item(int32_t Index, TInterfaceRef<IXELT1Adapter_Phone>& Phone) override {
    if (Index < FRecord->PhoneCount()) Phone = new TXELT1Adapter_Phone(FRecord->GetPhone(Index));
    else Phone.Reset();
  }

  void Add(TInterfaceRef<IXELT1Adapter_Email>& Email) override { Email.Reset(); }
  void AddEx(std::string_view, TInterfaceRef<IXELT1Adapter_Email>& Email) override { Email.Reset(); }
  void AddExisting(IXELT1Adapter_Email*) override {}
  void Item(int32_t Index, TInterfaceRef<IXELT1Adapter_Email>& Email) override {
    // The email adapter gets the record and the position, not an address object.
    if (Index < FRecord->EmailCount()) Email = new TXELT1Adapter_Email(FRecord, Index);
    else Email.Reset();
  }

  // These answer the three Count calls through the list parts above.
  int32_t AddressCount() override { return FRecord->AddressCount(); }
  int32_t PhoneCount() override { return FRecord->PhoneCount(); }
  int32_t EmailCount() override { return FRecord->EmailCount(); }

private:
  // What only some adapters need, made on first use: the people of a company (most records have
  // none) and the adapters of the record's three name/value lists (most exports never ask).
  struct TParts {
    // This still runs after the destructor's explicit call. exchange left null behind, so nothing
    // is released twice.
    ~TParts() { ReleaseListAdapters(); }
    void ReleaseListAdapters() {
      for (std::atomic<IXELT1Adapter_NameValueList*>* slot : {&MetaFields, &CustomFields, &ExtendedFields})
        if (IXELT1Adapter_NameValueList* list = slot->exchange(nullptr, std::memory_order_acq_rel)) list->_Release();
    }
    // Set only by ContactList for a record with children, and released when TParts is deleted.
    TInterfaceRef<IXELT1Adapter_ContactList> Children;
    // Each non-null slot holds one reference of its own, taken in ListAdapter and given back in
    // ReleaseListAdapters.
    std::atomic<IXELT1Adapter_NameValueList*> MetaFields{nullptr};
    std::atomic<IXELT1Adapter_NameValueList*> CustomFields{nullptr};
    std::atomic<IXELT1Adapter_NameValueList*> ExtendedFields{nullptr};
  };

  // Two threads asking at once get the same parts.
  TParts* Parts() {
    TParts* parts = FParts.load(std::memory_order_acquire);
    if (parts) return parts;
    auto made = std::make_unique<TParts>();
    // If another thread stored its parts first, compare_exchange_strong fails and loads that
    // pointer into parts. made is then freed on return, and both threads use the winner's parts.
    if (FParts.compare_exchange_strong(parts, made.get(), std::memory_order_acq_rel)) return made.release();
    return parts;
  }

  // The adapter of one of the record's lists, made on first use and kept, with a reference of
  // its own, for the adapter's life. Two threads asking at once get the same one.
  TInterfaceRef<IXELT1Adapter_NameValueList> ListAdapter(std::atomic<IXELT1Adapter_NameValueList*> TParts::*Slot,
                                                         TNameValueList& List) {
    // Slot selects which of the three atomics is used, so one routine serves all three lists.
    std::atomic<IXELT1Adapter_NameValueList*>& slot = Parts()->*Slot;
    IXELT1Adapter_NameValueList* list = slot.load(std::memory_order_acquire);
    if (!list) {
      IXELT1Adapter_NameValueList* made = new TXELT1Adapter_NameValueList(this, &List);
      // This is the slot's reference: the count is 1 before the adapter is published, so the slot
      // owns it the moment another thread can see it.
      made->_AddRef();
      // On a lost race, list now holds the other thread's adapter, and this thread's extra one
      // drops to 0 and is freed.
      if (slot.compare_exchange_strong(list, made, std::memory_order_acq_rel)) list = made;
      else made->_Release();
    }
    return list;
  }

  TAdapterCount FCount;
  TTovaContact* FRecord;
  // Null until a people list or a name/value adapter is first needed; from then on it is owned by
  // this object.
  std::atomic<TParts*> FParts{nullptr};
};

// Adds depth first: each record goes in before its children, and the children go into the
// company's own kept list, not into List. For example, roots A (with people B and C) and D give a
// top list A, D and a list B, C under A.
void AddAdapterContacts(IXELT1Adapter_ContactList* List, const std::vector<TTovaContact*>& Records) {
  for (TTovaContact* record : Records) {
    // contact counts the new adapter across the add and across the recursive call into its people
    // list.
    IXELT1Adapter_ContactRef contact = new TXELT1Adapter_Contact(record);
    List->AddExisting(contact.Get());
    if (record->ChildCount() > 0) AddAdapterContacts(contact->ContactList().Get(), record->Children);
  }
}

}  // namespace

// Only Tree.Roots reach the returned list; every deeper record is reached through its parent's
// ContactList.
TInterfaceRef<IXELT1Adapter_ContactList> BuildAdapterContactList(const TTovaContactTree& Tree) {
  TInterfaceRef<IXELT1Adapter_ContactList> list = new TXELT1Adapter_ContactList();
  AddAdapterContacts(list.Get(), Tree.Roots);
  return list;
}

void GetAdapterCustomFields(IXELT1Adapter_Contact* Contact, TInterfaceRef<IXELT1Adapter_NameValueList>& List) {
  // A counted local reference to the contact for the length of the call; the two functions below
  // do the same.
  IXELT1Adapter_ContactRef hold = Contact;
  List = Contact->CustomFields();
}
void GetAdapterExtendedFields(IXELT1Adapter_Contact* Contact, TInterfaceRef<IXELT1Adapter_NameValueList>& List) {
  IXELT1Adapter_ContactRef hold = Contact;
  List = Contact->ExtendedFields();
}
void GetAdapterMetaFields(IXELT1Adapter_Contact* Contact, TInterfaceRef<IXELT1Adapter_NameValueList>& List) {
  IXELT1Adapter_ContactRef hold = Contact;
  List = Contact->MetaFields();
}

bool TryGetExtendedFieldValue(IXELT1Adapter_Contact* Contact, std::string_view Name, std::string& Value) {
  // Value is cleared first, so every false answer leaves it empty.
  Value.clear();
  if (!Contact) return false;
  IXELT1Adapter_ContactRef hold = Contact;
  TInterfaceRef<IXELT1Adapter_NameValueList> list = Contact->ExtendedFields();
  // ValueExists tells a field that is present but empty (true, with empty Value) from one that is
  // absent (false).
  if (!list || !list->ValueExists(Name)) return false;
  list->GetValue(Name, Value);
  return true;
}

// This cannot tell an absent field from an empty one: both give the empty text.
std::string GetExtendedFieldValue(IXELT1Adapter_Contact* Contact, std::string_view Name) {
  std::string value;
  TryGetExtendedFieldValue(Contact, Name, value);
  return value;
}

bool TryGetExtendedFieldOrParent(IXELT1Adapter_Contact* Contact, IXELT1Adapter_Contact* Parent,
                                 std::string_view Name, std::string& Value) {
  if (TryGetExtendedFieldValue(Contact, Name, Value)) return true;
  // The parent is asked only when the contact has no such field at all. A field that is present
  // but empty on the contact answers true with empty text, and the parent's value goes unused. A
  // null Parent gives false.
  return Parent && TryGetExtendedFieldValue(Parent, Name, Value);
}

std::string GetExtendedFieldOrParent(IXELT1Adapter_Contact* Contact, IXELT1Adapter_Contact* Parent,
                                     std::string_view Name) {
  std::string value;
  TryGetExtendedFieldOrParent(Contact, Parent, Name, value);
  return value;
}

TInterfaceRef<IXELT1Adapter_Address> AdapterAddressAt(IXELT1Adapter_Contact* Contact, int32_t Index) {
  TInterfaceRef<IXELT1Adapter_Address> address;
  // Empty for a null contact or for an index at or past the address count.
  if (Contact) Contact->AddressList()->Item(Index, address);
  return address;
}

// True when the contact has any address, email or phone, or when any of nine texts is non-empty:
// title, department, website, context, notes, and user fields 1 to 4. Names and the company name
// are not looked at.
bool AdapterContactHasDetails(IXELT1Adapter_Contact* Contact) {
  IXELT1Adapter_ContactRef hold = Contact;
  // The counts are tested before the texts. The braced list below builds all nine texts before its
  // first test, so every one of those getters runs once the counts are zero.
  if (Contact->AddressList()->Count() > 0) return true;
  if (Contact->EmailList()->Count() > 0) return true;
  if (Contact->PhoneList()->Count() > 0) return true;
  for (const std::string& text :
       {Contact->Get_Title(), Contact->Get_Department(), Contact->Get_Website(), Contact->Get_Context(),
        Contact->Get_Notes(), Contact->Get_User1(), Contact->Get_User2(), Contact->Get_User3(),
        Contact->Get_User4()})
    if (!text.empty()) return true;
  return false;
}

// The text of the first phone, in list order, whose type equals Kind1 or Kind2. Passing the same
// kind twice looks for that one kind.
std::string FirstAdapterPhoneText(IXELT1Adapter_Contact* Contact, int32_t Kind1, int32_t Kind2) {
  TInterfaceRef<IXELT1Adapter_PhoneList> list = Contact->PhoneList();
  // No phone list gives the empty text, as does no match below.
  if (!list) return {};
  const int32_t count = list->Count();
  for (int32_t i = 0; i < count; i++) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    list->Item(i, phone);
    if (!phone) continue;
    const int32_t kind = phone->Get_PhoneType();
    if (kind == Kind1 || kind == Kind2) return phone->Get_Text();
  }
  return {};
}
