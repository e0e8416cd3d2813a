/*
 * Checks the advanced configuration editor, the three-page settings window and the About box in a
 * sealed environment. Each test gets a temporary folder that holds the registry, HOME and the XDG
 * data and config folders. It also gets a PATH whose first entry has a script named xdg-open,
 * which writes its argument to the file "opened", and an in-memory clipboard. Stored values are
 * read straight from the registry through Stored, and grid cells through Cell and Bold. Modal
 * input boxes are answered by handlers registered before the call that opens them.
 */
#include "exporter/forms/AboutFrm.h"
#include "exporter/forms/ConfigEditorFrm.h"
#include "exporter/forms/GlobalSettingsFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "components/base/settings/zanGlobalProxySettings.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "components/contacts/zanNormalizerScheme.h"
#include "components/contacts/zanNormalizerSchemeList.h"
#include "components/contacts/zanNormalizerSettings.h"
#include "exporter/core/Normalizer.h"
#include "exporter/core/XELTAdvConfig.h"
#include "platform/clipboard.h"
#include "platform/fileutils.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/GlobalProxySettingsFrm.h"
#include "ui/NormalizerConfigFrm.h"
#include "ui/uiStrings.h"

namespace {

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  // A missing file reads as an empty string, so polls on "opened" simply keep waiting.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stored advanced value, "(none)" when absent.
std::string Stored(const std::string& key) {
  // The key is opened read-only, so checking a value never creates it.
  TRegistry reg(KEY_READ);
  if (!reg.OpenKeyReadOnly(TXELT_AdvancedConfig::RegistryKey) || !reg.ValueExists(key)) return "(none)";
  return reg.ReadString(key);
}

class ConfigWindowsTest : public ::testing::Test {
protected:
  // dir is declared first so the folder exists before the environment members below build paths
  // from it; members are constructed in declaration order.
  ostest::TempDir dir;
  ostest::ScopedEnv registry{"VELMORA_REGISTRY_DIR", dir / "registry"};
  ostest::ScopedEnv home{"HOME", dir.path()};
  ostest::ScopedEnv dataHome{"XDG_DATA_HOME", dir / "data"};
  ostest::ScopedEnv configHome{"XDG_CONFIG_HOME", dir / "config"};
  // A stand-in for xdg-open, first on PATH, that records what it was asked to open.
  ostest::ScopedEnv path{"PATH", (dir / "bin") + ":" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin")};
  std::unique_ptr<TXELT_AdvancedConfig> config;
  std::shared_ptr<clipboard::TMemoryClipboard> board = std::make_shared<clipboard::TMemoryClipboard>();

  void SetUp() override {
    fileutils::ForceDirectories(dir / "bin");
    // printf '%s' writes the argument with no trailing newline, so the file can be compared
    // exactly with the expected path.
    std::ofstream(dir / "bin/xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (dir / "opened") << "\"\n";
    chmod((dir / "bin/xdg-open").c_str(), 0755);
    config = std::make_unique<TXELT_AdvancedConfig>();
    // Copy actions land in board, where tests read them back with Peek.
    clipboard::SetBackend(board);
  }
  void TearDown() override {
    clipboard::SetBackend(nullptr);
    config.reset();
  }
  int IndexOf(const std::string& key) {
    for (int i = 0; i < config->Count(); ++i)
      if (config->Preferences(i)->Key == key) return i;
    // On an unknown key the test is marked failed and row 0 is used, so the rest of the test still
    // runs.
    ADD_FAILURE() << key;
    return 0;
  }
  static std::string Cell(TConfigEditor& editor, int row, int column) {
    auto* model = editor.tlPreferences->model();
    return FromQString(model->data(model->index(row, column)).toString());
  }
  // A bold first cell marks a row whose value is user set.
  static bool Bold(TConfigEditor& editor, int row) {
    auto* model = editor.tlPreferences->model();
    return model->data(model->index(row, 0), Qt::FontRole).value<QFont>().bold();
  }
  // Answers the input box with text (or cancels it) and reports what it asked.
  static void AnswerInput(const QString& text, bool accept, std::string* title = nullptr, std::string* label = nullptr,
                          std::string* initial = nullptr) {
    // The handler is bound to the next modal QInputDialog, so it must be set up before
    // ModifySelected opens the box.
    testsupport::WhenModalShows(
        [=](QWidget* w) {
          auto* box = static_cast<QInputDialog*>(w);
          if (title) *title = FromQString(box->windowTitle());
          if (label) *label = FromQString(box->labelText());
          if (initial) *initial = FromQString(box->textValue());
          box->setTextValue(text);
          if (accept) box->accept();
          else box->reject();
        },
        "QInputDialog");
  }
};

TEST_F(ConfigWindowsTest, TheEditorListsEveryKeyWithItsStatusTypeAndValue) {
  TConfigEditor* editor = CreateAdvancedConfigEditor(config.get(), nullptr);
  std::unique_ptr<TConfigEditor> owned(editor);
  // rfind at position 0 checks only that the title starts with the given text.
  EXPECT_EQ(FromQString(editor->windowTitle()).rfind("XELT Advanced Configuration", 0), 0u);
  auto* model = editor->tlPreferences->model();
  EXPECT_EQ(model->rowCount(), config->Count());
  EXPECT_EQ(FromQString(model->headerData(0, Qt::Horizontal).toString()), "Preference Name");
  // The fifth column exists but is kept hidden.
  EXPECT_TRUE(editor->tlPreferences->isColumnHidden(4));
  EXPECT_EQ(editor->tlPreferences->columnWidth(0), 275);
  const int ssl = IndexOf("SmartSearch.UseSSL");
  EXPECT_EQ(Cell(*editor, ssl, 1), "default");
  EXPECT_EQ(Cell(*editor, ssl, 2), "boolean");
  EXPECT_EQ(Cell(*editor, ssl, 3), "true");
  const int url = IndexOf("BigBiller.Overrides.URL");
  EXPECT_EQ(Cell(*editor, url, 2), "string");
  EXPECT_EQ(Cell(*editor, url, 3), "");
  EXPECT_FALSE(Bold(*editor, url));
}

TEST_F(ConfigWindowsTest, ABooleanToggledBackToItsDefaultRemovesTheStoredValue) {
  std::unique_ptr<TConfigEditor> editor(CreateAdvancedConfigEditor(config.get(), nullptr));
  // For each key the first toggle stores the non-default text. A second toggle removes the stored
  // value rather than storing the default.
  const struct {
    const char* key;
    const char* other;  // stored text of the value that is not the default
  } rows[] = {{"Bullhorn.UseSSL", "0"}, {"SmartSearch.UseSSL", "0"}};
  for (const auto& row : rows) {
    const int i = IndexOf(row.key);
    editor->SelectRow(i);
    editor->ModifySelected();
    EXPECT_EQ(Stored(row.key), row.other) << row.key;
    EXPECT_EQ(Cell(*editor, i, 1), "user set");
    EXPECT_TRUE(Bold(*editor, i));
    editor->ModifySelected();
    EXPECT_EQ(Stored(row.key), "(none)") << row.key;
    EXPECT_EQ(Cell(*editor, i, 1), "default");
    EXPECT_FALSE(Bold(*editor, i));
    // Reset after a change goes back to the default too.
    editor->ModifySelected();
    editor->ResetSelected();
    EXPECT_EQ(Stored(row.key), "(none)");
    EXPECT_EQ(Cell(*editor, i, 1), "default");
  }
}

TEST_F(ConfigWindowsTest, IntegersAndStringsAreAskedForAndStoredAsRead) {
  config->RegisterIntegerKey("Test.Batch.Size", 0, 0);
  // The newly registered key is the last row, hence Count() - 1.
  const int count = config->Count() - 1;
  std::unique_ptr<TConfigEditor> editor(CreateAdvancedConfigEditor(config.get(), nullptr));
  const struct {
    const char* typed;
    const char* stored;
    const char* shown;
  } rows[] = {{" 42ab", "42", "42"}, {"-5", "(none)", "0"}, {"abc", "(none)", "0"}, {"99999999999", "2147483647", "2147483647"}};
  editor->SelectRow(count);
  for (const auto& row : rows) {
    std::string title, label;
    AnswerInput(row.typed, true, &title, &label);
    editor->ModifySelected();
    EXPECT_EQ(title, "Enter integer value");
    EXPECT_EQ(label, "Test.Batch.Size");
    EXPECT_EQ(Stored("Test.Batch.Size"), row.stored) << row.typed;
    EXPECT_EQ(Cell(*editor, count, 3), row.shown) << row.typed;
  }

  const int url = IndexOf("Bullhorn.Overrides.BaseURL");
  editor->SelectRow(url);
  std::string title, initial;
  AnswerInput(" https://test.invalid/ ", true, &title);
  editor->ModifySelected();
  EXPECT_EQ(title, "Enter string value");
  EXPECT_EQ(Stored("Bullhorn.Overrides.BaseURL"), " https://test.invalid/ ");  // as typed
  // A cancelled box offers the current value as its initial text and leaves the stored value
  // untouched.
  AnswerInput("other", false, nullptr, nullptr, &initial);                    // cancelled
  editor->ModifySelected();
  EXPECT_EQ(initial, " https://test.invalid/ ");
  EXPECT_EQ(Stored("Bullhorn.Overrides.BaseURL"), " https://test.invalid/ ");
}

TEST_F(ConfigWindowsTest, AValueChangedByAnotherProgramShowsAtTheNextQuery) {
  std::unique_ptr<TConfigEditor> editor(CreateAdvancedConfigEditor(config.get(), nullptr));
  const int i = IndexOf("Goldmine.Debug.Logging");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(TXELT_AdvancedConfig::RegistryKey, true));
    // The value is written behind the editor's back, as another program would write it.
    reg.WriteString("Goldmine.Debug.Logging", "TRUE");
  }
  // The editor still shows its cached value. Only the accessor's registry query refreshes it, and
  // "TRUE" is read as true.
  EXPECT_EQ(Cell(*editor, i, 3), "false");  // not asked yet
  EXPECT_TRUE(AdvGoldmineDebugLogging());
  EXPECT_EQ(Cell(*editor, i, 3), "true");
  EXPECT_EQ(Cell(*editor, i, 1), "user set");
}

TEST_F(ConfigWindowsTest, CopyValueThePopupCaptionAndTheLogsFolder) {
  std::unique_ptr<TConfigEditor> editor(CreateAdvancedConfigEditor(config.get(), nullptr));
  const int url = IndexOf("WinSearchASP.Overrides.URL");
  const int flag = IndexOf("ITRIS.Debug.Logging");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(TXELT_AdvancedConfig::RegistryKey, true));
    reg.WriteString("WinSearchASP.Overrides.URL", "http://search.test/asp");
  }
  // The value is reloaded explicitly so that the copied text is the one just written to the
  // registry.
  config->ReloadPreference(config->Preferences(url));
  editor->SelectRow(url);
  editor->CopySelectedValue();
  EXPECT_EQ(board->Peek(clipboard::FormatText), "http://search.test/asp");

  // The popup caption is set as the popup is about to show: a string row offers "&Modify" and a
  // boolean row offers "Toggle".
  emit editor->pmRows->aboutToShow();
  EXPECT_EQ(FromQString(editor->actModify->text()), "&Modify");
  editor->SelectRow(flag);
  emit editor->pmRows->aboutToShow();
  EXPECT_EQ(FromQString(editor->actModify->text()), "Toggle");

  // A right click selects the row under the mouse before the popup opens.
  editor->resize(800, 400);
  // The editor must be visible for visualRect to give a real position in the tree.
  editor->show();
  const QRect rect = editor->tlPreferences->visualRect(editor->tlPreferences->model()->index(2, 0));
  emit editor->tlPreferences->customContextMenuRequested(rect.center());
  EXPECT_EQ(editor->tlPreferences->currentIndex().row(), 2);
  // Events are pumped until the popup is visible, and only then is it closed.
  EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return editor->pmRows->isVisible(); }));
  editor->pmRows->close();

  editor->OpenLogsDirectory();
  // The logs folder lies under the temporary XDG_DATA_HOME and must exist before it is opened.
  const std::string folder = dir / "data/Velmora Technologies/";
  EXPECT_TRUE(fileutils::DirectoryExists(folder));
  // The script runs as a separate process, so the file is polled until it holds the folder or the
  // limit of 5000 runs out.
  EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return ReadFile(dir / "opened") == folder; }, 5000))
      << ReadFile(dir / "opened");
}

