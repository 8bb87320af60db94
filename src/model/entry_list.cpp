/*
 * Fills a car's entry fields from the entry list of its class. LoadEntryList settles the class
 * name, tries two pairs of file names and hands the first file that exists to ReadIniEntry or
 * ReadTextEntry; the latter picks ReadBarEntry or ReadDelimitedEntry by the separator found in the
 * file's first line. The readers write straight into the car, and the text readers consume a line
 * from the left, so the order of their reads is the column order.
 */
#include "model/entry_list.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "common/file_names.h"
#include "common/text_lines.h"
#include "common/text_tokens.h"
#include "model/model_globals.h"
#include "model/side_file_paths.h"

namespace tarvik {

namespace {

// Entry lists hold a handful of drivers per car; a larger count is not a driver count.
constexpr int32_t kMaxDrivers = 255;

// "GT3 / Pro" gives "GT3"; a name without a slash comes back as it is, untrimmed.
QString ClassPart(const QString& className) {
  const qsizetype slash = className.indexOf(u'/');
  return slash < 0 ? className : className.left(slash).trimmed();
}

// Each read passes the field's present value as its default, so a key the file lacks leaves that
// field alone.
void ReadIniEntry(const IniFile& ini, const QString& section, TCompetitorInfo& car) {
  car.TeamName = ini.ReadString(section, QStringLiteral("Team"), car.TeamName);
  car.Make = ini.ReadString(section, QStringLiteral("Make"), car.Make);
  car.Sponsor = ini.ReadString(section, QStringLiteral("Sponsor"), car.Sponsor);
  const int32_t drivers =
      ini.ReadInteger(section, QStringLiteral("NumDrivers"), int32_t(car.TeamDrivers.size()));
  // A count outside 0 to 255 leaves the list at its present size, while 0 empties it. Drivers that
  // remain keep their values as defaults for the reads below, whose keys count from Driver0_.
  if (drivers >= 0 && drivers <= kMaxDrivers) car.TeamDrivers.resize(drivers);
  for (qsizetype i = 0; i < car.TeamDrivers.size(); ++i) {
    TTeamDriver& driver = car.TeamDrivers[i];
    const QString key = QStringLiteral("Driver%1_").arg(i);
    driver.DisplayName = ini.ReadString(section, key + QStringLiteral("DisplayName"), driver.DisplayName);
    driver.Hometown = ini.ReadString(section, key + QStringLiteral("Hometown"), driver.Hometown);
    driver.Nationality = ini.ReadString(section, key + QStringLiteral("Nationality"), driver.Nationality);
    driver.Grade = ini.ReadString(section, key + QStringLiteral("Grade"), driver.Grade);
  }
}

// The next field of the line with every double quote removed ("" when the line is used up).
QString NextField(const QString& separator, QString& line) { return NextToken(separator, line).remove(u'"'); }

void SetUnlessEmpty(QString& target, const QString& value) {
  if (!value.isEmpty()) target = value;
}

// "number|.|.|team|make|sponsor|drivers|name|town|nation|grade|name|...": up to nine drivers.
void ReadBarEntry(QString line, TCompetitorInfo& car) {
  QStringList fields;
  for (int i = 0; i < 7; ++i) fields.append(NextField(QStringLiteral("|"), line));
  car.TeamName = fields.at(3).trimmed();
  car.Sponsor = fields.at(5).trimmed();
  const QString count = fields.at(6);
  bool isNumber = false;
  const int drivers = count.toInt(&isNumber);
  // Team and sponsor are already stored by now, so a bad driver count costs only the drivers, and
  // the car keeps those it had.
  if (count.size() > 2 || !isNumber || drivers < 1 || drivers > 9) return;
  car.TeamDrivers.resize(drivers);
  int filled = 0;
  while (!line.isEmpty() && filled < drivers) {
    TTeamDriver& driver = car.TeamDrivers[filled++];
    driver.DisplayName = NextField(QStringLiteral("|"), line);
    // An empty home town, nationality or grade keeps what the driver at this position had before,
    // whereas the display name is overwritten even by an empty one.
    SetUnlessEmpty(driver.Hometown, NextField(QStringLiteral("|"), line).trimmed());
    SetUnlessEmpty(driver.Nationality, NextField(QStringLiteral("|"), line).trimmed());
    SetUnlessEmpty(driver.Grade, NextField(QStringLiteral("|"), line).trimmed());
  }
  // The line may end before the announced count: with 4 announced and 2 present, the list shrinks
  // to 2 instead of keeping blank or stale drivers at its end.
  car.TeamDrivers.resize(filled);
}

// "\"number\",...": fields 9 to 16 are make, entry text, team, sponsor, home town, chassis, engine, tyres.
void ReadDelimitedEntry(QString line, const QString& separator, TCompetitorInfo& car) {
  // Skips fields 1 to 8, the first of which is the car number.
  for (int i = 1; i < 9; ++i) NextField(separator, line);
  QString* const targets[] = {&car.Make,     &car.EntryListText, &car.TeamName, &car.Sponsor,
                              &car.HomeTown, &car.Chassis,       &car.Engine,   &car.Tires};
  // Unlike the other readers, this one assigns every target, so an empty or absent column clears
  // the car's field.
  for (QString* target : targets) *target = NextField(separator, line).trimmed();
}

// The file's text: UTF-8, or Latin-1 when it is not valid UTF-8 (lists saved by older editors).
QString ReadText(const QString& fileName) {
  QFile file(fileName);
  // A file that exists but cannot be opened throws out of LoadEntryList; a missing one is merely
  // passed over.
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(
        QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()).toStdString());
  const QByteArray bytes = file.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

void ReadTextEntry(const QString& fileName, TCompetitorInfo& car) {
  const QString text = ReadText(fileName);
  const QList<QStringView> lines = SplitTextLines(text);
  if (lines.isEmpty()) return;
  const QStringView first = lines.first();
  const QString separator = first.contains(u'|')    ? QStringLiteral("|")
                            : first.contains(u'\t') ? QStringLiteral("\t")
                                                    : QStringLiteral(",");
  const bool bars = separator == QLatin1String("|");
  // The closing bar or quote belongs to the prefix so that car 12 does not match the line of car
  // 123. In tab or comma files the number has to be quoted to be found.
  const QString prefix = bars ? car.CarNo + u'|' : u'"' + car.CarNo + u'"';
  for (QStringView line : lines) {
    if (!line.startsWith(prefix)) continue;
    QString rest = line.toString();
    if (NextField(separator, rest) != car.CarNo) return;
    if (bars)
      ReadBarEntry(line.toString(), car);
    else
      ReadDelimitedEntry(line.toString(), separator, car);
    return;
  }
}

}  // namespace

void LoadEntryList(TCompetitorInfo& car) {
  if (car.Class.isEmpty() && car.ClassNr >= 0 && car.ClassNr < ClassLeaders.size())
    car.Class = ClassLeaders.at(car.ClassNr).ClassName;
  if (car.Class.isEmpty()) return;
  // The class's own file name, then the name the entry list writer gives it ("Pro Am" is "Pro-Am").
  const QString own = ValidFileName(ClassPart(car.Class));
  const std::pair<QString, QString> candidates[] = {
      {own + QStringLiteral(".ini"), own + QStringLiteral(".txt")},
      {FileNameFromText(car.Class + QStringLiteral(".ini")),
       FileNameFromText(car.Class + QStringLiteral(".txt"))}};
  for (const auto& [iniFile, textFile] : candidates) {
    const QString iniName = SideFilePath(iniFile);
    // An empty path ends the whole search; the second pair of names is not tried.
    if (iniName.isEmpty()) return;
    if (QFileInfo::exists(iniName)) {
      const IniFile ini(iniName);
      if (ini.SectionExists(car.CarNo)) ReadIniEntry(ini, car.Number, car);
      return;
    }
    const QString textName = SideFilePath(textFile);
    if (QFileInfo::exists(textName)) {
      ReadTextEntry(textName, car);
      return;
    }
  }
}

}  // namespace tarvik
