#include "capture/app/forms/AboutFrm.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <fstream>
#include <vector>

#include "components/records/zanFileUtils.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"
#include "ui/uiStrings.h"

namespace {

TEST(LumivoxAboutForm, ShowsTheProgramAndNoExporterLineWithoutAnExporter) {
  ostest::TempDir Empty;
  TRegistry Reg;
  Reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // The test stops if the key cannot be opened, since the Common value must be in place before the
  // form is built.
  ASSERT_TRUE(Reg.OpenKey("Software\\Velmora Technologies", true));
  Reg.WriteString("Common", Empty.path());  // a common folder with no exporter in it

  Lumivox::TAboutForm Form;
  Form.show();
  EXPECT_EQ(Form.windowTitle().toStdString(), "About Lumivox");
  EXPECT_EQ(Form.lblAppTitle->text().toStdString(), "Lumivox");
  EXPECT_TRUE(Form.lblAppTitle->font().bold());
  EXPECT_EQ(FromQString(Form.lblVersion->text()), GetVersionText());
  EXPECT_TRUE(Form.lblExporterVersion->text().isEmpty());
  EXPECT_TRUE(Lumivox::ExporterVersionLine().empty());
  EXPECT_FALSE(Form.lblCopyright->text().isEmpty());
  EXPECT_FALSE(Form.lblPhone->text().isEmpty());
  // Removing the value keeps later tests from reading a folder that is deleted when Empty goes out
  // of scope.
  Reg.DeleteValue("Common");
}

TEST(LumivoxAboutForm, LinksOpenTheAddressAndTheLicenceWhenItIsThere) {
  ostest::TempDir Folder;
  Lumivox::TAboutForm Form;
  std::vector<std::string> Opened;
  // Opener replaces the real opening of files and addresses, so each target is recorded instead of
  // launched.
  Form.Opener = [&](const std::string& Target) { Opened.push_back(Target); };
  Form.ProgramFolder = Folder.path() + "/";

  emit Form.lblEULA->linkActivated("#");
  EXPECT_TRUE(Opened.empty());

  // Creating the file is what changes the licence link's behaviour, with no need to rebuild the
  // form.
  std::ofstream(Folder / "License Agreement.txt") << "terms";
  emit Form.lblEULA->linkActivated("#");
  emit Form.lblCompanyURL->linkActivated("#");
  ASSERT_EQ(Opened.size(), 2u);
  EXPECT_EQ(Opened[0], Folder / "License Agreement.txt");
  // The link's own target "#" is ignored, and the address opened is the form's CompanyURLText
  // constant.
  EXPECT_EQ(Opened[1], Lumivox::TAboutForm::CompanyURLText);
}

}  // namespace
