/*
 * Measures a widget tree the way a person judges it on screen and returns each fault as one line
 * of text. LayoutFaults first gathers the visible controls under Root, leaving out windows, empty
 * labels and the parts of compound widgets. It then checks the text of buttons, group boxes and
 * labels against the room their style or contents rectangle gives, checks each control against the
 * widgets around it, and last compares every pair of controls for overlap. All geometry is
 * compared in window coordinates, and PageOf keeps controls on scrolled pages judged against their
 * page. HeaderFaults sizes each header section's caption the way the style would.
 */
#include "testing/qt/widgetLayoutFaults.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QTextDocument>

#include <string>
#include <vector>

namespace testsupport {

namespace {

// The text a button shows: "&&" is one ampersand, a single one marks the mnemonic.
QString WithoutMnemonic(const QString& Text) {
  QString out;
  for (int i = 0; i < Text.size(); ++i) {
    // Each '&' with a character after it is dropped and that character kept, so "Save && &Quit"
    // becomes "Save & Quit"; a lone '&' at the very end stays, since nothing follows it.
    if (Text[i] == QLatin1Char('&') && i + 1 < Text.size()) ++i;
    out += Text[i];
  }
  return out;
}

// Formats a pixel count for fault lines: 80 gives "80 px".
std::string Px(int Value) { return std::to_string(Value) + " px"; }

// The page a scroll area scrolls, when Widget is the page or lies on it.
const QWidget* ScrolledPage(const QScrollArea* Area, const QWidget* Widget) {
  // Null when the area has no page or Widget is outside it.
  const QWidget* page = Area->widget();
  return page && (page == Widget || page->isAncestorOf(Widget)) ? page : nullptr;
}

// Parts of a bigger widget (a combo box's edit, a list's scroll bars) are not controls of
// their own. The page of a scroll area is read like a window of its own: a person scrolls to
// each of its controls, so they count, measured against the page rather than the part of it
// that shows.
bool InsideCompoundWidget(const QWidget* Widget, const QWidget* Root) {
  // Walks from Widget's parent up to and including Root, ignoring anything above Root. The
  // QScrollArea test has to come first: a QScrollArea is itself a QAbstractScrollArea, so without
  // the continue every control on a scroll page would be dropped. A scroll area whose page does
  // not hold Widget, as for its own scroll bars, still counts as compound.
  for (const QWidget* p = Widget->parentWidget(); p && p != Root->parentWidget(); p = p->parentWidget()) {
    if (const auto* area = qobject_cast<const QScrollArea*>(p); area && ScrolledPage(area, Widget)) continue;
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
        qobject_cast<const QAbstractScrollArea*>(p))
      return true;
  }
  return false;
}

// The innermost scrolled page Widget lies on, or none; controls on different pages, or on a
// page and off it, are never on top of each other however far a page is scrolled.
const QWidget* PageOf(const QWidget* Widget) {
  // The nearest scroll area whose page holds Widget wins, so nested pages give the inner one; the
  // walk stops at the first window.
  for (const QWidget* p = Widget->parentWidget(); p; p = p->parentWidget()) {
    if (const auto* area = qobject_cast<const QScrollArea*>(p))
      if (const QWidget* page = ScrolledPage(area, Widget)) return page;
    if (p->isWindow()) break;
  }
  return nullptr;
}

bool IsControl(const QWidget* W) {
  // A label with neither text nor a pixmap shows nothing and is left out.
  if (const auto* label = qobject_cast<const QLabel*>(W)) return !label->text().isEmpty() || !label->pixmap().isNull();
  return qobject_cast<const QAbstractButton*>(W) || qobject_cast<const QLineEdit*>(W) ||
         qobject_cast<const QComboBox*>(W) || qobject_cast<const QAbstractSpinBox*>(W) ||
         qobject_cast<const QAbstractScrollArea*>(W) || qobject_cast<const QGroupBox*>(W) ||
         qobject_cast<const QProgressBar*>(W) || qobject_cast<const QSlider*>(W);
}

// The widget's rectangle in its window's coordinates, so widgets with different parents can be
// compared directly.
QRect InWindow(const QWidget* W) { return QRect(W->mapTo(W->window(), QPoint(0, 0)), W->size()); }

void CheckButton(const QAbstractButton* Button, std::vector<std::string>& Faults) {
  // A button without text, such as one with only an icon, has nothing to measure.
  if (Button->text().isEmpty()) return;
  QStyleOptionButton opt;
  opt.initFrom(Button);
  opt.text = Button->text();
  opt.icon = Button->icon();
  opt.iconSize = Button->iconSize();
  // Each kind gets its own contents sub-element from the style; any other QAbstractButton, a
  // QToolButton for instance, is not checked.
  QStyle::SubElement contents = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QCheckBox*>(Button))
    contents = QStyle::SE_CheckBoxContents;
  else if (qobject_cast<const QRadioButton*>(Button))
    contents = QStyle::SE_RadioButtonContents;
  else if (!qobject_cast<const QPushButton*>(Button))
    return;
  const QRect room = Button->style()->subElementRect(contents, &opt, Button);
  const QFontMetrics metrics(Button->font());
  int need = metrics.horizontalAdvance(WithoutMnemonic(Button->text()));
  // The need is the text's advance without mnemonic ampersands, plus the icon and a 4 px gap: 60
  // px of text with a 16 px icon needs 80 px, so a 72 px contents rectangle gives "needs 80 px, it
  // has 72 px".
  if (!Button->icon().isNull()) need += Button->iconSize().width() + 4;
  if (need > room.width())
    Faults.push_back(DescribeWidget(Button) + ": its text needs " + Px(need) + ", it has " + Px(room.width()));
  // Height is checked apart from width, against one line of the font.
  if (metrics.height() > room.height())
    Faults.push_back(DescribeWidget(Button) + ": its text is " + Px(metrics.height()) + " high, it has " +
                     Px(room.height()));
}

