// The options dialog driven through the main window's options command: the pages it loads,
// the rules of its controls, Cancel's confirmation, and what OK applies to the running program.
#include "capture/app/forms/OptionsFrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capture/app/LumivoxPrompt.h"
#include "capture/app/MainDM.h"
#include "capture/app/Normalization.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/UserIntfTypes.h"
#include "capture/app/UserTags.h"
#include "capture/app/VersionCheckThread.h"
#include "capture/app/forms/AboutFrm.h"
#include "capture/app/forms/ActionDM.h"
#include "capture/app/forms/CustomFieldManageFrm.h"
#include "capture/app/forms/MainFrm.h"
#include "capture/app/forms/PreprocessorSetupFrm.h"
#include "capture/app/forms/StyleDM.h"
#include "capture/app/forms/UserTagManagerFrm.h"
#include "capture/app/forms/kvcxActions.h"
#include "capture/app/LumivoxWebAddresses.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/preprocessor/LVEPreprocessor.h"
#include "components/records/CustomFields.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "components/contacts/zanNormalizerSchemeList.h"
#include "components/contacts/zanNormalizerSettings.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/NormalizerConfigFrm.h"
#include "ui/uiStrings.h"

namespace {

namespace fs = std::filesystem;

// Installs itself as the program's prompt for its whole life and removes itself when destroyed.
// Each yes/no question is recorded and answered with Answer. As a fixture member it is built
// before the constructor body creates the window and destroyed after the destructor body tears the
// window down.
class TRecordingPrompt : public ILumivoxPrompt {
public:
  TRecordingPrompt() { SetLumivoxPrompt(this); }
  ~TRecordingPrompt() override { SetLumivoxPrompt(nullptr); }
  bool ConfirmYesNo(std::string_view Text) override {
    Questions.emplace_back(Text);
    return Answer;
  }
  int32_t ShowAccumulatorDialog(int32_t) override { return 0; }
  bool Answer = false;
  std::vector<std::string> Questions;
};

// Builds the exact text Cancel is expected to ask; for example, Question("user tags") names the
// user tags configuration in its first sentence.
std::string Question(const std::string& What) {
  return "You have made changes to your " + What +
         " configuration.\r\nCancelling will abandon these changes.\r\n\r\nAre you sure you want to cancel?";
}

// Every value the dialog's own pages show, by control name.
std::map<std::string, std::string> Snapshot(TOptionsForm& Dialog) {
  // Check boxes are stored as "1" or "0" and found anywhere under the dialog, hosted forms
  // included. The hot key is stored by its data rather than its line text, so comparing two
  // snapshots checks the stored code.
  std::map<std::string, std::string> values;
  for (QCheckBox* box : Dialog.findChildren<QCheckBox*>())
    values[box->objectName().toStdString()] = box->isChecked() ? "1" : "0";
  for (QLineEdit* edit : {Dialog.ebNameExclusions, Dialog.ebEmailExclusions, Dialog.ebPhoneExclusions,
                          Dialog.ebCompanyExclusions})
    values[edit->objectName().toStdString()] = FromQString(edit->text());
  values["cbHotkey"] = Dialog.cbHotkey->currentData().toString().toStdString();
  return values;
}

// The main window with its options dialog over a data folder, a home and a scheme folder of
// the test's own. Messages the window posts are recorded as they are pumped.
class OptionsDialog : public ::testing::Test {
protected:
  // The environment members use home, which is declared first and so is built first. They move the
  // XDG data, shared and config folders into the test's temporary folder.
  OptionsDialog()
      : dataHome("XDG_DATA_HOME", home / "data"),
        dataDirs("XDG_DATA_DIRS", home / "shared"),
        configHome("XDG_CONFIG_HOME", home / "config") {
    // Both Done calls are repeated in the destructor, which brackets each test.
    DoneFileUtils();
    DoneLumivoxNormalizerSettings();
    TRegistry reg;
    // Deleting the key and creating it again leaves DataPath as the only stored value, so all
    // other settings start out unset.
    reg.DeleteKey("\\" + GetAppRegistryKey());
    reg.OpenKey("\\" + GetAppRegistryKey(), true);
    reg.WriteString("DataPath", home / "user/");
    InitHotKeyHelpTexts();
    InitVersionTexts();
    dm = std::make_unique<TdmMain>();
    actions = std::make_unique<TdmActions>();
    style = std::make_unique<TdmStyle>();
    // Lets tests check that OK applies a new skin exactly once and that Cancel applies none.
    style->OnSkinChanged = [this](QObject*) { ++skinChanges; };
    form = std::make_unique<TMainForm>(actions.get());
    // Newer than the window's own hook, so it sees also the messages the window handles.
    hookId = mainthread::HookMainWindow([this](unsigned message, std::uintptr_t, std::intptr_t l) {
      // Returning false passes the message on, so recording it changes nothing the window does.
      messages.push_back({message, l});
      return false;
    });
    // The dialog is created here and never shown, so tests can inspect its pages directly or open
    // it through Options.
    form->CreateOptionsForm(style.get());
    dialog = form->OptionsForm();
    // Addresses the resource buttons would open are collected here instead.
    dialog->Opener = [this](const std::string& Address) { opened.push_back(Address); };
    // Counted on their way to the window's own routines.
    form->OnClearRecentCaptures = [this, clear = form->OnClearRecentCaptures] {
      ++recentCleared;
      clear();
    };
    form->OnFillNormalizerSchemes = [this, fill = form->OnFillNormalizerSchemes] {
      ++schemeRefills;
      fill();
    };
    TProgramSettings& settings = dm->GetSettings();
    auto apply = settings.OnChange;
    settings.OnChange = [this, apply](TObject* Sender) {
      ++changes;
      // The previous handler may be empty, so it is only called when set.
      if (apply) apply(Sender);
    };
    // Messages posted while the window starts up are pumped and then discarded, so Posted counts
    // only what a test causes.
    Pump();
    messages.clear();
  }
  ~OptionsDialog() override {
    // The hook captures this, so it is removed before any member it touches is destroyed. The form
    // goes next, before the style, actions and data module it was built from.
    mainthread::UnhookMainWindow(hookId);
    form.reset();
    style.reset();
    actions.reset();
    dm.reset();
    // Runs whatever the teardown posted while the registry and file state still belong to this
    // test.
    mainthread::ProcessPending();
    DoneLumivoxNormalizerSettings();
    TRegistry reg;
    reg.DeleteKey("\\" + GetAppRegistryKey());
    DoneFileUtils();
  }

