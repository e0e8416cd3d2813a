/*
 * Keeps the layout list in memory as owned nodes and syncs it with an ini index file. The
 * constructor fixes and creates the folder, Load and Save read and write the index, Add picks an
 * unused file name in the folder, and ReplaceAll prunes entries and deletes their layout files.
 */
#include "capture/app/GridLayouts.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "components/records/zanFileUtils.h"
#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "platform/ansicase.h"
#include "platform/fileutils.h"

namespace {

constexpr const char* kItemPrefix = "GridLayoutListItem";

// "Item_" followed by a decimal number without leading zeros; -1 for any other name.
long long ItemSectionNumber(const std::string& Section) {
  // The prefix is compared without letter case, so "item_3" gives 3, while "Item_" alone gives -1.
  if (Section.size() <= 5 || !AnsiSameText(Section.substr(0, 5), "Item_")) return -1;
  const std::string digits = Section.substr(5);
  // Leading zeros and more than ten digits are refused, so "Item_07" gives -1 and the value stays
  // far inside the range of long long.
  if (digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) return -1;
  long long n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

TGridLayoutList::TGridLayoutList(TComponent* AOwner)
    : TComponent(AOwner),
      FFolder(fileutils::IncludeTrailingPathDelimiter(GetUserDataPath()) + "Grid Layout/LayoutList/") {
  fileutils::ForceDirectories(fileutils::ExcludeTrailingPathDelimiter(FFolder));
}

TGridLayoutList::~TGridLayoutList() = default;

void TGridLayoutList::Clear() { FItems.clear(); }

TGridLayoutNode* TGridLayoutList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FItems[static_cast<size_t>(Index)].get();
}

void TGridLayoutList::LoadFromFile(const std::string& FileName) {
  Clear();
  if (!fileutils::FileExists(FileName)) return;
  TkvrMemIniFile ini;
  ini.LoadFromFile(FileName);
  const int count = ini.ReadInteger("General", "Count", 0);
  // Only the sections the file has can hold entries, so a huge "Count" costs nothing.
  TStringList sections;
  ini.ReadSections(sections);
  // The map sorts by number, so entries load in index order even when the file lists sections in
  // another order or has gaps: with Count 3 and sections Item_2 and Item_0, both load, Item_0
  // first.
  std::map<long long, std::string> entries;
  for (int i = 0; i < sections.Count(); ++i) {
    const long long n = ItemSectionNumber(sections.Strings(i));
    if (n >= 0 && n < count) entries.emplace(n, sections.Strings(i));
  }
  for (const auto& [n, section] : entries) {
    auto node = std::make_unique<TGridLayoutNode>();
    node->Name = ini.ReadString(section, "Name", "");
    node->Filename = ini.ReadString(section, "Filename", "");
    // An entry whose layout file has gone is skipped, so the next Save numbers the remaining
    // entries from 0.
    if (node->Name.empty() || node->Filename.empty() || !fileutils::FileExists(node->Filename)) continue;
    FItems.push_back(std::move(node));
  }
}

void TGridLayoutList::SaveToFile(const std::string& FileName) const {
  TkvrMemIniFile ini;
  // Loading the old file first keeps its other sections and keys, including entries above the new
  // Count.
  if (fileutils::FileExists(FileName)) ini.LoadFromFile(FileName);
  ini.WriteInteger("General", "Count", Count());
  for (int i = 0; i < Count(); ++i) {
    const std::string section = "Item_" + std::to_string(i);
    ini.WriteString(section, "Name", FItems[static_cast<size_t>(i)]->Name);
    ini.WriteString(section, "Filename", FItems[static_cast<size_t>(i)]->Filename);
  }
  TStringStream text;
  ini.SaveToStream(text);
  WriteStringToFile(FileName, text.DataString());
}

std::string TGridLayoutList::NewLayoutFileName() const {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code form makes a missing or unreadable folder yield no names, so the result then
  // ends in "-0.ini".
  for (const auto& entry : std::filesystem::directory_iterator(fileutils::ToSystemName(FFolder), error)) {
    const std::string name = fileutils::FromSystemName(entry.path().filename().string());
    if (name.compare(0, std::char_traits<char>::length(kItemPrefix), kItemPrefix) == 0) names.push_back(name);
  }
  // Candidates run 0, 1, 2 and so on: with "GridLayoutListItem-0.ini" and
  // "GridLayoutListItem-2.ini" present, the answer ends in "-1.ini".
  for (unsigned long long n = 0;; ++n) {
    const std::string candidate = std::string(kItemPrefix) + "-" + std::to_string(n) + ".ini";
    if (std::none_of(names.begin(), names.end(), [&](const std::string& s) { return AnsiSameText(s, candidate); }))
      return FFolder + candidate;
  }
}

TGridLayoutNode* TGridLayoutList::Add(const std::string& Name) {
  auto node = std::make_unique<TGridLayoutNode>();
  node->Name = Name;
  node->Filename = NewLayoutFileName();
  FItems.push_back(std::move(node));
  return FItems.back().get();
}

std::string TGridLayoutList::NextDefaultName() const {
  for (unsigned long long n = 1;; ++n) {
    const std::string candidate = "My Layout " + std::to_string(n);
    if (std::none_of(FItems.begin(), FItems.end(), [&](const auto& node) { return AnsiSameText(node->Name, candidate); }))
      return candidate;
  }
}

void TGridLayoutList::ReplaceAll(const std::vector<TGridLayoutNode*>& Nodes) {
  std::vector<std::unique_ptr<TGridLayoutNode>> kept;
  for (TGridLayoutNode* wanted : Nodes) {
    auto found = std::find_if(FItems.begin(), FItems.end(), [&](const auto& node) { return node.get() == wanted; });
    // Moving a node out leaves a null in FItems, which is how the loop below tells a kept node
    // from a dropped one; a node listed twice is kept once.
    if (found != FItems.end()) kept.push_back(std::move(*found));
  }
  for (const auto& dropped : FItems) {
    if (!dropped || dropped->Filename.empty()) continue;
    // Deletion uses the C library's remove and ignores its result.
    if (fileutils::FileExists(dropped->Filename)) std::remove(fileutils::ToSystemName(dropped->Filename).c_str());
  }
  FItems = std::move(kept);
}
