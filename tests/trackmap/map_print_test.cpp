// A printed map read back from its PDF: the header, the comparison title, the session line with the
// feed's time of day and the footer; the page rendered (a white track prints black, the summary prints
// its tables); the margins at 600 dpi; the window's own view after every print, a failed one too.
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include "artifacts.h"
#include "common/application_title.h"
#include "common/print_margins.h"
#include "common/widgets/grid_printing.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "pdf_text.h"
#include "sim_race_fixture.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/map_commands.h"

namespace tarvik {
namespace {

class MapPrintTest : public test::SimRaceTest {
 protected:
  void SetUp() override {
    SimRaceTest::SetUp();
    frmCarTracker = new TfrmCarTracker(nullptr, "frmCarTracker");
    map_ = frmCarTracker;
    map_->LoadMapFile(MapPath + "map.csv");
    DecodeUntil(600000);
    ASSERT_GT(OnTrackOrder.size(), 3);
    team_ = Competitors.at(OnTrackOrder.at(3).Slot).Number;
    ASSERT_TRUE(SetTeamCars(team_));
    map_->resize(900, 650);
    map_->show();
    map_->FormResize(map_);
    ResetPrintMargins();
  }
  void TearDown() override {
    delete frmCarTracker.data();
    ResetPrintMargins();
    SimRaceTest::TearDown();
  }

  // Prints the map's page through its Print command (the dialog confirmed) into a PDF.
  QString Print(const QString& name, int dpi = 300) {
    const QString pdf = MapPath + name + ".pdf";
    QPrinter& printer = ProgramPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(dpi);
    dialogs_.QueuePrint(true);
    map_->mnuPrint->trigger();
    return pdf;
  }
  // The first page rendered at 50 dpi.
  QImage Rendered(const QString& pdf) const {
    const QString stem = MapPath + "page";
    EXPECT_EQ(QProcess::execute("pdftoppm", {"-r", "50", "-png", "-singlefile", pdf, stem}), 0);
    return QImage(stem + ".png");
  }
  // Near-black pixels between the page's top and bottom tenth (the map, not the texts).
  static int DarkPixelsOfTheMap(const QImage& page) {
    int dark = 0;
    for (int y = page.height() / 10; y < page.height() * 9 / 10; ++y) {
      for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        if (c.red() < 60 && c.green() < 60 && c.blue() < 60) ++dark;
      }
    }
    return dark;
  }

