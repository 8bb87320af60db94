// One "Process File" run: the file is loaded and identified by its first line, every further line goes
// to its report's reader with progress every 100 lines, a file that holds several sessions may be split
// into one file per session, and the report's closing prompts for the next report.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "common/file_names.h"
#include "common/fixed_format.h"
#include "exchange/reportimport/import_transaction.h"
#include "exchange/reportimport/report_importer.h"
#include "exchange/reportimport/report_text_file.h"
#include "model/model_globals.h"
#include "model/sections_from_timelines.h"
#include "model/session_database.h"
#include "model/track_configuration.h"

namespace tarvik {

// State of one run, kept on ProcessReportFile's stack so that no split choice or part position
// carries over into the next file.
struct TReportImporter::FileRun {
  QString path;
  QStringList lines;  // the file's lines, the header first
  QString lastSessionCode;
  bool splitMode = false;
  // Index in `lines` of the first line of the session part not written yet; it starts at 1 because
  // index 0 is the header, which WritePartFile adds itself.
  int partStart = 1;
  DialogButton answer = NoButton;  // to the multi-session question, once given
};

namespace {

// This is also how often the user can stop the reading: a stop takes effect at the next multiple
// of 100.
constexpr int kProgressLines = 100;

// The default covers Results only, because ProcessReportFile turns an Unknown report away before
// it asks for a name.
QString ReportName(TavrelReport report) {
  switch (report) {
    case TavrelReport::Sections:
      return QStringLiteral("Sections-Detail");
    case TavrelReport::Passings:
      return QStringLiteral("Passings-Detail");
    case TavrelReport::SessionDetail:
      return QStringLiteral("Session-Detail");
    default:
      return QStringLiteral("Results-Detail");
  }
}

// The caption of a reading loop's progress; the short Session-Detail report shows none.
QString ProgressText(TavrelReport report) {
  // The empty text makes ReadLines leave the caption alone, but the progress hook is still offered
  // and may still stop the run.
  if (report == TavrelReport::SessionDetail) return {};
  return QStringLiteral("Processing ") + ReportName(report) + QStringLiteral(" Report ");
}

void EmptyTable(Table& table) {
  if (table.IsOpen()) table.EmptyTable();
}

// Replaces the first occurrence of `from`, so that the dialog offers the next report's file.
void ReplaceFirst(QString& text, const QString& from, const QString& to) {
  // When `from` does not occur, the text stays as it is and the dialog keeps the name of the file
  // just read.
  const qsizetype at = text.indexOf(from);
  if (at >= 0) text.replace(at, from.size(), to);
}

}  // namespace

// The feed goes off before the dialog opens, so it is turned off even when the user cancels; a
// cancelled dialog shows as an empty path.
void TReportImporter::ProcessUnicode() {
  hooks_.TurnFeedOff();
  OpenDialog.filter = QStringLiteral("CSV File|*.csv|All Files|*.*");
  const QString path = AppDialogs().OpenFileName(OpenDialog);
  if (path.isEmpty()) {
    processEnabled_ = true;
    return;
  }
  ProcessReportFile(path);
}

// Loads and identifies the file first, and only then touches the session: everything that stores
// runs inside one transaction, which is committed last. Processing is disabled for the whole run,
// and each return enables it again first, so a new return path has to do the same.
bool TReportImporter::ProcessReportFile(const QString& path) {
  processEnabled_ = false;
  OpenDialog.fileName = fileName_ = path;
  PlaybackPath = QFileInfo(path).absolutePath() + u'/';
  FileRun run;
  run.path = path;
  QString error;
  if (!LoadReportLines(path, run.lines, &error)) {
    processEnabled_ = true;
    ShowError(QStringLiteral("Cannot open ") + path + QStringLiteral(": ") + error);
    return false;
  }
  log_.clear();
  // For a file without lines, value(0) gives an empty string, which no known header matches, so
  // the file ends up as Unknown instead of being indexed out of range.
  const TavrelReport report = IdentifyReport(run.lines.value(0));
  if (report == TavrelReport::Unknown) {
    processEnabled_ = true;
    Log(QStringLiteral("Could not identify Report Type: ") + path);
    // Log has already added its message to the old memo; this assignment replaces that memo, so
    // the message appears once, above the file's text.
    memo_ = log_ + run.lines;
    AppDialogs().ShowMessage(MessageKind::Information, {}, QStringLiteral("Could not identify Report Type"));
    return false;
  }
  memo_ = run.lines;
  lineProblems_ = 0;
  linesStored_ = 0;
  // ReadReport clears this list for a Passings report. The copy lets a run that fails or stores
  // nothing give back the crossings that an earlier Passings run left waiting.
  const QList<QPair<int, QString>> passingsAwaitingTrack = passingsAwaitingTrack_;
  bool read = false;
  try {
    // Declared inside the try block, so it is destroyed before a handler below runs. The branch
    // for a run that stored nothing also leaves without Commit and is undone in the same way.
    ImportTransaction transaction;
    ReadReport(report, run);
    if (StoredNothing(report)) {
      const QString text =
          lineProblems_ > 0
              ? QStringLiteral(
                    "%1 Report not processed: none of its %2 lines could be stored (see below). The "
                    "session keeps what it had.")
                    .arg(ReportName(report))
                    .arg(lineProblems_)
              : QStringLiteral(
                    "%1 Report not processed: it holds no line after its header, so it stored nothing. "
                    "The session keeps what it had.")
                    .arg(ReportName(report));
      Log(text);
      SetCaption(text);
    } else {
      // The closing must come before Commit, because it still works on the session: it may build
      // the track, record pit stops and store waiting crossings. An exception from it then undoes
      // the lines read as well.
      CloseReport(report, run);
      transaction.Commit();
      read = true;
    }
  } catch (const ImportStopped&) {
    // An exception leaves ReadLines before line_ is set back to 0, so the message can still name
    // the line that was reached.
    const QString text = QStringLiteral(
                             "Import stopped at line %1 of %2: the %3 report was read in part, and "
                             "nothing of it was kept.")
                             .arg(line_)
                             .arg(run.lines.size())
                             .arg(ReportName(report));
    Log(text);
    SetCaption(text);
  } catch (const DatabaseError& failure) {
    // ReadLines sets line_ to 0 once its loop is done, so a failure that arrives with 0 is
    // reported without a line number.
    const QString where = line_ > 0 ? QStringLiteral(" at line %1").arg(line_) : QString();
    const QString text = QStringLiteral("Import failed%1: %2. Nothing of the %3 report was kept.")
                             .arg(where, failure.Message(), ReportName(report));
    Log(text);
    SetCaption(text);
    ShowError(text);
  }
  if (!read) {
    // CloseReport composes the memo of a successful run; any other run gets its messages here,
    // followed by the file's text.
    memo_ = log_ + run.lines;
    passingsAwaitingTrack_ = passingsAwaitingTrack;
  }
  processEnabled_ = true;
  return read;
}

bool TReportImporter::StoredNothing(TavrelReport report) const {
  // Waiting passings count as a result, or reading Passings before Sections would be undone. The
  // report type matters: with 40 crossings waiting from an earlier run, a Results file that stores
  // no line must still count as having stored nothing.
  const bool kept = report == TavrelReport::Passings && !passingsAwaitingTrack_.isEmpty();
  return linesStored_ == 0 && !kept;
}

// Prepares the tables a report replaces, reads its lines and writes the last part of a split file.
// It needs the caller's transaction, because the old rows are removed before it is known whether
// any new line can be stored.
void TReportImporter::ReadReport(TavrelReport report, FileRun& run) {
  switch (report) {
    case TavrelReport::Sections:
      EmptyTable(SessionLogTable);
      EmptyTable(SectionLogTable);
      // Records left behind by an earlier Sections run would otherwise be carried out by
      // CloseSections together with this report's own.
      pitStopsAwaitingBuild_.clear();
      ReadLines(report, run);
      break;
    case TavrelReport::Passings: {
      // The passings teach the session its start time; an earlier start stays when they do not.
      const int32_t earlierStart = LiveSessionInfo.StartTime;
      EmptyTable(LineCrossingLogTable);
      passingsAwaitingTrack_.clear();
      // -1 marks the start as unknown, so the check after the reading can tell whether a line
      // supplied one. Until then ElapsedOfTimeOfDay returns times of day unchanged.
      LiveSessionInfo.StartTime = -1;
      ReadLines(report, run);
      if (LiveSessionInfo.StartTime == -1) LiveSessionInfo.StartTime = earlierStart;
      break;
    }
    default:
      ReadLines(report, run);
  }
  if (run.splitMode) WritePartFile(run, static_cast<int>(run.lines.size()) - 1);
}

void TReportImporter::ReadLines(TavrelReport report, FileRun& run) {
  const int n = static_cast<int>(run.lines.size());
  const QString progressText = ProgressText(report);
  for (int i = 1; i < n; ++i) {
    line_ = i + 1;
    const QString& line = run.lines.at(i);
    switch (report) {
      case TavrelReport::Sections:
        ReadSectionsLine(line, run.splitMode);
        break;
      case TavrelReport::Passings:
        ReadPassingsLine(line);
        break;
      case TavrelReport::SessionDetail:
        ReadSessionDetailLine(line);
        break;
      default:
        ReadResultsLine(line);
    }
    // Comes after the reader, because it compares the session code that LiveSessionInfo holds once
    // the line has been read.
    if (report != TavrelReport::SessionDetail) CheckSessionChange(run, i);
    // With 251 lines, progress is offered at i = 100 and 200, as about 0.40 and 0.80. A file of at
    // most 100 lines, header included, is read without any offer.
    if (i % kProgressLines != 0) continue;
    if (!progressText.isEmpty()) SetCaption(progressText + FormatFixed(100.0 * i / n, 15, 1) + u'%');
    OfferProgress(static_cast<double>(i) / n);
  }
  line_ = 0;
}

// Compares the live session code with the one after the previous line. While no code has been seen
// yet there is nothing to compare, so the first session raises no question.
void TReportImporter::CheckSessionChange(FileRun& run, int line) {
  const QString& code = LiveSessionInfo.SessionCode;
  if (!run.lastSessionCode.isEmpty() && run.lastSessionCode != code) {
    // After OK the question is not repeated, and the stored answer splits at each further change.
    // Ignore leaves splitMode false, so the next change asks again.
    if (!run.splitMode) {
      run.answer = AppDialogs().Ask(
          MessageKind::Confirmation, {},
          QStringLiteral("More than one session in CSV file, [OK] to split file into sessions, [Ignore] to "
                         "Continue parsing file, [Abort] to stop parsing."),
          OkButton | AbortButton | IgnoreButton, OkButton);
    }
    // Takes the same way out as a stop from the progress hook: ProcessReportFile catches it and
    // nothing of the report is kept.
    if (run.answer == AbortButton) throw ImportStopped{};
    if (run.answer == OkButton) {
      run.splitMode = true;
      // Must run before partStart and lastSessionCode move on, since both still describe the
      // session that ended on the line before.
      WritePartFile(run, line - 1);
      run.partStart = line;
    }
  }
  run.lastSessionCode = code;
}

// The lines of one session, with the header, in a file named after the report and the session code,
// beside the report.
void TReportImporter::WritePartFile(const FileRun& run, int lastLine) {
  const QFileInfo report(run.path);
  // Only the last suffix is dropped: "Day1.Race.csv" with session code 77 gives "Day1.Race_77.csv"
  // before ValidFileName is applied.
  const QString name =
      ValidFileName(report.completeBaseName() + u'_' + run.lastSessionCode + QStringLiteral(".csv"));
  const QString fileName = report.absoluteDir().filePath(name);
  // Declining only leaves this part file unwritten; the import itself goes on, as it does after a
  // failed write below.
  if (QFileInfo::exists(fileName) && !ConfirmYesNo(fileName + QStringLiteral(" exists. Overwrite it?"))) {
    Log(QStringLiteral("Session %1 was not written: %2 exists.").arg(run.lastSessionCode, fileName));
    return;
  }
  QStringList part{run.lines.value(0)};
  // Both ends are included: partStart 5 and lastLine 10 take 10 - 5 + 1 = 6 lines.
  part += run.lines.mid(run.partStart, lastLine - run.partStart + 1);
  QFile file(fileName);
  // WriteOnly truncates an existing file, hence the question above. Without the Text flag Qt does
  // not translate line ends, so the CR LF pairs are written as given on every platform.
  if (!file.open(QIODevice::WriteOnly) ||
      file.write((part.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()) < 0) {
    Log(QStringLiteral("Session %1 was not written: %2").arg(run.lastSessionCode, file.errorString()));
    return;
  }
  Log(QStringLiteral("Session %1 written to %2.").arg(run.lastSessionCode, fileName));
}

// Sets the caption and the dialog for the next step, then builds the memo. Sections and waiting
// passings have closings of their own.
void TReportImporter::CloseReport(TavrelReport report, FileRun& run) {
  switch (report) {
    case TavrelReport::Sections:
      CloseSections();
      break;
    case TavrelReport::Passings:
      if (!passingsAwaitingTrack_.isEmpty()) {
        ClosePassingsAwaitingTrack();
        break;
      }
      SetCaption(QStringLiteral("Passings-Detail Report processed. Apply Analysis."));
      OpenDialog.title = QStringLiteral("Apply ");
      ReplaceFirst(OpenDialog.fileName, QStringLiteral("Passings-RawData"),
                   QStringLiteral("Sections-RawData"));
      break;
    case TavrelReport::SessionDetail:
      SetCaption(QStringLiteral("Session-Detail Report processed. Process Sections-RawData next."));
      OpenDialog.title = QStringLiteral("Load Sectionss-RawData file");
      ReplaceFirst(OpenDialog.fileName, QStringLiteral("Session-Detail"), QStringLiteral("Sections-RawData"));
      applyEnabled_ = true;
      break;
    default:
      SetCaption(QStringLiteral("Results-Detail Report processed. Apply Import next."));
      applyEnabled_ = true;
      OpenDialog.title = QStringLiteral("Load Sections-Detail file");
  }
  const qsizetype lines = run.lines.size() - 1;
  const QString summary = QStringLiteral("%1 report: %2 %3 read, %4 of them refused or read in part.")
                              .arg(ReportName(report))
                              .arg(lines)
                              .arg(lines == 1 ? QStringLiteral("line") : QStringLiteral("lines"))
                              .arg(lineProblems_);
  // Uses caption_, so it has to follow the switch that sets it. Building the memo anew puts the
  // result on top, then the log, then the file's text.
  memo_ = QStringList{run.path + QStringLiteral(" processed."), caption_, summary} + log_ +
          QStringList{QString(), QString()} + run.lines;
  sessionCodeText_ = LiveSessionInfo.SessionCode;
  Options.RaceRank = LiveSessionInfo.RunType == QLatin1String("R");
}

// If the flag is still set, this report added no section, and the existing track stands. Otherwise
// the track is built and saved first, and then the work that depended on it is caught up: first
// the pit stops, then the waiting crossings.
void TReportImporter::CloseSections() {
  if (TrackDefinitionExtracted) {
    SetCaption(QStringLiteral("Sections-Detail Report processed. Process Results-Detail next."));
    OpenDialog.title = QStringLiteral("Load Results-Detail file");
    ReplaceFirst(OpenDialog.fileName, QStringLiteral("Sections-Detail"), QStringLiteral("Results-Detail"));
    return;
  }
  BuildSections(true);
  SaveTrackConfiguration();
  TrackDefinitionExtracted = true;
  sectionsAddedSinceBuild_ = false;
  // The exchange empties the member before the first record runs, so the loop walks its own list
  // and nothing is left to be recorded a second time.
  for (const std::function<void()>& record : std::exchange(pitStopsAwaitingBuild_, {})) record();
  if (passingsAwaitingTrack_.isEmpty()) {
    SetCaption(QStringLiteral("Track definition extracted. Process Passings-Detail next."));
    OpenDialog.title = QStringLiteral("Load Passings-Detail file");
    ReplaceFirst(OpenDialog.fileName, QStringLiteral("Sections-Detail"), QStringLiteral("Passings-Detail"));
    return;
  }
  // The Passings report came first, as the window's help orders the reports: its crossings now.
  const qsizetype waiting = passingsAwaitingTrack_.size();
  // The total was taken before this call, so the caption does not depend on what the call does to
  // the list.
  const int stored = ReadPassingsAwaitingTrack();
  SetCaption(QStringLiteral("Track definition extracted; %1 of the %2 line crossings waiting for it stored. "
                            "Process Results-Detail next.")
                 .arg(stored)
                 .arg(waiting));
  OpenDialog.title = QStringLiteral("Load Results-Detail file");
  ReplaceFirst(OpenDialog.fileName, QStringLiteral("Sections-Detail"), QStringLiteral("Results-Detail"));
}

void TReportImporter::ClosePassingsAwaitingTrack() {
  SetCaption(QStringLiteral("Passings-Detail Report read: %1 line crossings wait for the track's timing "
                            "lines and are stored when the Sections-Detail report defines them. Process "
                            "Sections-Detail next.")
                 .arg(passingsAwaitingTrack_.size()));
  OpenDialog.title = QStringLiteral("Load Sections-Detail file");
  ReplaceFirst(OpenDialog.fileName, QStringLiteral("Passings-Detail"), QStringLiteral("Sections-Detail"));
}

}  // namespace tarvik
