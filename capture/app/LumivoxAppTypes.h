#pragma once
// The capture program's own error family, the context texts of one record and the text form
// of the user-tags panel setting.

#include <string>
#include <string_view>

#include "capture/parser/snapshots/LVEShellIntf.h"       // ELumivoxApp
#include "capture/parser/snapshots/LVESnapshotLoader.h"  // ESnapshot, on ELumivoxApp

// An export the exporter reported as failed; the message is the exporter's own.
VELMORA_EXCEPTION(EExport, ELumivoxApp);

// The three context texts of a record: before the capture's hit, the hit, after it.
struct TContextContent {
  std::string ContextPre;
  std::string Context;
  std::string ContextPost;
};

enum class TUserTagsPanelVisibility { Auto = 0, Hide = 1, Show = 2 };

// "Show", "Hide", and "Auto" for any other value.
std::string UserTagsPanelToText(TUserTagsPanelVisibility Value);
// "Show" and "Hide" in any letter case; any other text gives Auto.
TUserTagsPanelVisibility TextToUserTagsPanel(std::string_view Text);

// What the main window's enabling pass knows of the program: the first four members come
// from the main data module, the rest from the window.
struct TApplicationState {
  bool ClipboardHasText = false;  // a format the clipboard capture reads is there
  bool TableIsEmpty = false;
  bool TableAtBof = false;
  bool TableAtEof = false;
  bool ContextHasSelection = false;
  int SelectedCount = 0;
  bool FindHasText = false;
};

// A command of the automated test harness, with its answer.
struct TQACommand {
  std::string Command;
  std::string Result;
  int ResultCode = 0;
  std::string Params{};
};
