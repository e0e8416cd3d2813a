// The HTML table (79), MediaWiki table (68) and QNXML file (81) targets end to end, as golden
// files: every data/markup/NAME.sketch (a contact tree in the sketch format of the core's tests,
// with the directives below) is exported by its target to a file, which must equal
// NAME.expected byte for byte. VELMORA_REGENERATE=1 rewrites the expected files.
// NAME.rows.json, where present, lists the rows and cells a reader of the markup must find; a
// separate CTest step checks them with html5lib and pandoc, and the QNXML files with xmllint.
//
// Directives:
//   @target html|wiki|qnxml the target (required)
//   @layout TEXT            GridLayout (empty unless given)
//   @headers off            ExportHeaders off
//   @companies off          ExportCompanies off
//   @sortable               Sortable on (MediaWiki)
//   @set N KEY VALUE        on the N-th record (1-based, insertion order): KEY Notes, Title,
//                           Website, custom:NAME or extended:NAME; VALUE with \r, \n, \t and
//                           \xNN escapes
//   @cancel at N            the N-th question whether to go on answers no: no file is written

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "components/base/settings/zanSimpleXML.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/QNXML_TovaContact.h"
#include "exporter/core/XELTExportPlugins.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/files/ExportClipboard.h"
#include "exporter/targets/files/Exporter_HTMLTable.h"
#include "exporter/targets/files/Exporter_MediaWiki.h"
#include "exporter/targets/files/Exporter_QNXMLFile.h"
#include "exporter/targets/files/Tova_QNXMLFile.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "platform/clipboard.h"
#include "platform/mainthread.h"
#include "testing/support/os_test_helpers.h"

namespace fs = std::filesystem;

namespace {

std::string MarkupExportUnescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char n = text[++i];
      if (n == 'x' && i + 2 < text.size()) {
        out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
        i += 2;
      } else {
        out += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : n;
      }
    } else {
      out += text[i];
    }
  }
  return out;
}

// One case: the settings of all three targets, the tree, and what the run is to do.
struct TMarkupCase {
  std::string Target;
  std::unique_ptr<THTMLTableExportConfiguration> Html =
      TPersistentConfiguration::Create<THTMLTableExportConfiguration>();
  std::unique_ptr<TMediaWikiTableExportConfiguration> Wiki =
      TPersistentConfiguration::Create<TMediaWikiTableExportConfiguration>();
  std::unique_ptr<TQNXMLFileConfiguration> Qnxml = TPersistentConfiguration::Create<TQNXMLFileConfiguration>();
  TTovaContactTree Tree;
  int CancelAt = 0;
};

void ReadCase(const std::string& sketch, TMarkupCase& c) {
  for (const std::string& d : contactsketch::Fill(sketch, c.Tree)) {
    const size_t blank = d.find(' ');
    const std::string word = d.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : d.substr(blank + 1);
    if (word == "@target") {
      c.Target = rest;
    } else if (word == "@layout") {
      c.Html->GridLayout->Value = rest;
      c.Wiki->GridLayout->Value = rest;
    } else if (d == "@headers off") {
      c.Html->ExportHeaders->Value = false;
      c.Wiki->ExportHeaders->Value = false;
    } else if (d == "@companies off") {
      c.Html->ExportCompanies->Value = false;
      c.Wiki->ExportCompanies->Value = false;
    } else if (d == "@sortable") {
      c.Wiki->Sortable->Value = true;
    } else if (word == "@set") {
      filetargets::ApplySetDirective(c.Tree, rest, MarkupExportUnescape);
    } else if (d.rfind("@cancel at ", 0) == 0) {
      c.CancelAt = std::stoi(d.substr(11));
    } else {
      ADD_FAILURE() << "unknown directive " << d;
    }
  }
}

// Drives an exporter the way the export run does; the tree is handed over before it is filled
// (row-based exporters choose the record class) or as adapters afterwards.
void RunExporter(TExporterBase* exporter, TConnectorConfiguration* settings, TMarkupCase& c, bool threaded) {
  TExporterPtr hold(exporter);
  exporter->TargetConfiguration = settings;
  int asked = 0;
  exporter->OnContinue = [&](TObject*, bool& goOn) { goOn = c.CancelAt == 0 || ++asked < c.CancelAt; };
  TInterfaceRef<IXELT1Adapter_ContactList> list;
  if (exporter->UsesAdapterList())
    list = BuildAdapterContactList(c.Tree);
  else
    exporter->SetContactTree(&c.Tree);
  const filetargets::TStagedRun run = filetargets::RunStagedExport(*exporter, settings, list.Get(), threaded);
  if (run.Error) std::rethrow_exception(run.Error);
}

