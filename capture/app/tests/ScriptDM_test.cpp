/*
 * Tests the plug-in script host: parsing script headers, building each script's source from its
 * includes, reporting load and compile errors, ordering and enabling scripts from the plug-in
 * cache, and calling script hooks during a capture. The ScriptHost fixture points the data path at
 * a temporary user folder and gives the host three plug-in folders, exe, user and common, in
 * search order. It also swaps the host's object factories for the small dispatch classes defined
 * here, so a script's calls land in C++ fields the tests can read. ScriptHostOverCaptureObjects
 * keeps the program's own factories plus a main data module, so capture-client calls travel from
 * TdmMain through the global dmScripts to the host.
 */
#include "capture/app/ScriptDM.h"

#include "capture/app/MainDM.h"
#include "capture/app/tests/MainDMShell.h"
#include "capture/parser/engine/LumivoxEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "components/records/zanContact.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "components/base/settings/kvrMemIniFile.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

// ---- small stand-ins for the scripting objects -----------------------------------------------

constexpr TGUID IID_ITestCard = GUIDFromText("{9B1F4C20-6E3A-4D87-A5B2-1C0D7E9F3A01}");
constexpr TGUID IID_ITestText = GUIDFromText("{9B1F4C20-6E3A-4D87-A5B2-1C0D7E9F3A02}");
constexpr TGUID IID_ITestContacts = GUIDFromText("{9B1F4C20-6E3A-4D87-A5B2-1C0D7E9F3A03}");
constexpr TGUID IID_ITestContact = GUIDFromText("{9B1F4C20-6E3A-4D87-A5B2-1C0D7E9F3A04}");
constexpr TGUID IID_ITestLog = GUIDFromText("{9B1F4C20-6E3A-4D87-A5B2-1C0D7E9F3A05}");

// Holds the card's five strings. Get<N> and Put<N> are templated on the field index, so one pair
// of member templates serves every property.
class ITestCard : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_ITestCard;
  std::string Fields[5];
  template <int N>
  std::string Get() {
    return Fields[N];
  }
  template <int N>
  void Put(std::string_view V) {
    Fields[N] = V;
  }
};
// Each property has a getter and a setter under the same name and dispatch id, so scripts can both
// read and assign it.
const TDispMember kCardMembers[] = {
    DispGet<&ITestCard::Get<0>>("Name", 1),        DispPut<&ITestCard::Put<0>>("Name", 1),
    DispGet<&ITestCard::Get<1>>("Author", 2),      DispPut<&ITestCard::Put<1>>("Author", 2),
    DispGet<&ITestCard::Get<2>>("Version", 3),     DispPut<&ITestCard::Put<2>>("Version", 3),
    DispGet<&ITestCard::Get<3>>("Copyright", 4),   DispPut<&ITestCard::Put<3>>("Copyright", 4),
    DispGet<&ITestCard::Get<4>>("Description", 5), DispPut<&ITestCard::Put<4>>("Description", 5),
};
const TDispInterface kCardIntf = {"ITestCard", IID_ITestCard, nullptr, kCardMembers, &DispCast<ITestCard>};
class TTestCard : public TAutoIntfObject, public virtual ITestCard {
public:
  TTestCard() : TAutoIntfObject(kCardIntf) {}
};

// Carries the input text a script reads and rewrites through AsString.
class ITestText : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_ITestText;
  std::string Text;
  std::string Get_AsString() { return Text; }
  void Set_AsString(std::string_view V) { Text = V; }
};
const TDispMember kTextMembers[] = {DispGet<&ITestText::Get_AsString>("AsString", 1),
                                    DispPut<&ITestText::Set_AsString>("AsString", 1)};
const TDispInterface kTextIntf = {"ITestText", IID_ITestText, nullptr, kTextMembers, &DispCast<ITestText>};
class TTestText : public TAutoIntfObject, public virtual ITestText {
public:
  TTestText() : TAutoIntfObject(kTextIntf) {}
};

// Record points into the caller's contact list and is not owned, so it must be set before Company
// is used. Keep starts true, so a contact is dropped only when a script clears it.
class ITestContact : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_ITestContact;
  TzanContact* Record = nullptr;
  bool Keep = true;
  bool Get_Keep() { return Keep; }
  void Set_Keep(bool V) { Keep = V; }
  std::string Get_Company() { return Record->Company; }
  void Set_Company(std::string_view V) { Record->Company = V; }
};
const TDispMember kContactMembers[] = {
    DispGet<&ITestContact::Get_Keep>("Keep", 1), DispPut<&ITestContact::Set_Keep>("Keep", 1),
    DispGet<&ITestContact::Get_Company>("Company", 2), DispPut<&ITestContact::Set_Company>("Company", 2)};
const TDispInterface kContactIntf = {"ITestContact", IID_ITestContact, nullptr, kContactMembers,
                                     &DispCast<ITestContact>};
class TTestContact : public TAutoIntfObject, public virtual ITestContact {
public:
  TTestContact() : TAutoIntfObject(kContactIntf) {}
};

class ITestContacts : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_ITestContacts;
  TzanContactList* List = nullptr;
  int32_t Get_Count() { return List->Count(); }
  // Each call wraps the list's record in a new contact object. Any change a script makes therefore
  // reaches the list entry itself.
  Variant Get_Item(int32_t Index) {
    auto* contact = new TTestContact;
    contact->Record = List->Items(Index);
    return Variant::Dispatch(contact);
  }
  void Remove(int32_t Index) { List->Delete(Index); }
};
const TDispMember kContactsMembers[] = {DispGet<&ITestContacts::Get_Count>("Count", 1),
                                        DispGet<&ITestContacts::Get_Item>("Item", 2),
                                        DispMethod<&ITestContacts::Remove>("Remove", 3)};
