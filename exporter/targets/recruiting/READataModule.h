#pragma once
// The three REA tables an export writes, each read whole when opened: contact_info,
// company_info and address_info. Their columns are declared here; a table that lacks one of
// them cannot be opened ("Field 'name' not found"), so the export stops before it writes.

#include <memory>
#include <string>
#include <vector>

#include "platform/ado/dataset.h"

namespace ado {
class Connection;
}

// One declared column: its name, and for text columns the length written values are cut to
// (0 for the other kinds).
struct TREADeclaredField {
  std::string Name;
  int Length;
};

class TdmREATables {
public:
  TdmREATables();
  ~TdmREATables();
  TdmREATables(const TdmREATables&) = delete;
  TdmREATables& operator=(const TdmREATables&) = delete;

  // Sets the connection of the three tables and opens them, contacts, companies, addresses.
  void Open(ado::Connection* Connection);

  ado::TADOTable tblContactInfo;
  ado::TADOTable tblCompanyInfo;
  ado::TADOTable tblAddressInfo;

  static const std::vector<TREADeclaredField>& ContactInfoFields();
  static const std::vector<TREADeclaredField>& CompanyInfoFields();
  static const std::vector<TREADeclaredField>& AddressInfoFields();
};
