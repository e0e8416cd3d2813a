#pragma once
// One phone item of a list: the number and extension, kept as their digits (and the extension
// marker "x"), and the phone's kind as a word. Private to the writer; reached by member name.

#include <string>
#include <string_view>

#include "platform/automation/dispatch.h"

namespace Dravik {

class PhoneData : public TAutoIntfObject {
public:
  PhoneData();

  void clear();
  std::string Get_Base() { return FBase; }
  void Set_Base(std::string_view Value) { FBase = DigitsOnly(Value); }
  std::string Get_Extension() { return FExtension; }
  void Set_Extension(std::string_view Value) { FExtension = DigitsOnly(Value); }
  std::string Get_PhoneType() { return FPhoneType; }
  void Set_PhoneType(std::string_view Value) { FPhoneType = Value; }

  // The decimal digits and lower-case "x" of Text, in order.
  static std::string DigitsOnly(std::string_view Text);

private:
  std::string FBase;
  std::string FExtension;
  std::string FPhoneType;
};

}  // namespace Dravik
