#pragma once
// A phone number handed in by an automation client. Text, Base and Extension stay consistent:
// after any write of one of them, Base and Extension are the number and the extension of Text.
// Writing Base or Extension rebuilds Text as "<Base> ext. <Extension>" (or Base alone); writing
// Text keeps the client's wording unless formatting changed its number (ten digits become
// ddd-ddd-dddd, eleven starting with 1 become 1-ddd-ddd-dddd). PhoneType is stored as given;
// its range is checked only when the export copies the phone.

#include <cstdint>
#include <string>
#include <string_view>

#include "components/base/text/kvrCompactText.h"
#include "components/contacts/kvrContact.h"
#include "exporter/core/XELT_TLB.h"

namespace XELT {

// The number trimmed, and in the dashed form when it is nothing but ten digits, or eleven
// starting with 1. The exporter record formats its phones by the same rule.
std::string FormatPhoneBase(std::string_view Number);

class TPhone : public TAutoIntfObject, public virtual IPhone {
public:
  TPhone() : TAutoIntfObject(DispIntf_IPhone) {}

  int32_t Get_PhoneType() override { return FPhoneType; }
  void Set_PhoneType(int32_t Value) override { FPhoneType = Value; }
  std::string Get_Text() override { return FText; }
  void Set_Text(std::string_view Value) override;
  std::string Get_Base() override { return FNumberIsText ? FText : FNumber.Str(); }
  void Set_Base(std::string_view Value) override;
  std::string Get_Extension() override { return FExtension; }
  void Set_Extension(std::string_view Value) override;

private:
  // The exporter record's phone keeps the same invariant, so every write goes through one and
  // the phone keeps only the three texts it ends with. Its kind is not used here, since a client
  // may store any 32-bit phone type.
  //
  // A record phone of this number and extension (its text rebuilt from them).
  void GetParts(TkvrPhone& Phone) const;
  // Takes the three texts of Phone.
  void Keep(const TkvrPhone& Phone);

  int32_t FPhoneType = 0;
  // Most numbers are their whole text (no extension): they then take no room of their own.
  bool FNumberIsText = true;
  std::string FText;
  TCompactText FNumber;
  TCompactText FExtension;
};

}  // namespace XELT
