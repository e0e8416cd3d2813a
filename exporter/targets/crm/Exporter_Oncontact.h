#pragma once
// The exporter of target 55: rows straight into the OnContact database. One oncd_company row
// per company, one oncd_contact row per person, a link row from a person to its company, and
// the detail rows under both (addresses, phones, e-mail and web addresses, notes, and the
// campaigns, sources, lists and users chosen in the wizard).
//
// It only inserts. A company that only refers to an existing one, or that carries no address,
// phone or e-mail address, is looked up by its upper-cased name first and reused when found.
// In corporate mode the first address is also written onto the company or person row.
//
// Every row is posted on its own and nothing is rolled back: what was written before a failure
// stays. A row that fails is dropped from its table's pending state, so the pooled table never
// tries it again.

#include <cstdint>
#include <string>
#include <vector>

#include "exporter/core/XELTExporterBase.h"
#include "exporter/targets/crm/Tova_Oncontact.h"

class IXELT1Adapter_Contact;
class IXELT1Adapter_Phone;
class IXELT1Adapter_AddressList;
class IXELT1Adapter_PhoneList;
class IXELT1Adapter_EmailList;

namespace ado {
class TADOTable;
}

class TOncontactExporter : public TXELT1_ExporterBase {
public:
  TOncontactExporter();
  ~TOncontactExporter() override;

  // Connects through the pool, checks the login and the export right, and takes the stored
  // selections that OnContact still holds.
  void BeginExport() override;
  // BeginExport talks only to the database server and asks nothing of the user, so it runs on a
  // worker while the main thread serves.
  bool CanBeginThreaded() override { return true; }
  // Frees the selection lists; the database stays in the pool.
  void Cleanup() override;
  // Companies with their people first, then the people without a company.
  void Export() override;

  // ---- Value rules ----

  // The soundex code of Text: its first character (letters upper-cased), then up to Length - 1
  // digits, padded with "0" to Length; empty for an empty text.
  static std::string SoundexCode(const std::string& Text, int Length);
  // The soundex code, or Length times "0" for an empty text.
  static std::string PaddedSoundex(const std::string& Text, int Length);
  // A list selection entry: the list code alone, or list code ":" subgroup code.
  static void SplitListCode(const std::string& Entry, std::string& ListCode, std::string& SubgroupCode);
  // The salutation code of a name prefix: upper-cased, blanks collapsed, letters and spaces
  // only; empty when OnContact lacks that code.
  std::string SalutationCode(const std::string& Prefix) const;
  // State to its standard text, Country to OnContact's country code (empty when none).
  void NormalizeStateCountry(std::string& State, std::string& Country) const;
  // The parts of a phone as OnContact keeps them; the type code falls back to a type that
  // OnContact holds, or is empty.
  void SplitPhone(IXELT1Adapter_Phone* Phone, bool IsCompany, std::string& TypeCode, std::string& Extension,
                  std::string& Number, std::string& AreaCode, std::string& CountryPrefix) const;

  // The pooled database; not owned.
  TOnContactDatabase* Database = nullptr;
  std::string ServerName;
  std::string DatabaseName;
  std::string LoginUser;
  int32_t Position = 0;
  std::string CompanyTypeCode;
  std::vector<std::string> SelectedCampaigns;
  std::vector<std::string> SelectedUsers;
  std::vector<std::string> SelectedSources;
  std::vector<std::string> SelectedListCodes;
  std::string PrimaryUserCode;
  bool CorporateMode = false;

private:
  enum TOncCodeKind { okCampaign, okSource, okList, okUser };

  void ExportCompany(IXELT1Adapter_Contact* Company, std::string& CompanyId);
  bool FindCompany(IXELT1Adapter_Contact* Company, std::string& CompanyId, double Now);
  void ExportPerson(const std::string& CompanyId, IXELT1Adapter_Contact* Person, std::string& ContactId);

  void ExportAddresses(IXELT1Adapter_AddressList* Addresses, ado::TADOTable* Table, const std::string& IdColumn,
                       const std::string& ParentColumn, const std::string& ParentId, double Now);
  void CopyMainAddress(IXELT1Adapter_AddressList* Addresses, ado::TADOTable* MainTable);
  void ExportPhones(IXELT1Adapter_PhoneList* Phones, bool IsCompany, ado::TADOTable* Table,
                    const std::string& IdColumn, const std::string& ParentColumn, const std::string& ParentId,
                    double Now);
  void ExportEmails(IXELT1Adapter_EmailList* Emails, ado::TADOTable* Table, const std::string& IdColumn,
                    const std::string& ParentColumn, const std::string& ParentId, double Now);
  void ExportWebAddress(const std::string& Url, ado::TADOTable* Table, const std::string& IdColumn,
                        const std::string& ParentColumn, const std::string& ParentId, double Now,
                        bool CheckExisting);
  void ExportNote(const std::string& Text, ado::TADOTable* Table, const std::string& ParentColumn,
                  const std::string& ParentId, double Now);
  void ExportCampaignRows(ado::TADOTable* Table, const std::string& IdColumn, const std::string& ParentColumn,
                          const std::string& ParentId, double Now);
  void ExportSourceRows(ado::TADOTable* Table, const std::string& IdColumn, const std::string& ParentColumn,
                        const std::string& ParentId, double Now);
  void ExportListRows(ado::TADOTable* Table, const std::string& IdColumn, const std::string& ParentColumn,
                      const std::string& ParentId, double Now);
  void ExportUserRows(ado::TADOTable* Table, const std::string& IdColumn, const std::string& ParentColumn,
                      const std::string& ParentId, double Now);
  void ExportCodeRows(TOncCodeKind Kind, const std::vector<std::string>& List, ado::TADOTable* Table,
                      const std::string& IdColumn, const std::string& ParentColumn, const std::string& ParentId,
                      double Now);

  void StampRow(ado::TADOTable* Table, double Now);
  static void SetIfNotEmpty(ado::TADOTable* Table, const std::string& Column, const std::string& Text);
  static void SetSoundexColumn(ado::TADOTable* Table, const std::string& ColumnName, const std::string& Text);
  void ReportProgress();
};
