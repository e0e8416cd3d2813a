#pragma once
// A contact handed in by an automation client: a person (ContactType 0) or a company (1), its
// name record, its fields and four sub-lists. Nothing is checked or normalised here; every value
// is kept as written. The lists are made on their first read, and every later read hands out the
// same list, so what a client adds through one reference is seen through any other.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "components/records/ixoParserTypes.h"
#include "exporter/core/XELTPackedTexts.h"
#include "exporter/core/XELT_TLB.h"

namespace XELT {

class TContact : public TAutoIntfObject, public virtual IContact {
public:
  TContact();
  ~TContact() override;

  // The five parts; NameSuffix is the record's Post part, never its Ancestor part.
  std::string Get_NamePrefix() override { return FName->Pre; }
  void Set_NamePrefix(std::string_view Value) override { FName->Pre = Value; }
  std::string Get_FirstName() override { return FName->First; }
  void Set_FirstName(std::string_view Value) override { FName->First = Value; }
  std::string Get_MiddleName() override { return FName->Middle; }
  void Set_MiddleName(std::string_view Value) override { FName->Middle = Value; }
  std::string Get_LastName() override { return FName->Last; }
  void Set_LastName(std::string_view Value) override { FName->Last = Value; }
  std::string Get_NameSuffix() override { return FName->Post; }
  void Set_NameSuffix(std::string_view Value) override { FName->Post = Value; }
  // Read: all six parts joined; write: the text split into all six.
  std::string Get_FullName() override { return FName->GetAsString(); }
  void Set_FullName(std::string_view Value) override { FName->SetAsString(Value); }

  std::string Get_Title() override { return Text(tTitle); }
  void Set_Title(std::string_view Value) override { FTexts.Set(tTitle, Value); }
  std::string Get_Department() override { return Text(tDepartment); }
  void Set_Department(std::string_view Value) override { FTexts.Set(tDepartment, Value); }
  std::string Get_Website() override { return Text(tWebsite); }
  void Set_Website(std::string_view Value) override { FTexts.Set(tWebsite, Value); }
  int32_t Get_ContactType() override { return FContactType; }
  void Set_ContactType(int32_t Value) override { FContactType = Value; }
  int32_t Get_Position() override { return FPosition; }
  void Set_Position(int32_t Value) override { FPosition = Value; }
  std::string Get_Context() override { return Text(tContext); }
  void Set_Context(std::string_view Value) override { FTexts.Set(tContext, Value); }
  std::string Get_Notes() override { return Text(tNotes); }
  void Set_Notes(std::string_view Value) override { FTexts.Set(tNotes, Value); }
  std::string Get_Biography() override { return Text(tBiography); }
  void Set_Biography(std::string_view Value) override { FTexts.Set(tBiography, Value); }
  std::string Get_User1() override { return Text(tUser1); }
  void Set_User1(std::string_view Value) override { FTexts.Set(tUser1, Value); }
  std::string Get_User2() override { return Text(tUser2); }
  void Set_User2(std::string_view Value) override { FTexts.Set(tUser2, Value); }
  std::string Get_User3() override { return Text(tUser3); }
  void Set_User3(std::string_view Value) override { FTexts.Set(tUser3, Value); }
  std::string Get_User4() override { return Text(tUser4); }
  void Set_User4(std::string_view Value) override { FTexts.Set(tUser4, Value); }
  std::string Get_CreatedBy() override { return Text(tCreatedBy); }
  void Set_CreatedBy(std::string_view Value) override { FTexts.Set(tCreatedBy, Value); }
  std::string Get_CompanyName() override { return Text(tCompanyName); }
  void Set_CompanyName(std::string_view Value) override { FTexts.Set(tCompanyName, Value); }
  bool Get_ReferenceOnly() override { return FReferenceOnly; }
  void Set_ReferenceOnly(bool Value) override { FReferenceOnly = Value; }
  std::string Get_SourceURL() override { return Text(tSourceURL); }
  void Set_SourceURL(std::string_view Value) override { FTexts.Set(tSourceURL, Value); }
  std::string Get_SIC() override { return Text(tSIC); }
  void Set_SIC(std::string_view Value) override { FTexts.Set(tSIC, Value); }
  std::string Get_GroupName() override { return Text(tGroupName); }
  void Set_GroupName(std::string_view Value) override { FTexts.Set(tGroupName, Value); }

  TInterfaceRef<IContactList> Get_ContactList() override;
  TInterfaceRef<IAddressList> Get_AddressList() override;
  TInterfaceRef<IPhoneList> Get_PhoneList() override;
  TInterfaceRef<IEmailList> Get_EmailList() override;

  // The name record behind the name properties; never null.
  TixoParserName* Name() const { return FName.get(); }
  // Whether each sub-list was made already (by a read).
  bool HasContactList() const { return static_cast<bool>(FContactList); }
  bool HasAddressList() const { return static_cast<bool>(FAddressList); }
  bool HasPhoneList() const { return static_cast<bool>(FPhoneList); }
  bool HasEmailList() const { return static_cast<bool>(FEmailList); }

protected:
  // A contact whose dispatch answers from DispIntf (IContact2's table for a Contact2).
  explicit TContact(const TDispInterface& DispIntf);

private:
  enum TTextIndex {
    tTitle, tDepartment, tWebsite, tContext, tNotes, tBiography, tUser1, tUser2, tUser3, tUser4, tCreatedBy,
    tCompanyName, tSourceURL, tSIC, tGroupName, tTextCount
  };
  std::string Text(TTextIndex Index) const { return std::string(FTexts.Get(Index)); }

  // The small members first: they fill what the base leaves free at its end.
  int32_t FContactType = 0;
  int32_t FPosition = 0;
  bool FReferenceOnly = false;
  TInterfaceRef<IAddressList> FAddressList;
  TInterfaceRef<IContactList> FContactList;
  TInterfaceRef<IEmailList> FEmailList;
  std::unique_ptr<TixoParserName> FName;
  // A client sets a few of these texts on most contacts, and seldom rewrites one.
  TPackedTexts<tTextCount> FTexts;
  TInterfaceRef<IPhoneList> FPhoneList;
};

}  // namespace XELT
