/*
 * Implements user-tag schemes: ordered groups of keyword tags, each group marked as allowing many
 * chosen tags or only one. It also stores a row's chosen tags as one 32-bit value. A scheme is
 * read from and written to the Group_ sections of an INI file, and it is trimmed to the limits by
 * Normalize or checked by Validate. TUserTagValuePacker gives each scheme tag one bit, and
 * TUserTagValueEnforcer keeps at most one tag per single-choice group. The codec and remapper
 * classes combine these two to turn values into text, text into values, and old values into new
 * ones. TUserTagManager swaps schemes, remapping stored rows through DatabaseLink, and keeps the
 * panel views showing the current row's tags.
 */
#include "capture/app/UserTags.h"

#include <algorithm>

#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "platform/fileutils.h"

namespace {

// ASCII only, so accented or other non-ASCII letters make IsValidUserTag fail.
bool IsAsciiLetterOrDigit(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The test Normalize drops tags by: a tag is dropped if it is too long or fails the character
// rules of IsValidUserTag.
bool IsAcceptableTag(const TKeywordIdentity* Tag) {
  return static_cast<int>(Tag->Text.size()) <= MaxUserTagLength && IsValidUserTag(Tag->Text);
}

bool StartsWithText(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

constexpr std::string_view kGroupPrefix = "Group_";
constexpr std::string_view kMemberPrefix = "Member_";

// Removes from every group the tags Drop answers true for, walking the tags in scheme order.
template <class Pred>
void DropTags(TUserTagScheme& Scheme, Pred Drop) {
  // Groups that become empty are left in place for the caller to remove. The predicate runs once
  // per tag, across all groups in order, so Normalize can give it state that spans the whole
  // scheme, such as a seen list or a running count.
  for (auto& group : Scheme.Groups) {
    auto& tags = group->Tags;
    std::vector<TKeywordIdentity*> kept;
    for (TKeywordIdentity* tag : tags)
      if (!Drop(tag)) kept.push_back(tag);
    tags = std::move(kept);
  }
}

}  // namespace

// ---- TUserTagSchemeGroup ----------------------------------------------------------------------

TKeywordIdentity* TUserTagSchemeGroup::AddTag(std::string_view Text) {
  TKeywordIdentity* tag = GetKeywordManager().GetIdentity(CollapseBlanks(Text));
  Tags.push_back(tag);
  return tag;
}

// Copies the tag pointers, so both groups then refer to the same keyword identities; any other
// source type goes to the base Assign.
void TUserTagSchemeGroup::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TUserTagSchemeGroup*>(Source)) {
    Many = other->Many;
    Tags = other->Tags;
    return;
  }
  TPersistent::Assign(Source);
}

// The comparison depends on order: the same tags in another order, or the same text under a
// different identity pointer, count as different.
bool TUserTagSchemeGroup::Equals(const TUserTagSchemeGroup& Group) const {
  return Many == Group.Many && Tags == Group.Tags;
}

std::string TUserTagSchemeGroup::GetTagsText() const {
  std::string text;
  for (size_t i = 0; i < Tags.size(); ++i) {
    if (i) text += ", ";
    text += Tags[i]->Text;
  }
  return text;
}

// ---- TUserTagScheme ---------------------------------------------------------------------------

void TUserTagScheme::Assign(const TPersistent* Source) {
  // The copies are built into a local vector and only then moved in, so an exception partway
  // through leaves Groups unchanged. The self check skips the rebuild when a scheme is assigned to
  // itself.
  if (auto* other = dynamic_cast<const TUserTagScheme*>(Source)) {
    if (other == this) return;
    std::vector<std::unique_ptr<TUserTagSchemeGroup>> groups;
    for (const auto& group : other->Groups) {
      auto copy = std::make_unique<TUserTagSchemeGroup>();
      copy->Assign(group.get());
      groups.push_back(std::move(copy));
    }
    Groups = std::move(groups);
    return;
  }
  TPersistent::Assign(Source);
}

