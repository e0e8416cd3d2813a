/*
 * Holds one phone item's three texts and cleans the number and extension on every set. It
 * publishes them by name through the dispatch table below, whose ids belong only to this table.
 */
#include "crmwriter/component/PhoneData.h"

namespace Dravik {

namespace {

// A property's get and put share one id; clear is the only method.
constexpr TDispMember kPhoneDataMembers[] = {
    DispMethod<&PhoneData::clear>("clear", 1),
    DispGet<&PhoneData::Get_Base>("Base", 2),
    DispPut<&PhoneData::Set_Base>("Base", 2),
    DispGet<&PhoneData::Get_Extension>("Extension", 3),
    DispPut<&PhoneData::Set_Extension>("Extension", 3),
    DispGet<&PhoneData::Get_PhoneType>("PhoneType", 4),
    DispPut<&PhoneData::Set_PhoneType>("PhoneType", 4),
};

// The class is private: it has no interface identifier of its own.
const TDispInterface kPhoneDataInterface = {"PhoneData", TGUID{}, nullptr, kPhoneDataMembers, &DispCast<PhoneData>};

}  // namespace

PhoneData::PhoneData() : TAutoIntfObject(kPhoneDataInterface) {}

void PhoneData::clear() {
  FBase.clear();
  FExtension.clear();
  FPhoneType.clear();
}

// For example, "(555) 010-1 ext. 12" gives "5550101x12". The x of "ext" survives, while other
// letters, spaces and an upper-case X do not.
std::string PhoneData::DigitsOnly(std::string_view Text) {
  std::string out;
  for (char c : Text)
    if ((c >= '0' && c <= '9') || c == 'x') out += c;
  return out;
}

}  // namespace Dravik
