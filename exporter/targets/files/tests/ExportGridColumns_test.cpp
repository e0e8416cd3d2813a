// The column layout text: reading, writing back, default labels and the shared settings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exporter/targets/files/ExportGridColumns.h"

namespace {

// The columns of a list as "name=label" ("%name=label" for a custom one).
std::vector<std::string> Describe(const TExportGridColumnList& List) {
  // Builds one string per column in list order, so a single comparison checks order, name
  // spelling, the custom flag and the label together; the '%' comes from IsCustom, not from the
  // name.
  std::vector<std::string> out;
  for (int32_t i = 0; i < List.Count(); ++i) {
    const TExportGridColumn* c = List.Items(i);
    out.push_back((c->IsCustom() ? "%" : "") + c->FieldName() + "=" + c->Label);
  }
  return out;
}

// One row of the layout table: the text to read, whether custom fields are allowed while reading
// it, the columns expected after reading, and the text SaveToText must give back.
struct TLayoutCase {
  const char* Text;
  bool AllowCustom;
  std::vector<std::string> Columns;
  const char* Written;
};

TEST(ExportGridColumnList, ReadsAndWritesLayoutTexts) {
  // The rows pin the text rules: ';' separates columns and blank entries vanish, only the first
  // '|' splits name from label ("Title|a|b" keeps "a|b"), a backslash escapes ';' and itself,
  // unknown names are dropped, and custom columns are dropped when AllowCustom is false. A label
  // equal to the default is not written ("FullName", "%Region"), while "Address2" has no default,
  // so it takes its name as label and writes it.
  const TLayoutCase cases[] = {
      {"FullName;CompanyName|Firm;%Region", true, {"FullName=Full Name", "CompanyName=Firm", "%Region=Region"},
       "FullName;CompanyName|Firm;%Region"},
      {"%Region|Area", true, {"%Region=Area"}, "%Region|Area"},
      {"  % Region | Area ;", true, {"%Region=Area"}, "%Region|Area"},
      {"%Region|Region", true, {"%Region=Region"}, "%Region"},
      {"Address2", true, {"Address2=Address2"}, "Address2|Address2"},
      {"", true, {}, ""},
      {" ; ;; \t ;", true, {}, ""},
      {"fullname", true, {"fullname=Full Name"}, "FullName"},
      {"NoSuchField;Email", true, {"Email=Email"}, "Email"},
      {"%Region;Email", false, {"Email=Email"}, "Email"},
      {"Email|", true, {"Email="}, "Email|"},
      {"Title|A\\;B\\\\C", true, {"Title=A;B\\C"}, "Title|A\\;B\\\\C"},
      {"Title|a|b", true, {"Title=a|b"}, "Title|a|b"},
      {"%Re|gion", true, {"%Re=gion"}, "%Re|gion"},
      {"%A\\;B", true, {"%A;B=A;B"}, "%A\\;B"},
      // The grid page offers the SIC field as "SICCode"; the field table calls it SIC.
      {"SICCode", true, {"SICCode=SIC Code"}, "SIC|SIC Code"},
      {"SIC", true, {"SIC=SIC"}, "SIC|SIC"},
      {"SIC|SIC Code", true, {"SIC=SIC Code"}, "SIC|SIC Code"},
  };
  for (const TLayoutCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TExportGridColumnList list;
    list.AllowCustomFields = c.AllowCustom;
    list.LoadFromText(c.Text);
    EXPECT_EQ(Describe(list), c.Columns);
    const std::string written = list.SaveToText();
    EXPECT_EQ(written, c.Written);
    // What is written reads back as the same columns, apart from the spelling of the name.
    TExportGridColumnList again;
    // The second list uses the same AllowCustom, so custom columns written by the first list
    // survive the read back.
    again.AllowCustomFields = c.AllowCustom;
    again.LoadFromText(written);
    ASSERT_EQ(again.Count(), list.Count());
    for (int32_t i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(again.Items(i)->Label, list.Items(i)->Label);
      // FieldId, not FieldName, is compared, so "fullname" written back as "FullName", or
      // "SICCode" written back as "SIC", still counts as the same column.
      EXPECT_EQ(again.Items(i)->FieldId(), list.Items(i)->FieldId());
      EXPECT_EQ(again.Items(i)->IsCustom(), list.Items(i)->IsCustom());
    }
  }
}

// FieldId follows the current name and custom flag. "%Email" gives 0 while it is custom, 12 once
// SetIsCustom(false), and 0 again after it is renamed to the unknown "nothing".
TEST(ExportGridColumnList, FieldIdFollowsNameAndCustomFlag) {
  TExportGridColumnList list;
  list.LoadFromText("CompanyName;%Email;SICCode;UserTags");
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Items(0)->FieldId(), 9);
  EXPECT_EQ(list.Items(1)->FieldId(), 0);
  EXPECT_EQ(list.Items(2)->FieldId(), 46);
  EXPECT_EQ(list.Items(3)->FieldId(), 102);
  TExportGridColumn* column = list.Items(1);
  column->SetIsCustom(false);
  EXPECT_EQ(column->FieldId(), 12);
  column->SetFieldName("nothing");
  EXPECT_EQ(column->FieldId(), 0);
  // A field column whose name is empty is not written.
  list.Add()->Label = "stray";
  // The renamed column keeps the label "Email" it got as a custom column, so it is written
  // "nothing|Email", and "SICCode" is written under its table name as "SIC|SIC Code".
  EXPECT_EQ(list.SaveToText(), "CompanyName;nothing|Email;SIC|SIC Code;UserTags");
}