  // Queued main-thread calls run first, then Qt events, so a message posted by a call is handled
  // in the same pump.
  void Pump() {
    mainthread::ProcessPending();
    QApplication::processEvents();
  }
  // Runs the options command; Action acts on the dialog while it is shown and must close it.
  void Options(int Flags, std::function<void(TOptionsForm&)> Action) {
    // ShowOptions blocks in the dialog's modal loop, so the handler has to be queued before it; it
    // matches the modal by the class name TOptionsForm.
    testsupport::WhenModalShows([this, Action](QWidget*) { Action(*dialog); }, "TOptionsForm");
    form->ShowOptions(Flags);
    // Handles the messages posted while the dialog closed, so the test can check their effects
    // straight away.
    Pump();
  }
  std::vector<std::intptr_t> Posted(unsigned Message) {
    // Returns the lParam of each recorded message of that kind, in the order posted.
    std::vector<std::intptr_t> found;
    for (auto [m, l] : messages)
      if (m == Message) found.push_back(l);
    return found;
  }
  static TUserTagScheme Scheme(const std::string& Tags) {
    TUserTagScheme scheme;
    // One enabled group whose tags are the comma-separated Tags text.
    BuildUserTagScheme({{true, Tags}}, scheme);
    return scheme;
  }
  std::string CustomFieldNames() {
    TCustomFieldsConfig config;
    dm->GetCustomFields()->SaveToConfig(config);
    std::string names;
    // Gives names joined by commas, and an empty string when there are no custom fields; after one
    // AppendRow and OK it is "CustomField1".
    for (int i = 0; i < config.Count(); ++i) names += (i ? "," : "") + config.GetItem(i)->Name;
    return names;
  }

