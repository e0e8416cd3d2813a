#pragma once
// A postal address handed in by an automation client: six texts kept as written. The six sit
// one after another in one string, so an address takes one block for its texts (none while
// they fit in the string itself) instead of a string's room for each.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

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

  std::size_t Begin(TTextIndex Index) const { return Index == tLine1 ? 0 : FEnds[Index - 1]; }
  std::size_t End(TTextIndex Index) const { return Index == tCountry ? FTexts.size() : FEnds[Index]; }
  std::string Text(TTextIndex Index) const { return FTexts.substr(Begin(Index), End(Index) - Begin(Index)); }
  void SetText(TTextIndex Index, std::string_view Value) {
    const std::size_t begin = Begin(Index);
    const std::size_t length = End(Index) - begin;
    FTexts.replace(begin, length, Value);
    for (int i = Index; i < tCountry; ++i) FEnds[i] = FEnds[i] - length + Value.size();
  }

  std::string FTexts;
  // Where each text but the last ends in FTexts; the last ends with it.
  std::array<std::size_t, tTextCount - 1> FEnds{};
};

}  // namespace XELT
