#pragma once
// The public class EmailData: one e-mail item of a list.

#include <string>
#include <string_view>

#include "crmwriter/component/Dravik_TLB.h"

namespace Dravik {

class EmailData : public TAutoIntfObject, public virtual _EmailData {
public:
  EmailData();
  ~EmailData() override;

  Variant Get_Email() override { return Variant(FEmail); }
  // Stores IsValidEmail of the value's text; a value with no text form (Null) raises.
  void Set_Email(Variant Value) override { FEmail = IsValidEmail(Value.AsString()); }
  void clear() override { FEmail.clear(); }

  // Text when its first "@" stands at its second character or later, else the empty text.
  static std::string IsValidEmail(std::string_view Text);

private:
  std::string FEmail;
};

}  // namespace Dravik
