#pragma once
// User tags: short labels the user defines once (the scheme: at most 3 groups, 10 tags in all,
// 20 characters per tag; a group allows many of its tags on one contact or just one) and ticks
// per contact. A contact's tags are one packed integer, one bit per tag of the current scheme,
// valid only with the packer that made it; outside the running program they travel as text,
// the tag names joined with ", ". Tags are keyword identities, so a tag is compared by
// reference and letter case tells tags apart.
//
// The scheme lives in "UserTags.ini": sections "Group_0", "Group_1", ... each with "Rule"
// ("1" for a one-of group, "many") and "Member_0", "Member_1", ... Sections of other names are
// left alone by both load and save.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "capture/app/KeywordManager.h"
#include "capture/parser/snapshots/LVEShellIntf.h"  // ELumivoxApp, IUserTagValueDecoder/Encoder
#include "platform/classes.h"

// An invalid scheme; the message lists every problem and is shown to the user unchanged.
VELMORA_EXCEPTION(EUserTagScheme, ELumivoxApp);

constexpr int MaxUserTagGroups = 3;
constexpr int MaxUserTags = 10;
constexpr int MaxUserTagLength = 20;

class TUserTagSchemeGroup : public TPersistent {
public:
  VELMORA_NEW_INSTANCE(TUserTagSchemeGroup)

  // Blanks collapsed, then the text's identity appended; no test for empty text or repeats.
  TKeywordIdentity* AddTag(std::string_view Text);
  // From another group: Many and the identities in order.
  void Assign(const TPersistent* Source) override;
  bool Equals(const TUserTagSchemeGroup& Group) const;
  // The tags' texts joined with ", ".
  std::string GetTagsText() const;

  bool Many = false;                     // false: at most one of the group's tags per contact
  std::vector<TKeywordIdentity*> Tags;   // not owned: the keyword manager owns identities
};

class TUserTagScheme : public TPersistent {
public:
  VELMORA_NEW_INSTANCE(TUserTagScheme)

  // From another scheme: a copy of each of its groups.
  void Assign(const TPersistent* Source) override;
  void Clear() { Groups.clear(); }
  // Removes the identity's first occurrence from every group.
  void RemoveTag(const TKeywordIdentity* Tag);
  bool Equals(const TUserTagScheme& Scheme) const;
  // Appends every group's tags, group by group.
  void GetAllTags(std::vector<TKeywordIdentity*>& List) const;
  bool IsEmpty() const { return Groups.empty(); }

  // A missing file gives an empty scheme; whatever the file holds comes out normalised.
  void LoadFromFile(const std::string& Path);
  // Rewrites the "Group_" sections (numbered from 0 without gaps, empty groups left out) and
  // keeps every other section. The file is replaced through a temporary file, so a failed save
  // leaves the old one; failures raise.
  void SaveToFile(const std::string& Path) const;
  // Raises EUserTagScheme listing every rule the scheme breaks; the scheme is not changed.
  void Validate() const;
  // Makes the scheme valid: drops invalid and overlong tags, repeats (letter case ignored; the
  // first stays), tags beyond the tenth, empty groups and groups beyond the third.
  void Normalize();

  std::vector<std::unique_ptr<TUserTagSchemeGroup>> Groups;
};

// One group as the user typed it: the many flag and the tags separated by commas.
struct TTagSchemeParseItem {
  bool Many = true;
  std::string Text;
};

// A group of the item's pieces (split at commas, trimmed, empty ones dropped); null when the
// item has none.
std::unique_ptr<TUserTagSchemeGroup> CreateGroupFromParseItem(const TTagSchemeParseItem& Item);
// A new scheme with one group per item that yields one.
std::unique_ptr<TUserTagScheme> BuildUserTagScheme(const std::vector<TTagSchemeParseItem>& Items);
// The same into Scheme, which is cleared first.
TUserTagScheme& BuildUserTagScheme(const std::vector<TTagSchemeParseItem>& Items, TUserTagScheme& Scheme);
// Runs of ASCII letters and digits separated by single hyphens or spaces.
bool IsValidUserTag(std::string_view Text);

// ---- Values ----

