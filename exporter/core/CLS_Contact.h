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
#include "components/base/text/kvrCompactText.h"
#include "exporter/core/XELTPackedTexts.h"
#include "exporter/core/XELT_TLB.h"

namespace XELT {

// The contact's short texts beside its name, each X(Name) for the property Name. The texts of
// any length (the captured context, the notes, the biography) stay out of the packed block: a
// write into it copies the whole block, and a long one would be copied again by every later
// write.
#define XELT_CONTACT_TEXTS(X)                                                                        \
  X(Title) X(Department) X(Website) X(User1) X(User2) X(User3) X(User4) X(CreatedBy) X(CompanyName) \
  X(SourceURL) X(SIC) X(GroupName)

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

  // The fifteen other texts, kept as written: twelve packed, three of any length on their own.
  XELT_CONTACT_TEXTS(XELT_PACKED_TEXT_PROPERTY)
  std::string Get_Context() override { return FContext; }
  void Set_Context(std::string_view Value) override { FContext = Value; }
  std::string Get_Notes() override { return FNotes; }
  void Set_Notes(std::string_view Value) override { FNotes = Value; }
  std::string Get_Biography() override { return FBiography; }
  void Set_Biography(std::string_view Value) override { FBiography = Value; }

  int32_t Get_ContactType() override { return FContactType; }
  void Set_ContactType(int32_t Value) override { FContactType = Value; }
  int32_t Get_Position() override { return FPosition; }
  void Set_Position(int32_t Value) override { FPosition = Value; }
  bool Get_ReferenceOnly() override { return FReferenceOnly; }
  void Set_ReferenceOnly(bool Value) override { FReferenceOnly = Value; }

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
  enum TTextIndex { XELT_CONTACT_TEXTS(XELT_PACKED_TEXT_INDEX) tTextCount };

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
  TCompactText FContext;
  TCompactText FNotes;
  TCompactText FBiography;
  TInterfaceRef<IPhoneList> FPhoneList;
};

}  // namespace XELT
