#pragma once
// The Skype pass: pages that hold the text "skype:span" carry stretches of a browser add-on's
// markup between markers, each marker a no-break space that the page carries doubly UTF-8
// encoded; decoded once at the clipboard edge it arrives as the bytes C2 A0. The pass deletes
// each stretch from one marker through the next when no tag starts between them.

#include <string>
#include <string_view>

#include "platform/classes.h"

// "skype:span" occurs in Text (exactly; callers pass lower-cased text).
bool HasSkypeSpan(std::string_view Text);

// True when at least one stretch was deleted; Text is then the rewritten HTML. When the page
// holds no "skype:span" (any letter case), Text is the HTML unchanged and the result false.
bool RemoveSkypeMarkup(std::string_view Html, std::string& Text);

class TLVESkypePreprocessor : public TObject {
public:
  // Searches run in Lower (Html with its ASCII letters lower-cased); the deletions apply to
  // Html at the same positions.
  bool Process(std::string_view Html, std::string_view Lower, std::string& Text);
};
