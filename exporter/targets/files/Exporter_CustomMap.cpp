/*
 * Lays the contacts out in rows by an export map and passes them to one of two writers. For each
 * record, TCustomMapExporterBase::Export has BuildRow fill a tuple and turn it into RowValues, one
 * string per map column, and the virtual WriteRow then consumes and clears RowValues; StartOutput,
 * WriteHeaderRow and FinishOutput frame the rows. The text writer only gathers formatted cells
 * during the walk and joins them in FinishOutput, because an auto-width column needs its widest
 * cell first. The Excel writer puts each cell into the sheet at once and moves Row down.
 */
#include "exporter/targets/files/Exporter_CustomMap.h"

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/zanCSV.h"
#include "platform/automation/comobj.h"
#include "platform/automation/dispatch.h"
#include "tovaconn/ExcelConstants.h"

const char* const MappedExcelConnectErrorMessage = "Can't connect to MS Excel";

namespace {

// TAB, CR and LF as blanks: a cell never breaks its line or its columns.
std::string Flatten(std::string_view Value) {
  std::string out(Value);
  for (char& c : out)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return out;
}

}  // namespace

// ---- configurations ---------------------------------------------------------------------------

void TCustomMappedExportConfiguration::CreateProperties() {
  CreateProperty(MapFile, "Map File");
}

// From any custom-map configuration only the map file is copied; any other source goes to the base
// assignment.
void TCustomMappedExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TCustomMappedExportConfiguration*>(Source)) {
    MapFile->Value = other->MapFile->Value;
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

void TCustomMappedTextConfiguration::CreateProperties() {
  TCustomMappedExportConfiguration::CreateProperties();
  CreateProperty(Filename, "Filename");
}

void TCustomMappedTextConfiguration::Assign(const TPersistent* Source) {
  // From a text configuration the file name is copied here and the map file by the base call; from
  // an Excel configuration only the map file is copied.
  if (auto* other = dynamic_cast<const TCustomMappedTextConfiguration*>(Source)) Filename->Value = other->Filename->Value;
  TCustomMappedExportConfiguration::Assign(Source);
}

// ---- values -----------------------------------------------------------------------------------

const std::string& OutputMapFieldValue(TOutputMapField Code, const TContactTuple& t) {
  static const std::string empty;
  // A field's position in the array is its code, so slot 0 is the empty value and the order must
  // follow the codes one for one.
  const std::string* const byCode[OutputMapFieldCount + 1] = {
      &empty,           &t.Position,      &t.FullName,       &t.NamePrefix,    &t.FirstName,     &t.MiddleName,
      &t.LastName,      &t.NameSuffix,    &t.CompanyName,    &t.Title,         &t.Department,    &t.Email,
      &t.Email2,        &t.Address,       &t.AddressLine1,   &t.AddressLine2,  &t.City,          &t.State,
      &t.ZipCode,       &t.Country,       &t.Address2,       &t.Address2Line1, &t.Address2Line2, &t.City2,
      &t.State2,        &t.ZipCode2,      &t.Country2,       &t.Phone,         &t.Phone2,        &t.Phone3,
      &t.HomePhone,     &t.Fax,           &t.CellPhone,      &t.Pager,         &t.VoiceMail,     &t.WorkPhone,
      &t.Website,       &t.Context,       &t.Notes,          &t.Biography,     &t.User1,         &t.User2,
      &t.User3,         &t.User4,         &t.SIC,            &t.SourceURL,     &t.CompanyAddress,
      &t.CompanyAddressLine1, &t.CompanyAddressLine2, &t.CompanyCity, &t.CompanyState, &t.CompanyZipCode,
      &t.CompanyCountry, &t.CompanyWebsite, &t.CompanyPhone, &t.CompanyFax};
  // The code is checked before indexing, so 0, a negative code or one past the last gives the
  // empty string.
  if (Code < 1 || Code > OutputMapFieldCount) return empty;
  return *byCode[Code];
}

std::string OutputMapColumnValue(const TOutputMapColumn& Column, const TContactTuple& Tuple) {
  std::string out;
  for (int32_t i = 0; i < Column.FieldCount; ++i) {
    // Fields " Ann ", "" and "Lee" give "Ann Lee": each value loses its outer blanks, and an empty
    // field adds no extra blank.
    const std::string value = Trim(OutputMapFieldValue(Column.GetField(i), Tuple));
    if (value.empty()) continue;
    if (!out.empty()) out.push_back(' ');
    out += value;
  }
  return out;
}

// ---- TCustomMapExporterBase -------------------------------------------------------------------

TCustomMapExporterBase::TCustomMapExporterBase() = default;
TCustomMapExporterBase::~TCustomMapExporterBase() = default;

void TCustomMapExporterBase::BeginExport() {
  TTupleExporterBase::BeginExport();
  RowValues.clear();
  Map = std::make_unique<TOutputMap>();
  // LoadMap does nothing in this class; each writer overrides it to load the map from its
  // settings.
  LoadMap();
}

void TCustomMapExporterBase::LoadMapFromSettings() {
  auto* config = dynamic_cast<TCustomMappedExportConfiguration*>(TargetConfiguration);
  Map->LoadFromFile(config ? config->MapFile->Value : std::string());
}

void TCustomMapExporterBase::Cleanup() {
  TTupleExporterBase::Cleanup();
  RowValues.clear();
  Map.reset();
}

void TCustomMapExporterBase::BuildRow(IXELT1Adapter_Contact* Contact, TContactTuple& Tuple,
                                      const TContactTuple* Parent) {
  FillTuple(Contact, Tuple);
  TContactTuple& t = Tuple;
  if (Parent) {
    const TContactTuple& c = *Parent;
    if (t.CompanyName.empty()) t.CompanyName = c.CompanyName;
    if (t.Website.empty()) t.Website = c.Website;
    t.TakeCompanyColumns(c);
  }
  // RowValues holds only the latest record, so each BuildRow must be followed by WriteRow before
  // the next BuildRow, or its values are lost.
  RowValues.clear();
  const int32_t count = Map ? Map->Columns->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) RowValues.push_back(OutputMapColumnValue(*Map->Columns->GetItem(i), t));
}

