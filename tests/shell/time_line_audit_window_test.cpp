// The time line audit as the engineer uses it over a simulated race fed through the main window:
// opened from PopUps > "Line Audit", lines chosen with the monitors' buttons, every column and button
// readable in both themes, the section time of the section that ends at the line, a second session on
// the same connection, a row's double click, and the window back after Exit with "Save Settings".
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTime>

#include "artifacts.h"
#include "fed_race_window_test.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "scoreboard/time_line_audit_form.h"
#include "text_contrast.h"

namespace tarvik {
namespace {

FeedSimOptions Race(uint64_t seed, int runId) {
  FeedSimOptions options;
  options.seed = seed;
  options.cars = 10;
  options.laps = 8;
  options.runId = runId;
  options.yellowFlags = 1;
  options.pitEvery = 2;
  return options;
}

class TimeLineAuditWindowTest : public test::FedRaceWindowTest {
 protected:
  void SetUp() override { StartRace(Race(31, 1), QSize(1200, 700)); }

  TfrmTimeLineAudit& OpenAudit() {
    form_->Item("mnuLineAudit")->trigger();
    EXPECT_TRUE(Forms.frmTimeLineAudit && Forms.frmTimeLineAudit->isVisible());
    return *Forms.frmTimeLineAudit;
  }
  static QPushButton* Button(const TTimeLineMonitor& monitor, const QString& line) {
    for (QPushButton* button : monitor.Buttons)
      if (button->text() == line) return button;
    return nullptr;
  }
  // The audit with two monitors, at "SS1" and at the control line, chosen with their buttons.
  TfrmTimeLineAudit& AuditAtTwoLines() {
    TfrmTimeLineAudit& audit = OpenAudit();
    Button(*audit.Monitors.at(0), "SS1")->click();
    audit.mnuAddMonitor->trigger();
    Button(*audit.Monitors.at(1), "SF")->click();
    return audit;
  }
  static int64_t Value(const TTimeLineMonitor& monitor, int record, const char* field) {
    const MemTable& table = monitor.Rows.Table;
    return table.Value(table.RowOfRecord(record), field).toLongLong();
  }
  // The crossings of the line in the live model that a monitor lists (a crossing in an unknown state
  // excepted).
  static qsizetype ListedCrossings(const QString& line) {
    const int index = TimeLineIndex(line);
    return index >= 0 && index < LineCrossings.Lines.size() ? LineCrossings.Lines[index].Crossings.size() : 0;
  }
  static void DoubleClick(QTableView& grid, const QModelIndex& index) {
    const QPoint at = grid.visualRect(index).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(grid.viewport(), &event);
    }
  }
};

// Every column of every monitor lies inside its grid, each line button reads the line's whole name,
// the monitors take the window's size, and every text reads at 4.5:1 in both themes.
TEST_F(TimeLineAuditWindowTest, EveryColumnAndButtonIsReadableAndTheMonitorsFollowTheWindow) {
  FeedUpTo(race_.events.size() * 2 / 3);
  TfrmTimeLineAudit& audit = AuditAtTwoLines();
  QApplication::processEvents();
  for (const auto& monitor : audit.Monitors) {
    ASSERT_GT(monitor->Source->rowCount(), 0);
    const QTableView& grid = *monitor->Grid;
    for (int column = 0; column < grid.model()->columnCount(); ++column) {
      if (grid.isColumnHidden(column)) continue;
      const QString header = grid.model()->headerData(column, Qt::Horizontal).toString();
      EXPECT_LE(grid.columnViewportPosition(column) + grid.columnWidth(column), grid.viewport()->width())
          << header.toStdString() << " lies outside monitor " << monitor->Rows.TimeLine.toStdString();
      EXPECT_GE(grid.columnWidth(column), grid.fontMetrics().horizontalAdvance(header))
          << header.toStdString();
    }
    for (const QPushButton* button : monitor->Buttons) {
      EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 4)
          << button->text().toStdString();
      EXPECT_TRUE(monitor->Box->rect().contains(button->geometry())) << button->text().toStdString();
    }
  }
  ASSERT_NE(Button(*audit.Monitors[0], "SS1"), nullptr) << "the buttons read the lines' whole names";

  // Taller and wider: the monitors take the room.
  const int rowsBefore = audit.Monitors[0]->Grid->height();
  const int boxBefore = audit.Monitors[0]->Box->width();
  audit.resize(audit.width() + 300, audit.height() + 200);
  QApplication::processEvents();
  EXPECT_GE(audit.Monitors[0]->Grid->height(), rowsBefore + 200 - 2);
  EXPECT_GT(audit.Monitors[0]->Box->width(), boxBefore);
  EXPECT_EQ(audit.Monitors[0]->Box->height(), audit.sbxMonitors->viewport()->height());

