/*
 * Builds the one-page folder picker for the Outlook export target and draws its folder icons in
 * code. On entry to the page, FolderConnector enumerates the folders. AddFolderNode turns each one
 * into a tree item, keeping the item type as data in kItemTypeRole and choosing an icon from
 * ImageList1. Selecting a folder refreshes the path box, the information panel and the wizard
 * buttons. The page counts as complete only while a folder whose stored type equals olContactItem
 * is current. PathText carries the chosen path between the stored configuration and the tree:
 * PageLeave fills it, and PageEnter and Start select it again.
 */
#include "exporter/targets/crm/pages/OutlookSubwiz.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <initializer_list>

#include "components/base/process/kvrSysUtils.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/crm/pages/NewOutlookFolderDlg.h"
#include "platform/automation/dispatch.h"
#include "tovaconn/OutlookConstants.h"
#include "ui/uiStrings.h"

namespace outlookpage {

// Role under which each tree item's column 0 keeps its folder's item type as an int;
// IsPageComplete and ShowFolderInfo read it back.
constexpr int kItemTypeRole = Qt::UserRole;

// rfind from position 0 can only match at the start, so this is a prefix test; an empty Prefix
// always matches.
bool StartsWith(const std::string& Text, const char* Prefix) { return Text.rfind(Prefix, 0) == 0; }

// Lets pending repaints run, so caption and visibility changes made around a slow call show before
// control returns.
void ProcessMessages() { QCoreApplication::processEvents(); }

// ---- the folder images, drawn here ------------------------------------------------------------

// A filled outline through the corners, closed back to the first.
void Outline(QPainter& P, const QColor& Fill, std::initializer_list<QPointF> Corners) {
  // The corners come in as an initializer list and are copied into a polygon. closeSubpath adds
  // the last edge back to the first corner, so callers list each corner once.
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>(Corners)));
  path.closeSubpath();
  // The brush fills the shape; the outline uses whatever pen the caller set.
  P.setBrush(Fill);
  P.drawPath(path);
}

// A sheet of paper with a folded corner.
void Paper(QPainter& P, const QColor& Fill) {
  Outline(P, Fill, {{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}});
  // These two lines mark the fold: a vertical drop from the cut corner, then across to the right
  // edge.
  P.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
  P.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
}

// A folder with a tab.
void Folder(QPainter& P, const QColor& Fill) {
  // Six corners give the tab: the top edge rises at x 1.5 to 6.5, then steps down to y 5.5 for the
  // body.
  Outline(P, Fill, {{1.5, 3.5}, {6.5, 3.5}, {7.5, 5.5}, {14.5, 5.5}, {14.5, 13.5}, {1.5, 13.5}});
}

// An envelope.
void Envelope(QPainter& P, const QColor& Fill) {
  P.setBrush(Fill);
  // Lines at .5 coordinates put a 1-pixel pen on pixel centres, so antialiased edges stay sharp;
  // the 13 by 8 body spans x 1.5 to 14.5.
  P.drawRect(QRectF(1.5, 4.5, 13, 8));
  // The two flap lines meet at (8, 9.5), the middle of the body.
  P.drawLine(QPointF(1.5, 4.5), QPointF(8, 9.5));
  P.drawLine(QPointF(14.5, 4.5), QPointF(8, 9.5));
}

// Draws a right-pointing arrow when Right is true and a down-pointing one otherwise. It leaves the
// 2-pixel pen set on P, so callers draw it last.
void Arrow(QPainter& P, const QColor& Color, bool Right) {
  P.setPen(QPen(Color, 2));
  if (Right) {
    P.drawLine(QPointF(5, 8), QPointF(13, 8));
    P.drawLine(QPointF(10, 5), QPointF(13, 8));
    P.drawLine(QPointF(10, 11), QPointF(13, 8));
  } else {
    P.drawLine(QPointF(8, 1), QPointF(8, 9));
    P.drawLine(QPointF(5, 6), QPointF(8, 9));
    P.drawLine(QPointF(11, 6), QPointF(8, 9));
  }
}

