#pragma once
// An e-mail address handed in by an automation client, kept as written.

#include <string>
#include <string_view>

#include "exporter/core/XELT_TLB.h"

namespace XELT {

class TEmail : public TAutoIntfObject, public virtual IEmail {
public:
  TEmail() : TAutoIntfObject(DispIntf_IEmail) {}

  std::string Get_Text() override { return FText; }
  void Set_Text(std::string_view Value) override { FText = Value; }

private:
  std::string FText;
};

}  // namespace XELT
