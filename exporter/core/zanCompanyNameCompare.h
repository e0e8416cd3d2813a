#pragma once
// Whether two companies are the same by their names, written the way people write them: with
// other letter case, punctuation or spacing, "&" for "and", or ".com" glued to the name. A
// node holds the normalised names of one company; two nodes match when they share one.

#include <string>
#include <string_view>

#include "platform/classes.h"

// A name in the form the comparison uses: letters and digits in small letters (A-Z only), one
// blank between words, no outer blanks, punctuation dropped; an "&" after a blank becomes
// "and", and ".com" keeps its "com" glued to the word before it. "A.T.&T." gives "att",
// "Smith & Jones" "smith and jones", "Smith&Jones" "smithjones", "Acme.com" "acmecom".
std::string NormalizeCompanyText(std::string_view text);

class TCompanyNameNode : public TPersistent {
public:
  // Empty lists; a non-empty name is added.
  explicit TCompanyNameNode(std::string_view name = {});

  // Adds the normalised name unless the node has it already (case ignored); an empty result
  // is kept in Names only.
  void AddName(std::string_view name);

  // From another node: Data and both lists. Anything else as the base does.
  void Assign(const TPersistent* Source) override;
  VELMORA_NEW_INSTANCE(TCompanyNameNode)

  // The owner's record of this company; not owned.
  void* Data = nullptr;
  // The normalised names in the order added.
  TStringList Names;
  // The same names, the empty one excepted: what the comparison looks at.
  TStringList Variations;
};

// True when the nodes share a normalised name (case ignored); false when either has none.
bool CompanyNamesIntersect(const TCompanyNameNode& a, const TCompanyNameNode& b);