// Draws icon number Index into a transparent 16x16 pixmap. Indexes outside 0 to 13 fall to default
// and return the pixmap empty, still transparent.
QPixmap DrawImage(int Index) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(50, 50, 60);
  // Every shape below is outlined in this ink pen unless a case swaps the pen for a coloured,
  // thicker one.
  p.setPen(QPen(ink, 1));
  switch (Index) {
    case 0:  // contacts: an address card with a head
      p.setBrush(QColor(250, 240, 200));
      p.drawRoundedRect(QRectF(1.5, 3.5, 13, 10), 1.5, 1.5);
      p.setBrush(QColor(90, 130, 200));
      p.drawEllipse(QRectF(3.5, 5.5, 4, 4));
      p.drawLine(QPointF(9, 6.5), QPointF(13, 6.5));
      p.drawLine(QPointF(9, 9.5), QPointF(13, 9.5));
      p.drawLine(QPointF(3.5, 11.5), QPointF(13, 11.5));
      break;
    case 1:  // mailbox: a person beside an envelope
      Envelope(p, QColor(235, 235, 245));
      p.setBrush(QColor(90, 160, 90));
      p.drawEllipse(QRectF(9.5, 1.5, 5, 5));
      break;
    case 2:  // store: a cabinet with two drawers
      p.setBrush(QColor(200, 170, 120));
      p.drawRect(QRectF(2.5, 1.5, 11, 13));
      p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
      p.drawLine(QPointF(6.5, 4.5), QPointF(9.5, 4.5));
      p.drawLine(QPointF(6.5, 11.5), QPointF(9.5, 11.5));
      break;
    case 3:  // tasks: a ticked box
      p.setBrush(Qt::white);
      p.drawRect(QRectF(2.5, 2.5, 11, 11));
      p.setPen(QPen(QColor(30, 140, 60), 2));
      p.drawLine(QPointF(4.5, 8), QPointF(7, 11));
      p.drawLine(QPointF(7, 11), QPointF(12, 4.5));
      break;
    case 4:  // calendar: a page with a red top and a grid
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 2.5, 13, 12));
      p.setBrush(QColor(200, 60, 50));
      p.drawRect(QRectF(1.5, 2.5, 13, 3));
      // Two vertical lines at x 5.5 and 9.5 and one horizontal line at y 10 divide the body below
      // the red band into six cells.
      for (double x : {5.5, 9.5}) p.drawLine(QPointF(x, 5.5), QPointF(x, 14.5));
      p.drawLine(QPointF(1.5, 10), QPointF(14.5, 10));
      break;
    case 5:  // deleted items: a bin
      p.setBrush(QColor(170, 175, 185));
      p.drawRect(QRectF(3.5, 4.5, 9, 10));
      p.drawLine(QPointF(2, 3.5), QPointF(14, 3.5));
      p.drawLine(QPointF(6.5, 6.5), QPointF(6.5, 12.5));
      p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
      break;
    case 6:  // drafts: paper with a pencil
      Paper(p, Qt::white);
      p.setPen(QPen(QColor(230, 160, 30), 2));
      p.drawLine(QPointF(6, 12), QPointF(13, 5));
      break;
    case 7:  // any other folder
      Folder(p, QColor(240, 200, 90));
      break;
    case 8:  // inbox: an envelope with an arrow in
      Envelope(p, QColor(235, 235, 245));
      Arrow(p, QColor(40, 110, 200), false);
      break;
    case 9:  // journal: a book
      p.setBrush(QColor(120, 80, 160));
      p.drawRect(QRectF(3.5, 1.5, 10, 13));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(5.5, 4.5, 6, 3));
      break;
    case 10:  // junk mail: a crossed envelope
      Envelope(p, QColor(235, 235, 245));
      p.setPen(QPen(QColor(200, 40, 40), 2));
      p.drawLine(QPointF(3, 2), QPointF(13, 14));
      p.drawLine(QPointF(13, 2), QPointF(3, 14));
      break;
    case 11:  // notes: a yellow note
      p.setBrush(QColor(250, 230, 90));
      p.drawRect(QRectF(2.5, 2.5, 11, 11));
      p.drawLine(QPointF(4.5, 6.5), QPointF(11.5, 6.5));
      p.drawLine(QPointF(4.5, 9.5), QPointF(9.5, 9.5));
      break;
    case 12:  // outbox: an envelope with an arrow out
      Envelope(p, QColor(235, 235, 245));
      Arrow(p, QColor(30, 140, 60), true);
      break;
    case 13: {  // sent items: a paper plane
      QPainterPath plane;
      plane.moveTo(1.5, 8);
      plane.lineTo(14.5, 2);
      plane.lineTo(9.5, 14);
      plane.lineTo(7.5, 9.5);
      plane.closeSubpath();
      p.setBrush(QColor(120, 170, 230));
      p.drawPath(plane);
      // The crease runs from the inner corner (7.5, 9.5) to the nose (14.5, 2), splitting the
      // plane into two wings.
      p.drawLine(QPointF(7.5, 9.5), QPointF(14.5, 2));
      break;
    }
    default: break;
  }
  return pixmap;
}

