/*
 * Keeps one parser for the whole process, registered with the singleton manager on first use, that
 * reads the description element and the maximum-length fault out of CRM fault text. The expression
 * is compiled once in the constructor; FLock guards each match because matching changes the
 * expression's state.
 */
#include "exporter/targets/web/DynamicsCrmErrorParseSupport.h"

#include <algorithm>
#include <charconv>

#include "components/base/process/kvrSingletonManager.h"
#include "components/base/settings/zanSimpleXML.h"

namespace {

TSingletonID* DynamicsCrmErrorParserID = nullptr;

// The argument is ignored; every instance is built the same way.
std::unique_ptr<TObject> CreateDynamicsCrmErrorParser(uint32_t) { return std::make_unique<TDynamicsCrmErrorParser>(); }

void RegisterDynamicsCrmErrorParser() {
  SingletonManager()->Register(DynamicsCrmErrorParserID, 0, &CreateDynamicsCrmErrorParser);
}

}  // namespace

std::string MaxLengthFaultPattern() {
  std::string pattern =
      "length of the \"([^\"]+)\" attribute of the \"([^\"]+)\" entity exceeded the maximum allowed length of "
      "\"([0-9]+)\"";
  // The pattern is written with double quotes and switched to single quotes, so it matches text
  // such as: length of the 'name' attribute of the 'account' entity exceeded the maximum allowed
  // length of '100'.
  std::replace(pattern.begin(), pattern.end(), '"', '\'');
  return pattern;
}

TDynamicsCrmErrorParser::TDynamicsCrmErrorParser() : FExpr(std::make_unique<TkvrRegExpr>()) {
  FExpr->SetExpression(MaxLengthFaultPattern());
  FExpr->Compile();
}

bool TDynamicsCrmErrorParser::ExtractFaultDescription(const std::string& FaultText, std::string& Description) const {
  Description.clear();
  const std::string open = "<description>", close = "</description>";
  const std::size_t start = FaultText.find(open);
  if (start == std::string::npos) return false;
  // The closing tag is searched for only after the opening tag, so an earlier "</description>" is
  // ignored.
  const std::size_t end = FaultText.find(close, start + open.size());
  if (end == std::string::npos) return false;
  try {
    // The substring spans both tags, so the parser sees exactly one element.
    std::unique_ptr<TElement> root = ParseXMLString(FaultText.substr(start, end + close.size() - start), 0);
    Description = root->Text;
    return true;
  } catch (const EXML&) {
    return false;
  }
}

bool TDynamicsCrmErrorParser::MatchMaxLengthFault(const std::string& Text, std::string& Attribute,
                                                  std::string& Entity, int& MaxLength) const {
  Attribute.clear();
  Entity.clear();
  std::lock_guard<std::mutex> guard(FLock);
  if (!FExpr->Exec(Text)) return false;
  Attribute = FExpr->Match(1);
  Entity = FExpr->Match(2);
  const std::string digits = FExpr->Match(3);
  int value = -1;
  // For the example "100" this gives 100; digits too large for an int fail the conversion, and the
  // limit becomes -1.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  MaxLength = (error == std::errc() && end == digits.data() + digits.size()) ? value : -1;
  // A limit of 0 or -1 makes the result false even when both names were found.
  return !Attribute.empty() && !Entity.empty() && MaxLength > 0;
}

TDynamicsCrmErrorParser& GetDynamicsCrmErrorParser() {
  static std::once_flag registered;
  // Registration happens exactly once, even with concurrent first calls, and fills
  // DynamicsCrmErrorParserID before GetInstance reads it.
  std::call_once(registered, RegisterDynamicsCrmErrorParser);
  return *static_cast<TDynamicsCrmErrorParser*>(SingletonManager()->GetInstance(DynamicsCrmErrorParserID));
}
