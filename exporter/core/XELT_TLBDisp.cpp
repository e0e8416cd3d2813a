/*
 * Implements the C++ contact interfaces on top of objects that answer only late-bound calls. Each
 * wrapper turns a member call into Get, Put or Call on its target, using the member's DISPID from
 * XELT_TLB.h and wrapping arguments as Variants. It converts the returned Variant with AsString,
 * AsInteger or AsBoolean, or with As<I> for an interface. The shared list members are written once
 * in TItemListDisp, and each list's own numbers come in through a small Ids struct.
 * InitXELTDispWrappers registers eight wrappers, none for IContact2 or INameValueList.
 */
#include "exporter/core/XELT_TLBDisp.h"

#include "exporter/core/XELT_TLB.h"
#include "platform/automation/dispwrapper.h"

namespace XELT {

namespace {

// Casts to int before building the Variant, so the int constructor is chosen whatever type int32_t
// stands for. Used for every integer argument except the contact's inline setters.
Variant Int(int32_t Value) { return Variant(static_cast<int>(Value)); }

// Every contact property reads through Get and writes through Put with the same DISPID, since a
// property's read and write share one identifier.
class TContactDisp : public TDispWrapper<IContact> {
public:
  using TDispWrapper::TDispWrapper;
  std::string Get_NamePrefix() override { return Get(DispIdContact::NamePrefix).AsString(); }
  void Set_NamePrefix(std::string_view Value) override { Put(DispIdContact::NamePrefix, Variant(Value)); }
  std::string Get_FirstName() override { return Get(DispIdContact::FirstName).AsString(); }
  void Set_FirstName(std::string_view Value) override { Put(DispIdContact::FirstName, Variant(Value)); }
  std::string Get_MiddleName() override { return Get(DispIdContact::MiddleName).AsString(); }
  void Set_MiddleName(std::string_view Value) override { Put(DispIdContact::MiddleName, Variant(Value)); }
  std::string Get_LastName() override { return Get(DispIdContact::LastName).AsString(); }
  void Set_LastName(std::string_view Value) override { Put(DispIdContact::LastName, Variant(Value)); }
  std::string Get_NameSuffix() override { return Get(DispIdContact::NameSuffix).AsString(); }
  void Set_NameSuffix(std::string_view Value) override { Put(DispIdContact::NameSuffix, Variant(Value)); }
  std::string Get_FullName() override { return Get(DispIdContact::FullName).AsString(); }
  void Set_FullName(std::string_view Value) override { Put(DispIdContact::FullName, Variant(Value)); }
  std::string Get_Title() override { return Get(DispIdContact::Title).AsString(); }
  void Set_Title(std::string_view Value) override { Put(DispIdContact::Title, Variant(Value)); }
  std::string Get_Department() override { return Get(DispIdContact::Department).AsString(); }
  void Set_Department(std::string_view Value) override { Put(DispIdContact::Department, Variant(Value)); }
  std::string Get_Website() override { return Get(DispIdContact::Website).AsString(); }
  void Set_Website(std::string_view Value) override { Put(DispIdContact::Website, Variant(Value)); }
  // The inline cast has the same effect as Int(); PhoneType uses Int() instead.
  int32_t Get_ContactType() override { return Get(DispIdContact::ContactType).AsInteger(); }
  void Set_ContactType(int32_t Value) override { Put(DispIdContact::ContactType, Variant(static_cast<int>(Value))); }
  int32_t Get_Position() override { return Get(DispIdContact::Position).AsInteger(); }
  void Set_Position(int32_t Value) override { Put(DispIdContact::Position, Variant(static_cast<int>(Value))); }
  std::string Get_Context() override { return Get(DispIdContact::Context).AsString(); }
  void Set_Context(std::string_view Value) override { Put(DispIdContact::Context, Variant(Value)); }
  std::string Get_Notes() override { return Get(DispIdContact::Notes).AsString(); }
  void Set_Notes(std::string_view Value) override { Put(DispIdContact::Notes, Variant(Value)); }
  std::string Get_Biography() override { return Get(DispIdContact::Biography).AsString(); }
  void Set_Biography(std::string_view Value) override { Put(DispIdContact::Biography, Variant(Value)); }
  std::string Get_User1() override { return Get(DispIdContact::User1).AsString(); }
  void Set_User1(std::string_view Value) override { Put(DispIdContact::User1, Variant(Value)); }
  std::string Get_User2() override { return Get(DispIdContact::User2).AsString(); }
  void Set_User2(std::string_view Value) override { Put(DispIdContact::User2, Variant(Value)); }
  std::string Get_User3() override { return Get(DispIdContact::User3).AsString(); }
  void Set_User3(std::string_view Value) override { Put(DispIdContact::User3, Variant(Value)); }
  std::string Get_User4() override { return Get(DispIdContact::User4).AsString(); }
  void Set_User4(std::string_view Value) override { Put(DispIdContact::User4, Variant(Value)); }
  std::string Get_CreatedBy() override { return Get(DispIdContact::CreatedBy).AsString(); }
  void Set_CreatedBy(std::string_view Value) override { Put(DispIdContact::CreatedBy, Variant(Value)); }
  std::string Get_CompanyName() override { return Get(DispIdContact::CompanyName).AsString(); }
  void Set_CompanyName(std::string_view Value) override { Put(DispIdContact::CompanyName, Variant(Value)); }
  // The only bool property: it is stored as a bool Variant and read back with AsBoolean.
  bool Get_ReferenceOnly() override { return Get(DispIdContact::ReferenceOnly).AsBoolean(); }
  void Set_ReferenceOnly(bool Value) override { Put(DispIdContact::ReferenceOnly, Variant(Value)); }
  std::string Get_SourceURL() override { return Get(DispIdContact::SourceURL).AsString(); }
  void Set_SourceURL(std::string_view Value) override { Put(DispIdContact::SourceURL, Variant(Value)); }
  std::string Get_SIC() override { return Get(DispIdContact::SIC).AsString(); }
  void Set_SIC(std::string_view Value) override { Put(DispIdContact::SIC, Variant(Value)); }
  std::string Get_GroupName() override { return Get(DispIdContact::GroupName).AsString(); }
  void Set_GroupName(std::string_view Value) override { Put(DispIdContact::GroupName, Variant(Value)); }
  // The list comes back as a Variant holding a dispatch object, which As<> turns into an
  // IContactList reference. Each read repeats the Get on the target object.
  TInterfaceRef<IContactList> Get_ContactList() override { return As<IContactList>(Get(DispIdContact::ContactList)); }
  TInterfaceRef<IAddressList> Get_AddressList() override { return As<IAddressList>(Get(DispIdContact::AddressList)); }
  TInterfaceRef<IPhoneList> Get_PhoneList() override { return As<IPhoneList>(Get(DispIdContact::PhoneList)); }
  TInterfaceRef<IEmailList> Get_EmailList() override { return As<IEmailList>(Get(DispIdContact::EmailList)); }
};

// What the four lists share: Count, Delete, Clear, AddExisting and Item; Ids names their DISPIDs.
template <class IList, class IItem, class Ids>
class TItemListDisp : public TDispWrapper<IList> {
public:
  using TDispWrapper<IList>::TDispWrapper;
  // The this-> is needed because TDispWrapper<IList> is a dependent base, so its members are not
  // found by plain name lookup.
  int32_t Get_Count() override { return this->Get(Ids::Count).AsInteger(); }
  // Index goes through unchanged as a 0-based position; range checking is left to the target
  // object.
  void Delete(int32_t Index) override { this->Call(Ids::Delete, {Int(Index)}); }
  void Clear() override { this->Call(Ids::Clear); }
  void AddExisting(TInterfaceRef<IItem> Item) override {
    // The item goes as a dispatch argument. The parameter is held by value, so the item stays
    // referenced until the call returns.
    this->Call(Ids::AddExisting, {Variant::Dispatch(Item.Get())});
  }
  // Uses Call rather than Get, because Item is a method with an argument and not a property.
  TInterfaceRef<IItem> Item(int32_t Index) override { return AsItem(this->Call(Ids::Item, {Int(Index)})); }

protected:
  // The template keyword is needed because As is a member template of a dependent base class.
  TInterfaceRef<IItem> AsItem(const Variant& Value) { return TDispWrapper<IList>::template As<IItem>(Value); }
  // Shared by every Add variant: it calls the DISPID with Args, empty by default for the
  // argument-less Adds, and wraps the returned object as IItem.
  TInterfaceRef<IItem> Made(DISPID DispId, const TDispArgs& Args = {}) { return AsItem(this->Call(DispId, Args)); }
};

// The five numbers TItemListDisp needs. They differ between lists: Delete, for example, is 208 for
// contacts, 205 for addresses and e-mail, and 206 for phones.
struct TContactListIds {
  static constexpr DISPID Count = DispIdContactList::Count, Delete = DispIdContactList::Delete,
                          Clear = DispIdContactList::Clear, AddExisting = DispIdContactList::AddExisting,
                          Item = DispIdContactList::Item;
};
struct TAddressListIds {
  static constexpr DISPID Count = DispIdAddressList::Count, Delete = DispIdAddressList::Delete,
                          Clear = DispIdAddressList::Clear, AddExisting = DispIdAddressList::AddExisting,
                          Item = DispIdAddressList::Item;
};
// Delete, Clear and Item come out one higher than in the address and e-mail structs, matching the
// shift AddSpecial causes.
struct TPhoneListIds {
  static constexpr DISPID Count = DispIdPhoneList::Count, Delete = DispIdPhoneList::Delete,
                          Clear = DispIdPhoneList::Clear, AddExisting = DispIdPhoneList::AddExisting,
                          Item = DispIdPhoneList::Item;
};
struct TEmailListIds {
  static constexpr DISPID Count = DispIdEmailList::Count, Delete = DispIdEmailList::Delete,
                          Clear = DispIdEmailList::Clear, AddExisting = DispIdEmailList::AddExisting,
                          Item = DispIdEmailList::Item;
};

// Adds only the five creating members; everything else comes from TItemListDisp.
class TContactListDisp : public TItemListDisp<IContactList, IContact, TContactListIds> {
public:
  using TItemListDisp::TItemListDisp;
  TInterfaceRef<IContact> Add() override { return Made(DispIdContactList::Add); }
  TInterfaceRef<IContact> AddPerson() override { return Made(DispIdContactList::AddPerson); }
  TInterfaceRef<IContact> AddCompany() override { return Made(DispIdContactList::AddCompany); }
  // The name is passed as the single positional argument.
  TInterfaceRef<IContact> AddPersonEx(std::string_view Name) override {
    return Made(DispIdContactList::AddPersonEx, {Variant(Name)});
  }
  TInterfaceRef<IContact> AddCompanyEx(std::string_view Name) override {
    return Made(DispIdContactList::AddCompanyEx, {Variant(Name)});
  }
};

class TAddressListDisp : public TItemListDisp<IAddressList, IAddress, TAddressListIds> {
public:
  using TItemListDisp::TItemListDisp;
  TInterfaceRef<IAddress> Add() override { return Made(DispIdAddressList::Add); }
  TInterfaceRef<IAddress> AddEx(std::string_view Line1, std::string_view Line2, std::string_view City,
                                std::string_view State, std::string_view Zip, std::string_view Country) override {
    // Arguments go by position in this order. Swapping two would fill the wrong fields without any
    // error, since every field is text.
    return Made(DispIdAddressList::AddEx, {Variant(Line1), Variant(Line2), Variant(City), Variant(State), Variant(Zip),
                                           Variant(Country)});
  }
};

// Each of the six fields reads through Get and writes through Put with the same DISPID.
class TAddressDisp : public TDispWrapper<IAddress> {
public:
  using TDispWrapper::TDispWrapper;
  std::string Get_Line1() override { return Get(DispIdAddress::Line1).AsString(); }
  void Set_Line1(std::string_view Value) override { Put(DispIdAddress::Line1, Variant(Value)); }
  std::string Get_Line2() override { return Get(DispIdAddress::Line2).AsString(); }
  void Set_Line2(std::string_view Value) override { Put(DispIdAddress::Line2, Variant(Value)); }
  std::string Get_City() override { return Get(DispIdAddress::City).AsString(); }
  void Set_City(std::string_view Value) override { Put(DispIdAddress::City, Variant(Value)); }
  std::string Get_State() override { return Get(DispIdAddress::State).AsString(); }
  void Set_State(std::string_view Value) override { Put(DispIdAddress::State, Variant(Value)); }
  std::string Get_Zip() override { return Get(DispIdAddress::Zip).AsString(); }
  void Set_Zip(std::string_view Value) override { Put(DispIdAddress::Zip, Variant(Value)); }
  std::string Get_Country() override { return Get(DispIdAddress::Country).AsString(); }
  void Set_Country(std::string_view Value) override { Put(DispIdAddress::Country, Variant(Value)); }
};

class TPhoneListDisp : public TItemListDisp<IPhoneList, IPhone, TPhoneListIds> {
public:
  using TItemListDisp::TItemListDisp;
  TInterfaceRef<IPhone> Add() override { return Made(DispIdPhoneList::Add); }
  TInterfaceRef<IPhone> AddEx(std::string_view Text) override { return Made(DispIdPhoneList::AddEx, {Variant(Text)}); }
  TInterfaceRef<IPhone> AddSpecial(std::string_view Text, int32_t PhoneType) override {
    // Text first, then PhoneType, in the order AddSpecial declares them.
    return Made(DispIdPhoneList::AddSpecial, {Variant(Text), Int(PhoneType)});
  }
};

class TPhoneDisp : public TDispWrapper<IPhone> {
public:
  using TDispWrapper::TDispWrapper;
  int32_t Get_PhoneType() override { return Get(DispIdPhone::PhoneType).AsInteger(); }
  // The integer goes through Int(), so the Variant holds an int.
  void Set_PhoneType(int32_t Value) override { Put(DispIdPhone::PhoneType, Int(Value)); }
  std::string Get_Text() override { return Get(DispIdPhone::Text).AsString(); }
  void Set_Text(std::string_view Value) override { Put(DispIdPhone::Text, Variant(Value)); }
  std::string Get_Base() override { return Get(DispIdPhone::Base).AsString(); }
  void Set_Base(std::string_view Value) override { Put(DispIdPhone::Base, Variant(Value)); }
  std::string Get_Extension() override { return Get(DispIdPhone::Extension).AsString(); }
  void Set_Extension(std::string_view Value) override { Put(DispIdPhone::Extension, Variant(Value)); }
};

class TEmailListDisp : public TItemListDisp<IEmailList, IEmail, TEmailListIds> {
public:
  using TItemListDisp::TItemListDisp;
  // Add takes no arguments, while AddEx passes the address text as its one argument.
  TInterfaceRef<IEmail> Add() override { return Made(DispIdEmailList::Add); }
  TInterfaceRef<IEmail> AddEx(std::string_view Text) override { return Made(DispIdEmailList::AddEx, {Variant(Text)}); }
};

class TEmailDisp : public TDispWrapper<IEmail> {
public:
  using TDispWrapper::TDispWrapper;
  // The e-mail's single text field, read and written through DispIdEmail::Text.
  std::string Get_Text() override { return Get(DispIdEmail::Text).AsString(); }
  void Set_Text(std::string_view Value) override { Put(DispIdEmail::Text, Variant(Value)); }
};

}  // namespace

// Each Register ties one interface to its wrapper class, eight in all. IContact2 and
// INameValueList are not registered here.
void InitXELTDispWrappers() {
  TDispWrapper<IContact>::Register<TContactDisp>();
  TDispWrapper<IContactList>::Register<TContactListDisp>();
  TDispWrapper<IAddressList>::Register<TAddressListDisp>();
  TDispWrapper<IAddress>::Register<TAddressDisp>();
  TDispWrapper<IPhoneList>::Register<TPhoneListDisp>();
  TDispWrapper<IPhone>::Register<TPhoneDisp>();
  TDispWrapper<IEmailList>::Register<TEmailListDisp>();
  TDispWrapper<IEmail>::Register<TEmailDisp>();
}

}  // namespace XELT
