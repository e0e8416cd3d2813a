// Export with a stored profile, over the file targets of the program's registration table: a
// target whose settings, once stored, count as complete exports without its wizard; every
// other one shows its wizard whatever the profile holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/core/CLS_ContactExport1.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportWindows.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/core/tests/PassiveExportWizard.h"
#include "testing/support/FakeOpener.h"
#include "exporter/targets/files/Exporter_Excel.h"
#include "exporter/targets/files/Exporter_Exact.h"
#include "exporter/targets/files/Exporter_GridBase.h"
#include "exporter/targets/files/Exporter_MobileMarketerExcel.h"
#include "exporter/targets/files/Exporter_Notepad.h"
#include "exporter/targets/files/Exporter_vCard.h"
#include "exporter/targets/files/Tova_Gopher.h"
#include "platform/automation/comobj.h"
#include "platform/localdb/localdb.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"
#include "tovaconn/ExcelApplication.h"

namespace {

namespace fs = std::filesystem;

int WizardsMade = 0;

// A wizard that is only counted: shown, it is closed at once.
class TCountedWizard : public TPassiveExportWizard {
public:
  TCountedWizard() : TPassiveExportWizard(mrWizardCancel) { ++WizardsMade; }
};

class FileTargetsStoredProfile : public ::testing::Test {
protected:
  void SetUp() override {
    InitXELTExporters();
    InitExporterGridBase();
    RegisterExcelStandIn();
    SetExcelWorkbookOpener([](const std::string&) {});
    TExportRunHooks hooks;
    hooks.NewWizard = [] { return std::make_unique<TCountedWizard>(); };
    SetExportRunHooks(hooks);
  }
  void TearDown() override {
    SetExportRunHooks({});
    SetExcelWorkbookOpener({});
    UnregisterOleClass("Excel.Application");
  }

  // The settings of the target, made by Fill and stored in the profile as the wizard stores
  // them; Raw then writes values into the target's key as they are.
  void Store(int32_t TargetID, const std::function<void(TConnectorConfiguration&)>& Fill,
             const std::function<void(TRegistry&)>& Raw = {}) {
    TExportConfiguration c;
    TConnectorConfiguration* settings = c.Find(TargetID);
    ASSERT_NE(settings, nullptr) << TargetID;
    Fill(*settings);
    c.CurrentTarget = TargetID;
    c.Save("Client", true);
    if (Raw) {
      const auto* description = GetExporterFactory().FindDescription(TargetID);
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey("\\" + TExportConfiguration::TargetSettingsKeyPath("Client", description->ShortName), false));
      Raw(reg);
    }
  }
  // Export of one person to the target with the profile; the wizards made along the way.
  int Export(int32_t TargetID, std::string& Message) {
    WizardsMade = 0;
    TInterfaceRef<XELT::IContactExport1> object(new TContactExport1());
    object->Get_ContactList()->AddPersonEx("Ann Lee");
    object->Set_SourceName("Client");
    object->Set_ExportTargetID(TargetID);
    object->Export();
    Message = object->Get_ErrorMessage();
    return WizardsMade;
  }

  ostest::TempDir dir;
  ostest::ScopedEnv registry{"VELMORA_REGISTRY_DIR", dir / "registry"};
  ostest::TempDir runtime;
  ostest::ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", runtime.path()};
  TFakeOpener opener;
};

template <class T>
T& As(TConnectorConfiguration& Settings) {
  return dynamic_cast<T&>(Settings);
}

