#pragma once
// A contact handed in by an automation client: a person (ContactType 0) or a company (1), its
// name record, its fields and four sub-lists. Nothing is checked or normalised here; every value
// is kept as written. The lists are made on their first read, and every later read hands out the
// same list, so what a client adds through one reference is seen through any other.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "components/base/text/kvrCompactText.h"
#include "components/records/ixoParserTypes.h"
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

  std::string Get_Title() override { return FTitle; }
  void Set_Title(std::string_view Value) override { FTitle = Value; }
  std::string Get_Department() override { return FDepartment; }
  void Set_Department(std::string_view Value) override { FDepartment = Value; }
  std::string Get_Website() override { return FWebsite; }
  void Set_Website(std::string_view Value) override { FWebsite = Value; }
  int32_t Get_ContactType() override { return FContactType; }
  void Set_ContactType(int32_t Value) override { FContactType = Value; }
  int32_t Get_Position() override { return FPosition; }
  void Set_Position(int32_t Value) override { FPosition = Value; }
  std::string Get_Context() override { return FContext; }
  void Set_Context(std::string_view Value) override { FContext = Value; }
  std::string Get_Notes() override { return FNotes; }
  void Set_Notes(std::string_view Value) override { FNotes = Value; }
  std::string Get_Biography() override { return FBiography; }
  void Set_Biography(std::string_view Value) override { FBiography = Value; }
  std::string Get_User1() override { return FUser1; }
  void Set_User1(std::string_view Value) override { FUser1 = Value; }
  std::string Get_User2() override { return FUser2; }
  void Set_User2(std::string_view Value) override { FUser2 = Value; }
  std::string Get_User3() override { return FUser3; }
  void Set_User3(std::string_view Value) override { FUser3 = Value; }
  std::string Get_User4() override { return FUser4; }
  void Set_User4(std::string_view Value) override { FUser4 = Value; }
  std::string Get_CreatedBy() override { return FCreatedBy; }
  void Set_CreatedBy(std::string_view Value) override { FCreatedBy = Value; }
  std::string Get_CompanyName() override { return FCompanyName; }
  void Set_CompanyName(std::string_view Value) override { FCompanyName = Value; }
  bool Get_ReferenceOnly() override { return FReferenceOnly; }
  void Set_ReferenceOnly(bool Value) override { FReferenceOnly = Value; }
  std::string Get_SourceURL() override { return FSourceURL; }
  void Set_SourceURL(std::string_view Value) override { FSourceURL = Value; }
  std::string Get_SIC() override { return FSIC; }
  void Set_SIC(std::string_view Value) override { FSIC = Value; }
  std::string Get_GroupName() override { return FGroupName; }
  void Set_GroupName(std::string_view Value) override { FGroupName = Value; }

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
  // A client sets a few of these texts on most contacts: the others take a pointer's room.
  TInterfaceRef<IAddressList> FAddressList;
  TCompactText FBiography;
  TCompactText FCompanyName;
  TInterfaceRef<IContactList> FContactList;
  int32_t FContactType = 0;
  TCompactText FContext;
  TCompactText FCreatedBy;
  TCompactText FDepartment;
  TInterfaceRef<IEmailList> FEmailList;
  std::unique_ptr<TixoParserName> FName;
  TCompactText FGroupName;
  TCompactText FNotes;
  TInterfaceRef<IPhoneList> FPhoneList;
  int32_t FPosition = 0;
  bool FReferenceOnly = false;
  TCompactText FSIC;
  TCompactText FSourceURL;
  TCompactText FTitle;
  TCompactText FUser1;
  TCompactText FUser2;
  TCompactText FUser3;
  TCompactText FUser4;
  TCompactText FWebsite;
};

}  // namespace XELT
