#include "reports/time_card_form.h"

namespace tarvik {

QList<QPointer<TfrmTimeCard>> TimeCardWindows;

namespace {

QStringList CarsOf(const QString& text) {
  QString cars = text;
  cars.replace(u' ', u',');
  return cars.split(u',', Qt::SkipEmptyParts);
}

}  // namespace

TfrmTimeCard::TfrmTimeCard(QWidget* owner, const QString& name)
    : TDockableForm(owner, name, "Time Card", DockableTraits().NoDetach()) {
  mnuLiveUpdate = AddCheckItem("mnuLiveUpdate", "Live Update");
  mnuShowAll = AddCheckItem("mnuShowAll", "Show All Cars");
  mnuRefresh = new QAction("Refresh", this);
  mnuRefresh->setObjectName("mnuRefresh");
}

bool TfrmTimeCard::ShowsAnyOf(const QSet<QString>& cars) const {
  if (mnuShowAll->isChecked()) return !cars.isEmpty();
  for (const QString& car : CarList) {
    if (cars.contains(car)) return true;
  }
  return false;
}

void TfrmTimeCard::RefreshTimeCard(const QString& cars) {
  if (Tag < 0) return;
  for (const QString& car : CarsOf(cars)) {
    if (!CarList.contains(car)) CarList.append(car);
  }
  RefreshContents(DataChange::Shown);
}

TfrmTimeCard* ShowTimeCardForCars(const QString& cars, QWidget* owner) {
  TfrmTimeCard* card = nullptr;
  for (const QPointer<TfrmTimeCard>& window : TimeCardWindows) {
    if (window && window->CarListText == cars) {
      card = window;
      TogglePopUpWindow(card);
      break;
    }
  }
  if (!card) {
    const TfrmTimeCard* previous = TimeCardWindows.isEmpty() ? nullptr : TimeCardWindows.last().data();
    const int tag = previous ? previous->Tag + 1 : 1;
    card = new TfrmTimeCard(owner, "frmTimeCard_" + QString::number(tag));
    card->Tag = tag;
    if (previous) card->move(previous->pos() + QPoint(10, 10));
    TimeCardWindows.append(card);
  }
  card->raise();
  card->CarListText = cars;
  card->show();
  card->mnuShowAll->setChecked(false);
  card->RefreshTimeCard(cars);
  return card;
}

}  // namespace tarvik
