/*
 * Implements the tag controls of the main window's panel and the fill dialog's check list. A group
 * control makes one check box per tag at fixed 21-pixel steps. It keeps a one-of group to a single
 * tick after both user clicks and SetValue, and only user clicks fire OnChange. The panel builds
 * its group controls, or a "None defined." notice, inside a host widget. It stacks them at the
 * host's width on each host resize and forwards their changes and the setup-link click. The check
 * list shows every tag with its identity pointer as item data. Both outer controls clear a state
 * before collecting ticked tags into it and tick each item whose tag the state contains.
 */
#include "capture/app/forms/UserTagCtrls.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/uiStrings.h"

// ---- TUserTagGroupControl ----

TUserTagGroupControl::TUserTagGroupControl(QWidget* Parent) : QGroupBox(Parent) {
  setFlat(false);
  setAttribute(Qt::WA_TranslucentBackground);
}

void TUserTagGroupControl::SetGroup(const TUserTagSchemeGroup& Group) {
  // The old boxes are deleted before the new group's boxes are made.
  for (QCheckBox* box : FBoxes) delete box;
  FBoxes.clear();
  FTags = Group.Tags;
  FMany = Group.Many;
  for (size_t i = 0; i < FTags.size(); ++i) {
    auto* box = new QCheckBox(ToQString(FTags[i]->Text), this);
    box->setToolTip(box->text());
    // The property holds the box's index into FTags.
    box->setProperty("tag", static_cast<int>(i));
    box->setAttribute(Qt::WA_TranslucentBackground);
    // A click by the user; ticks set by SetValue fire nothing.
    connect(box, &QCheckBox::clicked, this, [this, box] { BoxClicked(box); });
    FBoxes.push_back(box);
    // Needed because boxes added to an already visible box are hidden until shown.
    box->show();
  }
  // A first height of 21 pixels per tag plus 20, e.g. 83 for three tags; FitHeight can change it
  // later.
  setFixedHeight(BoxStep * static_cast<int>(FTags.size()) + 20);
  PlaceBoxes();
}

void TUserTagGroupControl::PlaceBoxes() {
  // Boxes sit 8 pixels in from each side, the width floored at 0; box 2 is at y 17 + 42 = 59.
  for (size_t i = 0; i < FBoxes.size(); ++i)
    FBoxes[i]->setGeometry(8, ClientTop + BoxStep * static_cast<int>(i), std::max(0, width() - 16), BoxStep);
}

void TUserTagGroupControl::resizeEvent(QResizeEvent* Event) {
  // The boxes are placed again so their widths follow the group's width.
  QGroupBox::resizeEvent(Event);
  PlaceBoxes();
}

void TUserTagGroupControl::BoxClicked(QCheckBox* Box) {
  // The box just clicked is the one kept, and OnChange then fires once.
  EnforceSingle(Box);
  if (OnChange) OnChange(this);
}

void TUserTagGroupControl::GetValue(TUserTagValueState& State) const {
  for (size_t i = 0; i < FBoxes.size(); ++i)
    if (FBoxes[i]->isChecked()) State.SetMember(FTags[i], true);
}

void TUserTagGroupControl::SetValue(const TUserTagValueState& State) {
  for (size_t i = 0; i < FBoxes.size(); ++i) FBoxes[i]->setChecked(State.Contains(FTags[i]));
  // With no box to keep, a one-of group keeps its first ticked box. Nothing fires because
  // setChecked does not emit clicked.
  EnforceSingle(nullptr);
}

void TUserTagGroupControl::EnforceSingle(QCheckBox* Keep) {
  if (FMany) return;
  const auto ticked = std::count_if(FBoxes.begin(), FBoxes.end(), [](QCheckBox* b) { return b->isChecked(); });
  // Zero or one tick already obeys the rule.
  if (ticked < 2) return;
  if (!Keep)
    Keep = *std::find_if(FBoxes.begin(), FBoxes.end(), [](QCheckBox* b) { return b->isChecked(); });
  for (QCheckBox* box : FBoxes)
    if (box != Keep && box->isChecked()) box->setChecked(false);
}

