#pragma once
// One export, on the capture program's side: the list of contacts read from rows of the
// contacts table (companies, the companies made up from persons' company names, and persons
// without company; a person who names a company sits under it), the two texts sent to the
// exporter (the available fields and the export-state XML document) and the conversation with
// the exporter's ContactExport1.
//
// A list serves one export: fill it, call Export once, read the results, free it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "components/records/zanContact.h"
#include "platform/classes.h"
#include "platform/memtable/memtable.h"

class IDispatch;
class IMainDataModule;
class IUserTagValueDecoder;
class TCustomFieldSlot;
class TCustomFieldsManager;
class TXELTXMLWriter;
class TXELTXMLWriterContact;

class TExportList : public TPersistent {
public:
  // The module gives the custom-field slots and the user-tag decoder; without one (null) there
  // are neither.
  explicit TExportList(IMainDataModule* DataModule);
  ~TExportList() override;
  TExportList(const TExportList&) = delete;
  TExportList& operator=(const TExportList&) = delete;

  void Clear();
  // The current row: a person when it has a last name, else a company when it has a company,
  // else nothing.
  void AddRecord(memtable::TMemTable& Table);
  // Cleared, then every row: companies first, persons after.
  void AddAllRecords(memtable::TMemTable& Table);
  // The current row as a company when it has a company and no last name.
  void AddCompanyRecord(memtable::TMemTable& DataSet);
  // The current row as a person when it has a last name, or neither last name nor company.
  void AddPersonRecord(memtable::TMemTable& DataSet);

  // The conversation with the exporter. Raises EExport with the exporter's message when the
  // export failed, EAbort when the user cancelled it, and the automation error of a failed
  // call. The main window is hidden while the exporter runs and gets its visibility back also
  // on failure.
  void Export(int32_t TargetID);

  int32_t GetPeopleExported() const { return PeopleExported; }
  int32_t GetCompaniesExported() const { return CompaniesExported; }

  std::string BuildAvailableFieldList() const;
  std::string BuildExportXML();

  // Blanks trimmed, inner runs of blanks made one space, and no blank left after "(", "-",
  // "." or "~" or before ")", "-", "." or "~".
  static std::string CleanPhoneText(std::string_view Text);

  TzanContactList People;
  TzanContactList Companies;
  TzanContactList ReferenceCompanies;
  // One entry per used custom-field slot, in slot order: its normalised name and the slot.
  std::vector<std::pair<std::string, TCustomFieldSlot*>> CustomFields;
  std::shared_ptr<IUserTagValueDecoder> Decoder;
  int32_t LastTargetID = 0;
  std::string LastTargetString;
  int32_t PeopleExported = 0;
  int32_t CompaniesExported = 0;
  bool StayInBackground = false;

protected:
  void LoadCustomFields(TCustomFieldsManager* Manager);
  void ReadPerson(memtable::TMemTable& DataSet);
  void ReadCompany(memtable::TMemTable& DataSet);
  void ReadCommonFields(memtable::TMemTable& DataSet, TzanContact& Contact);
  void ReadPhones(memtable::TMemTable& DataSet, TzanContact& Contact);
  void ReadVenues(memtable::TMemTable& DataSet, TzanContact& Contact);
  void ReadCustomValues(memtable::TMemTable& DataSet, TzanContact& Contact);
  void ReadUserTags(memtable::TMemTable& DataSet, TzanContact& Contact);

  void WriteContactXML(TzanContact& Contact, TXELTXMLWriterContact* Parent, bool IsCompany, bool Full);
  void WriteVenues(TzanContact& Contact, TXELTXMLWriterContact& Node);
  void WriteVenuePair(TzanContact& Contact, TXELTXMLWriterContact& Node, VenueType Kind, const char* FirstName,
                      const char* SecondName);

  void SendCompany(TzanContact& Company, bool Full, IDispatch* Contact);
  void SendPerson(TzanContact& Person, IDispatch* Contact);
  void SendItems(TzanContact& Source, IDispatch* Contact);

  // Lets the application handle its pending events on every 129th call.
  void Breathe();

private:
  TXELTXMLWriter* FWriter = nullptr;  // while BuildExportXML runs
  int FBreatheCounter = 0;
  bool FBreathing = false;
  // The companies and reference companies by name, blanks collapsed and case folded as the
  // contact list's own company search compares them, so that a person finds its company in
  // constant time however many rows the grid holds. The first of a name wins, as in the list.
  std::unordered_map<std::string, TzanContact*> FCompanyByName;
  std::unordered_map<std::string, TzanContact*> FReferenceByName;
};