// Removes at most the first matching pointer from each group, and leaves a group that becomes
// empty in place.
void TUserTagScheme::RemoveTag(const TKeywordIdentity* Tag) {
  for (auto& group : Groups) {
    auto it = std::find(group->Tags.begin(), group->Tags.end(), Tag);
    if (it != group->Tags.end()) group->Tags.erase(it);
  }
}

bool TUserTagScheme::Equals(const TUserTagScheme& Scheme) const {
  if (Groups.size() != Scheme.Groups.size()) return false;
  for (size_t i = 0; i < Groups.size(); ++i)
    if (!Groups[i]->Equals(*Scheme.Groups[i])) return false;
  return true;
}

// Appends to List in scheme order without clearing it, and keeps repeats.
void TUserTagScheme::GetAllTags(std::vector<TKeywordIdentity*>& List) const {
  for (const auto& group : Groups) List.insert(List.end(), group->Tags.begin(), group->Tags.end());
}

void TUserTagScheme::LoadFromFile(const std::string& Path) {
  // Cleared first, so a missing file yields an empty scheme rather than the old one.
  Clear();
  if (!fileutils::FileExists(Path)) return;
  TkvrMemIniFile ini;
  ini.LoadFromFile(Path);
  TStringList sections;
  ini.ReadSections(sections);
  for (int s = 0; s < sections.Count(); ++s) {
    const std::string& section = sections.Strings(s);
    if (!StartsWithText(section, kGroupPrefix)) continue;
    TStringList keys;
    ini.ReadSection(section, keys);
    if (keys.Count() == 0) continue;
    auto group = std::make_unique<TUserTagSchemeGroup>();
    // Only a Rule of exactly "1" after trimming makes a single-choice group. A missing Rule reads
    // as "many", and any other value, such as "one", also gives Many true.
    group->Many = Trim(ini.ReadString(section, "Rule", "many")) != "1";
    for (int k = 0; k < keys.Count(); ++k) {
      if (!StartsWithText(keys.Strings(k), kMemberPrefix)) continue;
      std::string value = Trim(ini.ReadString(section, keys.Strings(k), ""));
      // Blank member values are skipped; a section whose members are all blank adds no group.
      if (!value.empty()) group->AddTag(value);
    }
    if (!group->Tags.empty()) Groups.push_back(std::move(group));
  }
  // The file may break the limits, so the same trimming that SetScheme uses is applied here.
  Normalize();
}

void TUserTagScheme::SaveToFile(const std::string& Path) const {
  TkvrMemIniFile ini;
  if (fileutils::FileExists(Path)) {
    // Read through a call that raises, so that a file we cannot read is never replaced by one
    // that lost its other sections.
    TStringList lines;
    lines.SetText(ReadFileToString(Path));
    ini.SetStrings(lines);
  }
  TStringList sections;
  ini.ReadSections(sections);
  // Every old Group_ section is removed, so groups deleted since the last save do not linger; all
  // other sections survive.
  for (int s = 0; s < sections.Count(); ++s)
    if (StartsWithText(sections.Strings(s), kGroupPrefix)) ini.EraseSection(sections.Strings(s));
  int n = 0;
  for (const auto& group : Groups) {
    // Empty groups are skipped without using up a number, which keeps the sections contiguous:
    // groups [A, B], [], [C] become Group_0 and Group_1.
    if (group->Tags.empty()) continue;
    std::string section = std::string(kGroupPrefix) + std::to_string(n);
    ini.WriteString(section, "Rule", group->Many ? "many" : "1");
    for (size_t i = 0; i < group->Tags.size(); ++i)
      ini.WriteString(section, std::string(kMemberPrefix) + std::to_string(i), group->Tags[i]->Text);
    ++n;
  }
  TStringList lines;
  ini.GetStrings(lines);
  WriteStringToFile(Path, lines.Text());
}