// Exports the case's sketch by its target into file; answers the target.
std::string RunCase(const fs::path& sketch, const std::string& file, bool threaded, TMarkupCase& c,
                    const std::function<void(TMarkupCase&)>& Adjust = {}) {
  const std::string text = ostest::ReadFile(sketch.string());
  // The target comes first: the HTML exporter sets the tree's record class before records exist.
  std::string target;
  {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("@target ", 0) == 0) target = Trim(line.substr(8));
  }
  TExporterBase* exporter = nullptr;
  TConnectorConfiguration* settings = nullptr;
  if (target == "html") {
    exporter = new THTMLTableExporter();
    settings = c.Html.get();
    exporter->SetContactTree(&c.Tree);
  } else if (target == "wiki") {
    exporter = new TMediaWikiTableExporter();
    settings = c.Wiki.get();
  } else if (target == "qnxml") {
    exporter = new TExportPluginWrapper(std::make_unique<TQNXMLExportPlugin>());
    settings = c.Qnxml.get();
  } else {
    ADD_FAILURE() << sketch << ": no @target";
    return target;
  }
  ReadCase(text, c);
  c.Html->Filename->Value = file;
  c.Html->Destination->SetAsString("File");
  c.Wiki->Filename->Value = file;
  c.Wiki->Destination->SetAsString("Text File");
  c.Qnxml->Path->Value = file;
  if (Adjust) Adjust(c);
  RunExporter(exporter, settings, c, threaded);
  return target;
}

class MarkupExport : public ::testing::Test {
protected:
  void SetUp() override {
    mainthread::InitMainThread();
    InitExporterGridBase();
    Out = fs::temp_directory_path() / ("velmora_markup_" + std::to_string(::getpid()));
    fs::create_directories(Out);
  }
  void TearDown() override {
    clipboard::SetBackend(nullptr);
    fs::remove_all(Out);
  }
  fs::path Out;
};

TEST_F(MarkupExport, GoldenFiles) {
  const int cases = filetargets::ForEachGoldenCase("markup", [&](const filetargets::TGoldenCase& golden) {
    for (const bool threaded : {false, true}) {
      const std::string file = (Out / (golden.Name + (threaded ? ".threaded" : ""))).string();
      TMarkupCase c;
      RunCase(golden.SketchPath, file, threaded, c);
      if (c.CancelAt > 0) {
        EXPECT_FALSE(fs::exists(file)) << "a cancelled export writes no file";
        continue;
      }
      const std::string output = ostest::ReadFile(file);
      if (filetargets::RegenerateGoldenFiles() && !threaded) ostest::WriteFile(golden.Expected.string(), output);
      EXPECT_EQ(output, ostest::ReadFile(golden.Expected.string())) << (threaded ? "threaded" : "direct");
    }
  });
  EXPECT_GT(cases, 5);
}

TEST_F(MarkupExport, ClipboardDestinationsPutTheTextsAndIgnoreTheFile) {
  auto board = std::make_shared<clipboard::TMemoryClipboard>();
  clipboard::SetBackend(board);
  const fs::path dir = filetargets::DataDir() / "markup";
  const std::string html = ostest::ReadFile((dir / "html_basic.expected").string());
  const std::string wiki = ostest::ReadFile((dir / "wiki_basic.expected").string());
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "direct");
    const std::string file = (Out / "never").string();
    {
      board->Put("stale", "x");
      TMarkupCase c;
      RunCase(dir / "html_basic.sketch", file, threaded, c, [](TMarkupCase& m) {
        m.Html->Destination->SetAsString("Clipboard");
        m.Html->AutoOpen->Value = true;
      });
      EXPECT_EQ(board->Peek(clipboard::FormatHTML), BuildHTMLClipboardText(html));
      EXPECT_EQ(board->Peek(clipboard::FormatText), html);
      EXPECT_EQ(board->Peek("stale"), "") << "the clipboard is emptied first";
      EXPECT_FALSE(board->IsOpen());
    }
    {
      TMarkupCase c;
      // Any destination but "Text File", none included, is the clipboard.
      RunCase(dir / "wiki_basic.sketch", file, threaded, c, [](TMarkupCase& m) {
        m.Wiki->Destination->Value = nullptr;
        m.Wiki->AutoOpen->Value = true;
      });
      EXPECT_EQ(board->Peek(clipboard::FormatText), wiki);
      EXPECT_EQ(board->Peek(clipboard::FormatHTML), "");
    }
    EXPECT_FALSE(fs::exists(file));
  }
}