// A set of tags, the newest member first.
class TUserTagValueState {
public:
  void Clear() { FMembers.clear(); }
  bool Contains(const TKeywordIdentity* Tag) const;
  bool IsEmpty() const { return FMembers.empty(); }
  // Include puts the tag first unless it is a member already; exclude takes it out.
  void SetMember(TKeywordIdentity* Tag, bool Include);
  // The members' texts, newest first, joined with ", ".
  std::string GetText() const;
  const std::vector<TKeywordIdentity*>& Members() const { return FMembers; }

private:
  std::vector<TKeywordIdentity*> FMembers;
};

class IUserTagValuePacker {
public:
  virtual ~IUserTagValuePacker() = default;
  virtual void Unpack(int32_t Value, TUserTagValueState& State) = 0;
  virtual int32_t Pack(TUserTagValueState& State) = 0;
};

class IUserTagValueEnforcer {
public:
  virtual ~IUserTagValueEnforcer() = default;
  // True when a tag was removed.
  virtual bool Enforce(TUserTagValueState& State) = 0;
};

class IUserTagValueRemapper {
public:
  virtual ~IUserTagValueRemapper() = default;
  virtual int32_t Remap(int32_t OldValue) = 0;
};

// What the manager needs of the contacts table.
class IUserTagDatabaseLink {
public:
  virtual ~IUserTagDatabaseLink() = default;
  // The current row's packed value and true; false with 0 when there is no current row.
  virtual bool GetCurrentValue(int32_t& Value) = 0;
  // Stores a value in the current row; nothing when there is none.
  virtual void SetCurrentValue(int32_t Value) = 0;
  // Every row's value replaced by Remap of it (only changed rows written); the current row
  // stays current.
  virtual void RemapAll(IUserTagValueRemapper& Remapper) = 0;
};

// A view that shows a scheme's tags for ticking (the tag panel, the fill dialog's list).
class IUserTagPanelControl {
public:
  virtual ~IUserTagPanelControl() = default;
  virtual void SetScheme(const TUserTagScheme& Scheme) = 0;
  // Clears the state, then adds the ticked tags.
  virtual void GetValue(TUserTagValueState& State) = 0;
  // Ticks exactly the state's tags.
  virtual void SetValue(const TUserTagValueState& State) = 0;
};

// Bit i of a packed value stands for entry i of the table of the scheme's tags, in the order
// the keyword manager created them, so a value decodes the same way on every run.
class TUserTagValuePacker : public IUserTagValuePacker {
public:
  explicit TUserTagValuePacker(const TUserTagScheme& Scheme);
  // Lists the tags in descending table order.
  void Unpack(int32_t Value, TUserTagValueState& State) override;
  // Members outside the table add nothing.
  int32_t Pack(TUserTagValueState& State) override;
  const std::vector<TKeywordIdentity*>& Table() const { return FTable; }

private:
  uint32_t Bit(const TKeywordIdentity* Tag) const;
  std::vector<TKeywordIdentity*> FTable;
};

// Keeps at most one tag of each one-of group: the group's earliest.
class TUserTagValueEnforcer : public IUserTagValueEnforcer {
public:
  explicit TUserTagValueEnforcer(const TUserTagScheme& Scheme);
  bool Enforce(TUserTagValueState& State) override;

private:
  std::vector<std::vector<TKeywordIdentity*>> FGroups;  // the one-of groups, in scheme order
};

// Packing enforces first.
class TUserTagPackerEnforcer : public IUserTagValuePacker {
public:
  TUserTagPackerEnforcer(std::shared_ptr<IUserTagValuePacker> Packer,
                         std::shared_ptr<IUserTagValueEnforcer> Enforcer);
  void Unpack(int32_t Value, TUserTagValueState& State) override;
  int32_t Pack(TUserTagValueState& State) override;

private:
  std::shared_ptr<IUserTagValuePacker> FPacker;
  std::shared_ptr<IUserTagValueEnforcer> FEnforcer;
};

class TUserTagValueCodec {
public:
  explicit TUserTagValueCodec(std::shared_ptr<IUserTagValuePacker> Packer) : FPacker(std::move(Packer)) {}
  virtual ~TUserTagValueCodec() = default;

protected:
  std::shared_ptr<IUserTagValuePacker> FPacker;
};

