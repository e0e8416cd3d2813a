#pragma once
// A postal address handed in by an automation client: six texts kept as written, all in one
// block.

#include <string>
#include <string_view>

#include "exporter/core/XELTPackedTexts.h"
#include "exporter/core/XELT_TLB.h"

namespace XELT {

class TAddress : public TAutoIntfObject, public virtual IAddress {
public:
  TAddress() : TAutoIntfObject(DispIntf_IAddress) {}

  std::string Get_Line1() override { return Text(tLine1); }
  void Set_Line1(std::string_view Value) override { SetText(tLine1, Value); }
  std::string Get_Line2() override { return Text(tLine2); }
  void Set_Line2(std::string_view Value) override { SetText(tLine2, Value); }
  std::string Get_City() override { return Text(tCity); }
  void Set_City(std::string_view Value) override { SetText(tCity, Value); }
  std::string Get_State() override { return Text(tState); }
  void Set_State(std::string_view Value) override { SetText(tState, Value); }
  std::string Get_Zip() override { return Text(tZip); }
  void Set_Zip(std::string_view Value) override { SetText(tZip, Value); }
  std::string Get_Country() override { return Text(tCountry); }
  void Set_Country(std::string_view Value) override { SetText(tCountry, Value); }

private:
  enum TTextIndex { tLine1, tLine2, tCity, tState, tZip, tCountry, tTextCount };

  std::string Text(TTextIndex Index) const { return std::string(FTexts.Get(Index)); }
  void SetText(TTextIndex Index, std::string_view Value) { FTexts.Set(Index, Value); }

  TPackedTexts<tTextCount> FTexts;
};

}  // namespace XELT
