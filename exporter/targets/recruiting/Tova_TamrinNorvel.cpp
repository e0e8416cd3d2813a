/*
 * Converts dates between text and a day count (whole days since 30 December 1899, with the time as
 * the fraction), lists the US and Canadian regions for a filter, and reads Tamrin job postings
 * into a list. Stored JOB dates are parsed from ISO-like text, while short dates follow the user's
 * locale through a locale_t owned by TNorvelTimeLocale. TTamrinNorvelConnector takes the cached
 * Tamrin database on the registry's folder in OpenDatabase, which must run before ReadJobs.
 * ReadJobs walks the JOB table, turns each row into a TNorvelJob and lets OnFilter keep a row,
 * drop it, or stop the walk. The list stays owned by the connector until DetachJobs hands it over
 * and puts an empty one in its place.
 */
#include "exporter/targets/recruiting/Tova_TamrinNorvel.h"

#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/targets/recruiting/NorvelRegions.table.h"
#include "exporter/targets/recruiting/Tova_Tamrin.h"
#include "platform/localdb/localdb.h"

namespace norvel_base {

// Day 0 of the date-times is 30 December 1899; the system's day 0 (1 January 1970) is day 25569.
constexpr int NorvelUnixDay = 25569;

// The user's locale for dates; the C locale when the environment names none that exists.
class TNorvelTimeLocale {
public:
  // An empty locale name takes LC_TIME from the environment. If that fails, "C" is tried; if that
  // also fails, Get returns null and callers use the functions without a locale.
  TNorvelTimeLocale() {
    FLocale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (!FLocale) FLocale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  }
  ~TNorvelTimeLocale() {
    if (FLocale) freelocale(FLocale);
  }
  // Copying is removed because two owners would free the same locale_t.
  TNorvelTimeLocale(const TNorvelTimeLocale&) = delete;
  TNorvelTimeLocale& operator=(const TNorvelTimeLocale&) = delete;
  locale_t Get() const { return FLocale; }

private:
  locale_t FLocale = static_cast<locale_t>(0);
};

bool NorvelReadNumber(std::string_view Text, size_t& At, size_t Digits, int& Value) {
  // Reads exactly Digits digits with no sign. Too little text or a non-digit returns false and
  // leaves At unchanged.
  if (At + Digits > Text.size()) return false;
  Value = 0;
  for (size_t i = 0; i < Digits; ++i) {
    const char c = Text[At + i];
    if (c < '0' || c > '9') return false;
    Value = Value * 10 + (c - '0');
  }
  At += Digits;
  return true;
}

}  // namespace norvel_base

// ---- Dates --------------------------------------------------------------------------------------

TNorvelDateTime NorvelEncodeDate(int Year, int Month, int Day) {
  using namespace std::chrono;
  const year_month_day ymd{year{Year}, month{static_cast<unsigned>(Month)}, day{static_cast<unsigned>(Day)}};
  // Month and Day are range-checked before ok(), and every invalid date returns 0, which callers
  // read as failure. Example: 2000-01-01 is 10957 days after 1970-01-01, so the result is 10957 +
  // 25569 = 36526.
  if (Month < 1 || Month > 12 || Day < 1 || !ymd.ok()) return 0;
  return static_cast<double>(sys_days(ymd).time_since_epoch().count() + norvel_base::NorvelUnixDay);
}

void NorvelDecodeDate(TNorvelDateTime Date, int& Year, int& Month, int& Day) {
  using namespace std::chrono;
  // floor drops the time of day, also for negative serials: 36526.75 gives day 36526, that is
  // 2000-01-01.
  const auto days = static_cast<long>(std::floor(Date)) - norvel_base::NorvelUnixDay;
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  Year = static_cast<int>(ymd.year());
  Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
}

