#include "exporter/core/XELTExportTargets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every call, including concurrent first calls, returns the same table, so holding this reference
// is fine for the whole run.
const TdmExportTargets& Table() { return *GetExportTargets(); }

// Records that report when they are freed.
class TWatchedTarget : public TExportTargetInfo {
public:
  // freed is held by reference, so the vector must outlive every record that uses it.
  TWatchedTarget(int32_t id, std::vector<int32_t>& freed) : FFreed(freed) { GlobalID = id; }
  ~TWatchedTarget() override { FFreed.push_back(GlobalID); }

private:
  std::vector<int32_t>& FFreed;
};

// Collects ids in list order, so comparisons also check ordering.
std::vector<int32_t> Ids(const TCustomExportTargetList& list) {
  std::vector<int32_t> ids;
  for (int i = 0; i < list.TargetCount(); ++i) ids.push_back(list.TargetAt(i)->GlobalID);
  return ids;
}

}  // namespace

TEST(ExportTargets, Counts) {
  // MaxID is 86, but eight ids are unused gaps, and 86 - 8 = 78 records. Out-of-range positions
  // throw EListError instead of returning null.
  EXPECT_EQ(Table().TargetCount(), 78);
  EXPECT_EQ(Table().CategoryCount(), 12);
  EXPECT_EQ(Table().MaxID(), 86);
  EXPECT_THROW(Table().TargetAt(78), EListError);
  EXPECT_THROW(Table().CategoryAt(-1), EListError);
}

TEST(ExportTargets, FindTargetAndLabels) {
  struct Case {
    int32_t id;
    const char* full;   // nullptr: no record
    const char* shortLabel;
  } cases[] = {
      {86, "erecruit", "erecruit"},
      {0, nullptr, nullptr},
      {12, nullptr, nullptr},
      {16, nullptr, nullptr},
      {87, nullptr, nullptr},
      {-1, nullptr, nullptr},
      {1, "ACT! 2004 or earlier", "ACT! 6"},
      {5, "Text/CSV File", "Text/CSV"},
      {9, "Bullhorn", "Bullhorn"},
      {21, "Salesforce.com (Personal) CSV File", "Salesforce Personal"},
      {29, "Salesforce.com Enterprise", "Salesforce Enterprise"},
      {39, "XELT Export State XML", "XELT XML"},
      {60, "Microsoft Dynamics CRM", "Dynamics CRM"},
      {72, "Testing Slot 0", "Testing Slot 0"},
      {75, "Testing Slot 3", "Testing Slot 3"},
      {78, "XELTLoader Excel Format", "XELTLoader Excel"},
  };
  // FindTarget returns null for gaps, 0, negative ids and ids above MaxID. GetTargetLabel then
  // gives "", and otherwise gives the full label.
  for (const Case& c : cases) {
    const TExportTargetInfo* target = Table().FindTarget(c.id);
    if (!c.full) {
      EXPECT_EQ(target, nullptr) << c.id;
      EXPECT_EQ(Table().GetTargetLabel(c.id), "") << c.id;
      continue;
    }
    ASSERT_NE(target, nullptr) << c.id;
    EXPECT_EQ(target->GlobalID, c.id);
    EXPECT_EQ(target->FullLabel, c.full);
    EXPECT_EQ(target->ShortLabel, c.shortLabel);
    EXPECT_EQ(Table().GetTargetLabel(c.id), c.full);
  }
}

TEST(ExportTargets, EveryIdOutsideTheGapsHasOneRecord) {
  const std::set<int32_t> gaps = {12, 16, 24, 45, 58, 59, 80, 82};
  std::set<int32_t> seen;
  // Each id appears once, and FindTarget returns the very same record pointer that the
  // position-based list holds.
  for (int i = 0; i < Table().TargetCount(); ++i) {
    const TExportTargetInfo* target = Table().TargetAt(i);
    EXPECT_TRUE(seen.insert(target->GlobalID).second) << target->GlobalID;
    EXPECT_EQ(Table().FindTarget(target->GlobalID), target);
  }
  // Ids 1 to 86 are covered exactly once, except the eight gaps.
  for (int32_t id = 1; id <= 86; ++id) EXPECT_EQ(seen.count(id) == 1, gaps.count(id) == 0) << id;
}