void TCustomMapExporterBase::Export() {
  TTupleExporterBase::Export();
  int32_t n = 0;
  DoStage(esExporting, false);
  StartOutput();
  if (Map && Map->Headers) WriteHeaderRow();
  const int32_t count = AdapterList ? AdapterList->Count() : 0;
  for (int32_t i = 0; i < count; ++i) {
    IXELT1Adapter_ContactRef contact;
    AdapterList->Item(i, contact);
    TContactTuple tuple;
    // The top-level tuple is built even when it gets no row, because its people take their company
    // values from it below.
    BuildRow(contact.Get(), tuple, nullptr);
    // With the map's ContactsOnly set, a company (contact type 1) gets no row, but its people
    // still do; reference-only records are never written.
    if (!contact->Get_ReferenceOnly() && !(Map->ContactsOnly && contact->Get_ContactType() == 1)) WriteRow();
    TInterfaceRef<IXELT1Adapter_ContactList> people = contact->ContactList();
    const int32_t peopleCount = people ? people->Count() : 0;
    for (int32_t j = 0; j < peopleCount; ++j) {
      IXELT1Adapter_ContactRef person;
      people->Item(j, person);
      if (!person->Get_ReferenceOnly()) {
        TContactTuple personTuple;
        BuildRow(person.Get(), personTuple, &tuple);
        WriteRow();
      }
      // Each person and each top-level record counts as one progress step, whether or not it is
      // written.
      DoProgress(++n, ProgressKindRecords);
    }
    DoProgress(++n, ProgressKindRecords);
  }
  FinishOutput();
}

// ---- TMappedTextFileExporter ------------------------------------------------------------------

void TMappedTextFileExporter::LoadMap() { LoadMapFromSettings(); }

void TMappedTextFileExporter::StartOutput() {
  CellTexts.clear();
  // One width per map column, all starting at 0; WriteRow raises them as cells come in.
  MaxWidths.assign(static_cast<size_t>(Map->Columns->GetCount()), 0);
  ColumnDelimiter = Map->ColumnDelimiter;
  RowDelimiter = Map->RowDelimiter;
}

void TMappedTextFileExporter::WriteHeaderRow() {
  RowValues.clear();
  // Captions go through WriteRow like values, so they get the same formatting and widen auto-width
  // columns too.
  for (int32_t i = 0; i < Map->Columns->GetCount(); ++i) RowValues.push_back(Map->Columns->GetItem(i)->Caption);
  WriteRow();
}

void TMappedTextFileExporter::WriteRow() {
  for (size_t i = 0; i < RowValues.size(); ++i) {
    const TOutputMapColumn* column = Map->Columns->GetItem(static_cast<int32_t>(i));
    std::string cell;
    // Auto-width cells are only flattened here and get padded in FinishOutput; width-0 cells go
    // through FormatCell; a fixed width cuts or pads to exactly that many characters, so width 5
    // turns "Johnson" into "Johns" and "Al" into "Al" plus three blanks.
    if (column->AutoWidth) {
      cell = Flatten(RowValues[i]);
    } else if (column->Width == 0) {
      cell = FormatCell(RowValues[i]);
    } else {
      cell = Flatten(std::string_view(RowValues[i]).substr(0, static_cast<size_t>(column->Width)));
      cell.resize(static_cast<size_t>(column->Width), ' ');
    }
    if (static_cast<int32_t>(cell.size()) > MaxWidths[i]) MaxWidths[i] = static_cast<int32_t>(cell.size());
    CellTexts.push_back(std::move(cell));
  }
  RowValues.clear();
}

