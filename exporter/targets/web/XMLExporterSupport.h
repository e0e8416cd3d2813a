#pragma once
// One company or person gathered for an XML import file: its addresses, e-mails and phones by
// index, and its single texts. Lists grow on demand, so a value for index i may come before
// any value for a lower index; the gaps hold empty texts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TExportRecord1 {
public:
  virtual ~TExportRecord1() = default;

  // Grows the address count to i + 1 when it is lower, padding all six lists.
  void EnsureAddress(int32_t i);
  // Pads the e-mail list until it has an entry i.
  void EnsureEmail(int32_t i);
  // Appends a phone to the three phone lists, after the phones added before.
  void AddPhone(std::string_view Number, std::string_view Extension, std::string_view Kind);

  std::vector<std::string> AddressLine1, AddressLine2, AddressCity, AddressState, AddressZip, AddressCountry;
  std::vector<std::string> Emails;
  std::vector<std::string> PhoneNumbers, PhoneExtensions, PhoneKinds;
  int32_t AddressCount = 0;
  int32_t PhoneCount = 0;
  std::string CompanyName, NamePrefix, FirstName, MiddleName, LastName, NameSuffix;
  std::string JobTitle, Department, Website, Notes, Biography, SICCode;
};