  // Text drawn without smoothing paints exactly its colour, so the pixels tell the colours apart.
  QFont plain = audit.font();
  plain.setStyleStrategy(QFont::NoAntialias);
  audit.setFont(plain);
  for (const bool dark : {true, false}) {
    if (form_->mnuDarkTheme->isChecked() != dark) form_->mnuDarkTheme->trigger();
    QApplication::processEvents();
    const QImage picture = audit.grab().toImage();
    int checked = 0;
    // A text that must be there (a title, a button) is unreadable when its area shows one colour.
    const auto expectReadable = [&](const QWidget& widget, const QRect& area, const QString& what,
                                    bool mustShow = false) {
      const QRect onPicture(widget.mapTo(&audit, area.topLeft()), area.size());
      const std::optional<double> contrast = test::DrawnContrast(picture, onPicture);
      EXPECT_TRUE(contrast || !mustShow) << (dark ? "dark " : "light ") << what.toStdString() << " not shown";
      if (contrast) {
        EXPECT_GE(*contrast, kReadableContrastRatio) << (dark ? "dark " : "light ") << what.toStdString();
        ++checked;
      }
    };
    for (const auto& monitor : audit.Monitors) {
      const QTableView& grid = *monitor->Grid;
      expectReadable(*monitor->TitleLabel, monitor->TitleLabel->rect(), "title", true);
      for (const QPushButton* button : monitor->Buttons)
        expectReadable(*button, button->rect().adjusted(3, 3, -3, -3), "button " + button->text(), true);
      const QHeaderView& header = *grid.horizontalHeader();
      for (int column = 0; column < grid.model()->columnCount(); ++column) {
        if (grid.isColumnHidden(column)) continue;
        expectReadable(
            header,
            QRect(header.sectionViewportPosition(column), 0, header.sectionSize(column), header.height())
                .adjusted(2, 2, -2, -2),
            "header " + grid.model()->headerData(column, Qt::Horizontal).toString());
        for (int row = grid.rowAt(0); row >= 0 && row <= grid.rowAt(grid.viewport()->height() - 1); ++row) {
          const QRect cell = grid.visualRect(grid.model()->index(row, column));
          if (grid.viewport()->rect().contains(cell))
            expectReadable(*grid.viewport(), cell,
                           "cell " + grid.model()->index(row, column).data().toString());
        }
      }
    }
    EXPECT_GT(checked, 100);
    EXPECT_FALSE(test::SaveArtifact(picture, dark ? "frmTimeLineAudit" : "frmTimeLineAudit_light").isEmpty());
  }
}

// A crossing shows the time of the section that ends at the line, in the lap it ends (the control
// line's crossing ends the lap before the one it starts); once the section's message came, no row of
// the race is left blank.
TEST_F(TimeLineAuditWindowTest, TheSectionTimeIsThatOfTheSectionEndingAtTheLine) {
  FeedAll();
  TfrmTimeLineAudit& audit = AuditAtTwoLines();
  for (const auto& monitor : audit.Monitors) {
    const QString section = monitor->Rows.Section;
    ASSERT_FALSE(section.isEmpty()) << monitor->Rows.TimeLine.toStdString();
    QHash<QString, int64_t> sent;  // car and time of day -> the section's time as the feed sent it
    for (const FeedSimRecord::Section& time : race_.record.sections) {
      if (time.section.section == section.toLatin1())
        sent.insert(QString::fromLatin1(time.section.number) + "|" + QString::number(time.section.timeOfDay),
                    time.section.sectionTime);
    }
    int compared = 0;
    for (int record = 1; record <= monitor->Rows.Table.RecordCount(); ++record) {
      const QString car =
          monitor->Rows.Table.Value(monitor->Rows.Table.RowOfRecord(record), "Car").toString();
      const QString key = car + "|" + QString::number(Value(*monitor, record, "TOD"));
      // A crossing with no such section (a lap begun in the pit lane) shows none.
      EXPECT_EQ(Value(*monitor, record, "SectionTime"), sent.value(key, 0))
          << section.toStdString() << " of car " << car.toStdString() << " at record " << record;
      compared += sent.contains(key);
    }
    EXPECT_GT(compared, monitor->Rows.Table.RecordCount() * 3 / 4) << section.toStdString();
    const int last = monitor->Rows.Table.RecordCount();
    EXPECT_GT(Value(*monitor, last, "SectionTime"), 0) << "the newest row of " << section.toStdString();
  }
}