TEST(ExportTargets, Categories) {
  struct Case {
    const char* caption;
    int32_t sortValue;
    const char* shortName;
    const char* label1;
    const char* label2;
    std::vector<int32_t> ids;
  } cases[] = {
      {"Applicant Tracking Systems", 0, "ATS", "", "ATS",
       {9, 23, 10, 6, 26, 8, 14, 7, 11, 31, 30, 57, 62, 18, 37, 61, 42, 40, 46, 66, 49, 50, 51, 52, 54, 53, 67, 69, 86, 19}},
      {"Velmora Technologies Products", 10, "Velmora", "", "", {44, 20, 47, 70, 71, 84}},
      {"Common Formats", 20, "Common Formats", "", "", {4, 15, 5, 36, 79}},
      {"Contact Management Systems", 30, "CMS", "", "", {1, 3, 41, 85}},
      {"Custom Mapped Formats", 40, "Custom Mapped Formats", "Custom Mapped", "", {28, 27}},
      {"Customer Relationship Management", 50, "CRM", "", "", {13, 17, 21, 38, 43, 55, 29, 48, 63, 60}},
      {"E-mail Clients", 55, "E-mail Clients", "", "", {25, 56, 2, 33, 76}},
      {"Personal Information Managers", 60, "PIM", "", "", {22}},
      {"Special Spreadsheet Formats", 70, "Special Spreadsheet Formats", "Spec. Spreadsheet", "", {32}},
      {"Internal Testing", 57, "Internal Testing", "", "", {39, 81, 72, 73, 74, 75}},
      {"Miscellaneous", 58, "Miscellaneous", "", "", {35, 64, 68}},
      {"Velmora Internal", 11, "Internal", "", "", {34, 65, 77, 83, 78}},
  };
  // This guard keeps cases[c] in range for every category the table reports.
  ASSERT_EQ(std::size(cases), static_cast<size_t>(Table().CategoryCount()));
  std::vector<int32_t> creationOrder;
  // Categories come in creation order, not SortValue order (57 and 58 come after 70, and 11 comes
  // last). Within a category, records keep registration order, not id order.
  for (int c = 0; c < Table().CategoryCount(); ++c) {
    const TExportTargetList* category = Table().CategoryAt(c);
    const Case& want = cases[c];
    EXPECT_EQ(category->Caption, want.caption);
    EXPECT_EQ(category->SortValue, want.sortValue) << want.caption;
    EXPECT_EQ(category->ShortName, want.shortName) << want.caption;
    EXPECT_EQ(category->Label1, want.label1) << want.caption;
    EXPECT_EQ(category->Label2, want.label2) << want.caption;
    EXPECT_EQ(Ids(*category), want.ids) << want.caption;
    for (int i = 0; i < category->TargetCount(); ++i) {
      EXPECT_EQ(category->TargetAt(i)->Category(), category);
      creationOrder.push_back(category->TargetAt(i)->GlobalID);
    }
  }
  // The list of all records is in creation order, category by category.
  for (int i = 0; i < Table().TargetCount(); ++i) EXPECT_EQ(Table().TargetAt(i)->GlobalID, creationOrder[i]);
}

