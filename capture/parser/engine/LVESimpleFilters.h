#pragma once
// The quick filter: fields a contact must have to be kept. A filter with no requirement passes
// every contact.

#include <string_view>

#include "components/records/zanContact.h"
#include "platform/classes.h"

class TSimpleFilter : public TPersistent {
public:
  TSimpleFilter() = default;
  // Sets the requirements from the text (SetText).
  explicit TSimpleFilter(std::string_view Text);

  VELMORA_NEW_INSTANCE(TSimpleFilter)

  // Each requirement is set exactly when its word ("name", "company", "title", "address",
  // "phoneemail") occurs anywhere in the text, letters in any case.
  void SetText(std::string_view Text);
  void Clear();
  // From another filter: its five requirements.
  void Assign(const TPersistent* Source) override;
  // Every requirement that is set holds; fields are read as they are, untrimmed.
  bool Passes(const TzanContact& Contact) const;

  bool RequireName = false;          // the joined full name
  bool RequireCompany = false;
  bool RequireTitle = false;         // the job title
  bool RequireAddress = false;       // an address line, city, state, ZIP or country
  bool RequirePhoneOrEmail = false;  // the e-mail address or a phone
};