// The crossings that came before the session's start time was known (the first lap's) get their time of
// day once it is: in the model, in the session file's LineCrossingLog and in the audit, which was open
// from the start, as every later crossing has it.
TEST_F(TimeLineAuditWindowTest, EveryCrossingHasItsTimeOfDayAlsoThoseBeforeTheStartTimeWasKnown) {
  TfrmTimeLineAudit& audit = OpenAudit();
  // The audit shows the track's lines from the first crossing on, at the start of the race.
  const auto firstCrossing =
      std::find_if(race_.events.cbegin(), race_.events.cend(),
                   [](const FeedSimEvent& event) { return event.line.startsWith("$L"); });
  FeedUpTo(firstCrossing - race_.events.cbegin() + 1);
  ASSERT_NE(Button(*audit.Monitors.at(0), "SS1"), nullptr);
  Button(*audit.Monitors.at(0), "SS1")->click();
  FeedUpTo(race_.events.size() / 3);
  const int64_t start = race_.record.startTimeOfDay;
  ASSERT_EQ(LiveSessionInfo.StartTime, start);
  ASSERT_EQ(LiveSessionInfo.ElapsedOffset, 0);
  int crossings = 0;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) {
    for (const TLapTimes& lap : car.LapTimes) {
      for (const TCrossingInfo& crossing : lap.Crossings) {
        if (crossing.ElapsedTime <= 0) continue;
        ++crossings;
        EXPECT_EQ(crossing.TOD, crossing.ElapsedTime + start)
            << "car " << car.Number.toStdString() << " at " << crossing.TimeLine.text().toStdString();
      }
    }
  }
  EXPECT_GT(crossings, 200);
  SessionDatabase.Settle();
  EXPECT_GT(SessionDatabase.QueryValue("SELECT COUNT(*) FROM LineCrossingLog WHERE ElapsedTime > 0").toInt(),
            200);
  EXPECT_EQ(SessionDatabase
                .QueryValue(
                    "SELECT COUNT(*) FROM LineCrossingLog WHERE ElapsedTime > 0 AND TOD <> ElapsedTime + ?1",
                    {qint64(start)})
                .toInt(),
            0);
  const TTimeLineMonitor& monitor = *audit.Monitors.at(0);
  ASSERT_GT(monitor.Rows.Table.RecordCount(), 20);
  for (int record = 1; record <= monitor.Rows.Table.RecordCount(); ++record)
    EXPECT_EQ(Value(monitor, record, "TOD"), Value(monitor, record, "ElapsedTime") + start) << record;
  // The first row reads as the time of day the race started at, not as seconds since the start.
  const QString shown = monitor.Source->index(0, monitor.Rows.Table.FieldIndex("TOD")).data().toString();
  EXPECT_TRUE(shown.startsWith(QTime(0, 0).addMSecs(int(start / 10)).toString("h:mm")))
      << shown.toStdString();
}

// A second session on the same connection: the main window's data clear empties every monitor, and
// every monitor lists the new session's crossings as they come, its button never clicked again.
TEST_F(TimeLineAuditWindowTest, ASecondSessionOnTheConnectionIsListedByEveryMonitor) {
  FeedAll();
  TfrmTimeLineAudit& audit = AuditAtTwoLines();
  for (const auto& monitor : audit.Monitors) ASSERT_GT(monitor->Rows.Table.RecordCount(), 20);

  race_ = FeedSimulator(Race(32, 2)).Generate();
  fed_ = 0;
  FeedUpTo(race_.events.size() / 2);
  for (const auto& monitor : audit.Monitors) {
    const QString line = monitor->Rows.TimeLine;
    EXPECT_EQ(monitor->Rows.Table.RecordCount(), ListedCrossings(line)) << line.toStdString();
    EXPECT_GT(monitor->Rows.Table.RecordCount(), 0) << line.toStdString();
    // Every row is a crossing of the second session.
    QSet<QString> crossings;
    for (const TLineCrossingEntry& entry : LineCrossings.Lines[TimeLineIndex(line)].Crossings)
      crossings.insert(LineCrossings.CarNumbers.at(entry.Car) + "|" + QString::number(entry.ElapsedTime));
    for (int record = 1; record <= monitor->Rows.Table.RecordCount(); ++record) {
      const QString car =
          monitor->Rows.Table.Value(monitor->Rows.Table.RowOfRecord(record), "Car").toString();
      ASSERT_TRUE(crossings.contains(car + "|" + QString::number(Value(*monitor, record, "ElapsedTime"))))
          << line.toStdString() << " record " << record;
    }
  }
  FeedAll();
  for (const auto& monitor : audit.Monitors)
    EXPECT_EQ(monitor->Rows.Table.RecordCount(), ListedCrossings(monitor->Rows.TimeLine));
}

