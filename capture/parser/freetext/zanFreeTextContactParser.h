#pragma once
// The free-text parser: a piece of free text (a page turned into text, a signature, a block of
// addresses) into contacts.
//
// Here so far: the settings the capture engine gives it. The scanners and the grouping are not
// built yet: a parse finds no contact.

#include <string>
#include <string_view>

#include "capture/parser/engine/zanContactParser.h"
#include "platform/classes.h"

class TzanFreeTextContactParser : public TzanContactParser {
public:
  TzanFreeTextContactParser();
  ~TzanFreeTextContactParser() override;

  // The text the next Parse reads.
  void SetText(std::string_view Text);
  void Parse() override;

  // Grouping makes no company-only contacts.
  bool PeopleOnly = false;
  // Finished contacts collect the label-and-value lines of their text as dynamic fields.
  bool ExtraValues = false;
  // Parse builds ReportLines, the debug report.
  bool ReportEnabled = false;
  TStringList ReportLines;

protected:
  std::string FText;
};