const TDispInterface kContactsIntf = {"ITestContacts", IID_ITestContacts, nullptr, kContactsMembers,
                                      &DispCast<ITestContacts>};
class TTestContacts : public TAutoIntfObject, public virtual ITestContacts {
public:
  TTestContacts() : TAutoIntfObject(kContactsIntf) {}
};

// Stands for the capture information and lets the scripts say what they saw.
class ITestLog : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_ITestLog;
  // Collects logged lines in call order, across all scripts and hooks.
  std::vector<std::string> Lines;
  void Log(std::string_view Line) { Lines.emplace_back(Line); }
};
const TDispMember kLogMembers[] = {DispMethod<&ITestLog::Log>("Log", 1)};
const TDispInterface kLogIntf = {"ITestLog", IID_ITestLog, nullptr, kLogMembers, &DispCast<ITestLog>};
class TTestLog : public TAutoIntfObject, public virtual ITestLog {
public:
  TTestLog() : TAutoIntfObject(kLogIntf) {}
};

// ---- the fixture ------------------------------------------------------------------------------

void WriteFile(const std::string& Name, const std::string& Text) {
  // Creates parent folders first, so tests can put files several folders deep.
  std::filesystem::create_directories(std::filesystem::path(Name).parent_path());
  std::ofstream(Name, std::ios::binary) << Text;
}

// Copies the script's composed source into a vector for direct comparison.
std::vector<std::string> SourceLines(const TScript& Script) {
  std::vector<std::string> lines;
  for (int i = 0; i < Script.Source().Count(); ++i) lines.push_back(Script.Source().Strings(i));
  return lines;
}

class ScriptHost : public ::testing::Test {
protected:
  ScriptHost() {
    // Resets the file utilities so they pick up the DataPath written next.
    DoneFileUtils();
    TRegistry reg;
    reg.OpenKey("\\" + GetAppRegistryKey(), true);
    reg.WriteString("DataPath", Dir / "user" + "/");
    Host = std::make_unique<TdmScripts>();
    // The order of this list is the order in which plug-ins are found and includes are searched.
    Host->PluginFolders = {Dir / "exe/Plugins", Dir / "user/Plugins", Dir / "common/Plugins"};
    Host->ScriptObjects.CreatePluginInfo = [] { return TInterfaceRef<IDispatch>(new TTestCard); };
    // Counts the content objects the host asks for, so tests can see when the host makes one.
    Host->ScriptObjects.CreateStringContent = [this](const std::string& Text) {
      auto* content = new TTestText;
      content->Text = Text;
      ++StringContents;
      return TInterfaceRef<IDispatch>(content);
    };
    Host->ScriptObjects.CreateContactsObject = [](TzanContactList& List) {
      auto* contacts = new TTestContacts;
      contacts->List = &List;
      return TInterfaceRef<IDispatch>(contacts);
    };
    // Every call returns the fixture's one log object, so lines from all scripts collect in
    // Log->Lines.
    Host->ScriptObjects.CaptureInfo = [this] { return static_cast<IDispatch*>(Log.Get()); };
  }
  ~ScriptHost() override {
    // The host is destroyed first because its destruction writes PluginCache.ini into the user
    // folder, as the cache test reads back. This has to happen while DataPath still names that
    // folder.
    Host.reset();
    TRegistry reg;
    if (reg.OpenKey("\\" + GetAppRegistryKey(), false)) reg.DeleteValue("DataPath");
    DoneFileUtils();
  }

  // A plug-in in the user's plug-in folder.
  std::string Plugin(const std::string& Name, const std::string& Text) {
    const std::string file = Dir / ("user/Plugins/" + Name);
    WriteFile(file, Text);
    return file;
  }
  // Throws when the host holds no script for the file, so a test fails loudly instead of
  // dereferencing null.
  TScript& Loaded(const std::string& File) {
    TScript* script = Host->FindScript(File);
    if (!script) throw Exception("not loaded: " + File);
    return *script;
  }
  // Empty when the script has no error recorded.
  std::string ErrorText(const std::string& File, bool Detailed = true) {
    const TScriptErrorInfo* error = Loaded(File).LastError();
    return error ? error->GetText(Detailed) : "";
  }
  // Writes the cache format the host reads: a General section with PluginCount, then one Plugin_n
  // section per entry with Filename and Status.
  void WriteCache(const std::vector<std::pair<std::string, std::string>>& Entries) {
    std::string text = "[General]\nPluginCount=" + std::to_string(Entries.size()) + "\n";
    for (size_t n = 0; n < Entries.size(); ++n)
      text += "[Plugin_" + std::to_string(n) + "]\nFilename=" + Entries[n].first + "\nStatus=" + Entries[n].second + "\n";
    WriteFile(Dir / "user/PluginCache.ini", text);
  }

  ostest::TempDir Dir;
  TInterfaceRef<TTestLog> Log{new TTestLog};
  int StringContents = 0;
  std::unique_ptr<TdmScripts> Host;
};

// ---- header -----------------------------------------------------------------------------------

