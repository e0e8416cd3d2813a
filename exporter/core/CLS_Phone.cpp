#include "exporter/core/CLS_Phone.h"

namespace XELT {

std::string FormatPhoneBase(std::string_view Number) { return FormatPlainPhoneDigits(Number); }

void TPhone::GetParts(TkvrPhone& Phone) const {
  Phone.SetNumber(FNumberIsText ? FText : FNumber.Str());
  Phone.SetExtension(FExtension);
}

void TPhone::Keep(const TkvrPhone& Phone) {
  FText = Phone.GetText();
  FNumberIsText = Phone.GetNumber() == FText;
  if (FNumberIsText) FNumber.clear();
  else FNumber = Phone.GetNumber();
  FExtension = Phone.GetExtension();
}

// The record's own text write splits, formats the number and rebuilds the text only when the
// number changed, which is what a client's Text write does.
void TPhone::Set_Text(std::string_view Value) {
  TkvrPhone phone;
  phone.SetText(Value);
  Keep(phone);
}

void TPhone::Set_Base(std::string_view Value) {
  TkvrPhone phone;
  GetParts(phone);
  phone.SetNumber(FormatPhoneBase(Value));
  Keep(phone);
}

void TPhone::Set_Extension(std::string_view Value) {
  TkvrPhone phone;
  GetParts(phone);
  phone.SetExtension(Value);
  Keep(phone);
}

}  // namespace XELT
