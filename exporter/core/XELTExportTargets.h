#pragma once
// The catalogue of export targets. Clients, the factory, the wizard and the stored status marks
// know a target by its export-target id (1 to 86); this table describes each one (labels, the
// vendor's address, its glyph number, what it can do) and groups the targets into categories for
// the wizard's lists. Which classes serve an id is the factory's business, not the table's.
//
// The rows are data (exporter/core/data/ExportTargets.txt, ExportTargetCategories.txt and the
// descriptive columns in ExportTargetMeta.txt),
// compiled into constant tables and checked when the program is built. The table is made once,
// on first use, and never changes afterwards; it hands out its categories and rows read-only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes.h"

// What a target can do, as bits of TExportTargetInfo::Capabilities.
using TExportTargetCapabilities = uint8_t;
constexpr TExportTargetCapabilities etcExport = 1;  // can be chosen for an export
constexpr TExportTargetCapabilities etcSeek = 2;    // records can be opened in the target's program
// Two further marks some rows carry; nothing reads them.
constexpr TExportTargetCapabilities etcMark4 = 4;
constexpr TExportTargetCapabilities etcMark8 = 8;

enum TExportTargetMetaStatus : uint8_t {
  etmsComplete, etmsBeta, etmsInProgress, etmsPlanned, etmsOnHold, etmsPrivate, etmsObsolete
};
enum TExportTargetMetaDirect : uint8_t { etmdDirect, etmdIndirect, etmdBoth };

class TCustomExportTargetList;
class TExportTargetList;

// One target. Attributes, Groups and the Meta fields describe the target for charts of targets;
// no operation reads them.
class TExportTargetInfo : public TObject {
public:
  std::string FullLabel;   // shown in lists
  std::string ShortLabel;  // the name clients are given for the chosen target
  std::string URL;         // the vendor's web address; empty when none is known
  int32_t ImageIndex = -1; // glyph number; -1 none
  int32_t GlobalID = 0;    // the export-target id
  int32_t Order = 999;
  TExportTargetCapabilities Capabilities = etcExport;
  bool Disabled = false;   // hidden from the wizard's lists
  TExportTargetMetaStatus MetaStatus = etmsComplete;
  int32_t Attributes = 0;
  int32_t Groups = 0;
  std::string MetaSupports;
  std::string MetaFirstAppeared;
  std::string MetaDuplicateHandlingMethod;
  TExportTargetMetaDirect MetaDirect = etmdDirect;
  std::string MetaVendorName;
  std::string MetaModel;
  std::string MetaChartLink;
  std::string MetaChartLabel;
  std::string MetaVendorChartLabel;
  std::string MetaVendorChartLink;
  std::string MetaChartGlyphLink;  // "ExportTargetGlyph_" + a word + ".png"

  bool HasCapability(TExportTargetCapabilities Capability) const { return (Capabilities & Capability) != 0; }
  // The category the record belongs to; null while it belongs to none.
  TCustomExportTargetList* Category() const { return FCategory; }

private:
  friend class TCustomExportTargetList;
  TCustomExportTargetList* FCategory = nullptr;
};

// An ordered list that owns its records.
class TCustomExportTargetList : public TObject {
public:
  TCustomExportTargetList() = default;
  TCustomExportTargetList(const TCustomExportTargetList&) = delete;
  TCustomExportTargetList& operator=(const TCustomExportTargetList&) = delete;
  // Frees the records from the last to the first.
  ~TCustomExportTargetList() override;

  int TargetCount() const { return static_cast<int>(FTargets.size()); }
  // List index error outside the list.
  TExportTargetInfo* TargetAt(int Index) const;
  int IndexOf(const TExportTargetInfo* Target) const;
  // Appends the record, which belongs to this list from then on.
  TExportTargetInfo* Add(std::unique_ptr<TExportTargetInfo> Target);
  // Moves a record of this list to Index, cut to the list's positions.
  void Move(TExportTargetInfo* Target, int Index);
  // Takes a record of this list out of it; the caller owns it. Null for a record of another list.
  std::unique_ptr<TExportTargetInfo> Extract(TExportTargetInfo* Target);
  // Frees a record of this list; its count drops by one.
  void Free(TExportTargetInfo* Target);

private:
  std::vector<std::unique_ptr<TExportTargetInfo>> FTargets;
};

// One category of the wizard's lists.
class TExportTargetList : public TCustomExportTargetList {
public:
  std::string Caption;
  int32_t SortValue = 0;
  std::string ShortName;  // the caption when no other is given
  // Two further labels a few categories set.
  std::string Label1;
  std::string Label2;
};

// The whole table: categories in creation order (owned), every record in creation order, the
// highest id and an index from id to record.
class TdmExportTargets : public TObject {
public:
  TdmExportTargets() = default;
  TdmExportTargets(const TdmExportTargets&) = delete;
  TdmExportTargets& operator=(const TdmExportTargets&) = delete;
  ~TdmExportTargets() override;

  int CategoryCount() const { return static_cast<int>(FCategories.size()); }
  const TExportTargetList* CategoryAt(int Index) const;
  int TargetCount() const { return static_cast<int>(FTargets.size()); }
  const TExportTargetInfo* TargetAt(int Index) const;
  int32_t MaxID() const { return FMaxID; }
  // The record of the id; null below 0, above MaxID or in a gap.
  const TExportTargetInfo* FindTarget(int32_t ID) const;
  // FullLabel of FindTarget; empty when none.
  std::string GetTargetLabel(int32_t ID) const;

protected:
  // A new category with the short name, or the caption when none is given.
  TExportTargetList* AddCategory(const std::string& Caption, int32_t SortValue, const std::string& ShortName);
  // A new record of the category with the id and no glyph.
  TExportTargetInfo* AddTarget(TExportTargetList* Category, int32_t ID);
  // Index entries from 0 to MaxID; of two records with one id the later wins.
  void BuildTargetIndex();

private:
  std::vector<std::unique_ptr<TExportTargetList>> FCategories;
  std::vector<TExportTargetInfo*> FTargets;
  std::vector<TExportTargetInfo*> FIndex;
  int32_t FMaxID = 0;
};

// Builds the program's table from its data.
class TExportTargetInfoLoader : public TdmExportTargets {
public:
  TExportTargetInfoLoader();
};

// The process-wide table, built on first use (from any thread) and kept until the program ends.
const TdmExportTargets* GetExportTargets();
