#pragma once
// One export through a target's exporter, driven as the export run drives it: the adapter list
// of a contact tree (or of a sketch, exporter/core/tests/ContactSketch.h), BeginExport, the
// export stage, Cleanup. Shared by the export tests of the CRM and recruiting targets; the
// handlers a test wants to watch (OnProgress, OnStage) it sets on the exporter itself.

#include <functional>
#include <string>
#include <string_view>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTExporterBase.h"
#include "exporter/core/tests/ContactSketch.h"
#include "platform/exception.h"

namespace crmrecruitingrun {

// What a run left: the message of the Exception that ended it ("" when none did) and the
// exporter's counts after Cleanup.
struct TExportOutcome {
  std::string Error;
  int Companies = 0;
  int People = 0;
};

// How the run goes; the defaults run BeginExport and the export stage on this thread.
struct TExportDrive {
  // Changes the tree of a sketch before it is handed over (values a sketch cannot hold).
  std::function<void(TTovaContactTree&)> Adjust = {};
  // Answers each continue query, given its number from 1. Empty: no handler, the run goes on.
  std::function<bool(int)> KeepGoing = {};
  // Runs right after BeginExport, before the export stage.
  std::function<void()> AfterBegin = {};
  // The export stage on its own thread, the events coming back to this one.
  bool Threaded = false;
  // Error starts with the Exception's class name and a blank.
  bool ErrorWithClass = false;
};

inline void RunTreeExport(TExporterBase& Exporter, TConnectorConfiguration* Config, const TTovaContactTree& Tree,
                          TExportOutcome& Outcome, const TExportDrive& Drive = {}) {
  Exporter.TargetConfiguration = Config;
  Exporter.SetAdapterList(BuildAdapterContactList(Tree).Get());
  if (Drive.KeepGoing)
    Exporter.OnContinue = [KeepGoing = Drive.KeepGoing, checks = 0](TObject*, bool& Go) mutable {
      Go = KeepGoing(++checks);
    };
  try {
    Exporter.RunBeginExport();
    if (Drive.AfterBegin) Drive.AfterBegin();
    if (Drive.Threaded) {
      Exporter.PrepareThreading(true);
      Exporter.StartExportStage();
      Exporter.WaitForExportStage();
    } else {
      Exporter.RunExportStage();
    }
  } catch (const Exception& e) {
    Outcome.Error = Drive.ErrorWithClass ? std::string(e.ClassName()) + " " + e.Message : e.Message;
  }
  Exporter.RunCleanup();
  Outcome.Companies = Exporter.CompaniesExported;
  Outcome.People = Exporter.PeopleExported;
}

inline void RunSketchExport(TExporterBase& Exporter, TConnectorConfiguration* Config, std::string_view Sketch,
                            TExportOutcome& Outcome, const TExportDrive& Drive = {}) {
  RegisterTovaContactFields();
  TTovaContactTree tree;
  contactsketch::Fill(Sketch, tree);
  if (Drive.Adjust) Drive.Adjust(tree);
  RunTreeExport(Exporter, Config, tree, Outcome, Drive);
}

}  // namespace crmrecruitingrun
