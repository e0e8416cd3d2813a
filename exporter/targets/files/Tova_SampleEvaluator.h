#pragma once
// Target 65, "XELT Sample Evaluator": exports nothing. It checks the contacts handed to the
// exporter (the sample) against a fixed set of data-quality rules, each a count compared with
// a least value, and writes a plain-text report of the rules that passed and those that failed.
//
// The rule texts and their thresholds are a data table (data/SampleEvaluatorRules.txt); the
// evaluator adds the counts in the table's order, group by group: child counts, people,
// companies, addresses, phones, uniqueness, extended fields.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExporterBase.h"

inline constexpr int32_t XELTSampleEvaluatorTargetID = 65;

// "Path" (the report) and "AutoOpen"; the page is shown on every run, the settings are reusable.
class TSampleEvaluatorConfiguration : public TSimpleTargetFileConfiguration {
public:
  VELMORA_NEW_INSTANCE(TSampleEvaluatorConfiguration)
};

// The number of rules every report holds.
int32_t SampleEvaluatorRuleCount();
// The text of rule Row (1-based, in the order the rules are added) and its threshold.
std::string SampleEvaluatorRuleText(int32_t Row);
int32_t SampleEvaluatorRuleThreshold(int32_t Row);

// A text of one character, or of two with "." as the second.
bool IsNameInitial(std::string_view Text);
// Five digits, or five and four with "-" or a blank between.
bool IsAmericanPostalCode(std::string_view Zip, bool& NineDigits);
// The occurrence keys of the uniqueness rules.
std::string SampleWebsiteKey(std::string_view Website);
std::string SampleDigitsKey(std::string_view Text);
std::string SampleStreetKey(std::string_view Line1);

class TSampleEvaluatorExporter : public TXELT1_ExporterBase {
public:
  // Counts every rule over the adapter list, writes the report to "Path" (through a temporary
  // file, so a failed save keeps an older report whole) and opens it when "AutoOpen" is on.
  void Export() override;

  // One line of the results: "text (count/threshold)" and whether the rule passed.
  struct TResult {
    std::string Line;
    bool Passed = false;
  };
  // One entry of the rule index: the bare rule text and its line's position in Results.
  struct TIndexEntry {
    std::string Text;
    int32_t Position = 0;
  };

  // The report of the current results and index (the index sorted already).
  std::string ReportText() const;

  // Filled by Export and kept afterwards, so that the counts can be looked at.
  std::vector<TResult> Results;
  std::vector<TIndexEntry> RuleIndex;

protected:
  void AddRule(std::string_view RuleText, int32_t Count, int32_t Threshold);

private:
  // The next rule of the table with its count.
  void AddNextRule(int32_t Count);

  void EvaluateChildCounts();
  void EvaluatePeople();
  void EvaluateCompanies();
  void EvaluateAddresses();
  void EvaluatePhones();
  void EvaluateUniqueness();
  void EvaluateExtendedFields();

  int32_t FNextRow = 1;
};