TEST(ScriptHeaderParser, HeaderLinesUpToTheFirstLineOfCode) {
  // CodeStart is the index of the first code line, or the line count when every line is header.
  // Blank lines, a bare "#" and any "##" line belong to the header. A "#" line with text ends it,
  // so a later LANGUAGE line is code. The language is everything after the first "=". An include
  // name may be quoted, unquoted or left unterminated, while a bare "##INCLUDE" adds nothing.
  struct Case {
    std::vector<std::string> Lines;
    std::string Language;
    std::vector<std::string> Includes;
    int CodeStart;
  } cases[] = {
      {{"## LANGUAGE = JScript", "function a() {}"}, "JScript", {}, 1},
      {{"  \t## language=JScript  ", "", "   #", "\t", "## Author: nobody", "x"}, "JScript", {}, 5},
      {{"## INCLUDE \"common.lvscript\"", "##include   plain.lvscript ", "## Include \"half", "code"},
       "",
       {"common.lvscript", "plain.lvscript", "half"},
       3},
      {{"## LANGUAGE = VBScript", "# a comment ends the header", "## LANGUAGE = JScript"}, "VBScript", {}, 1},
      {{"##  Other = 1", "## language = a = b", "##INCLUDE", "##"}, "a = b", {}, 4},
      {{}, "", {}, 0},
  };
  for (const Case& c : cases) {
    TScriptHeaderParser header;
    header.Parse(c.Lines);
    EXPECT_EQ(header.Language, c.Language) << c.Lines.size();
    EXPECT_EQ(header.Includes, c.Includes);
    EXPECT_EQ(header.CodeStart, c.CodeStart);
  }
}

// The short text is just the description. The detailed text adds number, position and the
// include's base file name.
TEST(ScriptErrorInfo, ShortAndDetailedTexts) {
  TScriptCompileErrorInfo compile;
  compile.Number = 1002;
  compile.Description = "Syntax error";
  compile.Line = 3;
  compile.Column = 5;
  compile.InMainFile = false;
  compile.IncludedFileName = "/some/where/common.lvscript";
  EXPECT_EQ(compile.GetText(false), "Syntax error");
  EXPECT_EQ(compile.GetText(true), "1002 - Syntax error (Line 3, Col 5) in included file: common.lvscript");
  compile.InMainFile = true;
  compile.Line = -1;
  // A line of -1 drops the position, and a main-file error has no include part.
  EXPECT_EQ(compile.GetText(true), "1002 - Syntax error");

  struct Case {
    const char* Class;
    const char* Text;
  } cases[] = {{"EScript", "File not found"}, {"EOleException", "File not found"}, {"EConvertError", "EConvertError: File not found"}};
  // Messages of EScript and EOleException stand alone, while other exception classes get their
  // class name in front.
  for (const Case& c : cases) EXPECT_EQ(TScriptExceptionErrorInfo(c.Class, "File not found").GetText(true), c.Text);
}

TEST(ScriptConstants, TwentyEnumerationMembers) {
  const std::vector<std::string> lines = VBScriptConstantLines();
  // Twenty constant lines, one per enumeration member; the indices checked below fall into
  // different enumerations.
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.front(), "Private Const lvPhoneDefault = 0");
  EXPECT_EQ(lines[5], "Private Const lvPhoneVoiceMail = 5");
  EXPECT_EQ(lines[12], "Private Const lvVenueVOIP = 5");
  EXPECT_EQ(lines[16], "Private Const lvContactIsSubset = 3");
  EXPECT_EQ(lines.back(), "Private Const lvDocumentCSV = 2");
}

// ---- loading ----------------------------------------------------------------------------------

TEST_F(ScriptHost, LanguageDecidesTheEngineAndTheConstants) {
  const std::string none = Plugin("none.lvscript", "## Author = me\nfunction LV_OnBeginCapture() {}\n");
  const std::string js = Plugin("js.LVSCRIPT", "## language = JScript\nfunction LV_OnBeginCapture() {}\n");
  const std::string lower = Plugin("lower.lvscript", "## LANGUAGE = vbscript\nSub LV_OnBeginCapture\nEnd Sub\n");
  const std::string vb = Plugin("vb.lvscript", "## LANGUAGE = VBScript\nSub LV_OnBeginCapture\nEnd Sub\n");
  // Not a script file, so four scripts load; the upper-case .LVSCRIPT extension still counts.
  Plugin("other.txt", "## LANGUAGE = JScript\n");
  Host->LoadPlugins();
  ASSERT_EQ(Host->ScriptCount(), 4);

  EXPECT_EQ(Loaded(none).Status(), ssError);
  EXPECT_EQ(ErrorText(none), "Scripting language not specified");
  // Without a language no engine is created at all.
  EXPECT_FALSE(Loaded(none).HasScriptControl());

  EXPECT_EQ(Loaded(js).Status(), ssActive);
  EXPECT_EQ(Loaded(js).Language(), "JScript");
  // The source holds only the code after the header.
  EXPECT_EQ(SourceLines(Loaded(js)), std::vector<std::string>{"function LV_OnBeginCapture() {}"});
  EXPECT_TRUE(Loaded(js).HookDefined(shBeginCapture));
  EXPECT_EQ(Loaded(js).LastError(), nullptr);

  EXPECT_EQ(Loaded(lower).Status(), ssError);
  // The language name matches only in its exact case, so "vbscript" gets no constant lines,
  // keeping just its two code lines, and is reported unavailable.
  EXPECT_EQ(SourceLines(Loaded(lower)).size(), 2u);
  EXPECT_EQ(ErrorText(lower), "Scripting language \"vbscript\" is not available");

  const std::vector<std::string> vbLines = SourceLines(Loaded(vb));
  // The 20 constant lines plus the two code lines.
  ASSERT_EQ(vbLines.size(), 22u);
  EXPECT_EQ(vbLines[2], "Private Const lvPhoneDefault = 0");
  // Constant lines map to no source line, so the error position can skip them.
  EXPECT_EQ(Loaded(vb).LineInfo(2), nullptr);
  EXPECT_EQ(Loaded(vb).Status(), ssError);
  EXPECT_EQ(ErrorText(vb), "Scripting language \"VBScript\" is not available");
}

