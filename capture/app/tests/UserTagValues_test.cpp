/*
 * Tests how tag choices become packed int32_t row values and back. The packer gives each scheme
 * tag a bit by identity creation order, and the enforcer cuts one-of groups to one tag. Encoder
 * and decoder work on comma-separated text, and the remapper carries old packed values to a new
 * scheme. The manager tests wire the user tag manager to a table link and two panels. They check
 * that a scheme change remaps each row and refreshes the views, and that a throwing view or remap
 * undoes it whole.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "capture/app/UserTags.h"
#include "capture/app/tests/UserTagSchemeOf.h"

namespace {

using usertagtest::Groups;
using usertagtest::MakeScheme;

// Identities come from the shared keyword manager, so the same text gives the same pointer in
// every test.
TKeywordIdentity* Id(const std::string& text) { return GetKeywordManager().GetIdentity(text); }

TUserTagValueState State(const std::vector<std::string>& tags) {
  TUserTagValueState state;
  for (const std::string& tag : tags) state.SetMember(Id(tag), true);
  return state;
}

// Encoder and decoder share one packer, and only the encoder also gets the enforcer. Bits packs
// with the plain packer, giving the value of exactly the listed tags with no one-of cut.
struct TCodecs {
  explicit TCodecs(const TUserTagScheme& scheme)
      : Packer(std::make_shared<TUserTagValuePacker>(scheme)),
        Enforcer(std::make_shared<TUserTagValueEnforcer>(scheme)),
        Encoder(Packer, Enforcer),
        Decoder(Packer) {}
  int32_t Bits(const std::vector<std::string>& tags) {
    TUserTagValueState state = State(tags);
    return Packer->Pack(state);
  }
  std::shared_ptr<TUserTagValuePacker> Packer;
  std::shared_ptr<TUserTagValueEnforcer> Enforcer;
  TUserTagValueEncoder Encoder;
  TUserTagValueDecoder Decoder;
};

// The contacts table as the manager sees it: packed values per row and a current row.
class TFakeLink : public IUserTagDatabaseLink {
public:
  bool GetCurrentValue(int32_t& Value) override {
    Value = 0;
    if (Current < 0) return false;
    Value = Rows[Current];
    return true;
  }
  void SetCurrentValue(int32_t Value) override {
    if (Current >= 0) Rows[Current] = Value;
  }
  void RemapAll(IUserTagValueRemapper& Remapper) override {
    for (size_t i = 0; i < Rows.size(); ++i) {
      Rows[i] = Remapper.Remap(Rows[i]);
      // The hook runs after each row is rewritten, so a test can throw partway through or look at
      // the manager mid-remap.
      if (DuringRemap) DuringRemap(i);
    }
  }
  std::vector<int32_t> Rows;
  int Current = -1;
  std::function<void(size_t)> DuringRemap;
};

class TFakeView : public IUserTagPanelControl {
public:
  void SetScheme(const TUserTagScheme& Scheme) override {
    if (FailScheme) throw std::runtime_error("view failed");
    Shown.Assign(&Scheme);
    ++SchemeCalls;
  }
  void GetValue(TUserTagValueState& State) override {
    State.Clear();
    for (TKeywordIdentity* tag : Ticked) State.SetMember(tag, true);
  }
  void SetValue(const TUserTagValueState& State) override {
    // Kept in reverse of Members() order. The tests compare Ticked only with single tags, where
    // order does not matter.
    Ticked.assign(State.Members().rbegin(), State.Members().rend());
    ++ValueCalls;
  }
  TUserTagScheme Shown;
  std::vector<TKeywordIdentity*> Ticked;
  bool FailScheme = false;
  int SchemeCalls = 0;
  int ValueCalls = 0;
};

}  // namespace

TEST(UserTagValues, EmptySchemePacksNothing) {
  // With no tags the table is empty, so no text or tag yields a bit and 0 decodes to no text.
  TCodecs codecs{TUserTagScheme()};
  EXPECT_EQ(codecs.Bits({"Investor"}), 0);
  EXPECT_EQ(codecs.Decoder.Decode(0), "");
  EXPECT_EQ(codecs.Encoder.Encode("Investor"), 0);
}

TEST(UserTagValues, TableFollowsCreationOrderNotAddresses) {
  TKeywordIdentity* first = Id("ZuluFirstMade");
  TKeywordIdentity* second = Id("AlphaMadeLater");
  // The scheme lists the tags alphabetically, but the table orders them by when their identities
  // were made.
  TUserTagValuePacker packer(MakeScheme({{true, {"AlphaMadeLater", "ZuluFirstMade"}}}));
  ASSERT_EQ(packer.Table().size(), 2u);
  EXPECT_EQ(packer.Table()[0], first);
  EXPECT_EQ(packer.Table()[1], second);
  TUserTagValueState state;
  // 3 sets the two lowest bits, so both entries are read back, and the text lists them from the
  // last table entry to the first.
  packer.Unpack(3, state);
  EXPECT_EQ(state.GetText(), "AlphaMadeLater, ZuluFirstMade");  // descending table order
}

TEST(UserTagValues, EncodeAndDecode) {
  TCodecs many{MakeScheme({{true, {"Agent", "Investor"}}})};
  TCodecs oneOf{MakeScheme({{false, {"Owner", "Tenant"}}})};
  // The encoder reads only a leading part of long text. The padding pushes Agent past that cut,
  // while in long600 Agent sits before it and the overlong rest is ignored.
  std::string padded = "Investor," + std::string(488, ' ') + ",Agent";  // Agent starts past 500
  ASSERT_GT(padded.size(), 500u);
  std::string cutName = std::string(497, ',') + "Agent";              // only "Ag" is read
  std::string long600 = "Agent," + std::string(594, 'x');

  struct Case {
    TCodecs* codecs;
    std::string text;
    std::vector<std::string> tags;
  } cases[] = {
      {&many, "Investor, Agent ,, NoSuchTagForEncode", {"Investor", "Agent"}},
      {&many, "", {}},
      {&many, "investor", {}},  // letter case counts
      {&oneOf, "Tenant, Owner", {"Owner"}},  // the group's earlier tag stays
      {&oneOf, "Tenant", {"Tenant"}},
      {&many, padded, {"Investor"}},
      {&many, cutName, {}},
      {&many, long600, {"Agent"}},
  };
  // Encode splits on commas, trims, matches existing identities by exact case and enforces. So
  // 'Tenant, Owner' keeps Owner, the group's first tag, whatever order the text gives.
  for (const Case& c : cases)
    EXPECT_EQ(c.codecs->Encoder.Encode(c.text), c.codecs->Bits(c.tags)) << c.text.substr(0, 40);
  // Encoding looks tags up only: unknown pieces never become keywords.
  EXPECT_EQ(GetKeywordManager().FindIdentity("NoSuchTagForEncode"), nullptr);

  // Descending table order: the identity made later comes first.
  bool investorFirst = Id("Investor")->Sequence > Id("Agent")->Sequence;
  EXPECT_EQ(many.Decoder.Decode(many.Bits({"Investor", "Agent"})),
            investorFirst ? "Investor, Agent" : "Agent, Investor");
  EXPECT_EQ(many.Decoder.Decode(0), "");
  int32_t investorBit = many.Bits({"Investor"});
  // 0xFFFFFFFC sets every bit but the two lowest. With a two-tag table only those two bits are
  // decoded.
  EXPECT_EQ(many.Decoder.Decode(static_cast<int32_t>(0xFFFFFFFCu) | investorBit), "Investor")
      << "bits beyond the table are ignored";
}

TEST(UserTagValues, EnforceReducesEveryOneOfGroup) {
  TUserTagScheme scheme = MakeScheme({{false, {"Owner", "Tenant"}}, {true, {"Agent", "Investor"}}, {false, {"Hot", "Cold"}}});
  TUserTagValueEnforcer enforcer(scheme);
  // The one-of groups keep the tag first in the group's own list (Owner, Hot), not the one set
  // first, and the many group keeps both.
  TUserTagValueState state = State({"Tenant", "Cold", "Owner", "Agent", "Investor", "Hot"});
  EXPECT_TRUE(enforcer.Enforce(state));
  for (const char* kept : {"Owner", "Agent", "Investor", "Hot"}) EXPECT_TRUE(state.Contains(Id(kept))) << kept;
  for (const char* gone : {"Tenant", "Cold"}) EXPECT_FALSE(state.Contains(Id(gone))) << gone;
  EXPECT_FALSE(enforcer.Enforce(state));

  // The packer-enforcer enforces before packing; the plain packer does not.
  auto packer = std::make_shared<TUserTagValuePacker>(scheme);
  TUserTagPackerEnforcer both(packer, std::make_shared<TUserTagValueEnforcer>(scheme));
  TUserTagValueState two = State({"Owner", "Tenant"});
  TUserTagValueState copy = State({"Owner"});
  EXPECT_EQ(both.Pack(two), packer->Pack(copy));
}

TEST(UserTagValues, RemapCarriesRowsToTheNewScheme) {
  TUserTagScheme before = MakeScheme({{true, {"Owner", "Tenant", "Agent"}}});
  TUserTagScheme after = MakeScheme({{false, {"Owner", "Tenant"}}});  // one-of, Agent removed
  auto oldPacker = std::make_shared<TUserTagValuePacker>(before);
  auto newPacker = std::make_shared<TUserTagValuePacker>(after);
  // The results below match unpacking with the old packer, applying the new one-of rule and
  // packing with the new packer. A tag the new scheme lacks, such as Agent, is lost.
  TUserTagValueRemapper remapper(oldPacker, std::make_shared<TUserTagValueEnforcer>(after), newPacker);
  auto pack = [](TUserTagValuePacker& p, const std::vector<std::string>& tags) {
    TUserTagValueState s = State(tags);
    return p.Pack(s);
  };
  EXPECT_EQ(remapper.Remap(0), 0);
  EXPECT_EQ(remapper.Remap(pack(*oldPacker, {"Tenant", "Owner"})), pack(*newPacker, {"Owner"}));
  EXPECT_EQ(remapper.Remap(pack(*oldPacker, {"Tenant", "Agent"})), pack(*newPacker, {"Tenant"}));
  EXPECT_EQ(remapper.Remap(pack(*oldPacker, {"Agent"})), 0);
}

class UserTagManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    Link = std::make_shared<TFakeLink>();
    ViewA = std::make_shared<TFakeView>();
    ViewB = std::make_shared<TFakeView>();
    Manager.DatabaseLink = Link;
    Manager.Views = {ViewA, ViewB};
    Manager.OnSchemeChanged = [this](TObject*) { ++SchemeChanges; };
  }
  int32_t Pack(const std::vector<std::string>& tags) {
    TUserTagValueState state = State(tags);
    return Manager.Packer()->Pack(state);
  }
  TUserTagManager Manager;
  std::shared_ptr<TFakeLink> Link;
  std::shared_ptr<TFakeView> ViewA, ViewB;
  int SchemeChanges = 0;
};

TEST_F(UserTagManagerTest, SchemeChangeRemapsEveryRowAndRefreshesViews) {
  EXPECT_TRUE(Manager.IsSchemeEmpty());
  EXPECT_EQ(Manager.CreateDecoder(), nullptr);
  Manager.SetScheme(MakeScheme({{true, {"Owner", "Tenant", "Agent"}}, {true, {"Hot"}}}));
  EXPECT_EQ(SchemeChanges, 1);
  EXPECT_EQ(ViewA->SchemeCalls, 1);
  // These rows use the first scheme's layout. The second scheme drops Agent and makes Owner and
  // Tenant one-of.
  Link->Rows = {Pack({"Owner", "Tenant"}), Pack({"Agent", "Hot"}), 0, Pack({"Tenant"})};
  Link->Current = 0;
  auto oldDecoder = Manager.CreateDecoder();
  int32_t agentOnly = Pack({"Agent"});

  Manager.SetScheme(MakeScheme({{false, {"Owner", "Tenant"}}, {true, {"Hot"}}}));
  EXPECT_EQ(SchemeChanges, 2);
  // Pack here runs after the change, so the expected rows use the new layout: row one keeps Owner,
  // and row two loses Agent.
  EXPECT_EQ(Link->Rows, (std::vector<int32_t>{Pack({"Owner"}), Pack({"Hot"}), 0, Pack({"Tenant"})}));
  EXPECT_EQ(ViewA->Ticked, std::vector<TKeywordIdentity*>{Id("Owner")});  // the current row, refreshed
  EXPECT_EQ(ViewB->Shown.Groups.size(), 2u);
  // A decoder taken before the change keeps reading with the old table.
  EXPECT_EQ(oldDecoder->Decode(agentOnly), "Agent");
}

TEST_F(UserTagManagerTest, FailingViewLeavesEverythingAsItWas) {
  TUserTagScheme first = MakeScheme({{true, {"Owner", "Tenant"}}});
  Manager.SetScheme(first);
  Link->Rows = {Pack({"Owner", "Tenant"}), Pack({"Tenant"})};
  Link->Current = 1;
  auto packer = Manager.Packer();
  auto packerEnforcer = Manager.GetPackerEnforcer();
  std::vector<int32_t> rows = Link->Rows;

  ViewB->FailScheme = true;
  // The exception reaches the caller. The manager must end with the same scheme, packers, rows and
  // event count as before the call.
  EXPECT_THROW(Manager.SetScheme(MakeScheme({{false, {"Tenant"}}, {true, {"Investor"}}})), std::runtime_error);
  EXPECT_TRUE(Manager.GetScheme().Equals(first));
  EXPECT_FALSE(Manager.IsSchemeEmpty());
  EXPECT_EQ(Manager.Packer(), packer);
  EXPECT_EQ(Manager.GetPackerEnforcer(), packerEnforcer);
  EXPECT_EQ(Link->Rows, rows);
  EXPECT_EQ(SchemeChanges, 1);
  EXPECT_TRUE(ViewA->Shown.Equals(first));  // shown the previous scheme again
  EXPECT_EQ(ViewA->Ticked, std::vector<TKeywordIdentity*>{Id("Tenant")});
}

TEST_F(UserTagManagerTest, FailingRemapLeavesSchemeAndPackers) {
  TUserTagScheme first = MakeScheme({{true, {"Owner", "Tenant"}}});
  Manager.SetScheme(first);
  auto packer = Manager.Packer();
  Link->Rows = {1};
  Link->DuringRemap = [](size_t) { throw std::runtime_error("table failed"); };
  EXPECT_THROW(Manager.SetScheme(MakeScheme({{true, {"Investor"}}})), std::runtime_error);
  EXPECT_TRUE(Manager.GetScheme().Equals(first));
  EXPECT_EQ(Manager.Packer(), packer);
  EXPECT_FALSE(Manager.Remapping());
  EXPECT_TRUE(ViewA->Shown.Equals(first));
}

TEST_F(UserTagManagerTest, RefreshDoesNothingWhileRemapping) {
  Manager.SetScheme(MakeScheme({{true, {"Owner", "Tenant"}}}));
  Link->Rows = {1, 2};
  Link->Current = 0;
  // The value -1 remains if the hook never runs, so the check below also proves the remap reached
  // the rows.
  int callsDuringRemap = -1;
  Link->DuringRemap = [this, &callsDuringRemap](size_t) {
    EXPECT_TRUE(Manager.Remapping());
    int before = ViewA->ValueCalls;
    Manager.Notify(utnRowChanged, nullptr);
    callsDuringRemap = ViewA->ValueCalls - before;
  };
  int before = ViewA->ValueCalls;
  Manager.SetScheme(MakeScheme({{false, {"Owner", "Tenant"}}}));
  EXPECT_EQ(callsDuringRemap, 0);
  EXPECT_EQ(ViewA->ValueCalls, before + 1);  // the one refresh after the remap
}

TEST_F(UserTagManagerTest, ViewChangeGoesToTheRowAndTheOtherViews) {
  Manager.SetScheme(MakeScheme({{true, {"Owner", "Tenant"}}}));
  Link->Rows = {0};
  Link->Current = 0;
  ViewA->Ticked = {Id("Tenant")};
  int aCalls = ViewA->ValueCalls;
  // A change from a view is packed into the current row and pushed to every other view. The source
  // gets no SetValue call.
  Manager.Notify(utnViewChanged, ViewA.get());
  EXPECT_EQ(Link->Rows[0], Pack({"Tenant"}));
  EXPECT_EQ(ViewB->Ticked, std::vector<TKeywordIdentity*>{Id("Tenant")});
  EXPECT_EQ(ViewA->ValueCalls, aCalls);  // not the source

  // No current row: the views show no tag.
  Link->Current = -1;
  Manager.Notify(utnRowChanged, nullptr);
  EXPECT_TRUE(ViewA->Ticked.empty());

  auto encoder = Manager.CreateEncoder();
  EXPECT_EQ(encoder->Encode("Tenant, Owner"), Pack({"Tenant", "Owner"}));
  EXPECT_EQ(Manager.CreateDecoder()->Decode(Pack({"Tenant"})), "Tenant");
}
