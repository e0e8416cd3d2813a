// Loading snapshots into a stand-in of the shell's contacts table: round trips through the
// writer, every refusal with its text, replace and append, custom fields placed by the slot
// manager, failures that leave the table as it was, and the captured input put back on the
// clipboard.
#include "capture/parser/snapshots/LVESnapshotLoader.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capture/parser/engine/LVECommonTypes.h"
#include "capture/parser/snapshots/LVESnapshots.h"
#include "capture/parser/snapshots/tests/SnapshotShell.h"
#include "platform/clipboard.h"
#include "testing/support/os_test_helpers.h"

namespace {

using snapshottest::TFakeShell;
using Row = std::map<std::string, std::string>;
using Rows = std::vector<Row>;

// Every ESnapshot message is this fixed text followed by one detail line, so the refusal checks
// below compare what() with kPrefix plus the detail.
const char kPrefix[] = "There was a problem reading the snapshot file:\r\n";

// A snapshot file around the given CONTACT_LIST content and SETTINGS content.
std::string Snapshot(const std::string& Contacts, const std::string& Settings = "",
                     const std::string& Extra = "") {
  // The header names Corvane with DATA Snapshot and FILE_VERSION 1.2, which the loader accepts;
  // Extra lands after CONTACT_LIST as the last child of CONTENT, where a diagnostic file keeps its
  // CLIPBOARD element.
  return "<?xml version=\"1.0\" ?>\r\n<CONTENT><APP><NAME>Corvane</NAME><DATA>Snapshot</DATA>"
         "<FILE_VERSION>1.2</FILE_VERSION><SETTINGS>" +
         Settings + "</SETTINGS></APP><CONTACT_LIST>" + Contacts + "</CONTACT_LIST>" + Extra + "</CONTENT>";
}

// Each test gets its own temporary folder, shell, memory clipboard and beep counter; a shell built
// later inside a test takes over as the one loads and saves reach while it lives.
class SnapshotLoad : public ::testing::Test {
protected:
  // The memory clipboard keeps the tests off the system clipboard and lets them peek at each
  // format; beeps are counted because putting captured input back beeps once.
  void SetUp() override {
    board = std::make_shared<clipboard::TMemoryClipboard>();
    clipboard::SetBackend(board);
    SetDefaultBeep([this] { ++beeps; });
  }
  // The beep callback captures this, so it is removed before the fixture goes away, and the
  // clipboard backend is reset with it, leaving neither pointing at this fixture.
  void TearDown() override {
    SetDefaultBeep(nullptr);
    clipboard::SetBackend(nullptr);
  }
  // The default name makes successive calls overwrite one file; pass a Name to keep an earlier
  // file alongside.
  std::string File(const std::string& Text, const std::string& Name = "in.cvxml") {
    const std::string path = dir / Name;
    ostest::WriteFile(path, Text);
    return path;
  }
  // Two rows already in the table, one of them hidden by the quick filter on company.
  static void TwoRows(TFakeShell& s) {
    // Row One has a company and stays visible under MustHaveCompany while row Two is hidden, so
    // the table counts 1 record though Rows() lists both.
    s.AddRow({{"FirstName", "Old"}, {"LastName", "One"}, {"Company", "Acme"}});
    s.AddRow({{"FirstName", "Old"}, {"LastName", "Two"}});
    s.SetQuickFilters("MustHaveCompany");
  }
  // The member overloads act on the fixture's shell; the static ones serve the loops that build a
  // shell per case.
  void TwoRows() { TwoRows(shell); }
  // The shell after a load: busy display ended, controls enabled.
  static void ExpectShellRestored(TFakeShell& s) {
    // A load raises these counters while it works; zero means each raise was matched, also on the
    // paths that throw.
    EXPECT_EQ(s.Busy, 0);
    EXPECT_EQ(s.ControlsDisabled, 0);
    EXPECT_FALSE(s.Table.ControlsDisabled());
    // dsBrowse means no insert or edit was left open on the table.
    EXPECT_EQ(s.Table.State(), dsBrowse);
  }
  void ExpectShellRestored() { ExpectShellRestored(shell); }