TEST_F(ScriptHost, IncludesBesideThePluginFirstThenInThePluginFolders) {
  WriteFile(Dir / "common/Plugins/lib/common.lvscript", "## LANGUAGE = JScript\nfunction FromCommon() {}\n");
  WriteFile(Dir / "exe/Plugins/shared.inc", "function Shared() { return 'exe'; }\n");
  WriteFile(Dir / "user/Plugins/shared.inc", "function Shared() { return 'user'; }\n");
  const std::string beside = Plugin("a/beside.lvscript",
                                    "## LANGUAGE = JScript\n## INCLUDE \"shared.inc\"\nfunction LV_OnBeginCapture() {}\n");
  // Written before LoadPlugins, so the include beside the plug-in is found ahead of the plug-in
  // folders.
  WriteFile(Dir / "user/Plugins/a/shared.inc", "function Shared() { return 'beside'; }\n");
  const std::string folders = Plugin("b/folders.lvscript", "## LANGUAGE = JScript\n## INCLUDE shared.inc\nvar x;\n");
  const std::string missing = Plugin("c/missing.lvscript", "## LANGUAGE = JScript\n## INCLUDE \"common.lvscript\"\n");
  Host->LoadPlugins();

  EXPECT_EQ(SourceLines(Loaded(beside)),
            (std::vector<std::string>{"function Shared() { return 'beside'; }", "function LV_OnBeginCapture() {}"}));
  // Nothing lies beside this plug-in, so the first plug-in folder in search order, exe, supplies
  // the include.
  EXPECT_EQ(SourceLines(Loaded(folders)), (std::vector<std::string>{"function Shared() { return 'exe'; }", "var x;"}));
  // The include's own sub-folder is not searched.
  EXPECT_EQ(Loaded(missing).Status(), ssError);
  EXPECT_EQ(ErrorText(missing), "Include file \"common.lvscript\" not found");
  // The include's header is no code of it.
  WriteFile(Dir / "user/Plugins/c/common.lvscript", "## LANGUAGE = JScript\nfunction FromCommon() {}\n");
  // Reload re-reads the files from disk, so the include written above is now found.
  Loaded(missing).Reload(false);
  EXPECT_EQ(Loaded(missing).Status(), ssActive);
  EXPECT_EQ(SourceLines(Loaded(missing)), std::vector<std::string>{"function FromCommon() {}"});
}

TEST_F(ScriptHost, EachFilesCodeOnceAndIncludesFirst) {
  WriteFile(Dir / "exe/Plugins/inc/base.inc", "// base\n");
  WriteFile(Dir / "exe/Plugins/inc/mid.inc", "## INCLUDE base.inc\n## INCLUDE mid.inc\n// mid\n");
  const std::string one = Plugin("one.lvscript", "## LANGUAGE = JScript\n## INCLUDE inc/mid.inc\n## INCLUDE inc/base.inc\n// one\n");
  const std::string two = Plugin("two.lvscript", "## LANGUAGE = JScript\n## INCLUDE inc/base.inc\n// two\n");
  const std::string self = Plugin("self.lvscript", "## LANGUAGE = JScript\n## INCLUDE self.lvscript\n// self\n");
  Host->LoadPlugins();
  // base appears once even though both one and mid include it, and it comes before every file that
  // includes it. mid's include of itself adds nothing.
  EXPECT_EQ(SourceLines(Loaded(one)), (std::vector<std::string>{"// base", "// mid", "// one"}));
  EXPECT_EQ(SourceLines(Loaded(two)), (std::vector<std::string>{"// base", "// two"}));
  // A script that includes itself contributes its own code just once.
  EXPECT_EQ(SourceLines(Loaded(self)), std::vector<std::string>{"// self"});
  for (const std::string& file : {one, two, self}) EXPECT_EQ(Loaded(file).Status(), ssActive) << file;
  // The shared include is one node of the host's file table.
  EXPECT_EQ(Host->GetFileNode(Dir / "exe/Plugins/inc/base.inc"), Host->GetFileNode(Dir / "exe/Plugins/inc/base.inc"));
  EXPECT_TRUE(Host->GetFileNode(Dir / "exe/Plugins/inc/base.inc")->Readable);
  EXPECT_GT(Host->GetFileNode(Dir / "exe/Plugins/inc/base.inc")->ModifiedTime, 40000.0);
}

