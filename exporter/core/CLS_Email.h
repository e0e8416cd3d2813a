#pragma once
// An e-mail address handed in by an automation client, kept as written in one heap block just
// long enough for it (none while it is empty).

#include <string>
#include <string_view>

#include "exporter/core/XELTPackedTexts.h"
#include "exporter/core/XELT_TLB.h"

namespace XELT {

class TEmail : public TAutoIntfObject, public virtual IEmail {
public:
  TEmail() : TAutoIntfObject(DispIntf_IEmail) {}

  XELT_PACKED_TEXT_PROPERTY(Text)

private:
  enum TTextIndex { tText, tTextCount };

  TPackedTexts<tTextCount> FTexts;
};

}  // namespace XELT
