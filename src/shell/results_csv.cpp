/*
 * Writes lap results as CSV text: one header and one row per car and lap, built from Competitors,
 * TrackData and LiveSessionInfo. ResultsCsvLines returns the whole table, while AppendLiveCsvLine
 * adds a single lap to a file on disk. ResultsCsvHeader and CSVLine test the same conditions in
 * the same order (Written, Oval, IsRace), and a change to one needs the same change in the other,
 * or the columns shift.
 */
#include "shell/results_csv.h"

#include <QDate>
#include <QFileInfo>

#include "common/csv_file.h"
#include "common/file_names.h"
#include "common/fixed_format.h"
#include "common/install_location.h"
#include "common/time_format.h"
#include "model/model_globals.h"

namespace tarvik {

namespace {

constexpr double kKilometresPerMile = 1.609344;
constexpr double kMissingSectionSeconds = 3600;

// Stored times count 1000 * TimeFactor units to the second: 605000 with a factor of 10 is 60.5 s.
// A factor below 1 is taken as 1, which also avoids dividing by zero.
double Seconds(int64_t time) { return double(time) / 1000.0 / std::max(LiveSessionInfo.TimeFactor, 1); }

int Decimals() { return LiveSessionInfo.TimeDigits; }

QString Number(double value, int decimals) { return CsvCell(FormatFixed(value, 6, decimals), false); }

bool Written(const TSectionData& section, bool basic) {
  if (section.Name == u"LAP") return false;
  // The basic table keeps only sections whose type contains S and not P; the LAP section is left
  // out of both tables, as the lap time has its own column.
  return !basic || (section.SectionType.contains(u'S') && !section.SectionType.contains(u'P'));
}

bool IsRace() { return LiveSessionInfo.RunType == u"R"; }

bool IsInPit(const QString& status) {
  return status.compare(QStringLiteral("IN PIT"), Qt::CaseInsensitive) == 0;
}

// A bare P counts as a pit visit only where the track's control line is also its pit control line;
// "IN PIT" counts everywhere.
bool PitSeenIn(const TSectionTimes& section) {
  return IsInPit(section.Status) ||
         (TrackData.ControlLine == TrackData.PitControlLine && section.Status == u"P");
}

QString LapStatusText(const TLapTimes& lap, bool pitSeen) {
  QString text;
  // Green is not written; another status gives its first letter, and a pit visit adds P, so a
  // yellow lap with a stop reads "YP".
  if (!lap.TrackStatus.isEmpty() && !lap.TrackStatus.startsWith(u'G')) text = lap.TrackStatus.text().left(1);
  if (IsInPit(lap.LapStatus) || pitSeen || lap.LapStatus == u"P") text += u'P';
  return text;
}

}  // namespace

QString ResultsCsvHeader(bool basic) {
  QStringList fields = {QStringLiteral("\"Car\""), QStringLiteral("\"Driver Name\""),
                        QStringLiteral("\"Lap\""), QStringLiteral("\"LapTime\""), QStringLiteral("\"MPH\"")};
  for (const TSectionData& section : TrackData.SectionList) {
    if (Written(section, basic)) fields.append(QuotedCsvText(section.Name));
  }
  fields << QStringLiteral("\"Status\"") << QStringLiteral("\"TOD\"");
  if (!TrackData.Oval) {
    fields << QStringLiteral("TIRE");
    if (IsRace()) fields << QStringLiteral("OT Remain") << QStringLiteral("OT Used");
  }
  return fields.join(u',');
}

QString CSVLine(const TCompetitorInfo& car, int lapIndex, bool basic) {
  // This is a copy, and value() returns an empty lap for an index out of range; the resize below
  // fills in missing sections without touching the car's own data, so each index in the loop is
  // valid.
  TLapTimes lap = car.LapTimes.value(lapIndex);
  if (lap.Sections.size() < TrackData.SectionList.size()) lap.Sections.resize(TrackData.SectionList.size());
  const double lapSeconds = Seconds(lap.LapTime);
  QStringList fields = {QuotedCsvText(car.Number), QuotedCsvText(car.LastName), QString::number(lapIndex),
                        Number(lapSeconds, Decimals())};
  if (lap.LapTime <= 0) {
    fields.append(QStringLiteral("\"n/a\""));
  } else {
    // Length per hour: 2.5 miles in 45 s is 200, or 321.8688 after the metric factor. The branch
    // above keeps a lap time of 0 out of the division.
    double speed = LiveSessionInfo.TrackLength / lapSeconds * 3600;
    if (LiveSessionInfo.Metric) speed *= kKilometresPerMile;
    fields.append(Number(speed, std::min(LiveSectionDigits, 3)));
  }
  bool pitSeen = false;
  for (int i = 0; i < TrackData.SectionList.size(); ++i) {
    if (!Written(TrackData.SectionList[i], basic)) continue;
    const TSectionTimes& section = lap.Sections[i];
    const double seconds = Seconds(section.SectionTime);
    // A section of exactly 3600 s marks a missing time and is written as 0.
    fields.append(Number(seconds == kMissingSectionSeconds ? 0 : seconds, Decimals()));
    pitSeen = pitSeen || PitSeenIn(section);
  }
  const QString status = LapStatusText(lap, pitSeen);
  fields.append(status.isEmpty() ? QString() : QuotedCsvText(status));
  // Widened before adding, so that the sum is formed in 64 bits.
  const int64_t dayStart = int64_t(LiveSessionInfo.StartTime) + LiveSessionInfo.ElapsedOffset;
  fields.append(CsvCell(FormatSeconds(Seconds(dayStart + lap.ElapsedTime), true, Decimals()), false));
  if (!TrackData.Oval) {
    fields.append(CsvCell(lap.TireType, true));
    if (IsRace()) {
      fields.append(QString::number(std::max(lap.PushToPass, 0)));
      // The amount used is the drop since the lap before: 150 down to 138 writes 12, a rise writes
      // 0, and without an earlier entry the cell stays empty.
      const bool hasPrevious = lapIndex > 0 && lapIndex - 1 < car.LapTimes.size();
      fields.append(hasPrevious
                        ? QString::number(std::max(car.LapTimes[lapIndex - 1].PushToPass - lap.PushToPass, 0))
                        : QString());
    }
  }
  return fields.join(u',');
}

QStringList ResultsCsvLines(bool basic) {
  QStringList lines = {ResultsCsvHeader(basic)};
  for (const TCompetitorInfo& car : Competitors) {
    // Entry 0 is skipped as a row, though CSVLine still reads it as the lap before lap 1.
    for (int lap = 1; lap < car.LapTimes.size(); ++lap) {
      if (car.LapTimes[lap].LapTime > 0) lines.append(CSVLine(car, lap, basic));
    }
  }
  return lines;
}

QString ResultsCsvFileName(bool live) {
  const TSessionInfo& s = LiveSessionInfo;
  const QString name = s.EventName + u'-' + s.RunName + u'_' + s.RunType + u'_' +
                       QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                       (live ? QStringLiteral("_live.csv") : QStringLiteral(".csv"));
  // Only the name is passed through ValidFileName; the folder is put in front of the result
  // unchanged.
  return (LogPath.isEmpty() ? DataFolder : LogPath) + ValidFileName(name);
}

std::optional<QString> AppendLiveCsvLine(const TCompetitorInfo& car, int lapIndex, bool basic) {
  // The name is worked out anew for each lap, so a new date, event or run starts another file,
  // which then gets its own header.
  const QString fileName = ResultsCsvFileName(true);
  QStringList lines;
  if (!QFileInfo::exists(fileName)) lines.append(ResultsCsvHeader(basic));
  lines.append(CSVLine(car, lapIndex, basic));
  try {
    AppendCsvFile(fileName, lines);
  } catch (const CsvFileError& error) {
    return QString::fromUtf8(error.what());
  }
  return std::nullopt;
}

}  // namespace tarvik
