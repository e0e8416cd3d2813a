#include "exporter/core/Normalizer.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/base/settings/zanSimpleXML.h"
#include "components/contacts/Tova_Contact.h"
#include "components/contacts/zanNormalizer.h"
#include "components/contacts/zanNormalizerScheme.h"
#include "components/contacts/zanNormalizerSchemeList.h"
#include "exporter/core/QNXML_TovaContact.h"
#include "exporter/core/tests/QNXMLTreeText.h"
#include "exporter/core/XELTInputDelivery.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace fs = std::filesystem;

namespace {

fs::path DataDir() {
  const char* d = std::getenv("VELMORA_TEST_DATA");
  return fs::path(d ? d : "data") / "normalizer";
}

void ReadTree(const std::string& xml, TTovaContactTree& tree) {
  TQNXMLInputDelivery delivery;
  delivery.QNXML = xml;
  delivery.Fill(tree);
}


void DeleteStoredScheme() {
  TRegistry reg;
  if (reg.OpenKey(XELTNormalizerSettingsKey, false)) reg.DeleteValue("NormalizerScheme");
}

// A home of its own for the scheme folders, and no stored selection; the exporter's settings
// object and normaliser are made afresh for every test.
class ExportNormalizer : public ::testing::Test {
protected:
  ExportNormalizer() : FData("XDG_DATA_HOME", FHome / "data"), FShared("XDG_DATA_DIRS", FHome / "shared") {
    DeleteStoredScheme();
    DoneXELTNormalizer();
  }
  ~ExportNormalizer() override {
    DoneXELTNormalizer();
    DeleteStoredScheme();
  }

  std::string Common() const { return FHome / "data/Velmora Technologies/Common/Normalizer/"; }
  void Install(const fs::path& scheme, const std::string& name) {
    fs::create_directories(Common());
    fs::copy_file(scheme, Common() + name, fs::copy_options::overwrite_existing);
  }
  // The tree of a fixture document, normalised as an export does, in writer form.
  static std::string Exported(const fs::path& document) {
    TTovaContactTree tree;
    ReadTree(ostest::ReadFile(document.string()), tree);
    ApplyNormalizerToTree(tree);
    return QNXMLTreeText(tree);
  }
  static std::string Unchanged(const fs::path& document) {
    TTovaContactTree tree;
    ReadTree(ostest::ReadFile(document.string()), tree);
    return QNXMLTreeText(tree);
  }

  ostest::TempDir FHome;
  ostest::ScopedEnv FData;
  ostest::ScopedEnv FShared;
};

// Each NAME.xml with its scheme NAME.qvs: exported with the scheme selected, the tree is
// NAME.expected; with the disabled scheme it stays as it was read. VELMORA_REGENERATE=1
// rewrites the .expected files.
TEST_F(ExportNormalizer, FixtureTreesNormalisedByTheirSchemes) {
  int files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(DataDir())) {
    if (entry.path().extension() != ".xml") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    const fs::path scheme = fs::path(entry.path()).replace_extension(".qvs");
    const std::string name = scheme.filename().string();
    Install(scheme, name);

    WriteNormalizerSchemeSetting(Common() + name);
    const std::string normalised = Exported(entry.path());
    const fs::path expected = fs::path(entry.path()).replace_extension(".expected");
    if (std::getenv("VELMORA_REGENERATE")) ostest::WriteFile(expected.string(), normalised);
    EXPECT_EQ(normalised, ostest::ReadFile(expected.string()));

    // The selection is read again for every export.
    WriteNormalizerSchemeSetting("");
    EXPECT_EQ(Exported(entry.path()), Unchanged(entry.path()));
  }
  EXPECT_GT(files, 0);
}

// A tree long enough to be shared out among threads comes out as if one normaliser had
// normalised its contacts one after the other.
TEST_F(ExportNormalizer, ALargeTreeIsNormalisedAsOneNormaliserWould) {
  const fs::path document = DataDir() / "Office.xml";
  Install(DataDir() / "Office.qvs", "Office.qvs");
  WriteNormalizerSchemeSetting(Common() + "Office.qvs");
  const std::string xml = ostest::ReadFile(document.string());
  TTovaContactTree shared, alone;
  while (shared.Count() < 10000) {
    ReadTree(xml, shared);
    ReadTree(xml, alone);
  }
  ApplyNormalizerToTree(shared);
  TNormalizer normalizer;
  normalizer.LoadScheme(*GetNormalizerSettings()->SchemeList()->FindByIdentity(Common() + "Office.qvs"));
  for (int i = 0; i < alone.Count(); ++i) normalizer.NormalizeContact(*alone.GetContact(i));
  EXPECT_EQ(QNXMLTreeText(shared), QNXMLTreeText(alone));
  EXPECT_NE(QNXMLTreeText(shared), [&] {
    TTovaContactTree plain;
    while (plain.Count() < 10000) ReadTree(xml, plain);
    return QNXMLTreeText(plain);
  }());
}

