#pragma once
// The exporter of Bond Adapt: every record of the contact tree becomes a Data element of the
// service's integration import, sent in groups of one kind and at most the login's record
// limit: companies first, and each person only once its company's group has come back with the
// company's reference. Each group's results are checked whole before any reference is kept.
//
// With the target's debug key on, every message sent is kept and written at the end, whatever
// the outcome, to "XELTBondAdaptCallLog.xml" with every HashCode left empty.

#include <memory>
#include <string>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/XELTExporterBase.h"

class TElement;
class TURLNormalizer;
class TStateProvinceNormalizerSettings;
class TStringEnum;
class TBondAdaptConnection;

class TBondAdaptContact : public TTovaContact {
public:
  // What the record's import result gave back; empty until then.
  std::string BondAdaptReference;
};

struct TBondAdaptExportRequest {
  TBondAdaptContact* Record = nullptr;       // not owned
  TBondAdaptExportRequest* Next = nullptr;  // the next waiting request; not owned
};

class TBondAdaptExportQueue {
public:
  void Add(TBondAdaptContact* Record);
  // Takes up to Maximum (0: any number) ready requests of the kind of the first ready one, in
  // order, stopping at the first ready one of the other kind; answers how many.
  int Take(std::vector<TBondAdaptExportRequest*>& Out, int Maximum);
  // The requests still waiting.
  int WaitingCount() const;

private:
  std::vector<std::unique_ptr<TBondAdaptExportRequest>> FAll;
  TBondAdaptExportRequest* FHead = nullptr;
  TBondAdaptExportRequest* FTail = nullptr;
};

class TBondAdaptExporter : public TExporterBase {
public:
  TBondAdaptExporter();
  ~TBondAdaptExporter() override;

  void BeginExport() override;
  bool CanBeginThreaded() override { return true; }
  void SetContactTree(TTovaContactTree* Tree) override;
  void Export() override;

  void SendImport(const std::vector<TBondAdaptExportRequest*>& List);
  std::unique_ptr<TElement> BuildDataElement(TBondAdaptContact* Record);
  void WriteCallLog();

  std::unique_ptr<TURLNormalizer> URLNormalizer;
  std::unique_ptr<TStateProvinceNormalizerSettings> StateNormalizer;
  std::string URL, UserName, Password, AdaptDomain;
  bool Is1164 = false;
  TStringEnum* DuplicateActionContacts = nullptr;
  TStringEnum* DuplicateActionCompanies = nullptr;
  TBondAdaptConnection* Connection = nullptr;  // the connection list's
  std::unique_ptr<TElement> CallLog;
  int Sent = 0;
};