// Gathers every broken rule before throwing a single EUserTagScheme, so all problems are reported
// at once; unlike Normalize, it changes nothing.
void TUserTagScheme::Validate() const {
  std::vector<std::string> problems;
  std::vector<TKeywordIdentity*> tags;
  GetAllTags(tags);
  if (static_cast<int>(Groups.size()) > MaxUserTagGroups)
    problems.push_back("The maximum of " + std::to_string(MaxUserTagGroups) +
                       " user tag groups has been exceeded.");
  if (static_cast<int>(tags.size()) > MaxUserTags)
    problems.push_back("Maximum number of user tags supported a time (" + std::to_string(MaxUserTags) +
                       ") has been exceeded.");
  if (std::any_of(tags.begin(), tags.end(),
                  [](const TKeywordIdentity* t) { return static_cast<int>(t->Text.size()) > MaxUserTagLength; }))
    problems.push_back("Maximum tag length (" + std::to_string(MaxUserTagLength) + ") has been exceeded.");
  if (std::any_of(tags.begin(), tags.end(), [](const TKeywordIdentity* t) { return !IsValidUserTag(t->Text); }))
    problems.push_back(
        "Some of the tags provided are invalid. Tags must only contain letters, numbers, and spaces.");
  std::vector<std::string> seen;
  // The upper-cased comparison makes "Agent" and "AGENT" duplicates. Each repeat after the first
  // gets its own line, so three spellings give two messages.
  for (const TKeywordIdentity* tag : tags) {
    std::string upper = UpperCase(tag->Text);
    if (std::find(seen.begin(), seen.end(), upper) != seen.end())
      problems.push_back("Duplicate tag found: " + tag->Text);
    else
      seen.push_back(std::move(upper));
  }
  if (problems.empty()) return;
  std::string message = "Some problems were detected in your user tag scheme: \r\n";
  for (const std::string& problem : problems) message += "\r\n- " + problem;
  throw EUserTagScheme(message);
}

void TUserTagScheme::Normalize() {
  // Invalid tags go first, so they neither claim a spelling in the duplicate pass nor use up the
  // tag count. The first spelling of a duplicate is the one kept.
  DropTags(*this, [](const TKeywordIdentity* t) { return !IsAcceptableTag(t); });
  std::vector<std::string> seen;
  DropTags(*this, [&seen](const TKeywordIdentity* t) {
    std::string upper = UpperCase(t->Text);
    if (std::find(seen.begin(), seen.end(), upper) != seen.end()) return true;
    seen.push_back(std::move(upper));
    return false;
  });
  // The tag limit comes before the group limit: tags of a fourth group count towards the ten.
  int count = 0;
  // Counting runs in scheme order, so the surplus comes off the end: with a limit of 3 and groups
  // [A, B], [C, D], only D goes.
  DropTags(*this, [&count](const TKeywordIdentity*) { return ++count > MaxUserTags; });
  // Groups emptied by the passes above are removed before the group limit applies, so an empty
  // group does not take up a place.
  std::erase_if(Groups, [](const std::unique_ptr<TUserTagSchemeGroup>& g) { return g->Tags.empty(); });
  // Surplus groups are cut from the end, together with their tags.
  if (static_cast<int>(Groups.size()) > MaxUserTagGroups) Groups.resize(MaxUserTagGroups);
}

// ---- Free functions ---------------------------------------------------------------------------

std::unique_ptr<TUserTagSchemeGroup> CreateGroupFromParseItem(const TTagSchemeParseItem& Item) {
  std::vector<std::string> pieces = SplitToList(Item.Text, ',', sfTrim);
  // Null for a text with no pieces, which BuildUserTagScheme takes as no group.
  if (pieces.empty()) return nullptr;
  auto group = std::make_unique<TUserTagSchemeGroup>();
  group->Many = Item.Many;
  for (const std::string& piece : pieces) group->AddTag(piece);
  return group;
}

TUserTagScheme& BuildUserTagScheme(const std::vector<TTagSchemeParseItem>& Items, TUserTagScheme& Scheme) {
  // No Normalize or Validate is run, so the built scheme may still break the limits.
  Scheme.Clear();
  for (const TTagSchemeParseItem& item : Items)
    if (auto group = CreateGroupFromParseItem(item)) Scheme.Groups.push_back(std::move(group));
  return Scheme;
}

std::unique_ptr<TUserTagScheme> BuildUserTagScheme(const std::vector<TTagSchemeParseItem>& Items) {
  auto scheme = std::make_unique<TUserTagScheme>();
  BuildUserTagScheme(Items, *scheme);
  return scheme;
}