// The information picture beside a folder that is no contact folder.
QPixmap InfoBubble() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(30, 70, 150), 1.5));
  p.setBrush(QColor(70, 130, 210));
  p.drawEllipse(QRectF(2, 2, 28, 28));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(14, 7, 4, 4));
  p.drawRoundedRect(QRectF(14, 13, 4, 12), 1, 1);
  return pixmap;
}

}  // namespace outlookpage

// Checks in a fixed order, and the first hit wins. A type of "1" to "5" decides the icon before
// any name is looked at, so a folder of type "2" named "Inbox" still gets index 0. "Deleted Items"
// matches for any type, but the other names match only when the type is "0". Examples: ("0",
// "Inbox", false) gives 8; ("0", "Archive", true) gives 2; ("0", "Archive", false) gives 7.
int OutlookFolderImageIndex(const std::string& ItemType, const std::string& Name, bool TopLevel) {
  using outlookpage::StartsWith;
  if (ItemType == "1") return 4;
  if (ItemType == "2") return 0;
  if (ItemType == "3") return 3;
  if (ItemType == "4") return 9;
  if (ItemType == "5") return 11;
  // A top-level name starting with "Mailbox" wins over the mail-name checks below, whatever its
  // type other than "1" to "5".
  if (TopLevel && StartsWith(Name, "Mailbox")) return 1;
  const bool mail = ItemType == "0";
  if (mail && Name == "Inbox") return 8;
  if (mail && Name == "Sent Items") return 13;
  if (Name == "Deleted Items") return 5;
  if (mail && Name == "Drafts") return 6;
  if (mail && StartsWith(Name, "Junk")) return 10;
  if (mail && Name == "Outbox") return 12;
  return TopLevel ? 2 : 7;
}

// Draws a fresh pixmap on each call; the constructor calls this once per index and keeps the
// results in ImageList1.
QIcon OutlookFolderImage(int Index) { return QIcon(outlookpage::DrawImage(Index)); }

// ---- the form -----------------------------------------------------------------------------------

