/*
 * Keeps a contact record's 26 texts as plain fields. FullName is derived from the five name parts
 * through JoinFullName and SplitFullName. TContactRecordDisp is the other face of the same
 * interface: it wraps a client's dispatch object and turns each property read or write into a Get
 * or Put by member id, and Clear into a Call. Code that holds an IContactRecord can therefore
 * treat a client's record like one of these. RegisterContactRecordWrapper makes that wrapper known
 * to TDispWrapper.
 */
#include "capture/app/automation/CLS_ContactRecord.h"

#include "capture/parser/extractor/ixoParser.h"
#include "platform/automation/dispwrapper.h"

using namespace Lumivox;

// Null is passed for the events interface, so this record raises no events, unlike the Capture and
// ContactList objects.
TContactRecord::TContactRecord() : TLumivoxAutoObject(DispIntf_IContactRecord, "Lumivox.ContactRecord", nullptr) {}

std::string TContactRecord::Get_FullName() {
  std::string full;
  // The name is built on each read from the five parts, so a change to any part shows up in the
  // next FullName read.
  JoinFullName(FNamePrefix, FNameFirst, FNameMiddle, FNameLast, FNameSuffix, full);
  return full;
}

void TContactRecord::Set_FullName(std::string_view Value) {
  // The parts replace the fields the text may come from.
  const std::string text(Value);
  // Only the five name fields are passed, so the other 21 fields keep their values when FullName
  // is set.
  SplitFullName(text, FNamePrefix, FNameFirst, FNameMiddle, FNameLast, FNameSuffix);
}

void TContactRecord::Clear() {
  // Every field is emptied by hand; a field added to the class has to be added here too, or Clear
  // leaves it set.
  FNamePrefix.clear();
  FNameFirst.clear();
  FNameMiddle.clear();
  FNameLast.clear();
  FNameSuffix.clear();
  FTitle.clear();
  FDepartment.clear();
  FCompany.clear();
  FAddress1.clear();
  FAddress2.clear();
  FCity.clear();
  FState.clear();
  FZipCode.clear();
  FCountry.clear();
  FWebSite.clear();
  FEmail.clear();
  FPhone1.clear();
  FPhone2.clear();
  FPhone3.clear();
  FPhone4.clear();
  FPhone5.clear();
  FPhone6.clear();
  FContextPre.clear();
  FContext.clear();
  FContextPost.clear();
  FExtra.clear();
}

