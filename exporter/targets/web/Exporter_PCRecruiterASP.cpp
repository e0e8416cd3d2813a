/*
 * Builds all companies and people of one export into a single import request for the PCRecruiter
 * xmlio service and posts it. BeginExport reads the settings, parses the URL, verifies the login
 * and builds the contact list. ExportRecords then walks that list, filling one RECORDS tree in
 * which each company holds its people, and renders and posts it after the header. FPosition,
 * FStopped and the two counters are shared by the walk, so a user stop anywhere ends it and
 * nothing is posted. The debug report, when on, keeps the header with its password hidden, the
 * body and the reply as files under one timestamped prefix.
 */
#include "exporter/targets/web/Exporter_PCRecruiterASP.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "components/base/codecs/zanStreamUtils.h"
#include "components/base/process/kvrReplyText.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanPhoneTypes.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/targets/web/Tova_PCRASP.h"
#include "platform/fileutils.h"

namespace pcrasp_export {

// Cap on the batch description in the header; BuildImportHeader cuts it with substr, so the limit
// counts bytes.
constexpr size_t kDescriptionLimit = 255;

// Every line is followed by CR LF, the last one too: {"a","b"} gives "a\r\nb\r\n", and an empty
// list gives an empty string.
std::string JoinLines(const TStringList& Lines) {
  std::string text;
  for (int i = 0; i < Lines.Count(); ++i) {
    text += Lines.Strings(i);
    text += "\r\n";
  }
  return text;
}

// The text between Start and End markers of the block, found in its upper-cased copy; false
// when either is missing.
bool TextBetween(const std::string& Block, const std::string& Upper, const char* Start, const char* End,
                 std::string& Text) {
  // Offsets found in Upper are used on Block, so Upper must have Block's length and layout. For
  // Block "<Code>0</Code>": start 0, from 6, end 7, Text "0".
  const size_t start = Upper.find(Start);
  if (start == std::string::npos) return false;
  const size_t from = start + std::strlen(Start);
  // The end marker is searched only after the start marker, so an end marker that comes first does
  // not count.
  const size_t end = Upper.find(End, from);
  if (end == std::string::npos) return false;
  Text = Block.substr(from, end - from);
  return true;
}

// One ADDRESS per address; parts that are empty after cleaning are left out, and an address whose
// parts are all empty still leaves an empty ADDRESS.
void AddAddresses(TElement& Record, IXELT1Adapter_Contact* Contact) {
  ForEachAdapterAddress(Contact, [&](IXELT1Adapter_Address* address) {
    TElement* a = Record.AddElement("ADDRESS");
    AddPCRValueElement(*a, "LINE1", address->Get_Line1());
    AddPCRValueElement(*a, "LINE2", address->Get_Line2());
    AddPCRValueElement(*a, "CITY", address->Get_City());
    AddPCRValueElement(*a, "STATE", address->Get_State());
    AddPCRValueElement(*a, "ZIP", address->Get_Zip());
    AddPCRValueElement(*a, "COUNTRY", address->Get_Country());
  });
}

// Each address becomes its own EMAIL sibling directly under the record, with no wrapping element.
void AddEmails(TElement& Record, IXELT1Adapter_Contact* Contact) {
  ForEachAdapterEmail(Contact,
                      [&](IXELT1Adapter_Email* email) { AddPCRValueElement(Record, "EMAIL", email->Get_Text()); });
}

// One PHONE per phone; a kind without a name is written as the TYPE "Main".
void AddPhones(TElement& Record, IXELT1Adapter_Contact* Contact) {
  ForEachAdapterPhone(Contact, [&](IXELT1Adapter_Phone* phone) {
    TElement* p = Record.AddElement("PHONE");
    AddPCRValueElement(*p, "BASE", phone->Get_Base());
    AddPCRValueElement(*p, "EXTENSION", phone->Get_Extension());
    AddPCRValueElement(*p, "TYPE", PCRPhoneTypeText(phone->Get_PhoneType()));
  });
}

// The tail shared by company and person records, written after their other elements.
void AddCommonFields(TElement& Record, IXELT1Adapter_Contact* Contact) {
  AddPCRValueElement(Record, "WEBSITE", Contact->Get_Website());
  AddPCRValueElement(Record, "NOTES", Contact->Get_Notes());
  AddPCRValueElement(Record, "CONTEXT", Contact->Get_Context());
  AddPCRValueElement(Record, "SOURCE_URL", Contact->Get_SourceURL());
}

}  // namespace pcrasp_export

