// What a capture gives for the texts people copy most: signature blocks and tables with a header
// row, through the engine's entries with the real name library.
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/engine/tests/RecordingClient.h"
#include "capture/parser/engine/tests/TableTexts.h"

namespace {

// A contact as "First|Last|Title|Company|City|State|Email".
std::string Fields(const TzanContact& C) {
  return C.Name.First + "|" + C.Name.Last + "|" + C.JobTitle + "|" + C.Company + "|" + C.City + "|" + C.State + "|" +
         C.Email;
}

class CaptureResults : public ::testing::Test {
protected:
  void SetUp() override { engine.SetClient(std::make_shared<enginetest::TRecordingClient>()); }
  // The contacts a synchronous capture handed over, or "(none)" when it found none.
  std::vector<std::string> Capture(const std::function<bool(TCaptureEngine&)>& Entry) {
    std::vector<std::string> out;
    try {
      EXPECT_TRUE(Entry(engine));
    } catch (const std::exception& e) {
      return {std::string("(") + e.what() + ")"};
    }
    for (int i = 0; i < engine.Contacts().GetCount(); ++i) out.push_back(Fields(*engine.Contacts().GetItem(i)));
    return out;
  }
  TScratchNameLibrary names;
  TCaptureEngine engine;
};

struct TSignatureCase {
  const char* What;
  const char* Text;
  std::vector<std::string> Contacts;
};

TEST_F(CaptureResults, SignatureBlocks) {
  const TSignatureCase cases[] = {
      // Once a name the non-person list held: now the person it is.
      {"John Smith", "John Smith\nDirector of Engineering\nAcme Widgets Inc.\n",
       {"John|Smith|Director of Engineering|Acme Widgets Inc.|||"}},
      // Company words are no names: the company line is the person's company, not a second
      // person "Cass Co" with the address.
      {"Cass Co.",
       "Jane Holloway\nTreasurer\nCass Co. Democratic Central Committee\n412 Main Street\nHarrisonville, MO 64701\n",
       {"Jane|Holloway|Treasurer|Cass Co|Harrisonville|MO|"}},
      {"a county council",
       "Tom Becker\nCounty Clerk\nHarlow County Council\n18 Court Square\nHarlow, KY 41501\ntbecker@harlowcounty.gov\n",
       {"Tom|Becker|County Clerk|Harlow County Council|Harlow|KY|tbecker@harlowcounty.gov"}},
      {"known first and last name", "Best regards,\n\nMichael Brown\nSenior Procurement Manager\nBrindlewood Fabrication Inc.\n",
       {"Michael|Brown|Senior Procurement Manager|Brindlewood Fabrication Inc.|||"}},
      {"a last name of the library's lists without counts",
       "Best regards,\n\nPriya Ellingsworth\nSenior Procurement Manager\nBrindlewood Fabrication Inc.\n",
       {"Priya|Ellingsworth|Senior Procurement Manager|Brindlewood Fabrication Inc.|||"}},
      // A known first name and a surname the name library does not know, alone on their line
      // under a closing, are the person's name.
      {"an unknown last name under a closing",
       "Best regards,\n\nMarta Quillfeather\nSenior Procurement Manager\nBrindlewood Fabrication Inc.\n"
       "4120 Larkspur Avenue\nMillbrook, OH 43017\n",
       {"Marta|Quillfeather|Senior Procurement Manager|Brindlewood Fabrication Inc|Millbrook|OH|"}},
      {"another unknown last name under a closing",
       "Best regards,\n\nOskar Dunmere\nSenior Procurement Manager\nBrindlewood Fabrication Inc.\n",
       {"Oskar|Dunmere|Senior Procurement Manager|Brindlewood Fabrication Inc.|||"}},
      {"an unknown last name under a closing without an empty line",
       "Sincerely,\nMarta Quillfeather\nSenior Procurement Manager\nBrindlewood Fabrication Inc.\n",
       {"Marta|Quillfeather|Senior Procurement Manager|Brindlewood Fabrication Inc.|||"}},
      // Elsewhere the names pass keeps only words the name library knows: a surname it does not
      // know leaves the first name alone, which is no name; the block keeps its company and
      // address.
      {"an unknown last name without a closing",
       "Marta Quillfeather\nSenior Procurement Manager\nBrindlewood Fabrication Inc.\n4120 Larkspur Avenue\n"
       "Millbrook, OH 43017\n",
       {"|||Brindlewood Fabrication Inc.|Millbrook|OH|"}},
      {"an unknown last name under a closing, not alone on its line",
       "Best regards,\n\nMarta Quillfeather, Senior Procurement Manager\nBrindlewood Fabrication Inc.\n",
       {"|||Brindlewood Fabrication Inc.|||"}},
      {"an unknown first word under a closing", "Thanks,\nBrindlewood Fabrication\n4120 Larkspur Avenue\nMillbrook, OH 43017\n",
       {"|||Brindlewood Fabrication|Millbrook|OH|"}},
      // A surname that is also a particle ends at a comma, and at the end of the text.
      {"a particle surname before a comma", "Ron Lee, Director of Sales\nAcme Widgets Inc.\n",
       {"Ron|Lee|Director of Sales|Acme Widgets Inc.|||"}},
      {"a particle surname ending the text", "Ron Lee", {"Ron|Lee|||||"}},
  };
  for (const TSignatureCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Capture([&](TCaptureEngine& e) { return e.CaptureFromText(c.Text, true); }), c.Contacts);
  }
}

