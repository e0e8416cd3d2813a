#pragma once
// Target 66, SmartSearch: one AddRecord call per record, each with the login, the instruction
// to update an existing record and the record's fields cut to the lengths the service takes.
// First, when people without a company are exported, a placeholder business "Unspecified";
// then every company as a business; then every person as a contact or a candidate, as the
// settings choose. The codes the settings name are sent only while the service still lists
// them. With debug logging on, each call is written to "XELT_SmartSearch.log", the password
// masked; writing the log never changes the outcome of a call.

#include <memory>
#include <string>

#include "exporter/core/MidContactListLayer.h"
#include "exporter/core/XELTExporterBase.h"
#include "exporter/targets/web/Tova_SmartSearch.h"

class TElement;
class TLogFileWriter;

// The values of one contact the requests use, taken before the first call.
class TSmartSearchContactNode : public TMidContactNode {
public:
  void Fill();

  std::string Address1, Address2, City, State, PostalCode, Country, WorkPhone, Fax, CellPhone, Email, BusinessName,
      SearchKeywords;
};

// The text with every character between the first "<Password>" and the first "</Password>"
// after it (tags in any letter case) replaced by "*"; unchanged without both tags.
std::string MaskPasswordElement(const std::string& Text);

class TSmartSearchExporter : public TXELT1_ExporterBase {
public:
  TSmartSearchExporter();
  ~TSmartSearchExporter() override;

  // The log, the connection (a new one logs in and loads the folders), the valid codes of the
  // mode, the intermediate list.
  void BeginExport() override;
  bool CanBeginThreaded() override { return true; }
  void Export() override;
  void Cleanup() override;

  // The stored code when the list holds it exactly; else empty.
  static std::string ValidCode(const std::string& StoredCode, const TSmartSearchCodeList& List);
  // Adds Name with the value (untrimmed) or, when that is blank, the default, cut to Limit
  // (above 0); nothing when the result is empty. The element added, or null.
  static TElement* AddField(TElement* Parent, const std::string& Name, const std::string& Default, int Limit,
                            const std::string& Value);
  static void AddAddressFields(TElement* Record, const TSmartSearchContactNode& Node);
  // The AddRecord document of each kind.
  std::unique_ptr<TElement> UnspecifiedBusinessDocument() const;
  std::unique_ptr<TElement> BusinessDocument(const TSmartSearchContactNode& Node) const;
  std::unique_ptr<TElement> PersonDocument(const TSmartSearchContactNode& Node) const;

  void AddUnspecifiedBusiness();
  void AddBusiness(const TSmartSearchContactNode& Node);
  void AddPerson(const TSmartSearchContactNode& Node);
  void SendAddRecord(const TElement& Document);

  bool CandidateMode() const { return FCandidateMode; }

private:
  // Root SmartSearch with Login, Action and an empty Data; Data is handed back.
  std::unique_ptr<TElement> NewDocument(TElement*& Data) const;
  void LogCall(const std::string& Request, const std::string& Reply);

  bool FLogging = false;
  std::unique_ptr<TLogFileWriter> FLog;
  TSmartSearchExportConfiguration* FConfig = nullptr;
  TSmartSearchConnection* FConnection = nullptr;
  bool FCandidateMode = false;
  std::string FTargetFolder;
  std::string FContactSource, FContactStatus, FCandidateSource, FCandidateSubSource, FCandidateStatus,
      FBusinessSource, FBusinessStatus;
  std::unique_ptr<TMidContactList> FList;
  int32_t FPosition = 0;
};
