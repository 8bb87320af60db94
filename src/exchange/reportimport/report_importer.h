#pragma once
// The report importer without its window: it reads the CSV reports of the outside timing-and-results
// system (Session-Detail, Passings-Detail, Sections-Detail, Results-Detail), one file at a time, into
// the live model and the session database, and Apply then derives what the reports do not carry
// (best sections, gaps on track, pit stops, positions per lap) and names the session database.
//
// The window (TfrmCSVImporter) shows what this object keeps: its caption (the status line), its memo
// lines (the log), the file dialog's state and which buttons are enabled; it hands the user's check
// boxes in through Options. Long passes offer their progress through a hook that may stop the import:
// a stopped or failed run leaves the model and the database as they were before it.
//
// A malformed line (missing or bad fields, a lap number no race reaches, an unknown line or section)
// gives one line in the log and the rest of the file is read; no line ever raises a dialog.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/competitor_records.h"
#include "platform/dialogs.h"

namespace tarvik {

enum class TavrelReport { Unknown, Sections, Passings, SessionDetail, Results };

// The report that a file's first line announces.
TavrelReport IdentifyReport(const QString& firstLine);

// The phases of the import analysis the user chose ("Calculate GapOnTrack" and "Calculate").
struct ImportAnalysisOptions {
  bool Crossings = false;  // gap on track at timing lines
  bool Sections = false;   // gap on track in sections
  bool PitStops = true;    // pit stops from the pit-lane section
  bool Laps = true;        // gaps, pit counts, fast laps and position per lap
  bool RaceRank = false;   // race position per completed lap; set from the run type by each report
};

struct ReportImportHooks {
  std::function<void(const QString& caption)> CaptionChanged = [](const QString&) {};
  std::function<void(const QString& line)> Logged = [](const QString&) {};
  // Progress of a long pass, 0 to 1, offered now and then; false stops the import.
  std::function<bool(double fraction)> Progress = [](double) { return true; };
  // Turns the live feed connection off, when it is on, before a file is read.
  std::function<void()> TurnFeedOff = [] {};
};

class TReportImporter {
 public:
  explicit TReportImporter(ReportImportHooks hooks = {});

  // Showing the window: the help text, the caption and the dialog's title.
  void FormShow();
  // "Process File": turns the feed off, asks for a report file and reads it.
  void ProcessUnicode();
  // Reads one report file; false when it was not read (not identified, stopped or failed).
  bool ProcessReportFile(const QString& path);
  // "Apply": the orders, the analysis, the competitors' rows, the team car, the session row and the
  // database's name. False when it was stopped or failed.
  bool ApplyImport();

  // The line readers (one line of a report each).
  void ReadSessionDetailLine(const QString& line);
  void ReadPassingsLine(const QString& line);
  void ReadSectionsLine(const QString& line, bool splitMode);
  void ReadResultsLine(const QString& line);
  // The import analysis that Apply runs.
  void CalculateImport();

  // What the window shows.
  const QString& Caption() const { return caption_; }
  const QStringList& Memo() const { return memo_; }
  bool ProcessEnabled() const { return processEnabled_; }
  bool ApplyEnabled() const { return applyEnabled_; }
  // The session code after a report was read (labSessionCode).
  const QString& SessionCodeText() const { return sessionCodeText_; }
  // The path of the report file last chosen (edtFilename); the dialog then offers the next report's.
  const QString& FileName() const { return fileName_; }

  FileDialogOptions OpenDialog;
  ImportAnalysisOptions Options;
  // Set once a Sections report has built and saved the track definition; cleared by every section
  // that a Sections report adds.
  bool TrackDefinitionExtracted = false;

 private:
  struct FileRun;

  void SetCaption(const QString& caption);
  void Log(const QString& line);
  // A line of the report that was refused or read only in part.
  void LogLine(const QString& what);
  // Offers progress to the hook; stops the import when the hook says so.
  void OfferProgress(double fraction);

  // Logs that column `column` ("text") of car `number` was not read, nor the result values after it.
  void LogValuesNotRead(int column, const QString& text, const QString& number);

  // report_file_run.cpp
  void ReadReport(TavrelReport report, FileRun& run);
  void ReadLines(TavrelReport report, FileRun& run);
  void CheckSessionChange(FileRun& run, int line);
  void WritePartFile(const FileRun& run, int lastLine);
  void CloseReport(TavrelReport report, FileRun& run);
  void CloseSections();
  void ClosePassingsAwaitingTrack();
  // A run that stored no line (every line refused, or none after the header) and kept no passings for
  // later is undone and says so: the tables it empties before reading are left as they were.
  bool StoredNothing(TavrelReport report) const;
  // passings_reader.cpp: the passings kept for the track's timing lines, read once a Sections report
  // has defined them; the number of them stored.
  int ReadPassingsAwaitingTrack();
  // sections_reader.cpp
  void DefineSection(const QString& shortName, const QString& sectionName, const QString& length);
  // import_gaps_on_track.cpp
  struct GapPass;
  // Takes a row, its gap (none for the first row), and its car with the row's lap (no car when the
  // row names none the model knows, or no lap a lap list may hold).
  using GapRowFiler = std::function<void(const QVariantList& row, const std::optional<int64_t>& gap,
                                         TCompetitorInfo* car, int32_t lap)>;
  qsizetype RunGapPass(const GapPass& pass, const GapRowFiler& fileRow);
  void ApplyCrossingGaps();
  void ApplySectionGaps();
  // import_lap_ranks.cpp
  void ApplyLapCrossings();
  void ApplyRaceRank();
  // apply_import.cpp
  void NameSessionDatabase();
  // FormatSeconds of the seconds since `startMs`, compact, without decimals.
  static QString ElapsedText(int64_t startMs);
  // The car of a table row: found by number, never added; -1 when there is none.
  static int32_t CarOfRow(const QVariant& number);

  ReportImportHooks hooks_;
  QString caption_;
  QStringList memo_;
  QStringList log_;
  bool processEnabled_ = true;
  bool applyEnabled_ = false;
  QString sessionCodeText_;
  QString fileName_;
  int line_ = 0;          // the line being read, for the log
  int lineProblems_ = 0;  // lines of the report run that were refused or read in part
  int linesStored_ = 0;   // lines of the report run that stored something in the model
  // The passings of the last Passings report that named a timing line while no Sections report had
  // defined the track yet (their line number and text): the window's help has Passings read before
  // Sections, so they are read again once a Sections report has defined the timing lines.
  QList<QPair<int, QString>> passingsAwaitingTrack_;
  // A Sections report added sections that are not built yet: the pit lap of a pit-lane time depends on
  // the built track (whether the pit lane ends past the control line), so its pit stop waits for the
  // build at the report's end.
  bool sectionsAddedSinceBuild_ = false;
  QList<std::function<void()>> pitStopsAwaitingBuild_;
  int64_t analysisStartMs_ = 0;  // start of the import analysis, for its log's elapsed times
};

}  // namespace tarvik