TOutlookSubwizard::TOutlookSubwizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
  setObjectName("OutlookSubwizard");
  resize(533, 311);
  // pcMain holds the sheets, and this subwizard has only tsFolder.
  pcMain = pagekit::AddPageControl(this);

  tsFolder = pagekit::NewSheet(pcMain, "tsFolder");
  auto* sheet = new QVBoxLayout(tsFolder);
  sheet->setContentsMargins(8, 8, 8, 0);
  sheet->setSpacing(0);

  pnlFolderTreeContainer = new QWidget(tsFolder);
  pnlFolderTreeContainer->setObjectName("pnlFolderTreeContainer");
  auto* container = new QHBoxLayout(pnlFolderTreeContainer);
  container->setContentsMargins(0, 0, 0, 0);
  cxSplitter1 = new QSplitter(Qt::Horizontal, pnlFolderTreeContainer);
  cxSplitter1->setObjectName("cxSplitter1");
  cxSplitter1->setChildrenCollapsible(false);
  container->addWidget(cxSplitter1);

  pnlFolderLeft = new QWidget(cxSplitter1);
  pnlFolderLeft->setObjectName("pnlFolderLeft");
  auto* left = pagekit::NewColumn(pnlFolderLeft, 0, 0);
  treeFolders = new QTreeWidget(pnlFolderLeft);
  treeFolders->setObjectName("treeFolders");
  treeFolders->setHeaderHidden(true);
  treeFolders->setColumnCount(1);
  // Sorting on column 0 keeps sibling folders in ascending order, so topLevelItem(0) in PageEnter
  // is the first top-level folder after sorting, not the first one enumerated.
  treeFolders->setIndentation(19);
  treeFolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
  treeFolders->setSelectionMode(QAbstractItemView::SingleSelection);
  treeFolders->setSortingEnabled(true);
  treeFolders->sortByColumn(0, Qt::AscendingOrder);
  treeFolders->setIconSize(QSize(16, 16));
  // The selection stays visible while another control has the focus.
  QPalette palette = treeFolders->palette();
  // Copying the active highlight colours into the inactive group keeps the selected folder marked
  // while focus is on the path box or a wizard button.
  palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  treeFolders->setPalette(palette);
  treeFolders->setContextMenuPolicy(Qt::CustomContextMenu);
  // The filter sits on the viewport, where mouse presses arrive, so eventFilter sees a right click
  // before the context menu is requested.
  treeFolders->viewport()->installEventFilter(this);
  left->addWidget(treeFolders);

  pnlFolderButtons = new QWidget(cxSplitter1);
  pnlFolderButtons->setObjectName("pnlFolderButtons");
  pnlFolderButtons->setMinimumWidth(155);
  auto* buttons = new QVBoxLayout(pnlFolderButtons);
  buttons->setContentsMargins(8, 0, 0, 0);
  // The button text and the popup entry both copy this action's caption, so the mnemonic and label
  // match in both places.
  actNewFolder = new QAction("New &Folder...", this);
  actNewFolder->setObjectName("actNewFolder");
  btnNewFolder = new QPushButton(actNewFolder->text(), pnlFolderButtons);
  btnNewFolder->setObjectName("btnNewFolder");
  btnNewFolder->setMinimumSize(75, 25);
  buttons->addWidget(btnNewFolder, 0, Qt::AlignLeft);

  pnlFolderInfo = new QWidget(pnlFolderButtons);
  pnlFolderInfo->setObjectName("pnlFolderInfo");
  auto* info = new QVBoxLayout(pnlFolderInfo);
  info->setContentsMargins(0, 12, 0, 0);
  imgFastForwardInfoBubble = new QLabel(pnlFolderInfo);
  imgFastForwardInfoBubble->setObjectName("imgFastForwardInfoBubble");
  imgFastForwardInfoBubble->setPixmap(outlookpage::InfoBubble());
  imgFastForwardInfoBubble->setFixedSize(32, 32);
  info->addWidget(imgFastForwardInfoBubble);
  lblFolderInfo = new QLabel("[folder name]", pnlFolderInfo);
  lblFolderInfo->setObjectName("lblFolderInfo");
  QFont bold = lblFolderInfo->font();
  bold.setBold(true);
  lblFolderInfo->setFont(bold);
  lblFolderInfo->setWordWrap(true);
  info->addWidget(lblFolderInfo);
  Label1 = new QLabel(
      "is not a contact folder.  Please select a contact folder, or click the New Folder button above to create one.",
      pnlFolderInfo);
  Label1->setObjectName("Label1");
  Label1->setWordWrap(true);
  info->addWidget(Label1);
  buttons->addWidget(pnlFolderInfo);
  buttons->addStretch(1);
  // Hidden until ShowFolderInfo finds a selected folder that is not a contact folder.
  pnlFolderInfo->hide();

  cxSplitter1->addWidget(pnlFolderLeft);
  cxSplitter1->addWidget(pnlFolderButtons);
  cxSplitter1->setStretchFactor(0, 1);
  cxSplitter1->setStretchFactor(1, 0);
  // The tree gets 533 minus 16 for the two 8-pixel sheet margins minus the 155-pixel button
  // column, that is 362. The button column gets the remaining 155 and does not grow, because its
  // stretch factor is 0.
  cxSplitter1->setSizes({533 - 16 - 155, 155});
  sheet->addWidget(pnlFolderTreeContainer, 1);

  pnlFolderPath = new QWidget(tsFolder);
  pnlFolderPath->setObjectName("pnlFolderPath");
  pnlFolderPath->setFixedHeight(36);
  auto* path = new QHBoxLayout(pnlFolderPath);
  path->setContentsMargins(0, 0, 0, 0);
  lblFolderPathCaption = pagekit::AddLabel(pnlFolderPath, path, "lblFolderPathCaption", "Folder:");
  ebFolderPath = new QLineEdit("[path]", pnlFolderPath);
  ebFolderPath->setObjectName("ebFolderPath");
  ebFolderPath->setReadOnly(true);
  ebFolderPath->setFrame(false);
  ebFolderPath->setFocusPolicy(Qt::ClickFocus);
  QFont pathFont("Tahoma");
  pathFont.setPointSize(8);
  pathFont.setBold(true);
  ebFolderPath->setFont(pathFont);
  QPalette pathPalette = ebFolderPath->palette();
  // Giving the read-only path box the window colour as its base makes it blend into the panel
  // instead of looking like an input field.
  pathPalette.setColor(QPalette::Base, pathPalette.color(QPalette::Window));
  ebFolderPath->setPalette(pathPalette);
  path->addWidget(ebFolderPath, 1);
  sheet->addWidget(pnlFolderPath);

  popFolders = new QMenu(this);
  popFolders->setObjectName("popFolders");
  NewFolder1 = popFolders->addAction(actNewFolder->text());
  NewFolder1->setObjectName("NewFolder1");

  // Each image is drawn once here; AddFolderNode then indexes ImageList1 with
  // OutlookFolderImageIndex, whose results all lie in 0 to 13.
  for (int i = 0; i < OutlookFolderImageCount; ++i) ImageList1[static_cast<size_t>(i)] = OutlookFolderImage(i);

  // EAbort is swallowed silently. Any other std::exception from creating a folder, such as the
  // EWizard for a duplicate name if it derives from std::exception, is shown in an error box, and
  // the exception does not leave the slot.
  auto runNewFolder = [this] {
    try {
      actNewFolderExecute();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      ShowErrorBox(e.what());
    }
  };
  connect(actNewFolder, &QAction::triggered, this, runNewFolder);
  // The button and the popup entry both fire actNewFolder, so the creation logic runs from a
  // single handler.
  connect(btnNewFolder, &QPushButton::clicked, actNewFolder, &QAction::trigger);
  connect(NewFolder1, &QAction::triggered, actNewFolder, &QAction::trigger);
  connect(treeFolders, &QTreeWidget::currentItemChanged, this, [this] { treeFoldersChange(); });
  connect(treeFolders, &QTreeWidget::itemDoubleClicked, this, [this] { treeFoldersDblClick(); });
  connect(treeFolders, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popFolders->popup(treeFolders->viewport()->mapToGlobal(at)); });
}

