/*
 * Defines the global pointers to the user action records and creates, lists and frees those
 * records. A private slot table pairs each record's name with the address of its global.
 * InitUserActions walks that table once, creating each record into an owning vector, pointing the
 * global at it and appending it to the ordered list that UserActions returns. FinalizeUserActions
 * walks the same table to null the globals before the records are freed, so the globals hold null
 * before the first call and after the second.
 */
#include "capture/app/UserIntfTypes.h"

#include <memory>

// Each pointer stays null until InitUserActions fills it from the slot table, and goes back to
// null in FinalizeUserActions; code that reads one outside that span gets null.
TUserActionInfo* uaUnimplemented = nullptr;
TUserActionInfo* uaExportAll = nullptr;
TUserActionInfo* uaExportSelected = nullptr;
TUserActionInfo* uaCaptureFromClipboard = nullptr;
TUserActionInfo* uaCaptureFromFile = nullptr;
TUserActionInfo* uaTrayCaptureFromClipboard = nullptr;
TUserActionInfo* uaGoToPrevRecord = nullptr;
TUserActionInfo* uaGoToNextRecord = nullptr;
TUserActionInfo* uaGoToFirstRecord = nullptr;
TUserActionInfo* uaGoToLastRecord = nullptr;
TUserActionInfo* uaNewRecord = nullptr;
TUserActionInfo* uaDeleteRecord = nullptr;
TUserActionInfo* uaClearDataset = nullptr;
TUserActionInfo* uaShutdown = nullptr;
TUserActionInfo* uaShowMainWindow = nullptr;
TUserActionInfo* uaGetURLFromEmail = nullptr;
TUserActionInfo* uaRangeGetURLFromEmail = nullptr;
TUserActionInfo* uaContextParseAgain = nullptr;
TUserActionInfo* uaContextCopyToName = nullptr;
TUserActionInfo* uaContextCopyToTitle = nullptr;
TUserActionInfo* uaContextCopyToCompany = nullptr;
TUserActionInfo* uaContextCopyToDepartment = nullptr;
TUserActionInfo* uaContextCopyToAddress = nullptr;
TUserActionInfo* uaContextCopyToCity = nullptr;
TUserActionInfo* uaGridLayoutCustomize = nullptr;
TUserActionInfo* uaGridLayoutOptimize = nullptr;
TUserActionInfo* uaGridLayoutResetDefault = nullptr;
TUserActionInfo* uaFillField = nullptr;
TUserActionInfo* uaClearField = nullptr;
TUserActionInfo* uaFillUserTagsField = nullptr;
TUserActionInfo* uaMergeRecords = nullptr;
TUserActionInfo* uaFind = nullptr;
TUserActionInfo* uaFindNext = nullptr;
TUserActionInfo* uaFindPrevious = nullptr;
TUserActionInfo* uaTranspose = nullptr;
TUserActionInfo* uaOptions = nullptr;
TUserActionInfo* uaSnapshotSave = nullptr;
TUserActionInfo* uaSnapshotLoad = nullptr;
TUserActionInfo* uaSnapshotAppend = nullptr;
TUserActionInfo* uaSelectAllRecords = nullptr;
TUserActionInfo* uaInvertRecordSelection = nullptr;
TUserActionInfo* uaNormalizerSettings = nullptr;
TUserActionInfo* uaFindOnMapGoogle = nullptr;
TUserActionInfo* uaFindOnMapMapQuest = nullptr;
TUserActionInfo* uaFindOnMapYahoo = nullptr;
TUserActionInfo* uaAddGridLayout = nullptr;
TUserActionInfo* uaManageGridLayouts = nullptr;
TUserActionInfo* uaOptionsCustomFields = nullptr;
TUserActionInfo* uaOptionsUserTags = nullptr;

