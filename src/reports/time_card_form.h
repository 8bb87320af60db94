#pragma once
// The time card: a pop-up without contents until the window is built. frmTimeCard is created with the
// program and never shows data; every card that shows cars is opened by ShowTimeCardForCars and kept
// in TimeCardWindows. The display tick refreshes the visible cards whose cars changed ("Live Update").
#include <QAction>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include "common/widgets/dockable_form.h"

namespace tarvik {

class TfrmTimeCard : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmTimeCard(QWidget* owner = nullptr, const QString& name = "frmTimeCard");

  // -1 for the card created with the program, 1 and up for the cards that show cars.
  int Tag = -1;
  // The car text the card was opened with, and its cars.
  QString CarListText;
  QStringList CarList;
  // True while the card rebuilds.
  bool Refreshing = false;
  QAction* mnuLiveUpdate = nullptr;
  QAction* mnuShowAll = nullptr;
  QAction* mnuRefresh = nullptr;

  // Whether a change of these cars concerns the card: every car with "Show All Cars", else its own.
  bool ShowsAnyOf(const QSet<QString>& cars) const;
  // Shows the cars of a comma list ("" = every car) and refreshes.
  void RefreshTimeCard(const QString& cars);
  // "Compare 2 Laps": the comparison is the time card's own; nothing until the window is built.
  virtual void Compare2Laps() {}
};

// The time cards that show cars, in creation order.
extern QList<QPointer<TfrmTimeCard>> TimeCardWindows;

// Opens (or reuses, for the same car text) a time card for a comma list of car numbers, shows it in
// front with "Show All Cars" unchecked and refreshes it. New cards belong to the owner.
TfrmTimeCard* ShowTimeCardForCars(const QString& cars, QWidget* owner);

}  // namespace tarvik
