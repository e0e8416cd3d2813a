#pragma once
// Target 70, the Norvel company report of Tamrin's job postings: its stored settings, the
// regions offered as a posting filter, one posting read from Tamrin's JOB table, the reader that
// walks that table with a filter, and the link that opens a posting in Tamrin.
//
// Dates are day counts in the usual spreadsheet manner: whole days since 30 December 1899, the
// fraction the time of day; 0 is "no date". The user's short date format is the date format of
// the user's locale (LC_TIME); the filter texts and the report's dates are written and read
// with it through the two routines below.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/classes.h"

class TTamrinDatabase;

// ---- Dates ----

using TNorvelDateTime = double;

// Midnight of that day; 0 for a day that does not exist.
TNorvelDateTime NorvelEncodeDate(int Year, int Month, int Day);
// The day of a date-time (its time of day dropped).
void NorvelDecodeDate(TNorvelDateTime Date, int& Year, int& Month, int& Day);
// Midnight of today, in local time, by the targets' clock.
TNorvelDateTime NorvelToday();
// A date-time from a table column: "YYYY-MM-DD", optionally followed by a blank or "T" and
// "HH:MM[:SS[.fff]]". False for an empty or unreadable text.
bool ParseNorvelStoredDateTime(std::string_view Text, TNorvelDateTime& Value);

// The user's short date format, as a strftime format ("%m/%d/%y" in the C locale).
std::string NorvelShortDateFormat();
// The day of Date in that format.
std::string FormatNorvelShortDate(TNorvelDateTime Date);
// Text (blanks around it allowed) read in that format, the year also with four digits where the
// format has two; Date is midnight of that day. False when it does not read as a real day.
bool ParseNorvelShortDate(std::string_view Text, TNorvelDateTime& Date);

// ---- Settings ----

class TTamrinNorvelConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TTamrinNorvelConfiguration)
  // The six settings from another report configuration; else the base assignment.
  void Assign(const TPersistent* Source) override;
  // Ready without the wizard only while no file name is stored (a stored name is confirmed in
  // the wizard, where a locked file shows before the export); always when Silent.
  bool IsComplete(bool Silent) const override;

  TPersistentStringProperty* Filename = nullptr;  // empty: a generated name
  TPersistentBooleanProperty* AutoOpen = nullptr;
  TPersistentStringProperty* DateFilter = nullptr;    // "", "Age: <count> <unit>" or a short date
  TPersistentStringProperty* RegionFilter = nullptr;  // codes joined by "|"; "" all regions
  TPersistentStringProperty* ContactCountFilter = nullptr;  // integer pair, first number read
  TPersistentStringProperty* PostingCountFilter = nullptr;

protected:
  void CreateProperties() override;
};

// ---- Regions ----

class TTamrinNorvelRegion : public TObject {
public:
  std::string Code;     // "AL"
  std::string Caption;  // "US: Alabama (AL)"
};

// The 64 regions: the US entries sorted by caption, then the Canadian ones; built on first use
// (on the main thread) and kept for the life of the program.
const std::vector<std::unique_ptr<TTamrinNorvelRegion>>& GetNorvelRegions();

// ---- Postings and their reader ----

class TNorvelJob : public TPersistent {
public:
  VELMORA_NEW_INSTANCE(TNorvelJob)
  int32_t Id = 0;           // DBID
  std::string Title;        // LABEL
  std::string Source;       // SOURCE
  std::string Company;      // COMPANY
  TNorvelDateTime Posted = 0;  // POSTED
  std::string URL;          // URL
  TNorvelDateTime Found = 0;   // FOUND
  std::string State;        // STATE
  std::string Phone;        // PHONE
  std::string City;         // CITY
  std::string GUID;         // GUID, when the table has that column
};

using TNorvelJobList = std::vector<std::unique_ptr<TNorvelJob>>;

// "tamrin://locate/?job_guid=" and the GUID; else, for an id of 1 or more,
// "tamrin://locate/?job_id=" and the id; else empty.
std::string GetJobLink(const TNorvelJob& Job);

class TTamrinNorvelConnector : public TComponent {
public:
  // Called for every row read; Index counts the rows read before it (rejected ones included).
  using TFilterEvent = std::function<void(TObject* Sender, int32_t Context, TNorvelJob* Job, int32_t Index,
                                          bool& Accept, bool& Stop)>;

  TTamrinNorvelConnector();
  ~TTamrinNorvelConnector() override;

  // The database of the registry's Tamrin data folder from the shared cache, opened; its
  // errors pass on as they are.
  void OpenDatabase();
  // Reads the JOB table from its first row into the job list (emptied first), each row offered
  // to OnFilter; a rejected job is dropped, Stop ends the reading. A row that cannot be read
  // ends it with that error, the jobs before it kept.
  void ReadJobs(int32_t Context);
  // The job list, the caller's from now on; the connector starts a new empty one.
  std::unique_ptr<TNorvelJobList> DetachJobs();
  void ClearJobs();
  // A new posting record.
  virtual std::unique_ptr<TNorvelJob> CreateJob();

  const TNorvelJobList& Jobs() const { return *FJobs; }
  TFilterEvent OnFilter;
  TTamrinDatabase* Database = nullptr;  // the cache's, not owned

protected:
  // The current row as a new job.
  std::unique_ptr<TNorvelJob> ReadCurrentJob();

private:
  std::unique_ptr<TNorvelJobList> FJobs;
};
