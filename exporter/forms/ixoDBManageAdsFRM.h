#pragma once
// "Database Management": the folder of a local database with the recently used folders, its
// size, and buttons to browse for another folder, open it in the file manager, reindex and
// compact. While it is open it shows the status of a running maintenance.

#include <QDialog>

#include <string>

#include "exporter/core/ixoDBConnectorAds.h"

class QComboBox;
class QLabel;
class QPushButton;

class TfrmDBManage : public QDialog, public IixoDBStatusDisplay {
  Q_OBJECT
public:
  explicit TfrmDBManage(QWidget* Parent = nullptr);
  ~TfrmDBManage() override;

  // Binds the controller, empties the progress labels, loads the recent folders and shows the
  // controller's folder without switching to it.
  void Setup(TixoDBController* Controller);
  // The first ten recent folders into ePath's list; the typed text stays.
  void LoadRecentPaths();
  // Sizes the ".adt" files of the folder; true when one of them is a defined table.
  bool CheckDatabase(bool Quiet);
  // The user changed the folder: switches the controller to it, or shows the old one again.
  void ApplyPath();
  // While binding only the size is checked; otherwise the folder is applied.
  void ePathChange();

  void Button1Click();  // Browse...
  void Button2Click();  // Open Folder...
  void Button3Click();  // Reindex DB
  void Button4Click();  // Compact DB

  void ShowDBStatus(const std::string& Text, int Percentage) override;

  QComboBox* ePath;
  QLabel* lblProgress;
  QLabel* lblProgressValue;
  QLabel* lblSize;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* btnClose;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void RunMaintenance(int Operation);
  TixoDBController* FController = nullptr;
  bool FBinding = false;
  bool FChangeAttached = true;
};

// The connector's management window: made, bound to the controller, shown modally, freed.
void ShowDBManagementForm(TixoDBController& Controller);
// Installs the two database windows into the connector (a start-up step of the program).
void InitDBForms();