TEST_F(ScriptHost, CompileErrorsPointIntoTheirOwnFile) {
  WriteFile(Dir / "user/Plugins/common.lvscript", "// one\n// two\nvar s = 'open;\n");
  const std::string inc = Plugin("inc.lvscript", "## LANGUAGE = JScript\n## INCLUDE \"common.lvscript\"\nvar fine = 1;\n");
  const std::string own = Plugin("own.lvscript", "## LANGUAGE = JScript\n## INCLUDE \"common2.inc\"\n\nvar a = 1;\nvar b = ;\n");
  WriteFile(Dir / "user/Plugins/common2.inc", "// fine\n");
  const std::string thrown = Plugin("thrown.lvscript", "## LANGUAGE = JScript\nfunction LV_OnGetPluginInfo(info) {\n  info.Nope();\n}\n");
  Host->LoadPlugins();

  const auto* error = dynamic_cast<const TScriptCompileErrorInfo*>(Loaded(inc).LastError());
  ASSERT_NE(error, nullptr);
  EXPECT_FALSE(error->InMainFile);
  EXPECT_EQ(error->Line, 3);
  EXPECT_EQ(error->SourceText, "var s = 'open;");
  // The line is counted within the include itself, and only the include's base name is shown.
  EXPECT_EQ(ErrorText(inc), "1002 - " + error->Description + " (Line 3, Col 0) in included file: common.lvscript");
  EXPECT_EQ(ErrorText(inc, false), error->Description);
  EXPECT_EQ(Loaded(inc).Status(), ssError);

  // Line 5 of the file, after the header and a blank line, is line 2 of the combined source.
  const auto* ownError = dynamic_cast<const TScriptCompileErrorInfo*>(Loaded(own).LastError());
  ASSERT_NE(ownError, nullptr);
  EXPECT_TRUE(ownError->InMainFile);
  EXPECT_EQ(ownError->Line, 5);
  EXPECT_EQ(ErrorText(own), "1002 - " + ownError->Description + " (Line 5, Col 0)");

  // A run-time error of the plug-in-information call counts as the engine's error too.
  const auto* thrownError = dynamic_cast<const TScriptCompileErrorInfo*>(Loaded(thrown).LastError());
  ASSERT_NE(thrownError, nullptr);
  EXPECT_EQ(thrownError->Line, 3);
}

// Cache entries set script order and enabled state. Scripts not listed follow in folder order.
TEST_F(ScriptHost, TheCacheOrdersAndSetsTheStatus) {
  const std::string a = Plugin("a.lvscript", "## LANGUAGE = JScript\nfunction LV_OnBeginCapture(i) { i.Log('a'); }\n");
  const std::string b = Plugin("b.lvscript", "## LANGUAGE = JScript\nfunction LV_OnBeginCapture() { }\n");
  const std::string c = Plugin("c.lvscript", "## LANGUAGE = JScript\nfunction LV_OnBeginCapture(i) { i.Log('c'); }\n");
  const std::string d = Plugin("d.lvscript", "function LV_OnBeginCapture() {}\n");
  const std::string e = Plugin("e.lvscript", "## LANGUAGE = JScript\nfunction lv_onbegincapture(i) { i.Log('e'); }\n");
  // Entries: c padded with spaces and status -1, a missing file, b and d disabled, an empty name,
  // and a with a non-numeric status.
  WriteCache({{"  " + c + " ", "-1"}, {Dir / "gone.lvscript", "1"}, {b, "0"}, {d, "0"}, {"", "1"}, {a, "x"}});
  Host->LoadPlugins();
  ASSERT_EQ(Host->ScriptCount(), 5);
  std::vector<std::string> order;
  for (int i = 0; i < Host->ScriptCount(); ++i) order.push_back(Host->Scripts(i)->FileName());
  // File names are trimmed, missing and empty entries are dropped, and the unlisted e comes last.
  EXPECT_EQ(order, (std::vector<std::string>{c, b, d, a, e}));
  EXPECT_EQ(Loaded(c).Status(), ssActive);    // an error that loads again is active
  EXPECT_EQ(Loaded(b).Status(), ssDisabled);  // loaded, not called
  EXPECT_TRUE(Loaded(b).HookDefined(shBeginCapture));
  EXPECT_EQ(Loaded(d).Status(), ssDisabled);  // fails to load and stays disabled
  EXPECT_EQ(ErrorText(d), "Scripting language not specified");
  EXPECT_EQ(Loaded(a).Status(), ssActive);  // a status that is no number reads as 1
  // Hook names match without regard to case, but the procedure name is kept as written in the
  // script.
  EXPECT_EQ(Loaded(e).Hook(shBeginCapture).ProcName, "lv_onbegincapture");

  Host->BeginCapture();
  // Only active scripts are called, in cache order, so the disabled b and d log nothing.
  EXPECT_EQ(Log->Lines, (std::vector<std::string>{"c", "a", "e"}));

  // A second search finds the same scripts again.
  Host->LoadPlugins();
  // Loading again does not add the same files a second time.
  EXPECT_EQ(Host->ScriptCount(), 5);

  // Destroying the host writes the cache.
  Host.reset();
  TkvrMemIniFile ini;
  ini.LoadFromFile(Dir / "user/PluginCache.ini");
  EXPECT_EQ(ini.ReadInteger("General", "PluginCount", -9), 5);
  EXPECT_EQ(ini.ReadString("Plugin_0", "Filename", ""), c);
  // The -1 entry is written back as 1, since it loaded again.
  EXPECT_EQ(ini.ReadString("Plugin_0", "Status", ""), "1");
  EXPECT_EQ(ini.ReadString("Plugin_1", "Status", ""), "0");
  EXPECT_EQ(ini.ReadString("Plugin_2", "Status", ""), "0");
  EXPECT_EQ(ini.ReadString("Plugin_4", "Filename", ""), e);
  // Exactly five sections, one per script; the dropped entries are not written back.
  EXPECT_EQ(ini.ReadString("Plugin_5", "Filename", "none"), "none");
}