  ostest::TempDir dir;
  TFakeShell shell;
  std::shared_ptr<clipboard::TMemoryClipboard> board;
  int beeps = 0;
};

TEST_F(SnapshotLoad, ASavedTableLoadsBackIntoTheSameRowsFiltersFieldsAndTags) {
  shell.UseSlot(3, "Badge");
  shell.UseSlot(7, "Twitter Handle", true);
  // The values cover markup characters, bytes above 0x7F that travel as Windows-1252 references,
  // venues with a run of three blanks that comes back whole, and two custom slots, one dynamic;
  // the third row holds only a zero tag value.
  const Rows rows = {
      {{"Prefix", "Dr."}, {"FirstName", "Ann"}, {"MiddleName", "B."}, {"LastName", "Lee"}, {"Suffix", "PhD"},
       {"Title", "Head of R&D"}, {"Department", "Research"}, {"Company", "Lee <Labs> \"Intl\" 'x'"},
       {"Address1", "1 Main St"}, {"Address2", "Suite 5"}, {"City", "Montr\xE9" "al"}, {"State", "QC"},
       {"Zip", "H2X 1Y4"}, {"Country", "Canada"}, {"Email", "ann@lee.example"}, {"Web", "https://lee.example"},
       {"Phone1", "(514) 555-0100"}, {"Phone2", "555-0101"}, {"Context", "one line"}, {"ContextPre", "before"},
       {"ContextPost", "after"}, {"Extra", "Price \x80" "5, \x9F \xFF"}, {"SourceURL", "https://p.example/?a=1&b=2"},
       {"Venue1", "@annlee   (social)"}, {"Venue2", "ann.lee   (voip)"}, {"CustomSlot_3", "A-17"},
       {"CustomSlot_7", "@annlee"}, {"UserTags", "9"}},
      {{"LastName", "Ray"}, {"City", "Paris"}, {"Phone1", "555-0199"}, {"UserTags", "0"}},
      {{"UserTags", "0"}},
  };
  for (const Row& r : rows) shell.AddRow(r);
  // Only the first two rows have both a name and a city, so after the load the filter passes two
  // of the three rows.
  shell.SetQuickFilters("MustHaveName;MustHaveCity");
  const std::string path = dir / "s.cvxml";
  // Saved from shell, which is the one reached before fresh exists.
  SaveSnapshot(path);

  // Built after the save, fresh is the shell the load fills, while shell keeps its own rows.
  TFakeShell fresh;
  LoadSnapshot(path, false);
  EXPECT_EQ(fresh.Rows(), rows);
  EXPECT_EQ(fresh.GetQuickFilters(), "MustHaveName;MustHaveCity");
  // Slots keep their numbers, and a trailing asterisk marks the dynamic field.
  EXPECT_EQ(fresh.SlotsInUse(), (std::vector<std::string>{"3:Badge", "7:Twitter Handle*"}));
  // The table's filter runs on the flags the load set: two rows pass.
  EXPECT_EQ(fresh.Table.RecordCount(), 2);
  // The load leaves the cursor on the first visible row.
  EXPECT_EQ(fresh.Table.RecNo(), 1);
}

// The reader trims element texts and collapses white space inside them (CR aside), after
// references are decoded: what a value keeps and what it loses on the way.
TEST_F(SnapshotLoad, WhiteSpaceInsideValuesIsCollapsedOnTheWayBack) {
  struct TCase {
    std::string saved;
    std::string loaded;
  };
  const TCase cases[] = {
      {"plain text", "plain text"},
      {"line 1\r\nline 2", "line 1\r line 2"},
      {"line 1\rline 2", "line 1\rline 2"},
      {"line 1\nline 2", "line 1 line 2"},
      {"a\tb", "a b"},
      {"a  \t b", "a b"},
      {"  lead and trail  ", "lead and trail"},
      {"\r\nstarts with a break", "\r starts with a break"},
      {"&amp; <b> \"q\" 'a'", "&amp; <b> \"q\" 'a'"},
      {"\x80\x81\x8D\xA0\xE9\xFF", "\x80\x81\x8D\xA0\xE9\xFF"},
      // Controls XML cannot carry are saved as blanks, which collapse like the others.
      {"\x01" "bell\x07" "gone", "bell gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    // source is reached while the save runs and target, built next, receives the load; both end
    // with the iteration, so each case starts clean.
    TFakeShell source;
    source.AddRow({{"Context", c.saved}, {"Extra", c.saved}});
    SaveSnapshot(dir / "w.cvxml");
    TFakeShell target;
    LoadSnapshot(dir / "w.cvxml", false);
    // The loader writes a zero tag value into every row it adds, so UserTags appears though the
    // saved row had none.
    EXPECT_EQ(target.Rows(), (Rows{{{"Context", c.loaded}, {"Extra", c.loaded}, {"UserTags", "0"}}}));
  }
}

TEST_F(SnapshotLoad, EveryRefusalHasItsTextAndLeavesTheTableAsItWas) {
  struct TCase {
    std::string file;
    std::string detail;
  };
  const std::string contact = "<CONTACT><NAME><LAST>New</LAST></NAME></CONTACT>";
  // Each detail follows kPrefix; slot indexes that are not a number, are negative or exceed a
  // 32-bit integer are refused with their text as written.
  const TCase cases[] = {
      {"<SNAPSHOT><APP/></SNAPSHOT>", "Expected tag CONTENT"},
      {"<CONTENT></CONTENT>", "CONTENT node is empty"},
      {"<CONTENT><CONTACT_LIST/></CONTENT>", "APP not found"},
      {"<CONTENT><APP/><APP/></CONTENT>", "Only one APP allowed"},
      {"<CONTENT><APP><DATA>Snapshot</DATA><FILE_VERSION>1</FILE_VERSION></APP></CONTENT>", "NAME not found"},
      {"<CONTENT><APP><NAME>Corvane</NAME><FILE_VERSION>1</FILE_VERSION></APP></CONTENT>", "DATA not found"},
      {"<CONTENT><APP><NAME>Corvane</NAME><DATA>Snapshot</DATA></APP></CONTENT>", "FILE_VERSION not found"},
      {"<CONTENT><APP><NAME>Corvane</NAME><NAME>Corvane</NAME></APP></CONTENT>", "Only one NAME allowed"},
      {"<CONTENT><APP><NAME>Other</NAME><DATA>Snapshot</DATA><FILE_VERSION>1</FILE_VERSION></APP></CONTENT>",
       "The file is not a valid snapshot file"},
      {"<CONTENT><APP><NAME>Corvane</NAME><DATA>Report</DATA><FILE_VERSION>1</FILE_VERSION></APP></CONTENT>",
       "The file is not a valid snapshot file"},
      {Snapshot(contact, "<FILTER/><FILTER/>"), "Only one FILTER allowed"},
      {Snapshot(contact, "<CUSTOM_FIELDS><FIELD><SLOT>abc</SLOT><NAME>X</NAME></FIELD></CUSTOM_FIELDS>"),
       "Invalid slot index abc"},
      {Snapshot(contact, "<CUSTOM_FIELDS><FIELD><SLOT>-2</SLOT><NAME>X</NAME></FIELD></CUSTOM_FIELDS>"),
       "Invalid slot index -2"},
      {Snapshot(contact, "<CUSTOM_FIELDS><FIELD><SLOT>99999999999</SLOT><NAME>X</NAME></FIELD></CUSTOM_FIELDS>"),
       "Invalid slot index 99999999999"},
      {Snapshot(contact, "<CUSTOM_FIELDS><FIELD><SLOT>1</SLOT></FIELD></CUSTOM_FIELDS>"), "NAME not found"},
      {Snapshot(contact, "<CUSTOM_FIELDS><FIELD><NAME>X</NAME></FIELD></CUSTOM_FIELDS>"), "SLOT not found"},
      {Snapshot(contact + "<CONTACT><NAME><LAST>A</LAST><LAST>B</LAST></NAME></CONTACT>"), "Only one LAST allowed"},
      {Snapshot("<CONTACT><CUSTOM><VALUE>v</VALUE></CUSTOM></CONTACT>"), "SLOT not found"},
      {Snapshot("<CONTACT><CUSTOM><SLOT>1</SLOT><VALUE>v</VALUE><VALUE>w</VALUE></CUSTOM></CONTACT>"),
       "Only one VALUE allowed"},
      // Checked also when the captured input is not restored.
      {Snapshot(contact, "", "<CLIPBOARD/><CLIPBOARD/>"), "Only one CLIPBOARD allowed"},
  };
  // Both modes run every case, so a failed append must leave the table as untouched as a failed
  // replace.
  for (bool append : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(c.file + (append ? " (append)" : ""));
      TFakeShell target;  // a fresh shell for each case, published while it lives
      // TwoRows fills target, not shell, since target is the shell these loads reach.
      TwoRows(target);
      const Rows before = target.Rows();
      try {
        LoadSnapshot(File(c.file), append);
        ADD_FAILURE() << "loaded";
      } catch (const ESnapshot& e) {
        EXPECT_EQ(e.what(), kPrefix + c.detail);
        // ClassName is checked so the refusal is an ESnapshot itself and not a base class carrying
        // the same text.
        EXPECT_STREQ(e.ClassName(), "ESnapshot");
      }
      EXPECT_EQ(target.Rows(), before);
      EXPECT_EQ(target.GetQuickFilters(), "MustHaveCompany");
      // A refused file places none of its custom fields.
      EXPECT_TRUE(target.SlotsInUse().empty());
      ExpectShellRestored(target);
      // The record pointer is back on the one visible row.
      EXPECT_EQ(target.Table.RecNo(), 1);
    }
}

TEST_F(SnapshotLoad, LooseSpellingsOfTheHeaderAreAccepted) {
  // Element names match in any case, the NAME and DATA values are trimmed and compared in any
  // case, FILE_VERSION may hold anything or nothing, and unknown elements such as UNKNOWN, hobby,
  // other and MORE are skipped.
  const char* heads[] = {
      "<content><app><name>  lumivox </name><data> snapshot </data><file_version/></app>",
      "<Content><App><Name>Ombrel</Name><Data>SNAPSHOT</Data><File_Version>0.9</File_Version></App>",
      "<CONTENT><APP><NAME>corVane</NAME><DATA>Snapshot</DATA><FILE_VERSION>any</FILE_VERSION><UNKNOWN/></APP>",
  };
  for (const char* head : heads) {
    SCOPED_TRACE(head);
    TFakeShell target;
    LoadSnapshot(File(std::string(head) +
                      "<contact_list><contact><name><last>Lee</last></name><city>Rome</city><hobby>x</hobby>"
                      "</contact><other/></contact_list><MORE/></CONTENT>"),
                 false);
    // Only the known elements of the contact reach columns, and the row still gets its zero tag
    // value.
    EXPECT_EQ(target.Rows(), (Rows{{{"LastName", "Lee"}, {"City", "Rome"}, {"UserTags", "0"}}}));
  }
}

TEST_F(SnapshotLoad, ReplaceDropsEveryRowAndAppendKeepsThem) {
  const std::string path = File(Snapshot("<CONTACT><NAME><LAST>New</LAST></NAME><COMPANY>Co</COMPANY></CONTACT>"
                                         "<CONTACT><NAME><LAST>Newer</LAST></NAME></CONTACT>",
                                         "<FILTER><SIMPLE_VIEW_FILTER>MustHaveCompany</SIMPLE_VIEW_FILTER></FILTER>"));
  TwoRows();
  // The pointer is put on row 1 so the check after the append shows it stayed there.
  shell.Table.First();
  AppendSnapshot(path);
  Rows rows = shell.Rows();
  // Append adds the file's rows after the existing ones, hidden Two included, keeping their order.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0]["LastName"], "One");
  EXPECT_EQ(rows[1]["LastName"], "Two");
  EXPECT_EQ(rows[2]["LastName"], "New");
  EXPECT_EQ(rows[3]["LastName"], "Newer");
  EXPECT_EQ(shell.Table.RecNo(), 1);
  ExpectShellRestored();

  // Replacing also drops the rows the quick filter hides.
  LoadSnapshot(path, false);
  // After the replace only the file's two rows remain.
  rows = shell.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["LastName"], "New");
  EXPECT_EQ(rows[1]["LastName"], "Newer");
  // New has the company Co and Newer has none, so MustHaveCompany from the file shows one record.
  EXPECT_EQ(shell.Table.RecordCount(), 1);  // the filter shows the one with a company
  ExpectShellRestored();
}

TEST_F(SnapshotLoad, ContactElementsFillTheirColumns) {
  std::string phones;
  for (int i = 1; i <= 8; ++i) phones += "<PHONE>555-010" + std::to_string(i) + "</PHONE>";
  // Of two JOB_TITLE elements the later wins; eight PHONE elements fill only the six phone
  // columns; the empty VENUE adds no venue; the USER_TAGS list is stored as whatever value the
  // shell's encoder returns for it.
  LoadSnapshot(File(Snapshot("<CONTACT><JOB_TITLE>First</JOB_TITLE><JOB_TITLE>Last wins</JOB_TITLE>" + phones +
                             "<WEBSITE2>two.example</WEBSITE2><VENUE>x   (blog)</VENUE><VENUE></VENUE>"
                             "<USER_TAGS>Called, Partner, Unknown</USER_TAGS>"
                             "<NAME><FIRST>Ann</FIRST></NAME><NAME><LAST>Lee</LAST></NAME></CONTACT>")),
               false);
  // The second NAME clears what the first gave; the second website reaches no column.
  EXPECT_EQ(shell.Rows(), (Rows{{{"Title", "Last wins"}, {"Phone1", "555-0101"}, {"Phone2", "555-0102"},
                                 {"Phone3", "555-0103"}, {"Phone4", "555-0104"}, {"Phone5", "555-0105"},
                                 {"Phone6", "555-0106"}, {"Venue1", "x   (blog)"}, {"LastName", "Lee"},
                                 {"UserTags", "10"}}}));
  // The load also sets the quick-filter flag columns, here the phone one, that the table's filter
  // reads.
  EXPECT_TRUE(shell.Table.FieldByName("QuickFilterHasPhone").AsBoolean());

  // Without a user-tag scheme rows get no tags.
  shell.Encoder.reset();
  LoadSnapshot(File(Snapshot("<CONTACT><USER_TAGS>Hot</USER_TAGS></CONTACT>")), false);
  EXPECT_EQ(shell.Rows(), (Rows{{{"UserTags", "0"}}}));
}

TEST_F(SnapshotLoad, CustomValuesReachOnlyTheColumnsOfTheFieldsTheFileNames) {
  // " Badge " is trimmed, "+4" reads as slot 4, TRUE marks the field dynamic and "no" does not.
  const std::string fields =
      "<CUSTOM_FIELDS><FIELD><SLOT>2</SLOT><NAME> Badge </NAME><DYNAMIC>TRUE</DYNAMIC></FIELD>"
      "<FIELD><SLOT>+4</SLOT><NAME>Badge</NAME></FIELD>"
      "<FIELD><SLOT>5</SLOT><NAME>Room</NAME><DYNAMIC>no</DYNAMIC></FIELD></CUSTOM_FIELDS>";
  // " 2 " is trimmed to slot 2, slot 9 has no field, and the last CUSTOM for slot 5 has no VALUE
  // and leaves R-9 in place.
  LoadSnapshot(File(Snapshot("<CONTACT><CUSTOM><SLOT> 2 </SLOT><VALUE>B-1</VALUE></CUSTOM>"
                             "<CUSTOM><SLOT>5</SLOT><VALUE>R-9</VALUE></CUSTOM>"
                             "<CUSTOM><SLOT>9</SLOT><VALUE>no field</VALUE></CUSTOM>"
                             "<CUSTOM><SLOT>5</SLOT></CUSTOM></CONTACT>"
                             "<CONTACT><CUSTOM><SLOT>4</SLOT><VALUE>B-2</VALUE></CUSTOM></CONTACT>",
                             fields)),
               false);
  // A name the file lists twice gets one slot; the values filed under either slot number land
  // in it. A value whose slot has no field is dropped.
  EXPECT_EQ(shell.SlotsInUse(), (std::vector<std::string>{"2:Badge*", "5:Room"}));
  // Worked example: the second listing of Badge names slot 4, which merges into slot 2, so B-2,
  // filed under slot 4, appears in CustomSlot_2.
  EXPECT_EQ(shell.Rows(), (Rows{{{"CustomSlot_2", "B-1"}, {"CustomSlot_5", "R-9"}, {"UserTags", "0"}},
                                {{"CustomSlot_2", "B-2"}, {"UserTags", "0"}}}));
}

TEST_F(SnapshotLoad, AColumnTakenOverByAnotherFieldShowsOnlyTheSnapshotsValues) {
  // "Old" had slot 1 and filled it in a row; the user then dropped the field.
  shell.UseSlot(1, "Old");
  shell.UseSlot(6, "Kept");
  shell.AddRow({{"LastName", "Earlier"}, {"CustomSlot_1", "old value"}, {"CustomSlot_6", "kept value"}});
  // Dropping the field asks for no clearing, so old value is still in the row when the append
  // starts.
  shell.Manager.GetSlot(1)->SetInUse(false);
  ASSERT_FALSE(shell.Manager.GetSlot(1)->NeedsClear);

  // The append places New in slot 1 and Kept back in slot 6, whose name matches.
  AppendSnapshot(File(Snapshot("<CONTACT><NAME><LAST>Later</LAST></NAME>"
                               "<CUSTOM><SLOT>1</SLOT><VALUE>new value</VALUE></CUSTOM>"
                               "<CUSTOM><SLOT>6</SLOT><VALUE>kept too</VALUE></CUSTOM></CONTACT>",
                               "<CUSTOM_FIELDS><FIELD><SLOT>1</SLOT><NAME>New</NAME></FIELD>"
                               "<FIELD><SLOT>6</SLOT><NAME>Kept</NAME></FIELD></CUSTOM_FIELDS>")));
  EXPECT_EQ(shell.SlotsInUse(), (std::vector<std::string>{"1:New", "6:Kept"}));
  // Column 1 loses the earlier row's stale value before New's values arrive, while slot 6, still
  // under the same name, keeps the earlier row's value.
  EXPECT_EQ(shell.Rows(),
            (Rows{{{"LastName", "Earlier"}, {"CustomSlot_6", "kept value"}},
                  {{"LastName", "Later"}, {"CustomSlot_1", "new value"}, {"CustomSlot_6", "kept too"}, {"UserTags", "0"}}}));
  // No clearing is left pending on the slot after the load.
  EXPECT_FALSE(shell.Manager.GetSlot(1)->NeedsClear);
}

TEST_F(SnapshotLoad, ALoadThatFailsHalfWayLeavesRowsFieldsAndFiltersAsTheyWere) {
  shell.UseSlot(0, "Before");
  TwoRows();
  // The first contact encodes and the second throws in the encoder, so the load fails partway, on
  // the second contact.
  const std::string path =
      File(Snapshot("<CONTACT><NAME><LAST>A</LAST></NAME><USER_TAGS>Hot</USER_TAGS></CONTACT>"
                    "<CONTACT><NAME><LAST>B</LAST></NAME><USER_TAGS>Called</USER_TAGS></CONTACT>",
                    "<FILTER><SIMPLE_VIEW_FILTER>MustHaveName</SIMPLE_VIEW_FILTER></FILTER>"
                    "<CUSTOM_FIELDS><FIELD><SLOT>3</SLOT><NAME>From File</NAME></FIELD></CUSTOM_FIELDS>"));
  const Rows before = shell.Rows();
  // OnEncode runs for each USER_TAGS text and throws only for Called.
  shell.Encoder->OnEncode = [](std::string_view text) {
    if (text == "Called") throw Exception("tag scheme failed");
  };
  // The same failing file is loaded in both modes on one shell, so the second pass also shows the
  // first left nothing behind.
  for (bool append : {false, true}) {
    SCOPED_TRACE(append);
    try {
      LoadSnapshot(path, append);
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      // The encoder's exception reaches the caller as thrown, without the snapshot prefix.
      EXPECT_STREQ(e.what(), "tag scheme failed");
    }
    EXPECT_EQ(shell.Rows(), before);
    EXPECT_EQ(shell.SlotsInUse(), (std::vector<std::string>{"0:Before"}));
    EXPECT_EQ(shell.GetQuickFilters(), "MustHaveCompany");
    // One record again: row One alone passes MustHaveCompany.
    EXPECT_EQ(shell.Table.RecordCount(), 1);
    ExpectShellRestored();
  }
}

TEST_F(SnapshotLoad, EmptyOrMissingFilterTextReleasesEveryQuickFilter) {
  for (const std::string& settings : {std::string("<FILTER><SIMPLE_VIEW_FILTER/></FILTER>"), std::string()}) {
    shell.SetQuickFilters("MustHaveName;MustHaveCity");
    LoadSnapshot(File(Snapshot("<CONTACT/>", settings)), false);
    EXPECT_EQ(shell.GetQuickFilters(), "");
    // FiltersSet records each filter text the shell was given; an empty last entry shows the load
    // set the empty filter rather than skipping the step.
    EXPECT_EQ(shell.FiltersSet.back(), "");
  }
  // No SETTINGS at all.
  shell.SetQuickFilters("MustHaveName");
  // A file with neither SETTINGS nor CONTACT_LIST is still accepted: the replace leaves no rows
  // and no filter.
  LoadSnapshot(File("<CONTENT><APP><NAME>Lumivox</NAME><DATA>Snapshot</DATA><FILE_VERSION/></APP></CONTENT>"), false);
  EXPECT_EQ(shell.GetQuickFilters(), "");
  EXPECT_TRUE(shell.Rows().empty());
}

TEST_F(SnapshotLoad, ADiagnosticSnapshotPutsItsInputBackOnTheClipboard) {
  const std::string path =
      File(Snapshot("<CONTACT/>", "",
                    "<CLIPBOARD><HTML>&lt;b&gt;Ann&lt;/b&gt;</HTML><TEXT>Ann Lee &#233;</TEXT><CSV/></CLIPBOARD>"));
  board->Put(clipboard::FormatCSV, "old csv");

  // A plain load ignores CLIPBOARD: the earlier CSV stays and nothing beeps.
  LoadSnapshot(path, false);
  EXPECT_EQ(board->Peek(clipboard::FormatCSV), "old csv");
  EXPECT_EQ(beeps, 0);

  LoadDiagnosticSnapshot(path);
  // The reference is decoded to é, and the clipboard receives it as two UTF-8 bytes.
  EXPECT_EQ(board->Peek(clipboard::FormatText), "Ann Lee \xC3\xA9");  // the clipboard holds UTF-8
  EXPECT_EQ(board->Peek(clipboard::FormatHTML), "<b>Ann</b>");
  // The old CSV is gone and the empty CSV element leaves no CSV format behind.
  EXPECT_FALSE(board->HasFormat(clipboard::FormatCSV));
  // The clipboard is closed again after the restore.
  EXPECT_FALSE(board->IsOpen());
  // One beep for the one restore.
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(shell.Rows().size(), 1u);

  // A file without captured input leaves the clipboard alone.
  LoadDiagnosticSnapshot(File(Snapshot("<CONTACT/>"), "plain.cvxml"));
  // Without CLIPBOARD, the text and HTML from the previous restore stay and no beep sounds.
  EXPECT_EQ(board->Peek(clipboard::FormatHTML), "<b>Ann</b>");
  EXPECT_EQ(beeps, 1);

  // Another program holding the clipboard: the rows are loaded, the error reaches the caller.
  board->HoldElsewhere(true);
  // The clipboard failure comes out as ELumivoxUser after the rows are already in the table.
  EXPECT_THROW(LoadDiagnosticSnapshot(path), ELumivoxUser);
  EXPECT_EQ(shell.Rows().size(), 1u);
  // Even on that path the busy display and the controls are given back.
  ExpectShellRestored();
}

TEST_F(SnapshotLoad, ErrorsOfTheFileAndTheReaderPassOnUnchanged) {
  TwoRows();
  const Rows before = shell.Rows();
  // A missing file gives the file system's EFOpenError, not an ESnapshot.
  EXPECT_THROW(LoadSnapshot(dir / "missing.cvxml", false), EFOpenError);
  // An unclosed APP is the reader's EXML, passed on unwrapped.
  EXPECT_THROW(LoadSnapshot(File("<CONTENT><APP></CONTENT>"), false), EXML);
  // A document without a root is the reader's error too.
  EXPECT_THROW(LoadSnapshot(File("<?xml version=\"1.0\" ?>\r\n"), false), EXML);
  // None of these errors touched the rows.
  EXPECT_EQ(shell.Rows(), before);
  ExpectShellRestored();
}

TEST_F(SnapshotLoad, AFileBeyondTheSizeLimitIsRefusedBeforeItIsRead) {
  TwoRows();
  const Rows before = shell.Rows();
  // The EXTRA text alone is 2000 bytes, over the 1000-byte limit and under 4000.
  const std::string path = File(Snapshot("<CONTACT><EXTRA>" + std::string(2000, 'x') + "</EXTRA></CONTACT>"));
  TSnapshotLoader loader;
  loader.MaxFileSize = 1000;
  try {
    // The size is checked before the file is read, so the refusal names the limit and the rows
    // stay.
    loader.Load(path, false);
    ADD_FAILURE() << "loaded";
  } catch (const ESnapshot& e) {
    EXPECT_EQ(e.what(), std::string(kPrefix) + "The file is larger than the 1000 bytes a snapshot file may have");
  }
  EXPECT_EQ(shell.Rows(), before);
  loader.MaxFileSize = 4000;
  // Raised to 4000, the same file loads and replaces both rows with its one contact.
  loader.Load(path, false);
  EXPECT_EQ(shell.Rows().size(), 1u);
}

TEST_F(SnapshotLoad, TheLoaderKeepsWhatTheFileAskedFor) {
  TSnapshotLoader loader;
  // RestoreInput makes Load put the captured input back on the clipboard, as a diagnostic load
  // does.
  loader.RestoreInput = true;
  loader.Load(File(Snapshot("", "<FILTER><SIMPLE_VIEW_FILTER> MustHaveName ; x </SIMPLE_VIEW_FILTER></FILTER>"
                                "<CUSTOM_FIELDS><FIELD><SLOT>3</SLOT><NAME>A</NAME><DYNAMIC>true</DYNAMIC></FIELD>"
                                "<FIELD><SLOT>1</SLOT><NAME>B</NAME></FIELD><JUNK/></CUSTOM_FIELDS>",
                            "<CLIPBOARD><CSV>a,b</CSV></CLIPBOARD>")),
              false);
  // The filter text is trimmed at its ends only; the blanks around the semicolon stay.
  EXPECT_EQ(loader.SimpleViewFilter(), "MustHaveName ; x");
  // The shell ends with MustHaveName alone; x is not among its filters.
  EXPECT_EQ(shell.GetQuickFilters(), "MustHaveName");
  // JUNK inside CUSTOM_FIELDS is skipped, leaving the two FIELD requests in file order.
  ASSERT_EQ(loader.CustomFieldRequestCount(), 2);
  EXPECT_EQ(loader.CustomFieldRequestName(0), "A");
  EXPECT_EQ(loader.CustomFieldRequest(0).SlotIndex, 3);
  EXPECT_TRUE(loader.CustomFieldRequest(0).Dynamic);
  EXPECT_EQ(loader.CustomFieldRequestName(1), "B");
  EXPECT_FALSE(loader.CustomFieldRequest(1).Dynamic);
  EXPECT_TRUE(loader.ClipboardRead());
  EXPECT_EQ(loader.CapturedCSV(), "a,b");
  // An element missing from CLIPBOARD reads as empty text.
  EXPECT_EQ(loader.CapturedText(), "");
  // The CSV reached the clipboard because RestoreInput was set.
  EXPECT_EQ(board->Peek(clipboard::FormatCSV), "a,b");
}

}  // namespace