TEST_F(FileTargetsStoredProfile, TargetsWithCompleteStoredSettingsExportWithoutTheirWizard) {
  const std::string folder = dir / "out";
  fs::create_directories(folder);
  // Exact's stand-in tables in the "data" folder of its install folder.
  fs::create_directories(dir / "exact/data");
  for (const char* table : {"Comp", "contact", "group", "group_company"})
    localdb::AdsCreateTable(dir / "exact/data" + "/" + table, "", localdb::ADS_ADT, localdb::ADS_ANSI,
                            localdb::ADS_PROPRIETARY_LOCKING, localdb::ADS_IGNORERIGHTS, 512,
                            std::string(table) == "Comp" ? "COMPANY_ID,AUTOINC,0,0;COMPANY,CHARACTER,60,0;"
                                                         : "COMPANY_ID,INTEGER,0,0;FIRST,CHARACTER,40,0;LAST,CHARACTER,40,0;");
  ostest::WriteFile(dir / "Go4Velmora.mdb", "");

  struct Case {
    const char* Name;
    int32_t Target;
    std::function<void(TConnectorConfiguration&)> Fill;
    std::function<void(TRegistry&)> Raw;
    const char* Message;  // the run's result: it reached the target's exporter
  } cases[] = {
      {"Excel, straight into Excel", 4,
       [](TConnectorConfiguration& s) {
         As<TExcelExportConfiguration>(s).AutoUseSettings->Value = true;
         As<TExcelExportConfiguration>(s).GridLayout->Value = "FullName";
       },
       {}, "Success"},
      {"Notepad", 15,
       [](TConnectorConfiguration& s) {
         As<TNotepadExportConfiguration>(s).AutoUseSettings->Value = true;
         As<TNotepadExportConfiguration>(s).GridLayout->Value = "FullName";
       },
       {}, "Success"},
      {"Mobile Marketer, the code remembered", 32,
       [](TConnectorConfiguration& s) {
         As<TMobileMarketerExcelConfiguration>(s).Code->Text = "SPRING";
         As<TMobileMarketerExcelConfiguration>(s).Code->Remember = true;
       },
       {}, "Success"},
      {"Mobile Marketer, the remember flag stored as the text 1", 32,
       [](TConnectorConfiguration& s) { As<TMobileMarketerExcelConfiguration>(s).Code->Text = "SPRING"; },
       [](TRegistry& reg) { reg.WriteString("RememberCode", "1"); }, "Success"},
      {"vCard, a file per record in an existing folder", 36,
       [&](TConnectorConfiguration& s) {
         As<TvCardExportConfiguration>(s).Grouping->Value = "Multiple";
         As<TvCardExportConfiguration>(s).Directory->Value = folder;
       },
       {}, "Success"},
      {"Eudora", 25, [&](TConnectorConfiguration& s) { As<TSimplePathConfiguration>(s).Path->Value = folder; }, {},
       "Success"},
      {"Exact", 13,
       [&](TConnectorConfiguration& s) { As<TExactConfiguration>(s).Path->Value = dir / "exact"; }, {}, "Success"},
      // No Access engine here: the run gets as far as opening the database.
      {"Gopher, an existing file", 6,
       [&](TConnectorConfiguration& s) {
         As<TGopherExportConfiguration>(s).ImportFilePath->Value = dir / "Go4Velmora.mdb";
       },
       {}, "Provider cannot be found. It may not be properly installed."},
      // No COATS tables in the folder: the run gets as far as opening them.
      {"COATS", 10, [&](TConnectorConfiguration& s) { As<TSimplePathConfiguration>(s).Path->Value = folder; }, {},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Store(c.Target, c.Fill, c.Raw);
    std::string message;
    EXPECT_EQ(Export(c.Target, message), 0) << "no wizard";
    if (c.Message) {
      EXPECT_EQ(message, c.Message);
    }
    EXPECT_NE(message, "Export canceled");
  }
}

// Every other file target shows its wizard, however complete the stored profile: all its texts
// filled in with a file that exists, all its switches on.
TEST_F(FileTargetsStoredProfile, TheOtherFileTargetsAlwaysShowTheirWizard) {
  const std::string file = dir / "out.txt";
  ostest::WriteFile(file, "");
  const int32_t targets[] = {4, 5, 79, 56, 68, 81, 65, 77, 39, 40, 21, 11, 33, 22, 35, 14, 44, 50, 61, 27, 28};
  for (int32_t target : targets) {
    SCOPED_TRACE(target);
    Store(target, [&](TConnectorConfiguration& s) {
      for (int i = 0; i < s.PropertyCount(); ++i) {
        TPersistentProperty* p = s.Properties(i);
        if (auto* text = dynamic_cast<TPersistentStringProperty*>(p)) text->Value = file;
        else if (auto* flag = dynamic_cast<TPersistentBooleanProperty*>(p)) flag->Value = true;
        else if (auto* remembered = dynamic_cast<TPersistentStringBoolProperty*>(p)) {
          remembered->Text = "x";
          remembered->Remember = true;
        }
      }
    });
    std::string message;
    EXPECT_EQ(Export(target, message), 1);
    EXPECT_EQ(message, "Export canceled");
  }
}

}  // namespace
