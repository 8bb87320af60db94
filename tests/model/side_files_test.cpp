/*
 * Tests how cars and classes take colours, fuel figures, practice times, points and pictures from
 * side files, and how colours are saved. The fixture points the model's global folder names at a
 * temporary directory, where a test copies the hand-made files or writes its own. Adding a car
 * triggers the load, so files and globals must be in place before that. To see changed files
 * again, a test clears the registry or asks for a reload of a car already in it.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "model/car_side_files.h"
#include "model/class_registry.h"
#include "model/class_side_files.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/model_hooks.h"
#include "model_test_fixture.h"
#include "platform/ini_file.h"

namespace tarvik {
namespace {

// GraphColor holds this after a load that found no colour for it. A slot that was never loaded
// holds 0, which is how the PPS test tells the two apart.
constexpr TColor kNone = 0xFFFFFFFF;

class SideFiles : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    SideFileDataFolder = dir_.path() + "/";
    CarNumbersFolder = dir_.filePath("CarNumbers") + "/";
    QDir().mkpath(CarNumbersFolder);
  }

  // Copies the hand-made side files into the data folder.
  void UseHandMadeFiles() {
    const QDir source(QStringLiteral(TARVIK_TEST_DATA "/model/side_files"));
    for (const QString& name : source.entryList(QDir::Files)) {
      // QFile::copy does not overwrite, so this has to run before a test writes a file of the same
      // name.
      ASSERT_TRUE(QFile::copy(source.filePath(name), File(name)));
    }
  }

  QString File(const QString& name) const { return dir_.filePath(name); }

  // The size works as a marker: bitmaps are written 4 pixels wide and PNGs 8, so the width of a
  // loaded image tells which file it came from.
  void WritePicture(const QString& fileName, int size, const char* format) const {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QDir(CarNumbersFolder).filePath(fileName), format));
  }

  // Returns a reference into the shared table. Finish with it before the next Add, since a growing
  // table can move its elements.
  const TCompetitorInfo& Add(const char* number) {
    return Competitors.at(FindOrAddCompetitor(QString::fromLatin1(number), -1, true));
  }

  QTemporaryDir dir_;
};

TEST_F(SideFiles, HandMadeFilesFillANewCar) {
  UseHandMadeFiles();
  struct Case {
    const char* number;
    bool selected;
    TColor carColor, penColor, graphColor;
    int32_t graphShape, graphSize, graphWidth;
    double green, yellow, capacity;
    int64_t practice;
    int32_t points;
  };
  // Car 12 has its own green figure but the shared 6.5 for yellow. Cars 7 and 33 get 3.5 for
  // green, not the 3.25 used when there is no file, so the value must come from the copied files.
  const Case cases[] = {
      {"12", true, 65280, 0xFFFFFF, 255, 2, 5, 3, 4.25, 6.5, 22.5, 79500, 60},
      {"7", false, 0xFF0000, 0, kNone, -1, -1, -1, 3.5, 6.5, 20, 81234, 40},  // only CarColor set
      {"33", false, 0, 255, kNone, -1, -1, -1, 3.5, 6.5, 20, 0, 0},           // no section: [default]
  };
  for (const Case& c : cases) {
    const TCompetitorInfo& car = Add(c.number);
    SCOPED_TRACE(c.number);
    EXPECT_EQ(car.Selected, c.selected);
    EXPECT_EQ(car.CarColor, c.carColor);
    EXPECT_EQ(car.PenColor, c.penColor);
    EXPECT_EQ(car.GraphColor, c.graphColor);
    EXPECT_EQ(car.GraphShape, c.graphShape);
    EXPECT_EQ(car.GraphSize, c.graphSize);
    EXPECT_EQ(car.GraphWidth, c.graphWidth);
    EXPECT_EQ(car.FuelEconomyGreen, c.green);
    EXPECT_EQ(car.FuelEconomyYellow, c.yellow);
    EXPECT_EQ(car.FuelCapacity, c.capacity);
    EXPECT_EQ(car.PrevBestTime, c.practice);
    EXPECT_EQ(car.Points, c.points);
  }
  EXPECT_EQ(LiveSessionInfo.PaceLaps, 3);
}

TEST_F(SideFiles, MissingFilesGiveTheDefaults) {
  // The fallback for a car's capacity when no file gives one.
  FuelCapacity = 19;
  const TCompetitorInfo& black = Add("5");
  EXPECT_EQ(black.PenColor, 0xFFFFFFu) << "white text on the default black";
  EXPECT_EQ(black.GraphColor, kNone);
  EXPECT_EQ(black.FuelEconomyGreen, 3.25);
  EXPECT_EQ(black.FuelEconomyYellow, 7.0);
  EXPECT_EQ(black.FuelCapacity, 19.0);
  EXPECT_EQ(LiveSessionInfo.PaceLaps, 2);

  // Changed only after car 5 was added, so car 6 shows that the default is read at the moment a
  // car is added.
  DefaultCarColor = 0x00FFFF;
  LiveSessionInfo.PaceLaps = 4;
  const TCompetitorInfo& yellow = Add("6");
  EXPECT_EQ(yellow.CarColor, 0x00FFFFu);
  EXPECT_EQ(yellow.PenColor, 0u);
  EXPECT_EQ(LiveSessionInfo.PaceLaps, 4) << "a set pace-lap count is kept";

  SideFileDataFolder.clear();
  const TCompetitorInfo& unset = Add("8");
  EXPECT_EQ(unset.CarColor, 0x00FFFFu) << "no data folder: defaults, and no file touched";
  EXPECT_EQ(unset.FuelEconomyGreen, 3.25);
}

TEST_F(SideFiles, NoSideFilesForPPSOrForLookups) {
  UseHandMadeFiles();
  IniFile colors(File("CarColors.ini"));
  // Planted so that a read of this section would show up as 99 in CarColor.
  colors.WriteInteger(QStringLiteral("PPS"), QStringLiteral("CarColor"), 99);
  ASSERT_TRUE(colors.UpdateFile());

  const TCompetitorInfo& pps = Add("PPS");
  EXPECT_EQ(pps.CarColor, 0u);
  EXPECT_EQ(pps.GraphColor, 0u) << "a PPS slot stays as created";
  EXPECT_EQ(pps.FuelCapacity, 0.0);

  // 1 is neither the planted 99 nor the default 0, so it survives only if the reload leaves the
  // slot alone.
  Competitors[0].CarColor = 1;
  EXPECT_EQ(FindOrAddCompetitor(QStringLiteral("PPS"), -1, false, -1, -1, true), 0);
  EXPECT_EQ(Competitors.at(0).CarColor, 1u) << "reloading a PPS car reads nothing either";
}

TEST_F(SideFiles, RaceSessionsReadTheirOwnColourFile) {
  UseHandMadeFiles();
  struct Case {
    const char* sessionCode;
    const char* runType;
    TColor carColor;
  };
  // The race file counts only when both values fit: R01 with R gives 128 from CarColorsR.ini. The
  // other rows each miss on one value and fall back to 0xFF0000 from CarColors.ini.
  const Case cases[] = {
      {"R01", "R", 128}, {"R0", "R", 0xFF0000}, {"R01", "Q", 0xFF0000}, {"R01", "../R", 0xFF0000}};
  for (const Case& c : cases) {
    // A car already in the table would be found and not loaded again, so each row starts with an
    // empty one.
    Competitors.clear();
    LiveSessionInfo.SessionCode = QString::fromLatin1(c.sessionCode);
    LiveSessionInfo.RunType = QString::fromLatin1(c.runType);
    EXPECT_EQ(Add("7").CarColor, c.carColor) << c.sessionCode << " " << c.runType;
  }
  TCompetitorInfo car = Competitors.at(0);
  car.CarColor = 0x123456;
  // SessionCode is still R01 from the last row, so a load would now use CarColorsR.ini. The save
  // goes to CarColors.ini all the same and leaves the 128 in the race file.
  LiveSessionInfo.RunType = QStringLiteral("R");
  ASSERT_TRUE(SaveCarColors(car));
  EXPECT_EQ(IniFile(File("CarColors.ini")).ReadInteger("7", "CarColor", 0), 0x123456);
  EXPECT_EQ(IniFile(File("CarColorsR.ini")).ReadInteger("7", "CarColor", 0), 128);
}

TEST_F(SideFiles, SaveCarColorsWritesOnlyWhatDiffersFromTheDefaults) {
  IniFile seed(File("CarColors.ini"));
  // Both keys must be gone after the save, which shows that the section is erased and not merged
  // with the new values.
  seed.WriteInteger("3", "GraphShape", 4);
  seed.WriteString("3", "Extra", "x");
  ASSERT_TRUE(seed.UpdateFile());
  DefaultCarColor = 0x0000FF;

  TCompetitorInfo plain;
  plain.Number = QStringLiteral("3");
  plain.CarColor = DefaultCarColor;
  plain.GraphColor = kNone;
  // For these three, -1 means not set. That is why the GraphShape of 0 in the styled car below is
  // written, while its GraphSize, still -1, gets no key.
  plain.GraphShape = plain.GraphSize = plain.GraphWidth = -1;
  ASSERT_TRUE(SaveCarColors(plain));
  const IniFile written(File("CarColors.ini"));
  EXPECT_FALSE(written.SectionExists("3")) << "the old section is erased and nothing differs";

  TCompetitorInfo styled = plain;
  styled.Number = QStringLiteral("44");
  styled.CarColor = 0x00FF00;
  styled.PenColor = 0xFFFFFF;
  styled.Selected = true;
  styled.GraphColor = 0x808080;
  styled.GraphShape = 0;
  styled.GraphWidth = 2;
  ASSERT_TRUE(SaveCarColors(styled));
  EXPECT_EQ(IniFile(File("CarColors.ini")).ReadSection("44"),
            (QStringList{"CarColor", "PenColor", "Selected", "GraphColor", "GraphShape", "GraphWidth"}));

  const TCompetitorInfo& back = Add("44");
  EXPECT_EQ(back.CarColor, styled.CarColor);
  EXPECT_EQ(back.PenColor, styled.PenColor);
  EXPECT_TRUE(back.Selected);
  EXPECT_EQ(back.GraphColor, styled.GraphColor);
  EXPECT_EQ(back.GraphShape, 0);
  EXPECT_EQ(back.GraphSize, -1);
  EXPECT_EQ(back.GraphWidth, 2);

  // A car without a number has no section name to save under. The call still reports success, and
  // the file keeps just section 44.
  TCompetitorInfo nameless;
  EXPECT_TRUE(SaveCarColors(nameless));
  EXPECT_EQ(IniFile(File("CarColors.ini")).ReadSections(), QStringList{"44"});
}

TEST_F(SideFiles, EachSideFileRoundTripsThroughTheIniLayer) {
  IniFile fuel(File("FuelEconomy.ini"));
  fuel.WriteInteger("FuelEconomy", "PaceLaps", 5);
  fuel.WriteFloat("FuelEconomy", "Yellow", 8.5);
  // Naming differs between the files: fuel figures sit in section Car_9, the practice time in
  // section 9, and the points use 9 as a key. Car_9 has no Yellow, so the car takes the general
  // 8.5.
  fuel.WriteFloat("Car_9", "Green", 2.75);
  fuel.WriteFloat("Car_9", "Capacity", 17.25);
  IniFile practice(File("PracticeTimes.ini"));
  practice.WriteInteger("9", "PracticeTime", 654321);
  IniFile points(File("CurrentPoints.Txt"));
  points.WriteInteger("CurrentPoints", "9", 77);
  IniFile menus(File("ClassMenus.ini"));
  menus.WriteInteger("LSP Threshold", "LMP2", 31);
  for (IniFile* ini : {&fuel, &practice, &points, &menus}) ASSERT_TRUE(ini->UpdateFile());

  const TCompetitorInfo& car = Add("9");
  EXPECT_EQ(LiveSessionInfo.PaceLaps, 5);
  EXPECT_EQ(car.FuelEconomyGreen, 2.75);
  EXPECT_EQ(car.FuelEconomyYellow, 8.5);
  EXPECT_EQ(car.FuelCapacity, 17.25);
  EXPECT_EQ(car.PrevBestTime, 654321);
  EXPECT_EQ(car.Points, 77);

  ASSERT_TRUE(SetClassColor(QStringLiteral("LMP2"), 0x445566));
  ASSERT_TRUE(SetClassColor(QString(), 0x111111));
  const IniFile classColors(File("ClassColors.ini"));
  EXPECT_EQ(classColors.ReadInteger("ClassColors", "LMP2", 0), 0x445566);
  EXPECT_EQ(classColors.ReadInteger("ClassColors", "default", 0), 0x111111);
  // Drops the classes held in memory, so the next call has to take the colour from the file.
  ClassLeaders.clear();
  EXPECT_EQ(GetClassColor(QStringLiteral("LMP2")), 0x445566u) << "the file beats the built-in colour";
  EXPECT_EQ(ClassLeaders.at(FindClass("LMP2")).LSPThreshold, 31);
}

TEST_F(SideFiles, ClassColoursLimitsAndThresholds) {
  EXPECT_EQ(GetClassColor(QStringLiteral("GTD")), 0x80FF80u) << "built-in";
  EXPECT_EQ(GetClassColor(QStringLiteral("DPi")), 0x0000FFu);
  EXPECT_EQ(GetClassColor(QStringLiteral("   ")), 0xFFFFFFu);
  EXPECT_EQ(ClassLeaders.size(), 2) << "an empty name touches nothing";
  ClassLeaders.clear();
  EXPECT_EQ(GetClassColor(QStringLiteral("gtd")), 0xFFFFFFu) << "built-in names compare exactly";

  ClassLeaders.clear();
  UseHandMadeFiles();
  EXPECT_EQ(GetClassColor(QStringLiteral("GTD")), 4227327u);
  const TClassLeader& gtd = ClassLeaders.at(FindClass("GTD"));
  EXPECT_EQ(gtd.MinimumDriveTime, 1800);
  EXPECT_EQ(gtd.MaximumDriveTime, 7200);
  EXPECT_EQ(gtd.LSPThreshold, 28);
  EXPECT_EQ(GetClassColor(QStringLiteral("Proto")), 0u) << "a configured 0 stays 0";

  // A colour of 0 does not count as loaded. Proto therefore goes back to the file and picks up the
  // new value, while GTD, already at 4227327, ignores the 1 written for it below.
  IniFile colors(File("ClassColors.ini"));
  colors.WriteInteger("ClassColors", "Proto", 0x2468AC);
  ASSERT_TRUE(colors.UpdateFile());
  EXPECT_EQ(GetClassColor(QStringLiteral("Proto")), 0x2468ACu) << "a class at 0 reads the file again";
  colors.WriteInteger("ClassColors", "GTD", 1);
  ASSERT_TRUE(colors.UpdateFile());
  EXPECT_EQ(GetClassColor(QStringLiteral("GTD")), 4227327u) << "a loaded colour is kept";
}

TEST_F(SideFiles, PointsComeFromTheClassSectionFirst) {
  UseHandMadeFiles();
  struct Case {
    const char* name;
    int classes;  // classes in the registry; the car is in the last one, "GT"
    const char* driver;
    const char* firstName;
    const char* lastName;
    int32_t points;
  };
  // The points tell which entry matched: 150 is the name in the class section, 95 the name in the
  // general section and 60 car number 12. The first and last rows have the same driver and differ
  // only in the number of classes, which decides whether the class section is used.
  const Case cases[] = {
      {"driver in the class section", 2, "Anna Berg", "", "", 150},
      {"full name in the class section", 2, "", " Anna ", "Berg", 150},
      {"class section lacks the car: general section", 2, "Lars Holm", "", "", 95},
      {"class section lacks every key: car number", 2, "Nobody", "", "", 60},
      {"one class only: general section", 1, "Anna Berg", "", "", 60},
  };
  for (const Case& c : cases) {
    ResetModelGlobals();
    SideFileDataFolder = dir_.path() + "/";
    if (c.classes == 2) FindOrAddClass(QStringLiteral("LMP2"), true);
    const int32_t classNr = FindOrAddClass(QStringLiteral("GT"), true);
    // This first load runs before the driver and class are known. They are filled in afterwards,
    // and the reload below does the lookup under test.
    const int32_t slot = FindOrAddCompetitor(QStringLiteral("12"), -1, true);
    TCompetitorInfo& car = Competitors[slot];
    car.ClassNr = classNr;
    car.Driver = QString::fromLatin1(c.driver);
    car.FirstName = QString::fromLatin1(c.firstName);
    car.LastName = QString::fromLatin1(c.lastName);
    // Matches no expected value, so points that the reload left untouched would fail the check.
    car.Points = -1;
    FindOrAddCompetitor(QStringLiteral("12"), -1, false, -1, -1, true);
    EXPECT_EQ(Competitors.at(slot).Points, c.points) << c.name;
  }
}

TEST_F(SideFiles, CarNumberPictures) {
  UseHandMadeFiles();
  for (const char* number : {"12", "33"}) {
    WritePicture(QString::fromLatin1(number) + ".bmp", 4, "BMP");
    WritePicture(QString::fromLatin1(number) + ".png", 8, "PNG");
  }
  EXPECT_EQ(Add("12").CarNumberImage.width(), 4) << "own section: the bitmap first";
  EXPECT_EQ(Add("33").CarNumberImage.width(), 8) << "no section: the PNG first";
  EXPECT_TRUE(Add("7").CarNumberImage.isNull()) << "no picture file";

  QStringList messages;
  TheModelHooks.ShowMessage = [&](const QString& text) { messages << text; };
  QFile broken(QDir(CarNumbersFolder).filePath("7.jpg"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();
  // Slot 2 is car 7, the third one added. The small image gives the failed load something to
  // clear.
  Competitors[2].CarNumberImage = QImage(2, 2, QImage::Format_RGB32);
  FindOrAddCompetitor(QStringLiteral("7"), -1, false, -1, -1, true);
  EXPECT_TRUE(Competitors.at(2).CarNumberImage.isNull()) << "a failed load leaves no picture";
  EXPECT_EQ(messages, QStringList{"Could not load " + QDir(CarNumbersFolder).filePath("7.jpg")});

  // Puts a real picture one folder above CarNumbers, exactly where "../evil" would lead. Without
  // it, a null image would prove nothing.
  QFile::copy(QDir(CarNumbersFolder).filePath("33.png"), dir_.filePath("evil.png"));
  EXPECT_TRUE(Add("../evil").CarNumberImage.isNull()) << "a number is never a path";

  IniFile colors(File("CarColors.ini"));
  colors.WriteString("40", "bitmap", QDir(CarNumbersFolder).filePath("33.png"));
  colors.WriteString("41", "bitmap", dir_.filePath("missing.bmp"));
  ASSERT_TRUE(colors.UpdateFile());
  // Car 41 has this picture under its own number and must still end up with none, so a configured
  // path that leads nowhere does not fall back to the search by number.
  WritePicture("41.png", 8, "PNG");
  EXPECT_EQ(Add("40").CarNumberImage.width(), 8) << "the configured picture";
  EXPECT_TRUE(Add("41").CarNumberImage.isNull()) << "a configured picture that is missing: none";
}

}  // namespace
}  // namespace tarvik
