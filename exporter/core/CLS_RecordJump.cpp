/*
 * Answers whether a client may jump to a record in an export target, and performs that jump. Both
 * start from the target catalogue's seek capability, then load the export configuration for the
 * profile and target and decide by the jump mode of the target's settings. PerformJump also parses
 * the search text into upper-cased name/value parameters and passes them to a helper that it
 * opens, jumps with and closes.
 */
#include "exporter/core/CLS_RecordJump.h"

#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportTargets.h"
#include "exporter/core/XELTExporterBase.h"
#include "platform/classes.h"

namespace XELT {

namespace {
constexpr TDispMember kRecordJumpMembers[] = {
    DispMethod<&IRecordJump::CanJump>("CanJump", DispIdRecordJump::CanJump),
    DispMethod<&IRecordJump::PerformJump>("PerformJump", DispIdRecordJump::PerformJump),
};
}  // namespace

constinit const TDispInterface DispIntf_IRecordJump = {"IRecordJump", IID_IRecordJump, nullptr, kRecordJumpMembers,
                                                       &DispCast<IRecordJump>};
constinit const TDispInterface DispIntf_IRecordJumpEvents = {"IRecordJumpEvents", DIID_IRecordJumpEvents, nullptr,
                                                             {}, &DispCast<IDispatch>};

}  // namespace XELT

namespace {

// The target's record in the catalogue, when it can open records.
bool TargetCanSeek(int32_t TargetID) {
  // A missing catalogue, or no target of that ID, counts as unable to seek.
  const TdmExportTargets* targets = GetExportTargets();
  const TExportTargetInfo* target = targets ? targets->FindTarget(TargetID) : nullptr;
  return target && target->HasCapability(etcSeek);
}

}  // namespace

TRecordJump::TRecordJump()
    : TAutoIntfObject(XELT::DispIntf_IRecordJump), FEvents(XELT::DIID_IRecordJumpEvents) {}

void TRecordJump::ParseSearchText(std::string_view SearchStr, TStringList& Parameters) {
  std::vector<std::string> items;
  SplitIntoStrings(SearchStr, ';', items, sfBackslashEscapes | sfTrim);
  for (const std::string& item : items) {
    const size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    // Example: "name=Smith; city = Oslo;x" sets NAME=Smith and CITY=Oslo; "x" has no '=' and is
    // skipped, as is an item like "=1" whose name is empty.
    const std::string name = UpperCase(Trim(std::string_view(item).substr(0, eq)));
    if (name.empty()) continue;
    Parameters.SetValues(name, Trim(std::string_view(item).substr(eq + 1)));
  }
}

bool TRecordJump::JumpAllowed(std::string_view Profile, int32_t TargetID,
                              std::unique_ptr<TExportConfiguration>& Configuration) {
  if (!TargetCanSeek(TargetID)) return false;
  // Returned through the out parameter so PerformJump can give the helper the same loaded
  // settings.
  Configuration = std::make_unique<TExportConfiguration>();
  Configuration->Load(Profile, TargetID);
  const TConnectorConfiguration* settings = Configuration->Find(TargetID);
  if (!settings) return false;
  // Mode 1 always allows the jump. Mode 2 allows it only while no failure mark exists for the
  // target and the settings allow a jump. Any other mode refuses.
  switch (settings->JumpMode()) {
    case 1:
      return true;
    case 2: {
      // The mark of a failed export lives under the profile the settings were read from.
      const std::string source = settings->ProfileName.empty() ? std::string(Profile) : settings->ProfileName;
      if (StatusMarkExists(TExportConfiguration::FailureKeyPath(source), TargetID)) return false;
      return settings->CanJumpWithSettings();
    }
    default:
      return false;
  }
}

bool TRecordJump::CanJump(std::string_view Profile, int32_t TargetID) {
  std::unique_ptr<TExportConfiguration> configuration;
  return JumpAllowed(Profile, TargetID, configuration);
}

void TRecordJump::PerformJump(std::string_view Profile, int32_t TargetID, std::string_view SearchStr) {
  if (!TargetCanSeek(TargetID)) return;
  TStringList parameters;
  ParseSearchText(SearchStr, parameters);
  // Search text with no usable name=value item makes no jump and loads no configuration.
  if (parameters.Count() == 0) return;
  std::unique_ptr<TExportConfiguration> configuration;
  if (!JumpAllowed(Profile, TargetID, configuration)) return;
  // The opener is freed (and so closed) on every way out, an error of the jump included.
  TTovaSkelbyPtr opener = CreateRecordJumpHelper(configuration.get(), TargetID);
  if (!opener) return;
  opener->Open();
  opener->PerformJump(parameters);
  opener->Close();
}
