/*
 * Renders contacts as vCard 2.1 text and writes them to one file or to one file per record. The
 * linear exporter drives the connector: BeginContacts opens the run, NewRecord clears the fields,
 * the setters fill them, and SaveRecord renders the card with AddCard. SaveRecord then appends the
 * card to the run's file or writes it under a name made from the card. Names stay unique within a
 * run through a case-insensitive set, and EndContacts finishes the single file.
 */
#include "exporter/targets/files/Exporter_vCard.h"

#include <cstdio>
#include <cstring>

#include "components/records/kvrNameOps.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "exporter/core/LegacyTypes.h"
#include "platform/ansicase.h"
#include "platform/fileutils.h"

// ---- TvCardExportConfiguration -----------------------------------------------------------------

void TvCardExportConfiguration::CreateProperties() {
  CreateProperty(Grouping, "Grouping");
  CreateProperty(Directory, "Directory");
  CreateProperty(Filename, "Filename");
}

// Trimming and upper-casing let " single " or "Single" choose the one-file mode; any other text
// means one file per record.
bool TvCardExportConfiguration::IsSingleFile() const { return AnsiUpperCase(Trim(Grouping->Value)) == "SINGLE"; }

bool TvCardExportConfiguration::IsComplete(bool ForReuse) const {
  if (ForReuse) return true;
  return AnsiUpperCase(Grouping->Value) != "SINGLE" && !Directory->IsBlank() &&
         fileutils::DirectoryExists(Directory->Value);
}

void TvCardExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TvCardExportConfiguration*>(Source)) {
    Grouping->Value = other->Grouping->Value;
    Directory->Value = other->Directory->Value;
    Filename->Value = other->Filename->Value;
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

// ---- helpers -----------------------------------------------------------------------------------

namespace {

bool IsVCardEscaped(unsigned char c) { return c == ';'; }

bool HasHighBytes(std::string_view Text) {
  for (const char c : Text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// "NAME:value", with the character set named when the value needs it.
std::string Property(std::string_view Name, std::string_view Value) {
  std::string line(Name);
  if (HasHighBytes(Value)) line += ";CHARSET=WINDOWS-1252";
  line += ":";
  line += Value;
  return line;
}

// A line of the card: its text and CR LF.
void AddLine(std::string& Out, std::string_view Line) {
  Out += Line;
  Out += "\r\n";
}
void AddProperty(std::string& Out, std::string_view Name, std::string_view Value) {
  Out += Name;
  if (HasHighBytes(Value)) Out += ";CHARSET=WINDOWS-1252";
  Out += ':';
  Out += Value;
  Out += "\r\n";
}
// Value's text with each ";" and "\\" escaped, then Separator when given.
void AddEscaped(std::string& Out, std::string_view Value, std::string_view Separator = {}) {
  for (const char c : Value) {
    // The semicolon that separates structured parts and the escape character itself both get a
    // backslash, so a;b\c becomes a\;b\\c.
    if (c == '\\' || IsVCardEscaped(static_cast<unsigned char>(c))) Out += '\\';
    Out += c;
  }
  Out += Separator;
}


bool BeginsWithBox(std::string_view Upper) {
  return Upper.size() >= 6 && (Upper.substr(0, 6) == "PO BOX" || Upper.substr(0, 6) == "P.O. B");
}

bool IsFileNameSeparator(unsigned char c) {
  // Control bytes and each listed character, including the dot and the blank, count as separators;
  // bytes above 127 are kept.
  return c < 32 || std::strchr("\"*/:<>?\\|. ", c) != nullptr;
}

}  // namespace

std::string FormatVCardTimestamp(std::time_t Time) {
  std::tm utc{};
  gmtime_r(&Time, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%.4d%.2d%.2dT%.2d%.2d%.2dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::string EscapeVCardValue(std::string_view Value) { return EscapeMatchingChars(Value, IsVCardEscaped, '\\'); }

bool IsPostOfficeBox(std::string_view Line) { return BeginsWithBox(AnsiUpperCase(Line)); }

std::string CleanFileNameBase(std::string_view Base) {
  std::string out;
  bool gap = false;
  for (const char c : Base) {
    if (IsFileNameSeparator(static_cast<unsigned char>(c))) {
      gap = true;
      continue;
    }
    // A gap becomes one blank only between two kept characters, so leading and trailing separators
    // vanish: "..A. B.." gives "A B".
    if (gap && !out.empty()) out += ' ';
    gap = false;
    out += c;
  }
  return out;
}

std::string EncodeVCardLabel(std::string_view Text) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < Text.size(); i++) {
    const auto b = static_cast<unsigned char>(Text[i]);
    // Only a blank or tab in the last position is encoded, because quoted-printable readers may
    // drop trailing white space; tabs elsewhere pass through.
    const bool trailingBlank = (b == ' ' || b == '\t') && i + 1 == Text.size();
    if (b == '=' || b >= 0x80 || (b < 32 && b != '\t') || b == 0x7F || trailingBlank) {
      out += '=';
      out += Hex[b >> 4];
      out += Hex[b & 15];
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

// ---- TvCardExportConnector ---------------------------------------------------------------------

TvCardExportConnector::TvCardExportConnector() = default;
TvCardExportConnector::~TvCardExportConnector() = default;

void TvCardExportConnector::SetConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TvCardExportConfiguration*>(Configuration);
  if (!config) RaiseInvalidSettingsType();
  SingleFile = config->IsSingleFile();
  OutputFile = config->Filename->Value;
  Directory = config->Directory->Value;
}

void TvCardExportConnector::Connect() { FUsedNames = std::make_unique<std::unordered_set<std::string>>(); }

void TvCardExportConnector::Disconnect() {
  FUsedNames.reset();
  // A run that did not end leaves the old file as it was.
  FRunFile.reset();
}

void TvCardExportConnector::BeginContacts() {
  // Per-record mode keeps no run file. In single-file mode a new writer is made here, and
  // SaveRecord also makes one if this step was skipped.
  FRunFile = SingleFile ? std::make_unique<TTextFileWriter>(OutputFile) : nullptr;
  if (FUsedNames) FUsedNames->clear();
  FUnnamedCount = 0;
}

void TvCardExportConnector::NewRecord() {
  FPrefix.clear();
  FFirst.clear();
  FMiddle.clear();
  FLast.clear();
  FSuffix.clear();
  FFullName.clear();
  FCompany.clear();
  FDepartment.clear();
  FTitle.clear();
  FWebsite.clear();
  FAddresses.clear();
  FPhoneLines.clear();
  FEmailLines.clear();
  // FFileNameBase is cleared too, so a record with neither a name nor a company falls back to the
  // numbered default name.
  FFileNameBase.clear();
}

void TvCardExportConnector::SetFullName(std::string_view Value) {
  FFullName = Value;
  // The split overwrites any parts set earlier, and parts set after this call overwrite the split,
  // while FN still uses the full name as given.
  SplitPersonNameWithSuffix(Value, FPrefix, FFirst, FMiddle, FLast, FSuffix);
}

TvCardExportConnector::TAddress& TvCardExportConnector::AddressAt(int32_t Index) {
  // A negative index is treated as 0. An index past the end grows the list, so skipped indexes
  // become empty addresses that still produce an ADR line.
  if (Index < 0) Index = 0;
  if (FAddresses.size() < static_cast<size_t>(Index) + 1) FAddresses.resize(static_cast<size_t>(Index) + 1);
  return FAddresses[static_cast<size_t>(Index)];
}

void TvCardExportConnector::SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) {
  TAddress& a = AddressAt(Index);
  a.Line1 = Line1;
  a.Line2 = Line2;
}
void TvCardExportConnector::SetCity(int32_t Index, std::string_view Value) { AddressAt(Index).City = Value; }
void TvCardExportConnector::SetState(int32_t Index, std::string_view Value) { AddressAt(Index).State = Value; }
void TvCardExportConnector::SetZip(int32_t Index, std::string_view Value) { AddressAt(Index).Zip = Value; }
void TvCardExportConnector::SetCountry(int32_t Index, std::string_view Value) { AddressAt(Index).Country = Value; }

// The index is not used: each call adds another EMAIL line, in call order.
void TvCardExportConnector::SetEmail(int32_t, std::string_view Address) {
  FEmailLines.push_back(Property("EMAIL;INTERNET", Address));
}

void TvCardExportConnector::AddPhone(int32_t PhoneType, std::string_view Number, std::string_view Extension) {
  const char* name = "TEL;WORK";
  switch (PhoneType) {
    case 1: name = "TEL;FAX"; break;
    case 2: name = "TEL;CELL"; break;
    case 4: name = "TEL;PAGER"; break;
    case 5: name = "TEL;MSG"; break;
    case 6: name = "TEL;HOME"; break;
    default: break;
  }
  std::string value(Number);
  // An extension travels in the same value; for example, 555-0100 with 12 gives "555-0100 ext.
  // 12".
  if (!Extension.empty()) value += " ext. " + std::string(Extension);
  FPhoneLines.push_back(Property(name, value));
}

std::string TvCardExportConnector::RenderCard() {
  std::string text;
  AddCard(text);
  return text;
}

void TvCardExportConnector::AddCard(std::string& Out) {
  // Each value is put together here first: its character set is named by what it holds.
  std::string& value = FValue;
  AddLine(Out, "BEGIN:VCARD");
  AddLine(Out, "VERSION:2.1");
  // N and FN are written only when there is a last name, and the formatted name then also becomes
  // the file name base.
  if (!FLast.empty()) {
    value.clear();
    AddEscaped(value, FLast, ";");
    AddEscaped(value, FFirst, ";");
    AddEscaped(value, FMiddle, ";");
    AddEscaped(value, FPrefix, ";");
    AddEscaped(value, FSuffix);
    AddProperty(Out, "N", value);
    const std::string formatted =
        !FFullName.empty() ? FFullName : JoinPersonName(FPrefix, FFirst, FMiddle, FLast, FSuffix);
    value.clear();
    AddEscaped(value, formatted);
    AddProperty(Out, "FN", value);
    FFileNameBase = formatted;
  }
  // With only a department the value starts with ";", giving ORG:;Sales. The company name becomes
  // the file name base only when no person name has set it.
  if (!FCompany.empty() || !FDepartment.empty()) {
    value.clear();
    AddEscaped(value, FCompany);
    if (!FDepartment.empty()) {
      value += ';';
      AddEscaped(value, FDepartment);
    }
    AddProperty(Out, "ORG", value);
    if (!FCompany.empty() && FFileNameBase.empty()) FFileNameBase = EscapeVCardValue(FCompany);
  }
  const std::string title = EscapeVCardValue(FTitle);
  if (IsNotBlank(title)) AddProperty(Out, "TITLE", title);
  for (const std::string& phone : FPhoneLines) AddLine(Out, phone);
  for (const TAddress& a : FAddresses) {
    std::string box, street, extended;
    // A PO box on either line goes to the box part and the other line becomes the street; with no
    // box, the lines are the street and the extended part.
    if (IsPostOfficeBox(a.Line1)) {
      box = a.Line1;
      street = a.Line2;
    } else if (IsPostOfficeBox(a.Line2)) {
      box = a.Line2;
      street = a.Line1;
    } else {
      street = a.Line1;
      extended = a.Line2;
    }
    value.clear();
    AddEscaped(value, box, ";");
    AddEscaped(value, extended, ";");
    AddEscaped(value, street, ";");
    AddEscaped(value, a.City, ";");
    AddEscaped(value, a.State, ";");
    AddEscaped(value, a.Zip, ";");
    AddEscaped(value, a.Country);
    AddProperty(Out, "ADR;WORK", value);
    std::vector<std::string> label;
    auto addLabel = [&label](const std::string& Text) {
      // Each label line is trimmed, cut to 76 characters and semicolon-escaped before the
      // quoted-printable encoding.
      label.push_back(EscapeVCardValue(Trim(Text).substr(0, 76)));
    };
    if (!a.Line1.empty()) addLabel(a.Line1);
    if (!a.Line2.empty()) addLabel(a.Line2);
    // The city line is built even when State or Zip is empty; "Springfield,  " then trims to
    // "Springfield,".
    if (!a.City.empty()) addLabel(a.City + ", " + a.State + " " + a.Zip);
    if (!a.Country.empty()) addLabel(a.Country);
    if (!label.empty()) {
      value.clear();
      bool high = false;
      for (size_t i = 0; i < label.size(); i++) {
        // Label lines are joined by an encoded CR LF (=0D=0A), so the property itself stays on one
        // line.
        if (i > 0) value += "=0D=0A";
        value += EncodeVCardLabel(label[i]);
        // The character set is named when any label line holds a byte above 127, tested on the
        // text before encoding.
        high = high || HasHighBytes(label[i]);
      }
      Out += "LABEL;WORK;ENCODING=QUOTED-PRINTABLE";
      if (high) Out += ";CHARSET=WINDOWS-1252";
      Out += ':';
      AddLine(Out, value);
    }
  }
  const std::string website = EscapeVCardValue(FWebsite);
  if (IsNotBlank(website)) AddProperty(Out, "URL;WORK", website);
  for (const std::string& email : FEmailLines) AddLine(Out, email);
  Out += "REV:";
  // REV uses the injected clock when one is set, so a fixed clock gives the same card on every
  // run.
  AddLine(Out, FormatVCardTimestamp(Clock ? Clock() : std::time(nullptr)));
  AddLine(Out, "END:VCARD");
}

std::string TvCardExportConnector::MakeUniqueName(const std::string& Base) {
  if (!FUsedNames) FUsedNames = std::make_unique<std::unordered_set<std::string>>();
  std::string name = Base;
  // Names are compared upper-cased, and each retry appends a counter to the original base: if
  // "Ann" and "ann(1)" are taken, "ANN" gives "ANN(2)".
  for (int n = 1; FUsedNames->count(AnsiUpperCase(name)) != 0; n++) name = Base + "(" + std::to_string(n) + ")";
  FUsedNames->insert(AnsiUpperCase(name));
  return name;
}

std::string TvCardExportConnector::GetCardFileName() {
  std::string base = FFileNameBase;
  if (base.empty()) {
    // Unnamed records are numbered per run; with no source name set, the first is "Exported from
    // XELT 1".
    FUnnamedCount++;
    base = "Exported from " + (SourceName.empty() ? std::string("XELT") : SourceName) + " " +
           std::to_string(FUnnamedCount);
  }
  // The base is cleaned before uniqueness is checked, so two bases that clean to the same text
  // still get distinct names.
  return fileutils::IncludeTrailingPathDelimiter(Directory) + MakeUniqueName(CleanFileNameBase(base)) + ".vcf";
}

void TvCardExportConnector::SaveRecord() {
  if (SingleFile) {
    // Appends the card to the writer's text and calls Flush after every record.
    if (!FRunFile) FRunFile = std::make_unique<TTextFileWriter>(OutputFile);
    AddCard(FRunFile->Text);
    FRunFile->Flush();
    return;
  }
  // The card is made first: making it is what finds the name its file is called by.
  const std::string card = RenderCard();
  WriteStringToFile(GetCardFileName(), card);
}

void TvCardExportConnector::EndContacts() {
  if (!SingleFile) return;
  // The file is let go once written, also when writing fails.
  std::unique_ptr<TTextFileWriter> file = std::move(FRunFile);
  // A run with no saved records still gets a writer here, so Finish runs in single-file mode even
  // when nothing was exported.
  if (!file) file = std::make_unique<TTextFileWriter>(OutputFile);
  file->Finish();
}

// ---- TvCardExporter ----------------------------------------------------------------------------

void TvCardExporter::BeginExport() {
  TLinearContactExporter::BeginExport();
  auto connector = std::make_unique<TvCardExportConnector>();
  connector->SourceName = SourceName;
  connector->Clock = Clock;
  connector->SetConfiguration(TargetConfiguration);
  connector->Open();
  TvCardExportConnector* raw = connector.get();
  // FConnector keeps the object while the base gets only the raw pointer; Cleanup closes and frees
  // the object after the base's own cleanup.
  FConnector.reset(connector.release());
  SetConnector(raw);
}

void TvCardExporter::Cleanup() {
  // The base lets go of the counted reference first; the object itself is ours to close.
  TLinearContactExporter::Cleanup();
  if (FConnector) FConnector->Close();
  FConnector.reset();
}
