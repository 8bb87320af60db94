#pragma once
// Row writers of the session database for the hot paths: one prepared statement per table (taken
// from the database's statement cache), typed binds, texts cut to their column's width. They write
// into whatever transaction the caller holds (one per processing drain). The rows of the feed's most
// frequent writes hold their texts as RowTexts, being handed to the writing thread.
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/row_text.h"
#include "platform/database.h"
#include "platform/date_time.h"

namespace tarvik {

// One section time of a car.
struct SectionLogRow {
  RowText SessionCode;
  RowText Number;
  RowText Driver;
  int32_t TransponderID = 0;
  RowText Section;
  std::optional<int64_t> ElapsedTime;  // null when not known
  int64_t TOD = 0;
  int64_t SectionTime = 0;
  int32_t Lap = 0;
  RowText TrackStatus;
  RowText Status;
  int64_t GapOnTrack = 0;
  RowText PriorCar;
  RowText LapStatus;
  RowText TireType;
  bool OT_Status = false;
};

// One crossing of a timing line (the columns the line-crossing handler writes). A null Source is
// stored as NULL.
struct LineCrossingLogRow {
  RowText SessionCode;
  RowText Number;
  int32_t TransponderID = 0;
  RowText Driver;
  RowText TimeLine;
  RowText Source;
  int64_t ElapsedTime = 0;
  int64_t TOD = 0;
  RowText TrackStatus;
  RowText CrossingStatus;
  int32_t Lap = 0;
  int32_t LeaderLap = 0;
  int32_t OT_Event = 0;
  int32_t OT_Remain = 0;
  int64_t GapOnTrack = 0;
  RowText PriorCar;
  int64_t TimeToLine = 0;
  int64_t QTimeToLine = 0;
  TDateTime TimeStamp = 0;
};

// One completed lap of a car with its standing at the lap's end.
struct SessionLogRow {
  QString SessionCode;
  QString Number;
  int32_t TransponderID = 0;
  QString Class;
  QString Driver;
  int32_t Rank = 0;
  int32_t ClassRank = 0;
  int32_t Laps = 0;
  int64_t ElapsedTime = 0;
  int64_t TOD = 0;
  int64_t LapTime = 0;
  QString LapStatus;
  int64_t FastTime = 0;
  int32_t FastLap = 0;
  int64_t TimeBLeader = 0;
  int32_t LapsBLeader = 0;
  int64_t TimeBPrec = 0;
  int32_t LapsBPrec = 0;
  int32_t OverallRank = 0;
  int64_t OverallBestTime = 0;
  QString Status;
  QString TrackStatus;
  int32_t PitStops = 0;
  int32_t LastPitLap = 0;
  int32_t StartPosition = 0;
  int32_t LapsLed = 0;
  int64_t GapOnTrack = 0;
  QString PriorCar;
  int64_t MinimumGap = 0;
  int64_t MinGapOnStraights = 0;
  int32_t LeaderLap = 0;
  int32_t ClassLeaderLap = 0;
  TDateTime TimeStamp = 0;
  QString TireType;
  int32_t GreenFlagStops = 0;
  int32_t PushToPass = 0;
  int32_t DP2P = 0;
  double TrackTemp = 0;
  double AmbTemp = 0;
  double Humidity = 0;
  double Pressure = 0;
  double WindSpeed = 0;
  QString WindDirection;
  double WindChill = 0;
  double DewPoint = 0;
  double HeatIndex = 0;
  double RainToday = 0;
  double RainYesterday = 0;
};

// Column names and values of one row, in the order they are set (for UpsertRow, UpdateRow, InsertRow).
struct RowValues {
  QStringList Columns;
  QVariantList Values;
  void Set(const char* column, const QVariant& value) {
    Columns.append(QLatin1String(column));
    Values.append(value);
  }
};

void AppendSectionLogRow(Database& db, const SectionLogRow& row);
// Writes the row as UpsertSectionLogRow does; on the database's writing thread the row is kept back
// (Database::KeepBack) until the next SectionLog write or the transaction's end, so that the rewrite of
// its section time by UpsertSectionLogRow goes into it before it is written. `onFailure` follows a
// failed write there.
void UpsertSectionLogRowKeptBack(Database& db, SectionLogRow row, std::function<void()> onFailure);
// Writes the row over the first one (in row order) of the same car, section, lap and section time, or
// appends it when there is none. Returns true when a row was appended.
bool UpsertSectionLogRow(Database& db, const SectionLogRow& row);
void AppendLineCrossingLogRow(Database& db, const LineCrossingLogRow& row);
// Writes the row over the first one (in row order) of the same session code, car, timing line and
// elapsed time (a crossing the server sent again), or appends it when there is none. Returns true
// when a row was appended.
bool UpsertLineCrossingLogRow(Database& db, const LineCrossingLogRow& row);
// Appends the row unless the file holds one of the same session code, car, timing line and elapsed
// time (a crossing the model held already: its row stays as it was). Returns true when it appended.
bool AddMissingLineCrossingLogRow(Database& db, const LineCrossingLogRow& row);
void AppendSessionLogRow(Database& db, const SessionLogRow& row);

// The id of the first row (in row order) whose key columns equal the key values (exact, case-sensitive;
// a null key matches null; texts as the writers store them, cut to their column's width), or nothing.
std::optional<int64_t> FirstRowId(Database& db, const QString& table, const QStringList& keyColumns,
                                  const QVariantList& keyValues);

// Writes `values` into `columns` of the row `rowId` (texts cut to their column's width).
void UpdateRow(Database& db, const QString& table, int64_t rowId, const QStringList& columns,
               const QVariantList& values);

// Writes `values` into `columns` of the first row (in row order) whose key columns equal the key
// values (exact, case-sensitive; a null key matches null), or inserts a row with them when none
// does (a key column missing from `columns` is written with its key value). Texts are cut to their column's
// width. Returns true when a row was inserted.
bool UpsertRow(Database& db, const QString& table, const QStringList& keyColumns,
               const QVariantList& keyValues, const QStringList& columns, const QVariantList& values);

// A value as the writers store it in `column`: a text cut to the column's width. Conditions of our
// own on a text column compare with this form.
QVariant FitToColumn(const QString& table, const QString& column, const QVariant& value);

// Inserts one row with `values` in `columns` (texts cut to their column's width).
void InsertRow(Database& db, const QString& table, const QStringList& columns, const QVariantList& values);

}  // namespace tarvik
