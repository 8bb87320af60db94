/*
 * Turns a finished simulated session into four CSV texts and, on request, into files. ReportWriter
 * first indexes the record's laps and entries by car number, then builds each report from the
 * standings, crossings, sections or laps, looking up names and teams in those indexes. Times stay
 * integers in the session's time unit until Seconds or Clock formats them. WriteTavrelReportFiles
 * builds all four texts before it opens the first file.
 */
#include "tavrel_reports.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>

namespace tarvik {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

class ReportText {
 public:
  explicit ReportText(const char* header) { text_ = QByteArray(header) + "\r\n"; }
  // Fields are joined as they are, so a value that holds a comma must bring its own quotes, as the
  // driver's name does in SessionDetail.
  void Line(const QList<QByteArray>& fields) { text_ += fields.toList().join(',') + "\r\n"; }
  QByteArray Text() const { return text_; }

 private:
  QByteArray text_;
};

// Keeps references to the session and its record, so the session must outlive the writer. The two
// hashes are filled in the constructor and only read afterwards.
class ReportWriter {
 public:
  explicit ReportWriter(const FeedSimSession& session) : session_(session), record_(session.record) {
    // A later insert replaces an earlier one, so each car ends up with its last lap in the
    // record's order. The start position and last pit lap are read from it.
    for (const FeedCompletedLap& lap : record_.laps) lastLap_.insert(lap.number, lap);
    for (const FeedEntry& entry : record_.entries) entries_.insert(entry.number, entry);
  }

  // The order of the calls must match the order of the fields in TavrelReports, because the result
  // is filled by position.
  TavrelReports Write() const { return {SessionDetail(), Passings(), Sections(), Results()}; }

 private:
  // A time factor of 1 means milliseconds and 10 means tenths of a millisecond, which gives 10000
  // units per second.
  int64_t UnitsPerSecond() const { return 1000LL * session_.timeFactor; }

  // Seconds with as many decimals as the time unit has.
  QByteArray Seconds(int64_t units) const {
    const int digits = session_.timeFactor == 10 ? 4 : 3;
    // The zeros on the left keep the value right: at factor 10, 270005 units are 27 seconds and a
    // remainder of 5, written as 27.0005 and not 27.5.
    const QByteArray fraction = QByteArray::number(units % UnitsPerSecond()).rightJustified(digits, '0');
    return QByteArray::number(units / UnitsPerSecond()) + '.' + fraction;
  }
  // At factor 10, 493500250 units are 49350 whole seconds and 250 units, which gives
  // 13:42:30.0250. The fraction comes from Seconds, so both formats have the same number of
  // decimals.
  QByteArray Clock(int64_t timeOfDay) const {
    const int64_t seconds = timeOfDay / UnitsPerSecond();
    const QByteArray fraction = Seconds(timeOfDay).split('.').last();
    return QByteArray::number(seconds / 3600).rightJustified(2, '0') + ':' +
           QByteArray::number(seconds / 60 % 60).rightJustified(2, '0') + ':' +
           QByteArray::number(seconds % 60).rightJustified(2, '0') + '.' + fraction;
  }
  // Wraps at midnight, so a session that runs past it goes on from 00:00:00.
  int64_t TimeOfDay(int64_t elapsed) const {
    return (record_.startTimeOfDay + elapsed) % (kSecondsPerDay * UnitsPerSecond());
  }
  static QByteArray Flag(char flag) {
    if (flag == 'K') return "Checker";
    if (flag == 'C') return "PostSession";
    return QByteArray(1, flag);
  }
  static QByteArray Text(const QString& text) { return text.toLatin1(); }
  // The first name is the text before the first space and the last name is all that follows, so a
  // surname of several words stays whole. A name without a space leaves the last name empty.
  QByteArray FirstName(const QByteArray& number) const {
    return Text(entries_.value(number).driver.section(' ', 0, 0));
  }
  QByteArray LastName(const QByteArray& number) const {
    return Text(entries_.value(number).driver.section(' ', 1));
  }
  // Entry field e7 names the engine maker, e3 is the maker code ("D-D-H-F").
  QByteArray Make(const QByteArray& number) const { return Text(entries_.value(number).fields.value(7)); }
  QByteArray Equipment(const QByteArray& number) const {
    return Text(entries_.value(number).fields.value(3)).replace('-', '/');
  }
  QByteArray Miles(int64_t inches) const {
    return QByteArray::number(static_cast<double>(inches) / kInchesPerMile, 'f', 6);
  }
  // The pointer leads into the record's own section list; null means that no section has that
  // name.
  const SimSection* SectionNamed(const QByteArray& name) const {
    for (const SimSection& section : record_.track.sections)
      if (section.name == name) return &section;
    return nullptr;
  }
  // The gap to another car's result: time on the same lap, else the laps.
  QByteArray Gap(const FeedSimStanding& car, const FeedSimStanding& other) const {
    // Positive when the other car is ahead: 48 laps against a leader's 50 gives "2 Laps".
    if (other.laps != car.laps) return QByteArray::number(other.laps - car.laps) + " Laps";
    return Seconds(car.totalTime - other.totalTime);
  }