TEST(ExportTargets, BehaviourColumns) {
  struct Case {
    std::vector<int32_t> ids;
    TExportTargetCapabilities capabilities;
    TExportTargetMetaStatus status;
    bool disabled;
    bool glyph;
  } cases[] = {
      {{1, 3, 23}, 15, etmsComplete, false, true},
      {{2, 41, 48}, 7, etmsComplete, false, true},
      {{13}, 7, etmsPrivate, false, true},
      {{7, 8}, 13, etmsComplete, false, true},
      {{34, 65}, 0, etmsPrivate, false, false},
      {{39, 77, 78, 81, 83}, etcExport, etmsPrivate, false, false},
      {{44, 72, 73, 74, 75}, etcExport, etmsPrivate, false, true},
      {{19}, etcExport, etmsObsolete, true, true},
      {{43}, etcExport, etmsObsolete, false, true},
      {{40}, etcExport, etmsOnHold, false, true},
      {{47}, etcExport, etmsInProgress, false, true},
      {{49, 50, 51, 52, 53, 54, 67}, etcExport, etmsPlanned, false, true},
      {{9, 5, 86, 20, 60, 76}, etcExport, etmsComplete, false, true},
  };
  std::set<int32_t> special;
  // Capabilities are compared as whole flag sets. Only id 19 is disabled, and a negative
  // ImageIndex means no glyph.
  for (const Case& c : cases) {
    for (int32_t id : c.ids) {
      const TExportTargetInfo* target = Table().FindTarget(id);
      ASSERT_NE(target, nullptr) << id;
      EXPECT_EQ(target->Capabilities, c.capabilities) << id;
      EXPECT_EQ(target->MetaStatus, c.status) << id;
      EXPECT_EQ(target->Disabled, c.disabled) << id;
      EXPECT_EQ(target->ImageIndex >= 0, c.glyph) << id;
      special.insert(id);
    }
  }
  // HasCapability tests a single flag: id 1's set includes etcSeek, while id 7's does not.
  EXPECT_TRUE(Table().FindTarget(1)->HasCapability(etcSeek));
  EXPECT_FALSE(Table().FindTarget(7)->HasCapability(etcSeek));
  // Every other row has the defaults.
  int plain = 0;
  for (int i = 0; i < Table().TargetCount(); ++i) {
    const TExportTargetInfo* target = Table().TargetAt(i);
    // Every record has Order 999, and only id 23 is marked etmdBoth.
    EXPECT_EQ(target->Order, 999);
    EXPECT_EQ(target->MetaDirect, target->GlobalID == 23 ? etmdBoth : etmdDirect) << target->GlobalID;
    if (special.count(target->GlobalID)) continue;
    ++plain;
    EXPECT_EQ(target->Capabilities, etcExport) << target->GlobalID;
    EXPECT_EQ(target->MetaStatus, etmsComplete) << target->GlobalID;
    EXPECT_FALSE(target->Disabled) << target->GlobalID;
    EXPECT_GE(target->ImageIndex, 0) << target->GlobalID;
  }
  // This keeps the default check meaningful, so the special rows cannot cover nearly the whole
  // table.
  EXPECT_GT(plain, 30);
}

TEST(ExportTargets, GlyphsAndAddresses) {
  // Each glyph is one product's (the two WinSearch rows share theirs); 0 to 2 are left to the
  // wizard; the testing slots take 62 to 65.
  std::set<int32_t> glyphs;
  for (int i = 0; i < Table().TargetCount(); ++i) {
    const TExportTargetInfo* target = Table().TargetAt(i);
    // Id 62 is skipped because it shares id 57's glyph, which would otherwise fail the uniqueness
    // check.
    if (target->ImageIndex < 0 || target->GlobalID == 62) continue;
    EXPECT_GE(target->ImageIndex, 3) << target->GlobalID;
    EXPECT_TRUE(glyphs.insert(target->ImageIndex).second) << target->GlobalID;
  }
  EXPECT_EQ(Table().FindTarget(62)->ImageIndex, Table().FindTarget(57)->ImageIndex);
  // Testing slots 72 to 75 take glyphs 62 to 65 in order.
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(Table().FindTarget(72 + slot)->ImageIndex, 62 + slot);
  for (int32_t id : {5, 13, 27, 32, 34, 39, 65, 72, 73, 74, 75, 77, 78, 79, 81, 83, 84})
    EXPECT_EQ(Table().FindTarget(id)->URL, "") << id;
  for (int i = 0; i < Table().TargetCount(); ++i) {
    const std::string& url = Table().TargetAt(i)->URL;
    if (!url.empty()) {
      EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    }
  }
}

