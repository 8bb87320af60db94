/*
 * Moves per-car settings between the ini files and a TCompetitorInfo. ReadCarSideFiles runs four
 * readers in turn, which look the car up by its number, driver name or class, so those fields must
 * be filled before the call. Colours may be read from a file of the run type, while both save
 * functions write the common file. getFuelEconomy uses the fuel reader again on a copy of the car
 * and rebuilds the fuel counts there. The readers also depend on shared state: LiveSessionInfo,
 * ClassLeaders and the global defaults for colour and tank capacity.
 */
#include "model/car_side_files.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>
#include <array>

#include "model/model_globals.h"
#include "model/model_hooks.h"
#include "model/pit_windows.h"
#include "model/side_file_paths.h"

namespace tarvik {
namespace {

const QString kCarColorsFile = QStringLiteral("CarColors.ini");
const QString kGraphKeys[] = {QStringLiteral("GraphColor"), QStringLiteral("GraphShape"),
                              QStringLiteral("GraphSize"), QStringLiteral("GraphWidth")};
constexpr TColor kWhite = 0xFFFFFF;
// The same bits as the -1 that ReadCarColors takes for a missing GraphColor key; SaveCarColors
// sees it as a negative number and writes no key.
constexpr TColor kNoColor = 0xFFFFFFFF;  // -1

// The feed names the run type; only a plain letter code may become part of a file name.
QString CarColorsFileName() {
  static const QRegularExpression plainCode(QStringLiteral("^[A-Za-z0-9]+$"));
  const QString& runType = LiveSessionInfo.RunType;
  // The run type's file is chosen only when it already exists; otherwise the common file is read.
  if (LiveSessionInfo.SessionCode.size() >= 3 && plainCode.match(runType).hasMatch()) {
    const QString sessionFile = QStringLiteral("CarColors") + runType + QStringLiteral(".ini");
    const QString path = SideFilePath(sessionFile);
    if (!path.isEmpty() && QFileInfo::exists(path)) return sessionFile;
  }
  return kCarColorsFile;
}

// The car-number picture file, or an empty text when the number holds anything but plain car-number
// characters (the number comes from the feed and must not walk out of the pictures folder).
QString CarNumberPicturePath(const QString& number, const QString& extension) {
  static const QRegularExpression plainNumber(QStringLiteral("^[A-Za-z0-9_-]+$"));
  if (CarNumbersFolder.isEmpty() || !plainNumber.match(number).hasMatch()) return {};
  return QDir(CarNumbersFolder).filePath(number + extension);
}

// Loads the picture into the slot; a file that does not read as a picture leaves the car without one.
bool LoadPicture(TCompetitorInfo& car, const QString& path) {
  QImageReader reader(path);
  // The format is taken from the file's content, so a picture with the wrong extension can still
  // load.
  reader.setDecideFormatFromContent(true);
  // A failed read gives a null image, which also replaces a picture the car had before.
  car.CarNumberImage = reader.read();
  return !car.CarNumberImage.isNull();
}

// Tries the car-number files in the given order and loads the first that exists.
void LoadCarNumberPicture(TCompetitorInfo& car, const std::array<const char*, 3>& extensions,
                          bool ownSection) {
  for (const char* extension : extensions) {
    const QString path = CarNumberPicturePath(car.Number, QLatin1String(extension));
    if (path.isEmpty() || !QFileInfo::exists(path)) continue;
    // The first existing file ends the search even when it does not load; later extensions are not
    // tried. Only a .jpg of a car with its own section gives a message.
    if (!LoadPicture(car, path) && ownSection && QLatin1String(extension) == QLatin1String(".jpg")) {
      TheModelHooks.ShowMessage(QStringLiteral("Could not load ") + path);
    }
    return;
  }
}

// A car with its own section takes everything from there, and each missing key gets a fixed
// default. A car without one gets the global default colour, and only its pen colour is still
// looked up, in the section "default".
void ReadCarColors(TCompetitorInfo& car) {
  const IniFile ini = OpenSideFile(CarColorsFileName());
  const QString& section = car.Number;
  if (ini.SectionExists(section)) {
    car.Selected = ini.ReadBool(section, QStringLiteral("Selected"), false);
    car.CarColor =
        ini.ReadInteger(section, QStringLiteral("CarColor"), static_cast<int32_t>(DefaultCarColor));
    car.PenColor = ini.ReadInteger(section, QStringLiteral("PenColor"), 0);
    car.GraphColor = ini.ReadInteger(section, kGraphKeys[0], -1);
    car.GraphShape = ini.ReadInteger(section, kGraphKeys[1], -1);
    car.GraphSize = ini.ReadInteger(section, kGraphKeys[2], -1);
    car.GraphWidth = ini.ReadInteger(section, kGraphKeys[3], -1);
    const QString bitmap = ini.ReadString(section, QStringLiteral("bitmap"), QString());
    // A picture named by the "bitmap" key replaces the search by car number; when it is missing or
    // unreadable the car gets no picture, without falling back to that search.
    if (bitmap.isEmpty()) {
      LoadCarNumberPicture(car, {".bmp", ".png", ".jpg"}, true);
    } else if (!QFileInfo::exists(bitmap) || !LoadPicture(car, bitmap)) {
      car.CarNumberImage = QImage();
    }
    return;
  }
  car.CarColor = DefaultCarColor;
  car.Selected = false;
  car.GraphColor = kNoColor;
  car.GraphShape = car.GraphSize = car.GraphWidth = -1;
  // The pen has to show on the car colour: black (0) on any default colour but black itself, where
  // it is white.
  const int32_t defaultPen = DefaultCarColor != 0 ? 0 : static_cast<int32_t>(kWhite);
  car.PenColor = ini.ReadInteger(QStringLiteral("default"), QStringLiteral("PenColor"), defaultPen);
  LoadCarNumberPicture(car, {".png", ".jpg", ".bmp"}, false);
}

void ReadFuelEconomy(TCompetitorInfo& car) {
  const IniFile ini = OpenSideFile(QStringLiteral("FuelEconomy.ini"));
  const QString general = QStringLiteral("FuelEconomy");
  const QString own = QStringLiteral("Car_") + car.Number;
  // PaceLaps belongs to the session, not the car, so it is filled only while it is still 0.
  if (LiveSessionInfo.PaceLaps == 0) {
    LiveSessionInfo.PaceLaps = ini.ReadInteger(general, QStringLiteral("PaceLaps"), 2);
  }
  // Looks in the car's own section first, then in the general one, then takes the built-in value:
  // with no Green key in either, the green economy is 3.25.
  const auto read = [&](const QString& key, double fallback) {
    return ini.ReadFloat(own, key, ini.ReadFloat(general, key, fallback));
  };
  car.FuelEconomyGreen = read(QStringLiteral("Green"), 3.25);
  car.FuelEconomyYellow = read(QStringLiteral("Yellow"), 7);
  // The fallback is the global FuelCapacity, not the car's field of the same name.
  car.FuelCapacity = read(QStringLiteral("Capacity"), FuelCapacity);
}

void ReadPracticeTime(TCompetitorInfo& car) {
  const IniFile ini = OpenSideFile(QStringLiteral("PracticeTimes.ini"));
  car.PrevBestTime = ini.ReadInteger(car.Number, QStringLiteral("PracticeTime"), 0);
}

// Takes the points from the first key of the section that names the car; false when none does.
bool ReadPointsFrom(const IniFile& ini, const QString& section, TCompetitorInfo& car) {
  // The order sets the priority: Driver, then first and last name, then car number. Empty names
  // are left out, so they are never looked up as keys.
  QStringList keys;
  if (!car.Driver.isEmpty()) keys << car.Driver;
  const QString fullName = (car.FirstName.trimmed() + u' ' + car.LastName).trimmed();
  if (!fullName.isEmpty()) keys << fullName;
  keys << car.Number;
  for (const QString& key : keys) {
    if (ini.ValueExists(section, key)) {
      car.Points = ini.ReadInteger(section, key, car.Points);
      return true;
    }
  }
  return false;
}

void ReadCurrentPoints(TCompetitorInfo& car) {
  const IniFile ini = OpenSideFile(QStringLiteral("CurrentPoints.Txt"));
  // Class points apply only when there are at least two classes and the file has a section with
  // the name of the car's class.
  const bool classApplies = car.ClassNr >= 0 && ClassLeaders.size() >= 2 &&
                            car.ClassNr < ClassLeaders.size() &&
                            ini.SectionExists(ClassLeaders.at(car.ClassNr).ClassName);
  // A class section that does not name the car falls through to the general section; when neither
  // names it, Points stays as it was.
  if (classApplies && ReadPointsFrom(ini, ClassLeaders.at(car.ClassNr).ClassName, car)) return;
  const QString general = QStringLiteral("CurrentPoints");
  if (ini.SectionExists(general)) ReadPointsFrom(ini, general, car);
}

}  // namespace

void ReadCarSideFiles(TCompetitorInfo& car) {
  ReadCarColors(car);
  ReadFuelEconomy(car);
  ReadPracticeTime(car);
  ReadCurrentPoints(car);
}

// The caller's car is left as it is, but LiveSessionInfo.PaceLaps may be filled on the way by
// ReadFuelEconomy.
TCompetitorInfo getFuelEconomy(const TCompetitorInfo& competitor) {
  TCompetitorInfo car = competitor;
  const double trackLength = LiveSessionInfo.TrackLength;
  if (trackLength <= 0) return car;
  ReadFuelEconomy(car);
  UpdateCarPitWindows(car);
  const qsizetype laps = car.Laps;
  // On the lap of the last stop a count of 0 is expected, as the recount below starts from 0
  // there.
  if (laps < 0 || laps >= car.LapTimes.size() || laps == car.LastPitLap) return car;
  const double used = car.LapTimes.at(laps).FuelUsed;
  if (used != 0 && used <= car.FuelCapacity) return car;
  // The clamp keeps the start inside the list when LastPitLap is negative or beyond the completed
  // laps.
  const qsizetype from = std::clamp<qsizetype>(car.LastPitLap, 0, laps);
  car.LapTimes[from].FuelUsed = 0;
  // Each lap adds its use to the count of the lap before, so the laps must run upwards. With a
  // track length of 2.5 and an economy of 5, a lap adds 0.5, and the third lap after the stop
  // holds 1.5. Any status other than "G" takes the yellow economy.
  for (qsizetype j = from + 1; j <= laps; ++j) {
    const double economy =
        car.LapTimes.at(j).TrackStatus == QLatin1String("G") ? car.FuelEconomyGreen : car.FuelEconomyYellow;
    if (economy > 0) car.LapTimes[j].FuelUsed = car.LapTimes.at(j - 1).FuelUsed + trackLength / economy;
  }
  return car;
}

bool SaveCarColors(const TCompetitorInfo& car) {
  const QString path = SideFilePath(kCarColorsFile);
  // Having nothing to write is not a failure, hence true.
  if (car.Number.isEmpty() || path.isEmpty()) return true;
  IniFile ini(path);
  const QString& section = car.Number;
  // Starting from an empty section means that a value back at its default leaves no old key
  // behind.
  ini.EraseSection(section);
  if (car.CarColor != DefaultCarColor) {
    ini.WriteInteger(section, QStringLiteral("CarColor"), static_cast<int32_t>(car.CarColor));
    ini.WriteInteger(section, QStringLiteral("PenColor"), static_cast<int32_t>(car.PenColor));
  }
  if (car.Selected) ini.WriteBool(section, QStringLiteral("Selected"), true);
  const int32_t graphValues[] = {static_cast<int32_t>(car.GraphColor), car.GraphShape, car.GraphSize,
                                 car.GraphWidth};
  // The order of graphValues must match kGraphKeys. A negative value means not set and gets no
  // key, which reads back as -1.
  for (int i = 0; i < 4; ++i) {
    if (graphValues[i] >= 0) {
      ini.WriteInteger(section, kGraphKeys[i], graphValues[i]);
    } else {
      ini.DeleteKey(section, kGraphKeys[i]);
    }
  }
  return ini.UpdateFile();
}

// Unlike SaveCarColors this erases nothing, so the other keys of a section stay, and it writes
// false as well as true.
bool SaveCarSelections(const QList<const TCompetitorInfo*>& cars) {
  const QString path = SideFilePath(kCarColorsFile);
  if (path.isEmpty()) return true;
  IniFile ini(path);
  for (const TCompetitorInfo* car : cars) {
    if (!car->Number.isEmpty()) ini.WriteBool(car->Number, QStringLiteral("Selected"), car->Selected);
  }
  return ini.UpdateFile();
}

}  // namespace tarvik
