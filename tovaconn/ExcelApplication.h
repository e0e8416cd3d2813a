#pragma once
// The "Excel.Application" object model on a desktop without Microsoft Excel: the members the
// export targets call, answered by automation objects that build the workbook in memory.
//
//   Application: Visible, ScreenUpdating, Workbooks
//   Workbooks:   Add
//   Workbook:    Worksheets(index from 1)
//   Worksheet:   Cells(row, column), Rows(row), Columns(column), Hyperlinks
//   Range:       Value, NumberFormat, Font, Borders(index; 9 is the bottom edge)
//   Font:        Bold;  Border: LineStyle (1 continuous, -4115 dash, -4118 dot, -4119 double,
//                -4142 none);  Hyperlinks: Add(anchor cell, address)
//
// Excel leaves a workbook that a client made in a visible application open and unsaved when the
// client lets go; the stand-in does the nearest thing: when the last reference to such a
// workbook goes, it saves the workbook as an .xlsx file ("BookN.xlsx" in the "Excel" folder of
// the private temporary folder) and hands it to the workbook opener, the desktop's "open", so it
// shows in the user's spreadsheet program, where the user saves it under a name of their own.
// A workbook of an application that was never made visible is dropped, as Excel drops it.
//
// Every cell is stored as text, never as a formula or a number, whatever it begins with.
// As in Excel, one leading "'" of a value put into a cell marks it as text and is not stored.

#include <functional>
#include <string>

#include "platform/automation/dispatch.h"

inline constexpr const char* ExcelApplicationProgID = "Excel.Application";

// Registers the stand-in as the class "Excel.Application" (platform/automation/comobj.h).
// Start-up step of the exporter program.
void RegisterExcelStandIn();

// A new application object of the stand-in.
TInterfaceRef<IDispatch> NewExcelStandInApplication();

// What is done with each saved workbook: the shell's "open" unless replaced (tests record the
// path instead). An empty function restores the shell's "open".
using TExcelWorkbookOpener = std::function<void(const std::string& Path)>;
void SetExcelWorkbookOpener(TExcelWorkbookOpener Opener);

// What became of the last workbook the stand-in let go: the file it was saved to (empty when
// none was saved) and the error that stopped the save (empty when none). A client has let go
// by then, so there is nobody to raise the error to; it is also written to standard error.
struct TExcelStandInResult {
  std::string Path;
  std::string Error;
};
TExcelStandInResult LastExcelStandInResult();