TEST(ExportTargets, TheDescriptiveColumnsOfTheRowsThatHaveThem) {
  struct Case {
    int32_t id;
    int32_t image;  // -2: not stated for the row
    int32_t attributes, groups;
    const char* firstAppeared;
    const char* duplicates;
    TExportTargetMetaDirect direct;
    const char* vendor;
    const char* model;
    const char* chartLink;
    const char* glyph;  // the word of the chart glyph's file
  } cases[] = {
      {1, 6, 0, 36869, "Ombrel", "", etmdDirect, "", "desktop", "ACT!", "Act"},
      {3, 16, 0, 8197, "Ombrel", "", etmdDirect, "", "desktop", "", "GoldMine"},
      {7, 14, 8, 1, "Ombrel", "CS", etmdDirect, "", "desktop", "", "Resumate"},
      {8, -2, 0, 0, "", "", etmdDirect, "Main Sequence", "", "", ""},
      {18, 23, 0, 0, "Ombrel", "", etmdDirect, "", "", "", "CAPS"},
      {19, 11, 0, 1, "Ombrel", "", etmdDirect, "", "", "MaxHire", "MaxHire"},
      {20, 5, 0, 13, "Ombrel", "none", etmdDirect, "", "desktop", "Orvant", "Orvant"},
      {23, 8, 0, 0, "Ombrel", "CS", etmdBoth, "", "desktop", "", "cBizOne"},
      {26, 50, 0, 1, "Ombrel", "", etmdDirect, "", "", "MaxHire", "MaxHire"},
      {30, 27, 0, 33, "1.4.4.115", "SSR", etmdDirect, "", "", "", "Fleetware"},
      {31, -2, 0, 0, "", "", etmdDirect, "Main Sequence", "", "", ""},
      {37, -2, 0, 0, "", "SSR", etmdDirect, "", "", "", ""},
      {38, -2, 0, 0, "", "", etmdDirect, "", "desktop", "", ""},
      {41, 35, 0, 36869, "1.8.0.178", "", etmdDirect, "", "desktop", "ACT!", "Act7"},
      {48, -2, 0, 0, "1.9.7.210", "CS", etmdDirect, "", "web", "", ""},
      {57, 49, 0, 1, "1.11.1.262", "CS", etmdDirect, "Relational Systems", "desktop", "WinSearch", "WinSearch"},
      {62, 49, 0, 1, "1.15.34.317", "", etmdDirect, "Relational Systems", "web", "WinSearch", "WinSearch"},
      {66, -2, 0, 0, "1.24.0.467", "", etmdDirect, "Advanced Personnel Systems", "web", "", ""},
      {69, 59, 0, 1, "2.1.29.577", "", etmdDirect, "ITEC Systems", "desktop", "", "ITRIS"},
      {70, 60, 0, 5, "1.23.26.442", "N/A", etmdDirect, "", "desktop", "", "TamrinNorvelReport"},
      {71, 61, 0, 5, "1.24.10.477", "", etmdDirect, "", "desktop", "", "Tamrin"},
      {76, -2, 0, 0, "", "", etmdDirect, "", "web", "", ""},
      {85, 69, 0, 1, "2.4.15.682", "CS", etmdDirect, "", "desktop", "", "REA"},
      // A row without descriptive columns.
      {9, -2, 0, 0, "", "", etmdDirect, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const TExportTargetInfo* target = Table().FindTarget(c.id);
    ASSERT_NE(target, nullptr);
    // -2 skips the ImageIndex check. The chart glyph link is built as "ExportTargetGlyph_" + word
    // + ".png", or left empty when the row has no word.
    if (c.image != -2) {
      EXPECT_EQ(target->ImageIndex, c.image);
    }
    EXPECT_EQ(target->Attributes, c.attributes);
    EXPECT_EQ(target->Groups, c.groups);
    EXPECT_EQ(target->MetaFirstAppeared, c.firstAppeared);
    EXPECT_EQ(target->MetaDuplicateHandlingMethod, c.duplicates);
    EXPECT_EQ(target->MetaDirect, c.direct);
    EXPECT_EQ(target->MetaVendorName, c.vendor);
    EXPECT_EQ(target->MetaModel, c.model);
    EXPECT_EQ(target->MetaChartLink, c.chartLink);
    EXPECT_EQ(target->MetaChartGlyphLink, *c.glyph ? std::string("ExportTargetGlyph_") + c.glyph + ".png" : "");
  }
  // The texts the charts show beside those.
  EXPECT_EQ(Table().FindTarget(41)->MetaSupports, "2005, 2006, 2007, 2008, 2009, 2010, 2011");
  EXPECT_EQ(Table().FindTarget(3)->MetaSupports, "GoldMine 5-9");
  EXPECT_EQ(Table().FindTarget(1)->MetaChartLabel, "ACT! 2004 or earlier");
  EXPECT_EQ(Table().FindTarget(41)->MetaChartLabel, "ACT! 2005-2011");
  EXPECT_EQ(Table().FindTarget(66)->MetaVendorChartLabel, "APS");
  // Target 12 (the cBizOne CSV export) is reached by its id alone: it has no row.
  EXPECT_EQ(Table().FindTarget(12), nullptr);
}

TEST(ExportTargets, OneTableForTheWholeProcess) {
  // Four threads race to make the first call, and all must get the pointer that later calls
  // return.
  std::vector<const TdmExportTargets*> seen(4, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = GetExportTargets(); });
  for (auto& t : threads) t.join();
  for (const TdmExportTargets* table : seen) EXPECT_EQ(table, GetExportTargets());
}

