#pragma once
// The capture program's type library, as far as its units need it so far: the contact record
// interface the main data module copies rows to and from. The automation classes implement it.

#include <string>
#include <string_view>

#include "platform/automation/idispatch.h"
#include "platform/interfaces.h"

namespace Lumivox {

// {0635DFA8-C9BF-417B-83A2-3B54FAF8CEE9}
inline constexpr TGUID IID_IContactRecord = {0x0635DFA8u, 0xC9BFu, 0x417Bu,
                                             {0x83u, 0xA2u, 0x3Bu, 0x54u, 0xFAu, 0xF8u, 0xCEu, 0xE9u}};

// A detached contact record: one text per contacts-table column; every value is kept as
// written. FullName is composed from the name parts and split into them.
class IContactRecord : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IContactRecord;

  virtual std::string Get_FullName() = 0;
  virtual void Set_FullName(std::string_view Value) = 0;
  virtual std::string Get_NamePrefix() = 0;
  virtual void Set_NamePrefix(std::string_view Value) = 0;
  virtual std::string Get_NameFirst() = 0;
  virtual void Set_NameFirst(std::string_view Value) = 0;
  virtual std::string Get_NameMiddle() = 0;
  virtual void Set_NameMiddle(std::string_view Value) = 0;
  virtual std::string Get_NameLast() = 0;
  virtual void Set_NameLast(std::string_view Value) = 0;
  virtual std::string Get_NameSuffix() = 0;
  virtual void Set_NameSuffix(std::string_view Value) = 0;
  virtual std::string Get_Title() = 0;
  virtual void Set_Title(std::string_view Value) = 0;
  virtual std::string Get_Department() = 0;
  virtual void Set_Department(std::string_view Value) = 0;
  virtual std::string Get_Company() = 0;
  virtual void Set_Company(std::string_view Value) = 0;
  virtual std::string Get_Address1() = 0;
  virtual void Set_Address1(std::string_view Value) = 0;
  virtual std::string Get_Address2() = 0;
  virtual void Set_Address2(std::string_view Value) = 0;
  virtual std::string Get_City() = 0;
  virtual void Set_City(std::string_view Value) = 0;
  virtual std::string Get_State() = 0;
  virtual void Set_State(std::string_view Value) = 0;
  virtual std::string Get_ZipCode() = 0;
  virtual void Set_ZipCode(std::string_view Value) = 0;
  virtual std::string Get_Country() = 0;
  virtual void Set_Country(std::string_view Value) = 0;
  virtual std::string Get_WebSite() = 0;
  virtual void Set_WebSite(std::string_view Value) = 0;
  virtual std::string Get_Email() = 0;
  virtual void Set_Email(std::string_view Value) = 0;
  virtual std::string Get_Phone1() = 0;
  virtual void Set_Phone1(std::string_view Value) = 0;
  virtual std::string Get_Phone2() = 0;
  virtual void Set_Phone2(std::string_view Value) = 0;
  virtual std::string Get_Phone3() = 0;
  virtual void Set_Phone3(std::string_view Value) = 0;
  virtual std::string Get_Phone4() = 0;
  virtual void Set_Phone4(std::string_view Value) = 0;
  virtual std::string Get_Phone5() = 0;
  virtual void Set_Phone5(std::string_view Value) = 0;
  virtual std::string Get_Phone6() = 0;
  virtual void Set_Phone6(std::string_view Value) = 0;
  virtual std::string Get_ContextPre() = 0;
  virtual void Set_ContextPre(std::string_view Value) = 0;
  virtual std::string Get_Context() = 0;
  virtual void Set_Context(std::string_view Value) = 0;
  virtual std::string Get_ContextPost() = 0;
  virtual void Set_ContextPost(std::string_view Value) = 0;
  virtual std::string Get_Extra() = 0;
  virtual void Set_Extra(std::string_view Value) = 0;
  // Empties every field.
  virtual void Clear() = 0;
};

}  // namespace Lumivox
