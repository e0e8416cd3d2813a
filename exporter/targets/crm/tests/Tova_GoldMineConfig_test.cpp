// The GoldMine settings and their check: whether an export can run without the wizard, on
// fixture system directories with local databases, an SQL database and a server alias.
#include "exporter/targets/crm/Tova_GoldMineConfig.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "goldminestub/GoldMineTestSupport.h"
#include "platform/exception.h"
#include "testing/support/os_test_helpers.h"

namespace goldmine_config_test {

using goldmine_test::MakeSPFiles;
using goldmine_test::TInstalledStub;
using goldmine_test::TTableFake;
using goldmine_test::WriteText;

std::unique_ptr<TGoldMineConfiguration> NewConfig() {
  return TPersistentConfiguration::Create<TGoldMineConfiguration>();
}

TEST(GoldMineConfiguration, PropertiesInTheirOrderAndCopies) {
  auto config = NewConfig();
  std::string names;
  for (int i = 0; i < config->PropertyCount(); ++i) names += config->Properties(i)->Name + " ";
  EXPECT_EQ(names, "SysPath BasePath U P SU SP CustomFields RememberCustomFieldSetup Alias ContactSet ");
  EXPECT_EQ(config->JumpMode(), 1);
  config->SysPath->Value = "/gm/";
  config->P->Password = "pw";
  config->P->Remember = true;
  config->CustomFields->Items.Add("CONTACT1:KEY1=Lead");
  config->RememberCustomFieldSetup->Value = true;
  config->ContactSet->Value = "/gm/sales";
  auto copy = NewConfig();
  copy->Assign(config.get());
  EXPECT_EQ(copy->SysPath->Value, "/gm/");
  EXPECT_EQ(copy->P->Password, "pw");
  EXPECT_TRUE(copy->P->Remember);
  EXPECT_EQ(copy->CustomFields->Items.Text(), config->CustomFields->Items.Text());
  EXPECT_TRUE(copy->RememberCustomFieldSetup->Value);
  EXPECT_EQ(copy->ContactSet->Value, "/gm/sales");
  auto other = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  EXPECT_THROW(copy->Assign(other.get()), EConvertError);
}

// A system directory whose base directory (GMBase, by the calendar files) is a local database
// with two contact sets, "sales" on dBASE and "sql" on SQL Server.
struct TLocalInstall {
  ostest::TempDir sys;
  TLocalInstall(bool Licence = true) {
    if (Licence) WriteText(sys / "license.dbf", "x");
    mkdir((sys / "GMBase").c_str(), 0700);
    WriteText(sys / "GMBase/CAL.dbf", "x");
    MakeSPFiles(sys / "GMBase/SPFILES.dbf", {{"Sales", sys / "sales", "DBASE"}, {"SQL", sys / "sql", "MSSQL"}});
  }
  std::unique_ptr<TGoldMineConfiguration> Config(const std::string& ContactSet) {
    auto config = NewConfig();
    config->SysPath->Value = sys.path();
    config->U->Value = "JOHN";
    config->P->Password = "pw";
    config->P->Remember = true;
    config->ContactSet->Value = ContactSet;
    config->BasePath->Value = sys / "GMBase";
    return config;
  }
};

TEST(GoldMineConfiguration, LocalDatabaseCheck) {
  struct Case {
    const char* what;
    std::function<void(TGoldMineConfiguration&)> change;
    bool complete, reusable;
    bool licence = true;
  } cases[] = {
      {"listed contact set", [](TGoldMineConfiguration&) {}, true, true},
      {"listed in other case with a trailing delimiter",
       [](TGoldMineConfiguration& c) {
         std::string p = c.ContactSet->Value + "/";
         for (char& ch : p) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
         c.ContactSet->Value = p;
       },
       true, true},
      {"contact set not listed", [](TGoldMineConfiguration& c) { c.ContactSet->Value += "x"; }, false, true},
      {"password not remembered", [](TGoldMineConfiguration& c) { c.P->Remember = false; }, false, false},
      {"user fields not remembered", [](TGoldMineConfiguration& c) { c.CustomFields->Items.Add("CONTACT1:KEY1=Lead"); },
       false, true},
      {"user fields remembered",
       [](TGoldMineConfiguration& c) {
         c.CustomFields->Items.Add("CONTACT1:KEY1=Lead");
         c.RememberCustomFieldSetup->Value = true;
       },
       true, true},
      {"no licence file", [](TGoldMineConfiguration&) {}, false, false, false},
      {"no system directory", [](TGoldMineConfiguration& c) { c.SysPath->Value.clear(); }, false, false},
      {"SQL contact set without the SQL password", [](TGoldMineConfiguration& c) {
         std::string& p = c.ContactSet->Value;
         p.replace(p.size() - 5, 5, "sql");  // "sales" becomes "sql"
       },
       false, true},
  };
  for (const Case& c : cases) {
    TLocalInstall install(c.licence);
    auto config = install.Config(install.sys / "sales");
    c.change(*config);
    EXPECT_EQ(config->IsComplete(false), c.complete) << c.what;
    EXPECT_EQ(config->IsComplete(true), c.reusable) << c.what;
    EXPECT_EQ(config->BasePath->Value, install.sys / "GMBase") << c.what;  // kept for a local database
  }
  // A contact set on SQL needs the remembered SQL password and an SQL user name.
  TLocalInstall install;
  auto config = install.Config(install.sys / "sql");
  EXPECT_FALSE(config->IsComplete(false));
  config->SP->Remember = true;
  EXPECT_FALSE(config->IsComplete(false));
  config->SU->Value = "sa";
  EXPECT_TRUE(config->IsComplete(false));
}

// The same check twice reads the database once: what the table says later is not seen.
TEST(GoldMineConfiguration, SameCheckTwiceReadsGoldMineOnce) {
  TLocalInstall install;
  auto config = install.Config(install.sys / "sales");
  EXPECT_TRUE(config->IsComplete(false));
  MakeSPFiles(install.sys / "GMBase/SPFILES.dbf", {});
  EXPECT_TRUE(config->IsComplete(false));
}

TEST(GoldMineConfiguration, SQLDatabaseNamedByGmIni) {
  TLocalInstall install;
  WriteText(install.sys / "gm.ini", "GoldDir=MSSQL:GoldSQL\r\n");
  auto config = install.Config("/anything");
  EXPECT_FALSE(config->IsComplete(true));
  EXPECT_FALSE(config->IsComplete(false));
  EXPECT_EQ(config->BasePath->Value, "");  // emptied for a server database
  config->SP->Remember = true;
  EXPECT_TRUE(config->IsComplete(true));
  EXPECT_FALSE(config->IsComplete(false));  // no SQL user name
  config->SU->Value = " ";
  EXPECT_FALSE(config->IsComplete(false));
  config->SU->Value = "sa";
  EXPECT_TRUE(config->IsComplete(false));
}

// A server alias named by "gm.ini" is looked up through the library; a found contact set
// makes the alias the base path.
TEST(GoldMineConfiguration, ServerAliasIsCheckedThroughTheLibrary) {
  TLocalInstall install;
  WriteText(install.sys / "gm.ini", "[GoldMine]\r\nGoldDir=GoldMine:Server\r\n");
  TTableFake fake;
  fake.Tables["SPFILES"] = {{{"DIRNAME", "Sales"}, {"DIRPATH", "/srv/sales"}, {"DRIVER", ""}}};
  TInstalledStub stub(GOLDMINE_STUB_V8, install.sys.path(), "libgm8s32.so", &fake);
  auto config = install.Config("/SRV/SALES/");
  config->SU->Value = "sa";
  config->SP->Password = "sqlpw";
  EXPECT_TRUE(config->IsComplete(true));
  EXPECT_EQ(fake.LoadAPICalls.load(), 0);  // the silent check reads nothing
  EXPECT_TRUE(config->IsComplete(false));
  EXPECT_EQ(config->BasePath->Value, "GoldMine:Server");
  EXPECT_EQ(fake.LastUser + "/" + fake.LastPassword + "/" + fake.LastSQLUser + "/" + fake.LastSQLPassword,
            "JOHN/pw/sa/sqlpw");
  EXPECT_TRUE(config->IsComplete(false));
  EXPECT_EQ(fake.LoadAPICalls.load(), 1);
  // Another contact set: not found, and the base path stays emptied.
  config->ContactSet->Value = "/srv/other";
  EXPECT_FALSE(config->IsComplete(false));
  EXPECT_EQ(config->BasePath->Value, "");
  // A login that GoldMine refuses makes the check false, raising nothing.
  fake.LoginCode = -4;
  config->P->Password = "wrong";
  config->ContactSet->Value = "/srv/sales";
  EXPECT_FALSE(config->IsComplete(false));
  EXPECT_EQ(fake.LoadAPICalls.load(), 2);
}

}  // namespace goldmine_config_test
