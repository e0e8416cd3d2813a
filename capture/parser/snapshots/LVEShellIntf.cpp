/*
 * Keeps the published window and data-module interfaces in two file-level pointers; setters
 * overwrite them without freeing, getters return them null included, and the Require forms raise
 * ELumivoxApp instead of handing out null.
 */
#include "capture/parser/snapshots/LVEShellIntf.h"

namespace {

IMainForm* GMainForm = nullptr;
IMainDataModule* GMainDataModule = nullptr;

}  // namespace

IMainForm* MainFormIntf() { return GMainForm; }
void SetMainFormIntf(IMainForm* Form) { GMainForm = Form; }
IMainDataModule* MainDataModuleIntf() { return GMainDataModule; }
void SetMainDataModuleIntf(IMainDataModule* DataModule) { GMainDataModule = DataModule; }

IMainForm& RequireMainForm() {
  if (!GMainForm) throw ELumivoxApp("The main window is not available");
  return *GMainForm;
}

IMainDataModule& RequireMainDataModule() {
  if (!GMainDataModule) throw ELumivoxApp("The main data module is not available");
  return *GMainDataModule;
}
