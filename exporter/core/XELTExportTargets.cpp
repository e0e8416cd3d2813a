/*
 * Builds the process-wide export-target table from three compiled row tables: categories, targets,
 * and descriptive rows that each refer to one target. Constexpr helpers parse and look up cells,
 * and a static_assert runs TablesAreSound when the program is built, so the loader converts cells
 * without checks of its own. The loader creates every category, then every target inside its
 * category, then builds the id index, and last copies the descriptive rows onto their targets.
 * Category lists own their records and set each record's back pointer; TdmExportTargets keeps
 * plain pointers in creation order plus an index by id.
 */
#include "exporter/core/XELTExportTargets.h"

#include <algorithm>
#include <string_view>

#include "exporter/core/ExportTargetCategoryRows.table.h"
#include "exporter/core/ExportTargetMetaRows.table.h"
#include "exporter/core/ExportTargetRows.table.h"

namespace {

// Columns of the data files.
enum { ccCaption, ccSortValue, ccShortName, ccLabel1, ccLabel2 };
// Target columns are looked up in the category table by their caption text, not by a row number.
enum { tcID, tcCategory, tcFullLabel, tcShortLabel, tcCapabilities, tcDisabled, tcStatus, tcImage, tcURL };
// Descriptive rows name their target by the same id text as the target row.
enum {
  mcID, mcAttributes, mcGroups, mcSupports, mcFirstAppeared, mcDuplicateHandling, mcDirect, mcVendorName, mcModel,
  mcChartLink, mcChartLabel, mcVendorChartLabel, mcVendorChartLink, mcGlyphWord
};

// A whole decimal number, optionally negative; false for anything else.
constexpr bool ParseNumber(std::string_view Text, int& Value) {
  size_t i = 0;
  bool negative = !Text.empty() && Text[0] == '-';
  if (negative) i = 1;
  // Rejects an empty text, a lone minus and anything past six digits, so v stays at most 999999
  // and cannot overflow; "-42" gives -42, while "12a" and "-" give false.
  if (i == Text.size() || Text.size() - i > 6) return false;
  int v = 0;
  for (; i < Text.size(); ++i) {
    if (Text[i] < '0' || Text[i] > '9') return false;
    v = v * 10 + (Text[i] - '0');
  }
  Value = negative ? -v : v;
  return true;
}

// Falls back to 0 when the text is not a number; the loader calls it only on columns the
// static_assert has checked, so there 0 only stands for an empty optional column.
constexpr int Number(std::string_view Text) {
  int v = 0;
  ParseNumber(Text, v);
  return v;
}

// The category row of a caption; 0 when no category has it.
constexpr int CategoryRowOf(std::string_view Caption) {
  // Rows are numbered from 1, as in every loop over the tables, and row 0 is never read.
  for (int c = 1; c <= ExportTargetCategoryRowsCount; ++c)
    if (ExportTargetCategoryRows[c][ccCaption] == Caption) return c;
  return 0;
}

constexpr bool InRange(std::string_view Text, int Low, int High) {
  int v = 0;
  return ParseNumber(Text, v) && v >= Low && v <= High;
}

// The target row of an id; 0 when no row has it.
constexpr int TargetRowOf(std::string_view ID) {
  // Compares the id as text, so a descriptive row must spell the id exactly as its target row
  // does; "07" does not find "7".
  for (int r = 1; r <= ExportTargetRowsCount; ++r)
    if (ExportTargetRows[r][tcID] == ID) return r;
  return 0;
}

// An empty descriptive number is 0.
constexpr bool OptionalInRange(std::string_view Text, int Low, int High) {
  // The loader then reads such an empty cell through Number as 0.
  return Text.empty() || InRange(Text, Low, High);
}

// What the build insists on: every number is one, every row names a category, ids are unique
// and positive, flags and statuses are in their ranges, labels are given; each descriptive row
// belongs to one target row.
constexpr bool TablesAreSound() {
  for (int c = 1; c <= ExportTargetCategoryRowsCount; ++c) {
    const auto& row = ExportTargetCategoryRows[c];
    if (row[ccCaption].empty() || !InRange(row[ccSortValue], -99999, 99999)) return false;
    // The first row with this caption must be this one; an earlier row with the same caption fails
    // the check.
    if (CategoryRowOf(row[ccCaption]) != c) return false;  // captions are unique
  }
  for (int r = 1; r <= ExportTargetRowsCount; ++r) {
    const auto& row = ExportTargetRows[r];
    // The category cell must be the caption of some category row, which is why the loader's
    // CategoryRowOf never gives 0.
    if (!InRange(row[tcID], 1, 9999) || CategoryRowOf(row[tcCategory]) == 0) return false;
    if (row[tcFullLabel].empty() || row[tcShortLabel].empty()) return false;
    if (!InRange(row[tcCapabilities], 0, 15) || !InRange(row[tcDisabled], 0, 1)) return false;
    // The status must lie within the TExportTargetMetaStatus values, and an image of -1 means no
    // glyph.
    if (!InRange(row[tcStatus], etmsComplete, etmsObsolete) || !InRange(row[tcImage], -1, 9999)) return false;
    // Ids are compared as numbers, so "5" and "05" count as duplicates; this makes the check
    // quadratic in the row count.
    for (int s = 1; s < r; ++s)
      if (Number(ExportTargetRows[s][tcID]) == Number(row[tcID])) return false;
  }
  for (int m = 1; m <= ExportTargetMetaRowsCount; ++m) {
    const auto& row = ExportTargetMetaRows[m];
    // Guarantees that the loader's TargetRowOf lookup finds a row and its byRow index is never -1.
    if (TargetRowOf(row[mcID]) == 0) return false;
    if (!OptionalInRange(row[mcAttributes], 0, 99999) || !OptionalInRange(row[mcGroups], 0, 99999)) return false;
    if (!OptionalInRange(row[mcDirect], etmdDirect, etmdBoth)) return false;
    // At most one descriptive row per id text.
    for (int s = 1; s < m; ++s)
      if (ExportTargetMetaRows[s][mcID] == row[mcID]) return false;
  }
  return true;
}

// Evaluated by the compiler, so a table that breaks any rule stops the build instead of the
// program.
static_assert(TablesAreSound(), "exporter/core/data: the export-target tables do not fit together");

}  // namespace

