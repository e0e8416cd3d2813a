/*
 * Describes the XELT automation interfaces for dispatch. Each interface has a constexpr member
 * table whose entries bind a name and a DispId to a member function: DispGet for a property read,
 * DispPut for a property write, and DispMethod for a method. One TDispInterface per interface then
 * ties together its name, IID, an optional base description, its member table and a DispCast
 * function for that type. All of it is constinit, so every description is fixed before any dynamic
 * initializer runs and can be used during start-up.
 */
#include "exporter/core/XELT_TLB.h"

namespace XELT {

namespace {

// Each table lists its interface's members in interface order, a property's read before its
// write.

constexpr TDispMember kContactMembers[] = {
    DispGet<&IContact::Get_NamePrefix>("NamePrefix", DispIdContact::NamePrefix),
    DispPut<&IContact::Set_NamePrefix>("NamePrefix", DispIdContact::NamePrefix),
    DispGet<&IContact::Get_FirstName>("FirstName", DispIdContact::FirstName),
    DispPut<&IContact::Set_FirstName>("FirstName", DispIdContact::FirstName),
    DispGet<&IContact::Get_MiddleName>("MiddleName", DispIdContact::MiddleName),
    DispPut<&IContact::Set_MiddleName>("MiddleName", DispIdContact::MiddleName),
    DispGet<&IContact::Get_LastName>("LastName", DispIdContact::LastName),
    DispPut<&IContact::Set_LastName>("LastName", DispIdContact::LastName),
    DispGet<&IContact::Get_NameSuffix>("NameSuffix", DispIdContact::NameSuffix),
    DispPut<&IContact::Set_NameSuffix>("NameSuffix", DispIdContact::NameSuffix),
    DispGet<&IContact::Get_FullName>("FullName", DispIdContact::FullName),
    DispPut<&IContact::Set_FullName>("FullName", DispIdContact::FullName),
    DispGet<&IContact::Get_Title>("Title", DispIdContact::Title),
    DispPut<&IContact::Set_Title>("Title", DispIdContact::Title),
    DispGet<&IContact::Get_Department>("Department", DispIdContact::Department),
    DispPut<&IContact::Set_Department>("Department", DispIdContact::Department),
    DispGet<&IContact::Get_Website>("Website", DispIdContact::Website),
    DispPut<&IContact::Set_Website>("Website", DispIdContact::Website),
    DispGet<&IContact::Get_ContactType>("ContactType", DispIdContact::ContactType),
    DispPut<&IContact::Set_ContactType>("ContactType", DispIdContact::ContactType),
    DispGet<&IContact::Get_Position>("Position", DispIdContact::Position),
    DispPut<&IContact::Set_Position>("Position", DispIdContact::Position),
    DispGet<&IContact::Get_Context>("Context", DispIdContact::Context),
    DispPut<&IContact::Set_Context>("Context", DispIdContact::Context),
    DispGet<&IContact::Get_Notes>("Notes", DispIdContact::Notes),
    DispPut<&IContact::Set_Notes>("Notes", DispIdContact::Notes),
    DispGet<&IContact::Get_Biography>("Biography", DispIdContact::Biography),
    DispPut<&IContact::Set_Biography>("Biography", DispIdContact::Biography),
    DispGet<&IContact::Get_User1>("User1", DispIdContact::User1),
    DispPut<&IContact::Set_User1>("User1", DispIdContact::User1),
    DispGet<&IContact::Get_User2>("User2", DispIdContact::User2),
    DispPut<&IContact::Set_User2>("User2", DispIdContact::User2),
    DispGet<&IContact::Get_User3>("User3", DispIdContact::User3),
    DispPut<&IContact::Set_User3>("User3", DispIdContact::User3),
    DispGet<&IContact::Get_User4>("User4", DispIdContact::User4),
    DispPut<&IContact::Set_User4>("User4", DispIdContact::User4),
    DispGet<&IContact::Get_CreatedBy>("CreatedBy", DispIdContact::CreatedBy),
    DispPut<&IContact::Set_CreatedBy>("CreatedBy", DispIdContact::CreatedBy),
    DispGet<&IContact::Get_CompanyName>("CompanyName", DispIdContact::CompanyName),
    DispPut<&IContact::Set_CompanyName>("CompanyName", DispIdContact::CompanyName),
    DispGet<&IContact::Get_ReferenceOnly>("ReferenceOnly", DispIdContact::ReferenceOnly),
    DispPut<&IContact::Set_ReferenceOnly>("ReferenceOnly", DispIdContact::ReferenceOnly),
    DispGet<&IContact::Get_SourceURL>("SourceURL", DispIdContact::SourceURL),
    DispPut<&IContact::Set_SourceURL>("SourceURL", DispIdContact::SourceURL),
    DispGet<&IContact::Get_SIC>("SIC", DispIdContact::SIC),
    DispPut<&IContact::Set_SIC>("SIC", DispIdContact::SIC),
    DispGet<&IContact::Get_GroupName>("GroupName", DispIdContact::GroupName),
    DispPut<&IContact::Set_GroupName>("GroupName", DispIdContact::GroupName),
    DispGet<&IContact::Get_ContactList>("ContactList", DispIdContact::ContactList),
    DispGet<&IContact::Get_AddressList>("AddressList", DispIdContact::AddressList),
    DispGet<&IContact::Get_PhoneList>("PhoneList", DispIdContact::PhoneList),
    DispGet<&IContact::Get_EmailList>("EmailList", DispIdContact::EmailList),
};
// Only IContact2's own four getters are listed. IContact's members are not repeated here;
// DispIntf_IContact2 names DispIntf_IContact as its base instead. All four are read-only, and
// "_Obj" is bound to Get_Obj.
constexpr TDispMember kContact2Members[] = {
    DispGet<&IContact2::Get_CustomFields>("CustomFields", DispIdContact2::CustomFields),
    DispGet<&IContact2::Get_ExtendedFields>("ExtendedFields", DispIdContact2::ExtendedFields),
    DispGet<&IContact2::Get_MetaFields>("MetaFields", DispIdContact2::MetaFields),
    DispGet<&IContact2::Get_Obj>("_Obj", DispIdContact2::Obj),
};
// Count is the only property and is read-only; every other entry is a method. The reader calls
// AddPerson, AddCompany, AddExisting, Get_Count and Item on the interface directly, not through
// this table.
constexpr TDispMember kContactListMembers[] = {
    DispGet<&IContactList::Get_Count>("Count", DispIdContactList::Count),
    DispMethod<&IContactList::Delete>("Delete", DispIdContactList::Delete),
    DispMethod<&IContactList::Clear>("Clear", DispIdContactList::Clear),
    DispMethod<&IContactList::Add>("Add", DispIdContactList::Add),
    DispMethod<&IContactList::AddPerson>("AddPerson", DispIdContactList::AddPerson),
    DispMethod<&IContactList::AddCompany>("AddCompany", DispIdContactList::AddCompany),
    DispMethod<&IContactList::AddPersonEx>("AddPersonEx", DispIdContactList::AddPersonEx),
    DispMethod<&IContactList::AddCompanyEx>("AddCompanyEx", DispIdContactList::AddCompanyEx),
    DispMethod<&IContactList::AddExisting>("AddExisting", DispIdContactList::AddExisting),
    DispMethod<&IContactList::Item>("Item", DispIdContactList::Item),
};
// Same shape as the email list: Count, then Delete, Clear, Add, AddEx, AddExisting and Item as
// methods, without the person and company variants of the contact list.
constexpr TDispMember kAddressListMembers[] = {
    DispGet<&IAddressList::Get_Count>("Count", DispIdAddressList::Count),
    DispMethod<&IAddressList::Delete>("Delete", DispIdAddressList::Delete),
    DispMethod<&IAddressList::Clear>("Clear", DispIdAddressList::Clear),
    DispMethod<&IAddressList::Add>("Add", DispIdAddressList::Add),
    DispMethod<&IAddressList::AddEx>("AddEx", DispIdAddressList::AddEx),
    DispMethod<&IAddressList::AddExisting>("AddExisting", DispIdAddressList::AddExisting),
    DispMethod<&IAddressList::Item>("Item", DispIdAddressList::Item),
};
// Six properties, each a read and write pair sharing one name and DispId. The reader fills all six
// from an ADDRESS element's LINE1 to COUNTRY.
constexpr TDispMember kAddressMembers[] = {
    DispGet<&IAddress::Get_Line1>("Line1", DispIdAddress::Line1),
    DispPut<&IAddress::Set_Line1>("Line1", DispIdAddress::Line1),
    DispGet<&IAddress::Get_Line2>("Line2", DispIdAddress::Line2),
    DispPut<&IAddress::Set_Line2>("Line2", DispIdAddress::Line2),
    DispGet<&IAddress::Get_City>("City", DispIdAddress::City),
    DispPut<&IAddress::Set_City>("City", DispIdAddress::City),
    DispGet<&IAddress::Get_State>("State", DispIdAddress::State),
    DispPut<&IAddress::Set_State>("State", DispIdAddress::State),
    DispGet<&IAddress::Get_Zip>("Zip", DispIdAddress::Zip),
    DispPut<&IAddress::Set_Zip>("Zip", DispIdAddress::Zip),
    DispGet<&IAddress::Get_Country>("Country", DispIdAddress::Country),
    DispPut<&IAddress::Set_Country>("Country", DispIdAddress::Country),
};
// Like the address list, with one extra method, AddSpecial, placed before Item.
constexpr TDispMember kPhoneListMembers[] = {
    DispGet<&IPhoneList::Get_Count>("Count", DispIdPhoneList::Count),
    DispMethod<&IPhoneList::Delete>("Delete", DispIdPhoneList::Delete),
    DispMethod<&IPhoneList::Clear>("Clear", DispIdPhoneList::Clear),
    DispMethod<&IPhoneList::Add>("Add", DispIdPhoneList::Add),
    DispMethod<&IPhoneList::AddEx>("AddEx", DispIdPhoneList::AddEx),
    DispMethod<&IPhoneList::AddExisting>("AddExisting", DispIdPhoneList::AddExisting),
    DispMethod<&IPhoneList::AddSpecial>("AddSpecial", DispIdPhoneList::AddSpecial),
    DispMethod<&IPhoneList::Item>("Item", DispIdPhoneList::Item),
};
// Four read and write properties. The reader writes PhoneType with the codes 1 to 6 from
// PhoneTypeOf, and Base and Extension from the PHONE element. It never writes Text.
constexpr TDispMember kPhoneMembers[] = {
    DispGet<&IPhone::Get_PhoneType>("PhoneType", DispIdPhone::PhoneType),
    DispPut<&IPhone::Set_PhoneType>("PhoneType", DispIdPhone::PhoneType),
    DispGet<&IPhone::Get_Text>("Text", DispIdPhone::Text),
    DispPut<&IPhone::Set_Text>("Text", DispIdPhone::Text),
    DispGet<&IPhone::Get_Base>("Base", DispIdPhone::Base),
    DispPut<&IPhone::Set_Base>("Base", DispIdPhone::Base),
    DispGet<&IPhone::Get_Extension>("Extension", DispIdPhone::Extension),
    DispPut<&IPhone::Set_Extension>("Extension", DispIdPhone::Extension),
};
// Count plus six methods, the same set as the address list. The reader uses AddEx to add each
// EMAIL text.
constexpr TDispMember kEmailListMembers[] = {
    DispGet<&IEmailList::Get_Count>("Count", DispIdEmailList::Count),
    DispMethod<&IEmailList::Delete>("Delete", DispIdEmailList::Delete),
    DispMethod<&IEmailList::Clear>("Clear", DispIdEmailList::Clear),
    DispMethod<&IEmailList::Add>("Add", DispIdEmailList::Add),
    DispMethod<&IEmailList::AddEx>("AddEx", DispIdEmailList::AddEx),
    DispMethod<&IEmailList::AddExisting>("AddExisting", DispIdEmailList::AddExisting),
    DispMethod<&IEmailList::Item>("Item", DispIdEmailList::Item),
};
// An email has a single property, Text, readable and writable.
constexpr TDispMember kEmailMembers[] = {
    DispGet<&IEmail::Get_Text>("Text", DispIdEmail::Text),
    DispPut<&IEmail::Set_Text>("Text", DispIdEmail::Text),
};
// CaseSensitive is the only writable property here. Count is read-only, and the rest are methods.
// The reader uses SetValue for each ITEM.
constexpr TDispMember kNameValueListMembers[] = {
    DispGet<&INameValueList::Get_Count>("Count", DispIdNameValueList::Count),
    DispMethod<&INameValueList::SetValue>("SetValue", DispIdNameValueList::SetValue),
    DispMethod<&INameValueList::GetValue>("GetValue", DispIdNameValueList::GetValue),
    DispMethod<&INameValueList::ValueExists>("ValueExists", DispIdNameValueList::ValueExists),
    DispMethod<&INameValueList::GetNameByIndex>("GetNameByIndex", DispIdNameValueList::GetNameByIndex),
    DispMethod<&INameValueList::GetValueByIndex>("GetValueByIndex", DispIdNameValueList::GetValueByIndex),
    DispMethod<&INameValueList::RemoveValue>("RemoveValue", DispIdNameValueList::RemoveValue),
    DispGet<&INameValueList::Get_CaseSensitive>("CaseSensitive", DispIdNameValueList::CaseSensitive),
    DispPut<&INameValueList::Set_CaseSensitive>("CaseSensitive", DispIdNameValueList::CaseSensitive),
    DispMethod<&INameValueList::IndexOfName>("IndexOfName", DispIdNameValueList::IndexOfName),
};

}  // namespace

// The fields are, in order: the interface name, its IID, the base description, the member table
// and the cast function. A null base means the interface has no base description.
constinit const TDispInterface DispIntf_IContact = {"IContact", IID_IContact, nullptr, kContactMembers,
                                                    &DispCast<IContact>};
// The base is the address of DispIntf_IContact, defined just above, which is a constant expression
// for a static object, as constinit requires.
constinit const TDispInterface DispIntf_IContact2 = {"IContact2", IID_IContact2, &DispIntf_IContact, kContact2Members,
                                                     &DispCast<IContact2>};
// No base. The table holds the ten entries of kContactListMembers.
constinit const TDispInterface DispIntf_IContactList = {"IContactList", IID_IContactList, nullptr, kContactListMembers,
                                                        &DispCast<IContactList>};
// No base. The cast is the IAddressList instance of DispCast.
constinit const TDispInterface DispIntf_IAddressList = {"IAddressList", IID_IAddressList, nullptr, kAddressListMembers,
                                                        &DispCast<IAddressList>};
// No base. It holds the twelve get and put entries of kAddressMembers.
constinit const TDispInterface DispIntf_IAddress = {"IAddress", IID_IAddress, nullptr, kAddressMembers,
                                                    &DispCast<IAddress>};
// No base. It holds the eight entries of kPhoneListMembers.
constinit const TDispInterface DispIntf_IPhoneList = {"IPhoneList", IID_IPhoneList, nullptr, kPhoneListMembers,
                                                      &DispCast<IPhoneList>};
// No base. It holds the eight get and put entries of kPhoneMembers.
constinit const TDispInterface DispIntf_IPhone = {"IPhone", IID_IPhone, nullptr, kPhoneMembers, &DispCast<IPhone>};
// No base. It holds the seven entries of kEmailListMembers.
constinit const TDispInterface DispIntf_IEmailList = {"IEmailList", IID_IEmailList, nullptr, kEmailListMembers,
                                                      &DispCast<IEmailList>};
// No base. It holds the two entries of kEmailMembers.
constinit const TDispInterface DispIntf_IEmail = {"IEmail", IID_IEmail, nullptr, kEmailMembers, &DispCast<IEmail>};
// No base. Each DispCast instance takes the interface type its description names, here
// INameValueList.
constinit const TDispInterface DispIntf_INameValueList = {"INameValueList", IID_INameValueList, nullptr,
                                                          kNameValueListMembers, &DispCast<INameValueList>};

}  // namespace XELT
