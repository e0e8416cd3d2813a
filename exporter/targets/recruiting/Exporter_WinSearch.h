#pragma once
// Target 57, WinSearch Desktop: every company goes into the WinSearch table COMPANY and every
// person into PERSONS, with their e-mail addresses, phone numbers, caller-id rows, the rows of
// the required user-defined fields and the person's résumé text. Whether a record already
// exists is decided by name; the setting DuplicateAction says what then happens: a further row
// marked "Duplicate", nothing (the stored row's id is used), or the stored row overwritten.
//
// An overwritten row keeps what WinSearch holds where the contact has nothing to say: the rates,
// margins, salaries, sales and staff counts, the travel, relocation, contact and verified
// choices, who created it and when, and the values of its required user-defined fields.
//
// Rows are posted one by one as they are written; there is no transaction, so an error ends the
// export with the rows posted before it kept.

#include <cstdint>
#include <string>
#include <string_view>

#include "exporter/core/XELTExporterBase.h"
#include "exporter/targets/recruiting/Tova_WinSearch.h"

namespace ado {
class TADOTable;
}
class IXELT1Adapter_Contact;
class IXELT1Adapter_Phone;

// An amount of money from a free text: "thousand", "million" and "billion" multiply when the text
// holds them in small letters; the first "$", every "," and then a "$" that starts the text are
// dropped, and no other "$" ("$$5" reads, "$$$5" and "1$2$" do not); the rest must be a decimal
// number above 0 with nothing after it (so "12 million", with its blank left behind, does not
// read). False for an empty or unreadable text, value then 0.
bool ParseMoneyAmount(std::string_view Text, double& Value);

// The parts of a phone as WinSearch stores them.
struct TWinSearchPhoneParts {
  std::string Country;
  int32_t NumberType = 2;
  std::string Description;
  std::string Extension;
  std::string LocalNumber;
  std::string AreaCode;
};
// The phone's kind gives the number type and description; its text is split into number and
// extension, then into country, area code and local number.
TWinSearchPhoneParts SplitWinSearchPhone(IXELT1Adapter_Phone* Phone);

class TWinSearchExporter : public TXELT1_ExporterBase {
public:
  // What DuplicateAction says for an existing record.
  enum TDuplicateAction { daNone = 0, daSkip = 1, daOverwrite = 2 };

  // The settings, the database (a failure to connect is the one message of a failed connect)
  // and the user's default person values.
  void BeginExport() override;
  // BeginExport signs in to the database server and asks nothing of the user: on a worker while
  // the main thread serves.
  bool CanBeginThreaded() override { return true; }
  void Cleanup() override;
  // The companies with their people, then the people without a company.
  void Export() override;

  void ExportCompany(IXELT1Adapter_Contact* Company, std::string& CompanyId);
  // CompanyId empty and Company null for a person without a company.
  void ExportPerson(const std::string& CompanyId, IXELT1Adapter_Contact* Person, std::string& PersonId,
                    IXELT1Adapter_Contact* Company);
  void WritePhones(IXELT1Adapter_Contact* Contact, const std::string& EntityType, bool CheckExisting,
                   const std::string& CallerName, const std::string& EntityId);
  void WriteEmails(IXELT1Adapter_Contact* Person, const std::string& EntityType, bool CheckExisting,
                   const std::string& EntityId);
  void WriteRequiredUDFs(IXELT1Adapter_Contact* Contact, const TWinSearchUDFList& Fields, int32_t Category,
                         const std::string& EntityId, const std::string& EntityType);
  void AppendResumeText(const std::string& Text, const std::string& EntityId);
  void AddCallerId(const std::string& EntityId, const std::string& EntityType, const std::string& CallerName,
                   const std::string& Number);
  // The user as creator, updater and staff member, today as both dates; a row being edited
  // keeps who created it and when.
  void StampRecord(ado::TADOTable* Table);

  // The contact's "Revenue" as money, 0 when it does not read.
  static double GetAnnualSales(IXELT1Adapter_Contact* Company);
  // The first whole number of the contact's "Employees", 0 when there is none.
  static int32_t GetEmployeeCount(IXELT1Adapter_Contact* Company);

  std::string Server;
  std::string DatabaseName;
  std::string User;  // upper-cased
  int32_t Category = 1;
  std::string PersonStatus;
  std::string PersonSource;
  std::string PersonClass;
  std::string CompanyStatus;
  TDuplicateAction DuplicateAction = daSkip;
  TWinSearchDatabase* Database = nullptr;                  // the cache's
  TWinSearchDefaultPersonValues* DefaultValues = nullptr;  // the database's
  int32_t RowCounter = 0;

private:
  // The first address (and the company's as COMADDRESS_1 ... when CompanyAddress is set) and
  // the notes.
  void WriteAddressesAndNotes(ado::TADOTable* Table, IXELT1Adapter_Contact* Contact,
                              IXELT1Adapter_Contact* CompanyAddress);
};
