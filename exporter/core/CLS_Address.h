#pragma once
// A postal address handed in by an automation client: six texts kept as written, all in one
// block.

#include <string>
#include <string_view>

#include "exporter/core/XELTPackedTexts.h"
#include "exporter/core/XELT_TLB.h"

namespace XELT {

// The address's texts, each X(Name) for the property Name.
#define XELT_ADDRESS_TEXTS(X) X(Line1) X(Line2) X(City) X(State) X(Zip) X(Country)

class TAddress : public TAutoIntfObject, public virtual IAddress {
public:
  TAddress() : TAutoIntfObject(DispIntf_IAddress) {}

  XELT_ADDRESS_TEXTS(XELT_PACKED_TEXT_PROPERTY)

private:
  enum TTextIndex { XELT_ADDRESS_TEXTS(XELT_PACKED_TEXT_INDEX) tTextCount };

  TPackedTexts<tTextCount> FTexts;
};

}  // namespace XELT
