/*
 * Keeps one field normaliser per option group, fills their options from a scheme and routes each
 * contact field or loose text to the normaliser for its kind. LoadScheme must run first for a
 * scheme's choices to apply. The text operations replace their argument with the normaliser's
 * result. The record and parts operations pass a record through, or fill a temporary one and copy
 * the results back out.
 */
#include "components/contacts/zanNormalizer.h"

#include "components/records/ixoParserTypes.h"
#include "components/base/text/zanPhoneTypes.h"
#include "components/contacts/kvrContact.h"
#include "components/contacts/zanNormalizerScheme.h"

namespace {

// Each option of a group: its key is the group name, a period and the option's name.
template <class TSettings>
void LoadGroup(TSettings& Settings, const TNormalizerScheme& Scheme) {
  // The key is the group name, a period and the option name, so the URL group's option "WWW" is
  // read as "URL.WWW". Each option entry carries a member pointer, so the chosen id is written
  // straight into that field of Settings.
  const std::string prefix = std::string(TSettings::GroupName) + ".";
  for (const auto& option : TSettings::Options) Settings.*(option.Field) = Scheme.GetChoiceId(prefix + option.Name);
}

}  // namespace

TNormalizer::TNormalizer(TComponent* AOwner)
    : TComponent(AOwner),
      FCompanyName(new TCompanyNameNormalizerSettings(this)),
      FURL(new TURLNormalizer(this)),
      FName(new TNameNormalizer(this)),
      FStateProvince(new TStateProvinceNormalizerSettings(this)),
      FCity(new TCityNormalizer(this)),
      FPhone(new TPhoneNormalizer(this)),
      FJobTitle(new TJobTitleNormalizerSettings(this)),
      FStreetLine(new TStreetLineNormalizer(this)) {}

void TNormalizer::LoadScheme(const TNormalizerScheme& Scheme) {
  LoadGroup<TCompanyNameNormalizerSettings>(*FCompanyName, Scheme);
  LoadGroup<TURLNormalizerSettings>(*FURL, Scheme);
  // For these groups the normaliser class itself supplies GroupName and Options, so its own fields
  // receive the choices.
  LoadGroup<TNameNormalizer>(*FName, Scheme);
  LoadGroup<TStateProvinceNormalizerSettings>(*FStateProvince, Scheme);
  LoadGroup<TCityNormalizer>(*FCity, Scheme);
  LoadGroup<TPhoneNormalizer>(*FPhone, Scheme);
  LoadGroup<TJobTitleNormalizerSettings>(*FJobTitle, Scheme);
  LoadGroup<TStreetLineNormalizer>(*FStreetLine, Scheme);
}

void TNormalizer::NormalizeContact(TkvrContact& Contact) {
  // An empty company name or job title is skipped instead of being passed to its normaliser. The
  // name record is normalised even when it is empty.
  if (!Contact.CompanyName.empty()) NormalizeCompanyName(Contact.CompanyName);
  for (int i = 0; i < Contact.URLCount(); ++i) {
    std::string url = Contact.GetURLAt(i);
    // Empty web addresses are skipped and their slots left unwritten. A non-empty address is
    // copied out, normalised and set back at the same index.
    if (url.empty()) continue;
    NormalizeURL(url);
    Contact.SetURLAt(i, url);
  }
  // Addresses and phones are changed in place through the pointers the contact hands out.
  for (int i = 0; i < Contact.AddressCount(); ++i) NormalizeAddress(*Contact.GetAddress(i));
  for (int i = 0; i < Contact.PhoneCount(); ++i) NormalizePhone(*Contact.GetPhone(i));
  NormalizeName(Contact.Name);
  if (!Contact.JobTitle.empty()) NormalizeJobTitle(Contact.JobTitle);
}

void TNormalizer::NormalizeCompanyName(std::string& Text) const { Text = FCompanyName->NormalizeCompanyName(Text); }

void TNormalizer::NormalizeURL(std::string& Text) const { Text = FURL->Normalize(Text); }

void TNormalizer::NormalizeCity(std::string& Text) const { Text = FCity->Normalize(Text); }

void TNormalizer::NormalizeStateProvince(std::string& Text) const { Text = FStateProvince->Normalize(Text); }

void TNormalizer::NormalizeJobTitle(std::string& Text) const { Text = FJobTitle->NormalizeJobTitle(Text); }

void TNormalizer::NormalizePersonNameText(std::string& Text) const { Text = FName->NormalizeText(Text); }

void TNormalizer::NormalizeStreetLines(std::string& Line1, std::string& Line2) const {
  FStreetLine->NormalizeLines(Line1, Line2);
}

// Wraps the text in a temporary phone so it takes the same route as a contact's phones, then
// copies the rewritten text back.
void TNormalizer::NormalizePhoneText(std::string& Text, int PhoneKind) const {
  TkvrPhone phone;
  phone.SetText(Text);
  // The kind is clamped before the narrowing cast to the phone's uint8_t type.
  phone.PhoneType = static_cast<uint8_t>(ClampPhoneType(PhoneKind));
  NormalizePhone(phone);
  Text = phone.GetText();
}

void TNormalizer::NormalizeName(TixoParserName& Name) const { FName->Normalize(Name); }

void TNormalizer::NormalizePhone(TkvrPhone& Phone) const { Phone.SetText(FPhone->Normalize(Phone.GetText())); }

void TNormalizer::NormalizeAddress(TkvrAddress& Address) const {
  NormalizeCity(Address.City);
  NormalizeStateProvince(Address.State);
  // Line2 is copied out, normalised together with Line1 and then moved back into the address.
  std::string line2 = Address.Line2;
  NormalizeStreetLines(Address.Line1, line2);
  Address.Line2 = std::move(line2);
}

void TNormalizer::NormalizeAddressParts(std::string& Line1, std::string& Line2, std::string& City,
                                        std::string& State, std::string& PostalCode,
                                        std::string& Country) const {
  // A temporary address carries the loose fields through NormalizeAddress. Postal code and country
  // go in and come back as they were, since NormalizeAddress leaves them alone.
  TkvrAddress address;
  address.Line1 = Line1;
  address.Line2 = Line2;
  address.City = City;
  address.State = State;
  address.PostalCode = PostalCode;
  address.Country = Country;
  NormalizeAddress(address);
  Line1 = address.Line1;
  Line2 = address.Line2;
  City = address.City;
  State = address.State;
  PostalCode = address.PostalCode;
  Country = address.Country;
}

void TNormalizer::NormalizeNameParts(std::string& Prefix, std::string& First, std::string& Middle,
                                     std::string& Last, std::string& Suffix) const {
  FName->NormalizePartsWithSuffix(Prefix, First, Middle, Last, Suffix);
}