// ---- Texts of the request ---------------------------------------------------------------------

void AddPCRValueElement(TElement& Parent, const char* Name, const std::string& Value) {
  // Bytes below 32 other than TAB become blanks; the unsigned cast keeps bytes of 128 and above
  // out of that test. "  Line\r\nTwo " becomes "Line  Two".
  std::string text = Value;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 && c != '\t') c = ' ';
  text = Trim(text);
  if (!text.empty()) Parent.AddElement(Name, text);
}

std::string PCRPhoneTypeText(int32_t Kind) { return PhoneTypeNameOr(Kind, "Main"); }

void RenderPCRLines(const TElement& Root, TStringList& Lines) {
  TStringList indented;
  // Rendered from depth 0, so the root's own lines have no TABs and deeper ones get one TAB per
  // level.
  Root.RenderToStrings(indented, 0);
  // The writer indents by depth; the request has no indentation, and every line starts with
  // its tag, so only the TABs in front go.
  for (int i = 0; i < indented.Count(); ++i) {
    const std::string& line = indented.Strings(i);
    const size_t first = line.find_first_not_of('\t');
    // A line made only of TABs is kept as an empty line.
    Lines.Add(first == std::string::npos ? std::string() : line.substr(first));
  }
}

// ---- The exporter -------------------------------------------------------------------------------

TPCRecruiterASPExporter::TPCRecruiterASPExporter() = default;
TPCRecruiterASPExporter::~TPCRecruiterASPExporter() = default;

void TPCRecruiterASPExporter::RaiseExportError(const std::string& Text) {
  // Every export error carries this prefix; the function never returns.
  throw ETovaConnector("Error exporting to PCRecruiter ASP:\r\n" + Text);
}

void TPCRecruiterASPExporter::BeginExport() {
  // Order matters: the base first, then the settings, then the counters. They are reset to 0 here,
  // so an export that fails later reports none.
  TXELT1_ExporterBase::BeginExport();
  FConfig = dynamic_cast<TPCRASPConfiguration*>(TargetConfiguration);
  if (!FConfig) RaiseInvalidSettingsType();
  CompaniesExported = 0;
  PeopleExported = 0;
  // Runs before any network call, so answering No to its question stops the export before the
  // login.
  PrepareDebugReport();
  URL = FConfig->URL->Value;
  DatabaseName = FConfig->SelectedDatabase->Value;
  UserName = FConfig->U->Value;
  Password = FConfig->P->Password;
  BatchDescription = FConfig->BatchDescription->Value;
  // Fills XmlioURL and UID, which the qualified database name and every post need.
  if (!ParsePCRASPURL(URL, XmlioURL, UID)) RaiseExportError("Invalid URL: " + URL);
  QualifiedDatabaseName = QualifyPCRDatabaseName(UID, DatabaseName);
  VerifyPCRLogin(URL, DatabaseName, UserName, Password);
  ContactList = std::make_unique<TMidContactList>();
  // Set before Build so that each node the list creates is a TPCRContactNode.
  ContactList->NodeClass = &CreateMidContactNodeOf<TPCRContactNode>;
  ContactList->Build(AdapterList.Get());
  // The prefix is taken once, so the header, body and response files of one export share it.
  if (DebugReport) MakeDebugFilePrefix();
}

void TPCRecruiterASPExporter::PrepareDebugReport() {
  // The report stays off unless the advanced setting names a folder that exists or can be created.
  DebugReport = false;
  DebugFolder.clear();
  std::string folder;
  if (!AdvPCRecruiterASPDebugLogFolder(folder) || folder.empty()) return;
  folder = fileutils::IncludeTrailingPathDelimiter(folder);
  // Cleared so that a failure is reported with its own errno, not an earlier one.
  errno = 0;
  if (fileutils::ForceDirectories(folder)) {
    DebugReport = true;
    DebugFolder = folder;
    return;
  }
  const std::string error = errno ? std::strerror(errno) : "The folder could not be created";
  const std::string question =
      "Debug report for PCR ASP is enabled in XELT advanced config, but there was an error while creating the "
      "directory:\r\n\r\nDirectory: " + folder + "\r\nError: " + error +
      "\r\n\r\nProceed with export anyway, without the report?";
  // No ends the export with EAbort; Yes goes on with DebugReport left false.
  if (!AskYesNo(std::string(), question, TQuestionIcon::Error)) throw EAbort();
}