TOutlookSubwizard::~TOutlookSubwizard() { FormDestroy(); }

// Dropping the connector here releases the folder connection before the widgets go away.
void TOutlookSubwizard::FormDestroy() { FolderConnector.reset(); }

bool TOutlookSubwizard::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == treeFolders->viewport() && Event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(Event);
    // The press is only observed. It is still passed to the base filter, so the tree handles it as
    // usual after the right-click selection.
    treeFoldersMouseDown(mouse->button(), mouse->position().toPoint());
  }
  return TcxPageControlSubwizard::eventFilter(Watched, Event);
}

// ---- the sub-wizard's steps ---------------------------------------------------------------------

std::string TOutlookSubwizard::GetPrepareMessage() { return "Verifying Microsoft Outlook is installed..."; }

// Creates the connector only when none exists. ConnectToOutlook then returns at once, so a
// connector made here is reused rather than made twice.
bool TOutlookSubwizard::Prepare() {
  if (!FolderConnector) FolderConnector = std::make_unique<TOutlookContactFolderConnector>();
  return true;
}

void TOutlookSubwizard::Start() {
  ConnectToOutlook();
  // A path loaded from the configuration wins; the connector's default contact folder is used only
  // when nothing was loaded.
  if (PathText.empty()) PathText = FolderConnector->DefaultContactsFolderPath();
  ResetPages();
  // The page is entered by hand so that the tree is filled and the stored path selected before the
  // sheet is shown.
  PageEnter(tsFolder, false);
  ShowPage(tsFolder);
}

