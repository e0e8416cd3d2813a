/*
 * Tests how captured contacts pass through the capture program's normaliser scheme. Fill gives a
 * contact lowercase values in every field, four phones and a venue. NormalizeCapturedContacts runs
 * the list through the selected scheme, and Dump turns each contact into one pipe-joined line that
 * is compared with the expected rewrite or with an untouched copy. The fixture resets the
 * normaliser settings before and after each test, so each test's scheme setting is read afresh.
 * Each test has its own scratch data folder, which holds the program's Normalizer folder.
 */
#include "capture/app/LVENormalizer.h"

#include <gtest/gtest.h>

#include "capture/app/Normalization.h"
#include "capture/app/tests/MainDMShell.h"
#include "components/records/zanContact.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "components/contacts/tests/NormalizerTestOptions.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "components/contacts/zanNormalizerScheme.h"
#include "components/contacts/zanNormalizerSchemeList.h"
#include "platform/fileutils.h"

namespace {

// One option of every group, so that each field shows whether it went through its normaliser.
const std::string kEveryGroup = std::string("[Settings]\r\n") + NormalizerTest::kEveryGroupSettings;

// Every field holds a value, so the dump shows each field that the scheme rewrote and each it left
// alone.
void Fill(TzanContact& c) {
  c.Company = "acme inc";
  c.Name.Pre = "dr";
  c.Name.First = "ann";
  c.Name.Middle = "b";
  c.Name.Last = "lee";
  c.JobTitle = "sales manager";
  c.Department = "sales";
  c.Email = "ann@acme.example";
  c.Address1 = "1 main st";
  c.Address2 = "suite 2";
  c.City = "springfield";
  c.State = "Illinois";
  c.Zip = "62701";
  c.Country = "usa";
  c.Website = "acme.example";
  c.Website2 = "shop.example";
  c.Website3 = "blog.example";
  c.Context = "ann lee, acme inc";
  c.AddPhone("217-555-0100", 0);
  c.AddPhone("217-555-0101", 1);
  c.AddPhone("217-555-0102", 2);
  c.AddPhone("217-555-0103", 6);
  c.VenueList.AddVenue("main hall", static_cast<VenueType>(0));
}

// The field order is fixed and the phones follow in list order, so the expected strings depend on
// both.
std::string Dump(const TzanContact& c) {
  std::string out = c.Company + "|" + c.Name.Pre + "|" + c.Name.First + "|" + c.Name.Middle + "|" + c.Name.Last + "|" +
                    c.JobTitle + "|" + c.Department + "|" + c.Email + "|" + c.Address1 + "|" + c.Address2 + "|" +
                    c.City + "|" + c.State + "|" + c.Zip + "|" + c.Country + "|" + c.Website + "|" + c.Website2 + "|" +
                    c.Website3 + "|" + c.Context + "|" + c.VenueList.GetText(0);
  for (int i = 0; i < c.PhoneCount(); ++i) out += "|" + c.GetPhoneText(i);
  return out;
}

class CaptureNormalizer : public ::testing::Test {
protected:
  CaptureNormalizer() {
    RegisterNormalizerChoices();
    // Settings are reset on construction so that no selection from an earlier test is reused, and
    // again on destruction so that none leaks into the next.
    DoneLumivoxNormalizerSettings();
  }
  ~CaptureNormalizer() override { DoneLumivoxNormalizerSettings(); }

  // A custom.qvs of the capture program with the fixture's options, selected.
  void SelectFixtureScheme() {
    // The folder path ends with a delimiter, which is stripped before the directories are forced
    // into existence.
    fileutils::ForceDirectories(fileutils::ExcludeTrailingPathDelimiter(GetLumivoxNormalizerFolder()));
    const std::string file = GetLumivoxNormalizerFolder() + "custom.qvs";
    WriteStringToFile(file, kEveryGroup);
    // The scheme setting takes the file's path, which selects the custom scheme just written.
    WriteLumivoxNormalizerSchemeSetting(file);
  }

  maindmtest::TScratchDataFolder data;
};

TEST_F(CaptureNormalizer, TheSelectedSchemeRewritesTheFieldsItOwns) {
  SelectFixtureScheme();
  TzanContactList list;
  Fill(*list.AddNew());
  Fill(*list.AddNew());
  NormalizeCapturedContacts(list);
  for (int i = 0; i < list.Count(); ++i)
    EXPECT_EQ(Dump(*list.Items(i)),
              "ACME INC|DR|ANN|B|LEE|SALES MANAGER|sales|ann@acme.example|1 main st, suite 2||SPRINGFIELD|IL|62701|usa|"
              "http://acme.example|shop.example|blog.example|ann lee, acme inc|main hall|217.555.0100|217.555.0101|"
              "217.555.0102|217.555.0103");
}

TEST_F(CaptureNormalizer, TheDisabledSchemeKeepsEveryFieldAsParsed) {
  SelectFixtureScheme();
  // An empty setting selects the disabled scheme, even though the custom file still exists.
  WriteLumivoxNormalizerSchemeSetting("");
  TzanContactList list;
  Fill(*list.AddNew());
  TzanContact parsed;
  Fill(parsed);
  NormalizeCapturedContacts(list);
  EXPECT_EQ(GetLumivoxNormalizerSettings()->Scheme(), GetLumivoxNormalizerSettings()->SchemeList()->DisabledScheme());
  EXPECT_EQ(Dump(*list.Items(0)), Dump(parsed));
  // An identity that names no scheme is the disabled scheme too.
  DoneLumivoxNormalizerSettings();
  WriteLumivoxNormalizerSchemeSetting(data.File("nowhere.qvs"));
  NormalizeCapturedContacts(list);
  EXPECT_EQ(Dump(*list.Items(0)), Dump(parsed));
}

TEST_F(CaptureNormalizer, TheProgramKeepsItsOwnFolderAndSelection) {
  TLumivoxNormalizerSettings* settings = GetLumivoxNormalizerSettings();
  TNormalizerSchemeList* list = settings->SchemeList();
  // The program folder lies in the scratch data folder and ends with a slash.
  EXPECT_EQ(list->ProgramFolder, data.File("Normalizer") + "/");
  EXPECT_EQ(list->CustomSchemeFileName(), data.File("Normalizer/custom.qvs"));
  // The exporter's list keeps its custom.qvs elsewhere, so a custom scheme saved here leaves
  // its Custom scheme alone; both share the common folder.
  TNormalizerSchemeList exporterList;
  EXPECT_NE(exporterList.ProgramFolder, list->ProgramFolder);
  EXPECT_EQ(exporterList.CommonFolder, list->CommonFolder);
  list->CustomScheme()->SaveToFile(list->CustomSchemeFileName());
  EXPECT_TRUE(fileutils::FileExists(list->CustomSchemeFileName()));
  EXPECT_FALSE(fileutils::FileExists(exporterList.CustomSchemeFileName()));

  settings->SetScheme(list->CustomScheme());
  // SaveSelection stores the scheme's identity, and the raw registry value under the normaliser
  // key shows where it is stored.
  settings->SaveSelection();
  EXPECT_EQ(ReadLumivoxNormalizerSchemeSetting(), list->CustomScheme()->GetIdentity());
  TRegistry reg(KEY_READ);
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + GetAppRegKeyNormalizer()));
  EXPECT_EQ(reg.ReadString("NormalizerScheme"), list->CustomScheme()->GetIdentity());
}

}  // namespace