// Within a folder, its own files come before its subfolders, and subfolders are walked depth
// first. Folders follow the PluginFolders order.
TEST_F(ScriptHost, PluginFoldersAreSearchedDepthFirstOwnFilesFirst) {
  const std::string deep = Plugin("z/deeper/deep.lvscript", "## LANGUAGE = JScript\n");
  const std::string sub = Plugin("a/sub.lvscript", "## LANGUAGE = JScript\n");
  const std::string top = Plugin("top.lvscript", "## LANGUAGE = JScript\n");
  WriteFile(Dir / "exe/Plugins/exe.lvscript", "## LANGUAGE = JScript\n");
  WriteFile(Dir / "common/Plugins/common.lvscript", "## LANGUAGE = JScript\n");
  Host->LoadPlugins();
  std::vector<std::string> order;
  for (int i = 0; i < Host->ScriptCount(); ++i) order.push_back(Host->Scripts(i)->FileName());
  EXPECT_EQ(order, (std::vector<std::string>{Dir / "exe/Plugins/exe.lvscript", top, sub, deep,
                                             Dir / "common/Plugins/common.lvscript"}));
}

// ---- capture calls ----------------------------------------------------------------------------

TEST_F(ScriptHost, InputPassesFromScriptToScriptByKind) {
  Plugin("1.lvscript",
         "## LANGUAGE = JScript\n"
         "function LV_OnProcessTextInput(info, content) { content.AsString = content.AsString.toUpperCase() + '\\u00e9'; }\n"
         "function LV_OnProcessHTMLInput(info, content) { content.AsString = '<b>' + content.AsString + '</b>'; }\n");
  Plugin("2.lvscript",
         "## LANGUAGE = JScript\n"
         "function LV_OnProcessTextInput(info, content) { info.Log(content.AsString); content.AsString += '!'; }\n");
  Host->LoadPlugins();
  std::string text = "jane doe";
  // Kind 0 is text, 1 is HTML and 2 is CSV. Text passes through script 1, then script 2, each
  // seeing the previous result.
  Host->ProcessInput(text, 0);
  EXPECT_EQ(text, "JANE DOE\xE9!");
  EXPECT_EQ(Log->Lines, std::vector<std::string>{"JANE DOE\xE9"});
  // One content object is shared by all scripts for one input.
  EXPECT_EQ(StringContents, 1);
  text = "x";
  Host->ProcessInput(text, 1);
  EXPECT_EQ(text, "<b>x</b>");
  text = "a,b";
  Host->ProcessInput(text, 2);  // nobody handles CSV
  EXPECT_EQ(text, "a,b");
  // No content object is made for a kind no script handles.
  EXPECT_EQ(StringContents, 2);
}

TEST_F(ScriptHost, BeginAndEndWithOrWithoutTheirArgument) {
  Plugin("1.lvscript",
         "## LANGUAGE = JScript\n"
         "var n = 0;\n"
         "function LV_OnBeginCapture() { n = arguments.length; }\n"
         "function LV_OnEndCapture(info) { info.Log('1 end, begin had ' + n); }\n");
  Plugin("2.lvscript",
         "## LANGUAGE = JScript\n"
         "function LV_OnBeginCapture(info) { info.Log('2 begin'); }\n"
         "function LV_OnEndCapture(info) { info.Log('2 end'); }\n");
  Host->LoadPlugins();
  Host->BeginCapture();
  Host->EndCapture();
  // A hook with no parameters is called with no arguments, so script 1's begin sees an argument
  // count of 0.
  EXPECT_EQ(Log->Lines, (std::vector<std::string>{"2 begin", "2 end", "1 end, begin had 0"}));
}

TEST_F(ScriptHost, ADroppedContactIsNeverShownToTheNextScript) {
  Plugin("1.lvscript",
         "## LANGUAGE = JScript\n"
         "function LV_OnLoadContactList(info, contacts) { info.Log('list ' + contacts.Count); }\n"
         "function LV_OnLoadContact(info, contact) { if (contact.Company == 'Drop') contact.Keep = false; }\n");
  Plugin("2.lvscript",
         "## LANGUAGE = JScript\n"
         "function LV_OnLoadContact(info, contact) {\n"
         "  info.Log('saw ' + contact.Company + ' ' + contact.Keep);\n"
         "  contact.Company = contact.Company + '.';\n"
         "}\n");
  Host->LoadPlugins();
  TzanContactList list;
  for (const char* company : {"Drop", "Acme", "Drop", "Drop", "Bolt", "Drop"}) list.AddNew()->Company = company;
  // The list hook runs before any per-contact hook. A contact dropped by one script is removed
  // from the list and never reaches a later script.
  Host->ProcessContactList(list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0)->Company, "Acme.");
  EXPECT_EQ(list.Items(1)->Company, "Bolt.");
  EXPECT_EQ(Log->Lines, (std::vector<std::string>{"list 6", "saw Acme true", "saw Bolt true"}));
}