void CheckGroupBox(const QGroupBox* Box, std::vector<std::string>& Faults) {
  if (Box->title().isEmpty()) return;
  QStyleOptionGroupBox opt;
  opt.initFrom(Box);
  opt.text = Box->title();
  opt.lineWidth = 1;
  opt.midLineWidth = 0;
  opt.textAlignment = Box->alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  if (Box->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
  opt.features = Box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
  // The label rectangle is in the box's own coordinates, as rect() is, so the title fits when the
  // box's rectangle contains it.
  const QRect label = Box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, Box);
  // The need reported is the label's right edge plus one: a label ending at x 149 in a 120 px box
  // gives "needs 150 px, it has 120 px".
  if (!Box->rect().contains(label))
    Faults.push_back(DescribeWidget(Box) + ": its title needs " + Px(label.right() + 1) + ", it has " +
                     Px(Box->width()));
}

void CheckLabel(const QLabel* Label, std::vector<std::string>& Faults) {
  const QString text = Label->text();
  if (text.isEmpty()) return;
  QRect room = Label->contentsRect();
  const int margin = Label->margin();
  // The room is the contents rectangle less the margin on all four sides, then less the indent in
  // width.
  room.adjust(margin, margin, -margin, -margin);
  const QFontMetrics metrics(Label->font());
  int indent = Label->indent();
  // A negative indent on a framed label is taken as half the width of an 'x' in the label's font;
  // on an unframed label it takes no room.
  if (indent < 0 && Label->frameWidth() > 0) indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
  if (indent > 0) room.setWidth(room.width() - indent);
  // AutoText counts as rich when Qt::mightBeRichText finds markup in it.
  const bool rich = Label->textFormat() == Qt::RichText ||
                    (Label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  int needWidth = 0;
  int needHeight = 0;
  if (rich) {
    QTextDocument document;
    document.setDefaultFont(Label->font());
    document.setDocumentMargin(0);
    document.setHtml(text);
    // Sizes are rounded up: adding 0.999 before truncating turns 100.2 into 101 and leaves 100.0
    // at 100. The ideal width is taken before wrapping; the height is taken after the document is
    // wrapped to the room, when the label wraps.
    needWidth = static_cast<int>(document.idealWidth() + 0.999);
    if (Label->wordWrap()) document.setTextWidth(room.width());
    needHeight = static_cast<int>(document.size().height() + 0.999);
  } else {
    const int flags = Qt::TextExpandTabs | (Label->wordWrap() ? Qt::TextWordWrap : 0) |
                      static_cast<int>(Label->alignment());
    // Without word wrap the text is laid out in a box 100000 px wide, so nothing wraps and the
    // width is the widest line; with word wrap, lines break at the room's width and the height
    // grows instead. Ampersands are taken out only when the label has a buddy.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, Label->wordWrap() ? room.width() : 100000, 100000), flags,
                                              Label->buddy() ? WithoutMnemonic(text) : text);
    needWidth = bounds.width();
    needHeight = bounds.height();
  }
  if (needWidth > room.width())
    Faults.push_back(DescribeWidget(Label) + ": its text needs " + Px(needWidth) + ", it has " + Px(room.width()));
  if (needHeight > room.height())
    Faults.push_back(DescribeWidget(Label) + ": its text is " + Px(needHeight) + " high, it has " + Px(room.height()));
}

