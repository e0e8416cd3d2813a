/*
 * Declares a record object that holds each field as its own string. Its inline accessors copy text
 * in and out unchanged, with no check on length or content. Only FullName and Clear are defined
 * out of line. FullName reads and writes the five name fields rather than a field of its own, so
 * setting it rewrites prefix, first, middle, last and suffix together.
 */
#pragma once
// The served class ContactRecord: a detached contact record of 26 texts, one per column of the
// contacts table, each kept exactly as written. FullName has no text of its own: it is joined
// from the five name parts and split into them.

#include <string>
#include <string_view>

#include "capture/app/Lumivox_TLB.h"
#include "capture/app/automation/LumivoxServer.h"

class TContactRecord : public TLumivoxAutoObject, public virtual Lumivox::IContactRecord {
 public:
  // The object starts with every field empty.
  TContactRecord();

  std::string Get_FullName() override;
  // Setting FullName hands all five name parts to SplitFullName, so earlier values of those parts
  // may not survive it.
  void Set_FullName(std::string_view Value) override;
  // Each getter returns a copy of its field and each setter replaces the field whole; an empty
  // view stores an empty string.
  std::string Get_NamePrefix() override { return FNamePrefix; }
  void Set_NamePrefix(std::string_view Value) override { FNamePrefix = Value; }
  std::string Get_NameFirst() override { return FNameFirst; }
  void Set_NameFirst(std::string_view Value) override { FNameFirst = Value; }
  std::string Get_NameMiddle() override { return FNameMiddle; }
  void Set_NameMiddle(std::string_view Value) override { FNameMiddle = Value; }
  std::string Get_NameLast() override { return FNameLast; }
  void Set_NameLast(std::string_view Value) override { FNameLast = Value; }
  std::string Get_NameSuffix() override { return FNameSuffix; }
  void Set_NameSuffix(std::string_view Value) override { FNameSuffix = Value; }
  // Title through Extra take no part in FullName and change only through their own setters or
  // Clear.
  std::string Get_Title() override { return FTitle; }
  void Set_Title(std::string_view Value) override { FTitle = Value; }
  std::string Get_Department() override { return FDepartment; }
  void Set_Department(std::string_view Value) override { FDepartment = Value; }
  std::string Get_Company() override { return FCompany; }
  void Set_Company(std::string_view Value) override { FCompany = Value; }
  std::string Get_Address1() override { return FAddress1; }
  void Set_Address1(std::string_view Value) override { FAddress1 = Value; }
  std::string Get_Address2() override { return FAddress2; }
  void Set_Address2(std::string_view Value) override { FAddress2 = Value; }
  std::string Get_City() override { return FCity; }
  void Set_City(std::string_view Value) override { FCity = Value; }
  std::string Get_State() override { return FState; }
  void Set_State(std::string_view Value) override { FState = Value; }
  std::string Get_ZipCode() override { return FZipCode; }
  void Set_ZipCode(std::string_view Value) override { FZipCode = Value; }
  std::string Get_Country() override { return FCountry; }
  void Set_Country(std::string_view Value) override { FCountry = Value; }
  std::string Get_WebSite() override { return FWebSite; }
  void Set_WebSite(std::string_view Value) override { FWebSite = Value; }
  std::string Get_Email() override { return FEmail; }
  void Set_Email(std::string_view Value) override { FEmail = Value; }
  // The six phone fields are independent slots; none is derived from another, and nothing orders
  // or types them.
  std::string Get_Phone1() override { return FPhone1; }
  void Set_Phone1(std::string_view Value) override { FPhone1 = Value; }
  std::string Get_Phone2() override { return FPhone2; }
  void Set_Phone2(std::string_view Value) override { FPhone2 = Value; }
  std::string Get_Phone3() override { return FPhone3; }
  void Set_Phone3(std::string_view Value) override { FPhone3 = Value; }
  std::string Get_Phone4() override { return FPhone4; }
  void Set_Phone4(std::string_view Value) override { FPhone4 = Value; }
  std::string Get_Phone5() override { return FPhone5; }
  void Set_Phone5(std::string_view Value) override { FPhone5 = Value; }
  std::string Get_Phone6() override { return FPhone6; }
  void Set_Phone6(std::string_view Value) override { FPhone6 = Value; }
  // ContextPre, Context and ContextPost are stored as given, like the rest; nothing here ties them
  // to one another.
  std::string Get_ContextPre() override { return FContextPre; }
  void Set_ContextPre(std::string_view Value) override { FContextPre = Value; }
  std::string Get_Context() override { return FContext; }
  void Set_Context(std::string_view Value) override { FContext = Value; }
  std::string Get_ContextPost() override { return FContextPost; }
  void Set_ContextPost(std::string_view Value) override { FContextPost = Value; }
  std::string Get_Extra() override { return FExtra; }
  void Set_Extra(std::string_view Value) override { FExtra = Value; }
  // Defined in the source file, where it must name every field declared below.
  void Clear() override;

 private:
  // These five name fields are the only state behind FullName.
  std::string FNamePrefix;
  std::string FNameFirst;
  std::string FNameMiddle;
  std::string FNameLast;
  std::string FNameSuffix;
  std::string FTitle;
  std::string FDepartment;
  std::string FCompany;
  std::string FAddress1;
  std::string FAddress2;
  std::string FCity;
  std::string FState;
  std::string FZipCode;
  std::string FCountry;
  std::string FWebSite;
  std::string FEmail;
  std::string FPhone1;
  std::string FPhone2;
  std::string FPhone3;
  std::string FPhone4;
  std::string FPhone5;
  std::string FPhone6;
  std::string FContextPre;
  std::string FContext;
  std::string FContextPost;
  std::string FExtra;
};

// Registers the early-bound face of a client's own contact record, so that the contact list
// takes a client's record as well as one of ours.
void RegisterContactRecordWrapper();