namespace {

// A client's record, called by its member identifiers.
class TContactRecordDisp : public TDispWrapper<IContactRecord> {
 public:
  using TDispWrapper::TDispWrapper;
  // Each read fetches the client's property by its member id and converts the result with
  // AsString, so a client that returns a non-text value is read through that conversion. Each
  // write sends the text wrapped in a Variant.
  std::string Get_FullName() override { return Get(DispIdContactRecord::FullName).AsString(); }
  // FullName is forwarded as a property of its own, not joined here, so the client's record
  // decides how it maps to its name parts.
  void Set_FullName(std::string_view Value) override { Put(DispIdContactRecord::FullName, Variant(Value)); }
  std::string Get_NamePrefix() override { return Get(DispIdContactRecord::NamePrefix).AsString(); }
  void Set_NamePrefix(std::string_view Value) override { Put(DispIdContactRecord::NamePrefix, Variant(Value)); }
  std::string Get_NameFirst() override { return Get(DispIdContactRecord::NameFirst).AsString(); }
  void Set_NameFirst(std::string_view Value) override { Put(DispIdContactRecord::NameFirst, Variant(Value)); }
  std::string Get_NameMiddle() override { return Get(DispIdContactRecord::NameMiddle).AsString(); }
  void Set_NameMiddle(std::string_view Value) override { Put(DispIdContactRecord::NameMiddle, Variant(Value)); }
  std::string Get_NameLast() override { return Get(DispIdContactRecord::NameLast).AsString(); }
  void Set_NameLast(std::string_view Value) override { Put(DispIdContactRecord::NameLast, Variant(Value)); }
  std::string Get_NameSuffix() override { return Get(DispIdContactRecord::NameSuffix).AsString(); }
  void Set_NameSuffix(std::string_view Value) override { Put(DispIdContactRecord::NameSuffix, Variant(Value)); }
  std::string Get_Title() override { return Get(DispIdContactRecord::Title).AsString(); }
  void Set_Title(std::string_view Value) override { Put(DispIdContactRecord::Title, Variant(Value)); }
  std::string Get_Department() override { return Get(DispIdContactRecord::Department).AsString(); }
  void Set_Department(std::string_view Value) override { Put(DispIdContactRecord::Department, Variant(Value)); }
  std::string Get_Company() override { return Get(DispIdContactRecord::Company).AsString(); }
  void Set_Company(std::string_view Value) override { Put(DispIdContactRecord::Company, Variant(Value)); }
  std::string Get_Address1() override { return Get(DispIdContactRecord::Address1).AsString(); }
  void Set_Address1(std::string_view Value) override { Put(DispIdContactRecord::Address1, Variant(Value)); }
  std::string Get_Address2() override { return Get(DispIdContactRecord::Address2).AsString(); }
  void Set_Address2(std::string_view Value) override { Put(DispIdContactRecord::Address2, Variant(Value)); }
  std::string Get_City() override { return Get(DispIdContactRecord::City).AsString(); }
  void Set_City(std::string_view Value) override { Put(DispIdContactRecord::City, Variant(Value)); }
  std::string Get_State() override { return Get(DispIdContactRecord::State).AsString(); }
  void Set_State(std::string_view Value) override { Put(DispIdContactRecord::State, Variant(Value)); }
  std::string Get_ZipCode() override { return Get(DispIdContactRecord::ZipCode).AsString(); }
  void Set_ZipCode(std::string_view Value) override { Put(DispIdContactRecord::ZipCode, Variant(Value)); }
  std::string Get_Country() override { return Get(DispIdContactRecord::Country).AsString(); }
  void Set_Country(std::string_view Value) override { Put(DispIdContactRecord::Country, Variant(Value)); }
  std::string Get_WebSite() override { return Get(DispIdContactRecord::WebSite).AsString(); }
  void Set_WebSite(std::string_view Value) override { Put(DispIdContactRecord::WebSite, Variant(Value)); }
  std::string Get_Email() override { return Get(DispIdContactRecord::Email).AsString(); }
  void Set_Email(std::string_view Value) override { Put(DispIdContactRecord::Email, Variant(Value)); }
  // The phone, context and extra members follow the same pattern: one member id per property, with
  // no local copy kept between calls.
  std::string Get_Phone1() override { return Get(DispIdContactRecord::Phone1).AsString(); }
  void Set_Phone1(std::string_view Value) override { Put(DispIdContactRecord::Phone1, Variant(Value)); }
  std::string Get_Phone2() override { return Get(DispIdContactRecord::Phone2).AsString(); }
  void Set_Phone2(std::string_view Value) override { Put(DispIdContactRecord::Phone2, Variant(Value)); }
  std::string Get_Phone3() override { return Get(DispIdContactRecord::Phone3).AsString(); }
  void Set_Phone3(std::string_view Value) override { Put(DispIdContactRecord::Phone3, Variant(Value)); }
  std::string Get_Phone4() override { return Get(DispIdContactRecord::Phone4).AsString(); }
  void Set_Phone4(std::string_view Value) override { Put(DispIdContactRecord::Phone4, Variant(Value)); }
  std::string Get_Phone5() override { return Get(DispIdContactRecord::Phone5).AsString(); }
  void Set_Phone5(std::string_view Value) override { Put(DispIdContactRecord::Phone5, Variant(Value)); }
  std::string Get_Phone6() override { return Get(DispIdContactRecord::Phone6).AsString(); }
  void Set_Phone6(std::string_view Value) override { Put(DispIdContactRecord::Phone6, Variant(Value)); }
  std::string Get_ContextPre() override { return Get(DispIdContactRecord::ContextPre).AsString(); }
  void Set_ContextPre(std::string_view Value) override { Put(DispIdContactRecord::ContextPre, Variant(Value)); }
  std::string Get_Context() override { return Get(DispIdContactRecord::Context).AsString(); }
  void Set_Context(std::string_view Value) override { Put(DispIdContactRecord::Context, Variant(Value)); }
  std::string Get_ContextPost() override { return Get(DispIdContactRecord::ContextPost).AsString(); }
  void Set_ContextPost(std::string_view Value) override { Put(DispIdContactRecord::ContextPost, Variant(Value)); }
  std::string Get_Extra() override { return Get(DispIdContactRecord::Extra).AsString(); }
  void Set_Extra(std::string_view Value) override { Put(DispIdContactRecord::Extra, Variant(Value)); }
  // Clear is a method of the client's object rather than a property, so it goes through Call
  // instead of Put.
  void Clear() override { Call(DispIdContactRecord::Clear); }
};

}  // namespace

// Ties TDispWrapper<IContactRecord> to TContactRecordDisp, so a client's object given where an
// IContactRecord is wanted can be wrapped by it. It has to run before the contact list is handed
// such an object.
void RegisterContactRecordWrapper() { TDispWrapper<IContactRecord>::Register<TContactRecordDisp>(); }
