#pragma once
// A postal address handed in by an automation client: six texts kept as written. The second
// street line, seldom given, takes a pointer's room until it holds a value.

#include <string>
#include <string_view>

#include "components/base/text/kvrCompactText.h"
#include "exporter/core/XELT_TLB.h"

namespace XELT {

class TAddress : public TAutoIntfObject, public virtual IAddress {
public:
  TAddress() : TAutoIntfObject(DispIntf_IAddress) {}

  std::string Get_Line1() override { return FLine1; }
  void Set_Line1(std::string_view Value) override { FLine1 = Value; }
  std::string Get_Line2() override { return FLine2; }
  void Set_Line2(std::string_view Value) override { FLine2 = Value; }
  std::string Get_City() override { return FCity; }
  void Set_City(std::string_view Value) override { FCity = Value; }
  std::string Get_State() override { return FState; }
  void Set_State(std::string_view Value) override { FState = Value; }
  std::string Get_Zip() override { return FZip; }
  void Set_Zip(std::string_view Value) override { FZip = Value; }
  std::string Get_Country() override { return FCountry; }
  void Set_Country(std::string_view Value) override { FCountry = Value; }

private:
  std::string FLine1;
  TCompactText FLine2;
  std::string FCity;
  std::string FState;
  std::string FZip;
  std::string FCountry;
};

}  // namespace XELT