struct TTableCase {
  const char* What;
  std::function<bool(TCaptureEngine&)> Entry;
};

// One table with a header row in every form a capture reads it: tab-separated text, CSV and an
// HTML table. Each labelled column lands in its field, the header row is no contact, and there is
// one contact per row, also for the row whose first cell is empty.
TEST_F(CaptureResults, TablesWithAHeaderRow) {
  struct TRow {
    const char* Name;
    const char* Title;
    const char* Company;
    const char* Email;
    const char* City;
    const char* State;
  };
  const TRow rows[] = {
      {"John Smith", "Director of Engineering", "Riverbend Co", "john.smith@riverbend.com", "Springfield", "IL"},
      {"Marta Quillfeather", "Senior Procurement Manager", "Cass Co. Democratic Central Committee",
       "marta@casscodems.org", "Harrisonville", "MO"},
      {"Dmitry Bogatov", "Office Manager", "Harlow County Council", "dbogatov@harlowcounty.gov", "Harlow", "KY"},
      {"", "Treasurer", "Better Futures PAC", "treasurer@betterfutures.org", "Fort Collins", "CO"},
      {"Ann Lee", "Account Executive", "Brindlewood Fabrication Inc.", "ann.lee@brindlewood.com", "Millbrook", "OH"},
  };
  std::vector<std::vector<std::string>> table = {{"Name", "Title", "Company", "Email", "City", "State"}};
  std::vector<std::string> expected;
  for (const TRow& r : rows) {
    table.push_back({r.Name, r.Title, r.Company, r.Email, r.City, r.State});
    const std::string name = r.Name;
    const size_t space = name.find(' ');
    const std::string first = space == std::string::npos ? "" : name.substr(0, space);
    const std::string last = space == std::string::npos ? "" : name.substr(space + 1);
    expected.push_back(first + "|" + last + "|" + r.Title + "|" + r.Company + "|" + r.City + "|" + r.State + "|" +
                       r.Email);
  }
  const enginetest::TTableTexts texts = enginetest::TableTexts(table);
  const std::string &tabs = texts.Tabs, &csv = texts.Csv, &html = texts.Html;
  const TTableCase cases[] = {
      {"tab-separated text", [&](TCaptureEngine& e) { return e.CaptureFromText(tabs, true); }},
      {"CSV", [&](TCaptureEngine& e) { return e.CaptureFromCSV(csv, true); }},
      {"an HTML table", [&](TCaptureEngine& e) { return e.CaptureFromHTML(html, true); }},
      // A spreadsheet's clipboard HTML: the rows without the table around them.
      {"a spreadsheet's HTML rows",
       [&](TCaptureEngine& e) {
         std::string rowsOnly = html.substr(html.find("<tr>"));
         rowsOnly.erase(rowsOnly.rfind("</table>"));
         return e.CaptureFromHTML("<html><body><!--StartFragment-->" + rowsOnly + "<!--EndFragment--></body></html>", true);
       }},
  };
  for (const TTableCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Capture(c.Entry), expected);
  }
}

}  // namespace
