/*
 * SetText sets five requirement flags by searching the text, and Passes checks them against a
 * contact. Assign copies the flags from another filter and hands any other source to TPersistent.
 */
#include "capture/parser/engine/LVESimpleFilters.h"

#include "components/base/text/kvrStrUtils.h"

TSimpleFilter::TSimpleFilter(std::string_view Text) { SetText(Text); }

void TSimpleFilter::SetText(std::string_view Text) {
  // A plain substring search, not a word match: "companyname" sets both RequireName and
  // RequireCompany, and "subtitle" sets RequireTitle.
  const std::string text = LowerCase(Text);
  RequireName = Pos("name", text) > 0;
  RequireCompany = Pos("company", text) > 0;
  RequireTitle = Pos("title", text) > 0;
  RequireAddress = Pos("address", text) > 0;
  RequirePhoneOrEmail = Pos("phoneemail", text) > 0;
}

void TSimpleFilter::Clear() {
  RequireName = RequireCompany = RequireTitle = RequireAddress = RequirePhoneOrEmail = false;
}

void TSimpleFilter::Assign(const TPersistent* Source) {
  // A null Source or one of another type goes to TPersistent::Assign.
  if (const auto* other = dynamic_cast<const TSimpleFilter*>(Source)) {
    RequireName = other->RequireName;
    RequireCompany = other->RequireCompany;
    RequireTitle = other->RequireTitle;
    RequireAddress = other->RequireAddress;
    RequirePhoneOrEmail = other->RequirePhoneOrEmail;
    return;
  }
  TPersistent::Assign(Source);
}

bool TSimpleFilter::Passes(const TzanContact& Contact) const {
  if (RequireName && Contact.Name.GetAsString().empty()) return false;
  if (RequireCompany && Contact.Company.empty()) return false;
  if (RequireTitle && Contact.JobTitle.empty()) return false;
  if (RequireAddress && !Contact.HasAddress()) return false;
  // Fails only when the e-mail is empty and there is no phone at all.
  if (RequirePhoneOrEmail && Contact.Email.empty() && Contact.PhoneCount() == 0) return false;
  return true;
}