// With a single sheet, Next always finishes the subwizard.
void TOutlookSubwizard::NextPage() { Finish(); }

bool TOutlookSubwizard::IsPageComplete(QWidget* Page) {
  if (Page != tsFolder) return true;
  QTreeWidgetItem* node = treeFolders->currentItem();
  // No current item counts as incomplete. Folders of every other type are rejected, which is what
  // keeps Next unavailable.
  return node && node->data(0, outlookpage::kItemTypeRole).toInt() == olContactItem;
}

std::string TOutlookSubwizard::GetStepDescription() { return "Select a contact folder to export to"; }

void TOutlookSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  // A configuration of another class is ignored, and PathText keeps its value.
  if (auto* config = dynamic_cast<TOutlookExportConfiguration*>(Configuration)) PathText = config->Path->Value;
}

void TOutlookSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  if (auto* config = dynamic_cast<TOutlookExportConfiguration*>(Configuration)) config->Path->Value = PathText;
}

void TOutlookSubwizard::PageEnter(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageEnter(Page, GoingBack);
  if (Page != tsFolder) return;
  // The tree is rebuilt on every entry, so folders made outside the page since the last visit
  // appear. The selection is then restored from PathText.
  ConnectToOutlook();
  RefreshFolderList();
  SelectPathText(PathText);
  // When PathText names no folder in the tree, the first top-level folder is selected so that the
  // page never opens with nothing chosen.
  if (!treeFolders->currentItem() && treeFolders->topLevelItemCount() > 0)
    treeFolders->setCurrentItem(treeFolders->topLevelItem(0));
}

void TOutlookSubwizard::PageLeave(QWidget* Page, bool GoingBack) {
  TcxPageControlSubwizard::PageLeave(Page, GoingBack);
  // Saved on leaving so that SaveConfiguration and the next PageEnter see the folder chosen last.
  if (Page == tsFolder) PathText = GetSelectedPathText();
}

// ---- talking to Outlook -------------------------------------------------------------------------

void TOutlookSubwizard::SetFolderPathCaption(const char* Caption) { lblFolderPathCaption->setText(Caption); }