// A hyphen or space is allowed only right after a letter or digit, and the text must end on one.
// So "Top-10" and "New client" pass, while "-a", "a  b", "a " and an empty text fail.
bool IsValidUserTag(std::string_view Text) {
  bool lastWasLetterOrDigit = false;
  for (unsigned char c : Text) {
    if (IsAsciiLetterOrDigit(c)) {
      lastWasLetterOrDigit = true;
    } else if ((c == '-' || c == ' ') && lastWasLetterOrDigit) {
      lastWasLetterOrDigit = false;
    } else {
      return false;
    }
  }
  return lastWasLetterOrDigit;
}

// ---- TUserTagValueState -----------------------------------------------------------------------

bool TUserTagValueState::Contains(const TKeywordIdentity* Tag) const {
  return std::find(FMembers.begin(), FMembers.end(), Tag) != FMembers.end();
}

void TUserTagValueState::SetMember(TKeywordIdentity* Tag, bool Include) {
  auto it = std::find(FMembers.begin(), FMembers.end(), Tag);
  if (Include) {
    // New members go to the front, so GetText lists the most recent first. After Unpack, which
    // adds in bit order, the highest bit's tag comes first.
    if (it == FMembers.end()) FMembers.insert(FMembers.begin(), Tag);
  } else if (it != FMembers.end()) {
    FMembers.erase(it);
  }
}

std::string TUserTagValueState::GetText() const {
  std::string text;
  for (size_t i = 0; i < FMembers.size(); ++i) {
    if (i) text += ", ";
    text += FMembers[i]->Text;
  }
  return text;
}

// ---- Packer, enforcer, codecs, remapper -------------------------------------------------------

TUserTagValuePacker::TUserTagValuePacker(const TUserTagScheme& Scheme) {
  // The table holds every scheme tag, ordered by keyword Sequence, and a tag's bit is its index in
  // the table.
  Scheme.GetAllTags(FTable);
  std::stable_sort(FTable.begin(), FTable.end(),
                   [](const TKeywordIdentity* a, const TKeywordIdentity* b) { return a->Sequence < b->Sequence; });
  FTable.erase(std::unique(FTable.begin(), FTable.end()), FTable.end());
  // A packed value has 32 bits; a normalised scheme uses ten of them.
  if (FTable.size() > 32) FTable.resize(32);
}

// The early break relies on the table's Sequence order. With Sequences 3, 7 and 9, a tag of
// Sequence 7 gives 1 << 1 = 2. A tag of Sequence 5 that is not in the table stops at 7 and gives
// 0, so Pack ignores tags outside the scheme.
uint32_t TUserTagValuePacker::Bit(const TKeywordIdentity* Tag) const {
  for (size_t i = 0; i < FTable.size(); ++i) {
    if (FTable[i] == Tag) return 1u << i;
    if (FTable[i]->Sequence > Tag->Sequence) break;
  }
  return 0;
}

int32_t TUserTagValuePacker::Pack(TUserTagValueState& State) {
  uint32_t value = 0;
  for (const TKeywordIdentity* tag : State.Members()) value |= Bit(tag);
  // With a full table of 32 tags, setting bit 31 makes the stored value negative.
  return static_cast<int32_t>(value);
}

void TUserTagValuePacker::Unpack(int32_t Value, TUserTagValueState& State) {
  State.Clear();
  uint32_t bits = static_cast<uint32_t>(Value);
  // Bits at or above the table size are ignored.
  for (size_t i = 0; i < FTable.size(); ++i)
    if (bits & (1u << i)) State.SetMember(FTable[i], true);
}

TUserTagValueEnforcer::TUserTagValueEnforcer(const TUserTagScheme& Scheme) {
  // Only single-choice groups are kept, as copied tag lists, so later changes to the scheme do not
  // reach the enforcer.
  for (const auto& group : Scheme.Groups)
    if (!group->Many) FGroups.push_back(group->Tags);
}

