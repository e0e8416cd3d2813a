/*
 * Tests the user tag scheme: the text rule for tags, Validate's combined error message,
 * Normalize's cut to the limits, building from comma-separated parse items, copying and comparing,
 * and the ini file format. MakeScheme builds schemes from plain group lists and Describe turns
 * them back into that shape, so each expectation is one EXPECT_EQ on nested vectors. File tests
 * write into a private temporary folder. When python3 is present, they read the saved file back
 * through configparser to see the sections an independent ini reader finds.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "capture/app/UserTags.h"
#include "capture/app/tests/UserTagSchemeOf.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "testing/support/missingpackage.h"

namespace {

using usertagtest::Groups;
using usertagtest::MakeScheme;

// Reads each group's flag and the text of its tag identities in order, so schemes compare with
// plain vector equality.
Groups Describe(const TUserTagScheme& scheme) {
  Groups groups;
  for (const auto& group : scheme.Groups) {
    std::vector<std::string> tags;
    for (const TKeywordIdentity* tag : group->Tags) tags.push_back(tag->Text);
    groups.emplace_back(group->Many, tags);
  }
  return groups;
}

// Gives Validate's whole message, or an empty string when the scheme passes, so a test compares
// every problem at once.
std::string ValidateMessage(const TUserTagScheme& scheme) {
  try {
    scheme.Validate();
  } catch (const EUserTagScheme& e) {
    return e.Message;
  }
  return "";
}

class TempFolder {
public:
  // The process id and a per-process counter keep folder names apart across parallel test
  // processes and across folders made in one process.
  TempFolder() {
    Dir = std::filesystem::temp_directory_path() /
          ("usertags-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(Dir);
  }
  ~TempFolder() { std::filesystem::remove_all(Dir); }
  std::string File(const std::string& name) const { return (Dir / name).string(); }
  std::filesystem::path Dir;
  static inline int counter = 0;
};

// The sections of an ini file as Python's configparser reads them, one line per section:
// "[name] key=value key=value" with the keys in file order. Empty when python3 is missing.
std::string ReadWithConfigParser(const std::string& path) {
  // interpolation=None keeps '%' in values literal, and optionxform=str keeps the key case
  // configparser would otherwise lowercase. 2>&1 puts any Python error into the output, so the
  // comparison fails visibly.
  std::string command =
      "python3 -c \"import configparser,sys\n"
      "c=configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform=str\n"
      "c.read(sys.argv[1])\n"
      "for s in c.sections(): print('['+s+']', ' '.join(k+'='+v for k,v in c[s].items()))\" '" +
      path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  pclose(pipe);
  return out;
}

bool HavePython() { return std::system("python3 -c pass >/dev/null 2>&1") == 0; }

}  // namespace

TEST(UserTagScheme, ValidTags) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {{"Real Estate", true}, {"Real-Estate", true}, {"Agent", true},      {"A1 b-2", true},
               {"-Agent", false},     {"Agent-", false},     {"Agent--Buyer", false}, {"Agent_1", false},
               {"Caf\xE9", false},    {"Real  Estate", false}, {"", false},        {" Agent", false}};
  // By these cases, letters, digits, single inner spaces and single inner hyphens pass. A leading
  // or trailing hyphen or space, doubled spaces or hyphens, an underscore, a non-ASCII byte and
  // the empty string fail.
  for (const Case& c : cases) EXPECT_EQ(IsValidUserTag(c.text), c.valid) << c.text;
}

TEST(UserTagScheme, AddTagCollapsesBlanksAndKeepsCase) {
  TUserTagSchemeGroup group;
  // Outer blanks go and the inner run of spaces and a tab becomes one space. The same text then
  // yields the same identity, while other letter case yields another.
  TKeywordIdentity* tag = group.AddTag("  Real \t Estate ");
  EXPECT_EQ(tag->Text, "Real Estate");
  EXPECT_EQ(group.AddTag("Real Estate"), tag);
  EXPECT_NE(group.AddTag("real estate"), tag);
  EXPECT_EQ(group.GetTagsText(), "Real Estate, Real Estate, real estate");  // no test for repeats
}

TEST(UserTagScheme, ValidateListsEveryProblemAtOnce) {
  // Breaks every limit at once: four groups against three, eleven tags against ten, a 24-letter
  // tag against 20, an underscore, and Tenant repeated in two other cases.
  TUserTagScheme scheme = MakeScheme({{true, {"Tenant", "Averyveryverylongtagname", "Bad_Tag"}},
                                      {false, {"tenant", "b1", "b2"}},
                                      {true, {"c1", "c2", "c3"}},
                                      {true, {"d1", "TENANT"}}});
  // Problems come in a fixed order. Repeats are matched without regard to case, and each later
  // repeat is named in its own spelling.
  EXPECT_EQ(ValidateMessage(scheme),
            "Some problems were detected in your user tag scheme: \r\n"
            "\r\n- The maximum of 3 user tag groups has been exceeded."
            "\r\n- Maximum number of user tags supported a time (10) has been exceeded."
            "\r\n- Maximum tag length (20) has been exceeded."
            "\r\n- Some of the tags provided are invalid. Tags must only contain letters, numbers, and spaces."
            "\r\n- Duplicate tag found: tenant"
            "\r\n- Duplicate tag found: TENANT");
  EXPECT_EQ(scheme.Groups.size(), 4u);  // unchanged

  EXPECT_EQ(ValidateMessage(MakeScheme({{true, {"Investor", "Real Estate"}}, {false, {"Owner"}}})), "");
  EXPECT_EQ(ValidateMessage(TUserTagScheme()), "");
}

TEST(UserTagScheme, Normalize) {
  struct Case {
    const char* name;
    Groups before;
    Groups after;
  } cases[] = {
      // The tag limit comes first: the tenth tag is the first of group 4 and goes with it.
      {"four groups of three",
       {{true, {"a1", "a2", "a3"}}, {false, {"b1", "b2", "b3"}}, {true, {"c1", "c2", "c3"}}, {true, {"d1", "d2", "d3"}}},
       {{true, {"a1", "a2", "a3"}}, {false, {"b1", "b2", "b3"}}, {true, {"c1", "c2", "c3"}}}},
      {"repeat in another group", {{true, {"Tenant"}}, {false, {"tenant"}}}, {{true, {"Tenant"}}}},
      {"repeat beside a tag", {{true, {"Tenant"}}, {false, {"tenant", "Owner"}}}, {{true, {"Tenant"}}, {false, {"Owner"}}}},
      {"invalid and overlong", {{true, {"Bad_Tag", "Averyveryverylongtagname", "Fine"}}, {true, {"-x"}}},
       {{true, {"Fine"}}}},
      {"invalid tags do not use up the ten",
       {{true, {"x_1", "x_2", "a1", "a2", "a3", "a4", "a5"}}, {true, {"b1", "b2", "b3", "b4", "b5", "b6"}}},
       {{true, {"a1", "a2", "a3", "a4", "a5"}}, {true, {"b1", "b2", "b3", "b4", "b5"}}}},
  };
  // Each normalized scheme must also pass Validate. In the last case the two invalid tags are
  // dropped before counting, so group one keeps five tags, group two keeps b1 to b5 to make ten,
  // and b6 goes.
  for (const Case& c : cases) {
    TUserTagScheme scheme = MakeScheme(c.before);
    scheme.Normalize();
    EXPECT_EQ(Describe(scheme), c.after) << c.name;
    EXPECT_EQ(ValidateMessage(scheme), "") << c.name;
  }
  TUserTagScheme four = MakeScheme(cases[0].before);
  std::string message = ValidateMessage(four);
  EXPECT_NE(message.find("The maximum of 3 user tag groups"), std::string::npos);
  EXPECT_NE(message.find("(10) has been exceeded."), std::string::npos);
}

TEST(UserTagScheme, BuildFromParseItems) {
  // Each item's text is split on commas and trimmed, and empty pieces are dropped. An item left
  // with no tag, like the second, makes no group.
  std::vector<TTagSchemeParseItem> items = {{true, " Investor ,Agent,, "}, {false, " , ,"}, {false, "Owner,Tenant"}};
  std::unique_ptr<TUserTagScheme> scheme = BuildUserTagScheme(items);
  EXPECT_EQ(Describe(*scheme), (Groups{{true, {"Investor", "Agent"}}, {false, {"Owner", "Tenant"}}}));
  EXPECT_EQ(CreateGroupFromParseItem({true, " , "}), nullptr);

  TUserTagScheme reused = MakeScheme({{true, {"Old"}}});
  // Building into an existing scheme replaces its groups rather than adding to them.
  BuildUserTagScheme({{true, "New"}}, reused);
  EXPECT_EQ(Describe(reused), (Groups{{true, {"New"}}}));
}

TEST(UserTagScheme, CopyCompareAndRemove) {
  TUserTagScheme scheme = MakeScheme({{true, {"Investor", "Agent"}}, {false, {"Owner", "Agent"}}});
  TUserTagScheme copy;
  copy.Assign(&scheme);
  EXPECT_TRUE(copy.Equals(scheme));
  // Changing only a group's Many flag is enough to make Equals false.
  copy.Groups[1]->Many = true;
  EXPECT_FALSE(copy.Equals(scheme));

  // RemoveTag takes the identity out of every group that holds it, so Agent leaves both groups.
  copy.RemoveTag(GetKeywordManager().GetIdentity("Agent"));
  EXPECT_EQ(Describe(copy), (Groups{{true, {"Investor"}}, {true, {"Owner"}}}));
  std::vector<TKeywordIdentity*> all;
  scheme.GetAllTags(all);
  // GetAllTags counts a tag once per group it is in, so Agent in two groups gives four.
  EXPECT_EQ(all.size(), 4u);

  TStringList notAScheme;
  EXPECT_THROW(copy.Assign(&notAScheme), EConvertError);
}

TEST(UserTagSchemeFile, RuleValues) {
  TempFolder temp;
  std::string path = temp.File("UserTags.ini");
  // Group_0 has Rule One, Group_1 has 2, Group_2 has ' 1 ' and Group_3 has none. Of these, only
  // the padded 1 gives a one-of group.
  WriteStringToFile(path,
                    "[Group_0]\r\nRule=One\r\nMember_0=a1\r\n[Group_1]\r\nRule=2\r\nMember_0=b1\r\n"
                    "[Group_2]\r\nRule= 1 \r\nMember_0=c1\r\n[Group_3]\r\nMember_0=d1\r\n");
  TUserTagScheme scheme;
  scheme.LoadFromFile(path);
  // Four groups of one tag each: within the limits of tags, the fourth group goes.
  EXPECT_EQ(Describe(scheme), (Groups{{true, {"a1"}}, {true, {"b1"}}, {false, {"c1"}}}));

  WriteStringToFile(path, "[Group_0]\r\nMember_0=d1\r\n");
  scheme.LoadFromFile(path);
  EXPECT_EQ(Describe(scheme), (Groups{{true, {"d1"}}}));  // no "Rule": many

  // A file that does not exist leaves the scheme empty, dropping the d1 group loaded before,
  // without throwing.
  scheme.LoadFromFile(temp.File("missing.ini"));
  EXPECT_TRUE(scheme.IsEmpty());
}

TEST(UserTagSchemeFile, MixedFileRoundTripKeepsOtherSections) {
  TempFolder temp;
  std::string path = temp.File("UserTags.ini");
  // The shared data file is copied from the folder named in the environment, so saving does not
  // change it.
  std::filesystem::copy_file(std::string(getenv("VELMORA_TEST_DATA")) + "/UserTagsMixed.ini", path);
  TUserTagScheme scheme;
  scheme.LoadFromFile(path);
  // File order, not the numbers in the names; the prefix in any case; rubbish dropped.
  EXPECT_EQ(Describe(scheme), (Groups{{false, {"Owner", "Tenant"}}, {true, {"Investor", "Real Estate"}}}));

  scheme.SaveToFile(path);
  TUserTagScheme back;
  back.LoadFromFile(path);
  EXPECT_TRUE(back.Equals(scheme));

  if (!HavePython()) VELMORA_SKIP_WITHOUT_PACKAGE("python3", "the scheme file is read back with configparser");
  // Sections other than groups keep their place ahead of the rewritten groups. Groups are
  // renumbered from Group_0 with Rule written as 1 or many.
  EXPECT_EQ(ReadWithConfigParser(path),
            "[Other Settings] Colour=blue Group_Note=kept\n"
            "[Empty] \n"
            "[Group_0] Rule=1 Member_0=Owner Member_1=Tenant\n"
            "[Group_1] Rule=many Member_0=Investor Member_1=Real Estate\n");
}

TEST(UserTagSchemeFile, EmptyGroupLeavesNoGap) {
  TempFolder temp;
  std::string path = temp.File("UserTags.ini");
  TUserTagScheme scheme = MakeScheme({{true, {"Investor", "Agent"}}, {true, {}}, {false, {"Owner", "Tenant"}}});
  // The empty middle group is not written, so the one-of group becomes Group_1 and reloading finds
  // no gap.
  scheme.SaveToFile(path);
  TUserTagScheme back;
  back.LoadFromFile(path);
  EXPECT_EQ(Describe(back), (Groups{{true, {"Investor", "Agent"}}, {false, {"Owner", "Tenant"}}}));

  if (!HavePython()) VELMORA_SKIP_WITHOUT_PACKAGE("python3", "the scheme file is read back with configparser");
  EXPECT_EQ(ReadWithConfigParser(path),
            "[Group_0] Rule=many Member_0=Investor Member_1=Agent\n"
            "[Group_1] Rule=1 Member_0=Owner Member_1=Tenant\n");

  // Saving fewer groups later leaves none of the old group sections behind.
  MakeScheme({{false, {"Solo"}}}).SaveToFile(path);
  EXPECT_EQ(ReadWithConfigParser(path), "[Group_0] Rule=1 Member_0=Solo\n");
}
