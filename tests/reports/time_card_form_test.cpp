// The time card window: opening and reusing cards, their settings, the option rebuild, the filter
// commands and a screenshot during a decoded race.
#include "reports/time_card_form.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QPdfWriter>
#include <QScreen>
#include <QStyle>

#include "artifacts.h"
#include "common/csv_file.h"
#include "common/time_format.h"
#include "decoded_race_fixture.h"
#include "pdf_text.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"

namespace tarvik {
namespace {

// Adds two things to the decoded race: dialogs whose answers are queued in advance, so no prompt
// waits for a user, and the clean-up of the global card list, which would otherwise carry cards
// from one test into the next.
class TimeCardFormTest : public DecodedRace {
 protected:
  void SetUp() override {
    DecodedRace::SetUp();
    InstallDialogs(&dialogs_);
  }
  // Undoes SetUp in reverse, cards first, so they are destroyed while the scripted dialogs and the
  // race still exist. A QPointer reads null once its card is gone, and deleting null does nothing.
  void TearDown() override {
    for (const QPointer<TfrmTimeCard>& card : TimeCardWindows) delete card.data();
    TimeCardWindows.clear();
    InstallDialogs(nullptr);
    DecodedRace::TearDown();
  }
  // Drops order and repeats: use it to ask which cars are shown, and Cars() to count laps.
  static QSet<QString> CarSet(const TfrmTimeCard& card) {
    const QStringList cars = Cars(card);
    return QSet<QString>(cars.begin(), cars.end());
  }
  // Returns one entry per visible record, so its size is the number of laps shown. Record numbers
  // start at 1 and follow the table's order and filter; RowOfRecord turns one into the storage row
  // that Value expects. A card without a table gives an empty list.
  static QStringList Cars(const TfrmTimeCard& card) {
    QStringList cars;
    const MemTable* table = card.ShownTable();
    for (int recNo = 1; table != nullptr && recNo <= table->RecordCount(); ++recNo)
      cars.append(table->Value(table->RowOfRecord(recNo), "Car").toString());
    return cars;
  }

