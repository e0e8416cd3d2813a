// The Norvel company report through the exporter protocol: its filters with a fixed today, the
// matching of postings to companies on a JOB table made by the test, the rows of the report,
// and the workbook read back by Debian's xlrd with its formatting.
#include "exporter/targets/recruiting/Exporter_TamrinNorvel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TamrinTables.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/crm/tests/CrmRecruitingExportRun.h"
#include "exporter/targets/recruiting/Tova_Tamrin.h"
#include "platform/fileutils.h"
#include "testing/support/FakeOpener.h"
#include "testing/support/missingpackage.h"

namespace norvel_export_test {

namespace fs = std::filesystem;
using tamrintest::Sql;

// Local time is UTC and the user's locale C (short dates "%m/%d/%y"); today is 16 December 2026.
class TNorvelTestClock {
public:
  // The members FZone and FLocale are built before this body runs, so TZ is already UTC and LC_ALL
  // is C when tzset makes the C library reread the zone. The fixed date then ties every filter
  // cutoff and every short date in the report to 16 December 2026.
  TNorvelTestClock() {
    tzset();
    SetClock(2026, 12, 16);
  }
  // Puts back a default TTargetClock so the fixed instant does not reach a later test. This body
  // runs before the member environment guards are destroyed.
  ~TNorvelTestClock() {
    SetTargetClock({});
    tzset();
  }
  void SetClock(int Year, int Month, int Day) {
    using namespace std::chrono;
    // The instant is 15:00 on the given day: sys_days(2026/12/16) plus 15 hours, which with TZ at
    // UTC is still 16 December as a local date.
    const auto at = sys_days(year{Year} / Month / Day) + hours(15);
    TTargetClock clock;
    // The lambda holds the instant by value, so every read of now during the test returns the same
    // moment, however long the test takes.
    clock.Now = [at] { return system_clock::time_point(at); };
    SetTargetClock(clock);
  }

private:
  // Both are initialised before the constructor body, which is what lets its tzset see UTC.
  ostest::ScopedEnv FZone{"TZ", "UTC"};
  ostest::ScopedEnv FLocale{"LC_ALL", "C"};
};

// The base's filters on their own.
class TFilterOnly : public TTamrinNorvelExporterRowBased {
public:
  // An empty WriteRow makes the class concrete while writing nothing, so only the base's parsing
  // and AcceptJob are exercised.
  void WriteRow() override {}
};

TEST(NorvelFilters, SettingsTextsBecomeFilters) {
  TNorvelTestClock clock;
  const TNorvelDateTime today = NorvelEncodeDate(2026, 12, 16);
  // Worked from 16 December 2026: 2 weeks back is 2 December, 13 months is 16 November 2025, and 3
  // days is 13 December. A count without a unit or an unreadable text leaves the filter off with
  // cutoff 0. An Age text with an unknown unit or no count turns it on with today as the cutoff. A
  // plain date in m/d/yy or m/d/yyyy form is itself the cutoff.
  struct Case {
    const char* Text;
    bool Active;
    TNorvelDateTime Cutoff;
  } cases[] = {
      {"Age: 2 weeks", true, NorvelEncodeDate(2026, 12, 2)},
      {"  age:   6   MONTHS  ", true, NorvelEncodeDate(2026, 6, 16)},
      {"Age: 1 month", true, NorvelEncodeDate(2026, 11, 16)},
      {"Age: 13 months", true, NorvelEncodeDate(2025, 11, 16)},
      {"Age: 1 year", true, NorvelEncodeDate(2025, 12, 16)},
      {"Age: 3 days", true, NorvelEncodeDate(2026, 12, 13)},
      {"Age: 1 week extra words", true, NorvelEncodeDate(2026, 12, 9)},
      {"Age: 3", false, 0},              // a count without unit
      {"Age:", false, 0},
      {"Age: 2 fortnights", true, today},  // an unknown unit
      {"Age: some days", true, today},     // no count
      {"12/01/26", true, NorvelEncodeDate(2026, 12, 1)},
      {" 7/4/2026 ", true, NorvelEncodeDate(2026, 7, 4)},
      {"last week", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    // A fresh exporter per case, so a filter left active by one text cannot hide a case that
    // should leave it off.
    TFilterOnly e;
    e.DateFilter = c.Text;
    e.ParseDateFilter();
    EXPECT_EQ(e.DateFilterActive, c.Active) << c.Text;
    EXPECT_EQ(e.DateCutoff, c.Cutoff) << c.Text;
  }
  // A month back from the 31st ends on the last day of the shorter month.
  clock.SetClock(2026, 3, 31);
  // 2026 is not a leap year, so 31 March less one month gives 28 February rather than running over
  // into March.
  TFilterOnly e;
  e.DateFilter = "Age: 1 month";
  e.ParseDateFilter();
  EXPECT_EQ(e.DateCutoff, NorvelEncodeDate(2026, 2, 28));
}

TEST(NorvelFilters, RegionCodesAndCountPairs) {
  TFilterOnly e;
  // Each piece between bars is trimmed and upper-cased, empty pieces are dropped and duplicates
  // merged, and the codes come out sorted: ' on|ca| NY ||CA' gives CA, NY, ON.
  e.RegionFilter = " on|ca| NY ||CA";
  e.ParseRegionFilter();
  EXPECT_TRUE(e.RegionFilterActive);
  EXPECT_EQ(e.RegionCodes, (std::vector<std::string>{"CA", "NY", "ON"}));
  // Only separators and blanks leave no code, and with no code the filter is off even though the
  // text is not empty.
  e.RegionFilter = " | ";
  e.ParseRegionFilter();
  EXPECT_FALSE(e.RegionFilterActive);

  // Both counts get the same text, so one loop checks both parsers. The first number of a comma
  // list counts ('3,9' is 3) and blanks around it are ignored. A negative, a leading comma or a
  // non-number all give 0.
  const std::pair<const char*, int> pairs[] = {{"", 0}, {"3", 3}, {"3,9", 3}, {"-2", 0}, {",5", 0}, {"x", 0}, {" 4 ", 4}};
  for (const auto& [text, want] : pairs) {
    e.ContactCountFilter = text;
    e.PostingCountFilter = text;
    e.ParseCountFilters();
    EXPECT_EQ(e.MinimumContacts, want) << text;
    EXPECT_EQ(e.MinimumPostings, want) << text;
  }
}

TEST(NorvelFilters, APostingMustPassTheDateAndTheRegionFilter) {
  TNorvelTestClock clock;
  TFilterOnly e;
  // Counts OnBreathe calls; the check after the loop expects one per AcceptJob call.
  int breaths = 0;
  e.OnBreathe = [&](TObject*) { ++breaths; };
  e.DateFilter = "Age: 2 weeks";
  e.RegionFilter = "CA|ny";
  e.ParseDateFilter();
  e.ParseRegionFilter();
  // The cutoff here is 2 December: a posting on that day passes, while 1 December plus 0.99 of a
  // day is still earlier and fails. The state code compares without regard to case. An empty state
  // fails the region filter, and a Posted of 0 fails the date filter.
  struct Case {
    TNorvelDateTime Posted;
    const char* State;
    bool Accepted;
  } cases[] = {
      {NorvelEncodeDate(2026, 12, 2), "CA", true},  // on the cutoff day
      {NorvelEncodeDate(2026, 12, 1) + 0.99, "CA", false},
      {NorvelEncodeDate(2026, 12, 10), "Ny", true},  // the code in another case
      {NorvelEncodeDate(2026, 12, 10), "TX", false},
      {NorvelEncodeDate(2026, 12, 10), "", false},
      {0, "CA", false},  // no date is before every cutoff
  };
  for (const Case& c : cases) {
    TNorvelJob job;
    job.Posted = c.Posted;
    job.State = c.State;
    bool accept = true, stop = false;
    // Accept starts true and stop false, so a rejection must clear accept and no case may ask the
    // walk to stop. The sender is null and both indexes are 0, since the filter reads only the
    // job.
    e.AcceptJob(nullptr, 0, &job, 0, accept, stop);
    EXPECT_EQ(accept, c.Accepted) << c.State << " " << c.Posted;
    EXPECT_FALSE(stop);
  }
  // Six cases, six breaths: each AcceptJob call breathes once, whether it accepts or not.
  EXPECT_EQ(breaths, 6);
}

// ---- The walk, by the rows it makes ----

// Records the hooks and the rows, each row as its seven cells "text/style" joined by "|".
class TRecordingReport : public TTamrinNorvelExporterRowBased {
public:
  // Not owned. Record points it at the log of an Outcome before the run, and every hook writes
  // through it, so it must be set before BeginReport.
  std::vector<std::string>* Log = nullptr;
  void BeginReport() override {
    Log->push_back("BeginReport");
    // The base call keeps the base's own start of report after the hook is recorded.
    TTamrinNorvelExporterRowBased::BeginReport();
  }
  // The base is not called, so the log shows only that the finish was reached.
  void FinishReport() override { Log->push_back("FinishReport"); }
  void EndReport(bool Canceled) override {
    Log->push_back(Canceled ? "EndReport canceled" : "EndReport");
    // The base still runs after the log line, with the same Canceled flag.
    TTamrinNorvelExporterRowBased::EndReport(Canceled);
  }
  void WriteRow() override {
    std::string row;
    for (size_t i = 0; i < Cells.size(); ++i) {
      if (i) row += "|";
      // A null cell leaves the text between bars empty, and a style of 0 adds no suffix. The
      // header's first cell, empty text with style 37, records as '/37'.
      if (Cells[i]) row += Cells[i]->Text + (Cells[i]->Style ? "/" + std::to_string(Cells[i]->Style) : "");
    }
    Log->push_back(row);
  }
};

// Positions collects each progress position in order; Log holds the recorded hooks and rows.
struct Outcome : crmrecruitingrun::TExportOutcome {
  std::vector<int> Positions;
  std::vector<std::string> Log;
};

class NorvelReport : public ::testing::Test {
protected:
  void SetUp() override {
    // Databases left open by an earlier test are freed before the tables are made. The temporary
    // folder is then registered as the Tamrin data folder.
    FreeTamrinDatabases();
    tamrintest::CreateTamrinTables(data.path());
    tamrintest::RegisterTamrin(data.path());
  }
  void TearDown() override {
    // Freeing and then forgetting leaves no open table and no registration for the next test.
    FreeTamrinDatabases();
    tamrintest::ForgetTamrin();
  }

  void Jobs(const std::string& Values) {
    // Values is one or more tuples in the column order listed here: DBID, COMPANY, LABEL, POSTED,
    // STATE, CITY, PHONE, GUID.
    Sql(data / "JOB.adt", "INSERT INTO JOB (DBID, COMPANY, LABEL, POSTED, STATE, CITY, PHONE, GUID) VALUES " + Values);
  }

  template <class Exporter>
  Outcome Run(const std::string& Sketch, Exporter* exporter, std::function<bool(int)> KeepGoing = {}) {
    // TExporterPtr owns the exporter from here, so callers pass a new object and never delete it.
    TExporterPtr hold(exporter);
    exporter->SourceName = sourceName;
    Outcome o;
    // The lambda captures o by reference; it is only called during RunSketchExport, while o is
    // alive.
    exporter->OnProgress = [&](TObject*, int32_t position, int32_t) { o.Positions.push_back(position); };
    crmrecruitingrun::RunSketchExport(*exporter, config.get(), Sketch, o, {.KeepGoing = KeepGoing});
    return o;
  }

  Outcome Record(const std::string& Sketch, std::function<bool(int)> KeepGoing = {}) {
    // The report is handed to Run, whose TExporterPtr owns it.
    auto* report = new TRecordingReport();
    Outcome o;
    // Run builds and returns its own Outcome, so the hooks write into this local o and its log is
    // moved into the result afterwards. Without the move, the returned log would be empty.
    report->Log = &o.Log;
    Outcome r = Run(Sketch, report, KeepGoing);
    r.Log = std::move(o.Log);
    return r;
  }

  // Declared first, so it is built first: TZ, locale and today are fixed before the runtime
  // folder, the data folder and the configuration exist. It is also torn down last.
  TNorvelTestClock clock;
  tamrintest::TRuntimeFolder runtime;
  ostest::TempDir data;
  // A fresh configuration per test; tests set its filter, filename and auto-open values before
  // running.
  std::unique_ptr<TTamrinNorvelConfiguration> config = TPersistentConfiguration::Create<TTamrinNorvelConfiguration>();
  std::string sourceName;
};

// The header row in the recorded form: empty text in the first cell, the six column titles, and
// style 53 on Number of Jobs and State against 37 elsewhere.
const char HeaderRow[] = "/37|Company Name/37|URL/37|Number of Jobs/53|City/37|State/53|Phone/37";

TEST_F(NorvelReport, CompaniesWithTheirPeopleAndNewestPostingsFirst) {
  // Postings 1 and 2 differ from the company 'Acme Inc' in case and trailing punctuation, yet both
  // match it. Posting 3 matches no company and never shows. Bee Co gets the dated posting with
  // DBID 0 and the undated one with DBID 4.
  Jobs("(1, 'Acme Inc.', 'Welder', '2026-11-01', 'CA', 'Fresno', '555-1', ''),"
       "(2, 'ACME INC', 'Driver', '2026-12-01', 'ca', 'Napa', '', '{G-2}'),"
       "(3, 'Other', 'Clerk', '2026-12-01', 'NY', '', '', ''),"
       "(4, 'Bee Co', 'Cook', NULL, 'TX', '', '', ''),"
       "(0, 'Bee Co', 'Baker', '2026-10-05', 'TX', '', '', '')");
  // Lone Person has no company and makes no row; People is 2, for Ann and Bob.
  const Outcome o = Record(R"(
company Acme Inc
  Website: acme.example
  Address: 1 Main St | | Fresno | CA | 93650 | USA
  Phone: 1 | 555-0001
  Phone: 3 | 555-0003
  person Ann Smith
    Title: Buyer
    Email: ann@acme.example
    Phone: 1 | 555-0101
  person Bob Jones
    Phone: 2 | 555-0202
    Phone: 3 | 555-0203
company Bee Co
  Website: HTTPS://bee.example
person Lone Person
)");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(o.People, 2);
  EXPECT_EQ(o.Positions, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(o.Log, (std::vector<std::string>{
                       "BeginReport",
                       HeaderRow,
                       "|Acme Inc|http://acme.example/2|2/16|Fresno|CA/16|555-0003",
                       "||||||",
                       "Ann Smith|Buyer|ann@acme.example||||",
                       "Bob Jones||||||555-0203",
                       "||||||",
                       "12/01/26|Driver|tamrin://locate/?job_guid={G-2}/2||Napa|ca/16|",
                       "11/01/26|Welder|tamrin://locate/?job_id=1/2||Fresno|CA/16|555-1",
                       "/8|/8|/8|/8|/8|/8|/8",
                       "||||||",
                       "|Bee Co|HTTPS://bee.example/2|2/16||/16|",
                       "||||||",
                       "10/05/26|Baker||||TX/16|",
                       "|Cook|tamrin://locate/?job_id=4/2|||TX/16|",
                       "FinishReport",
                       "EndReport",
                   }));
}

TEST_F(NorvelReport, APostingMatchingTwoCompaniesGoesToTheFirst) {
  Jobs("(1, 'Acme', 'Welder', '2026-11-01', 'CA', '', '', '')");
  // The posting names 'Acme', which all three spellings match. It is counted for the first company
  // only, the third shows 0 jobs, and Welder is written once.
  const Outcome o = Record("company Acme\ncompany ACME, Inc\ncompany acme\n");
  ASSERT_GE(o.Log.size(), 3u);
  // Index 2 is the first company row, after BeginReport and the header.
  EXPECT_EQ(o.Log[2], "|Acme||1/16||/16|");
  EXPECT_EQ(std::count(o.Log.begin(), o.Log.end(), "|acme||0/16||/16|"), 1);
  EXPECT_EQ(std::count_if(o.Log.begin(), o.Log.end(), [](const std::string& r) { return r.find("Welder") != std::string::npos; }), 1);
}

TEST_F(NorvelReport, AMinimumContactCountDropsACompanyWithoutPeopleAndItsPostings) {
  Jobs("(1, 'Acme', 'Welder', '2026-11-01', 'CA', '', '', ''), (2, 'Bee', 'Cook', '2026-11-02', 'TX', '', '', '')");
  // With a minimum of one contact, Acme, which has no people, is dropped along with its Welder
  // posting, while Bee's Cook is still written.
  config->ContactCountFilter->Value = "1";
  const Outcome o = Record("company Acme\ncompany Bee\n  person Ann Smith\n");
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.Positions, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(o.Log, (std::vector<std::string>{"BeginReport", HeaderRow, "|Bee||1/16||/16|", "||||||",
                                             "Ann Smith||||||", "||||||", "11/02/26|Cook|tamrin://locate/?job_id=2/2|||TX/16|",
                                             "FinishReport", "EndReport"}));
  // A minimum of postings drops the companies without enough of them.
  config->ContactCountFilter->Value = "";
  // The contact minimum is cleared first, so only the posting minimum of 2 applies. Each company
  // has one posting, so none is written, but the report still begins and ends.
  config->PostingCountFilter->Value = "2";
  EXPECT_EQ(Record("company Acme\ncompany Bee\n").Log,
            (std::vector<std::string>{"BeginReport", HeaderRow, "FinishReport", "EndReport"}));
}

TEST_F(NorvelReport, PeopleWithoutACompanyGiveAnEmptyReportAndNoContactsNone) {
  Jobs("(1, 'Acme', 'Welder', '2026-11-01', 'CA', '', '', '')");
  // A person naming Acme as CompanyName is still not a company, so the Acme posting is never
  // reached and the report holds only its header; People is 0.
  const Outcome people = Record("person Ann Smith\n  CompanyName: Acme\nperson Bob Jones\n");
  EXPECT_EQ(people.Log, (std::vector<std::string>{"BeginReport", HeaderRow, "FinishReport", "EndReport"}));
  EXPECT_EQ(people.People, 0);
  // With no contacts at all, not even BeginReport is called.
  EXPECT_EQ(Record("").Log, std::vector<std::string>{});
}

TEST_F(NorvelReport, ACancelSkipsTheFinishAndTellsTheEnd) {
  // KeepGoing answers true for checks 0 and 1 only, so two companies are done before the walk
  // stops.
  const Outcome o = Record("company A\ncompany B\ncompany C\n", [](int n) { return n < 2; });
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(o.Log.back(), "EndReport canceled");
  EXPECT_EQ(std::count(o.Log.begin(), o.Log.end(), "FinishReport"), 0);
}

TEST_F(NorvelReport, AFaxIsNeverThePhoneAndWorkComesBeforeCell) {
  // No JOB rows are inserted, so Acme shows 0 jobs. Its only phone is type 1, and its phone cell
  // stays empty.
  const Outcome o = Record(R"(
company Acme
  Phone: 1 | 555-0001
  person Only Fax
    Phone: 1 | 555-0100
  person Cell Then Work
    Phone: 2 | 555-0200
    Phone: 3 | 555-0201
  person Pager Then Cell
    Phone: 4 | 555-0300
    Phone: 2 | 555-0301
)");
  EXPECT_EQ(o.Log[2], "|Acme||0/16||/16|");
  EXPECT_EQ(o.Log[4], "Only Fax||||||");
  // Type 3 wins over type 2 although listed second, and a type-4 phone listed before a type-2 one
  // is chosen.
  EXPECT_EQ(o.Log[5], "Cell Then Work||||||555-0201");
  EXPECT_EQ(o.Log[6], "Pager Then Cell||||||555-0300");
}

TEST_F(NorvelReport, TamrinNotInstalledEndsTheExportBeforeAnyOutput) {
  // Undoes the registration SetUp made, so the exporter finds no Tamrin and fails before any hook
  // runs.
  tamrintest::ForgetTamrin();
  const Outcome o = Record("company Acme\n");
  EXPECT_NE(o.Error, "");
  EXPECT_TRUE(o.Log.empty());
}

// ---- The workbook ----

// The workbook as xlrd reads it with formatting: one line per item, sorted.
//   merged R1 R2 C1 C2 | cell R C <value> bold=B height=H align=A wrap=W bottom=S
//   link R C <address> | width C <units>
std::string ReadWorkbook(const std::string& File) {
  // Exit code 77 marks a missing xlrd. Output lines are sorted so the comparison does not depend
  // on the order xlrd lists cells. Font height is divided by 20 to give points. Any text over 60
  // characters is shown as its length and first character, so the cut title compares as '<32767 x
  // w>'.
  const char script[] = R"PY(
import sys
try:
    import xlrd
except ImportError:
    sys.exit(77)
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = book.sheet_by_index(0)
out = []
for m in s.merged_cells:
    out.append("merged %d %d %d %d" % m)
for r in range(s.nrows):
    for c in range(s.ncols):
        t = s.cell_type(r, c)
        xf = book.xf_list[s.cell_xf_index(r, c)]
        f = book.font_list[xf.font_index]
        v = s.cell_value(r, c)
        if t == xlrd.XL_CELL_EMPTY:
            continue
        if t != xlrd.XL_CELL_TEXT and t != xlrd.XL_CELL_BLANK:
            v = "<type %d>" % t
        if len(v) > 60:
            v = "<%d x %s>" % (len(v), v[0])
        out.append("cell %02d %d %s bold=%d height=%d align=%d wrap=%d bottom=%d under=%d colour=%s" % (
            r, c, v, f.bold, f.height // 20, xf.alignment.hor_align, xf.alignment.text_wrapped,
            xf.border.bottom_line_style, f.underline_type, book.colour_map.get(f.colour_index)))
for (r, c), h in s.hyperlink_map.items():
    out.append("link %02d %d %s" % (r, c, h.url_or_path))
for c, i in s.colinfo_map.items():
    out.append("width %d %d" % (c, i.width))
print("\n".join(sorted(out)))
)PY";
  ostest::TempDir dir;
  ostest::WriteFile(dir / "read.py", script);
  // Paths are single-quoted for the shell, and the script's output goes to a file in the same
  // temporary folder, read back below.
  const std::string command = "/usr/bin/python3 '" + (dir / "read.py") + "' '" + File + "' > '" + (dir / "out") + "'";
  const int rc = std::system(command.c_str());
  // Only a normal exit with status 77 means the package is missing; any other nonzero status fails
  // the test, but the output is still returned.
  if (WIFEXITED(rc) && WEXITSTATUS(rc) == 77) return "skip";
  EXPECT_EQ(rc, 0) << command;
  return ostest::ReadFile(dir / "out");
}

std::vector<std::string> Lines(const std::string& Text, const std::string& Prefix) {
  std::vector<std::string> out;
  std::istringstream in(Text);
  // rfind with start 0 matches only at the start of the line, so the prefix 'cell 0' selects rows
  // 00 to 09.
  for (std::string line; std::getline(in, line);)
    if (line.rfind(Prefix, 0) == 0) out.push_back(line);
  return out;
}

TEST_F(NorvelReport, TheWorkbookReadsBackWithItsTitleRowsStylesLinksAndWidths) {
  ostest::TempDir out;
  config->Filename->Value = out / "report.xls";
  // Bee's second posting has DBID 0 and no date, so it gets no link and comes last.
  Jobs("(1, 'Acme', 'Welder', '2026-11-01', 'CA', 'Fresno', '555-1', ''),"
       "(2, 'Bee', 'Cook', '2026-12-03', 'tx', '', '', '{B-2}'),"
       "(0, 'Bee', 'Baker', NULL, 'TX', '', '', '')");
  // Longer than the 32767 characters a cell can hold, so the written title must be cut.
  const std::string longText(40000, 'w');
  const Outcome o = Run(R"(
company Acme
  Website: acme.example
  Address: 1 Main St | | Fresno | CA | 93650 | USA
  person Ann Smith
    Title: Buyer
    Email: ann@acme.example
company Bee
  Website: HTTPS://BEE.EXAMPLE
  Notes: x
company Cee
  person Long Title
    Title: )" + longText + "\n",
                        new TTamrinNorvelExporterXLS());
  ASSERT_EQ(o.Error, "");
  const std::string book = ReadWorkbook(out / "report.xls");
  if (book == "skip") VELMORA_SKIP_WITHOUT_PACKAGE("python3-xlrd", "the workbook is read back with xlrd");

  // xlrd gives merged ranges with exclusive ends: row 0, columns 0 to 6, the title.
  EXPECT_EQ(Lines(book, "merged"), std::vector<std::string>{"merged 0 1 0 7"});
  // Shared endings of the expected lines; plain leaves bold out because the callers add it.
  const std::string plain = " height=10 align=0 wrap=0 bottom=0 under=0 colour=None";
  const std::string link = " bold=0 height=10 align=0 wrap=0 bottom=0 under=1 colour=(0, 0, 255)";
  const std::string centred = " bold=0 height=10 align=2 wrap=0 bottom=0 under=0 colour=None";
  const std::string thin = " bold=0 height=10 align=0 wrap=0 bottom=1 under=0 colour=None";
  // Rows follow the recorded report: 2 Acme, 3 blank, 4 Ann, 5 blank, 6 Welder, 7 separator, 8
  // blank, 9 Bee, 10 blank, 11 and 12 its postings, 13 separator, 14 blank, 15 Cee, 16 blank, 17
  // its person.
  std::vector<std::string> want;
  // All seven cells of the merged title row carry the text, at 28 points and centred.
  for (int c = 0; c < 7; ++c)
    want.push_back("cell 00 " + std::to_string(c) + " Velmora Norvel Report bold=0 height=28 align=2 wrap=0 bottom=0 under=0 colour=None");
  const char* header[] = {"", "Company Name", "URL", "Number of Jobs", "City", "State", "Phone"};
  // The header is bold and wrapped, with bottom border style 6, and centred only in columns 3 and
  // 5.
  for (int c = 0; c < 7; ++c)
    want.push_back("cell 01 " + std::to_string(c) + " " + header[c] + " bold=1 height=10 align=" +
                   (c == 3 || c == 5 ? "2" : "0") + " wrap=1 bottom=6 under=0 colour=None");
  // Acme, its person, its posting.
  want.push_back("cell 02 1 Acme bold=0" + plain);
  want.push_back("cell 02 2 http://acme.example" + link);
  want.push_back("cell 02 3 1" + centred);
  want.push_back("cell 02 4 Fresno bold=0" + plain);
  want.push_back("cell 02 5 CA" + centred);
  want.push_back("cell 04 0 Ann Smith bold=0" + plain);
  want.push_back("cell 04 1 Buyer bold=0" + plain);
  want.push_back("cell 04 2 ann@acme.example bold=0" + plain);
  want.push_back("cell 06 0 11/01/26 bold=0" + plain);
  want.push_back("cell 06 1 Welder bold=0" + plain);
  want.push_back("cell 06 2 tamrin://locate/?job_id=1" + link);
  want.push_back("cell 06 4 Fresno bold=0" + plain);
  want.push_back("cell 06 5 CA" + centred);
  want.push_back("cell 06 6 555-1 bold=0" + plain);
  // The separator line, a blank line, then Bee with its two postings (the undated one last).
  for (int c = 0; c < 7; ++c) want.push_back("cell 07 " + std::to_string(c) + " " + thin);
  want.push_back("cell 09 1 Bee bold=0" + plain);
  want.push_back("cell 09 2 HTTPS://BEE.EXAMPLE" + link);
  // Bee counts both postings, the undated one included.
  want.push_back("cell 09 3 2" + centred);
  want.push_back("cell 11 0 12/03/26 bold=0" + plain);
  want.push_back("cell 11 1 Cook bold=0" + plain);
  want.push_back("cell 11 2 tamrin://locate/?job_guid={B-2}" + link);
  want.push_back("cell 11 5 tx" + centred);
  want.push_back("cell 12 1 Baker bold=0" + plain);
  want.push_back("cell 12 5 TX" + centred);
  // Cee: a company without postings, its person's long title cut to the cell limit.
  for (int c = 0; c < 7; ++c) want.push_back("cell 13 " + std::to_string(c) + " " + thin);
  want.push_back("cell 15 1 Cee bold=0" + plain);
  // Cee has no postings, so its count is written as 0. Its empty state cell is still written with
  // the centred style, while other empty cells are not reported by the reader.
  want.push_back("cell 15 3 0" + centred);
  want.push_back("cell 15 5 " + centred);
  want.push_back("cell 17 0 Long Title bold=0" + plain);
  want.push_back("cell 17 1 <32767 x w> bold=0" + plain);
  // Bee's empty state cell keeps its centring.
  want.push_back("cell 09 5 " + centred);
  // Sorted to match the sorted reader output.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Lines(book, "cell"), want);

  // Only column 2 gets hyperlinks, and each link's address is the cell's own text. In the width
  // check that follows, 70*256/7 is 2560, 320*256/7 is 11702 after integer division, 217*256/7 is
  // 7936 and 64*256/7 is 2340. 2048, 1408 and 5376 are 8, 5.5 and 21 characters of 256 units.
  EXPECT_EQ(Lines(book, "link"), (std::vector<std::string>{
                                     "link 02 2 http://acme.example",
                                     "link 06 2 tamrin://locate/?job_id=1",
                                     "link 09 2 HTTPS://BEE.EXAMPLE",
                                     "link 11 2 tamrin://locate/?job_guid={B-2}",
                                 }));
  // D, F and G fixed in characters; the others between one and five default widths (64 to 320
  // pixels, 1/256 of a 7-pixel character): A by "ann@..."-sized texts, B at five widths.
  EXPECT_EQ(Lines(book, "width"), (std::vector<std::string>{
                                      "width 0 " + std::to_string(70 * 256 / 7),
                                      "width 1 " + std::to_string(320 * 256 / 7),
                                      "width 2 " + std::to_string(217 * 256 / 7),
                                      "width 3 2048",
                                      "width 4 " + std::to_string(64 * 256 / 7),
                                      "width 5 1408",
                                      "width 6 5376",
                                  }));
}

TEST_F(NorvelReport, AGeneratedNameInTheXeltFolderWithoutASourceName) {
  // Sets the same day again; the date in the generated name comes from it, as 12-16-2026.
  clock.SetClock(2026, 12, 16);
  auto* exporter = new TTamrinNorvelExporterXLS();
  TExporterPtr hold(exporter);
  exporter->PrepareOutput();  // the name alone, without an export
  const fs::path name(exporter->Filename);
  EXPECT_EQ(name.parent_path().filename(), "XELT");
  // rfind at 0 checks only the start of the name, leaving whatever follows the date unchecked.
  EXPECT_EQ(name.filename().string().rfind("Norvel Export 12-16-2026", 0), 0u) << name;
  EXPECT_EQ(name.extension(), ".xls");

  auto* named = new TTamrinNorvelExporterXLS();
  TExporterPtr holdNamed(named);
  // A source name is put in front of the generated name.
  named->SourceName = "Web Page";
  named->PrepareOutput();
  EXPECT_EQ(fs::path(named->Filename).filename().string().rfind("Web Page Norvel Export 12-16-2026", 0), 0u);
}

TEST_F(NorvelReport, ALockedExistingFileStopsTheExportWithTheTwoLineMessage) {
  ostest::TempDir out;
  const std::string file = out / "locked.xls";
  ostest::WriteFile(file, "old");
  // A read-only file makes the open fail, and its old content must survive.
  chmod(file.c_str(), 0444);
  config->Filename->Value = file;
  const Outcome o = Run("company Acme\n", new TTamrinNorvelExporterXLS());
  // The two sentences of the message are joined by a carriage return.
  EXPECT_EQ(o.Error,
            "Cannot open file, as another process may have it locked.\rIf you have the file (with the name you have "
            "chosen) open in Excel, close it and try again, or choose a different filename.");
  EXPECT_EQ(ostest::ReadFile(file), "old");
}

TEST_F(NorvelReport, AutoOpenHandsTheWrittenFileToTheOpenerAndNothingAfterACancel) {
  ostest::TempDir out;
  // Each opener is created just before its run, and its record is checked on its own.
  TFakeOpener opener;
  config->Filename->Value = out / "open.xls";
  config->AutoOpen->Value = true;
  EXPECT_EQ(Run("company Acme\n", new TTamrinNorvelExporterXLS()).Error, "");
  // Opened lists each handed path followed by a newline.
  EXPECT_EQ(opener.Opened(), out / "open.xls" + "\n");

  TFakeOpener quiet;
  config->Filename->Value = out / "quiet.xls";
  config->AutoOpen->Value = false;
  EXPECT_EQ(Run("company Acme\n", new TTamrinNorvelExporterXLS()).Error, "");
  EXPECT_TRUE(fs::exists(out / "quiet.xls"));
  EXPECT_EQ(quiet.Opened(), "");

  TFakeOpener canceled;
  config->Filename->Value = out / "canceled.xls";
  config->AutoOpen->Value = true;
  // KeepGoing answers false at once: no workbook is left, the opener is not called, and no error
  // is reported.
  EXPECT_EQ(Run("company Acme\ncompany Bee\n", new TTamrinNorvelExporterXLS(), [](int) { return false; }).Error, "");
  EXPECT_FALSE(fs::exists(out / "canceled.xls"));
  EXPECT_EQ(canceled.Opened(), "");
}

TEST_F(NorvelReport, NoContactsWriteNoWorkbookAndPeopleAloneAnEmptyReport) {
  ostest::TempDir out;
  config->Filename->Value = out / "none.xls";
  // No contacts at all write no file, as in the recorded report, where not even BeginReport is
  // called.
  EXPECT_EQ(Run("", new TTamrinNorvelExporterXLS()).Error, "");
  EXPECT_FALSE(fs::exists(out / "none.xls"));

  config->Filename->Value = out / "people.xls";
  EXPECT_EQ(Run("person Ann Smith\n", new TTamrinNorvelExporterXLS()).Error, "");
  const std::string book = ReadWorkbook(out / "people.xls");
  if (book == "skip") VELMORA_SKIP_WITHOUT_PACKAGE("python3-xlrd", "the workbook is read back with xlrd");
  // The 'cell 0' prefix takes rows 00 to 09, so the 14 cells are the 7 title and 7 header cells,
  // and nothing follows them.
  EXPECT_EQ(Lines(book, "cell 0").size(), 14u);  // the title and the header
  EXPECT_EQ(Lines(book, "cell 02"), std::vector<std::string>{});
}

TEST(NorvelSwitch, AlwaysTheWorkbookReport) {
  TTamrinNorvelExporterSwitch s;
  // Called with null, the switch still gives a class whose NewExporter builds the workbook
  // exporter.
  TExporterClass c = s.SelectExporterClass(nullptr);
  ASSERT_TRUE(c.NewExporter);
  TExporterPtr e = c.NewExporter();
  EXPECT_NE(dynamic_cast<TTamrinNorvelExporterXLS*>(e.get()), nullptr);
}

}  // namespace norvel_export_test
