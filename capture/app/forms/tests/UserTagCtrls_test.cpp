/*
 * Exercises the tag panel, which turns a scheme of tag groups into one titled control of check
 * boxes per group, stacked on a host widget, and the flat checklist box that lists every tag.
 * Values pass in and out through TUserTagValueState, keyed by the keyword manager's identity for
 * each tag text. The fixture lays the panel on a 180 by 400 host and counts OnChange calls,
 * checking each comes from the panel itself. A group marked Many keeps every ticked box, while a
 * one-of group keeps only one.
 */
#include "capture/app/forms/UserTagCtrls.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QApplication>

#include <initializer_list>
#include <string>

namespace {

// Returns sole ownership; Show moves each group out of its pointer, so a group can be shown only
// once and the caller's pointer is null afterwards.
std::unique_ptr<TUserTagSchemeGroup> MakeGroup(bool Many, std::initializer_list<const char*> Tags) {
  auto group = std::make_unique<TUserTagSchemeGroup>();
  group->Many = Many;
  for (const char* tag : Tags) group->AddTag(tag);
  return group;
}

// Same text gives the same identity pointer, which lets tests compare tags by pointer.
TKeywordIdentity* Tag(const char* Text) { return GetKeywordManager().GetIdentity(Text); }

class UserTagPanel : public ::testing::Test {
protected:
  void SetUp() override {
    Host.resize(180, 400);
    Panel.SetHost(&Host);
    Panel.OnChange = [this](QObject* Sender) {
      ++Changes;
      EXPECT_EQ(Sender, &Panel);
    };
    Host.show();
  }
  void Show(std::initializer_list<std::unique_ptr<TUserTagSchemeGroup>*> Groups) {
    TUserTagScheme scheme;
    for (auto* g : Groups) scheme.Groups.push_back(std::move(*g));
    // Replaces whatever controls an earlier scheme built; the first test counts only three group
    // controls on the host after showing one group and then three.
    Panel.SetScheme(scheme);
  }
  std::string Value() {
    TUserTagValueState state;
    Panel.GetValue(state);
    return state.GetText();
  }
  QWidget Host;
  TUserTagPanel Panel;
  int Changes = 0;
};

// One group gets the bare caption; with several, each caption carries its 1-based position.
TEST_F(UserTagPanel, CaptionsNumberTheGroupsOnlyWhenThereAreSeveral) {
  auto one = MakeGroup(true, {"Investor", "Agent"});
  Show({&one});
  ASSERT_EQ(Panel.GroupControls().size(), 1u);
  EXPECT_EQ(Panel.GroupControls()[0]->title(), "Tags");
  EXPECT_FALSE(Panel.IsEmpty());
  EXPECT_EQ(Panel.EmptyNotice(), nullptr);

  auto a = MakeGroup(true, {"Investor"}), b = MakeGroup(false, {"Hot", "Cold"}), c = MakeGroup(true, {"Vendor"});
  Show({&a, &b, &c});
  ASSERT_EQ(Panel.GroupControls().size(), 3u);
  int top = 0;
  for (int i = 0; i < 3; ++i) {
    TUserTagGroupControl* control = Panel.GroupControls()[i];
    EXPECT_EQ(control->title(), QString("Tags %1").arg(i + 1));
    // Stacked from the host's top at its full width.
    EXPECT_EQ(control->geometry(), QRect(0, top, 180, control->height()));
    top += control->height();
  }
  EXPECT_EQ(Host.findChildren<TUserTagGroupControl*>().size(), 3);
}

TEST_F(UserTagPanel, OneOfGroupKeepsTheClickedTagManyGroupKeepsBoth) {
  auto many = MakeGroup(true, {"Investor", "Agent"}), one = MakeGroup(false, {"Hot", "Warm", "Cold"});
  Show({&many, &one});
  auto boxes = [&](int g) { return Panel.GroupControls()[g]->Boxes(); };
  // Ticking the third box of the one-of group unticks the first, but both clicks still count as
  // changes, four in all with the two clicks in the Many group.
  boxes(1)[0]->click();
  boxes(1)[2]->click();
  EXPECT_FALSE(boxes(1)[0]->isChecked());
  EXPECT_TRUE(boxes(1)[2]->isChecked());
  boxes(0)[0]->click();
  boxes(0)[1]->click();
  EXPECT_TRUE(boxes(0)[0]->isChecked());
  EXPECT_TRUE(boxes(0)[1]->isChecked());
  EXPECT_EQ(Changes, 4);
  // The text is compared as a whole, so the order in which GetValue lists the tags is part of what
  // is checked.
  EXPECT_EQ(Value(), "Cold, Agent, Investor");
}

// Of several tags set on a one-of group, the one that shows is the first in the group's order
// (Warm before Cold), not the first one set; SetValue fires no OnChange.
TEST_F(UserTagPanel, SetValueShowsTheFirstTagOfAOneOfGroupInGroupOrder) {
  auto one = MakeGroup(false, {"Hot", "Warm", "Cold"});
  Show({&one});
  TUserTagValueState state;
  state.SetMember(Tag("Cold"), true);
  state.SetMember(Tag("Warm"), true);
  Panel.SetValue(state);
  const auto& boxes = Panel.GroupControls()[0]->Boxes();
  EXPECT_FALSE(boxes[0]->isChecked());
  EXPECT_TRUE(boxes[1]->isChecked());
  EXPECT_FALSE(boxes[2]->isChecked());
  EXPECT_EQ(Value(), "Warm");
  EXPECT_EQ(Changes, 0);
}

// Showing an empty scheme removes the earlier group controls and puts up a notice with a clickable
// link to the setup.
TEST_F(UserTagPanel, EmptySchemeShowsTheNoticeWithTheSetupLink) {
  auto one = MakeGroup(true, {"Investor"});
  Show({&one});
  Show({});
  EXPECT_TRUE(Panel.IsEmpty());
  EXPECT_TRUE(Panel.GroupControls().empty());
  EXPECT_TRUE(Host.findChildren<TUserTagGroupControl*>().empty());
  ASSERT_NE(Panel.EmptyNotice(), nullptr);
  EXPECT_EQ(Panel.EmptyNotice()->title(), "Tags");
  QStringList texts;
  for (QLabel* label : Panel.EmptyNotice()->findChildren<QLabel*>()) texts << label->text();
  EXPECT_EQ(texts, QStringList({"None defined.", "Set them up in", "Options."}));
  EXPECT_EQ(Value(), "");
  EXPECT_EQ(Panel.SetupLink()->cursor().shape(), Qt::PointingHandCursor);

  QObject* clicked = nullptr;
  Panel.OnSetupClick = [&](QObject* Sender) { clicked = Sender; };
  QLabel* link = Panel.SetupLink();
  // A full press and release pair is sent to the link label, at a point inside it, so the label
  // sees a complete click.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(link, &press);
  QApplication::sendEvent(link, &release);
  EXPECT_EQ(clicked, &Panel);
}

// Group heights before and after FitHeights trims a group to its last box.
TEST_F(UserTagPanel, GroupHeightBeforeAndAfterFitting) {
  auto four = MakeGroup(true, {"Investor", "Agent", "Personal", "Tenant"}), two = MakeGroup(true, {"Hot", "Cold"});
  Show({&four, &two});
  TUserTagGroupControl* first = Panel.GroupControls()[0];
  // Boxes are 21 pixels apart, so the four-box group is 2 × 21 = 42 pixels taller than the two-box
  // group (104 against 62).
  EXPECT_EQ(first->height(), 104);
  EXPECT_EQ(Panel.GroupControls()[1]->height(), 62);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(first->Boxes()[i]->y(), TUserTagGroupControl::ClientTop + 21 * i);
  Panel.FitHeights();
  const int bottom = first->Boxes()[3]->geometry().bottom() + 1;
  // After fitting, the height is the last box's bottom plus one, one more pixel, and the
  // ClientBottom margin.
  EXPECT_EQ(first->height(), bottom + 1 + TUserTagGroupControl::ClientBottom);
  // The group below follows the fitted one.
  EXPECT_EQ(Panel.GroupControls()[1]->y(), first->height());
}

// The checklist lists every group's tags in group order, so Hot is item 2, and unlike the panel it
// keeps both ticks of a one-of group.
TEST(UserTagChecklistBox, ListsEveryTagAndKeepsTwoTicksOfAOneOfGroup) {
  TUserTagScheme scheme;
  scheme.Groups.push_back(MakeGroup(true, {"Investor", "Agent"}));
  scheme.Groups.push_back(MakeGroup(false, {"Hot", "Cold"}));
  TUserTagChecklistBox list;
  list.SetScheme(scheme);
  ASSERT_EQ(list.count(), 4);
  EXPECT_EQ(list.item(2)->text(), "Hot");
  EXPECT_EQ(TUserTagChecklistBox::ItemTag(list.item(2)), Tag("Hot"));
  TUserTagValueState state;
  state.SetMember(Tag("Hot"), true);
  state.SetMember(Tag("Cold"), true);
  list.SetValue(state);
  EXPECT_EQ(list.item(2)->checkState(), Qt::Checked);
  EXPECT_EQ(list.item(3)->checkState(), Qt::Checked);
  EXPECT_EQ(list.item(0)->checkState(), Qt::Unchecked);
  TUserTagValueState read;
  list.GetValue(read);
  EXPECT_TRUE(read.Contains(Tag("Hot")));
  EXPECT_TRUE(read.Contains(Tag("Cold")));
  EXPECT_EQ(read.Members().size(), 2u);
}

}  // namespace