void TUserTagGroupControl::FitHeight() {
  int bottom = ClientTop;
  // QRect::bottom() is top + height - 1, so a box at y 59, height 21 gives 80.
  for (QCheckBox* box : FBoxes) bottom = std::max(bottom, box->geometry().bottom() + 1);
  // The client area ends one pixel below the lowest box.
  setFixedHeight(bottom + 1 + ClientBottom);
}

// ---- TUserTagPanel ----

TUserTagPanel::TUserTagPanel(QObject* Owner) : QObject(Owner) {}

TUserTagPanel::~TUserTagPanel() {
  if (FHost) FHost->removeEventFilter(this);
  // Deletes only the controls still alive; ones the host took with it are null.
  ClearControls();
}

void TUserTagPanel::SetHost(QWidget* AHost) {
  // The filter moves to the new host; controls already made are not re-parented.
  if (FHost) FHost->removeEventFilter(this);
  FHost = AHost;
  if (FHost) FHost->installEventFilter(this);
}

void TUserTagPanel::ClearControls() {
  // A null QPointer means the control is already gone, and deleting null does nothing.
  for (QPointer<QWidget>& control : FMade) delete control.data();
  FMade.clear();
  FEmptyNotice = nullptr;
  FSetupLink = nullptr;
  // Raw pointers; the controls themselves were deleted through FMade.
  FGroupControls.clear();
}

void TUserTagPanel::GivePopupMenu(QWidget* Control) {
  QPointer<QMenu> menu = FPopupMenu;
  // Without a menu the control falls back to its default context menu handling.
  Control->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
  // Drops earlier connections to this panel so repeated calls do not stack handlers.
  disconnect(Control, &QWidget::customContextMenuRequested, this, nullptr);
  if (menu)
    connect(Control, &QWidget::customContextMenuRequested, this, [this, Control](const QPoint& Pos) {
      // Checked again at request time because the menu may have been deleted since.
      if (FPopupMenu) FPopupMenu->popup(Control->mapToGlobal(Pos));
    });
}

void TUserTagPanel::SetScheme(const TUserTagScheme& Scheme) {
  ClearControls();
  // A scheme with no groups shows the notice in place of group controls.
  FHasGroups = !Scheme.Groups.empty();
  if (!FHasGroups) {
    // The notice is parented to the host, so SetHost must come first.
    FEmptyNotice = new QGroupBox(QStringLiteral("Tags"), FHost);
    FEmptyNotice->setObjectName("grpUserTagsEmpty");
    FMade.emplace_back(FEmptyNotice);
    auto* layout = new QVBoxLayout(FEmptyNotice);
    auto addLabel = [&](const char* Text, int BottomMargin) {
      auto* label = new QLabel(QString::fromLatin1(Text), FEmptyNotice);
      label->setWordWrap(true);
      label->setAttribute(Qt::WA_TranslucentBackground);
      label->setContentsMargins(0, 0, 0, BottomMargin);
      layout->addWidget(label);
      return label;
    };
    addLabel("None defined.", 8);
    addLabel("Set them up in", 0);
    FSetupLink = addLabel("Options.", 0);
    FSetupLink->setObjectName("lblSetupLink");
    FSetupLink->setCursor(Qt::PointingHandCursor);
    QPalette palette = FSetupLink->palette();
    // The link label takes the palette's Link colour as its text colour.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    FSetupLink->setPalette(palette);
    // The panel's filter turns a left-button release on this label into OnSetupClick.
    FSetupLink->installEventFilter(this);
    FEmptyNotice->adjustSize();
    // The height is fixed from the size hint because Realign keeps each control's height.
    FEmptyNotice->setFixedHeight(FEmptyNotice->sizeHint().height());
    FEmptyNotice->show();
    Realign();
    return;
  }
  // One group is titled "Tags"; several are "Tags 1", "Tags 2" and so on.
  const bool single = Scheme.Groups.size() == 1;
  for (size_t i = 0; i < Scheme.Groups.size(); ++i) {
    auto* control = new TUserTagGroupControl(FHost);
    control->setObjectName(QStringLiteral("grpUserTags%1").arg(i));
    control->setProperty("tag", static_cast<int>(i));
    // Given the current menu before the group is shown; SetPopupMenu updates it later.
    GivePopupMenu(control);
    // A group's change is passed on as a change of the whole panel.
    control->OnChange = [this](QObject*) {
      if (OnChange) OnChange(this);
    };
    // SetGroup also sets the control's first height, which Realign keeps.
    control->SetGroup(*Scheme.Groups[i]);
    control->setTitle(single ? QStringLiteral("Tags") : QStringLiteral("Tags %1").arg(i + 1));
    FGroupControls.push_back(control);
    FMade.emplace_back(control);
    control->show();
  }
  Realign();
}