namespace {

// One table row: the record's name and the global that InitUserActions points at the new record.
struct TUserActionSlot {
  const char* Name;
  TUserActionInfo** Global;
};

// The order is the records' order, which UserActions() keeps.
const TUserActionSlot kSlots[] = {
    {"Unimplemented", &uaUnimplemented},
    {"ExportAll", &uaExportAll},
    {"ExportSelected", &uaExportSelected},
    {"CaptureFromClipboard", &uaCaptureFromClipboard},
    {"CaptureFromFile", &uaCaptureFromFile},
    {"TrayCaptureFromClipboard", &uaTrayCaptureFromClipboard},
    {"GoToPrevRecord", &uaGoToPrevRecord},
    {"GoToNextRecord", &uaGoToNextRecord},
    {"GoToFirstRecord", &uaGoToFirstRecord},
    {"GoToLastRecord", &uaGoToLastRecord},
    {"NewRecord", &uaNewRecord},
    {"DeleteRecord", &uaDeleteRecord},
    {"ClearDataset", &uaClearDataset},
    {"Shutdown", &uaShutdown},
    {"ShowMainWindow", &uaShowMainWindow},
    {"GetURLFromEmail", &uaGetURLFromEmail},
    {"RangeGetURLFromEmail", &uaRangeGetURLFromEmail},
    {"ContextParseAgain", &uaContextParseAgain},
    {"ContextCopyToName", &uaContextCopyToName},
    {"ContextCopyToTitle", &uaContextCopyToTitle},
    {"ContextCopyToCompany", &uaContextCopyToCompany},
    {"ContextCopyToDepartment", &uaContextCopyToDepartment},
    {"ContextCopyToAddress", &uaContextCopyToAddress},
    {"ContextCopyToCity", &uaContextCopyToCity},
    {"GridLayoutCustomize", &uaGridLayoutCustomize},
    {"GridLayoutOptimize", &uaGridLayoutOptimize},
    {"GridLayoutResetDefault", &uaGridLayoutResetDefault},
    {"FillField", &uaFillField},
    {"ClearField", &uaClearField},
    {"FillUserTagsField", &uaFillUserTagsField},
    {"MergeRecords", &uaMergeRecords},
    {"Find", &uaFind},
    {"FindNext", &uaFindNext},
    {"FindPrevious", &uaFindPrevious},
    {"Transpose", &uaTranspose},
    {"Options", &uaOptions},
    {"SnapshotSave", &uaSnapshotSave},
    {"SnapshotLoad", &uaSnapshotLoad},
    {"SnapshotAppend", &uaSnapshotAppend},
    {"SelectAllRecords", &uaSelectAllRecords},
    {"InvertRecordSelection", &uaInvertRecordSelection},
    {"NormalizerSettings", &uaNormalizerSettings},
    {"FindOnMapGoogle", &uaFindOnMapGoogle},
    {"FindOnMapMapQuest", &uaFindOnMapMapQuest},
    {"FindOnMapYahoo", &uaFindOnMapYahoo},
    {"AddGridLayout", &uaAddGridLayout},
    {"ManageGridLayouts", &uaManageGridLayouts},
    {"OptionsCustomFields", &uaOptionsCustomFields},
    {"OptionsUserTags", &uaOptionsUserTags},
};

// Function-local statics are built on first call, so the lists exist whenever Init or Finalize
// runs, whatever the order of static initialisation across files. This vector owns the records,
// while Records holds the same pointers in table order for callers.
std::vector<std::unique_ptr<TUserActionInfo>>& Owned() {
  static std::vector<std::unique_ptr<TUserActionInfo>> list;
  return list;
}

std::vector<TUserActionInfo*>& Records() {
  static std::vector<TUserActionInfo*> list;
  return list;
}

}  // namespace

void InitUserActions() {
  // A non-empty owning list means the records exist already; returning here keeps the globals
  // pointing at the first set instead of replacing and freeing it.
  if (!Owned().empty()) return;
  for (const TUserActionSlot& slot : kSlots) {
    Owned().push_back(std::make_unique<TUserActionInfo>(slot.Name));
    *slot.Global = Owned().back().get();
    Records().push_back(*slot.Global);
  }
}

void FinalizeUserActions() {
  // The globals and the ordered list drop their pointers before the owning vector frees the
  // records. Afterwards Owned is empty, so a later InitUserActions builds a fresh set.
  for (const TUserActionSlot& slot : kSlots) *slot.Global = nullptr;
  Records().clear();
  Owned().clear();
}

// Returns the live list by reference; it is empty before InitUserActions and after
// FinalizeUserActions.
const std::vector<TUserActionInfo*>& UserActions() { return Records(); }