  TfrmCarTracker* map_ = nullptr;
  QString team_;
};

TEST_F(MapPrintTest, ThePageCarriesItsTextsAndTheWindowGetsItsViewBack) {
  map_->mnuDisplayTypeVsBestLap->trigger();
  const TMapView before = map_->Display.View;
  const QString caption = map_->windowTitle();
  const QString text = test::PdfText(Print("best_lap"));
  ASSERT_FALSE(text.isEmpty());
  EXPECT_EQ(text.count(QString::fromUtf8(kApplicationTitle)), 2) << "header and footer";
  EXPECT_TRUE(text.contains("Best Lap Comparison: Car #" + team_ + " (")) << text.toStdString();
  ASSERT_FALSE(ViewSessionInfo.TODText.isEmpty());
  EXPECT_TRUE(text.contains("] Printed at: " + ViewSessionInfo.TODText + " SessionTime:"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("Car #" + team_ + " - " + TeamCar.FirstName));
  const TMapView& after = map_->Display.View;
  EXPECT_EQ(after.PrintTop, 0);
  EXPECT_EQ(after.Scale, before.Scale);
  EXPECT_EQ(after.TrackScreenPoints, before.TrackScreenPoints);
  EXPECT_FALSE(map_->Display.Drawing);
  EXPECT_EQ(map_->windowTitle(), caption);
}

TEST_F(MapPrintTest, AWhiteTrackPrintsBlackAndTheSummaryPrintsItsTables) {
  map_->mnuTimeLineLabels->setChecked(false);
  PitColor = 0xFF0000;  // a blue pit lane beside the track
  map_->Display.Settings.TrackColor = kWhite;
  const QImage plain = Rendered(Print("white_track"));
  test::SaveArtifact(plain, "track_map_print");
  EXPECT_GT(DarkPixelsOfTheMap(plain), 300);
  EXPECT_EQ(map_->Display.Settings.TrackColor, kWhite) << "the window keeps its white track";
  map_->mnuDisplayTypeSummary->trigger();
  const QString caption = map_->windowTitle();
  // The sections' names with their tables, the first row naming who holds the section's best time.
  const QString printed = test::PdfText(Print("summary"));
  const TSectionData& first = TrackData.SectionList.first();
  EXPECT_TRUE(printed.contains(first.Name)) << printed.toStdString();
  const QString holder = Competitors.at(FindCompetitor(SessionBestLap.Sections.at(0).Name)).LastName;
  EXPECT_TRUE(printed.contains(holder)) << holder.toStdString() << " in\n" << printed.toStdString();
  EXPECT_EQ(map_->windowTitle(), caption) << "the window's caption stays its own";
}

TEST_F(MapPrintTest, TheMarginsAreInchesOfThePrintersHorizontalResolution) {
  // Where the header's first word lies on the page (PDF points).
  const auto headerAt = [this](const QString& name) {
    QProcess reader;
    reader.start("pdftotext", {"-bbox", Print(name, 600), "-"});
    reader.waitForFinished(30000);
    const QString boxes = QString::fromUtf8(reader.readAllStandardOutput());
    const QString first = QString::fromUtf8(kApplicationTitle).section(u' ', 0, 0);
    const QRegularExpression word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>" + first + "</word>");
    const QRegularExpressionMatch match = word.match(boxes);
    EXPECT_TRUE(match.hasMatch()) << boxes.left(400).toStdString();
    return QPointF(match.captured(1).toDouble(), match.captured(2).toDouble());
  };
  const QPointF none = headerAt("no_margins");
  LeftMargin = 1;
  TopMargin = 0.5;
  const QPointF margins = headerAt("margins");
  // 600 pixels and 300 pixels at 600 dpi are 72 and 36 points.
  EXPECT_NEAR(margins.x() - none.x(), 72, 0.5);
  EXPECT_NEAR(margins.y() - none.y(), 36, 0.5);
}

TEST_F(MapPrintTest, AFailedPrintStillEndsTheJobAndGivesTheWindowItsView) {
  map_->mnuDisplayTypeVsBestLap->trigger();
  map_->mnuShowSpeed->setChecked(true);
  TeamCar.FastLapData.LapTime = 0;  // no speed to show: the drawing fails
  const QString pdf = Print("failed");
  EXPECT_TRUE(dialogs_.Texts().last().startsWith("Error Printing!")) << dialogs_.Texts().last().toStdString();
  EXPECT_TRUE(test::PdfText(pdf).contains(QString::fromUtf8(kApplicationTitle))) << "the document was ended";
  EXPECT_EQ(map_->Display.View.PrintTop, 0);
  EXPECT_FALSE(map_->Display.Drawing);
}

TEST_F(MapPrintTest, ComparedCarsThatAreNotValidPrintNothing) {
  map_->mnuDisplayTypeVsBestLap->trigger();
  map_->Display.Settings.RegNr1 = team_;
  map_->Display.Settings.RegNr2 = "999";
  map_->mnuCompare2Cars->setChecked(true);
  const qsizetype cars = Competitors.size();
  const QString pdf = Print("invalid");
  EXPECT_EQ(dialogs_.Texts().last(), "Car #2:999 not valid for comparison");
  EXPECT_FALSE(map_->mnuCompare2Cars->isChecked());
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_EQ(Competitors.size(), cars);
}

}  // namespace
}  // namespace tarvik