void TPCRecruiterASPExporter::MakeDebugFilePrefix() {
  // The fields are not zero-padded: the time 9:05:07 gives "957".
  const std::time_t t = std::chrono::system_clock::to_time_t(TargetNow());
  std::tm local{};
  localtime_r(&t, &local);
  DebugFilePrefix = DebugFolder + "KV2PCR_" + std::to_string(local.tm_year + 1900) + "-" +
                    std::to_string(local.tm_mon + 1) + "-" + std::to_string(local.tm_mday) + "_" +
                    std::to_string(local.tm_hour) + std::to_string(local.tm_min) + std::to_string(local.tm_sec) + "_";
}

void TPCRecruiterASPExporter::SaveDebugFile(const TStringList& Lines, const std::string& FileName) {
  // Does nothing while the report is off, so callers need no check of their own.
  if (!DebugReport) return;
  // Through a temporary file beside it, renamed into place.
  WriteStringToFile(DebugFilePrefix + FileName, pcrasp_export::JoinLines(Lines));
}

// Called twice: once with the real password for the post, and once with PCRHiddenPassword for the
// report file.
void TPCRecruiterASPExporter::BuildImportHeader(TStringList& Lines, const std::string& HeaderPassword) {
  TElement meta("meta");
  TElement* auth = meta.AddElement("auth");
  auth->AddElement("user", UserName);
  auth->AddElement("pass", HeaderPassword);
  auth->AddElement("database", QualifiedDatabaseName);
  TElement* content = meta.AddElement("content");
  // The description element is left out when it is empty.
  if (!BatchDescription.empty()) content->AddElement("description", BatchDescription.substr(0, pcrasp_export::kDescriptionLimit));
  content->AddElement("format", "velmora");
  content->AddElement("action", "import");
  RenderPCRLines(meta, Lines);
}

void TPCRecruiterASPExporter::Export() {
  if (DebugReport)
    ShowInformationBox("NOTE:\r\nThe debug report for PCR ASP is enabled in XELT advanced config.\r\n\r\nThe "
                       "request and the response of this export will be saved in:\r\n" + DebugFolder);
  ExportRecords();
}

bool TPCRecruiterASPExporter::RecordWritten() {
  // FPosition counts companies and people together. Once FStopped is set it stays set until the
  // next ExportRecords.
  DoProgress(++FPosition, ProgressKindRecords);
  if (!CheckContinue()) FStopped = true;
  return !FStopped;
}

void TPCRecruiterASPExporter::WritePeople(TElement& Company, const std::vector<TMidContactNode*>& People) {
  TElement* people = Company.AddElement("PEOPLE");
  // A person is added to the tree and counted before the continue query, so a stop right after
  // still leaves it in the tree; the caller checks FStopped.
  for (TMidContactNode* node : People) {
    WritePerson(*people->AddElement("PERSON"), *node);
    ++FPeople;
    if (!RecordWritten()) return;
  }
}

void TPCRecruiterASPExporter::ExportRecords() {
  // Stage 1 builds the whole RECORDS tree in memory; stage 2 renders and posts it.
  DoStage(1, true);
  FPosition = 0;
  FCompanies = 0;
  FPeople = 0;
  FStopped = false;
  TStringList header;
  BuildImportHeader(header, Password);
  if (DebugReport) {
    TStringList shown;
    BuildImportHeader(shown, PCRHiddenPassword);
    SaveDebugFile(shown, "header.xml");
  }

  TElement records("RECORDS");
  if (ContactList) {
    for (TMidContactNode* node : ContactList->Companies) {
      TElement* company = records.AddElement("COMPANY");
      WriteCompany(*company, *node);
      ++FCompanies;
      // A stop right after a company leaves it without its people; the check below then ends the
      // export without a post.
      if (!RecordWritten()) break;
      if (node->Children && !node->Children->empty()) {
        WritePeople(*company, *node->Children);
        if (FStopped) break;
      }
    }
    // The "Individuals" company is added only when there are standalone people and the user has
    // not stopped. It is not counted in FCompanies.
    if (!FStopped && !ContactList->StandalonePeople.empty()) {
      TElement* individuals = records.AddElement("COMPANY");
      individuals->AddElement("NAME", "Individuals");
      WritePeople(*individuals, ContactList->StandalonePeople);
    }
  }
  // A stop, or a No at this last query, returns without posting; both exported counts stay 0.
  if (FStopped || !CheckContinue()) return;

  DoStage(2, true);
  TStringList body;
  RenderPCRLines(records, body);
  SaveDebugFile(body, "body.xml");
  // PostImport throws unless the service returns code 0, so on failure the counts below are never
  // set.
  PostImport(header, body);
  // Counted only now that the service took the records.
  CompaniesExported = FCompanies;
  PeopleExported = FPeople;
}

