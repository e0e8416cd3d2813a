#pragma once
// The table parser: one contact per data row of a CSV or tab-separated capture.
//
// A parse decides whether the first row labels the columns (then every column gets the code of
// its label and the row goes), takes e-mail addresses, web addresses and phone numbers out of
// every cell, fills fields from whole columns (chosen by their header code or by sampling their
// cells) and removes the columns it used, hands what is left of each row to a free-text parser
// in fragment mode, and finishes the contacts. Contact i belongs to data row i of Table until
// the finishing steps, which may fold a row that only continues an address into the row before.
//
// Column sampling looks at no more than the first 25 non-blank cells of a column, because some
// tests run the field extractor on each of them. Blank means empty after trimming.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "capture/parser/engine/zanContactParser.h"
#include "capture/parser/table/zanStringTable.h"
#include "platform/classes.h"

class TixoParserName;
class TzanFreeTextContactParser;

class TzanTableContactParser : public TzanContactParser {
public:
  TzanTableContactParser();
  ~TzanTableContactParser() override;

  // Copies the table into Table; the caller keeps its own.
  void SetTable(const TzanStringTable& Source);
  // The contacts of Table into Contacts. Parse works on Table as SetTable or the previous Parse
  // left it; an empty table, or one of a header row only, gives no contacts and no error.
  void Parse() override;

  TzanStringTable& Table() { return FTable; }
  const TzanStringTable& Table() const { return FTable; }

  // Parse writes ReportLines (the header decision, and each row that only continued the address
  // of the row before it) only when ReportEnabled is on.
  bool ReportEnabled = false;
  TStringList ReportLines;

  // What the last Parse found and used.
  bool HeaderFound = false;
  bool NameColumnUsed = false;
  bool CompanyColumnUsed = false;
  bool TitleColumnUsed = false;
  bool DepartmentColumnUsed = false;

private:
  // The frame.
  void DetectHeaderRow();
  void BuildRowContacts();
  void ExtractEmailCells(TzanStringTableRow& Row, TzanContact& Contact);
  void ExtractWebCells(TzanStringTableRow& Row, TzanContact& Contact);
  void ExtractPhoneCells(TzanStringTableRow& Row, TzanContact& Contact);
  void ParseLeftoverCells();
  void FinishRowContacts();
  void MergeAddressContinuations();

  // Column passes of addresses, organisations, titles and venues.
  void ApplyCountryColumn();
  void ApplyAddressColumns();
  void ApplyStreetColumnsByContent();
  void ApplyCompanyColumn();
  void ApplyTitleColumn();
  void ApplyVenueColumns();
  void ApplyTitleColumnByContent();
  void ApplyCompanyColumnByContent();
  void ApplyDepartmentColumn();
  void ApplyCityColumn();
  void ApplyStateColumnByContent();

  // Name columns.
  void ApplyNameColumns();
  void ApplyPrefixSuffixColumns();
  void UseWholeNameColumn(int Column);
  bool DetectWholeNameColumn(int Column);
  bool IsSinglePersonName(const std::string& Text);
  void DetectFirstLastNameColumns();
  struct TNamePartSample;
  TNamePartSample SampleNamePartColumn(int Column);

  // Helpers over Table and Contacts.
  int RowCount() const { return FTable.GetRowCount(); }
  TzanContact& ContactOf(int Row) { return *Contacts().GetItem(Row); }
  std::string Cell(int Row, int Column) const { return FTable.GetCell(Row, Column); }
  int HeaderCodeOf(int Column) const { return FTable.GetColumnCode(Column); }
  // The first column with Code, -1 when none.
  int FirstColumnWithCode(int Code) const;
  // The header column of Code fills the rows' blank Field and is deleted; false when there is
  // no header or no such column.
  bool FillBlanksFromHeaderColumn(int Code, std::string TzanContact::*Field);
  // The content pass's choice: the column whose sampled cells pass Test in at least Threshold
  // of the samples, with the most hits; -1 when none qualifies.
  template <typename CellTest>
  int ChooseColumn(CellTest&& Test, double Threshold);
  // Hits and samples of one column under Test.
  template <typename CellTest>
  void SampleColumn(int Column, CellTest&& Test, int& Hits, int& Samples);
  // Deletes the given columns (-1 entries ignored), the highest index first.
  void DeleteColumnsHighestFirst(std::initializer_list<int> Columns);

  TzanStringTable FTable;
  std::unique_ptr<TzanFreeTextContactParser> FragmentParser;
};

// ---- Cell rules of the passes ----

// Only for a text longer than 5 characters that starts with "(": "(49) 30 ..." becomes
// "+49 30 ...", "(44)20..." "+44-20..."; the forms "(dd)", "(ddd)", "(+dd)" and "(+ddd)" are
// known. Anything else stays.
void NormaliseCountryCodePrefix(std::string& Text);
// The leading digits of a phone-column cell in dashed form: seven digits "ddd-dddd", ten
// "ddd-ddd-dddd", eleven beginning with "1" the same without the "1"; the rest of the cell
// follows unchanged. Other cells stay.
void NormalisePhoneCellDigits(std::string& Cell);
// A whole-name cell of up to five words into Name; only the parts the word count gives are
// written, a cell of one word leaves the name alone.
void SplitNameCell(std::string_view Cell, TixoParserName& Name);
// A first-name cell: "Mary Ann" gives First "Mary" and Middle "Ann".
void SplitFirstNameCell(TixoParserName& Name, std::string_view Text);
// A last-name cell: "Smith Jr." gives Last "Smith" and Post "Jr"; otherwise Last is the text.
void SplitLastNameCell(TixoParserName& Name, std::string_view Text);
// A First that ends with an initial or holds two words gives the last of them to Middle
// ("John Q." gives "John" and "Q", "J. Robert" gives "J" and "Robert").
void SplitFirstNameInitial(TixoParserName& Name);
