#pragma once
// Reading the CRM's own words out of a SOAP fault of a Dynamics CRM 4.0 server: the
// description element of the fault detail, and the length fault that names the attribute,
// the entity and the longest value the attribute takes.

#include <memory>
#include <mutex>
#include <string>

#include "components/base/text/kvrRegExpr.h"
#include "platform/classes.h"

// The length fault with single quotes around the names, as the CRM writes it.
std::string MaxLengthFaultPattern();

// One per process (GetDynamicsCrmErrorParser); the expression is compiled once.
class TDynamicsCrmErrorParser : public TObject {
public:
  TDynamicsCrmErrorParser();
  std::string ClassName() const override { return "TDynamicsCrmErrorParser"; }

  // The text of the first "<description>" ... "</description>" element, read as XML (trimmed,
  // inner white space collapsed); false and empty when either tag is missing or the element
  // is not well-formed.
  bool ExtractFaultDescription(const std::string& FaultText, std::string& Description) const;
  // The first length fault in the text: attribute, entity and limit (-1 when the limit is no
  // number; left as it was when there is no match). True when both names are set and the
  // limit is above 0.
  bool MatchMaxLengthFault(const std::string& Text, std::string& Attribute, std::string& Entity,
                           int& MaxLength) const;

private:
  // The expression keeps its last input and match, so one search at a time.
  mutable std::mutex FLock;
  std::unique_ptr<TkvrRegExpr> FExpr;
};

// The process-wide parser, made on first use by the singleton manager.
TDynamicsCrmErrorParser& GetDynamicsCrmErrorParser();
