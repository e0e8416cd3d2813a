#pragma once
// HTML turned into the text the contact parsers read, keeping the line structure its tags imply.
//
// Here so far: the entry of a capture. The pre-passes and the converter are not built yet: the
// HTML passes through unchanged.

#include <string>
#include <string_view>

// The text of a capture's HTML; SourceURL is the address of the page it came from (may be
// empty).
std::string ConvertHTMLForCapture(std::string_view Html, std::string_view SourceURL);
