#pragma once
// Target 20, Orvant: the exported companies go into the plan the settings name. Orvant 2 gets
// one row per company in its plans' company table; Orvant 3 one company row per company and,
// on request, one contact row per person (with a biography row when the person has one). With
// MergeDuplicateCompanies on, companies and people already in the plan are found again (the
// duplicate tracker) and only their empty columns are filled. A running Orvant is told to
// reload at the end, also after a cancel.

#include <cstdint>
#include <memory>
#include <string>

#include "components/base/containers/kvrHashMaps.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTExporterBase.h"
#include "exporter/targets/recruiting/Tova_Orvant.h"

// ---- The duplicate tracker ----

// A person already known under a company; the entries of one name form a chain.
class TContactInventoryEntry : public TObject {
public:
  int32_t Id = 0;
  std::string EmailKey;  // may be empty
  std::unique_ptr<TContactInventoryEntry> Next;
};

// The companies of the plan by website key and by name key; the first DBID of a key stays.
class TOrvantCompanyInventory : public TObject {
public:
  TOrvantCompanyInventory();
  void Add(const std::string& Name, const std::string& Website, int32_t Id);
  // By website key first, then by name key.
  bool Find(const std::string& Name, const std::string& Website, int32_t& Id) const;
  // The website without protocol, without a leading "www." of the host and without the slash
  // after a host that has no path, lower-cased.
  std::string WebsiteKey(const std::string& Website) const;

  TStringToIntHash ByWebsite;
  TStringToIntHash ByName;
  TURLNormalizerSettings UrlSettings;
};

// The people known under each company, by company and name, each name a chain of entries.
class TOrvantContactInventory : public TObject {
public:
  // Recorded only when both names are given; appended at the end of the name's chain.
  void Add(int32_t CompanyId, int32_t Id, const std::string& Email, const std::string& LastName,
           const std::string& FirstName);
  // Without a usable e-mail: the first entry with an e-mail key, else the chain's first. With one:
  // the entry of that e-mail, else the first entry without an e-mail, else none.
  bool Find(int32_t CompanyId, const std::string& FirstName, int32_t& Id, const std::string& Email,
            const std::string& LastName) const;

  TStringToObjectHash Chains;
};

class TDuplicateTracker : public TObject {
public:
  TOrvantCompanyInventory Companies;
  TOrvantContactInventory Contacts;
};

// The keys, lower-cased in the letters A to Z only.
std::string OrvantLowerAscii(std::string Text);
// Blanks at the ends removed and inner runs collapsed; lower-cased.
std::string OrvantNameKey(const std::string& Name);
// Empty (none) when either name is empty; else "first last" trimmed, lower-cased.
std::string OrvantPersonKey(const std::string& FirstName, const std::string& LastName);
// "<company DBID>:<person key>".
std::string OrvantCompanyScopedKey(int32_t CompanyId, const std::string& PersonKey);
// Empty (none) without "@"; else the trimmed e-mail, lower-cased.
std::string OrvantEmailKey(const std::string& Email);

// ---- The exporter ----

class TVelmoraPlanExporter : public TXELT1_ExporterBase {
public:
  TVelmoraPlanExporter();
  ~TVelmoraPlanExporter() override;

  // The connector on the settings, opened (its messages end the export).
  void BeginExport() override;
  // BeginExport reads the registry and opens the plan's table files, which another program may
  // hold: on a worker while the main thread serves.
  bool CanBeginThreaded() override { return true; }
  void Cleanup() override;
  void Export() override;

  // The company's website, or the most frequent one of its people; simplified.
  static std::string CompanyWebsite(IXELT1Adapter_Contact* Company);
  // Without "http:", "https:", "//", a trailing "/" and, when no "/" is left, a leading "www.".
  static std::string SimplifyWebsite(const std::string& Website);
  // The address as the plan stores it; false when there is none.
  static bool FormatAddress(IXELT1Adapter_Address* Address, std::string& Street, std::string& Country,
                            std::string& Zip, std::string& State, std::string& City);
  // The full text of the first phone of kind Default or Work; empty when none.
  static std::string FirstCompanyPhone(IXELT1Adapter_Contact* Company);
  static std::string KeepDigits(const std::string& Text);

  void ExportToPlanTable();
  void ExportToVersion3();
  void LoadCompanyInventory();
  void LoadContactInventory(int32_t CompanyId);
  // The DBID of the company row written for the contact; none writes the placeholder company.
  int32_t WriteCompany(IXELT1Adapter_Contact* Contact, bool& Existing);
  int32_t WritePerson(IXELT1Adapter_Contact* Contact, int32_t CompanyId, bool& Existing);
  int32_t WriteBiography(const std::string& FullName, const std::string& Biography, int32_t CompanyId,
                         bool Existing);
  void SetCompanyColumn(const std::string& Column, const std::string& Value);
  void SetExtendedColumn(IXELT1Adapter_Contact* Contact, const std::string& Field, const std::string& Column);
  void SetPersonColumn(const std::string& Column, const std::string& Value, bool Existing);
  void SetPhoneColumns(const std::string& NumberColumn, const std::string& TypeColumn, const std::string& Number,
                       const std::string& Type, bool Existing);

  std::unique_ptr<TOrvantExportConnector, TConnectorFree> Connector;
  bool ExportContacts = false;
  bool MergeDuplicateCompanies = false;
  std::unique_ptr<TDuplicateTracker> Tracker;  // only inside one Orvant 3 export

private:
  bool FStopped = false;
  localdb::TAdsTable* FTable = nullptr;  // the table whose row is being written
};

inline constexpr char OrvantNoCompanyName[] = "[No Company Name]";