  QByteArray SessionDetail() const;
  QByteArray Passings() const;
  QByteArray Sections() const;
  QByteArray Results() const;
  QList<QByteArray> SectionsLead(const QByteArray& number) const;

  const FeedSimSession& session_;
  const FeedSimRecord& record_;
  QHash<QByteArray, FeedCompletedLap> lastLap_;
  QHash<QByteArray, FeedEntry> entries_;
};

QByteArray ReportWriter::SessionDetail() const {
  ReportText report(
      "EventName,TrackName,RunName,StartTime,RunType,No,LastName,TeamName,Equipment,License,StartPosition,"
      "Position,Laps,LapsDown,BestLapTime,BestSpeed,BestLap,PreviousBest,Reserved1,Reserved2,Difference,Gap,"
      "TotalTime,PitStops,Status,EntrantPoints,Points,ChassisPoints,Reserved3");
  const double miles = record_.track.miles;
  for (const FeedSimStanding& car : session_.standings) {
    const FeedSimStanding& leader = session_.standings.first();
    // Positions count from 1 and the list from 0, so the car ahead of position 3 is at index 1.
    // This needs standings sorted by position; the clamp makes the leader its own neighbour, and
    // its gap fields are left empty below.
    const FeedSimStanding& ahead = session_.standings.at(std::max(0, car.position - 2));
    // Miles per hour from time units: 1.5 miles in 274000 units at 10000 per second is 1.5 * 3600
    // * 10000 / 274000 = 197.080. Without a best lap the speed is 0, which avoids a division by
    // zero.
    const double bestSpeed = car.bestLapTime > 0 ? miles * 3600.0 * UnitsPerSecond() / car.bestLapTime : 0;
    report.Line({Text(record_.run.eventName),
                 Text(record_.track.name),
                 Text(record_.run.runName),
                 Clock(record_.startTimeOfDay),
                 record_.run.runType,
                 car.number,
                 '"' + LastName(car.number) + ", " + FirstName(car.number) + '"',
                 Text(entries_[car.number].fields.value(5)),
                 Equipment(car.number),
                 "Pro",
                 QByteArray::number(lastLap_.value(car.number).startPosition),
                 QByteArray::number(car.position),
                 QByteArray::number(car.laps),
                 QByteArray::number(leader.laps - car.laps),
                 Seconds(car.bestLapTime),
                 QByteArray::number(bestSpeed, 'f', 3),
                 QByteArray::number(car.bestLap),
                 Seconds(0),
                 "",
                 "",
                 car.position == 1 ? QByteArray() : Gap(car, leader),
                 car.position == 1 ? QByteArray() : Gap(car, ahead),
                 Seconds(car.totalTime),
                 QByteArray::number(car.pitStops),
                 "Running",
                 "0",
                 "0",
                 "0",
                 ""});
  }
  return report.Text();
}

QByteArray ReportWriter::Passings() const {
  ReportText report(
      "CarNumber,FirstName,LastName,TimelineName,PassingTime,ElapsedTime,Pit,Lap,LeaderLap,Flag,PassingTOD");
  // The highest lap count seen so far, so the crossings must be in the order they happened. It is
  // raised before the row is written, so a car that completes a new leading lap already shows that
  // lap as the leader's.
  int leaderLaps = 0;
  for (const FeedSimRecord::Crossing& passing : record_.crossings) {
    const FeedCrossing& c = passing.crossing;
    leaderLaps = std::max(leaderLaps, passing.lapsCompleted);
    report.Line({c.number, FirstName(c.number), LastName(c.number), c.line, Seconds(passing.timeOfDay),
                 Seconds(c.elapsed), passing.goingIn ? "True" : "False",
                 QByteArray::number(passing.lapsCompleted), QByteArray::number(leaderLaps), Flag(c.flag),
                 Clock(passing.timeOfDay)});
  }
  return report.Text();
}

// The long line form begins with the session and the car.
QList<QByteArray> ReportWriter::SectionsLead(const QByteArray& number) const {
  return {Text(record_.run.eventName),
          Text(record_.track.name),
          Text(record_.run.runName),
          Clock(record_.startTimeOfDay),
          record_.run.runType,
          number,
          LastName(number),
          Text(entries_.value(number).fields.value(5)),
          Make(number)};
}

QByteArray ReportWriter::Sections() const {
  ReportText report(
      "CarNumber,FirstName,LastName,SectionName,ShortName,Time,Speed,EntryTime,ExitTime,Lap,LeaderLap,"
      "AccumulatedTime,Difference,Flag,EntryTOD");
  // Each car's sections and laps in the order they were sent: a lap follows the sections that ended
  // with it.
  struct Passage {
    int64_t elapsed;
    QList<QByteArray> fields;
  };
  // Rows are collected per car first, because sections and laps come from two separate lists and
  // have to be merged by elapsed time.
  QHash<QByteArray, QList<Passage>> byCar;
  const int64_t day = kSecondsPerDay * UnitsPerSecond();
  for (const FeedSimRecord::Section& s : record_.sections) {
    const FeedSectionTime& t = s.section;
    const SimSection* section = SectionNamed(t.section);
    // The remainder of a negative number is negative in C++, hence the added day. A start at 86000
    // s and an exit at 100 s the next day give -85900 + 86400 = 500 s.
    const int64_t exitElapsed = ((t.timeOfDay - record_.startTimeOfDay) % day + day) % day;
    QList<QByteArray> fields = SectionsLead(t.number);
    fields << t.section << section->start + " to " + section->end << Miles(section->inches)
           << Seconds(t.sectionTime) << "" << Seconds(t.timeOfDay - t.sectionTime) << Seconds(t.timeOfDay)
           << "" << Seconds(exitElapsed) << QByteArray::number(t.lapsCompleted) << "" << Flag(s.flag);
    byCar[t.number].append({exitElapsed, fields});
  }
  for (const FeedCompletedLap& lap : record_.laps) {
    // A lap record with a count below 1 is no completed lap and gets no L1 line.
    if (lap.laps < 1) continue;
    // A lap that ends in the pit lane is timed at the pit control line instead of the one on the
    // track.
    const QByteArray end = lap.pitLap ? "SFP" : "SF";
    QList<QByteArray> fields = SectionsLead(lap.number);
    // These twelve fields follow the same order as those of a section above, so that both kinds of
    // row line up.
    fields << "L1"
           << "SF to " + end << Miles(record_.track.lapInches) << Seconds(lap.lapTime) << ""
           << Seconds(TimeOfDay(lap.elapsed - lap.lapTime)) << Seconds(TimeOfDay(lap.elapsed)) << ""
           << Seconds(lap.elapsed) << QByteArray::number(lap.laps - 1) << "" << Flag(lap.flag);
    // Creates an empty list for a car that has laps but no sections. The search below needs the
    // list sorted by elapsed time, which holds when the car's sections were recorded in the order
    // they ended.
    QList<Passage>& passages = byCar[lap.number];
    // After every section that ended at the same moment: sections are sent before the lap.
    const auto at = std::upper_bound(passages.begin(), passages.end(), lap.elapsed,
                                     [](int64_t elapsed, const Passage& p) { return elapsed < p.elapsed; });
    passages.insert(at, {lap.elapsed, fields});
  }
  // Cars come out in the order of the entry list, and a car that is not in it gets no rows. An
  // entry without passages yields an empty list and writes nothing.
  for (const FeedEntry& entry : record_.entries)
    for (const Passage& passage : byCar.value(entry.number)) report.Line(passage.fields);
  return report.Text();
}

QByteArray ReportWriter::Results() const {
  ReportText report(
      "Position,CarNumber,LastName,FirstName,CET,StartPosition,Laps,Difference,GapRace,BestLap,BestLapTime,"
      "BestSpeed,AvgSpeed,PitStops,LastPitLap,SincePit,Comment");
  for (const FeedSimStanding& car : session_.standings) {
    // A car without a lap in the record gets a default-constructed one here, and the hash stays
    // unchanged.
    const FeedCompletedLap last = lastLap_.value(car.number);
    const FeedSimStanding& leader = session_.standings.first();
    const FeedSimStanding& ahead = session_.standings.at(std::max(0, car.position - 2));
    // The laps since the last stop are a difference: 50 laps with the last stop on lap 31 gives
    // 19.
    report.Line({QByteArray::number(car.position), car.number, LastName(car.number), FirstName(car.number),
                 Make(car.number), QByteArray::number(last.startPosition), QByteArray::number(car.laps),
                 car.position == 1 ? QByteArray() : Gap(car, leader),
                 car.position == 1 ? QByteArray() : Gap(car, ahead), QByteArray::number(car.bestLap),
                 Seconds(car.bestLapTime), "", "", QByteArray::number(car.pitStops),
                 QByteArray::number(last.lastPitLap), QByteArray::number(car.laps - last.lastPitLap),
                 "Running"});
  }
  return report.Text();
}

}  // namespace

// The writer lives only for this statement; the returned texts are byte arrays of their own and do
// not refer to it.
TavrelReports WriteTavrelReports(const FeedSimSession& session) { return ReportWriter(session).Write(); }

bool WriteTavrelReportFiles(const FeedSimSession& session, const QString& folder, QString* error) {
  const TavrelReports reports = WriteTavrelReports(session);
  // The list holds pointers into the reports above, so these must stay alive until the loop ends.
  const QList<QPair<const char*, const QByteArray*>> files{{"Session-Detail.csv", &reports.sessionDetail},
                                                           {"Passings-Detail.csv", &reports.passings},
                                                           {"Sections-Detail.csv", &reports.sections},
                                                           {"Results-Detail.csv", &reports.results}};
  // Stops at the first file that fails; files written before it remain in the folder.
  for (const auto& [name, text] : files) {
    QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
    // Opened without text mode, so the line ends already in the text are written unchanged. A
    // write of fewer bytes than the text holds counts as a failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*text) != text->size()) {
      // A caller that needs no reason may pass null.
      if (error != nullptr) *error = file.fileName() + QStringLiteral(": ") + file.errorString();
      return false;
    }
  }
  return true;
}

}  // namespace tarvik
