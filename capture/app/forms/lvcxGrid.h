#pragma once
// The contacts grid's table view and its column-customisation pop-up: one check line per
// column the user may show or hide, custom-field columns (tag 1) marked "Custom:", an "Add
// custom fields..." link while someone listens for it, and a long list spread over several
// columns so that the pop-up fits on the screen.

#include <QFrame>
#include <QTableView>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class TCustomIniFile;
class TStream;
class QLabel;
class TLVcxGridCustomizationPopup;

class TLVcxGridDBTableView : public QTableView {
  Q_OBJECT
public:
  explicit TLVcxGridDBTableView(QWidget* Parent = nullptr);

  // The main window tags the custom-field columns with 1.
  void SetColumnTag(int Column, int Tag);
  int ColumnTag(int Column) const;
  // Columns the user may not show or hide are left out of the pop-up.
  void SetColumnCustomizable(int Column, bool Value);
  bool ColumnCustomizable(int Column) const;
  QString ColumnCaption(int Column) const;

  // The view's one pop-up.
  TLVcxGridCustomizationPopup* CustomizationPopup();
  // Fills the pop-up and shows it with its top-left corner at a point of the screen.
  void ShowCustomizationPopup(const QPoint& GlobalPos);

  // --- The view's layout: which columns show, in which order and how wide ---
  // A layout names its columns; a column without a name goes by its caption.
  void SetColumnName(int Column, const QString& Name);
  QString ColumnName(int Column) const;
  // The ini form: [Layout] "Columns" = n, then per column in display order, from 0, the section
  // "Column" + i with "Name", "Visible" (0/1) and "Width" (pixels; 0 for a hidden column).
  // Restoring applies the columns it names and leaves the others as they are, after them.
  void StoreToIni(TCustomIniFile& Ini) const;
  void RestoreFromIni(TCustomIniFile& Ini);
  // The file is written to a temporary file and renamed. Restoring a missing file: false,
  // nothing changes.
  void StoreToIniFile(const std::string& FileName) const;
  bool RestoreFromIniFile(const std::string& FileName);
  // The same ini text, from and to a stream's position.
  void StoreToStream(TStream& Stream) const;
  void RestoreFromStream(TStream& Stream);
  // Under a registry key (HKEY_CURRENT_USER): one sub-key per ini section. A missing key:
  // false, nothing changes.
  void StoreToRegistry(const std::string& Key) const;
  bool RestoreFromRegistry(const std::string& Key);

  // Column auto-width: the shown columns share the view's width in the proportion of their
  // own widths.
  void SetColumnAutoWidth(bool Value);
  bool ColumnAutoWidth() const { return FAutoWidth; }
  void FitColumnsToWidth();
  // Every column as wide as its content needs (then fitted again with auto-width).
  void ApplyBestFit();

protected:
  void resizeEvent(QResizeEvent* Event) override;
  void updateGeometries() override;

private:
  std::vector<QString> FNames;
  bool FAutoWidth = false;
  bool FFitting = false;
  bool FFitPending = false;
  std::vector<int> FTags;
  std::vector<bool> FCustomizable;
  TLVcxGridCustomizationPopup* FPopup = nullptr;
};

// The check lines, top to bottom and then in further columns.
class TLVcxColumnCheckList : public QWidget {
  Q_OBJECT
public:
  explicit TLVcxColumnCheckList(QWidget* Parent);
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void Clear();
  QCheckBox* AddLine(const QString& Text, bool Checked, int Column);
  int Count() const { return static_cast<int>(FLines.size()); }
  QCheckBox* Lines(int Index) const { return FLines[static_cast<size_t>(Index)]; }
  // The column of the grid view a line stands for.
  int ColumnOfLine(int Index) const { return FColumns[static_cast<size_t>(Index)]; }
  int ColumnCount() const { return FColumnCount; }
  void SetColumnCount(int Value);
  int ColumnWidth() const;
  int RowHeight() const;
  // The list's size for its lines and column count (its own width may be set wider).
  QSize ContentSize() const;
  void Arrange();

private:
  std::vector<QCheckBox*> FLines;
  std::vector<int> FColumns;
  int FColumnCount = 1;
  int FUpdateCount = 0;
};

class TLVcxGridCustomizationPopup : public QFrame {
  Q_OBJECT
public:
  explicit TLVcxGridCustomizationPopup(TLVcxGridDBTableView* View);

  // Fired with the pop-up as sender when the user clicks the link.
  void SetOnAddCustomFields(std::function<void(QObject* Sender)> Handler);
  const std::function<void(QObject* Sender)>& OnAddCustomFields() const { return FOnAddCustomFields; }

  // The base's steps, in the order Popup runs them.
  void FillColumnList();
  // Sizes the pop-up round the list (and the link below it) at its top-left corner.
  void RecomputeSizeAndPosition();
  // Spreads the list over more columns until the pop-up fits the work area vertically, then
  // narrows it to the work area's width when it reaches beyond the right edge.
  void AdjustPosition();
  void Popup(const QPoint& GlobalPos);

  TLVcxColumnCheckList* CheckList = nullptr;
  QLabel* LinkLabel = nullptr;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void PlaceLinkLabel();
  TLVcxGridDBTableView* FView;
  std::function<void(QObject* Sender)> FOnAddCustomFields;
  QPoint FPosition;
};