// Writing the list must give BuiltInDefaultGridLayout unchanged, so the constant must already be
// in the form SaveToText produces, with no labels that equal the defaults.
TEST(ExportGridColumnList, BuiltInDefaultLayoutHasItsTenLabels) {
  TExportGridColumnList list;
  list.LoadFromText(BuiltInDefaultGridLayout);
  const std::vector<std::string> labels = {"Full Name", "Company Name", "Title", "Address", "City",
                                           "State", "Zip Code", "Phone", "Email", "Website URL"};
  ASSERT_EQ(list.Count(), 10);
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(list.Items(i)->Label, labels[static_cast<size_t>(i)]);
  EXPECT_EQ(list.SaveToText(), BuiltInDefaultGridLayout);
}

// Case is ignored ("SICCODE" finds "SIC Code"); a name with no entry, such as "SIC", "Address2" or
// the empty string, gives an empty label.
TEST(DefaultFieldLabel, LooksUpWithoutRegardToCase) {
  EXPECT_EQ(DefaultFieldLabel("SMS"), "Text/SMS");
  EXPECT_EQ(DefaultFieldLabel("position"), "Position #");
  EXPECT_EQ(DefaultFieldLabel("SICCODE"), "SIC Code");
  EXPECT_EQ(DefaultFieldLabel("ResumeHRXML"), "Resume HRXML");
  EXPECT_EQ(DefaultFieldLabel("SIC"), "");
  EXPECT_EQ(DefaultFieldLabel("Address2"), "");
  EXPECT_EQ(DefaultFieldLabel(""), "");
}

// The defaults are an empty layout, with headers and companies on and auto-use off. Assign copies
// all four values, and assigning a configuration of another type throws rather than copying.
TEST(GridMappedExportConfiguration, DefaultsAndAssign) {
  auto config = TPersistentConfiguration::Create<TGridMappedExportConfiguration>();
  TGridMappedExportConfiguration& a = *config;
  EXPECT_EQ(a.GridLayout->Value, "");
  EXPECT_TRUE(a.ExportHeaders->Value);
  EXPECT_TRUE(a.ExportCompanies->Value);
  EXPECT_FALSE(a.AutoUseSettings->Value);
  a.GridLayout->Value = "Email";
  a.ExportHeaders->Value = false;
  a.ExportCompanies->Value = false;
  a.AutoUseSettings->Value = true;
  auto copy = TPersistentConfiguration::Create<TGridMappedExportConfiguration>();
  TGridMappedExportConfiguration& b = *copy;
  b.Assign(&a);
  EXPECT_EQ(b.GridLayout->Value, "Email");
  EXPECT_FALSE(b.ExportHeaders->Value);
  EXPECT_FALSE(b.ExportCompanies->Value);
  EXPECT_TRUE(b.AutoUseSettings->Value);
  auto other = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  EXPECT_ANY_THROW(b.Assign(other.get()));
}

}  // namespace