TNorvelDateTime NorvelToday() {
  // The date comes from TargetNow and is converted in local time; the result has no time part.
  const time_t now = std::chrono::system_clock::to_time_t(TargetNow());
  struct tm local {};
  localtime_r(&now, &local);
  return NorvelEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

bool ParseNorvelStoredDateTime(std::string_view Text, TNorvelDateTime& Value) {
  using norvel_base::NorvelReadNumber;
  // After trimming, the text must read "YYYY-MM-DD", optionally followed by a blank or "T", then
  // "HH:MM", an optional ":SS" and a fraction whose digits are skipped. Anything left over fails.
  const std::string text = Trim(Text);
  const std::string_view t(text);
  size_t at = 0;
  int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
  if (!NorvelReadNumber(t, at, 4, y) || at >= t.size() || t[at++] != '-' || !NorvelReadNumber(t, at, 2, m) ||
      at >= t.size() || t[at++] != '-' || !NorvelReadNumber(t, at, 2, d))
    return false;
  const TNorvelDateTime date = NorvelEncodeDate(y, m, d);
  if (date == 0) return false;
  if (at < t.size()) {
    if (t[at] != ' ' && t[at] != 'T') return false;
    ++at;
    if (!NorvelReadNumber(t, at, 2, hh) || at >= t.size() || t[at++] != ':' || !NorvelReadNumber(t, at, 2, mm))
      return false;
    if (at < t.size() && t[at] == ':') {
      ++at;
      if (!NorvelReadNumber(t, at, 2, ss)) return false;
      if (at < t.size() && t[at] == '.') {
        ++at;
        while (at < t.size() && t[at] >= '0' && t[at] <= '9') ++at;
      }
    }
    // The time fields are range-checked here; the date was already checked by NorvelEncodeDate.
    if (at != t.size() || hh > 23 || mm > 59 || ss > 59) return false;
  }
  // Example: "2021-03-04 12:30:15" adds (43200 + 1800 + 15) / 86400 = 45015 / 86400, about
  // 0.52101, to the day. Value is written only on success.
  Value = date + (hh * 3600 + mm * 60 + ss) / 86400.0;
  return true;
}

std::string NorvelShortDateFormat() {
  const norvel_base::TNorvelTimeLocale locale;
  const char* format = locale.Get() ? nl_langinfo_l(D_FMT, locale.Get()) : nullptr;
  // The D_FMT of the user's locale, or "%m/%d/%y" when there is no locale or its format is empty.
  return format && *format ? std::string(format) : std::string("%m/%d/%y");
}

std::string FormatNorvelShortDate(TNorvelDateTime Date) {
  int y = 0, m = 0, d = 0;
  NorvelDecodeDate(Date, y, m, d);
  struct tm time {};
  time.tm_year = y - 1900;
  time.tm_mon = m - 1;
  time.tm_mday = d;
  time.tm_isdst = -1;
  const norvel_base::TNorvelTimeLocale locale;
  const std::string format = NorvelShortDateFormat();
  char buffer[128];
  const size_t n = locale.Get() ? strftime_l(buffer, sizeof buffer, format.c_str(), &time, locale.Get())
                                : strftime(buffer, sizeof buffer, format.c_str(), &time);
  // strftime returns 0 when the result does not fit in 128 bytes, and that gives an empty string.
  return std::string(buffer, n);
}

bool ParseNorvelShortDate(std::string_view Text, TNorvelDateTime& Date) {
  const std::string text = Trim(Text);
  if (text.empty()) return false;
  const norvel_base::TNorvelTimeLocale locale;
  const std::string format = NorvelShortDateFormat();
  std::string wide = format;
  // A second format, with every "%y" turned into "%Y", accepts four-digit years. With "%m/%d/%y",
  // "03/04/21" matches on the first try, while "03/04/2021" leaves "21" over on the first try and
  // matches on the second.
  for (size_t at = wide.find("%y"); at != std::string::npos; at = wide.find("%y", at + 2)) wide[at + 1] = 'Y';
  for (const std::string& f : {format, wide}) {
    struct tm time {};
    // A day of 0 is a marker: a format that reads no day leaves it at 0, and that try is rejected.
    time.tm_mday = 0;
    const char* end = locale.Get() ? strptime_l(text.c_str(), f.c_str(), &time, locale.Get())
                                   : strptime(text.c_str(), f.c_str(), &time);
    // The whole text must be consumed; leftover characters reject the try.
    if (!end || *end != '\0' || time.tm_mday == 0) continue;
    const TNorvelDateTime day = NorvelEncodeDate(time.tm_year + 1900, time.tm_mon + 1, time.tm_mday);
    if (day == 0) continue;
    Date = day;
    return true;
  }
  return false;
}

// ---- Settings -----------------------------------------------------------------------------------

void TTamrinNorvelConfiguration::CreateProperties() {
  CreateProperty(Filename, "Filename");
  CreateProperty(AutoOpen, "AutoOpen");
  CreateProperty(DateFilter, "DateFilter");
  CreateProperty(RegionFilter, "RegionFilter");
  CreateProperty(ContactCountFilter, "ContactCountFilter");
  CreateProperty(PostingCountFilter, "PostingCountFilter");
}

void TTamrinNorvelConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TTamrinNorvelConfiguration*>(Source)) {
    Filename->Value = other->Filename->Value;
    AutoOpen->Value = other->AutoOpen->Value;
    DateFilter->Value = other->DateFilter->Value;
    RegionFilter->Value = other->RegionFilter->Value;
    ContactCountFilter->Value = other->ContactCountFilter->Value;
    PostingCountFilter->Value = other->PostingCountFilter->Value;
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

bool TTamrinNorvelConfiguration::IsComplete(bool Silent) const { return Silent || Filename->Value.empty(); }

// ---- Regions ------------------------------------------------------------------------------------

const std::vector<std::unique_ptr<TTamrinNorvelRegion>>& GetNorvelRegions() {
  // The list is built once, on the first call; C++ initializes a function-local static only once,
  // even with concurrent callers.
  static const std::vector<std::unique_ptr<TTamrinNorvelRegion>> regions = [] {
    std::vector<std::unique_ptr<TTamrinNorvelRegion>> list;
    const auto byCaption = [](const std::unique_ptr<TTamrinNorvelRegion>& a,
                              const std::unique_ptr<TTamrinNorvelRegion>& b) {
      return LowerCase(a->Caption) < LowerCase(b->Caption);
    };
    for (const char* country : {"US", "Canada"}) {
      const size_t first = list.size();
      // Row 0 of NorvelRegions is skipped. The columns used are 0 for the country, 1 for the name
      // and 2 for the code.
      for (size_t i = 1; i < std::size(NorvelRegions); ++i) {
        if (NorvelRegions[i][0] != country) continue;
        auto region = std::make_unique<TTamrinNorvelRegion>();
        region->Code = std::string(NorvelRegions[i][2]);
        region->Caption = std::string(country) + ": " + std::string(NorvelRegions[i][1]) + " (" + region->Code + ")";
        list.push_back(std::move(region));
      }
      // Each country is sorted on its own, case-insensitively by caption, so all US regions come
      // before the Canadian ones. stable_sort keeps table order for captions that differ only in
      // case.
      std::stable_sort(list.begin() + static_cast<std::ptrdiff_t>(first), list.end(), byCaption);
    }
    return list;
  }();
  return regions;
}

// ---- Postings -----------------------------------------------------------------------------------

std::string GetJobLink(const TNorvelJob& Job) {
  if (!Job.GUID.empty()) return "tamrin://locate/?job_guid=" + Job.GUID;
  if (Job.Id >= 1) return "tamrin://locate/?job_id=" + std::to_string(Job.Id);
  return std::string();
}

// FJobs is never null from construction on, and ClearJobs and ReadJobs rely on that.
TTamrinNorvelConnector::TTamrinNorvelConnector() : FJobs(std::make_unique<TNorvelJobList>()) {}

TTamrinNorvelConnector::~TTamrinNorvelConnector() { ClearJobs(); }

void TTamrinNorvelConnector::OpenDatabase() {
  // The database on the registry's folder is shared through the cache and not owned here.
  Database = GetTamrinDatabase();
  Database->Open();
}

std::unique_ptr<TNorvelJob> TTamrinNorvelConnector::CreateJob() { return std::make_unique<TNorvelJob>(); }

std::unique_ptr<TNorvelJob> TTamrinNorvelConnector::ReadCurrentJob() {
  const TTamrinDatabase::TJobFields& f = Database->JobFields();
  std::unique_ptr<TNorvelJob> job = CreateJob();
  // A null or unreadable date becomes 0.
  const auto date = [](const TTableField& Field) {
    TNorvelDateTime value = 0;
    return Field.IsNull() || !ParseNorvelStoredDateTime(Field.AsString(), value) ? 0.0 : value;
  };
  job->Id = static_cast<int32_t>(f.DBID.AsInteger());
  job->Title = f.LABEL.AsString();
  job->Source = f.SOURCE.AsString();
  job->Company = f.COMPANY.AsString();
  job->Posted = date(f.POSTED);
  job->URL = f.URL.AsString();
  job->Found = date(f.FOUND);
  job->State = f.STATE.AsString();
  job->Phone = f.PHONE.AsString();
  job->City = f.CITY.AsString();
  // GUID stays empty unless the field reports Assigned.
  if (f.GUID.Assigned()) job->GUID = f.GUID.AsString();
  return job;
}

void TTamrinNorvelConnector::ReadJobs(int32_t Context) {
  ClearJobs();
  localdb::TAdsTable* table = Database->JobTable();
  // The walk starts at the first row. Without OnFilter every row is kept; OnFilter may clear
  // accept to drop a row and set stop to end the walk.
  table->First();
  int32_t index = 0;
  while (!table->Eof()) {
    std::unique_ptr<TNorvelJob> job = ReadCurrentJob();
    bool accept = true, stop = false;
    if (OnFilter) OnFilter(this, Context, job.get(), index, accept, stop);
    if (accept) FJobs->push_back(std::move(job));
    // The stop test comes after the keep, so the row that stops the walk can still be kept.
    // Example: stop set at index 3 with accept true leaves that row in the list.
    if (stop) break;
    // index counts the rows visited, whether they were kept or not.
    ++index;
    table->Next();
  }
}

std::unique_ptr<TNorvelJobList> TTamrinNorvelConnector::DetachJobs() {
  std::unique_ptr<TNorvelJobList> jobs = std::move(FJobs);
  // A fresh empty list replaces the detached one, so FJobs stays non-null.
  FJobs = std::make_unique<TNorvelJobList>();
  return jobs;
}

void TTamrinNorvelConnector::ClearJobs() { FJobs->clear(); }
