#pragma once
// A wizard window for the tests of an export run that shows nothing: every setting it is
// given is dropped, it answers as an empty window does, and each run ends with Result (Cancel
// unless given). A test overrides what its run looks at. TTargetKeepingExportWizard also keeps
// the configuration's target and gives it back as the chosen one, as a user who changes nothing
// would.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportWindows.h"

class TPassiveExportWizard : public IExportWizard {
public:
  explicit TPassiveExportWizard(int Result = mrWizardCancel) : FResult(Result) {}

  void SetSortMode(int) override {}
  int GetSortMode() override { return 0; }
  void SetTargetSelectHooks(TTargetSelectHookManager*) override {}
  void SetOnFilterTarget(TFilterTargetEvent) override {}
  void FillTargetList() override {}
  void SetAvailableFields(const std::string&) override {}
  void SetDefaultGridLayout(const std::string&) override {}
  void SetParameterList(TStringList*) override {}
  void SetResellerMode(bool, const std::string&, const TStringList&, const TStringList&, const std::string&) override {}
  bool SetPreferredTargets(const TPreferredList*) override { return false; }
  void SetConfiguration(const TExportConfiguration&) override {}
  void SetOnCallback(std::function<void()>) override {}
  int64_t GetWindowHandle() override { return 0; }
  int RunToEnd(int32_t, bool) override { return FResult; }
  int RunChooseTarget(int32_t) override { return FResult; }
  int RunLockedTarget(int32_t) override { return FResult; }
  void GetConfiguration(TExportConfiguration&) override {}
  int32_t GetSelectedTargetID() override { return 0; }
  std::string GetSelectedResellerClientID() override { return {}; }
  std::string GetResellerComment() override { return {}; }
  bool GetPreferredTargets(std::unique_ptr<TPreferredList>&, bool&) override { return false; }

private:
  int FResult;
};

class TTargetKeepingExportWizard : public TPassiveExportWizard {
public:
  using TPassiveExportWizard::TPassiveExportWizard;

  void SetConfiguration(const TExportConfiguration& Configuration) override { FTarget = Configuration.CurrentTarget; }
  void GetConfiguration(TExportConfiguration& Configuration) override { Configuration.CurrentTarget = FTarget; }
  int32_t GetSelectedTargetID() override { return FTarget; }

private:
  int32_t FTarget = 0;
};