void TUserTagPanel::GetValue(TUserTagValueState& State) {
  // Cleared here because each group only adds its ticked tags.
  State.Clear();
  for (TUserTagGroupControl* control : FGroupControls) control->GetValue(State);
}

void TUserTagPanel::SetValue(const TUserTagValueState& State) {
  // Fires no OnChange.
  for (TUserTagGroupControl* control : FGroupControls) control->SetValue(State);
}

void TUserTagPanel::FitHeights() {
  // Realign is held off while heights change and runs once after, even when FitHeight throws, so
  // the flag never stays set.
  FAlignSuspended = true;
  try {
    for (TUserTagGroupControl* control : FGroupControls) control->FitHeight();
  } catch (...) {
    FAlignSuspended = false;
    Realign();
    throw;
  }
  FAlignSuspended = false;
  Realign();
}

void TUserTagPanel::SetPopupMenu(QMenu* Menu) {
  FPopupMenu = Menu;
  // Only existing group controls take the menu now; later ones get it in SetScheme. The empty
  // notice never does.
  for (TUserTagGroupControl* control : FGroupControls) GivePopupMenu(control);
}

void TUserTagPanel::Realign() {
  // Does nothing without a host or while FitHeights is running.
  if (!FHost || FAlignSuspended) return;
  int top = 0;
  const int width = FHost->width();
  auto place = [&](QWidget* Control) {
    Control->setGeometry(0, top, width, Control->height());
    top += Control->height();
  };
  // Controls go in creation order, each at x 0 with its own height; heights 84 and 63 give tops 0
  // and 84.
  for (QPointer<QWidget>& control : FMade)
    if (control) place(control);
}

bool TUserTagPanel::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FHost && Event->type() == QEvent::Resize) {
    // Host resizes are passed on, not consumed.
    Realign();
  } else if (FSetupLink && Watched == FSetupLink && Event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
    if (OnSetupClick) OnSetupClick(this);
    // The click is consumed so the label does not also handle it.
    return true;
  }
  return QObject::eventFilter(Watched, Event);
}

// ---- TUserTagChecklistBox ----

TUserTagChecklistBox::TUserTagChecklistBox(QWidget* Parent) : QListWidget(Parent) {}

// The pointer was stored as a quintptr in SetScheme.
TKeywordIdentity* TUserTagChecklistBox::ItemTag(const QListWidgetItem* Item) {
  return reinterpret_cast<TKeywordIdentity*>(Item->data(Qt::UserRole).value<quintptr>());
}

void TUserTagChecklistBox::SetScheme(const TUserTagScheme& Scheme) {
  // All groups are flattened into one list, every item unticked.
  clear();
  for (const auto& group : Scheme.Groups)
    for (TKeywordIdentity* tag : group->Tags) {
      auto* item = new QListWidgetItem(ToQString(tag->Text), this);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
      item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(tag)));
    }
}

void TUserTagChecklistBox::GetValue(TUserTagValueState& State) {
  // Cleared first, then every ticked item's tag is added; the one-of rule is not applied.
  State.Clear();
  for (int i = 0; i < count(); ++i)
    if (item(i)->checkState() == Qt::Checked) State.SetMember(ItemTag(item(i)), true);
}

void TUserTagChecklistBox::SetValue(const TUserTagValueState& State) {
  for (int i = 0; i < count(); ++i)
    item(i)->setCheckState(State.Contains(ItemTag(item(i))) ? Qt::Checked : Qt::Unchecked);
}