TEST_F(ConfigWindowsTest, TheSettingsWindowHasItsThreePagesAndStoresTheProxyWhenClosed) {
  // Proxy settings start disabled and empty, so the values checked after closing can only come
  // from the window.
  ASSERT_TRUE(SaveProxySettings(false, "", "", "", ""));
  TGlobalSettingsForm form(config.get(), GetNormalizerSettings());
  EXPECT_EQ(FromQString(form.windowTitle()).rfind("XELT Configuration", 0), 0u);
  EXPECT_GE(form.minimumWidth(), 600);
  ASSERT_EQ(form.pcMain->count(), 3);
  EXPECT_EQ(FromQString(form.pcMain->tabText(0)), "Normalizer");
  EXPECT_EQ(FromQString(form.pcMain->tabText(1)), "Proxy");
  EXPECT_EQ(FromQString(form.pcMain->tabText(2)), "Advanced");
  EXPECT_TRUE(form.tsAdvanced->isAncestorOf(form.AdvancedEditor));
  EXPECT_FALSE(form.AdvancedEditor->isWindow());
  EXPECT_TRUE(form.tsProxy->isAncestorOf(form.ProxyForm));
  EXPECT_TRUE(form.tsNormalizer->isAncestorOf(form.NormalizerEditor));
  EXPECT_GT(form.NormalizerEditor->cbSchemes->count(), 0);  // the disabled scheme at least

  // The Advanced page is selected beforehand to show that Execute reopens on the Normalizer page.
  form.pcMain->setCurrentWidget(form.tsAdvanced);
  int shownPage = -1;
  testsupport::WhenModalShows([&](QWidget* w) {
    auto* shown = static_cast<TGlobalSettingsForm*>(w);
    shownPage = shown->pcMain->currentIndex();
    shown->ProxyForm->SetProxyEnabled(true);
    shown->ProxyForm->SetProxyServer("proxy.test");
    shown->ProxyForm->SetProxyPort("3128");
    // A value changed in the scheme editor, as its grid's editor sets it.
    TNormalizerParamModel* params = shown->NormalizerEditor->ParamModel();
    const QModelIndex cell = params->IndexOfParam(GetNormalizerBlueprint()->FindParameter("City.Case"), pgcAction);
    ASSERT_TRUE(params->setData(cell, QString("Convert to uppercase")));
    // Events are processed so the scheme editor handles the model change before the window closes.
    QCoreApplication::processEvents();
    // Escape closes the window as Close does.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(shown, &escape);
  });
  form.Execute();
  EXPECT_EQ(shownPage, 0);  // opened on the Normalizer page
  bool enabled = false;
  std::string server, port, password, user;
  // Closing with Escape still stored the proxy entered in the handler.
  LoadProxySettings(enabled, server, port, password, user);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(server, "proxy.test");
  EXPECT_EQ(port, "3128");
  // The changed value went to the Custom scheme, which is now the selection.
  TNormalizerSettings* settings = GetNormalizerSettings();
  EXPECT_EQ(settings->Scheme(), settings->SchemeList()->CustomScheme());
  auto custom = GetNormalizerBlueprint()->CreateScheme();
  // Reading the saved Custom scheme file proves the change was written to disk, not only kept in
  // memory.
  custom->LoadFromFile(settings->SchemeList()->CustomSchemeFileName());
  EXPECT_EQ(custom->GetChoiceId("City.Case"), ncUppercase);
}