// In each single-choice group, the tag kept is the first in group order that the state holds, not
// the one chosen last: with group [Agent, Tenant] and both set, Tenant is removed. Returns whether
// anything was removed.
bool TUserTagValueEnforcer::Enforce(TUserTagValueState& State) {
  bool removed = false;
  for (const auto& group : FGroups) {
    if (State.IsEmpty()) break;
    bool kept = false;
    for (TKeywordIdentity* tag : group) {
      if (!State.Contains(tag)) continue;
      if (!kept) {
        kept = true;
      } else {
        State.SetMember(tag, false);
        removed = true;
      }
    }
  }
  return removed;
}

TUserTagPackerEnforcer::TUserTagPackerEnforcer(std::shared_ptr<IUserTagValuePacker> Packer,
                                               std::shared_ptr<IUserTagValueEnforcer> Enforcer)
    : FPacker(std::move(Packer)), FEnforcer(std::move(Enforcer)) {}

void TUserTagPackerEnforcer::Unpack(int32_t Value, TUserTagValueState& State) { FPacker->Unpack(Value, State); }

int32_t TUserTagPackerEnforcer::Pack(TUserTagValueState& State) {
  // Enforcing also changes the caller's State, while Unpack above does not enforce.
  if (FEnforcer) FEnforcer->Enforce(State);
  return FPacker->Pack(State);
}

std::string TUserTagValueDecoder::Decode(int32_t Value) {
  // Zero gives an empty text without unpacking.
  if (Value == 0) return "";
  TUserTagValueState state;
  FPacker->Unpack(Value, state);
  return state.GetText();
}

TUserTagValueEncoder::TUserTagValueEncoder(std::shared_ptr<IUserTagValuePacker> Packer,
                                           std::shared_ptr<IUserTagValueEnforcer> Enforcer)
    : TUserTagValueCodec(std::move(Packer)), FEnforcer(std::move(Enforcer)) {}

int32_t TUserTagValueEncoder::Encode(std::string_view Text) {
  if (Text.empty()) return 0;
  TUserTagValueState state;
  // Only texts that are already keywords can be tags of the scheme; looking them up instead of
  // creating them keeps pasted or imported rubbish from growing the keyword table for good.
  TKeywordManager& keywords = GetKeywordManager();
  // Only the first 500 characters are split. Pieces that are not keywords are skipped, and
  // keywords outside the scheme get bit 0 in Pack.
  for (const std::string& piece : SplitToList(Text.substr(0, 500), ',', sfTrim))
    if (TKeywordIdentity* tag = keywords.FindIdentity(piece)) state.SetMember(tag, true);
  if (FEnforcer) FEnforcer->Enforce(state);
  // Returns zero when no tags survive, the same value Pack would give.
  if (state.IsEmpty()) return 0;
  return FPacker->Pack(state);
}

TUserTagValueRemapper::TUserTagValueRemapper(std::shared_ptr<IUserTagValuePacker> OldPacker,
                                             std::shared_ptr<IUserTagValueEnforcer> Enforcer,
                                             std::shared_ptr<IUserTagValuePacker> NewPacker)
    : FOldPacker(std::move(OldPacker)), FEnforcer(std::move(Enforcer)), FNewPacker(std::move(NewPacker)) {}

// Unpacks by the old table, applies the new scheme's single-choice rules and packs by the new
// table, so tags absent from the new scheme vanish; zero stays zero.
int32_t TUserTagValueRemapper::Remap(int32_t OldValue) {
  if (OldValue == 0) return 0;
  TUserTagValueState state;
  FOldPacker->Unpack(OldValue, state);
  if (FEnforcer) FEnforcer->Enforce(state);
  return FNewPacker->Pack(state);
}

// ---- TUserTagManager --------------------------------------------------------------------------

TUserTagManager::TUserTagManager(TComponent* AOwner)
    : TComponent(AOwner), FScheme(std::make_unique<TUserTagScheme>()) {}

TUserTagManager::~TUserTagManager() = default;

void TUserTagManager::RestoreViews(size_t Count) noexcept {
  // FScheme still holds the previous scheme at this point, so the views go back to what they
  // showed. The noexcept lets this run inside a catch before the rethrow.
  for (size_t i = 0; i < Count && i < Views.size(); ++i) {
    try {
      Views[i]->SetScheme(*FScheme);
    } catch (...) {
      // The change failed already; that failure is the one the caller hears of.
    }
  }
  try {
    RefreshViews();
  } catch (...) {
  }
}