  // Declared first so it is constructed before, and destroyed after, every member whose paths
  // point into it.
  ostest::TempDir home;
  ostest::ScopedEnv dataHome, dataDirs, configHome;
  TRecordingPrompt prompt;
  std::unique_ptr<TdmMain> dm;
  std::unique_ptr<TdmActions> actions;
  std::unique_ptr<TdmStyle> style;
  std::unique_ptr<TMainForm> form;
  TOptionsForm* dialog = nullptr;
  std::vector<std::pair<unsigned, std::intptr_t>> messages;
  std::vector<std::string> opened;
  int hookId = 0;
  int changes = 0;
  int skinChanges = 0;
  int recentCleared = 0;
  int schemeRefills = 0;
};

TEST_F(OptionsDialog, PagesControlsAndHostedFormsAsCreated) {
  EXPECT_EQ(dialog->windowTitle(), "Lumivox Options");
  // Every page scrolls on a sheet, so the dialog can be lower than the pages' controls and
  // still fit a small screen (800x500 with a title bar) with OK and Cancel on it.
  for (QWidget* page : {dialog->tsResources, dialog->tsGeneral, dialog->tsExclusions, dialog->tsNormalizer,
                        dialog->tsUserTags, dialog->tsCustomFields, dialog->tsPreprocessor}) {
    // Each page holds a scroll area named after the page plus "Scroll", and the area's widget
    // holds that page's controls.
    auto* area = page->findChild<QScrollArea*>(page->objectName() + "Scroll");
    ASSERT_NE(area, nullptr) << page->objectName().toStdString();
    ASSERT_NE(area->widget(), nullptr);
    EXPECT_FALSE(area->widget()->findChildren<QWidget*>().isEmpty()) << page->objectName().toStdString();
  }
  EXPECT_TRUE(dialog->tsGeneral->isAncestorOf(dialog->grpTopOptions));
  EXPECT_TRUE(dialog->tsExclusions->isAncestorOf(dialog->ebCompanyExclusions));
  EXPECT_LE(dialog->minimumSizeHint().height(), 460);
  EXPECT_LE(dialog->minimumSizeHint().width(), 800);
  EXPECT_TRUE(dialog->btnOK->isDefault());
  EXPECT_EQ(dialog->pcMain->tabPosition(), QTabWidget::West);
  std::vector<std::string> pages;
  for (int i = 0; i < dialog->pcMain->count(); ++i)
    pages.push_back(dialog->pcMain->widget(i)->objectName().toStdString() + "=" +
                    FromQString(dialog->pcMain->tabText(i)));
  EXPECT_EQ(pages, (std::vector<std::string>{"tsResources=Resources", "tsGeneral=General", "tsExclusions=Exclusions",
                                             "tsNormalizer=Normalizer", "tsUserTags=User Tags",
                                             "tsCustomFields=Custom Fields", "tsPreprocessor=Preprocessor",
                                             "tsAddIns=Add-Ins"}));
  // Tab 7, Add-Ins, exists but is hidden.
  EXPECT_FALSE(dialog->pcMain->isTabVisible(7));
  // A dialog that is created but never opened starts on Resources.
  EXPECT_EQ(dialog->pcMain->currentWidget(), dialog->tsResources);
  // Each hosted form is the sheet of its page.
  auto sheetOf = [](QWidget* Page) { return Page->findChild<QScrollArea*>(Page->objectName() + "Scroll")->widget(); };
  EXPECT_EQ(sheetOf(dialog->tsCustomFields), dialog->CustomFieldManageForm);
  EXPECT_EQ(sheetOf(dialog->tsPreprocessor), dialog->PreprocessorSetupForm);
  EXPECT_EQ(sheetOf(dialog->tsNormalizer), dialog->NormalizerConfigForm);
  EXPECT_EQ(sheetOf(dialog->tsUserTags), dialog->UserTagManagerForm);
  EXPECT_EQ(dialog->NormalizerConfigForm->Settings(), GetLumivoxNormalizerSettings());
  EXPECT_GT(dialog->NormalizerConfigForm->cbSchemes->count(), 0);
  EXPECT_EQ(FromQString(dialog->lblAboutDescription->text()), "Velmora Lumivox (" + GetVersionNumberText() + ")");
  ASSERT_EQ(dialog->cbSkin->count(), static_cast<int>(style->SkinNames.size()));
  EXPECT_EQ(dialog->cbSkin->itemText(4), "Windows Theme");
  EXPECT_EQ(form->OptionsDialog, dialog);
}

// The hot-key lines, and the line each stored code selects or each selection stores.
TEST_F(OptionsDialog, HotKeyLinesSelectAndStoreTheirLetterCodes) {
  ASSERT_EQ(dialog->cbHotkey->count(), 26);
  EXPECT_EQ(dialog->cbHotkey->itemText(2), "Hold down 'Ctrl' and tap C twice");
  EXPECT_EQ(dialog->cbHotkey->itemData(2).toInt(), 67);
  EXPECT_EQ(dialog->cbHotkey->itemText(25), "Hold down 'Ctrl C' and tap Z");
  EXPECT_EQ(dialog->cbHotkey->itemData(0).toInt(), 65);

  struct TCase {
    int Stored;
    // The sentinel value -2 is distinct from -1, which Qt's setCurrentIndex treats as clearing the
    // selection.
    int SelectLine;  // -2: leave the line the setting selected; -1: no line
    QString Shown;
    int StoredBack;
  };
  const TCase cases[] = {
      {90, -2, "Hold down 'Ctrl C' and tap Z", 90},
      {90, -1, "", 67},
      {12, -2, "Hold down 'Ctrl' and tap C twice", 67},
      {65, 3, "Hold down 'Ctrl C' and tap D", 68},
  };
  for (const TCase& c : cases) {
    TProgramSettings settings;
    settings.SetHotKey(c.Stored);
    dialog->LoadFromSettings(settings);
    if (c.SelectLine != -2) dialog->cbHotkey->setCurrentIndex(c.SelectLine);
    EXPECT_EQ(dialog->cbHotkey->currentText(), c.Shown) << c.Stored;
    dialog->StoreToSettings(settings);
    EXPECT_EQ(settings.HotKey(), c.StoredBack) << c.Stored;
  }
}

TEST_F(OptionsDialog, ExclusionSwitchGreysTheListsAndKeepsTheirTexts) {
  TProgramSettings& settings = dm->GetSettings();
  settings.SetExclusionsOn(true);
  settings.SetNameExclusions("John Doe, Jane Roe");
  settings.SetEmailExclusions("spam.test");
  settings.SetPhoneExclusions("555-0100");
  settings.SetCompanyWordExclusions("Acme");
  // Reset after the setters, so only the change applied by OK is counted.
  changes = 0;
  std::vector<QWidget*> greyed;
  Options(0, [&](TOptionsForm& d) {
    EXPECT_TRUE(d.grpExclusions->isEnabled());
    d.pcMain->setCurrentWidget(d.tsExclusions);
    // The setting was loaded as on, so the click turns it off.
    d.chkExclusionsEnabled->click();
    for (QWidget* w : std::initializer_list<QWidget*>{d.grpExclusions, d.ebNameExclusions, d.ebEmailExclusions,
                                                      d.ebPhoneExclusions, d.ebCompanyExclusions, d.lblNameExclusions,
                                                      d.lblEmailExclusions, d.lblPhoneExclusions, d.lblCompanyExclusions})
      if (!w->isEnabled()) greyed.push_back(w);
    EXPECT_EQ(d.ebNameExclusions->text(), "John Doe, Jane Roe");
    EXPECT_TRUE(d.lblExclusionsNote->isVisible());
    d.btnOK->click();
  });
  // All nine list controls and labels are greyed, while the edits keep their texts.
  EXPECT_EQ(greyed.size(), 9u);
  // The many controls are applied through a single change notification.
  EXPECT_EQ(changes, 1);
  TProgramSettings stored;
  // A new object read from the registry shows that OK saved the settings, not just changed them in
  // memory.
  stored.LoadFromRegistry();
  EXPECT_FALSE(stored.ExclusionsOn());
  EXPECT_EQ(stored.NameExclusions(), "John Doe, Jane Roe");
  EXPECT_EQ(stored.EmailExclusions(), "spam.test");
  EXPECT_EQ(stored.PhoneExclusions(), "555-0100");
  EXPECT_EQ(stored.CompanyWordExclusions(), "Acme");
  // Loaded switched off, the lists come up greyed.
  dialog->LoadFromSettings(stored);
  EXPECT_FALSE(dialog->ebPhoneExclusions->isEnabled());
  EXPECT_FALSE(dialog->lblPhoneExclusions->isEnabled());
}

// Cancel asks only about changes the user can have seen; No keeps the dialog open.
TEST_F(OptionsDialog, CancelConfirmsWhatChanged) {
  // The tag page starts from a known scheme, so the second check of the loop can count its one
  // group.
  dm->GetUserTagManager().SetScheme(Scheme("OptRed, OptBlue"));
  struct TCase {
    const char* Name;
    bool ChangeFields;
    bool ChangeTags;
    bool VisitTags;
    std::string Asked;  // empty: closes without asking
  };
  const TCase cases[] = {
      {"nothing changed", false, false, true, ""},
      {"fields", true, false, false, Question("custom fields")},
      {"tags", false, true, true, Question("user tags")},
      {"both", true, true, true, Question("custom fields and user tags")},
      {"tags on a page not visited", false, true, false, ""},
  };
  for (const TCase& c : cases) {
    prompt.Questions.clear();
    bool stayedOpen = false;
    Options(0, [&](TOptionsForm& d) {
      if (c.VisitTags) d.pcMain->setCurrentWidget(d.tsUserTags);
      if (c.ChangeTags) d.UserTagManagerForm->ebTagList2->setText("OptGreen");
      if (c.ChangeFields) d.CustomFieldManageForm->AppendRow();
      // The first Cancel is answered No; if the dialog is still open, a second Cancel is answered
      // Yes. So a question that is asked is recorded twice, and the dialog always closes.
      prompt.Answer = false;
      d.btnCancel->click();
      stayedOpen = d.isVisible();
      prompt.Answer = true;
      if (d.isVisible()) d.btnCancel->click();
    });
    EXPECT_FALSE(dialog->isVisible()) << c.Name;
    if (c.Asked.empty()) {
      EXPECT_TRUE(prompt.Questions.empty()) << c.Name;
      EXPECT_FALSE(stayedOpen) << c.Name;
    } else {
      EXPECT_TRUE(stayedOpen) << c.Name;
      EXPECT_EQ(prompt.Questions, (std::vector<std::string>{c.Asked, c.Asked})) << c.Name;
    }
    // Whatever was asked, nothing is applied: one tag group and no custom fields remain.
    EXPECT_EQ(dm->GetUserTagManager().GetScheme().Groups.size(), 1u) << c.Name;
    EXPECT_EQ(CustomFieldNames(), "") << c.Name;
  }
}

TEST_F(OptionsDialog, PagesChosenByFlagsAndByTheOptionsMessage) {
  struct TCase {
    int Flags;
    QWidget* TOptionsForm::* Page;
    bool TagsVisited;
    bool NormalizerVisited;
  };
  // The flags act as bits and the lowest wins: 3 opens on Custom Fields rather than the Normalizer
  // page, and 6 opens on the Normalizer rather than User Tags.
  const TCase cases[] = {
      {0, &TOptionsForm::tsResources, false, false},
      {1, &TOptionsForm::tsCustomFields, false, false},
      {3, &TOptionsForm::tsCustomFields, false, false},
      {2, &TOptionsForm::tsNormalizer, false, true},
      {6, &TOptionsForm::tsNormalizer, false, true},
      {4, &TOptionsForm::tsUserTags, true, false},
      {4, &TOptionsForm::tsUserTags, true, false},  // already on the page: still marked
  };
  for (const TCase& c : cases) {
    Options(c.Flags, [&](TOptionsForm& d) {
      EXPECT_EQ(d.pcMain->currentWidget(), d.*c.Page) << c.Flags;
      EXPECT_EQ(d.UserTagManagerForm->Visited, c.TagsVisited) << c.Flags;
      EXPECT_EQ(d.NormalizerConfigForm->Visited, c.NormalizerVisited) << c.Flags;
      // OptionsOpen is true only while the dialog runs; it is checked again after it closes.
      EXPECT_TRUE(form->OptionsOpen);
      d.btnCancel->click();
    });
    EXPECT_FALSE(form->OptionsOpen);
  }

  // The options commands post the window's message with their page number.
  const std::pair<int, QWidget* TOptionsForm::*> commands[] = {
      {0, &TOptionsForm::tsResources}, {1, &TOptionsForm::tsCustomFields}, {2, &TOptionsForm::tsUserTags},
      {7, &TOptionsForm::tsResources}};
  for (auto [page, shown] : commands) {
    QWidget* current = nullptr;
    testsupport::WhenModalShows(
        [&](QWidget*) {
          current = dialog->pcMain->currentWidget();
          dialog->btnCancel->click();
        },
        "TOptionsForm");
    mainthread::PostMainWindowMessage(WM_LV_SHOWOPTIONS, 0, page);
    Pump();
    EXPECT_EQ(current, dialog->*shown) << page;
  }

  // "NormalizerSettings" opens the normaliser page at once, without a message.
  QWidget* normalizerPage = nullptr;
  testsupport::WhenModalShows(
      [&](QWidget*) {
        normalizerPage = dialog->pcMain->currentWidget();
        dialog->btnCancel->click();
      },
      "TOptionsForm");
  // Dispatch opens the dialog in this call, so no pump is needed before the check.
  form->Dispatch(uaNormalizerSettings);
  EXPECT_EQ(normalizerPage, dialog->tsNormalizer);

  // Moving to a hosted form's page marks it; the next opening starts unmarked.
  Options(0, [&](TOptionsForm& d) {
    // Changing to a page marks its hosted form as visited, and a later change to another page
    // keeps that mark.
    d.pcMain->setCurrentWidget(d.tsPreprocessor);
    d.pcMain->setCurrentWidget(d.tsNormalizer);
    EXPECT_TRUE(d.PreprocessorSetupForm->Visited);
    EXPECT_TRUE(d.NormalizerConfigForm->Visited);
    EXPECT_FALSE(d.UserTagManagerForm->Visited);
    d.btnCancel->click();
  });
  // Visited marks are cleared on each opening.
  Options(0, [&](TOptionsForm& d) {
    EXPECT_FALSE(d.PreprocessorSetupForm->Visited);
    EXPECT_FALSE(d.NormalizerConfigForm->Visited);
    d.btnCancel->click();
  });
}

TEST_F(OptionsDialog, ChangesOfAnUnvisitedTagPageAreNotApplied) {
  dm->GetUserTagManager().SetScheme(Scheme("OptRed, OptBlue"));
  Options(0, [&](TOptionsForm& d) {
    // The tag page was never shown, so OK applies the other pages and leaves this edit out.
    d.UserTagManagerForm->ebTagListTemplate->setText("OptRed, OptBlue, OptGreen");
    d.btnOK->click();
  });
  EXPECT_EQ(dm->GetUserTagManager().GetScheme().Groups[0]->GetTagsText(), "OptRed, OptBlue");
  // A visited page with a broken scheme keeps the dialog open with the scheme's message.
  std::string message;
  // Flag 4 opens on the tag page, so its changes count. The handler for the error box is queued
  // inside the action, just before the OK that raises it.
  Options(4, [&](TOptionsForm& d) {
    d.UserTagManagerForm->ebTagList2->setText("OptRed");
    testsupport::WhenModalShows(
        [&](QWidget* box) {
          message = FromQString(static_cast<QMessageBox*>(box)->text());
          static_cast<QDialog*>(box)->accept();
        },
        "QMessageBox");
    d.btnOK->click();
    EXPECT_TRUE(d.isVisible());
    // The failed OK left a tag change behind, so Cancel asks, and Yes lets the dialog close.
    prompt.Answer = true;
    d.btnCancel->click();
  });
  EXPECT_NE(message.find("Duplicate tag found: OptRed"), std::string::npos) << message;
  EXPECT_EQ(dm->GetUserTagManager().GetScheme().Groups[0]->GetTagsText(), "OptRed, OptBlue");
}

// OK with a change on every page: each is applied once, and the settings the registry then
// holds are the ones the dialog showed.
TEST_F(OptionsDialog, OkAppliesEveryPageOnceAndStoresTheSettings) {
  TUserTagManager& tags = dm->GetUserTagManager();
  tags.SetScheme(Scheme("OptHot, OptCold"));
  // One contact tagged OptCold, the second tag of the first group, with its packed tag text kept
  // for comparison after the scheme changes.
  memtable::TMemTable& table = dm->tblContacts;
  table.Append();
  table.FieldByName("FirstName").SetAsString("Ann");
  table.Post();
  TUserTagValueState cold;
  cold.SetMember(tags.GetScheme().Groups[0]->Tags[1], true);
  dm->ApplyTagState(cold, false);
  const std::string packedBefore = table.FieldByName("UserTags").AsString();
  TProgramSettings& settings = dm->GetSettings();
  // Both start on, so unchecking remember-recent-captures and the preprocessor in the dialog are
  // real changes.
  settings.SetRememberRecentCaptures(true);
  settings.SetPreprocessorEnabled(true);
  changes = 0;
  skinChanges = 0;
  auto* cityCase = GetNormalizerBlueprint()->FindParameter("City.Case");
  ASSERT_NE(cityCase, nullptr);

  std::map<std::string, std::string> shown;
  Options(0, [&](TOptionsForm& d) {
    d.pcMain->setCurrentWidget(d.tsGeneral);
    d.chkConfirmOnDelete->setChecked(!d.chkConfirmOnDelete->isChecked());
    d.chkShowHotkeyReminder->setChecked(!d.chkShowHotkeyReminder->isChecked());
    d.chkRememberRecentCaptures->setChecked(false);
    d.cbHotkey->setCurrentIndex(25);
    d.cbSkin->setCurrentIndex(d.cbSkin->findText("Flat"));
    d.pcMain->setCurrentWidget(d.tsExclusions);
    d.ebNameExclusions->setText("Nobody");
    d.pcMain->setCurrentWidget(d.tsCustomFields);
    d.CustomFieldManageForm->AppendRow();
    d.pcMain->setCurrentWidget(d.tsUserTags);
    d.UserTagManagerForm->ebTagListTemplate->setText("OptCold, OptWarm");
    d.pcMain->setCurrentWidget(d.tsPreprocessor);
    TPreprocessorScript script;
    script.AddInstruction();
    d.PreprocessorSetupForm->LoadScript(script);
    d.PreprocessorSetupForm->chkEnabled->setChecked(false);
    d.pcMain->setCurrentWidget(d.tsNormalizer);
    TNormalizerConfigForm& editor = *d.NormalizerConfigForm;
    // Changing a parameter's action moves the editor onto the custom scheme, which OK then saves
    // as custom.qvs.
    ASSERT_TRUE(editor.ParamModel()->setData(editor.ParamModel()->IndexOfParam(cityCase, pgcAction),
                                             "Convert to proper case"));
    // Lets the editor react to the change before the snapshot and OK.
    QCoreApplication::processEvents();
    shown = Snapshot(d);
    d.btnOK->click();
  });

  EXPECT_EQ(changes, 1);
  EXPECT_EQ(skinChanges, 1);
  EXPECT_EQ(style->GetActiveSkinName(), "Flat");
  // One appended row becomes CustomField1, and the window is asked once to lay out its custom
  // fields again.
  EXPECT_EQ(CustomFieldNames(), "CustomField1");
  EXPECT_EQ(Posted(WM_LV_CUSTOMFIELDRELAYOUT).size(), 1u);
  ASSERT_EQ(tags.GetScheme().Groups.size(), 1u);
  EXPECT_EQ(tags.GetScheme().Groups[0]->GetTagsText(), "OptCold, OptWarm");
  table.First();
  TUserTagValueState state;
  ASSERT_TRUE(dm->GetCurrentTagState(state));
  // The contact keeps OptCold in the new scheme, while its packed text changes with the new tag
  // list.
  EXPECT_EQ(state.GetText(), "OptCold");
  EXPECT_NE(table.FieldByName("UserTags").AsString(), packedBefore);
  // Turning off remember-recent-captures clears the list once.
  EXPECT_EQ(recentCleared, 1);
  EXPECT_FALSE(settings.PreprocessorEnabled());
  EXPECT_FALSE(dm->GetEngine()->PreprocessorEnabled);
  EXPECT_EQ(dm->GetEngine()->Preprocessor().Script().Count(), 1);
  EXPECT_TRUE(fs::exists(GetLumivoxNormalizerFolder() + "custom.qvs"));
  EXPECT_EQ(GetLumivoxNormalizerSettings()->Scheme(), GetLumivoxNormalizerSettings()->SchemeList()->CustomScheme());
  EXPECT_FALSE(ReadLumivoxNormalizerSchemeSetting().empty());
  EXPECT_EQ(schemeRefills, 1);

  TProgramSettings stored;
  stored.LoadFromRegistry();
  EXPECT_EQ(stored.HotKey(), 90);
  EXPECT_EQ(stored.NameExclusions(), "Nobody");
  EXPECT_FALSE(stored.RememberRecentCaptures());
  EXPECT_FALSE(stored.PreprocessorEnabled());
  dialog->LoadFromSettings(stored);
  // Reloading the saved settings shows the same values the dialog had before OK.
  EXPECT_EQ(Snapshot(*dialog), shown);
}

TEST_F(OptionsDialog, CancelLeavesEverythingAsItWasAndRefillsTheSchemes) {
  TUserTagManager& tags = dm->GetUserTagManager();
  tags.SetScheme(Scheme("OptRed, OptBlue"));
  TProgramSettings& settings = dm->GetSettings();
  settings.SetRememberRecentCaptures(true);
  const std::string skin = style->GetActiveSkinName();
  TNormalizerScheme* selected = GetLumivoxNormalizerSettings()->Scheme();
  changes = 0;
  skinChanges = 0;
  auto* cityCase = GetNormalizerBlueprint()->FindParameter("City.Case");
  Options(0, [&](TOptionsForm& d) {
    d.chkConfirmOnDelete->setChecked(!d.chkConfirmOnDelete->isChecked());
    d.chkRememberRecentCaptures->setChecked(false);
    d.cbSkin->setCurrentIndex(d.cbSkin->findText("Flat"));
    d.CustomFieldManageForm->AppendRow();
    d.pcMain->setCurrentWidget(d.tsUserTags);
    d.UserTagManagerForm->ebTagListTemplate->setText("OptGreen");
    d.pcMain->setCurrentWidget(d.tsNormalizer);
    TNormalizerConfigForm& editor = *d.NormalizerConfigForm;
    editor.ParamModel()->setData(editor.ParamModel()->IndexOfParam(cityCase, pgcAction), "Convert to proper case");
    QCoreApplication::processEvents();
    prompt.Answer = true;
    d.btnCancel->click();
  });
  // Cancel asks once, naming only custom fields and user tags; the General, skin and Normalizer
  // changes are dropped without a question.
  EXPECT_EQ(prompt.Questions, (std::vector<std::string>{Question("custom fields and user tags")}));
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(skinChanges, 0);
  EXPECT_EQ(style->GetActiveSkinName(), skin);
  EXPECT_EQ(CustomFieldNames(), "");
  EXPECT_EQ(tags.GetScheme().Groups[0]->GetTagsText(), "OptRed, OptBlue");
  EXPECT_EQ(recentCleared, 0);
  EXPECT_EQ(Posted(WM_LV_CUSTOMFIELDRELAYOUT).size(), 0u);
  // The scheme the editor switched to while the dialog ran is not the one captures use.
  EXPECT_EQ(GetLumivoxNormalizerSettings()->Scheme(), selected);
  EXPECT_FALSE(fs::exists(GetLumivoxNormalizerFolder() + "custom.qvs"));
  // Cancel still refills the normaliser schemes, once per closing.
  EXPECT_EQ(schemeRefills, 1);
  TProgramSettings stored;
  stored.LoadFromRegistry();
  EXPECT_EQ(stored.ConfirmDelete(), settings.ConfirmDelete());
  EXPECT_TRUE(stored.RememberRecentCaptures());
  // Escape cancels the same way.
  Options(0, [&](TOptionsForm& d) { d.reject(); });
  EXPECT_EQ(schemeRefills, 2);
}

// The ribbon may change the selected scheme between two openings; the editor shows the new one.
TEST_F(OptionsDialog, SchemeEditorFollowsTheSelectionMadeMeanwhile) {
  TNormalizerSettings* settings = GetLumivoxNormalizerSettings();
  Options(2, [&](TOptionsForm& d) {
    EXPECT_EQ(d.NormalizerConfigForm->SelectedScheme(), settings->Scheme());
    d.btnCancel->click();
  });
  TNormalizerScheme* custom = settings->SchemeList()->CustomScheme();
  ASSERT_NE(custom, nullptr);
  // The custom scheme must not be selected already, or the switch below could not be seen.
  ASSERT_NE(settings->Scheme(), custom);
  settings->SetScheme(custom);
  Options(2, [&](TOptionsForm& d) {
    EXPECT_EQ(d.NormalizerConfigForm->SelectedScheme(), custom);
    d.btnCancel->click();
  });
  EXPECT_EQ(settings->Scheme(), custom);
}

TEST_F(OptionsDialog, ResourceButtons) {
  {
    TRegistry reg;
    // The web addresses are read from the machine-wide key, which is deleted again at the end of
    // the test.
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kWebAddressesKey, true);
    reg.WriteString("WebSite", "https://site.example.test/");
    // Nothing listens there: the check the user asked for reports its failure.
    reg.WriteString("VersionService", "http://127.0.0.1:9/apps.dll");
  }
  // Ahead of the window, which would show the answer as an alert.
  std::vector<std::intptr_t> reports;
  // Registered after the fixture's hook, so this newer hook sees the result first; returning true
  // keeps it from the window.
  const int reportHook = mainthread::HookMainWindow([&](unsigned message, std::uintptr_t, std::intptr_t l) {
    if (message != WM_VERSIONCHECKRESULT) return false;
    reports.push_back(l);
    return true;
  });
  Options(0, [&](TOptionsForm& d) {
    d.btnWebsite->click();
    d.btnSamplePage->click();
    testsupport::WhenModalShows([](QWidget* about) { static_cast<QDialog*>(about)->accept(); }, "Lumivox::TAboutForm");
    d.btnAbout->click();
    d.btnCheckForUpdates->click();
    d.btnCancel->click();
  });
  // The site address loses its trailing slash, and the sample page is the site plus its own path.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://site.example.test", "https://site.example.test/lumivox/lumivox.htm"}));
  ASSERT_NE(dialog->AboutForm(), nullptr);
  EXPECT_EQ(dialog->AboutForm()->windowTitle(), "About Lumivox");
  // The check runs on its own thread; each poll also runs queued main-thread calls, so the posted
  // result reaches the hook.
  EXPECT_TRUE(testsupport::PumpEventsUntil(
      [&] {
        mainthread::ProcessPending();
        return !reports.empty();
      },
      20000));
  EXPECT_EQ(reports, (std::vector<std::intptr_t>{kVersionCheckFailed}));
  // The hook captures reports by reference, so the check is stopped and the hook removed before
  // the test returns.
  StopVersionCheck();
  mainthread::UnhookMainWindow(reportHook);
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.DeleteKey(kWebAddressesKey);
}