// ---- TCustomExportTargetList -------------------------------------------------------------------

TCustomExportTargetList::~TCustomExportTargetList() {
  // Clears each record's back pointer before pop_back destroys it, from the last record to the
  // first.
  while (!FTargets.empty()) {
    FTargets.back()->FCategory = nullptr;
    FTargets.pop_back();
  }
}

TExportTargetInfo* TCustomExportTargetList::TargetAt(int Index) const {
  // Any index outside 0 to TargetCount()-1 goes to RaiseListIndexError.
  if (Index < 0 || Index >= TargetCount()) RaiseListIndexError(Index);
  return FTargets[Index].get();
}

// Compares by pointer identity in a linear search and gives -1 for a record not in this list.
int TCustomExportTargetList::IndexOf(const TExportTargetInfo* Target) const {
  for (size_t i = 0; i < FTargets.size(); ++i)
    if (FTargets[i].get() == Target) return static_cast<int>(i);
  return -1;
}

TExportTargetInfo* TCustomExportTargetList::Add(std::unique_ptr<TExportTargetInfo> Target) {
  TExportTargetInfo* target = Target.get();
  // A null record is ignored and nothing is appended.
  if (!target) return nullptr;
  target->FCategory = this;
  FTargets.push_back(std::move(Target));
  return target;
}

void TCustomExportTargetList::Move(TExportTargetInfo* Target, int Index) {
  int from = IndexOf(Target);
  if (from < 0) return;
  // Once the record is found the list has at least one entry, so the clamp bounds are valid; in a
  // list of 3, Move to 10 puts it at 2.
  int to = std::clamp(Index, 0, TargetCount() - 1);
  if (to == from) return;
  std::unique_ptr<TExportTargetInfo> held = std::move(FTargets[from]);
  // After the erase the list is one shorter, so inserting at to leaves the record at index to;
  // moving from 0 to 2 in three records puts it last.
  FTargets.erase(FTargets.begin() + from);
  FTargets.insert(FTargets.begin() + to, std::move(held));
}

std::unique_ptr<TExportTargetInfo> TCustomExportTargetList::Extract(TExportTargetInfo* Target) {
  int index = IndexOf(Target);
  if (index < 0) return nullptr;
  std::unique_ptr<TExportTargetInfo> held = std::move(FTargets[index]);
  FTargets.erase(FTargets.begin() + index);
  // The record no longer belongs to a list, so Category() reports null.
  held->FCategory = nullptr;
  return held;
}

// For a record of another list Extract gives null, and the reset does nothing.
void TCustomExportTargetList::Free(TExportTargetInfo* Target) { Extract(Target).reset(); }

// ---- TdmExportTargets --------------------------------------------------------------------------

TdmExportTargets::~TdmExportTargets() = default;

const TExportTargetList* TdmExportTargets::CategoryAt(int Index) const {
  if (Index < 0 || Index >= CategoryCount()) RaiseListIndexError(Index);
  return FCategories[Index].get();
}

const TExportTargetInfo* TdmExportTargets::TargetAt(int Index) const {
  if (Index < 0 || Index >= TargetCount()) RaiseListIndexError(Index);
  return FTargets[Index];
}

const TExportTargetInfo* TdmExportTargets::FindTarget(int32_t ID) const {
  // The size check also covers a table whose index is not built yet, where FIndex is empty.
  if (ID < 0 || ID > FMaxID || static_cast<size_t>(ID) >= FIndex.size()) return nullptr;
  return FIndex[ID];
}

std::string TdmExportTargets::GetTargetLabel(int32_t ID) const {
  const TExportTargetInfo* target = FindTarget(ID);
  return target ? target->FullLabel : std::string();
}