// Does nothing once a connector exists. Otherwise it shows a status caption in place of the path
// box while the connector is built.
void TOutlookSubwizard::ConnectToOutlook() {
  if (FolderConnector) return;
  ebFolderPath->hide();
  SetFolderPathCaption("Connecting to Microsoft Outlook...");
  TryFinally(
      [&] {
        PushCursor(crHourGlass);
        // The inner finally pops the hourglass even when building the connector throws. The outer
        // one restores the caption and path box. The exception then still propagates to the
        // caller, and FolderConnector stays empty.
        TryFinally([&] { FolderConnector = std::make_unique<TOutlookContactFolderConnector>(); }, [] { PopCursor(); });
      },
      [&] {
        SetFolderPathCaption("Folder:");
        ebFolderPath->show();
        outlookpage::ProcessMessages();
      });
}

// Needs a connector already set, because it calls FolderConnector without a check.
void TOutlookSubwizard::RefreshFolderList() {
  // Cleared first, so the tree stays empty if enumeration fails part way through its first folder,
  // or holds only the folders added before the failure.
  treeFolders->clear();
  ebFolderPath->hide();
  SetFolderPathCaption("Refreshing folder list...");
  TryFinally(
      [&] {
        PushCursor(crHourGlass);
        TryFinally(
            [&] {
              // The parent passed back for each folder is the opaque handle that AddFolderNode
              // returned for the enclosing folder, or nullptr for a top-level one.
              FolderConnector->EnumerateFolders(
                  [this](void* parent, const Variant& folder) { return AddFolderNode(parent, folder); });
            },
            [] { PopCursor(); });
      },
      [&] {
        SetFolderPathCaption("Folder:");
        ebFolderPath->show();
        outlookpage::ProcessMessages();
      });
}

// Returns the new item as an opaque handle; the enumerator hands it back as ParentTreeNode for
// this folder's children.
void* TOutlookSubwizard::AddFolderNode(void* ParentTreeNode, const Variant& Folder) {
  // The name is the folder's default property.
  const std::string name = VarToStr(DispInvoke(Folder.AsDispatch(), 0, DISPATCH_PROPERTYGET));
  const std::string itemType = VarToStr(DispGet(Folder.AsDispatch(), outlookmember::DefaultItemType));
  auto* parent = static_cast<QTreeWidgetItem*>(ParentTreeNode);
  auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(treeFolders);
  node->setText(0, ToQString(name));
  // A null parent means a top-level item, which is what OutlookFolderImageIndex uses for its
  // mailbox, store and plain-folder cases.
  node->setIcon(0, ImageList1[static_cast<size_t>(OutlookFolderImageIndex(itemType, name, parent == nullptr))]);
  // A type that is not a number is stored as 0.
  node->setData(0, outlookpage::kItemTypeRole, StrToIntDef(itemType, 0));
  return node;
}

// ---- the tree -----------------------------------------------------------------------------------

void TOutlookSubwizard::GetSelectedPath(TOutlookFolderPath& Path) {
  // Walks from the current item up to the root, inserting each name at the front, so the result
  // runs root first. With no current item the path stays empty.
  Path.Clear();
  for (QTreeWidgetItem* node = treeFolders->currentItem(); node; node = node->parent())
    Path.Insert(0, FromQString(node->text(0)));
}

std::string TOutlookSubwizard::GetSelectedPathText() {
  TOutlookFolderPath path;
  GetSelectedPath(path);
  return path.GetPathText();
}

void TOutlookSubwizard::ShowFolderPath(const TOutlookFolderPath& Path) {
  std::string text;
  // Joins the names with "/", so the path ["Top", "Contacts"] shows as "Top/Contacts". This
  // display text is built here and may differ from what GetPathText returns.
  for (int i = 0; i < Path.Count(); ++i) text += (i ? "/" : "") + Path.Strings(i);
  ebFolderPath->setText(ToQString(text));
}