// A picture of every page, in the build folder unless VELMORA_SCREENSHOT_DIR names another.
TEST_F(OptionsDialog, Screenshots) {
  const QString folder =
      qEnvironmentVariable("VELMORA_SCREENSHOT_DIR", QCoreApplication::applicationDirPath() + "/screenshots");
  QDir().mkpath(folder);
  dm->GetUserTagManager().SetScheme(Scheme("OptInvestor, OptAgent, OptTenant"));
  Options(0, [&](TOptionsForm& d) {
    // Every page is captured at the same 720 by 600 size.
    d.resize(720, 600);
    for (int i = 0; i < d.pcMain->count(); ++i) {
      // The hidden Add-Ins tab is skipped.
      if (!d.pcMain->isTabVisible(i)) continue;
      d.pcMain->setCurrentIndex(i);
      QCoreApplication::processEvents();
      const QString name = folder + "/Options-" + d.pcMain->widget(i)->objectName() + ".png";
      EXPECT_TRUE(d.grab().save(name)) << name.toStdString();
    }
    // Yes is set in case Cancel asks, so the dialog closes and Options returns.
    prompt.Answer = true;
    d.btnCancel->click();
  });
  EXPECT_TRUE(QFile::exists(folder + "/Options-tsUserTags.png"));
}

}  // namespace
