// The new marketing list dialog as real widgets.

#include "exporter/targets/web/pages/DynamicsCrmNewListFrm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"

namespace {

// Mirrors the in/out arguments of ShowNewMarketingListDialog. The kind defaults to mkAccount, so a
// test that sets nothing opens the dialog for an account list.
struct TListValues {
  std::string name, purpose, description, source;
  TDynamicsCrmMemberKind kind = mkAccount;
};

// The dialog shown with the values; Act runs on it while it is open.
bool RunNewListDialog(TListValues& v, const std::function<void(TDynamicsCrmNewListForm&)>& Act) {
  // The hook is registered before the modal call so that it runs once the form with that class
  // name is shown. Act is expected to close the dialog with OK or Cancel, as every test here does.
  testsupport::WhenModalShows([&](QWidget* w) { Act(*static_cast<TDynamicsCrmNewListForm*>(w)); },
                              "TDynamicsCrmNewListForm");
  // Returns the dialog result. The tests below show that the fields of v are written back on OK
  // and left as they were on Cancel.
  return ShowNewMarketingListDialog(v.name, v.kind, v.purpose, v.description, v.source);
}

TEST(DynamicsCrmNewList, OKNeedsANameThatIsNotBlankAndReturnsItAsTyped) {
  const struct {
    const char* typed;
    // Each case pairs the text typed into the name box with the expected state of OK. A name of
    // only spaces or tabs counts as blank, while leading spaces before real text are allowed.
    bool enabled;
  } cases[] = {{"", false}, {"   ", false}, {"\t", false}, {"  Fair leads", true}, {"x", true}};
  TDynamicsCrmNewListForm form;
  EXPECT_EQ(form.windowTitle(), "New Marketing List");
  EXPECT_EQ(FromQString(form.actOK->text()), "&OK");
  EXPECT_EQ(FromQString(form.btnCancel->text()), "Cancel");
  EXPECT_TRUE(form.btnOK->isDefault());
  // The member-type combo holds Account, Contact and Lead in that order, so index 1 below selects
  // Contact.
  ASSERT_EQ(form.cbMemberType->count(), 3);
  EXPECT_EQ(FromQString(form.cbMemberType->itemText(0)) + FromQString(form.cbMemberType->itemText(1)) +
                FromQString(form.cbMemberType->itemText(2)),
            "AccountContactLead");
  for (const auto& c : cases) {
    form.ebListName->setText(c.typed);
    EXPECT_EQ(form.actOK->isEnabled(), c.enabled) << c.typed;
    // Both the action and the button are checked, because the button's enabled state must follow
    // the action's.
    EXPECT_EQ(form.btnOK->isEnabled(), c.enabled) << c.typed;
  }

  TListValues v;
  v.purpose = "p";
  // The name keeps its leading spaces and the source its trailing space, so the returned values
  // are not trimmed. Purpose is set beforehand and never touched, so it must come back as "p".
  const bool ok = RunNewListDialog(v, [](TDynamicsCrmNewListForm& f) {
    f.ebListName->setText("  Fair leads");
    f.ebSource->setText("Fair ");
    f.cbMemberType->setCurrentIndex(1);
    f.btnOK->click();
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(v.name, "  Fair leads");
  EXPECT_EQ(v.source, "Fair ");
  EXPECT_EQ(v.purpose, "p");
  EXPECT_EQ(v.kind, mkContact);
}

TEST(DynamicsCrmNewList, TheMemberKindGoesInAndComesBackUntouched) {
  // Each kind goes in, the combo must show its name, and OK without touching the combo must return
  // the same kind.
  for (TDynamicsCrmMemberKind kind : {mkLead, mkContact, mkAccount}) {
    TListValues v;
    v.kind = kind;
    std::string shown;
    EXPECT_TRUE(RunNewListDialog(v, [&](TDynamicsCrmNewListForm& f) {
      shown = FromQString(f.cbMemberType->currentText());
      f.ebListName->setText("L");
      f.btnOK->click();
    }));
    EXPECT_EQ(shown, kind == mkLead ? "Lead" : kind == mkContact ? "Contact" : "Account");
    EXPECT_EQ(v.kind, kind);
  }
  TDynamicsCrmNewListForm form;
  // With no item selected (index -1), MemberKind falls back to mkAccount.
  form.cbMemberType->setCurrentIndex(-1);
  EXPECT_EQ(form.MemberKind(), mkAccount);
}

TEST(DynamicsCrmNewList, CancelKeepsTheValues) {
  TListValues v;
  v.name = "Old";
  v.kind = mkLead;
  // Cancel after editing the name and switching to Account (index 0) returns false and leaves both
  // the name and the kind as they were passed in.
  EXPECT_FALSE(RunNewListDialog(v, [](TDynamicsCrmNewListForm& f) {
    f.ebListName->setText("New");
    f.cbMemberType->setCurrentIndex(0);
    f.btnCancel->click();
  }));
  EXPECT_EQ(v.name, "Old");
  EXPECT_EQ(v.kind, mkLead);
}

}  // namespace