TEST_F(ConfigWindowsTest, TheAboutWindowNamesTheMakerAndOpensItsAddress) {
  TAboutForm form;
  EXPECT_EQ(FromQString(form.windowTitle()), "About");
  EXPECT_EQ(form.size(), QSize(378, 290));
  EXPECT_TRUE(form.btnOK->isDefault());
  EXPECT_TRUE(form.lblTitle->font().bold());
  EXPECT_EQ(FromQString(form.lblMaker->text()), "Velmora Technologies");
  const std::string version = AboutVersionLine();
  // A build with no version information shows an empty line; otherwise the line must read like
  // "Version: 1.2.3 Build 45".
  EXPECT_TRUE(version.empty() || std::regex_match(version, std::regex(R"(Version: \d+\.\d+\.\d+ Build \d+)"))) << version;
  EXPECT_EQ(FromQString(form.lblVersion->text()), version);
  // Activating the link opens the web address through xdg-open, which the test checks through the
  // "opened" file.
  emit form.lblWebAddress->linkActivated(TAboutForm::WebAddress);
  EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return ReadFile(dir / "opened") == TAboutForm::WebAddress; }, 5000));

  bool shown = false;
  // ShowAboutBox runs the window modally. The handler records that it appeared and closes it with
  // Escape.
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        shown = true;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &escape);
      },
      "TAboutForm");
  ShowAboutBox();
  EXPECT_TRUE(shown);
}

}  // namespace
