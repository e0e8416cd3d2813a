/*
 * Turns the exporter's calls about companies and people into BigBiller XML documents and either
 * posts each one over HTTP(S) or writes it as a numbered file in a local folder. BeginExport
 * builds the file prefix from the source name and a local time stamp, picks the destination and
 * clears all pending state. Between the Begin and End calls the setters fill the current
 * TBigBillerExportRecord: person fields only in person mode, company fields only outside it.
 * EndPerson turns its record into a PERSON element under FPeople. EndCompany wraps the pending
 * people in a COMPANY, and EndPeople files people who have no company; each of these then builds
 * one document with a header and delivers it.
 */
#include "exporter/targets/web/Tova_BigBiller.h"

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "components/base/process/kvrReplyText.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanPhoneTypes.h"
#include "components/lexicons/zanFoldToAscii.h"
#include "components/records/kvrNameOps.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/targets/web/Tova_ProxyHelper.h"
#include "platform/classes.h"
#include "platform/fileutils.h"
#include "platform/replacefile.h"
#include "platform/stream.h"

namespace bigbiller_detail {

// A child with the cleaned text; empty ones go when the records are emptied out.
void AddValue(TElement* Parent, std::string_view Name, std::string_view Value) {
  // Every record value passes through CleanBigBillerText, so control characters other than TAB
  // become spaces and the text is folded to ASCII before it becomes an element.
  Parent->AddElement(Name, CleanBigBillerText(Value));
}

// An index outside the list gives an empty string, so parallel lists of different lengths still
// render. With three LINE1 entries and two CITY entries, the third ADDRESS gets an empty CITY
// child.
std::string At(const std::vector<std::string>& List, int32_t Index) {
  return Index >= 0 && static_cast<size_t>(Index) < List.size() ? List[static_cast<size_t>(Index)] : std::string();
}

// AddressCount and PhoneCount decide how many ADDRESS and PHONE elements are written, not the
// sizes of the lists. Every entry of Emails becomes its own EMAIL child.
void AddContactDetails(TElement* Parent, const TExportRecord1& R) {
  for (int32_t i = 0; i < R.AddressCount; ++i) {
    TElement* address = Parent->AddElement("ADDRESS");
    AddValue(address, "LINE1", At(R.AddressLine1, i));
    AddValue(address, "LINE2", At(R.AddressLine2, i));
    AddValue(address, "CITY", At(R.AddressCity, i));
    AddValue(address, "STATE", At(R.AddressState, i));
    AddValue(address, "ZIP", At(R.AddressZip, i));
    AddValue(address, "COUNTRY", At(R.AddressCountry, i));
  }
  for (const std::string& email : R.Emails) AddValue(Parent, "EMAIL", email);
  for (int32_t i = 0; i < R.PhoneCount; ++i) {
    TElement* phone = Parent->AddElement("PHONE");
    AddValue(phone, "BASE", At(R.PhoneNumbers, i));
    AddValue(phone, "EXTENSION", At(R.PhoneExtensions, i));
    AddValue(phone, "TYPE", At(R.PhoneKinds, i));
  }
}

// The tree's lines without the indentation (every line starts with its tag after the TABs).
void AddLines(TStringList& Lines, const TElement& Element) {
  TStringList rendered;
  Element.RenderToStrings(rendered, 0);
  for (int i = 0; i < rendered.Count(); ++i) {
    const std::string& line = rendered.Strings(i);
    // find_first_not_of returns npos for an empty or all-TAB line; std::min caps it at the size,
    // so substr gives an empty string instead of throwing out_of_range.
    Lines.Add(line.substr(std::min(line.find_first_not_of('\t'), line.size())));
  }
}

// A new header is built for each document, and its values are not cleaned. DeliverDocument masks
// the local copy by searching for exactly "<PASS>" + encoded password + "</PASS>", so it relies on
// the PASS element rendering that way on one line.
std::string HeaderLines(const std::string& Source, const std::string& User, const std::string& Pass) {
  TElement header("HEADER");
  header.AddElement("FILE_TYPE", "XELT2BigBiller");
  header.AddElement("FILE_VERSION", "1.0");
  header.AddElement("SOURCE", Source);
  TElement* params = header.AddElement("PARAMS");
  params->AddElement("USER", User);
  params->AddElement("PASS", Pass);
  TStringList lines;
  AddLines(lines, header);
  std::string text;
  for (int i = 0; i < lines.Count(); ++i) text += lines.Strings(i) + "\r\n";
  return text;
}

}  // namespace bigbiller_detail