TEST_F(ExportNormalizer, SchemesThatAreNotListedApplyNothing) {
  const fs::path document = DataDir() / "Office.xml";
  const std::string plain = Unchanged(document);
  const std::string office = ostest::ReadFile((DataDir() / "Office.qvs").string());
  // An export-target scheme that is not activated, and a remote scheme whose request failed.
  ostest::WriteFile((FHome / "target.qvs"),
                    "[Profile]\r\nGUID={77}\r\nType=exporttarget\r\n" + office.substr(office.find("[Settings]")));
  Install(FHome / "target.qvs", "target.qvs");
  const std::string dead = "http://127.0.0.1:1/none.qvs";
  ostest::WriteFile((FHome / "remote.qvs"),
                    "[Profile]\r\nLocation=" + dead + "\r\n" + office.substr(office.find("[Settings]")));
  Install(FHome / "remote.qvs", "remote.qvs");

  for (const std::string& identity : {Common() + "target.qvs", Common() + "remote.qvs", Common() + "gone.qvs",
                                      std::string()}) {
    WriteNormalizerSchemeSetting(identity);
    EXPECT_EQ(Exported(document), plain) << identity;
  }
  // Once activated, the export-target scheme applies.
  EXPECT_TRUE(GetNormalizerSettings()->ActivateTargetScheme("{77}", "test"));
  WriteNormalizerSchemeSetting(Common() + "TARGET.QVS");
  EXPECT_NE(Exported(document), plain);
}

TEST_F(ExportNormalizer, TheSelectionLivesInTheExportersSettingsKey) {
  EXPECT_EQ(ReadNormalizerSchemeSetting(), "");
  Install(DataDir() / "Office.qvs", "Office.qvs");

  // First run: the disabled scheme selected, then the Custom scheme, then the file schemes.
  TXELTNormalizerSettings* settings = GetNormalizerSettings();
  TNormalizerSchemeList* list = settings->SchemeList();
  EXPECT_EQ(settings->Scheme(), list->DisabledScheme());
  std::vector<TNormalizerSchemeItem> items;
  int index = -2;
  FillSchemeItems(items, index, *settings);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Text, "Normalizer disabled");
  EXPECT_EQ(items[1].Text, "--Custom--");
  EXPECT_EQ(items[2].Text, "Office");
  EXPECT_EQ(index, 0);

  // Selecting the Custom scheme stores its path, also while its file does not exist.
  settings->SetScheme(list->CustomScheme());
  settings->SaveSelection();
  EXPECT_EQ(ReadNormalizerSchemeSetting(), list->CustomScheme()->FileName);
  EXPECT_FALSE(fs::exists(list->CustomScheme()->FileName));
  DoneXELTNormalizer();
  settings = GetNormalizerSettings();
  EXPECT_EQ(settings->Scheme(), settings->SchemeList()->CustomScheme());
  for (int i = 0; i < settings->Scheme()->ValueCount(); ++i)
    EXPECT_EQ(settings->Scheme()->GetValue(i)->GetAsText(), "");

  // A stored path that differs only in letter case still finds its scheme.
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(XELTNormalizerSettingsKey, false));
    reg.WriteString("NormalizerScheme", Common() + "OFFICE.qvs");
  }
  DoneXELTNormalizer();
  EXPECT_EQ(GetNormalizerSettings()->Scheme()->GetName(), "Office");
  // The disabled scheme stores the empty text.
  GetNormalizerSettings()->SetScheme(GetNormalizerSettings()->SchemeList()->DisabledScheme());
  GetNormalizerSettings()->SaveSelection();
  TRegistry reg(KEY_READ);
  ASSERT_TRUE(reg.OpenKeyReadOnly(XELTNormalizerSettingsKey));
  EXPECT_TRUE(reg.ValueExists("NormalizerScheme"));
  EXPECT_EQ(reg.ReadString("NormalizerScheme"), "");
}

}  // namespace
