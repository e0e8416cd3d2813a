#pragma once
// The user actions of the capture program: one record per command the user can give. Every
// ribbon button, menu item and pop-up item is bound to one of them, and the main window's
// dispatcher tells commands apart by the record's identity, never by its name. The records
// are made once by InitUserActions, in a fixed order, and live until FinalizeUserActions.

#include <string>
#include <vector>

class TUserActionInfo {
public:
  explicit TUserActionInfo(std::string AName) : FName(std::move(AName)) {}
  const std::string& Name() const { return FName; }
  // Set by the main window's enabling pass, copied into every action bound to the record.
  bool Enabled = true;

private:
  std::string FName;
};

// Makes the 49 records (a second call does nothing).
void InitUserActions();
// Frees them; the globals are null again.
void FinalizeUserActions();
// All records in their order; empty before InitUserActions.
const std::vector<TUserActionInfo*>& UserActions();

extern TUserActionInfo* uaUnimplemented;
extern TUserActionInfo* uaExportAll;
extern TUserActionInfo* uaExportSelected;
extern TUserActionInfo* uaCaptureFromClipboard;
extern TUserActionInfo* uaCaptureFromFile;
extern TUserActionInfo* uaTrayCaptureFromClipboard;
extern TUserActionInfo* uaGoToPrevRecord;
extern TUserActionInfo* uaGoToNextRecord;
extern TUserActionInfo* uaGoToFirstRecord;
extern TUserActionInfo* uaGoToLastRecord;
extern TUserActionInfo* uaNewRecord;
extern TUserActionInfo* uaDeleteRecord;
extern TUserActionInfo* uaClearDataset;
extern TUserActionInfo* uaShutdown;
extern TUserActionInfo* uaShowMainWindow;
extern TUserActionInfo* uaGetURLFromEmail;
extern TUserActionInfo* uaRangeGetURLFromEmail;
extern TUserActionInfo* uaContextParseAgain;
extern TUserActionInfo* uaContextCopyToName;
extern TUserActionInfo* uaContextCopyToTitle;
extern TUserActionInfo* uaContextCopyToCompany;
extern TUserActionInfo* uaContextCopyToDepartment;
extern TUserActionInfo* uaContextCopyToAddress;
extern TUserActionInfo* uaContextCopyToCity;
extern TUserActionInfo* uaGridLayoutCustomize;
extern TUserActionInfo* uaGridLayoutOptimize;
extern TUserActionInfo* uaGridLayoutResetDefault;
extern TUserActionInfo* uaFillField;
extern TUserActionInfo* uaClearField;
extern TUserActionInfo* uaFillUserTagsField;
extern TUserActionInfo* uaMergeRecords;
extern TUserActionInfo* uaFind;
extern TUserActionInfo* uaFindNext;
extern TUserActionInfo* uaFindPrevious;
extern TUserActionInfo* uaTranspose;
extern TUserActionInfo* uaOptions;
extern TUserActionInfo* uaSnapshotSave;
extern TUserActionInfo* uaSnapshotLoad;
extern TUserActionInfo* uaSnapshotAppend;
extern TUserActionInfo* uaSelectAllRecords;
extern TUserActionInfo* uaInvertRecordSelection;
extern TUserActionInfo* uaNormalizerSettings;
extern TUserActionInfo* uaFindOnMapGoogle;
extern TUserActionInfo* uaFindOnMapMapQuest;
extern TUserActionInfo* uaFindOnMapYahoo;
extern TUserActionInfo* uaAddGridLayout;
extern TUserActionInfo* uaManageGridLayouts;
extern TUserActionInfo* uaOptionsCustomFields;
extern TUserActionInfo* uaOptionsUserTags;
