/*
 * Exports the contact tree to erecruit as XML batches. Execute gives every record a fresh random
 * id, copies its parent's id, and hands the record to the throttled uploader. The uploader renders
 * each record as a Record element and collects the text. Once the collected byte total reaches the
 * threshold it uploads the text wrapped in Batch tags through the session, and it uploads once
 * more at the end unless the export was cancelled. The session lives from BeginExport to
 * FinishExport, and people and companies are counted only after an upload returns.
 */
#include "exporter/targets/web/ExportPlugin_erecruit.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>

#include "components/base/process/kvrLogWriter.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/settings/zanSimpleXML.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/web/Tova_erecruit.h"

namespace {

void AddIfSet(TElement* Parent, const char* Name, const std::string& Text) {
  if (!Text.empty()) Parent->AddElement(Name, Text);
}

void FillRandom(unsigned char* Bytes, std::size_t Count) {
  std::size_t got = 0;
  while (got < Count) {
    // getrandom may fill fewer bytes than asked; the loop goes on from where it stopped, retries
    // an interrupted call and raises on any other error.
    ssize_t n = ::getrandom(Bytes + got, Count - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw ETovaConnector("No random numbers are available for the record ids");
    }
    got += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string NewErecruitRecordID() {
  unsigned char b[16];
  FillRandom(b, sizeof b);
  // These two lines make the random bytes an RFC 4122 version 4 UUID: byte 6's high nibble becomes
  // 4, and byte 8's top two bits become binary 10.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // the standard variant
  // 32 hex digits, four hyphens and the terminating NUL need exactly 37 chars.
  char text[37];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

void AssignErecruitRecordIDs(TerecruitContact* Record) {
  Record->RecordID = NewErecruitRecordID();
  // ParentID copies whatever id the parent holds at this moment, so the parent must be assigned
  // first. A parent that is not a TerecruitContact leaves ParentID as it was.
  if (auto* parent = dynamic_cast<TerecruitContact*>(Record->Parent)) Record->ParentID = parent->RecordID;
}

std::unique_ptr<TElement> BuildErecruitRecordElement(const TerecruitContact* Record) {
  auto e = std::make_unique<TElement>("Record");
  const TTovaContactTexts& texts = Record->Extra();
  // The id attribute is left out when no id is set.
  if (!Record->RecordID.empty()) e->Attributes.SetValues("id", Record->RecordID);
  // Companies get only the company fields; every other record is written as a Person with its
  // name, resume and personal fields.
  if (Record->IsCompany) {
    AddIfSet(e.get(), "CompanyName", Record->CompanyName);
    AddIfSet(e.get(), "Industry", texts.Industry);
    AddIfSet(e.get(), "YearEstablished", texts.YearEstablished);
    AddIfSet(e.get(), "Revenue", texts.Revenue);
    AddIfSet(e.get(), "Employees", texts.Employees);
  } else {
    e->AddElement("ContactType", "Person");
    AddIfSet(e.get(), "ParentID", Record->ParentID);
    AddIfSet(e.get(), "NamePrefix", Record->GetNamePrefix());
    AddIfSet(e.get(), "FirstName", Record->GetFirstName());
    AddIfSet(e.get(), "MiddleName", Record->GetMiddleName());
    AddIfSet(e.get(), "LastName", Record->GetLastName());
    AddIfSet(e.get(), "NameSuffix", Record->GetNameSuffix());
    AddIfSet(e.get(), "Title", Record->JobTitle);
    AddIfSet(e.get(), "Biography", texts.Biography);
    AddIfSet(e.get(), "CompanyName", Record->CompanyName);
    AddIfSet(e.get(), "ResumeSkillsText", texts.ResumeSkillsText);
    AddIfSet(e.get(), "ResumeExperienceText", texts.ResumeExperienceText);
    AddIfSet(e.get(), "ResumeEducationText", texts.ResumeEducationText);
    AddIfSet(e.get(), "ResumeText", texts.ResumeText);
    AddIfSet(e.get(), "ResumeHRXml", texts.ResumeHRXML);
    AddIfSet(e.get(), "Birthday", texts.Birthday);
    AddIfSet(e.get(), "Nickname", texts.Nickname);
    AddIfSet(e.get(), "SalaryCurrent", texts.SalaryCurrent);
    AddIfSet(e.get(), "SalaryRequest", texts.SalaryRequest);
    AddIfSet(e.get(), "WillingToTravel", texts.WillingToTravel);
    AddIfSet(e.get(), "WillingToRelocate", texts.WillingToRelocate);
    AddIfSet(e.get(), "SchoolDegree", texts.SchoolDegree);
    AddIfSet(e.get(), "SchoolDegree2", texts.SchoolDegree2);
    AddIfSet(e.get(), "Gender", texts.Gender);
    AddIfSet(e.get(), "Citizenship", texts.Citizenship);
    // The first-available date wins; the last-available date is used only when the first is empty.
    AddIfSet(e.get(), "DateAvailable",
             !texts.DateFirstAvailable.empty() ? texts.DateFirstAvailable : texts.DateLastAvailable);
  }
  AddIfSet(e.get(), "SourceURL", Record->SourceURL);
  AddIfSet(e.get(), "Website", Record->GetURL());
  // The Addresses element is added whenever the record has any address, and stays empty when every
  // address is empty.
  if (Record->AddressCount() > 0) {
    TElement* addresses = e->AddElement("Addresses");
    for (int i = 0; i < Record->AddressCount(); ++i) {
      const TkvrAddress* a = Record->GetAddress(i);
      if (a->IsEmpty()) continue;
      TElement* address = addresses->AddElement("Address");
      AddIfSet(address, "AddressLine1", a->Line1);
      AddIfSet(address, "AddressLine2", a->Line2);
      AddIfSet(address, "City", a->City);
      AddIfSet(address, "State", a->State);
      AddIfSet(address, "Zip", a->PostalCode);
      AddIfSet(address, "Country", a->Country);
    }
  }
  if (Record->EmailCount() > 0 || Record->PhoneCount() > 0) {
    TElement* info = e->AddElement("ContactInfo");
    for (int i = 0; i < Record->EmailCount(); ++i) {
      const std::string email = Record->GetEmailAt(i);
      // Empty e-mail entries are skipped, while each phone below is written as it is.
      if (email.empty()) continue;
      TElement* contact = info->AddElement("Contact");
      contact->Attributes.SetValues("type", "Email");
      contact->AddElement("Value", email);
    }
    for (int i = 0; i < Record->PhoneCount(); ++i) {
      const TkvrPhone* phone = Record->GetPhone(i);
      TElement* contact = info->AddElement("Contact");
      contact->Attributes.SetValues("type", "Phone");
      contact->AddElement("Type", phone->GetTypeText());
      contact->AddElement("Value", phone->GetText());
    }
  }
  return e;
}

TLogWriter* GetErecruitLogWriter() {
  static TLogWriter* writer = [] {
    const bool on = AdvErecruitDebugLogging();
    return GetConnectorEnvironment().CreateLogWriter("XELT_erecruit", on, on && AdvErecruitDebugLoggingCumulative());
  }();
  return writer;
}

// ---- The uploader -------------------------------------------------------------------------------

TerecruitThrottledUploader::TerecruitThrottledUploader(TerecruitExportPlugin* APlugin) : TerecruitExportSink(APlugin) {}

void TerecruitThrottledUploader::Write(TerecruitContact* Record) {
  // The flush runs before the new record is added. So a batch goes out only after its total
  // reached Threshold, and it can exceed Threshold by up to one record's text.
  if (Total >= Threshold) Flush();
  TerecruitRenderedSegment segment;
  segment.Text = BuildErecruitRecordElement(Record)->GetXML(false);
  segment.IsCompany = Record->IsCompany;
  // Total counts the bytes of the rendered records, without the Batch tags.
  Total += static_cast<int64_t>(segment.Text.size());
  Segments.push_back(std::move(segment));
}

void TerecruitThrottledUploader::Finish(bool Cancelled) {
  // On a cancel the collected segments are dropped, neither uploaded nor counted.
  if (!Cancelled) Flush();
}

void TerecruitThrottledUploader::Flush() {
  if (Segments.empty()) return;
  Builder.Clear();
  // The 16 extra characters cover the 15 of the opening and closing Batch tags.
  Builder.EnsureCapacity(static_cast<int32_t>(Total + 16));
  Builder.Append("<Batch>");
  int32_t people = 0, companies = 0;
  for (const TerecruitRenderedSegment& segment : Segments) {
    Builder.Append(segment.Text);
    ++(segment.IsCompany ? companies : people);
  }
  Builder.Append("</Batch>");
  // The segments are cleared before the upload, so a failing UploadBatch loses this batch and
  // counts none of it.
  Segments.clear();
  Total = 0;
  Plugin->Session->UploadBatch(Builder.GetString());
  // Only an accepted batch counts.
  for (int32_t i = 0; i < people; ++i) Plugin->IncrementStat(stPeople);
  for (int32_t i = 0; i < companies; ++i) Plugin->IncrementStat(stCompanies);
}

// ---- The plug-in --------------------------------------------------------------------------------

TerecruitExportPlugin::TerecruitExportPlugin() = default;
TerecruitExportPlugin::~TerecruitExportPlugin() = default;

void TerecruitExportPlugin::ExportError(const std::string& ClassName, const std::string& Message) {
  TExportPluginBase::ExportError(ClassName, Message);
  // The base handles the error first; the log line is written only once BeginExport has set Log.
  if (Log) Log->Log("ERROR: (" + ClassName + ") " + Message);
}

void TerecruitExportPlugin::BeginExport() {
  TExportPluginBase::BeginExport();
  Log = GetErecruitLogWriter();
  Configuration = dynamic_cast<TerecruitExportConfiguration*>(GetConfiguration());
  if (!Configuration) throw EInvalidCast("Invalid class typecast");
  // The session exists only from here until FinishExport, which resets it after the base finishes.
  Session = CreateErecruitExportSession(Configuration);
}

void TerecruitExportPlugin::FinishExport() {
  TExportPluginBase::FinishExport();
  Session.reset();
}

void TerecruitExportPlugin::Execute() {
  std::vector<TTovaContact*> records;
  if (TTovaContactTree* tree = GetContactTree()) tree->GetOrderedList(records);
  ReportStage(1, true);
  TerecruitThrottledUploader uploader(this);
  uploader.Start();
  bool cancelled = false;
  for (TTovaContact* record : records) {
    auto* r = dynamic_cast<TerecruitContact*>(record);
    // A record of another class ends the export with an error, and what was collected since the
    // last upload is not sent.
    if (!r) throw EInvalidCast("Invalid class typecast");
    AssignErecruitRecordIDs(r);
    uploader.Write(r);
    // stPosition counts each record handed to the uploader, before its batch is uploaded.
    IncrementStat(stPosition);
    if (!CanContinue()) {
      cancelled = true;
      break;
    }
  }
  uploader.Finish(cancelled);
}