  // TearDown installs nullptr before this member is destroyed, so the global dialog hook does not
  // outlive it.
  ScriptedDialogs dialogs_;
};

TEST_F(TimeCardFormTest, CardsAreReusedForTheSameCarsAndANewOneStandsBelowTheLast) {
  DecodeRace();
  const QString a = Competitors[0].Number;
  const QString b = Competitors[1].Number;
  TfrmTimeCard* first = ShowTimeCardForCars(a, nullptr);
  TfrmTimeCard* second = ShowTimeCardForCars(b, nullptr);
  // The same pointer is expected here, so asking again for a car must find its open card; the list
  // below still holds two.
  EXPECT_EQ(ShowTimeCardForCars(a, nullptr), first);
  ASSERT_EQ(TimeCardWindows.size(), 2);
  EXPECT_EQ(second->Tag, 2);
  // The offset is taken from the first card's actual position, so the check does not depend on
  // where the desktop places it.
  EXPECT_EQ(second->pos(), first->pos() + QPoint(10, 10));
  EXPECT_FALSE(first->mnuShowAll->isChecked());
  EXPECT_EQ(CarSet(*first), QSet<QString>{a});
  EXPECT_EQ(Cars(*first).size(), Competitors[0].Laps);
  EXPECT_TRUE(first->windowTitle().contains(u' ' + a + u' '));

  // A closed card forgets its cars: the same car opens a new card, all cars reuse the closed one.
  first->close();
  // Closing does not destroy the card: it stays in TimeCardWindows and still counts, which is why
  // the new card gets tag 3 and not 1 or 2.
  TfrmTimeCard* third = ShowTimeCardForCars(a, nullptr);
  EXPECT_NE(third, first);
  EXPECT_EQ(third->Tag, 3);
  third->close();
  // An empty car string means all cars. Both the first and the third card are closed by now, and
  // the earlier one is taken.
  EXPECT_EQ(ShowTimeCardForCars(QString(), nullptr), first);
  EXPECT_TRUE(first->mnuShowAll->isChecked());
  // More than two cars proves that the table was rebuilt for the whole field and not just for the
  // two cars asked for above.
  EXPECT_GT(CarSet(*first).size(), 2);
  EXPECT_TRUE(first->windowTitle().startsWith("Time Card for all cars ["));
}

TEST_F(TimeCardFormTest, EveryCardTakesTheSharedPlaceAndKeepsItOnTheDesktop) {
  IniFile ini;
  // A left edge far beyond any real screen forces the clamp, while the top of 40 is valid and must
  // come through unchanged.
  ini.WriteInteger("F6", "Left", 100000);
  ini.WriteInteger("F6", "Top", 40);
  ini.WriteInteger("F6", "width", 500);
  ini.WriteInteger("F6", "height", 300);
  // The two cards in this test have different names yet read and write the one section F6, so a
  // card opened later takes the place that the last saved card left.
  TfrmTimeCard card(nullptr, "frmTimeCard_9");
  card.LoadSettings(&ini, {});
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  EXPECT_EQ(card.size(), QSize(500, 300));
  // QRect::right() is the last pixel inside the rectangle, hence the + 1. On a desktop from 0 to
  // 1919 the 500 pixel card moves to x = 1920 - 500 = 1420 and stays fully visible.
  EXPECT_EQ(card.x(), desktop.right() + 1 - 500);
  EXPECT_EQ(card.y(), 40);
  card.move(60, 70);
  card.SaveSettings(&ini, {});
  TfrmTimeCard other(nullptr, "frmTimeCard_10");
  other.LoadSettings(&ini, {});
  EXPECT_EQ(other.pos(), QPoint(60, 70));
  // The width was written under "width" and is read as "Width", so the lookup has to ignore case.
  // The default of 0 would reveal a missing key.
  EXPECT_EQ(ini.ReadInteger("F6", "Width", 0), 500);
}

TEST_F(TimeCardFormTest, AnOptionRebuildsTheTableAndTheFiltersReportBadAnswers) {
  DecodeRace();
  const QString car = Competitors[2].Number;
  TfrmTimeCard* card = ShowTimeCardForCars(car, nullptr);
  const MemTable* before = card->ShownTable();
  // The number is copied out before the option is triggered, because the rebuild changes what the
  // table holds. S1 then turns from a section time into a speed, while the lap count stays the
  // same.
  const double speed = before->Value(0, "S1").toDouble();
  card->mnuShowSpeed->trigger();
  EXPECT_NE(card->ShownTable()->Value(0, "S1").toDouble(), speed);
  EXPECT_EQ(Cars(*card).size(), Competitors[2].Laps);

  const QString name = card->Card().Table()->Name();
  dialogs_.QueueInput(std::nullopt);  // the offered query runs
  card->mnuCustomQuery->trigger();
  ASSERT_EQ(dialogs_.Calls().size(), 1);
  EXPECT_EQ(dialogs_.Calls()[0].title, "Custom Query (" + name + ")");
  EXPECT_EQ(card->QueryText, "SELECT * FROM " + name);
  EXPECT_TRUE(card->mnuCustomQuery->isChecked());
  EXPECT_EQ(Cars(*card).size(), Competitors[2].Laps);
  // An empty string is an answer in its own right, unlike the nullopt above: it removes the query,
  // and the grid goes back to the card's own table.
  dialogs_.QueueInput(QString());  // cleared: the table again
  card->mnuCustomQuery->trigger();
  EXPECT_FALSE(card->mnuCustomQuery->isChecked());
  EXPECT_FALSE(card->ShowsFilterResult());

  // Text that is no number is reported and ends the command before any query is offered, so a
  // single queued answer is enough.
  dialogs_.QueueInput("abc");
  card->mnuTopLapsFilter->trigger();
  ASSERT_FALSE(dialogs_.Texts().isEmpty());
  EXPECT_EQ(dialogs_.Texts().last(), "Invalid Number of Laps abc. Please try again.");
  EXPECT_FALSE(card->ShowsFilterResult());
  // The command asks twice, first for the number of laps and then for the query, so the answers
  // have to be queued in that order.
  dialogs_.QueueInput("3");
  dialogs_.QueueInput(std::nullopt);  // the offered query runs
  card->mnuTopLapsFilter->trigger();
  EXPECT_TRUE(card->ShowsFilterResult());
  EXPECT_TRUE(card->mnuCustomQuery->isChecked());
  // The card shows one car, so its top three laps are exactly three records. With several cars the
  // limit would apply to each of them.
  EXPECT_EQ(card->ShownTable()->RecordCount(), 3);

  // A statement that writes is refused with a message. The count of 3 afterwards shows that a
  // failed query leaves the earlier result in place instead of emptying the grid.
  dialogs_.QueueInput("DELETE FROM SessionLog");
  card->mnuCustomQuery->trigger();
  ASSERT_FALSE(dialogs_.Texts().isEmpty());
  EXPECT_TRUE(dialogs_.Texts().last().startsWith("Custom Query failed: "));
  EXPECT_EQ(card->ShownTable()->RecordCount(), 3);  // the grid keeps its filter result
}

// Every shown column is wide enough for its whole title, the narrow value columns ("Status") too.
TEST_F(TimeCardFormTest, EveryColumnShowsItsWholeTitleDuringARace) {
  DecodeRace();
  TfrmTimeCard* card = ShowTimeCardForCars(Competitors[0].Number, nullptr);
  card->mnuIncludeSessionSummary->trigger();
  card->resize(1100, 420);
  // Lets the pending resize and layout events run, so that the section sizes measured below are
  // the final ones.
  QApplication::processEvents();
  const QHeaderView& header = *card->dbgResults->horizontalHeader();
  // The style's header margin applies on both sides of the title. With a margin of 4, a title 40
  // pixels wide needs a section of at least 48.
  const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
  // Collects all titles that are too wide before checking, so one failure names every column at
  // fault.
  QStringList cut;
  for (int column = 0; column < header.count(); ++column) {
    const QString title = header.model()->headerData(column, Qt::Horizontal).toString();
    if (!header.isSectionHidden(column) && header.fontMetrics().horizontalAdvance(title) + margins >
                                              header.sectionSize(column))
      cut << title;
  }
  EXPECT_TRUE(cut.isEmpty()) << "titles cut: " << cut.join(", ").toStdString();
  EXPECT_FALSE(test::SaveArtifact(card->grab().toImage(), "TfrmTimeCard").isEmpty());
}

// The printed card holds its caption and every lap's elapsed time; the CSV file holds every record of
// the card's table (also while a filter result is shown) with the table's values; the clipboard one
// line per record.
TEST_F(TimeCardFormTest, PrintToPdfSaveCsvAndCopyReadBack) {
  DecodeRace();
  TfrmTimeCard* card = ShowTimeCardForCars(Competitors[0].Number, nullptr);
  QApplication::processEvents();
  // This is the card's own table and not ShownTable(), so the counts taken from it remain those of
  // all laps after a filter result goes into the grid.
  const MemTable& table = card->Card().Table()->Data();
  ASSERT_GT(table.RecordCount(), 10);

  const QString pdf = test::ArtifactPath("TfrmTimeCard.pdf");
  {
    // The writer has a block of its own because its destructor completes the file, and PdfText
    // reads that file right afterwards.
    QPdfWriter writer(pdf);
    card->PrintTo(writer);
  }
  const QString printed = test::PdfText(pdf);
  EXPECT_TRUE(printed.contains(card->windowTitle().simplified() + " "));  // the title, then the session
  const int elapsed = table.FieldIndex("ElapsedTime");
  for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
    const double seconds = table.Value(table.RowOfRecord(recNo), elapsed).toDouble();
    // Records with no elapsed time are skipped, since there is no time to look for in the printed
    // text.
    if (seconds > 0) {
      EXPECT_TRUE(printed.contains(FormatSeconds(seconds, true, LiveSessionInfo.TimeDigits)));
    }
  }