TEST_F(ScriptHost, PluginInformationIsFilledAtEachLoad) {
  const std::string file = Plugin("card.lvscript",
                                  "## LANGUAGE = JScript\n"
                                  "function LV_OnGetPluginInfo(info) { info.Author = 'A. Writer'; info.Version = info.Name; }\n");
  const std::string plain = Plugin("plain.lvscript", "## LANGUAGE = JScript\n");
  Host->LoadPlugins();
  // The card's Name is filled with the file name before the hook runs, so the script can read it.
  EXPECT_EQ(DispGet(Loaded(file).PluginInfo(), "Name").AsString(), "card.lvscript");
  EXPECT_EQ(DispGet(Loaded(file).PluginInfo(), "Author").AsString(), "A. Writer");
  EXPECT_EQ(DispGet(Loaded(file).PluginInfo(), "Version").AsString(), "card.lvscript");
  EXPECT_EQ(DispGet(Loaded(plain).PluginInfo(), "Author").AsString(), "");
  WriteFile(file, "## LANGUAGE = JScript\n");
  // Reload(true) fills a new card, so values set by the old code do not remain.
  Loaded(file).Reload(true);
  EXPECT_EQ(DispGet(Loaded(file).PluginInfo(), "Author").AsString(), "");
}

TEST_F(ScriptHost, ARunTimeErrorDuringACaptureReachesTheCaller) {
  Plugin("bad.lvscript",
         "## LANGUAGE = JScript\n"
         "function LV_OnProcessTextInput(info, content) { throw new Error('plug-in failed'); }\n");
  Host->LoadPlugins();
  std::string text = "unchanged";
  try {
    // The script's exception reaches the caller as EOleException carrying the script's message.
    Host->ProcessInput(text, 0);
    FAIL();
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message, "plug-in failed");
  }
  EXPECT_EQ(text, "unchanged");
  // After the error the host no longer reports a running script or entry point.
  EXPECT_EQ(Host->RunningScript(), nullptr);
  EXPECT_EQ(Host->RunningEntryPoint(), "");
}

TEST_F(ScriptHost, WithoutPluginsNothingChangesAndTheCacheHasNone) {
  WriteCache({{Dir / "user/Plugins/old.lvscript", "1"}});
  Plugin("never.lvscript", "## LANGUAGE = JScript\nfunction LV_OnProcessTextInput(i, c) { c.AsString = ''; }\n");
  // StartupLoad leaves the host empty here, even though a plug-in file exists.
  Host->StartupLoad();
  EXPECT_EQ(Host->ScriptCount(), 0);
  std::string text = "Jane Doe\nAcme";
  Host->ProcessInput(text, 0);
  EXPECT_EQ(text, "Jane Doe\nAcme");
  TzanContactList list;
  list.AddNew()->Company = "Acme";
  Host->ProcessContactList(list);
  EXPECT_EQ(list.Count(), 1);
  Host->BeginCapture();
  Host->EndCapture();
  // No content object is requested when there are no scripts.
  EXPECT_EQ(StringContents, 0);
  Host.reset();

  const std::string cache = Dir / "user/PluginCache.ini";
  // Reads the written cache with Python's configparser, so the file is checked as a plain INI
  // file. Section names are lowered before matching.
  const std::string command =
      "python3 -c \"import configparser,sys; c=configparser.ConfigParser(); c.read(sys.argv[1]); "
      "print(c['General']['PluginCount'], [s for s in c.sections() if s.lower().startswith('plugin_')])\" " + cache;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[256] = {0};
  const size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
  pclose(pipe);
  // PluginCount 0 and no Plugin_ sections remain; the earlier entry is gone.
  EXPECT_EQ(std::string(buffer, n), "0 []\n");
}

TEST_F(ScriptHost, TheMainDataModulesCaptureCallsReachTheHost) {
  Plugin("1.lvscript",
         "## LANGUAGE = JScript\n"
         "function LV_OnBeginCapture(info) { info.Log('begin'); }\n"
         "function LV_OnEndCapture(info) { info.Log('end'); }\n"
         "function LV_OnProcessHTMLInput(info, content) { content.AsString = content.AsString.replace('old', 'new'); }\n"
         "function LV_OnLoadContact(info, contact) { contact.Keep = contact.Company != 'Drop'; }\n");
  Host->LoadPlugins();
  maindmtest::TRecordingForm form;
  maindmtest::TScriptedPrompt prompt;
  auto dm = std::make_unique<TdmMain>();
  form.Table = &dm->tblContacts;
  // The main data module reaches the host only through this global, which must be set before
  // StartCapture.
  dmScripts = Host.get();
  ICaptureEngineClient& client = dm->CaptureClient();
  // Starting a capture calls the scripts' begin hook.
  dm->StartCapture();
  std::string html = "<p>old</p>";
  client.PreprocessInput(html, 1);
  EXPECT_EQ(html, "<p>new</p>");
  TzanContactList list;
  list.AddNew()->Company = "Drop";
  list.AddNew()->Company = "Acme";
  client.ContactsParsed(list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->Company, "Acme");
  client.CaptureFinished(list.Count(), true);
  EXPECT_EQ(Log->Lines, (std::vector<std::string>{"begin", "end"}));
  // The module is destroyed while the global still points at the host, and the global is cleared
  // after.
  dm.reset();
  dmScripts = nullptr;
}

// ---- over the program's own scripting objects ----------------------------------------------------

