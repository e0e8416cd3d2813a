#pragma once
// The last step of the names pass: for every recorded name, the job title and company found in
// the text around it (bounded by the neighbouring names and by semicolons) and the e-mail
// address that follows it, appended to the per-name lists of the extractor's extended output
// (NameTitles, TitleShort, TitlePositions, TitleClassify, Companies, CompanyPositions,
// NameEmails) in the order of the recorded names.
//
// Runs on the extractor's own thread; reads the names the pass recorded (Names, NamePositions
// and Context, or NameResults in result-object mode) and raises nothing of its own.

#include <string_view>

#include "capture/parser/extractor/ixoParser.h"

// Start and length of the K-th recorded name. Both modes answer the same length for the same
// name: the NamePositions end (exclusive) minus the start; a result name's Length counts one
// character more, which is taken off. A text that is no number reads as 0.
void GetNameSpan(const TixoParser& Parser, TixoParserOutputType Type, int K, int& Start, int& Length);

// The association over the recorded names; Text is the text the names pass read (the result
// contexts are cut from it). Runs when ParseNameTitles, ParseNameEmails or ParseNamePhones is
// on; no phone is associated.
void AssociateNameDetails(TixoParser& Parser, std::string_view Text);
