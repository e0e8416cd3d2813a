#pragma once
// The Windows HTML clipboard format taken apart: the address of the page a selection came
// from (its "SourceURL:" header line) and the HTML between the fragment markers.

#include <string>
#include <string_view>

// The address of the "SourceURL:" line among the first ten header lines before the first start
// marker, when it begins with "http" (any case); false and empty otherwise.
bool ExtractSourceURL(std::string_view Text, std::string& Address);
// The HTML from just after the first "<!--StartFragment-->" up to the last
// "<!--EndFragment-->"; false when either marker is missing or the end stands before the start.
// The byte offsets of the header are not used.
bool ExtractFragment(std::string_view Text, std::string& Fragment);

class THTMLContentData {
public:
  // SourceURL empty when the text names no web page; Fragment the whole text when its markers
  // are missing.
  void Parse(std::string_view Text);

  std::string SourceURL;
  std::string Fragment;
};
