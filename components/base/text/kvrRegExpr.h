#pragma once
// The program's regular-expression class: the platform's expression class with the program's
// own fault texts, and the escaping that turns a literal text into an expression matching it.

#include <string>
#include <string_view>

#include "platform/regexpr.h"

class TkvrRegExpr : public TRegExpr {
public:
  // "No errors" for 0; otherwise "Regular expression error: " and the text of the code, or
  // "Unknown error" for a code without one. A translation fault gets " (pos N)" after it.
  std::string ErrorMsg(int errorCode) override;
};

// The text with a backslash before each of $ ( ) * + . ? [ \ ] ^ { | }, so that it matches
// itself literally; every other character is copied as it stands.
std::string EscapeRegExprText(std::string_view text);
