#pragma once
// The exporter bases that turn one export's contacts into rows of cells, one cell per column
// of the target's column list:
// - TTupleExporterBase flattens a contact, as the adapters show it, into a TContactTuple of
//   texts named after the exporter field ids, and counts it as a company or a person;
// - TCustomGridExporterBase walks companies with their people after each, lets a person's row
//   inherit its company's values and picks the cells; targets only decide how rows are written;
// - TGenericRowBasedExporter does the same directly on the contact tree, without tuples.
//
// Export runs on the stage thread; BeginExport (with LoadSettings) and Cleanup on the main one.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTExporterBase.h"
#include "exporter/targets/files/ExportGridColumns.h"

// The string-enumeration values of the targets' Destination settings, registered by
// InitExporterGridBase at start-up.
extern TStringEnum* seDestinationFile;
extern TStringEnum* seDestinationTextFile;
extern TStringEnum* seDestinationClipboard;
// Start-up step of this unit: registers "File", "Text File" and "Clipboard".
void InitExporterGridBase();

inline constexpr int TupleMaxPhones = 8;

// One contact flattened into texts.
class TContactTuple : public TObject {
public:
  std::string RecordType, Position;
  std::string FullName, NamePrefix, FirstName, MiddleName, LastName, NameSuffix;
  std::string CompanyName, Title, Department;
  std::string Email, Email2;
  std::string Address, AddressLine1, AddressLine2, City, State, ZipCode, Country;
  std::string Address2, Address2Line1, Address2Line2, City2, State2, ZipCode2, Country2;
  std::string Phone, Phone2, Phone3, HomePhone, Fax, CellPhone, Pager, VoiceMail, WorkPhone;
  std::string Phones[TupleMaxPhones];
  int32_t PhoneTypes[TupleMaxPhones] = {};
  int32_t PhoneCount = 0;
  std::string Website, Context, Notes, Biography, User1, User2, User3, User4, SIC, SourceURL;
  std::string CompanyAddress, CompanyAddressLine1, CompanyAddressLine2, CompanyCity, CompanyState,
      CompanyZipCode, CompanyCountry, CompanyWebsite, CompanyPhone, CompanyFax;

  // A person's row takes its company's Company* columns (address, web site, phone, fax) whole.
  void TakeCompanyColumns(const TContactTuple& Company);
};

class TTupleExporterBase : public TXELT1_ExporterBase {
public:
  // The identity here.
  virtual std::string TransformValue(std::string_view Value);
  // Fills Tuple from Contact and adds one to the company or the person count: a company when
  // it has a company name and no full name.
  virtual void FillTuple(IXELT1Adapter_Contact* Contact, TContactTuple& Tuple);
};

class TCustomGridExporterBase : public TTupleExporterBase {
public:
  // The column list (custom columns as AllowsCustomFields answers), LoadSettings, the cells.
  void BeginExport() override;
  void Cleanup() override;
  // Stage 1, StartOutput, the header row when headers are on, then each top-level contact
  // (unless it is reference-only, or a company with people while companies are off) followed
  // by its people, asking after each top-level contact whether to go on; FinishOutput at the
  // end, also after a stop.
  void Export() override;

  virtual void StartOutput() {}
  virtual void WriteHeaderRow() {}
  virtual void FinishOutput() {}
  // Writes Cells, one per column, line breaks already made spaces.
  virtual void WriteRow() {}
  // Sets WriteHeaders, ExportCompanies and the columns from the target's settings. Empty.
  virtual void LoadSettings() {}
  virtual bool AllowsCustomFields() { return true; }

  void SetLayoutText(std::string_view Text);
  // Fills Tuple for Contact, with the company's values where the person has none and always
  // the company fields of CompanyTuple, then Cells. Company and CompanyTuple may be null.
  void FillRow(IXELT1Adapter_Contact* Contact, IXELT1Adapter_Contact* Company, const TContactTuple* CompanyTuple,
               TContactTuple& Tuple);

  std::unique_ptr<TExportGridColumnList> Columns;
  std::vector<std::string> Cells;
  bool WriteHeaders = true;
  bool ExportCompanies = true;

protected:
  int32_t FProgressPosition = 0;
};

// The record class the row-based exporter has the tree create; it adds nothing.
class TGenericRowBasedContact : public TTovaContact {};

class TGenericRowBasedExporter : public TExporterBase {
public:
  void BeginExport() override;
  void Cleanup() override;
  // Makes the tree create TGenericRowBasedContact records, then keeps it.
  void SetContactTree(TTovaContactTree* Tree) override;
  // Each record of the tree in insertion order, skipping reference-only ones and companies
  // with people while companies are off; asks after each whether to go on.
  void Export() override;

  virtual void StartOutput() {}
  virtual void WriteHeaderRow() {}
  virtual void FinishOutput(bool Cancelled) { (void)Cancelled; }
  virtual void WriteRow(TTovaContact* Contact, int32_t RowIndex) {
    (void)Contact;
    (void)RowIndex;
  }
  virtual void LoadSettings() {}
  virtual bool AllowsCustomFields() { return true; }

  void SetLayoutText(std::string_view Text);
  // The record's text for the column: its custom field of that name, or its field by id.
  static std::string CellValue(const TTovaContact* Contact, const TExportGridColumn* Column);

  std::unique_ptr<TExportGridColumnList> Columns;
  bool WriteHeaders = true;
  bool ExportCompanies = true;
};
