#pragma once
// Controls that show user tags for ticking: the main window's tag panel (one group box of
// check boxes per tag group, or a notice with a link to the setup while no tags are defined)
// and the fill dialog's check list of every tag. Both take a scheme from the user-tag manager
// and read and set a value state through IUserTagPanelControl.

#include <QGroupBox>
#include <QListWidget>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

#include "capture/app/UserTags.h"

class QCheckBox;
class QLabel;
class QMenu;

class IUserTagGroupControl {
public:
  virtual ~IUserTagGroupControl() = default;
  virtual void SetGroup(const TUserTagSchemeGroup& Group) = 0;
};

// One tag group as a group box of check boxes, 21 pixels apart, in tag order.
class TUserTagGroupControl : public QGroupBox, public IUserTagGroupControl {
  Q_OBJECT
public:
  static constexpr int BoxStep = 21;
  // The space of the caption above the first box and of the frame below the last.
  static constexpr int ClientTop = 17;
  static constexpr int ClientBottom = 3;

  explicit TUserTagGroupControl(QWidget* Parent = nullptr);

  void SetGroup(const TUserTagSchemeGroup& Group) override;
  // Adds the ticked tags to State without clearing it.
  void GetValue(TUserTagValueState& State) const;
  // Ticks each box whose tag State holds; a one-of group then keeps its first ticked box.
  void SetValue(const TUserTagValueState& State);
  // In a one-of group with two or more ticks, unticks all but Keep (or, without Keep, the
  // first ticked box).
  void EnforceSingle(QCheckBox* Keep);
  // Shrinks or grows the box to just hold its check boxes.
  void FitHeight();

  const std::vector<QCheckBox*>& Boxes() const { return FBoxes; }
  bool Many() const { return FMany; }
  std::function<void(QObject* Sender)> OnChange;

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  void BoxClicked(QCheckBox* Box);
  void PlaceBoxes();

  std::vector<QCheckBox*> FBoxes;
  std::vector<TKeywordIdentity*> FTags;
  bool FMany = false;
};

// The main window's tag panel: group controls stacked from the top of Host.
class TUserTagPanel : public QObject, public IUserTagPanelControl {
  Q_OBJECT
public:
  explicit TUserTagPanel(QObject* Owner = nullptr);
  ~TUserTagPanel() override;

  // The widget the controls go into; set before the first SetScheme. Not owned.
  void SetHost(QWidget* AHost);
  QWidget* Host() const { return FHost; }

  void SetScheme(const TUserTagScheme& Scheme) override;
  void GetValue(TUserTagValueState& State) override;
  void SetValue(const TUserTagValueState& State) override;
  // True while the shown scheme has no group.
  bool IsEmpty() const { return !FHasGroups; }
  void FitHeights();
  // Given to every group control, now and later. Not owned.
  void SetPopupMenu(QMenu* Menu);

  const std::vector<TUserTagGroupControl*>& GroupControls() const { return FGroupControls; }
  // The "None defined." notice; null while the scheme has groups.
  QGroupBox* EmptyNotice() const { return FEmptyNotice; }
  QLabel* SetupLink() const { return FSetupLink; }

  std::function<void(QObject* Sender)> OnSetupClick;
  std::function<void(QObject* Sender)> OnChange;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void ClearControls();
  void GivePopupMenu(QWidget* Control);
  // Stacks the controls from the top of Host at its full width.
  void Realign();

  QPointer<QWidget> FHost;
  std::vector<TUserTagGroupControl*> FGroupControls;
  QGroupBox* FEmptyNotice = nullptr;
  QLabel* FSetupLink = nullptr;
  // What this panel made, watched: the host may go first and take them with it.
  std::vector<QPointer<QWidget>> FMade;
  bool FHasGroups = false;
  bool FAlignSuspended = false;
  QPointer<QMenu> FPopupMenu;
};

// Every tag of the scheme in one check list, group by group; one-of rules are left to the
// caller's encoder.
class TUserTagChecklistBox : public QListWidget, public IUserTagPanelControl {
  Q_OBJECT
public:
  explicit TUserTagChecklistBox(QWidget* Parent = nullptr);

  void SetScheme(const TUserTagScheme& Scheme) override;
  void GetValue(TUserTagValueState& State) override;
  void SetValue(const TUserTagValueState& State) override;

  // The identity an item carries.
  static TKeywordIdentity* ItemTag(const QListWidgetItem* Item);
};
