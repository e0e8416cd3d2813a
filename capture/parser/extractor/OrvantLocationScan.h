#pragma once
// The location scanner: a free-text contact parser that keeps its parent's text preparation
// and scanners and groups the tokens around postal locations instead. A contact opens at a
// name, a company or an address line, collects what follows, and is kept only when it holds
// an address line and a city; a soft break drops it, and what follows is dropped until the
// next name, company or address line opens a new one. There is no list mode, no company
// fallback and no post-processing.
//
// The field extractor's location and contact passes run it (see ScanLocationContacts and
// ScanCVContactList below); each creates and frees its own scanner and inner extractor.

#include <string_view>
#include <utility>
#include <vector>

#include "capture/parser/freetext/zanFreeTextContactParser.h"

class TixoParser;

class TOrvantLocationScanner : public TzanFreeTextContactParser {
public:
  void GroupTokens() override;
};

// The windows [From, To) of Text that the location pass parses: 128 characters before and 64
// after every US state-and-ZIP pair, windows that meet or overlap merged, in text order.
std::vector<std::pair<int, int>> FindLocationWindows(std::string_view Text);

// The location pass: every contact with a street line, a city, a state and a ZIP found in a
// window of more than 32 characters of Parser.DocumentText is copied into
// Parser.LocationContacts (emptied first).
void ScanLocationContacts(TixoParser& Parser);
// The contact pass: every contact with a last name found in the whole of Parser.DocumentText is
// copied into Parser.CVContacts (emptied first).
void ScanCVContactList(TixoParser& Parser);
