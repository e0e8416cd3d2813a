#pragma once
// The export of target 70, the Norvel company report: the exported companies with their people
// and the Tamrin job postings whose company matches theirs, written as a one-sheet workbook.
//
// The base reads the settings into filters (posting date, posting region, minimum people and
// postings per company), reads the postings that pass from Tamrin's JOB table, gives each one to
// the first exported company whose name matches the posting's, drops the companies below the
// minimums and walks the rest through the report hooks. The row-based class turns the hooks
// into rows of seven styled cells; the workbook class writes those rows into the file and opens
// it when asked. People without a company are not part of the report.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exporter/core/MidContactListLayer.h"
#include "exporter/core/XELTExporterBase.h"
#include "exporter/core/zanCompanyNameCompare.h"
#include "exporter/targets/recruiting/Tova_TamrinNorvel.h"

class TXLSSheet;
class TXLSWorkbook;

class TNorvelContactNode : public TMidContactNode {
public:
  std::string CompanyName;
  std::string State;
  std::string Phone;
  std::string City;
  std::string Email;
  // The company's matched postings (company nodes only); the jobs belong to the exporter.
  std::unique_ptr<std::vector<TNorvelJob*>> Postings;
  bool Excluded = false;

  int32_t PeopleCount() const { return Children ? static_cast<int32_t>(Children->size()) : 0; }
  int32_t PostingCount() const { return Postings ? static_cast<int32_t>(Postings->size()) : 0; }
};

// A company name to compare, tagged (in Data) with a report company node or with a job.
class TCompanyMatchNode : public TCompanyNameNode {
public:
  using TCompanyNameNode::TCompanyNameNode;
  VELMORA_NEW_INSTANCE(TCompanyMatchNode)
};

class TTamrinNorvelExporterBase : public TXELT1_ExporterBase {
public:
  TTamrinNorvelExporterBase();
  ~TTamrinNorvelExporterBase() override;

  // The settings and filters, the Tamrin check, PrepareOutput, and the contact list.
  void BeginExport() override;
  // BeginExport checks Tamrin's files and whether the report file can be written, which waits
  // while another program holds it: on a worker while the main thread serves.
  bool CanBeginThreaded() override { return true; }
  void Cleanup() override;
  void Export() override;

  // ---- the report hooks ----
  virtual void PrepareOutput() {}
  virtual void BeginReport() {}
  virtual void EndReport(bool Canceled) { (void)Canceled; }
  virtual void WriteHeader() {}
  virtual void FinishReport() {}
  virtual void BeginCompany(TNorvelContactNode* Company, int32_t Index) = 0;
  virtual void EndCompany(TNorvelContactNode* Company) = 0;
  virtual void BeginPeople(TNorvelContactNode* Company) = 0;
  virtual void EndPeople(TNorvelContactNode* Company) = 0;
  virtual void BeginPostings(TNorvelContactNode* Company) = 0;
  virtual void EndPostings(TNorvelContactNode* Company) = 0;
  virtual void WriteCompany(TNorvelContactNode* Company) = 0;
  virtual void WritePosting(TNorvelContactNode* Company, int32_t Index) = 0;
  virtual void WritePerson(TNorvelContactNode* Company, int32_t Index) = 0;

  // ---- the steps ----
  // "Age: <count> <unit>" (midnight of today less that age; an unknown unit is today) or a date
  // in the user's short format; anything else is no filter.
  void ParseDateFilter();
  // Codes joined by "|", kept once each, letter case ignored.
  void ParseRegionFilter();
  // The first number of each pair; none or a negative one is 0.
  void ParseCountFilters();
  // The reader's filter: the posting's date and region against the active filters.
  void AcceptJob(TObject* Sender, int32_t Context, TNorvelJob* Job, int32_t Index, bool& Accept, bool& Stop);
  // Company name, city and state, e-mail and phone of a node.
  void FillNode(TNorvelContactNode* Node);
  // Reads the postings that pass the filters.
  void LoadJobs();
  void MatchJobsToCompanies();
  // Newest first.
  void SortPostings(TNorvelContactNode* Node);
  void ApplyCountFilters();
  void WriteCompanyBlock(TNorvelContactNode* Company, int32_t Index);