TEST_F(MarkupExport, AClipboardHeldElsewhereFailsTheExport) {
  auto board = std::make_shared<clipboard::TMemoryClipboard>();
  board->HoldElsewhere(true);
  clipboard::SetBackend(board);
  for (const char* sketch : {"html_basic.sketch", "wiki_basic.sketch"}) {
    TMarkupCase c;
    try {
      RunCase(filetargets::DataDir() / "markup" / sketch, (Out / "x").string(), true, c, [](TMarkupCase& m) {
        m.Html->Destination->SetAsString("Clipboard");
        m.Wiki->Destination->SetAsString("Clipboard");
      });
      ADD_FAILURE() << sketch << ": no error";
    } catch (const EClipboardException& e) {
      EXPECT_STREQ(e.what(), "Cannot open clipboard");
    }
  }
}

TEST(HTMLClipboardText, HeaderOffsetsPointAtTheFragmentAndTheEnd) {
  auto field = [](const std::string& text, const std::string& name) {
    const size_t at = text.find(name + ":");
    return std::stoul(text.substr(at + name.size() + 1, text.find('\r', at) - at - name.size() - 1));
  };
  for (const size_t size : {size_t{0}, size_t{12}, size_t{999000}, size_t{1000000}}) {
    const std::string fragment(size, 'a');
    const std::string text = BuildHTMLClipboardText(fragment);
    SCOPED_TRACE(size);
    EXPECT_EQ(text.rfind("Version:0.9\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:", 0), 0u);
    EXPECT_EQ(field(text, "EndFragment"), text.size());
    EXPECT_EQ(text.substr(field(text, "StartFragment"), size), fragment);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    if (size < 1000) {
      EXPECT_EQ(field(text, "StartFragment"), 81u);
    }
  }
}

TEST_F(MarkupExport, QNXMLFileReadsBackIntoTheSameTree) {
  const fs::path sketch = filetargets::DataDir() / "markup" / "qnxml_company.sketch";
  const std::string file = (Out / "contacts.qnxml").string();
  TMarkupCase c;
  RunCase(sketch, file, true, c);
  const std::string first = ostest::ReadFile(file);
  // The same tree again gives the same handles, hence the same file.
  RunExporter(new TExportPluginWrapper(std::make_unique<TQNXMLExportPlugin>()), c.Qnxml.get(), c, false);
  EXPECT_EQ(ostest::ReadFile(file), first);

  std::unique_ptr<TElement> root = ParseXMLString(first, 0);
  TTovaContactTree loaded;
  LoadQNXMLContacts(*root, loaded);
  ASSERT_EQ(loaded.Count(), 4);
  EXPECT_EQ(loaded.GetContact(1)->Parent, loaded.GetContact(0));
  EXPECT_EQ(loaded.GetContact(2)->Parent, loaded.GetContact(0));
  EXPECT_EQ(loaded.GetContact(3)->Parent, nullptr);
  TElement again("Contacts");
  std::vector<TTovaContact*> ordered;
  loaded.GetOrderedList(ordered);
  for (TTovaContact* record : ordered) again.AppendChild(RenderTovaContactQNXML(*record, TQNXMLRenderOptions()));
  EXPECT_EQ(RenderQNXMLFileText(again), first);
}

TEST_F(MarkupExport, CancelledQNXMLExportLeavesTheOldFile) {
  const std::string file = (Out / "old.qnxml").string();
  ostest::WriteFile(file, "old content");
  TMarkupCase c;
  RunCase(filetargets::DataDir() / "markup" / "qnxml_cancelled.sketch", file, true, c);
  EXPECT_EQ(ostest::ReadFile(file), "old content");
  EXPECT_EQ(c.Tree.GetContact(1)->Handle, "2") << "the handles stay on the records";
}

}  // namespace
