// The main data module's export: the records into an export list, the window out of the way
// while the exporter runs, the last target kept, and the result in a desktop alert.
#include "capture/app/MainDM.h"

#include <QApplication>

#include "capture/app/CaptureOverlayIntf.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/UserIntfTypes.h"
#include "capture/app/export/ExporterInterface.h"
#include "capture/app/export/MainDMExport.h"
#include "capture/app/forms/AlertFrm.h"
#include "capture/app/forms/MainFrm.h"
#include "capture/app/forms/kvrTrayAlerts.h"
namespace {

// Runs Body, then Finally, also when Body raises; a failure of Finally after a failed Body
// gives way to the Body's.
void TryFinally(const std::function<void()>& Body, const std::function<void()>& Finally) {
  try {
    Body();
  } catch (...) {
    try {
      Finally();
    } catch (...) {
    }
    throw;
  }
  Finally();
}

// "1 contact", "3 contacts", or nothing for none.
std::string CountText(int32_t Count, const char* One, const char* Many) {
  if (Count <= 0) return {};
  if (Count == 1) return std::string("1 ") + One;
  return std::to_string(Count) + " " + Many;
}

// The rows the list holds: its persons and companies with the persons under each company.
int SentRowCount(const TExportList& List) {
  int count = List.People.Count() + List.Companies.Count();
  for (const TzanContactList* companies : {&List.Companies, &List.ReferenceCompanies})
    for (int i = 0; i < companies->Count(); ++i)
      if (const TzanContact* company = companies->Items(i); company && company->SubContacts)
        count += company->SubContacts->Count();
  return count;
}

void ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace

bool TdmMain::RunExport(int32_t Mode, int32_t TargetID) {
  // 1.
  const bool showSuccess = FSettings->ShowExportSuccess();
  ExportResultMessage.clear();
  PostPendingEdit();
  CloseAllTrayAlerts();

  // 2.
  IMainForm& form = RequireMainForm();
  form.BeginBusy();
  bool complete = false;
  std::vector<std::string> bookmarks;
  bool tableUpdate = false;
  TryFinally(
      [&] {
        GetSelectedBookmarks(bookmarks);
        BeginTableUpdate();
        tableUpdate = true;

        // 3.
        TExportList list(this);
        ICaptureOverlay* overlay = CaptureOverlay();
        if (overlay) overlay->ShowStatus("Preparing Export");

        // 4.
        TryFinally(
            [&] {
              if (Mode == 2 && !bookmarks.empty()) {
                for (const std::string& mark : bookmarks) {
                  tblContacts.SetBookmarkStr(mark);
                  list.AddCompanyRecord(tblContacts);
                }
                for (const std::string& mark : bookmarks) {
                  tblContacts.SetBookmarkStr(mark);
                  list.AddPersonRecord(tblContacts);
                }
              } else if (Mode == 3) {
                list.AddAllRecords(tblContacts);
              } else {
                list.AddRecord(tblContacts);
              }
            },
            [&] {
              if (overlay) overlay->HideStatus();
            });

        // 5.
        ProcessMessages();
        form.Hide();

        // 6. The window comes back unless the exporter is in front, also when the export fails.
        bool exporterInFront = false;
        TryFinally(
            [&] {
              list.Export(TargetID);
              exporterInFront = !list.StayInBackground;
            },
            [&] {
              if (!exporterInFront) form.Show();
            });

        // 7.
        LastExportTarget = list.LastTargetString;
        LastExportTargetId = list.LastTargetID;
        complete = list.GetPeopleExported() + list.GetCompaniesExported() >= SentRowCount(list);

        // 8.
        QApplication::beep();

        // 9.
        if (showSuccess) {
          const int32_t people = list.GetPeopleExported();
          const int32_t companies = list.GetCompaniesExported();
          const std::string peopleText = CountText(people, "contact", "contacts");
          const std::string companyText = CountText(companies, "company", "companies");
          std::string summary;
          if (people > 0 && companies > 0)
            summary = peopleText + ", " + companyText;
          else if (companies > 0)
            summary = companyText;
          else if (people <= 0)
            summary = "No data";
          else
            summary = peopleText;
          if (!exporterInFront) form.ShowAndActivate();
          ExportResultMessage = summary + " exported to " + LastExportTarget;
        }
      },
      [&] {
        // 10.
        if (tableUpdate) EndTableUpdate();
        form.EndBusy();
      });

  // 11.
  if (showSuccess && !ExportResultMessage.empty())
    if (TAlertForm* alerts = AlertForm()) alerts->ShowExportComplete(ExportResultMessage);
  return complete;
}

void TdmMain::ExportAll(int32_t TargetID) {
  const bool complete = RunExport(3, TargetID);
  // Only what the exporter reports as exported goes: a run cut short keeps every record.
  if (FSettings->ClearAfterExport() && complete) ClearRecords();
}

void TdmMain::ExportSelected(int32_t TargetID) {
  const std::string current = tblContacts.GetBookmarkStr();
  bool complete = false;
  TryFinally([&] { complete = RunExport(2, TargetID); },
             [&] {
               if (!current.empty() && tblContacts.BookmarkValid(memtable::TMemTable::StrToBookmark(current)))
                 tblContacts.SetBookmarkStr(current);
             });
  if (FSettings->ClearAfterExport() && complete)
    if (IMainForm* form = MainFormIntf())
      if (IGridView* grid = form->GetGridView()) grid->DeleteSelection();
}

namespace {

// A failed export ends in the command: a cancelled run silently, an exporter's error in a
// message, never in the event loop that ran the command.
std::function<void()> ExportCommand(TMainForm* Form, std::function<void()> Run) {
  return [Form, Run] {
    try {
      Run();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      if (Form->OnApplicationException)
        Form->OnApplicationException(std::current_exception());
      else
        Form->ShowMessage(E.what());
    }
  };
}

}  // namespace

void WireExportCommands(TMainForm& Form, TdmMain& Module) {
  TdmMain* module = &Module;
  Form.SetCommand(uaExportAll, ExportCommand(&Form, [module] { module->ExportAll(-1); }));
  Form.SetCommand(uaExportSelected, ExportCommand(&Form, [module] { module->ExportSelected(-1); }));
}