TExportTargetList* TdmExportTargets::AddCategory(const std::string& Caption, int32_t SortValue,
                                                 const std::string& ShortName) {
  auto category = std::make_unique<TExportTargetList>();
  category->Caption = Caption;
  category->SortValue = SortValue;
  category->ShortName = ShortName.empty() ? Caption : ShortName;
  FCategories.push_back(std::move(category));
  return FCategories.back().get();
}

TExportTargetInfo* TdmExportTargets::AddTarget(TExportTargetList* Category, int32_t ID) {
  // Category must not be null; the list takes ownership, and this table keeps only a plain
  // pointer.
  TExportTargetInfo* target = Category->Add(std::make_unique<TExportTargetInfo>());
  FTargets.push_back(target);
  target->GlobalID = ID;
  target->ImageIndex = -1;
  // FMaxID starts at 0, so the index always has at least an entry for id 0.
  FMaxID = std::max(FMaxID, ID);
  return target;
}

void TdmExportTargets::BuildTargetIndex() {
  // Sizes the index for ids 0 to FMaxID; records added after this call are not indexed until it
  // runs again.
  FIndex.assign(static_cast<size_t>(FMaxID) + 1, nullptr);
  for (TExportTargetInfo* target : FTargets)
    if (target->GlobalID >= 0) FIndex[target->GlobalID] = target;
}

// ---- TExportTargetInfoLoader -------------------------------------------------------------------

TExportTargetInfoLoader::TExportTargetInfoLoader() {
  // Indexed by category row number, so slot 0 stays null.
  std::vector<TExportTargetList*> categories(ExportTargetCategoryRowsCount + 1, nullptr);
  for (int c = 1; c <= ExportTargetCategoryRowsCount; ++c) {
    const auto& row = ExportTargetCategoryRows[c];
    categories[c] = AddCategory(std::string(row[ccCaption]), Number(row[ccSortValue]), std::string(row[ccShortName]));
  }
  for (int c = 1; c <= ExportTargetCategoryRowsCount; ++c) {
    categories[c]->Label1 = ExportTargetCategoryRows[c][ccLabel1];
    categories[c]->Label2 = ExportTargetCategoryRows[c][ccLabel2];
  }
  // byRow[r-1] holds the record made from target row r.
  std::vector<TExportTargetInfo*> byRow;
  for (int r = 1; r <= ExportTargetRowsCount; ++r) {
    const auto& row = ExportTargetRows[r];
    TExportTargetInfo* target = AddTarget(categories[CategoryRowOf(row[tcCategory])], Number(row[tcID]));
    byRow.push_back(target);
    target->FullLabel = row[tcFullLabel];
    target->ShortLabel = row[tcShortLabel];
    target->URL = row[tcURL];
    // Overwrites the -1 that AddTarget set.
    target->ImageIndex = Number(row[tcImage]);
    // The check allows 0 to 15, which fits in the eight capability bits.
    target->Capabilities = static_cast<TExportTargetCapabilities>(Number(row[tcCapabilities]));
    target->Disabled = Number(row[tcDisabled]) != 0;
    target->MetaStatus = static_cast<TExportTargetMetaStatus>(Number(row[tcStatus]));
  }
  // Runs once every target exists; the descriptive rows that follow find their targets through
  // byRow, not through the index.
  BuildTargetIndex();
  for (int m = 1; m <= ExportTargetMetaRowsCount; ++m) {
    const auto& row = ExportTargetMetaRows[m];
    // TargetRowOf is 1-based, so subtracting 1 turns it into a byRow index.
    TExportTargetInfo* target = byRow[static_cast<size_t>(TargetRowOf(row[mcID]) - 1)];
    target->Attributes = Number(row[mcAttributes]);
    target->Groups = Number(row[mcGroups]);
    target->MetaSupports = row[mcSupports];
    target->MetaFirstAppeared = row[mcFirstAppeared];
    target->MetaDuplicateHandlingMethod = row[mcDuplicateHandling];
    target->MetaDirect = static_cast<TExportTargetMetaDirect>(Number(row[mcDirect]));
    target->MetaVendorName = row[mcVendorName];
    target->MetaModel = row[mcModel];
    target->MetaChartLink = row[mcChartLink];
    target->MetaChartLabel = row[mcChartLabel];
    target->MetaVendorChartLabel = row[mcVendorChartLabel];
    target->MetaVendorChartLink = row[mcVendorChartLink];
    // Only a row with a glyph word gets a link; the word "Abc" gives "ExportTargetGlyph_Abc.png".
    if (!row[mcGlyphWord].empty())
      target->MetaChartGlyphLink = "ExportTargetGlyph_" + std::string(row[mcGlyphWord]) + ".png";
  }
}

const TdmExportTargets* GetExportTargets() {
  // A function-local static is built once, even under concurrent first calls, and lives until the
  // program ends.
  static const TExportTargetInfoLoader table;
  return &table;
}