  card->mnuCopyToClipboard->trigger();
  const QStringList copied = QApplication::clipboard()->text().split("\r\n");
  // One line more than the records, for the titles. This split keeps empty parts, so a line break
  // after the last record would make the count one too high.
  EXPECT_EQ(copied.size(), table.RecordCount() + 1);
  EXPECT_TRUE(copied[0].startsWith("P\tCar\t"));

  // Speeds are switched on before saving so that the file contains values with many decimals,
  // which the digit check in the loop needs.
  card->mnuShowSpeed->trigger();
  card->mnuGreenLaps->trigger();  // a filter result in the grid
  ASSERT_TRUE(card->ShowsFilterResult());
  const QString csv = test::ArtifactPath("TfrmTimeCard");
  dialogs_.QueueFileName(csv);
  card->mnuSaveCSV->trigger();
  // The dialog answered with a name without extension; CsvFileName gives the name under which the
  // file is really saved.
  QFile file(CsvFileName(csv));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Here empty parts are dropped, so the line break that ends the last record does not count as a
  // line.
  const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), table.RecordCount() + 1);
  const QStringList header = lines[0].split(',');
  ASSERT_FALSE(header.contains(QString())) << lines[0].toStdString();
  QList<int> fields;  // the table's field under each title (which may add its unit in brackets)
  // Keeps the part before " (", so a title such as "Speed (mph)" finds the field "Speed". A title
  // that matches no field gives -1, which the next check rejects.
  for (const QString& title : header) fields << table.FieldIndex(title.section(" (", 0, 0));
  ASSERT_FALSE(fields.contains(-1)) << lines[0].toStdString();
  ASSERT_TRUE(header.contains("Lap"));
  int speeds = 0;
  for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
    const QStringList cells = lines[recNo].split(',');  // the race's cells hold no commas
    ASSERT_EQ(cells.size(), header.size()) << recNo;
    const int row = table.RowOfRecord(recNo);
    for (qsizetype i = 0; i < cells.size(); ++i) {
      // Each value as the grid shows it: speeds with the card's decimals, not the number's own.
      EXPECT_EQ(cells[i], TimeCardCellText(table, row, fields[i], true)) << header[i].toStdString();
      // Counts the digits after the point: "64.671" has its point at index 2 and 6 characters, so
      // 6 - 2 - 1 = 3. Cells without a point pass as they are.
      const qsizetype point = cells[i].indexOf(u'.');
      EXPECT_TRUE(point < 0 || cells[i].size() - point - 1 <= 4) << cells[i].toStdString();
      speeds += header[i].contains("Speed") && !cells[i].isEmpty();
    }
  }
  // Without this the test would also pass on a file whose speed columns are all empty.
  EXPECT_GT(speeds, 0);
}

}  // namespace
}  // namespace tarvik
