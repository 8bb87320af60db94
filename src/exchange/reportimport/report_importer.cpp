/*
 * Recognises a report by its header line and provides what the readers and the file run share:
 * status line, log, progress and car lookup. Messages go through Log, which feeds the memo on
 * show, the run's own log and the window's hook. LogLine adds the current line number and counts
 * the problem, so line_ must be set before a reader is called. A refused progress offer leaves as
 * an ImportStopped exception, which the run turns into an undone import.
 */
#include "exchange/reportimport/report_importer.h"

#include <QDateTime>

#include "common/time_format.h"
#include "exchange/reportimport/import_transaction.h"
#include "model/competitor_registry.h"

namespace tarvik {

namespace {

const char* const kHelpText[] = {
    "Tavrel Import Module.",
    "A. Download reports from Tavrel for each session.",
    "1. Passings-Detail.",
    "2. Sections-Detail.",
    "3. Results-Detail.",
    "",
    "B. Import Tavrel CSV files into Tarvik",
    "1. Import Session-Detail file to extract track definition.",
    "2. Import Passings-Detail file to set session starttime and import line crossings.",
    "3. Import Sections-Detail file to import lap and section times.",
    "4. Import Results-Detail file to import final session results.",
    "5. Apply to finalize values.",
    "",
    ("Make sure you clear the session before importing another session or else the data will overwrite the "
     "existing session."),
};

}  // namespace

// Compares names, order and case exactly. Except for the raw passings header, which may stand
// anywhere in the line, the header must begin the line; extra columns may follow. The raw passings
// and Session-Detail headers agree up to LastName and differ in the next column, so neither passes
// for the other.
TavrelReport IdentifyReport(const QString& firstLine) {
  static const QString sections = QStringLiteral(
      "CarNumber,FirstName,LastName,SectionName,ShortName,Time,Speed,EntryTime,ExitTime,Lap,LeaderLap,"
      "AccumulatedTime,Difference,Flag,EntryTOD");
  static const QString passingsRawData = QStringLiteral(
      "EventName,TrackName,RunName,StartTime,RunType,No,LastName,FirstName,TeamName,Equipment,DecoderID,"
      "LoopID");
  static const QString passings = QStringLiteral(
      "CarNumber,FirstName,LastName,TimelineName,PassingTime,ElapsedTime,Pit,Lap,LeaderLap,Flag,PassingTOD");
  static const QString sessionDetail = QStringLiteral(
      "EventName,TrackName,RunName,StartTime,RunType,No,LastName,TeamName,Equipment,License,StartPosition");
  static const QString results = QStringLiteral(
      "Position,CarNumber,LastName,FirstName,CET,StartPosition,Laps,Difference,GapRace,BestLap,BestLapTime,"
      "BestSpeed,AvgSpeed,PitStops,LastPitLap,SincePit,Comment");
  if (firstLine.startsWith(sections)) return TavrelReport::Sections;
  if (firstLine.contains(passingsRawData) || firstLine.startsWith(passings)) return TavrelReport::Passings;
  if (firstLine.startsWith(sessionDetail)) return TavrelReport::SessionDetail;
  if (firstLine.startsWith(results)) return TavrelReport::Results;
  return TavrelReport::Unknown;
}

TReportImporter::TReportImporter(ReportImportHooks hooks) : hooks_(std::move(hooks)) {}

void TReportImporter::FormShow() {
  SetCaption(QStringLiteral("Import Tavrel files"));
  memo_.clear();
  for (const char* line : kHelpText) memo_.append(QString::fromUtf8(line));
  processEnabled_ = true;
  OpenDialog.title = QStringLiteral("Load Sections-Detail file");
}

void TReportImporter::SetCaption(const QString& caption) {
  caption_ = caption;
  hooks_.CaptionChanged(caption);
}

// Two lists are kept because the memo is replaced when a run ends, and log_ is what its messages
// are put back from.
void TReportImporter::Log(const QString& line) {
  memo_.append(line);
  log_.append(line);
  hooks_.Logged(line);
}

void TReportImporter::LogLine(const QString& what) {
  ++lineProblems_;
  Log(QStringLiteral("Line %1: %2").arg(line_).arg(what));
}

// Throwing ends the reading loops at once, without each caller having to pass a stop result on.
void TReportImporter::OfferProgress(double fraction) {
  if (!hooks_.Progress(fraction)) throw ImportStopped{};
}

void TReportImporter::LogValuesNotRead(int column, const QString& text, const QString& number) {
  // Text and number are filled in by one arg call, so a column text that itself contains "%3" is
  // not replaced by the car number.
  LogLine(
      QStringLiteral("column %1 \"%2\" is not a valid value; it and the later result values of car %3 were "
                     "left as they were")
          .arg(column)
          .arg(text, number));
}

QString TReportImporter::ElapsedText(int64_t startMs) {
  const double seconds = static_cast<double>(QDateTime::currentMSecsSinceEpoch() - startMs) / 1000.0;
  return FormatSeconds(seconds, true, 0);
}

int32_t TReportImporter::CarOfRow(const QVariant& number) {
  // Without this check a null number would be looked up as a car with an empty number.
  if (number.isNull()) return -1;
  return FindOrAddCompetitor(number.toString(), -1, false);
}

}  // namespace tarvik
