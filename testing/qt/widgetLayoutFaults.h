#pragma once
// What a person finds wrong with a window on the screen, as a test can measure it: a visible
// button's, check box's, radio button's, group box's or label's text that does not fit the room
// the widget gives it (the widget's font metrics against its contents rectangle), a control cut
// off by the edge of a widget around it, and two controls on top of each other. Only what shows
// counts: hidden widgets and the inner parts of combo boxes, spin boxes and lists are left out.
// The page of a scroll area is read whole, as a person scrolling it sees it: its controls are
// judged against the page, not against the part of it the area shows.

#include <string>
#include <vector>

class QWidget;

namespace testsupport {

// One line per fault, naming the control (its object name, else its class and text) and what
// is wrong with it, for the widgets that show inside Root.
std::vector<std::string> LayoutFaults(QWidget* Root);

// One line per column header (of the tables and trees that show inside Root) whose caption does
// not fit its column, as the style measures a header section for the caption.
std::vector<std::string> HeaderFaults(QWidget* Root);

// The widget as a fault names it: "QPushButton btnBrowse "&Browse..."".
std::string DescribeWidget(const QWidget* Widget);

// Saves a picture of the window that holds Widget under the test executable's folder,
// screenshots/<Folder>/<Name>.png; false when it could not be written.
bool SaveWindowPicture(QWidget* Widget, const std::string& Folder, const std::string& Name);

}  // namespace testsupport
