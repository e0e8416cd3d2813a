/*
 * Normalises company names and matches companies by them. AddName stores each normalised form once
 * in Names, and once in Variations when the form is not empty. CompanyNamesIntersect compares only
 * the two nodes' Variations. Assign copies a node's record pointer and both lists.
 */
#include "exporter/core/zanCompanyNameCompare.h"

#include "components/base/text/kvrCharClass.h"
#include "platform/ansicase.h"

std::string NormalizeCompanyText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A blank seen after a word is written only before the next letter or digit, so there are never
  // trailing or doubled blanks.
  bool blankPending = false;
  bool seenWord = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLetterOrDigit(c)) {
      if (blankPending) {
        out += ' ';
        blankPending = false;
      }
      out += static_cast<char>(AsciiLowerChar(c));
      seenWord = true;
    } else if (c == '&' && blankPending) {
      out += " and";
      blankPending = false;
    } else if (c == '.' && text.substr(i + 1, 3) == "com") {
      blankPending = false;
    } else if ((c == ' ' || c == '\t') && seenWord) {
      blankPending = true;
    }
  }
  return out;
}

TCompanyNameNode::TCompanyNameNode(std::string_view name) {
  if (!name.empty()) AddName(name);
}

void TCompanyNameNode::AddName(std::string_view name) {
  // Lowercasing first lets the ".com" check, which looks for lower case, match an upper-case name.
  const std::string normalized = NormalizeCompanyText(AsciiLowerCase(name));
  if (Names.IndexOf(normalized) >= 0) return;
  Names.Add(normalized);
  // Variations never gets the empty form, so a name of only punctuation matches nothing.
  if (!normalized.empty() && Variations.IndexOf(normalized) < 0) Variations.Add(normalized);
}

void TCompanyNameNode::Assign(const TPersistent* Source) {
  if (const auto* node = dynamic_cast<const TCompanyNameNode*>(Source)) {
    Data = node->Data;
    Names.Assign(&node->Names);
    Variations.Assign(&node->Variations);
    return;
  }
  TPersistent::Assign(Source);
}

bool CompanyNamesIntersect(const TCompanyNameNode& a, const TCompanyNameNode& b) {
  // Stops at the first shared variation; if either list is empty, nothing is found.
  for (int i = 0; i < b.Variations.Count(); ++i)
    if (a.Variations.IndexOf(b.Variations.Strings(i)) >= 0) return true;
  return false;
}
