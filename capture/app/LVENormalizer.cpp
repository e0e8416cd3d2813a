/*
 * Loads the selected scheme, or the scheme list's disabled scheme when none is selected, into one
 * normaliser, then runs it in place over each field group of each captured contact.
 */
#include "capture/app/LVENormalizer.h"

#include <string>

#include "capture/app/Normalization.h"
#include "components/records/zanContact.h"
#include "components/contacts/zanNormalizerScheme.h"
#include "components/contacts/zanNormalizerSchemeList.h"

void TLumivoxNormalizer::NormalizeCapturedContact(TzanContact& Contact) const {
  NormalizeCompanyName(Contact.Company);

  // Pre, middle and suffix go through local copies because the suffix is reached only through a
  // getter and setter; first and last are passed directly.
  std::string pre = Contact.Name.Pre, middle = Contact.Name.Middle, suffix = Contact.Name.GetSuffix();
  NormalizeNameParts(pre, Contact.Name.First, middle, Contact.Name.Last, suffix);
  Contact.Name.Pre = std::move(pre);
  Contact.Name.Middle = std::move(middle);
  Contact.Name.SetSuffix(suffix);

  if (!Contact.JobTitle.empty()) NormalizeJobTitle(Contact.JobTitle);

  NormalizeAddressParts(Contact.Address1, Contact.Address2, Contact.City, Contact.State, Contact.Zip,
                        Contact.Country);

  if (!Contact.Website.empty()) NormalizeURL(Contact.Website);

  // Each phone's text is read, normalised by its own type and written back by index.
  for (int i = 0; i < Contact.PhoneCount(); ++i) {
    std::string text = Contact.GetPhoneText(i);
    NormalizePhoneText(text, Contact.GetPhoneType(i));
    Contact.SetPhoneText(i, text);
  }
}

void NormalizeCapturedContacts(TzanContactList& Contacts) {
  TLumivoxNormalizerSettings* settings = GetLumivoxNormalizerSettings();
  const TNormalizerScheme* scheme = settings->Scheme();
  if (!scheme) scheme = settings->SchemeList()->DisabledScheme();
  TLumivoxNormalizer normalizer;
  normalizer.LoadScheme(*scheme);
  for (int i = 0; i < Contacts.Count(); ++i) normalizer.NormalizeCapturedContact(*Contacts.Items(i));
}
