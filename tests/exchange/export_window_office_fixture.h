#pragma once
// The export window of a started program, opened from its menu during a fed race and driven against a
// real headless office that the suite starts (its own profile and pipe); what the workbooks hold is
// read back through a second link to the same office.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

#include "exchange/excel_interface_form.h"
#include "feed_simulator.h"
#include "platform/office/office_link.h"
#include "shell/input_buffer.h"
#include "shell/program_window_fixture.h"
#include "test_office.h"
#include "widget_mouse.h"

namespace tarvik::test {

class ExcelInterfaceOfficeTest : public test::ProgramWindowTest {
 protected:
  static void SetUpTestSuite() { office_ = new test::TestOffice(QStringLiteral("export_test")); }
  static void TearDownTestSuite() { delete office_; }
  static OfficeLinkOptions Options() { return office_->Options(); }

  void SetUp() override {
    ProgramWindowTest::SetUp();
    Start();
    Window().OfficeOptions = Options();
  }

  TfrmExcelInterface& Window() const { return *Forms.frmExcelInterface; }
  QString Path(const QString& name) const { return dir_.filePath(name); }

  // A workbook with these worksheets, open in the office.
  std::unique_ptr<OfficeWorkbook> Workbook(const QString& name, const QStringList& sheets) {
    return office_->Link().CreateWorkbook(Path(name), sheets);
  }

  // A race with pit stops whose first stop's in-lap is withdrawn by race control.
  static FeedSimSession Race() {
    FeedSimOptions options;
    options.seed = 5;
    options.cars = 8;
    options.laps = 10;
    options.pitEvery = 4;
    return FeedSimulator(options).Generate();
  }
  // Decodes the race's events up to `end` as the processing timer does.
  void Feed(const FeedSimSession& race, qsizetype end) {
    for (; fed_ < end && fed_ < race.events.size(); ++fed_) AppendInput(race.events[fed_].line);
    form_->ProcessInputTimer();
  }
  void MakeTeamCar(const QString& number) {
    TeamCars = number;
    form_->setTeamCar(nullptr);
  }

  // Opens the window from the main menu and links the live workbook with every column on `sheet`.
  void LinkLive(const QString& file, const QString& sheet) {
    form_->Item("mnuExcelExport")->trigger();
    Window().edtLiveWorkbook->setText(Path(file));
    Window().LoadWorkbook(Window().btnLoadLiveWorkbook);
    QComboBox* lapSheet = Window().findChild<QComboBox*>("cbxLapSheet");
    lapSheet->setCurrentIndex(lapSheet->findText(sheet));
    dialogs_.QueueAnswer(YesButton);
    emit lapSheet->activated(lapSheet->currentIndex());
  }
  // A listed car's row: its check box (captioned with the car) and its sheet box.
  QCheckBox* RowBox(const QString& car) const {
    for (QCheckBox* box : Window().tabLapTimes->findChildren<QCheckBox*>())
      if (box->text() == car) return box;
    return nullptr;
  }
  QComboBox* RowSheet(int row) const { return Window().tabLapTimes->findChildren<QComboBox*>().value(row); }
  void AddRow(const QString& car, const QString& sheet) {
    Window().AddCarToList(car);
    const int row = int(Window().Cycle().lapTimeRows.size()) - 1;
    RowSheet(row)->setEditText(sheet);
    RowBox(car)->click();
  }
  // The area of the lap-time rows, a point of it that no row covers, and a cell edit of a car's row
  // (0 the car number's cell, 1 the lap's ... 9 the gap's, then the section cells).
  QWidget* RowsArea() const { return Window().tabLapTimes->findChild<QScrollArea*>()->widget(); }
  QPoint EmptyPlace() const { return {RowsArea()->width() - 4, RowsArea()->height() - 4}; }
  QLineEdit* RowCell(const QString& car, int cell) const {
    auto* grid = qobject_cast<QGridLayout*>(RowsArea()->layout());
    for (int row = 1; row < grid->rowCount(); ++row) {
      QLayoutItem* box = grid->itemAtPosition(row, 0);
      if (box && box->widget() == RowBox(car)) {
        QLayoutItem* edit = grid->itemAtPosition(row, 2 + cell);
        return edit ? qobject_cast<QLineEdit*>(edit->widget()) : nullptr;
      }
    }
    return nullptr;
  }
  // The cars of the list in order, as their rows show them.
  QStringList RowCars() const {
    QStringList cars;
    auto* grid = qobject_cast<QGridLayout*>(RowsArea()->layout());
    for (int row = 1; row < grid->rowCount(); ++row)
      if (QLayoutItem* box = grid->itemAtPosition(row, 0))
        cars << static_cast<QCheckBox*>(box->widget())->text();
    return cars;
  }
  // A right click on the rows' area outside every row, then the item of its menu.
  bool ChooseFromListMenu(const char* item) const {
    RightClick(*RowsArea(), EmptyPlace());
    return ChooseMenuItem(item);
  }
  QComboBox* Combo(const char* name) const { return Window().findChild<QComboBox*>(name); }
  QLineEdit* Edit(const char* name) const { return Window().findChild<QLineEdit*>(name); }
  QAction* LapTimesItem(const char* name) const { return Window().ppmLapTimes->findChild<QAction*>(name); }
  QPushButton* Button(const char* name) const { return Window().findChild<QPushButton*>(name); }
  QCheckBox* Box(const char* name) const { return Window().findChild<QCheckBox*>(name); }
  static void DoubleClick(QWidget* widget) {
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &click);
  }
  // The user's click on a button of the window, or on a tab of its page control.
  void Click(const char* button) const { test::ClickWidget(*Button(button)); }
  void ShowTab(QWidget* page) const {
    QTabBar* bar = Window().pgMain->tabBar();
    test::ClickWidget(*bar, Qt::LeftButton, bar->tabRect(Window().pgMain->indexOf(page)).center());
  }

  inline static test::TestOffice* office_ = nullptr;
  qsizetype fed_ = 0;
};

}  // namespace tarvik::test
