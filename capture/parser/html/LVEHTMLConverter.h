#pragma once
// HTML to text for captures: the parsers work on text lines only, so every HTML capture is
// turned into plain text that keeps the line structure its block tags imply. Links whose text
// names a web presence or a social-networking site become lines of their own holding the
// link's text, ": " and its address ("my blog: http://..."), which the venue scanner reads.
//
// The HTML is Windows-1252 text read byte by byte. A tag's line break is one CR; the label
// lines written at the end are set apart with CR LF.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/records/zanStrAdv.h"
#include "platform/classes.h"
#include "platform/htmltok.h"
#include "platform/stream.h"

// One link met in the HTML. Positions are 1-based positions of the output text.
class TAnchor : public TObject {
public:
  std::string Href;        // the href value as it stands
  int32_t Start = 0;       // where the link's text begins
  int32_t Length = 0;      // characters produced while the link was open
  std::string Text;        // the link's output text
  bool OnOwnLine = false;  // to be written as a label line
  bool FollowsPrevious = false;  // right after the previous label line: no break before it
};

using TAnchorList = std::vector<std::unique_ptr<TAnchor>>;

// Appends the characters of one text piece with every run of white space in it made one space
// (the no-break space and the left-to-right mark, also in the forms UTF-8 read byte by byte
// gives them, count as white space).
void AppendCollapsedText(std::string_view Characters, std::string& Out);

// One conversion: the tokenizer over the source, showing text and start and end tags.
class TConverter : public THtmlTokenizer {
public:
  TConverter();
  // The whole source as text (the source is already set).
  std::string Convert();

  // The steps of the conversion, each on the output text as it stands.
  void AppendText(std::string_view Characters);
  bool IsLineBreakTag() const;
  static void FilterAnchors(const std::string& Text, TAnchorList& List);
  static bool AnchorStartsLine(const std::string& Text, const TAnchor& Anchor);
  static bool AnchorFollows(const std::string& Text, const TAnchor& Anchor, const TAnchor& Previous);
  static void WriteAnchors(std::string& Text, TAnchorList& List);
  static std::string FormatAnchorLine(const std::string& Text, const TAnchor& Anchor);

private:
  TzanStringBuilder FOutput;
  std::string FPiece;  // AppendText's scratch
};

// A table of data, as a page or a spreadsheet puts it on the clipboard: one table and nothing
// but blanks around it, at least two columns and two rows, and a first row of header cells or
// of column labels the table parser knows. Its rows become tab-separated lines, one field per
// cell, which the capture hands to the table parser as it does a spreadsheet's text; any other
// HTML is no such table. A cell spanning columns leaves empty cells after its own, short rows
// are padded, and line breaks inside a cell become blanks. A header row of labels the table
// parser would not know is left out: it is no contact.
class TTableConverter : public THtmlTokenizer {
public:
  TTableConverter();
  // The lines of the table (the source is already set); false when it is no table of data.
  bool Convert(std::string& Lines);
};

class THTMLToTextConverter : public TObject {
public:
  std::string Convert(std::string_view Html);
  // From the stream's position to its end.
  std::string ConvertStream(TStream& Stream);
};

// The text of an HTML capture. On a page of the map service whose cards can be rewritten the
// map-card pass runs first; otherwise the Skype pass does, when the page calls for it. A table
// of data (TTableConverter) becomes its tab-separated lines.
std::string ConvertHTMLForCapture(std::string_view Html, std::string_view SourceURL);