// A control that reaches past a widget around it shows only in part.
void CheckCutOff(const QWidget* Control, const QWidget* Root, std::vector<std::string>& Faults) {
  // The control's window rectangle is tested against each ancestor from its parent outwards. The
  // first ancestor that does not hold it is reported with the control's size and its offset in
  // that ancestor, for instance "80x24 at 300,10 in 320x200", so each control gets at most one
  // such fault.
  const QRect whole = InWindow(Control);
  for (const QWidget* p = Control->parentWidget(); p; p = p->parentWidget()) {
    const QRect room = InWindow(p);
    if (!room.contains(whole)) {
      Faults.push_back(DescribeWidget(Control) + ": cut off by " + DescribeWidget(p) + " (" +
                       std::to_string(whole.width()) + "x" + std::to_string(whole.height()) + " at " +
                       std::to_string(whole.x() - room.x()) + "," + std::to_string(whole.y() - room.y()) +
                       " in " + std::to_string(room.width()) + "x" + std::to_string(room.height()) + ")");
      return;
    }
    // The page of a scroll area is as large as its controls need; the area scrolls it.
    if (p == Root || p->isWindow() || p == PageOf(Control)) return;
  }
}

}  // namespace

std::string DescribeWidget(const QWidget* Widget) {
  // The class name comes first, then the object name when set, then the shown text with its
  // ampersands as they are; text over 48 characters is cut to its first 45 plus "...", 48 in all.
  std::string out = Widget->metaObject()->className();
  if (!Widget->objectName().isEmpty()) out += " " + Widget->objectName().toStdString();
  QString text;
  if (const auto* b = qobject_cast<const QAbstractButton*>(Widget))
    text = b->text();
  else if (const auto* l = qobject_cast<const QLabel*>(Widget))
    text = l->text();
  else if (const auto* g = qobject_cast<const QGroupBox*>(Widget))
    text = g->title();
  if (!text.isEmpty()) {
    if (text.size() > 48) text = text.left(45) + "...";
    out += " \"" + text.toStdString() + "\"";
  }
  return out;
}

