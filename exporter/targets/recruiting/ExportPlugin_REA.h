#pragma once
// Target 85, REA: the plug-in that writes every company of the contact tree into company_info
// and every person into contact_info of the REA database, each with its row in address_info.
// A record the session's look-ups find is updated only where the export adds something; any
// other record becomes a new row of the user and the chosen team. Rows are posted one by one
// as their values are set: a failure leaves the rows posted before it.
//
// Addresses are compared before they are written: the same, the stored one more complete, the
// new one completing the stored one, or different (codes 1, 2, 3, 0). A completing address
// updates the stored row; a different one gets a row of its own for a person and only fills the
// blank columns of a company's row.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/XELTExportPlugins.h"
#include "exporter/targets/recruiting/Tova_REA.h"

class TkvrContact;
class TLogWriter;
class TdmREATables;

// The plug-in's record: the REA key written for it in this export (empty before), and the six
// flags of its UserTags.
class TREAExporterContact : public TTovaContact {
public:
  std::string RecordKey;
  bool Investor = false;
  bool Agent = false;
  bool Personal = false;
  bool Tenant = false;
  bool Vendor = false;
  bool Prospect = false;
};

// Sets the six flags from the comma-separated words of UserTags (case ignored); an empty
// UserTags leaves them as they are.
void ParseREATags(TREAExporterContact& Record);

// An address as written or read (Street empty), or its comparison forms.
class TAddressNode : public TObject {
public:
  std::string Line1, Line2, City, State, Zip, CountryKey, Company, Street;
};

// Address comparison codes.
inline constexpr int REAAddressDifferent = 0;
inline constexpr int REAAddressSame = 1;
inline constexpr int REAAddressStoredMore = 2;
inline constexpr int REAAddressNewCompletes = 3;

// Lines, state and zip with blanks collapsed and lower-cased; the street as both lines; city
// and company as lower-cased letters and digits.
std::unique_ptr<TAddressNode> NormalizeAddressNode(const TAddressNode& Raw);
// Equal zips, or the same five digits where only one side carries a ZIP+4 extension
// (Direction -1 the new one, 1 the stored one).
bool CompareZipCodes(const std::string& New, const std::string& Stored, int& Direction);
// The comparison code of the two addresses; Merged gets the stored values completed by the new
// ones.
int MergeAddresses(const TAddressNode& NewRaw, const TAddressNode& NewNorm, const TAddressNode& StoredRaw,
                   const TAddressNode& StoredNorm, TAddressNode& Merged);
// The first address's country; without one, the country of a state or province recognised in
// its state ("USA", "Canada", "Mexico"); else empty.
std::string GetContactCountryText(const TkvrContact& Record);
// The text for the two-character state column: a text of up to two characters as it stands, a
// recognised state or province as its code. False, Column empty, for a longer text that is
// neither: it is not cut into a wrong code.
bool REAStateColumnValue(const std::string& State, std::string& Column);

// "(ddd) ddd-dddd" for ten digits (or eleven starting with 1), "ddd-dddd" for seven, with
// " x" and the extension behind; false for any other count of digits.
bool FormatREAPhone(std::string_view Text, std::string& Out);

struct TREAPhones {
  std::string Work, Fax, Home, Mobile;
};
// Work: the first phone that is not a fax; Fax, Home, Mobile: the first of their kind; each
// formatted, empty when missing or not a number REA takes.
TREAPhones GetREAPhones(const TkvrContact& Record);

class TREAExportPlugin : public TExportPluginBase {
public:
  TREAExportPlugin();
  ~TREAExportPlugin() override;

  TTovaContactClass ContactClass() override;
  // Also logs "ERROR: (<class>) <message>".
  void ExportError(const std::string& ClassName, const std::string& Message) override;
  // Takes the configured team (logging in when needed), checks its right to add and opens the
  // session.
  void BeginExport() override;
  // The login waits for the database server and asks nothing of the user: on a worker while the
  // main thread serves.
  bool CanBeginThreaded() override { return true; }
  void FinishExport() override;
  // Every company followed by its people, one record after the other.
  void Execute() override;

  // ---- records ----
  void ExportRecord(TREAExporterContact& Record);
  void ExportCompany(TREAExporterContact& Record);
  std::string WriteCompany(TREAExporterContact& Record);
  void WriteCompanyFlags(const TREAExporterContact& Record, bool Force, bool& Changed);
  void WritePersonFlags(const TREAExporterContact& Record, bool Force, bool& Changed);
  void ExportPerson(TREAExporterContact& Record);
  void WritePersonFields(const TREAExporterContact& Record, bool& Changed);
  void UpdatePersonAddresses(const TREAExporterContact& Record, const std::string& ContactKey,
                             const std::string& CompanyName);
  void LinkCompanyAddress(const TREAExporterContact& Record, bool& CompanyChanged, std::string& AddressKey,
                          std::string& CompanyKey, const std::string& CompanyName);
  std::string CopyCompany(const std::string& OldKey, const std::string& OrganizationId,
                          const std::string& AddressKey);

  // ---- addresses ----
  bool ResolveCountryKey(const std::string& CountryText, std::string& Key) const;
  // The current address_info row.
  std::unique_ptr<TAddressNode> ReadAddressRow();
  int CompareAddress(const std::string& Company, const TkvrContact& Record, const TAddressNode& Stored,
                     TAddressNode& Merged) const;
  // The first of the person's own address rows that the record's address matches (code 1, 2
  // or 3, AddressKey its key, Merged its merge); 0 when none does.
  int FindMatchingAddress(const std::string& ContactKey, const std::string& Company, std::string& AddressKey,
                          TAddressNode& Merged, const TkvrContact& Record);
  // True when a new address row was inserted (AddressKey its key).
  bool WriteAddress(bool IsCompany, std::string& AddressKey, const TkvrContact& Record, const std::string& Company,
                    const std::string& ContactKey);
  // The current address_info row takes the merged values.
  void UpdateAddressRow(const TAddressNode& Merged);
  void SetAddressTimeZone(const std::string& CountryKey, const std::string& Zip);

  TREAExportConfiguration* Configuration = nullptr;
  TREAUserTeamConnection* Team = nullptr;
  std::unique_ptr<TExportSession> Session;
  TdmREATables* Tables = nullptr;
  TLogWriter* Log = nullptr;
  // The copy made of an address-less company in this export, by the company's key: its later
  // people move to the same copy.
  std::map<std::string, std::string> CopiedCompanies;

private:
  double FNow = 0;
  // The state of an address as its column takes it; logs a state that cannot be written.
  std::string StateForRow(const std::string& State, const std::string& AddressKey);
};
