#pragma once
// The erecruit exporter: every record of the contact tree becomes one Record element; the
// rendered elements are collected and go to the import in Batch blocks, a new block starting
// once the collected text has reached the threshold.
//
// People and companies count as exported when the batch that holds them was accepted; the
// position moves per record. A cancel sends nothing more and counts nothing unsent.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "components/records/zanStrAdv.h"
#include "exporter/core/XELTExportPlugins.h"

class TElement;
class TLogWriter;
class TerecruitExportConfiguration;
class TerecruitExportSession;

// The record class of the target's tree: a record id, and the parent's for a person of a
// company.
class TerecruitContact : public TTovaContact {
public:
  std::string RecordID;
  std::string ParentID;
};

class TerecruitExportPlugin : public TExportPluginBase {
public:
  TerecruitExportPlugin();
  ~TerecruitExportPlugin() override;

  TTovaContactClass ContactClass() override { return &CreateTovaContactOf<TerecruitContact>; }
  // Logged as "ERROR: (" + class + ") " + message.
  void ExportError(const std::string& ClassName, const std::string& Message) override;
  // Takes the configuration and opens the session (the login, when none is cached).
  void BeginExport() override;
  bool CanBeginThreaded() override { return true; }
  void FinishExport() override;
  void Execute() override;

  TerecruitExportConfiguration* Configuration = nullptr;  // not owned
  std::unique_ptr<TerecruitExportSession> Session;
  TLogWriter* Log = nullptr;  // shared
};

// What the export body hands its records to.
class TerecruitExportSink {
public:
  explicit TerecruitExportSink(TerecruitExportPlugin* APlugin) : Plugin(APlugin) {}
  virtual ~TerecruitExportSink() = default;

  virtual void Start() {}
  virtual void Write(TerecruitContact* Record) { (void)Record; }
  virtual void Finish(bool Cancelled) { (void)Cancelled; }

  TerecruitExportPlugin* Plugin;  // not owned
};

struct TerecruitRenderedSegment {
  std::string Text;
  bool IsCompany = false;
};

class TerecruitThrottledUploader : public TerecruitExportSink {
public:
  explicit TerecruitThrottledUploader(TerecruitExportPlugin* APlugin);

  // Flushes first when the collected text has reached the threshold, then collects the record.
  void Write(TerecruitContact* Record) override;
  // Sends what is collected, unless cancelled.
  void Finish(bool Cancelled) override;
  // Sends the collected records as one batch and counts them; nothing without any.
  void Flush();

  int32_t Threshold = 32768;
  std::vector<TerecruitRenderedSegment> Segments;
  int64_t Total = 0;
  TzanStringBuilder Builder;
};

// A new random version-4 id: 36 lower-case characters, 8-4-4-4-12 hexadecimal digits.
std::string NewErecruitRecordID();
// A new id for the record; a person of a company also takes its company's id as parent id.
void AssignErecruitRecordIDs(TerecruitContact* Record);
std::unique_ptr<TElement> BuildErecruitRecordElement(const TerecruitContact* Record);
// The target's log, kept for the process.
TLogWriter* GetErecruitLogWriter();