void TOutlookSubwizard::ShowFolderInfo() {
  QTreeWidgetItem* node = treeFolders->currentItem();
  // The panel appears only for a selected folder of another type. With nothing selected it is
  // hidden, as it is for a contact folder.
  if (node && node->data(0, outlookpage::kItemTypeRole).toInt() != olContactItem) {
    lblFolderInfo->setText(node->text(0));
    pnlFolderInfo->show();
  } else {
    pnlFolderInfo->hide();
  }
}

// Names are compared upper-cased. A name missing from the tree stops the walk, leaving node at the
// deepest match so far.
void TOutlookSubwizard::SelectPath(const TOutlookFolderPath& Path) {
  QTreeWidgetItem* node = nullptr;
  for (int i = 0; i < Path.Count(); ++i) {
    const std::string wanted = UpperCase(Path.Strings(i));
    QTreeWidgetItem* found = nullptr;
    if (i == 0) {
      // QTreeWidgetItemIterator visits every item, parents before their children, so the first
      // name can match a folder at any depth. The first match in that order wins.
      for (QTreeWidgetItemIterator it(treeFolders); *it && !found; ++it)
        if (UpperCase(FromQString((*it)->text(0))) == wanted) found = *it;
    } else {
      for (int c = 0; c < node->childCount() && !found; ++c)
        if (UpperCase(FromQString(node->child(c)->text(0))) == wanted) found = node->child(c);
    }
    if (!found) break;
    node = found;
  }
  // When even the first name is not found, or the path is empty, the current selection is left as
  // it was.
  if (node) {
    // Every ancestor is expanded so that the selected folder is visible.
    for (QTreeWidgetItem* up = node->parent(); up; up = up->parent()) up->setExpanded(true);
    treeFolders->setCurrentItem(node);
  }
}

void TOutlookSubwizard::SelectPathText(const std::string& Text) {
  TOutlookFolderPath path;
  path.SetPathText(Text);
  SelectPath(path);
}

// ---- events -------------------------------------------------------------------------------------

void TOutlookSubwizard::treeFoldersChange() {
  TOutlookFolderPath path;
  GetSelectedPath(path);
  ShowFolderPath(path);
  ShowFolderInfo();
  UpdateButtons();
}

void TOutlookSubwizard::treeFoldersDblClick() {
  QTreeWidgetItem* node = treeFolders->currentItem();
  // Only a folder without subfolders moves the wizard on. Double-clicking a parent keeps the
  // tree's own expand and collapse behaviour.
  if (node && node->childCount() == 0) RequestNext();
}

void TOutlookSubwizard::treeFoldersMouseDown(Qt::MouseButton Button, const QPoint& Position) {
  if (Button != Qt::RightButton) return;
  // itemAt takes viewport coordinates, which the viewport's mouse event supplies. A right click on
  // empty space leaves the selection as it is.
  if (QTreeWidgetItem* node = treeFolders->itemAt(Position)) treeFolders->setCurrentItem(node);
}

void TOutlookSubwizard::actNewFolderExecute() {
  TOutlookFolderPath path;
  GetSelectedPath(path);
  // The last name in the path is the selected folder, shown by the dialog as the proposed parent;
  // with nothing selected this is an empty string.
  const std::string parentName = path.Count() > 0 ? path.Strings(path.Count() - 1) : std::string();
  std::string name;
  bool makeSubFolder = false;
  if (!ShowNewOutlookFolderDialog(parentName, name, makeSubFolder)) return;
  // Without the box (also when it was hidden) the folder goes to the top of the hierarchy.
  if (!makeSubFolder) path.Clear();
  path.Add(name);
  ConnectToOutlook();
  // Checked before anything is created, so a duplicate raises and leaves Outlook unchanged.
  if (FolderConnector->FolderPathExists(path))
    throw EWizard("A folder with this name already exists.  Please use another name.");
  FolderConnector->CreateFolderPath(path);
  // The tree is rebuilt so that it contains the new folder, which SelectPath then makes current.
  RefreshFolderList();
  SelectPath(path);
}