// "Clear Data" empties every monitor for good: the next refreshes list only the crossings that come
// after it, not the ones cleared.
TEST_F(TimeLineAuditWindowTest, ClearDataKeepsTheClearedRowsAway) {
  FeedUpTo(race_.events.size() / 2);
  TfrmTimeLineAudit& audit = AuditAtTwoLines();
  QHash<QString, qsizetype> clearedAt;
  for (const auto& monitor : audit.Monitors) {
    ASSERT_GT(monitor->Source->rowCount(), 5);
    clearedAt.insert(monitor->Rows.TimeLine, ListedCrossings(monitor->Rows.TimeLine));
  }
  audit.mnuClearData->trigger();
  for (const auto& monitor : audit.Monitors) EXPECT_EQ(monitor->Source->rowCount(), 0);

  FeedAll();
  for (const auto& monitor : audit.Monitors) {
    const QString line = monitor->Rows.TimeLine;
    EXPECT_EQ(monitor->Source->rowCount(), ListedCrossings(line) - clearedAt.value(line))
        << line.toStdString();
    const TLineCrossingEntry& firstNew =
        LineCrossings.Lines[TimeLineIndex(line)].Crossings.at(clearedAt.value(line));
    EXPECT_EQ(Value(*monitor, 1, "ElapsedTime"), firstNew.ElapsedTime) << line.toStdString();
  }
}

// A row's double click lines every monitor up on that car and moment, the car's rows stand out in
// the team car colour, the flag and pit-line cells take their colours, and the audit with its lines
// comes back after Exit with "Save Settings".
TEST_F(TimeLineAuditWindowTest, ARowDoubleClickLinesTheMonitorsUpAndTheAuditComesBack) {
  FeedAll();
  TfrmTimeLineAudit& audit = AuditAtTwoLines();
  audit.mnuAddMonitor->trigger();
  Button(*audit.Monitors.at(2), "PI")->click();
  audit.resize(audit.width(), 600);
  QApplication::processEvents();
  TTimeLineMonitor& first = *audit.Monitors[0];
  TTimeLineMonitor& second = *audit.Monitors[1];
  const int record = first.Rows.Table.RecordCount() / 2;
  const QModelIndex chosen = first.Source->index(record - 1, first.Rows.Table.FieldIndex("Car"));
  first.Grid->scrollTo(chosen);
  DoubleClick(*first.Grid, chosen);
  const QString car = chosen.data().toString();
  const int64_t moment = Value(first, record, "ElapsedTime");
  EXPECT_TRUE(audit.windowTitle().startsWith("Time Line Audit: #" + car + " at "))
      << audit.windowTitle().toStdString();
  EXPECT_EQ(audit.SelectedCar, car);
  // The other monitor shows its row nearest that moment.
  const int current = second.Grid->currentIndex().row() + 1;
  ASSERT_GT(current, 0);
  for (int other = 1; other <= second.Rows.Table.RecordCount(); ++other) {
    ASSERT_LE(std::llabs(Value(second, current, "ElapsedTime") - moment),
              std::llabs(Value(second, other, "ElapsedTime") - moment));
  }

  // The cell colours, read from the painted grid: the car's rows, a green flag, the pit line.
  const auto painted = [](TTimeLineMonitor& monitor, int row, const char* field) {
    const QModelIndex index = monitor.Source->index(row, monitor.Rows.Table.FieldIndex(field));
    monitor.Grid->scrollTo(index);
    const QImage picture = monitor.Grid->viewport()->grab().toImage();
    return test::FromRgb(test::AreaColours(picture, monitor.Grid->visualRect(index)).at(0).first);
  };
  int carRow = -1;
  for (int row = 0; row < second.Source->rowCount() && carRow < 0; ++row) {
    if (second.Source->index(row, second.Rows.Table.FieldIndex("Car")).data().toString() == car &&
        row != second.Grid->currentIndex().row())
      carRow = row;
  }
  ASSERT_GE(carRow, 0);
  EXPECT_EQ(painted(second, carRow, "Lap"), ColorToRGB(TeamCarColor));
  int green = -1;
  for (int row = 0; row < second.Source->rowCount() && green < 0; ++row) {
    if (second.Source->index(row, second.Rows.Table.FieldIndex("Flag")).data().toString() == "G") green = row;
  }
  ASSERT_GE(green, 0);
  EXPECT_EQ(painted(second, green, "Flag"), kLimeColor);
  TTimeLineMonitor& pit = *audit.Monitors[2];
  ASSERT_GT(pit.Source->rowCount(), 0);
  EXPECT_EQ(painted(pit, 0, "Line"), kRedColor);

  ExitSavingSettings();
  Start();
  ASSERT_TRUE(Forms.frmTimeLineAudit);
  TfrmTimeLineAudit& back = *Forms.frmTimeLineAudit;
  EXPECT_TRUE(back.isVisible());
  QStringList lines;
  for (const auto& monitor : back.Monitors) lines << monitor->Rows.TimeLine;
  EXPECT_EQ(lines, (QStringList{"SS1", "SF", "PI"}));
}

}  // namespace
}  // namespace tarvik