class TUserTagValueDecoder : public TUserTagValueCodec, public IUserTagValueDecoder {
public:
  using TUserTagValueCodec::TUserTagValueCodec;
  // 0 gives an empty text; bits beyond the table are ignored.
  std::string Decode(int32_t Value) override;
};

class TUserTagValueEncoder : public TUserTagValueCodec, public IUserTagValueEncoder {
public:
  TUserTagValueEncoder(std::shared_ptr<IUserTagValuePacker> Packer,
                       std::shared_ptr<IUserTagValueEnforcer> Enforcer);
  // The first 500 characters, split at commas and trimmed; pieces that name no tag of the
  // scheme are ignored (and are not made keywords).
  int32_t Encode(std::string_view Text) override;

private:
  std::shared_ptr<IUserTagValueEnforcer> FEnforcer;
};

class TUserTagValueRemapper : public IUserTagValueRemapper {
public:
  TUserTagValueRemapper(std::shared_ptr<IUserTagValuePacker> OldPacker,
                        std::shared_ptr<IUserTagValueEnforcer> Enforcer,
                        std::shared_ptr<IUserTagValuePacker> NewPacker);
  int32_t Remap(int32_t OldValue) override;

private:
  std::shared_ptr<IUserTagValuePacker> FOldPacker;
  std::shared_ptr<IUserTagValueEnforcer> FEnforcer;
  std::shared_ptr<IUserTagValuePacker> FNewPacker;
};

// Kinds of TUserTagManager::Notify.
constexpr int utnViewChanged = 0;  // a view's ticks changed: store them in the current row
constexpr int utnRowChanged = 1;   // the current row changed: show its tags in the views

// Owns the current scheme, keeps the views in step with the current row and writes the views'
// changes back to it.
class TUserTagManager : public TComponent {
public:
  explicit TUserTagManager(TComponent* AOwner = nullptr);
  ~TUserTagManager() override;

  // Makes a normalised copy of Scheme current, shows it in every view and carries every row
  // over to it. The rows are touched only after every view took the new scheme, so a failing
  // view leaves the manager, its views and the rows as they were. A failing RemapAll leaves
  // the scheme, the packers and the views as they were; rows the link rewrote before it failed
  // are the link's to answer for. The failure propagates; OnSchemeChanged fires only after
  // success.
  void SetScheme(const TUserTagScheme& Scheme);
  const TUserTagScheme& GetScheme() const { return *FScheme; }
  void CopySchemeTo(TUserTagScheme& Scheme) const { Scheme.Assign(FScheme.get()); }
  bool IsSchemeEmpty() const { return !FScheme || FScheme->IsEmpty(); }

  // Null before the first SetScheme.
  std::shared_ptr<TUserTagValuePacker> Packer() const { return FPacker; }
  std::shared_ptr<TUserTagValueEnforcer> Enforcer() const { return FEnforcer; }
  std::shared_ptr<IUserTagValuePacker> GetPackerEnforcer() const { return FPackerEnforcer; }
  // Codecs over the current packer, keeping it; null while there is none.
  std::shared_ptr<IUserTagValueDecoder> CreateDecoder() const;
  std::shared_ptr<IUserTagValueEncoder> CreateEncoder() const;

  void Notify(int Kind, IUserTagPanelControl* Source);
  // Unpacks the current row's value into State; leaves it unchanged without a row or packer.
  void LoadCurrentValue(TUserTagValueState& State);
  // Packs State (the plain packer) into the current row.
  void StoreValue(TUserTagValueState& State);
  void ViewChanged(IUserTagPanelControl* Source);
  // Shows the current row's tags in every view; nothing while the rows are being remapped.
  void RefreshViews();
  bool Remapping() const { return FRemapping; }

  std::vector<std::shared_ptr<IUserTagPanelControl>> Views;
  std::shared_ptr<IUserTagDatabaseLink> DatabaseLink;
  std::function<void(TObject* Sender)> OnSchemeChanged;

private:
  // Shows the current scheme again in the first Count views, after a failed change.
  void RestoreViews(size_t Count) noexcept;

  std::unique_ptr<TUserTagScheme> FScheme;
  std::shared_ptr<TUserTagValuePacker> FPacker;
  std::shared_ptr<TUserTagValueEnforcer> FEnforcer;
  std::shared_ptr<IUserTagValuePacker> FPackerEnforcer;
  bool FRemapping = false;
};
