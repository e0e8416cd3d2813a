#pragma once
// The normaliser engine: one field normaliser per option group, loaded from a scheme, walking a
// contact field by field and handing each text to the normaliser that rewrites it. The exporter
// runs it over every contact of an export, the scheme editor over its preview samples and the
// capture program over captured contacts.
//
// A normaliser keeps the choices of the last scheme loaded as copies: changing the scheme
// afterwards changes nothing until LoadScheme runs again. A fresh normaliser holds "Do nothing"
// everywhere and leaves every field as it was. One thread at a time.

#include <string>

#include "components/contacts/zanNormalizeSettings.h"
#include "platform/classes.h"

class TNormalizerScheme;
class TkvrContact;
class TkvrPhone;
class TkvrAddress;
class TixoParserName;

class TNormalizer : public TComponent {
public:
  // The eight field normalisers are components of the normaliser.
  explicit TNormalizer(TComponent* AOwner = nullptr);

  // Every option of every group takes the scheme's choice id; options the scheme does not set
  // take 0. Callers pass the disabled scheme rather than none.
  void LoadScheme(const TNormalizerScheme& Scheme);

  // Company name, web addresses, addresses, phones, name and job title, in that order. E-mail
  // addresses, department, venues, custom and extended fields are not touched.
  virtual void NormalizeContact(TkvrContact& Contact);

  // Text operations, each rewriting its text in place.
  void NormalizeCompanyName(std::string& Text) const;
  void NormalizeURL(std::string& Text) const;
  void NormalizeCity(std::string& Text) const;
  void NormalizeStateProvince(std::string& Text) const;
  void NormalizeJobTitle(std::string& Text) const;
  // A full-name text split into its parts, normalised and joined again.
  void NormalizePersonNameText(std::string& Text) const;
  // Both lines together: the second may move into the first or be dropped.
  void NormalizeStreetLines(std::string& Line1, std::string& Line2) const;
  // The phone text as a phone of that kind (kinds outside 0..6 count as 0).
  void NormalizePhoneText(std::string& Text, int PhoneKind) const;

  // Record operations.
  void NormalizeName(TixoParserName& Name) const;
  void NormalizePhone(TkvrPhone& Phone) const;
  // City, state, then both street lines; postal code, country and tag are not touched.
  void NormalizeAddress(TkvrAddress& Address) const;

  // The capture program's entry points, on its loose fields.
  void NormalizeAddressParts(std::string& Line1, std::string& Line2, std::string& City, std::string& State,
                             std::string& PostalCode, std::string& Country) const;
  void NormalizeNameParts(std::string& Prefix, std::string& First, std::string& Middle, std::string& Last,
                          std::string& Suffix) const;

  TCompanyNameNormalizerSettings* CompanyNameNormalizer() const { return FCompanyName; }
  TURLNormalizer* URLNormalizer() const { return FURL; }
  TNameNormalizer* NameNormalizer() const { return FName; }
  TStateProvinceNormalizerSettings* StateProvinceNormalizer() const { return FStateProvince; }
  TCityNormalizer* CityNormalizer() const { return FCity; }
  TPhoneNormalizer* PhoneNormalizer() const { return FPhone; }
  TJobTitleNormalizerSettings* JobTitleNormalizer() const { return FJobTitle; }
  TStreetLineNormalizer* StreetLineNormalizer() const { return FStreetLine; }

private:
  // Owned by the normaliser as its components.
  TCompanyNameNormalizerSettings* FCompanyName;
  TURLNormalizer* FURL;
  TNameNormalizer* FName;
  TStateProvinceNormalizerSettings* FStateProvince;
  TCityNormalizer* FCity;
  TPhoneNormalizer* FPhone;
  TJobTitleNormalizerSettings* FJobTitle;
  TStreetLineNormalizer* FStreetLine;
};