namespace bbd = bigbiller_detail;

// ---- Settings ---------------------------------------------------------------------------------

void TBigBillerExportConfiguration::CreateProperties() {
  CreateProperty(U, "U");
  CreateProperty(P, "P");
}

// A source of the same type copies U's value and hands P to P's own Assign, then returns without
// calling the base Assign. Any other source is left to the base class.
void TBigBillerExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TBigBillerExportConfiguration*>(Source)) {
    U->Value = other->U->Value;
    P->Assign(other->P);
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

// Relaxed only asks that the password is remembered; the strict check also needs a user name that
// is not blank. With Remember set and U empty, the relaxed check passes and the strict one fails.
bool TBigBillerExportConfiguration::IsComplete(bool Relaxed) const {
  if (Relaxed) return P->Remember;
  return P->Remember && IsNotBlank(U->Value);
}

// ---- Uploaders --------------------------------------------------------------------------------

void TBigBillerUploader::Setup(bool) {}

void TBigBillerIndyUploader::Setup(bool Secure) {
  (void)Secure;  // the HTTP platform checks certificates on every https request
  // Replacing the whole request first means only the current proxy settings apply, not those of an
  // earlier Setup.
  FRequest = http::Request();
  ApplyProxySettings(FRequest.Proxy);
}

void TBigBillerIndyUploader::Upload(const std::string& URL, const std::string& Text, std::string& Reply) {
  // Works on a copy, so FRequest stays a template without a URL. Status and status line are stored
  // before the Ok check; DeliverDocument quotes them when a successful reply is not "OK".
  http::Request request = FRequest;
  request.Url = URL;
  http::Response response = http::PostXml(request, Text, "text/xml");
  ReplyStatus = response.Status;
  ReplyStatusLine = response.StatusLine;
  if (!response.Ok()) throw ETovaConnector(response.ErrorText);
  Reply = response.Body;
}

// ---- Texts ------------------------------------------------------------------------------------

std::string FormatBigBillerStamp(std::chrono::system_clock::time_point Time) {
  // Uses the machine's local time and gives fourteen zero-padded digits: four for the year, then
  // two each for month, day, hour, minute and second.
  const std::time_t t = std::chrono::system_clock::to_time_t(Time);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.4d%.2d%.2d%.2d%.2d%.2d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return stamp;
}

// Each ".." pair becomes a single "_", and each slash, backslash, control byte or DEL becomes "_".
// Other bytes, including UTF-8 bytes, pass unchanged, so the result is never longer than the
// input. Example: "a/../b" becomes "a___b", and "..." becomes "_.".
std::string BigBillerFileNamePart(std::string_view SourceName) {
  std::string out;
  out.reserve(SourceName.size());
  for (size_t i = 0; i < SourceName.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(SourceName[i]);
    if (c == '.' && i + 1 < SourceName.size() && SourceName[i + 1] == '.') {
      out += '_';
      ++i;
    } else if (c == '/' || c == '\\' || c < 32 || c == 127) {
      out += '_';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string CleanBigBillerText(std::string_view Text) {
  std::string spaced(Text);
  for (char& c : spaced)
    if (static_cast<unsigned char>(c) < 32 && c != '\t') c = ' ';
  std::string folded;
  FoldToAscii(spaced, false, folded);
  return folded;
}

// ---- Connector --------------------------------------------------------------------------------

TBigBillerExportConnector::TBigBillerExportConnector() = default;
TBigBillerExportConnector::~TBigBillerExportConnector() = default;

// A configuration of any other type is refused through RaiseInvalidSettingsType before any field
// is read.
void TBigBillerExportConnector::SetConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TBigBillerExportConfiguration*>(Configuration);
  if (!config) RaiseInvalidSettingsType();
  UserName = config->U->Value;
  Password = config->P->Password;
}

// An override from the advanced settings wins. Only when it is blank after trimming is the https
// vendor address for BigBillerImportHostKey used.
void TBigBillerExportConnector::SetUpDestination() {
  std::string text;
  AdvBigBillerOverridesURL(text);
  text = Trim(text);
  if (text.empty()) text = "https://" + RequireVendorAddress(BigBillerImportHostKey) + BigBillerImportPath;
  Uploader.reset();
  // "local:" is matched without regard to case. The rest is trimmed and given a trailing delimiter
  // so file names can be appended. Uploader stays null in this mode, and DeliverDocument uses it
  // only outside local mode.
  if (StartsWithText("local:", text, false)) {
    Mode = bbmLocal;
    Destination = fileutils::IncludeTrailingPathDelimiter(Trim(std::string_view(text).substr(6)));
    if (!fileutils::DirectoryExists(Destination)) {
      // errno is cleared first, so a failure that sets no errno reports the fixed text instead of
      // a stale error.
      errno = 0;
      if (!fileutils::ForceDirectories(Destination)) {
        const int error = errno;
        const std::string reason = error ? std::strerror(error) : "The folder could not be created";
        throw ETovaConnector("Invalid local path supplied in BigBiller.ini\r(" + reason + ")");
      }
    }
    return;
  }
  Mode = StartsWithText("https:", text, false) ? bbmHttps : bbmHttp;
  text = RemovePrefix("http:", text, false);
  text = RemovePrefix("https:", text, false);
  text = RemovePrefix("//", text, false);
  Destination = (Mode == bbmHttps ? "https://" : "http://") + text;
  Uploader = std::make_unique<TBigBillerIndyUploader>();
  Uploader->Setup(Mode == bbmHttps);
}

void TBigBillerExportConnector::DeliverDocument(const std::string& Text) {
  // The counter goes up before delivery, so a failed delivery still uses up its number. Local
  // files are named FilePrefix-1.xml, FilePrefix-2.xml and so on.
  const int32_t n = ++DocumentCounter;
  if (Mode == bbmLocal) {
    // The saved copy carries the password as asterisks; the header comes first, so the first
    // PASS element is the header's.
    std::string copy = Text;
    // Only the first match is masked, with as many asterisks as the raw password has characters,
    // whatever its encoded length.
    const std::string shown = "<PASS>" + EncodeXMLText(Password) + "</PASS>";
    const size_t at = copy.find(shown);
    if (at != std::string::npos) copy.replace(at, shown.size(), "<PASS>" + std::string(Password.size(), '*') + "</PASS>");
    const std::string fileName = Destination + FilePrefix + "-" + std::to_string(n) + ".xml";
    if (!fileutils::ReplaceFileContent(fileutils::ToSystemName(fileName), copy))
      throw EFCreateError("Cannot create file \"" + fileName + "\"");
  } else {
    std::string reply;
    Uploader->Upload(Destination, Text, reply);
    // Success is a reply that equals "OK" once trimmed and upper-cased, so "ok\r\n" is accepted.
    if (UpperCase(Trim(reply)) != "OK") {
      // The service refuses in a line of text; a page (HTML, XML) is no word of it.
      if (StartsWithText("<", TrimView(reply), false))
        throw ETovaConnector(UnexpectedReplyMessage(Uploader->ReplyStatus, Uploader->ReplyStatusLine, reply));
      // Any other plain text is taken as the service's own refusal and becomes the message as it
      // stands.
      throw ETovaConnector(reply);
    }
  }
  // Reached only after a successful delivery, because every failure above throws.
  FUndeliveredPeople = 0;
}

// Creates the record for the current mode on first use. Person and company data are kept in
// separate records, so a person's fields never overwrite the company's.
TExportRecord1& TBigBillerExportConnector::Current() {
  std::unique_ptr<TBigBillerExportRecord>& record = FPersonMode ? FPerson : FCompany;
  if (!record) record = std::make_unique<TBigBillerExportRecord>();
  return *record;
}

void TBigBillerExportConnector::FreeRecords() {
  FCompany.reset();
  FPerson.reset();
}

// FPeople and FRecords are dropped, so elements left over from an export that ended in an
// exception are not sent with this one. SetUpDestination can throw before the counters are reset.
void TBigBillerExportConnector::BeginExport() {
  FPersonMode = false;
  FIndividuals = false;
  FilePrefix = BigBillerFileNamePart(SourceName) + FormatBigBillerStamp(TargetNow());
  SetUpDestination();
  DocumentCounter = 0;
  FUndeliveredPeople = 0;
  FPeople.reset();
  FRecords.reset();
  FreeRecords();
}

// Only the uploader is released; Mode and Destination remain until the next BeginExport sets them
// again.
void TBigBillerExportConnector::EndExport() { Uploader.reset(); }

// Frees both records, so a person record left unfinished is dropped along with the earlier company
// record.
void TBigBillerExportConnector::BeginCompany() {
  FPersonMode = false;
  FreeRecords();
}

// Only the person record is reset; the company record stays so EndCompany can still read it after
// its people.
void TBigBillerExportConnector::BeginPerson() {
  FPersonMode = true;
  FPerson.reset();
}

void TBigBillerExportConnector::EndPerson() {
  // FPersonMode is still true here, so Current() returns the person record. The mode is switched
  // back only at the end.
  const TExportRecord1& r = Current();
  auto person = std::make_unique<TElement>("PERSON");
  TElement* name = person->AddElement("NAME");
  bbd::AddValue(name, "PREFIX", r.NamePrefix);
  bbd::AddValue(name, "FIRST", r.FirstName);
  bbd::AddValue(name, "MIDDLE", r.MiddleName);
  bbd::AddValue(name, "LAST", r.LastName);
  bbd::AddValue(name, "SUFFIX", r.NameSuffix);
  bbd::AddValue(person.get(), "JOB_TITLE", r.JobTitle);
  bbd::AddValue(person.get(), "DEPARTMENT", r.Department);
  bbd::AddContactDetails(person.get(), r);
  bbd::AddValue(person.get(), "WEBSITE", r.Website);
  bbd::AddValue(person.get(), "NOTES", r.Notes);
  bbd::AddValue(person.get(), "BIOGRAPHY", r.Biography);
  // The container is created with the first pending person, and its tag follows FIndividuals at
  // that moment.
  if (!FPeople) FPeople = std::make_unique<TElement>(FIndividuals ? "INDIVIDUALS" : "PEOPLE");
  FPeople->AppendChild(std::move(person));
  ++FUndeliveredPeople;
  FPersonMode = false;
  FPerson.reset();
}

void TBigBillerExportConnector::AddToRecords(std::unique_ptr<TElement> Element) {
  if (!FRecords) FRecords = std::make_unique<TElement>("RECORDS");
  FRecords->AppendChild(std::move(Element));
}

void TBigBillerExportConnector::EndCompany() {
  FPersonMode = false;
  // FPersonMode is cleared first so Current() returns the company record and not a person's.
  const TExportRecord1& r = Current();
  auto company = std::make_unique<TElement>("COMPANY");
  bbd::AddValue(company.get(), "NAME", r.CompanyName);
  bbd::AddContactDetails(company.get(), r);
  bbd::AddValue(company.get(), "WEBSITE", r.Website);
  bbd::AddValue(company.get(), "NOTES", r.Notes);
  bbd::AddValue(company.get(), "SIC_CODE", r.SICCode);
  // The people gathered since the last delivery become the company's children. Moving them leaves
  // FPeople null, so each company goes out as a document of its own.
  if (FPeople) company->AppendChild(std::move(FPeople));
  AddToRecords(std::move(company));
  FreeRecords();
  AssembleAndDeliver();
}

void TBigBillerExportConnector::EndPeople() {
  // People without a company are delivered only if at least one was added since the last delivery.
  if (!FPeople) return;
  AddToRecords(std::move(FPeople));
  AssembleAndDeliver();
}

void TBigBillerExportConnector::AssembleAndDeliver() {
  if (!FRecords) return;
  // FRecords is moved out first, so it is null even when delivery throws. The text is the XML
  // declaration, CONTENT, the header, the record lines and the closing tag, each line ending in
  // CRLF.
  std::unique_ptr<TElement> records = std::move(FRecords);
  records->RemoveEmptyChildren();
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<CONTENT>\r\n";
  text += bbd::HeaderLines(SourceName, UserName, Password);
  TStringList lines;
  bbd::AddLines(lines, *records);
  for (int i = 0; i < lines.Count(); ++i) text += lines.Strings(i) + "\r\n";
  text += "</CONTENT>\r\n";
  DeliverDocument(text);
}

void TBigBillerExportConnector::SetFullName(std::string_view Value) {
  std::string pre, first, middle, last, suffix;
  // Only the non-empty parts are set, so a part the split leaves empty keeps its earlier value.
  // Outside person mode each of these setters ignores the value.
  SplitPersonNameWithSuffix(Value, pre, first, middle, last, suffix);
  if (!pre.empty()) SetNamePrefix(pre);
  if (!first.empty()) SetFirstName(first);
  if (!middle.empty()) SetMiddleName(middle);
  if (!last.empty()) SetLastName(last);
  if (!suffix.empty()) SetNameSuffix(suffix);
}

void TBigBillerExportConnector::SetNamePrefix(std::string_view Value) {
  if (FPersonMode) Current().NamePrefix = Value;
}
void TBigBillerExportConnector::SetFirstName(std::string_view Value) {
  if (FPersonMode) Current().FirstName = Value;
}
void TBigBillerExportConnector::SetMiddleName(std::string_view Value) {
  if (FPersonMode) Current().MiddleName = Value;
}
void TBigBillerExportConnector::SetLastName(std::string_view Value) {
  if (FPersonMode) Current().LastName = Value;
}
void TBigBillerExportConnector::SetNameSuffix(std::string_view Value) {
  if (FPersonMode) Current().NameSuffix = Value;
}
void TBigBillerExportConnector::SetCompanyName(std::string_view Value) {
  if (!FPersonMode) Current().CompanyName = Value;
}
void TBigBillerExportConnector::SetTitle(std::string_view Value) {
  if (FPersonMode) Current().JobTitle = Value;
}
void TBigBillerExportConnector::SetDepartment(std::string_view Value) {
  if (FPersonMode) Current().Department = Value;
}
void TBigBillerExportConnector::SetSIC(std::string_view Value) {
  if (!FPersonMode) Current().SICCode = Value;
}

void TBigBillerExportConnector::AddEmail(int32_t Index, std::string_view Value) {
  // Negative indexes are ignored; EnsureEmail(Index) is called before writing at that index.
  if (Index < 0) return;
  TExportRecord1& r = Current();
  r.EnsureEmail(Index);
  r.Emails[static_cast<size_t>(Index)] = Value;
}

void TBigBillerExportConnector::SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) {
  if (Index < 0) return;
  TExportRecord1& r = Current();
  r.EnsureAddress(Index);
  r.AddressLine1[static_cast<size_t>(Index)] = Line1;
  r.AddressLine2[static_cast<size_t>(Index)] = Line2;
}

void TBigBillerExportConnector::SetAddressCity(int32_t Index, std::string_view Value) {
  if (Index < 0) return;
  Current().EnsureAddress(Index);
  Current().AddressCity[static_cast<size_t>(Index)] = Value;
}
void TBigBillerExportConnector::SetAddressState(int32_t Index, std::string_view Value) {
  if (Index < 0) return;
  Current().EnsureAddress(Index);
  Current().AddressState[static_cast<size_t>(Index)] = Value;
}
void TBigBillerExportConnector::SetAddressZip(int32_t Index, std::string_view Value) {
  if (Index < 0) return;
  Current().EnsureAddress(Index);
  Current().AddressZip[static_cast<size_t>(Index)] = Value;
}
void TBigBillerExportConnector::SetAddressCountry(int32_t Index, std::string_view Value) {
  if (Index < 0) return;
  Current().EnsureAddress(Index);
  Current().AddressCountry[static_cast<size_t>(Index)] = Value;
}

void TBigBillerExportConnector::AddPhone(int32_t PhoneType, std::string_view Base, std::string_view Extension) {
  // Unlike the name setters, this does not check the mode, so it adds to whichever record is
  // current. "Main" is passed as the fallback type name.
  Current().AddPhone(Base, Extension, PhoneTypeNameOr(PhoneType, "Main"));
}

// These three setters also apply in either mode. EndCompany writes no BIOGRAPHY, so a biography
// set on a company is not exported.
void TBigBillerExportConnector::SetWebsite(std::string_view Value) { Current().Website = Value; }
void TBigBillerExportConnector::SetNotes(std::string_view Value) { Current().Notes = Value; }
void TBigBillerExportConnector::SetBiography(std::string_view Value) { Current().Biography = Value; }