// ---- Category lists -----------------------------------------------------------------------------

TEST(ExportTargetList, RecordsBelongToTheirList) {
  std::vector<int32_t> freed;
  auto list = std::make_unique<TExportTargetList>();
  // Add takes ownership and sets each record's Category to this list.
  for (int32_t id : {1, 2, 3, 4}) list->Add(std::make_unique<TWatchedTarget>(id, freed));
  EXPECT_EQ(list->TargetAt(0)->Category(), list.get());
  EXPECT_THROW(list->TargetAt(4), EListError);

  // Moves are cut to the list's positions.
  struct Move {
    int32_t id;
    int to;
    std::vector<int32_t> after;
  } moves[] = {
      {1, 2, {2, 3, 1, 4}}, {4, -5, {4, 2, 3, 1}}, {2, 99, {4, 3, 1, 2}}, {3, 1, {4, 3, 1, 2}},
  };
  // Target positions are clamped: -5 moves to the front and 99 to the end. Moving 3 to 1, where it
  // already is, changes nothing.
  for (const Move& m : moves) {
    TExportTargetInfo* target = nullptr;
    for (int i = 0; i < list->TargetCount(); ++i)
      if (list->TargetAt(i)->GlobalID == m.id) target = list->TargetAt(i);
    list->Move(target, m.to);
    EXPECT_EQ(Ids(*list), m.after) << m.id << " to " << m.to;
  }

  // Freeing a record takes it out of its list.
  list->Free(list->TargetAt(1));
  EXPECT_EQ(list->TargetCount(), 3);
  EXPECT_EQ(freed, std::vector<int32_t>{3});

  // A record taken out belongs to no list until another takes it.
  TExportTargetList other;
  // Extract hands ownership back and clears Category. Extracting a record the list no longer holds
  // returns null.
  std::unique_ptr<TExportTargetInfo> moved = list->Extract(list->TargetAt(0));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->Category(), nullptr);
  EXPECT_EQ(list->Extract(moved.get()), nullptr);
  TExportTargetInfo* kept = other.Add(std::move(moved));
  EXPECT_EQ(kept->Category(), &other);
  // A record owned by another list is ignored, and it stays in that list.
  list->Free(kept);  // not this list's: nothing happens
  EXPECT_EQ(other.TargetCount(), 1);

  // Freeing the list frees its records from the last to the first.
  freed.clear();
  // The list now holds 1 and 2, and destruction frees them last to first, logging 2 then 1.
  list.reset();
  EXPECT_EQ(freed, (std::vector<int32_t>{2, 1}));
}