class ScriptHostOverCaptureObjects : public ScriptHost {
protected:
  // Replaces the host made by the base constructor with one that keeps the program's own object
  // factories.
  ScriptHostOverCaptureObjects() {
    // The host's own objects, as the program makes them.
    Host = std::make_unique<TdmScripts>();
    Host->PluginFolders = {Dir / "exe/Plugins", Dir / "user/Plugins", Dir / "common/Plugins"};
    dm = std::make_unique<TdmMain>();
    form.Table = &dm->tblContacts;
    dmScripts = Host.get();
  }
  ~ScriptHostOverCaptureObjects() override {
    // Clears the global before destroying the host, then the data module. The base destructor
    // still removes DataPath afterwards.
    dmScripts = nullptr;
    Host.reset();
    dm.reset();
  }
  // A value the scripts left in the capture information's user data.
  std::string UserData(const std::string& Name) {
    // Reads the pair through GetIfExists, so a missing name gives "(none)" instead of creating an
    // entry.
    const Variant pairs = DispGet(dm->GetCaptureInfo(), "UserData");
    const Variant pair = DispCall(pairs.AsDispatch(), "GetIfExists", {Variant(Name)});
    return pair.AsDispatch() ? DispGet(pair.AsDispatch(), "Value").AsString() : "(none)";
  }

  maindmtest::TRecordingForm form;
  maindmtest::TScriptedPrompt prompt;
  std::unique_ptr<TdmMain> dm;
};

TEST_F(ScriptHostOverCaptureObjects, TextInputIsRewritten) {
  Plugin("rewrite.lvscript",
         "## LANGUAGE = JScript\n"
         "function LV_OnProcessTextInput(info, content) {\n"
         "  content.AsString = content.AsString.replace('Jon', 'John') + '\\nCaf\\u00e9 Inc';\n"
         "  info.UserData.ItemByName('kind').Value = String(info.SourceDocumentType);\n"
         "}\n");
  Host->LoadPlugins();
  ASSERT_EQ(Host->Scripts(0)->Status(), ssActive) << Host->Scripts(0)->LastError()->GetText(true);
  std::string text = "Jon Smith";
  dm->CaptureClient().PreprocessInput(text, 0);
  // The rewritten text, including the non-ASCII character the script appended, reaches the
  // caller's string.
  EXPECT_EQ(text, "John Smith\nCaf\xE9 Inc");
  // The capture information reports source document type 0 for a text input.
  EXPECT_EQ(UserData("kind"), "0");
}

TEST_F(ScriptHostOverCaptureObjects, ADroppedContactIsNeverShownToTheSecondScript) {
  Plugin("1.lvscript",
         "## LANGUAGE = JScript\n"
         "function LV_OnLoadContactList(info, contacts) {\n"
         "  var names = [];\n"
         "  for (var e = new Enumerator(contacts); !e.atEnd(); e.moveNext()) names.push(e.item().Company);\n"
         "  info.UserData.ItemByName('list').Value = names.join(',');\n"
         "}\n"
         "function LV_OnLoadContact(info, contact) { if (contact.Company == 'Drop') contact.Keep = false; }\n");
  Plugin("2.lvscript",
         "## LANGUAGE = JScript\n"
         "var seen = [];\n"
         "function LV_OnLoadContact(info, contact) { seen.push(contact.Company); contact.Title = seen.join(','); }\n");
  Host->LoadPlugins();
  TzanContactList list;
  for (const char* company : {"Drop", "Acme", "Drop", "Bolt"}) list.AddNew()->Company = company;
  dm->CaptureClient().ContactsParsed(list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0)->Company, "Acme");
  // A script's contact.Title sets the record's JobTitle. Script 2 keeps its seen array between
  // calls, so the second kept contact gets "Acme,Bolt".
  EXPECT_EQ(list.Items(0)->JobTitle, "Acme");
  EXPECT_EQ(list.Items(1)->JobTitle, "Acme,Bolt");
  // The list hook enumerates all four contacts before any per-contact hook drops one.
  EXPECT_EQ(UserData("list"), "Drop,Acme,Drop,Bolt");
}

TEST_F(ScriptHostOverCaptureObjects, PluginInformationFillsTheCard) {
  const std::string file = Plugin("card.lvscript",
                                  "## LANGUAGE = JScript\n"
                                  "function LV_OnGetPluginInfo(info) {\n"
                                  "  info.Author = 'A. Writer'; info.Version = '1.2'; info.Description = info.Name;\n"
                                  "}\n");
  Host->LoadPlugins();
  IDispatch* card = Loaded(file).PluginInfo();
  EXPECT_EQ(DispGet(card, "Name").AsString(), "card.lvscript");
  EXPECT_EQ(DispGet(card, "Author").AsString(), "A. Writer");
  EXPECT_EQ(DispGet(card, "Version").AsString(), "1.2");
  EXPECT_EQ(DispGet(card, "Description").AsString(), "card.lvscript");
  // A property no script set stays empty.
  EXPECT_EQ(DispGet(card, "Copyright").AsString(), "");
}

TEST_F(ScriptHostOverCaptureObjects, BeginWithoutArgumentsIsCalledWithNone) {
  Plugin("begin.lvscript",
         "## LANGUAGE = JScript\n"
         "var count = -1;\n"
         "function LV_OnBeginCapture() { count = arguments.length; }\n"
         "function LV_OnEndCapture(info) { info.UserData.ItemByName('begin').Value = String(count); }\n");
  Host->LoadPlugins();
  dm->StartCapture();
  dm->CaptureClient().CaptureFinished(0, true);
  // The begin hook takes no parameters and is called with none, so count becomes 0 instead of
  // staying -1.
  EXPECT_EQ(UserData("begin"), "0");
}

}  // namespace