void TUserTagManager::SetScheme(const TUserTagScheme& Scheme) {
  auto next = std::make_unique<TUserTagScheme>();
  // Copied and normalised, so the caller's scheme is left as it was.
  next->Assign(&Scheme);
  next->Normalize();
  auto packer = std::make_shared<TUserTagValuePacker>(*next);
  auto enforcer = std::make_shared<TUserTagValueEnforcer>(*next);
  auto packerEnforcer = std::make_shared<TUserTagPackerEnforcer>(packer, enforcer);

  // The views first: until the rows are remapped, going back is only a matter of showing the
  // previous scheme again, and the rows keep values that the previous packer reads.
  size_t shown = 0;
  try {
    for (; shown < Views.size(); ++shown) Views[shown]->SetScheme(*next);
  } catch (...) {
    // shown + 1 includes the view whose SetScheme threw, which may have changed partway.
    RestoreViews(shown + 1);
    throw;
  }

  // Without an old packer there is no stored value to read, and without a link there are no rows
  // to rewrite.
  bool remap = FPacker && DatabaseLink;
  if (remap) {
    TUserTagValueRemapper remapper(FPacker, enforcer, packer);
    // RefreshViews returns at once while this is set, because rows already rewritten hold
    // new-table values that the still-current FPacker would misread.
    FRemapping = true;
    try {
      DatabaseLink->RemapAll(remapper);
    } catch (...) {
      FRemapping = false;
      RestoreViews(Views.size());
      throw;
    }
    FRemapping = false;
  }

  // The manager's state is swapped only after the views and rows are done, so a failure in either
  // leaves it on the old scheme.
  FScheme = std::move(next);
  FPacker = std::move(packer);
  FEnforcer = std::move(enforcer);
  FPackerEnforcer = std::move(packerEnforcer);
  // The rows now hold new values, so the views reload them with the new packer.
  if (remap) Notify(utnRowChanged, nullptr);
  if (OnSchemeChanged) OnSchemeChanged(this);
}

std::shared_ptr<IUserTagValueDecoder> TUserTagManager::CreateDecoder() const {
  // Null until the first SetScheme. A decoder or encoder shares the packer in use when it was
  // made, so one kept across a later SetScheme still reads the old table.
  if (!FPacker) return nullptr;
  return std::make_shared<TUserTagValueDecoder>(FPacker);
}

std::shared_ptr<IUserTagValueEncoder> TUserTagManager::CreateEncoder() const {
  if (!FPacker) return nullptr;
  return std::make_shared<TUserTagValueEncoder>(FPacker, FEnforcer);
}

void TUserTagManager::Notify(int Kind, IUserTagPanelControl* Source) {
  if (Kind == utnViewChanged)
    ViewChanged(Source);
  else if (Kind == utnRowChanged)
    RefreshViews();
}

void TUserTagManager::LoadCurrentValue(TUserTagValueState& State) {
  // State is left as given when there is no link, no packer or no current value.
  if (!DatabaseLink || !FPacker) return;
  int32_t value = 0;
  if (DatabaseLink->GetCurrentValue(value)) FPacker->Unpack(value, State);
}

void TUserTagManager::StoreValue(TUserTagValueState& State) {
  // Packs with FPacker alone, without running the enforcer.
  if (DatabaseLink && FPacker) DatabaseLink->SetCurrentValue(FPacker->Pack(State));
}

void TUserTagManager::ViewChanged(IUserTagPanelControl* Source) {
  if (!Source) return;
  TUserTagValueState state;
  Source->GetValue(state);
  StoreValue(state);
  // The source already shows the value, so only the other views are updated; the current row is
  // stored first.
  for (const auto& view : Views)
    if (view.get() != Source) view->SetValue(state);
}

void TUserTagManager::RefreshViews() {
  // Skipped while SetScheme remaps the rows.
  if (FRemapping) return;
  TUserTagValueState state;
  LoadCurrentValue(state);
  for (const auto& view : Views) view->SetValue(state);
}
