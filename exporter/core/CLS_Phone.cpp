#include "exporter/core/CLS_Phone.h"

namespace XELT {

std::string FormatPhoneBase(std::string_view Number) { return FormatPlainPhoneDigits(Number); }

// The record's own text write splits, formats the number and rebuilds the text only when the
// number changed, which is what a client's Text write does.
void TPhone::Set_Text(std::string_view Value) { FPhone.SetText(Value); }

void TPhone::Set_Base(std::string_view Value) { FPhone.SetNumber(FormatPhoneBase(Value)); }

void TPhone::Set_Extension(std::string_view Value) { FPhone.SetExtension(Value); }

}  // namespace XELT