std::string TMappedTextFileExporter::FormatCell(std::string_view Value) {
  const std::string flat = Flatten(Value);
  // With a TAB or single-blank delimiter, a value is quoted only when the map forces quotes.
  const bool plain = ColumnDelimiter == "\t" || ColumnDelimiter == " ";
  const bool quote = Map->ForceQuotes || (!plain && CSVValueNeedsQuotes(flat, ColumnDelimiter));
  if (!quote) return flat;
  std::string out;
  AppendCSVValue(out, flat, ColumnDelimiter, true);
  return out;
}

void TMappedTextFileExporter::FinishOutput() {
  auto* config = dynamic_cast<TCustomMappedTextConfiguration*>(TargetConfiguration);
  const size_t columns = MaxWidths.size();
  std::string text;
  for (size_t k = 0; k < CellTexts.size(); ++k) {
    // CellTexts holds the rows one after another, so with 3 columns, cell index 5 falls in column
    // 2, the last one, and is followed by the row delimiter.
    const size_t column = columns ? k % columns : 0;
    std::string cell = CellTexts[k];
    // Only auto-width cells are padded, to the widest cell of their column, including any header
    // caption.
    if (columns && Map->Columns->GetItem(static_cast<int32_t>(column))->AutoWidth &&
        static_cast<int32_t>(cell.size()) < MaxWidths[column])
      cell.resize(static_cast<size_t>(MaxWidths[column]), ' ');
    text += cell;
    text += column + 1 < columns ? ColumnDelimiter : RowDelimiter;
  }
  SaveTextFile(config ? config->Filename->Value : std::string(), text);
}

void TMappedTextFileExporter::Cleanup() {
  CellTexts.clear();
  MaxWidths.clear();
  TCustomMapExporterBase::Cleanup();
}

// ---- TMappedExcelExporter ---------------------------------------------------------------------

void TMappedExcelExporter::LoadMap() { LoadMapFromSettings(); }

void TMappedExcelExporter::BeginExport() {
  TCustomMapExporterBase::BeginExport();
  // Every automation step is checked, and any failure throws the same connect message.
  TInterfaceRef<IDispatch> app = CreateOleObject("Excel.Application");
  if (!app) throw EMappedExcelExporter(MappedExcelConnectErrorMessage);
  Excel = Variant::Dispatch(app.Get());
  DispPut(Excel.AsDispatch(), "Visible", true);
  Variant workbooks = DispGet(Excel.AsDispatch(), "Workbooks");
  if (workbooks.VarType() != varDispatch || !workbooks.AsDispatch())
    throw EMappedExcelExporter(MappedExcelConnectErrorMessage);
  Workbook = DispCall(workbooks.AsDispatch(), "Add");
  if (Workbook.VarType() != varDispatch || !Workbook.AsDispatch())
    throw EMappedExcelExporter(MappedExcelConnectErrorMessage);
  // Worksheets with index 1: the new workbook's first sheet.
  Sheet = DispGet(Workbook.AsDispatch(), "Worksheets", {1});
  if (Sheet.VarType() != varDispatch || !Sheet.AsDispatch())
    throw EMappedExcelExporter(MappedExcelConnectErrorMessage);
  // Row restarts at 1 for each export, so the header, when written, takes row 1.
  Row = 1;
}

void TMappedExcelExporter::WriteHeaderRow() {
  // The whole row at Row is formatted before the captions are written into it, and WriteRow then
  // moves Row on.
  Variant header = DispGet(Sheet.AsDispatch(), "Rows", {static_cast<int>(Row)});
  Variant font = DispGet(header.AsDispatch(), "Font");
  DispPut(font.AsDispatch(), "Bold", true);
  Variant border = DispGet(header.AsDispatch(), "Borders", {static_cast<int>(xlEdgeBottom)});
  DispPut(border.AsDispatch(), "LineStyle", static_cast<int>(xlDouble));
  RowValues.clear();
  for (int32_t i = 0; i < Map->Columns->GetCount(); ++i) RowValues.push_back(Map->Columns->GetItem(i)->Caption);
  WriteRow();
}

void TMappedExcelExporter::WriteRow() {
  IDispatch* sheet = Sheet.AsDispatch();
  for (size_t i = 0; i < RowValues.size(); ++i)
    DispInvoke(sheet, "Cells", DISPATCH_PROPERTYPUT,
               {static_cast<int>(Row), static_cast<int>(i) + 1, FormatCell(RowValues[i])});
  ++Row;
  RowValues.clear();
}

std::string TMappedExcelExporter::FormatCell(std::string_view Value) {
  // Header captions pass through here too, since WriteHeaderRow uses WriteRow.
  if (Value.size() >= 2 && Value[0] == '0') return "'" + std::string(Value);
  return std::string(Value);
}

void TMappedExcelExporter::Cleanup() {
  // The base releases the map first; then the sheet, the workbook and Excel are let go in that
  // order, innermost object first.
  TCustomMapExporterBase::Cleanup();
  Sheet = Variant();
  Workbook = Variant();
  Excel = Variant();
}