void TPCRecruiterASPExporter::WriteCompany(TElement& Company, TMidContactNode& Node) {
  using namespace pcrasp_export;
  IXELT1Adapter_Contact* c = Node.Contact.Get();
  AddPCRValueElement(Company, "NAME", c->Get_CompanyName());
  AddAddresses(Company, c);
  // A company's first EMAIL is its web address.
  AddPCRValueElement(Company, "EMAIL", c->Get_Website());
  AddEmails(Company, c);
  AddPhones(Company, c);
  AddPCRValueElement(Company, "SIC_CODE", c->Get_SIC());
  AddCommonFields(Company, c);
}

// NAME is always added, even when each of its parts is empty.
void TPCRecruiterASPExporter::WritePerson(TElement& Person, TMidContactNode& Node) {
  using namespace pcrasp_export;
  IXELT1Adapter_Contact* p = Node.Contact.Get();
  TElement* name = Person.AddElement("NAME");
  AddPCRValueElement(*name, "PREFIX", p->Get_NamePrefix());
  AddPCRValueElement(*name, "FIRST", p->Get_FirstName());
  AddPCRValueElement(*name, "MIDDLE", p->Get_MiddleName());
  AddPCRValueElement(*name, "LAST", p->Get_LastName());
  AddPCRValueElement(*name, "SUFFIX", p->Get_NameSuffix());
  AddPCRValueElement(Person, "JOB_TITLE", p->Get_Title());
  AddPCRValueElement(Person, "DEPARTMENT", p->Get_Department());
  AddAddresses(Person, p);
  AddEmails(Person, p);
  AddPhones(Person, p);
  AddPCRValueElement(Person, "BIOGRAPHY", p->Get_Biography());
  AddCommonFields(Person, p);
}

void TPCRecruiterASPExporter::PostImport(const TStringList& HeaderLines, const TStringList& BodyLines) {
  const std::string reply =
      PostPCRRequest(XmlioURL, pcrasp_export::JoinLines(HeaderLines) + pcrasp_export::JoinLines(BodyLines));
  if (DebugReport) {
    // The reply as lines, for its copy in the report; CR LF, LF and CR all end a line.
    TStringList lines;
    // The reply is saved before it is checked, so the report also keeps a rejected reply.
    lines.SetText(reply);
    SaveDebugFile(lines, "response.xml");
  }
  CheckImportResponse(reply);
}

void TPCRecruiterASPExporter::CheckImportResponse(const std::string& Reply) {
  using pcrasp_export::TextBetween;
  std::string block;
  // Markers are matched case-insensitively but exactly, so a tag that carries attributes is not
  // found. A reply with no RESPONSE block counts as malformed.
  if (!TextBetween(Reply, UpperCase(Reply), "<RESPONSE>", "</RESPONSE>", block))
    throw ETovaConnector(PCRMalformedResponse);
  const std::string upper = UpperCase(block);
  std::string code;
  // Only the code "0" is a success; a reply that names no code says nothing.
  if (!TextBetween(block, upper, "<CODE>", "</CODE>", code) || Trim(code).empty())
    throw ETovaConnector(PCRMalformedResponse);
  code = Trim(code);
  // The code is compared after trimming: " 0 " is a success and "00" is not. For
  // "<response><code>12</code><message>Bad db</message></response>" there is no VERBOSE, so the
  // message "Bad db" is raised.
  if (code == "0") return;
  // An empty verbose or message element says nothing: the next one speaks instead.
  std::string message;
  if (!TextBetween(block, upper, "<VERBOSE>", "</VERBOSE>", message) || IsBlank(message))
    if (!TextBetween(block, upper, "<MESSAGE>", "</MESSAGE>", message) || IsBlank(message))
      message = "Code " + code;
  // The reply is XML: its text is shown as the service meant it ("&amp;" is "&").
  throw ETovaConnector("PC Recruiter Error: " + DecodeHtmlText(message));
}

void TPCRecruiterASPExporter::Cleanup() {
  // The contact list is freed before the base cleanup.
  ContactList.reset();
  TXELT1_ExporterBase::Cleanup();
}