std::vector<std::string> LayoutFaults(QWidget* Root) {
  std::vector<std::string> faults;
  std::vector<QWidget*> controls;
  // findChildren yields every descendant but not Root itself. isVisible holds only when the widget
  // and its ancestors are shown, so Root must be shown for any control to be found.
  for (QWidget* w : Root->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->isWindow() || InsideCompoundWidget(w, Root) || !IsControl(w)) continue;
    controls.push_back(w);
  }
  // Each control gets the cut-off check, plus the text check for its type.
  for (QWidget* w : controls) {
    if (auto* button = qobject_cast<QAbstractButton*>(w)) CheckButton(button, faults);
    if (auto* box = qobject_cast<QGroupBox*>(w)) CheckGroupBox(box, faults);
    if (auto* label = qobject_cast<QLabel*>(w)) CheckLabel(label, faults);
    CheckCutOff(w, Root, faults);
  }
  // Each unordered pair is tested once, so n controls give n(n-1)/2 comparisons and each overlap
  // is reported once, with the earlier control in findChildren order named first.
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      QWidget* a = controls[i];
      QWidget* b = controls[j];
      // A control inside another, such as a button in a group box, lies within it by design and is
      // no overlap. Controls on different scroll pages, or one on a page and one off, are skipped
      // too.
      if (a->isAncestorOf(b) || b->isAncestorOf(a) || PageOf(a) != PageOf(b)) continue;
      // Rectangles that only share an edge do not intersect, so neighbours touching at a border
      // are not reported.
      const QRect overlap = InWindow(a).intersected(InWindow(b));
      if (!overlap.isEmpty())
        faults.push_back(DescribeWidget(a) + " overlaps " + DescribeWidget(b) + " (" + std::to_string(overlap.width()) +
                         "x" + std::to_string(overlap.height()) + ")");
    }
  return faults;
}

std::vector<std::string> HeaderFaults(QWidget* Root) {
  std::vector<std::string> faults;
  // Only shown headers with a model are read. Sections are walked by logical index, so each one is
  // measured with its own header text even after columns have been moved.
  for (QHeaderView* header : Root->findChildren<QHeaderView*>()) {
    if (!header->isVisible() || !header->model()) continue;
    QAbstractItemModel* model = header->model();
    const int count = header->orientation() == Qt::Horizontal ? model->columnCount() : model->rowCount();
    for (int logical = 0; logical < count; ++logical) {
      // Hidden sections, sections of zero size and sections with no display text show no caption
      // and are passed over.
      if (header->isSectionHidden(logical) || header->sectionSize(logical) <= 0) continue;
      const QString text = model->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      QStyleOptionHeader opt;
      opt.initFrom(header);
      const QVariant font = model->headerData(logical, header->orientation(), Qt::FontRole);
      // A font from the model's FontRole replaces the header's own metrics for that section.
      if (font.canConvert<QFont>()) opt.fontMetrics = QFontMetrics(font.value<QFont>());
      opt.text = text;
      opt.section = header->visualIndex(logical);
      opt.orientation = header->orientation();
      opt.textAlignment = header->defaultAlignment();
      // The sort indicator takes room in its section, so it is set on the option only for the
      // section that shows it.
      if (header->isSortIndicatorShown() && header->sortIndicatorSection() == logical)
        opt.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                               : QStyleOptionHeader::SortUp;
      const QSize need = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header);
      // Only the extent along the header counts: width for a horizontal header, height for a
      // vertical one.
      const int want = header->orientation() == Qt::Horizontal ? need.width() : need.height();
      if (want > header->sectionSize(logical))
        faults.push_back(DescribeWidget(header) + " \"" + text.toStdString() + "\": its caption needs " + Px(want) +
                         ", its column has " + Px(header->sectionSize(logical)));
    }
  }
  return faults;
}

bool SaveWindowPicture(QWidget* Widget, const std::string& Folder, const std::string& Name) {
  // The picture goes under the running executable's folder, and mkpath makes any missing folders
  // on the way; the whole window is grabbed, not just Widget.
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots/" + QString::fromStdString(Folder);
  if (!QDir().mkpath(folder)) return false;
  return Widget->window()->grab().save(folder + "/" + QString::fromStdString(Name) + ".png");
}

}  // namespace testsupport