  // True when the region filter holds the code (letter case ignored).
  bool RegionSelected(const std::string& State) const;

  // The settings as copied at the start.
  std::string Filename;
  bool AutoOpen = false;
  std::string DateFilter;
  std::string RegionFilter;
  std::string ContactCountFilter;
  std::string PostingCountFilter;

  bool DateFilterActive = false;
  TNorvelDateTime DateCutoff = 0;
  bool RegionFilterActive = false;
  std::vector<std::string> RegionCodes;  // upper-cased, sorted, each once
  int32_t MinimumContacts = 0;
  int32_t MinimumPostings = 0;

  std::unique_ptr<TMidContactList> ContactList;
  std::unique_ptr<TNorvelJobList> Jobs;
  int32_t Position = 0;

  TTamrinNorvelConfiguration* NorvelConfiguration = nullptr;  // not owned
};

// One cell of the row being made.
class TNorvelCellNode : public TObject {
public:
  std::string Text;
  int32_t Style = 0;
};

// Style bits of a cell.
inline constexpr int32_t NorvelStyleBold = 1;
inline constexpr int32_t NorvelStyleLink = 2;
inline constexpr int32_t NorvelStyleDoubleBottom = 4;
inline constexpr int32_t NorvelStyleThinBottom = 8;  // not with the double one
inline constexpr int32_t NorvelStyleCentered = 16;
inline constexpr int32_t NorvelStyleWrap = 32;

class TTamrinNorvelExporterRowBased : public TTamrinNorvelExporterBase {
public:
  ~TTamrinNorvelExporterRowBased() override;

  void BeginReport() override;
  void EndReport(bool Canceled) override;
  void WriteHeader() override;
  void BeginCompany(TNorvelContactNode* Company, int32_t Index) override;
  void EndCompany(TNorvelContactNode*) override {}
  void BeginPeople(TNorvelContactNode* Company) override;
  void EndPeople(TNorvelContactNode*) override {}
  void BeginPostings(TNorvelContactNode* Company) override;
  void EndPostings(TNorvelContactNode*) override {}
  void WriteCompany(TNorvelContactNode* Company) override;
  void WritePosting(TNorvelContactNode* Company, int32_t Index) override;
  void WritePerson(TNorvelContactNode* Company, int32_t Index) override;

  virtual void SetColumnCount(int32_t Count);
  virtual void ClearColumns();
  virtual void NextRow() {}
  virtual void WriteRow() = 0;

  // An index outside the columns is ignored; empty text with style 0 removes the cell.
  void SetCell(int32_t Index, const std::string& Text, int32_t Style = 0);
  // WriteRow, then the cells are freed (the places stay).
  void FlushRow();
  // FlushRow, then NextRow: one line of the report.
  void EndLine();

  // One place per column, empty or holding its cell.
  std::vector<std::unique_ptr<TNorvelCellNode>> Cells;
};

class TTamrinNorvelExporterXLS : public TTamrinNorvelExporterRowBased {
public:
  TTamrinNorvelExporterXLS();
  ~TTamrinNorvelExporterXLS() override;

  // The generated name when none is set; a file that exists and cannot be written stops here.
  void PrepareOutput() override;
  void BeginReport() override;
  void WriteHeader() override;
  // Widths, save and the shell's "open" unless canceled; the workbook is freed in any case.
  void EndReport(bool Canceled) override;

  void SetColumnCount(int32_t Count) override;
  void ClearColumns() override;
  void NextRow() override { ++RowIndex; }
  void WriteRow() override;

  std::unique_ptr<TXLSWorkbook> Workbook;
  TXLSSheet* Sheet = nullptr;
  int32_t RowIndex = 0;
  // The widest text of each column in pixels; FixedColumnWidth for a column of fixed width.
  std::vector<int32_t> ColumnWidths;
  static constexpr int32_t FixedColumnWidth = -1;
};

// Target 70's class switch: always the workbook report.
class TTamrinNorvelExporterSwitch : public TExporterClassSwitch {
public:
  TExporterClass SelectExporterClass(TConnectorConfiguration* TargetConfiguration) const override;
};
