/*
 * Turns table values into cell texts in two steps. ResolveScoreboardColumn looks the title up once
 * and yields a kind and a field number; ScoreboardCellText then uses that column for row after
 * row, passing times, speeds and positions to the helpers here. Times are integers in time units,
 * thousandths of a second divided by the session's TimeFactor. A column must be resolved against
 * the same table it is read from, since it holds a field index.
 */
#include "scoreboard/scoreboard_cells.h"

#include <QHash>
#include <algorithm>

#include "common/fixed_format.h"
#include "common/time_format.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "scoreboard/scoreboard_fields.h"

namespace tarvik {
namespace {

using Kind = ScoreboardCellKind;

const QHash<QString, Kind>& TitleKinds() {
  static const QHash<QString, Kind> kinds = [] {
    QHash<QString, Kind> k;
    k.insert(QStringLiteral("POS"), Kind::kRecordNumber);
    k.insert(QStringLiteral("P"), Kind::kPosition);
    for (const char* t : {"OR", "QRank"}) k.insert(QString::fromLatin1(t), Kind::kRank);
    for (const char* t : {"PTS", "FL", "Laps", "QLaps", "LapsDown", "LD", "St", "Led", "P2P", "Pits", "LPit",
                          "OutingLaps", "NTR", "P+", "QAttempt", "QDay"}) {
      k.insert(QString::fromLatin1(t), Kind::kNumber);
    }
    for (const char* t : {"FastTime", "LapTime", "Average", "PTime", "\u00B1 FLT", "\u00B1 PT", "BestTime",
                          "ThisPit", "LastPit", "GapOnTrack", "GapToNext", "NTFTime", "TowFL", "TowLL"}) {
      // These titles need UTF-8 decoding: the plus-minus sign takes two bytes, which fromLatin1
      // would turn into two characters.
      k.insert(QString::fromUtf8(t), Kind::kTime);
    }
    for (const char* t :
         {"QWU", "QL1", "QL2", "QL3", "QL4", "QTotal", "Proj.", "Optimal", "QTarget", "QTotal+"}) {
      k.insert(QString::fromLatin1(t), Kind::kQualifyingTime);
    }
    for (const char* t : {"Gap", "Gap SPD", "Diff SPD", "Diff", "GAP2US"}) {
      k.insert(QString::fromLatin1(t), Kind::kGapText);
    }
    k.insert(QStringLiteral("ElapsedTime"), Kind::kElapsed);
    for (const char* t : {"BestSpeed", "LastSpeed", "Pace", "NTFSpeed", "QSpeed"}) {
      k.insert(QString::fromLatin1(t), Kind::kSpeed);
    }
    return k;
  }();
  return kinds;
}

bool IsNoTimeValue(int64_t value) {
  return value == 0 || value == kScoreboardNoTime || value == -kScoreboardNoTime;
}

// A factor below 1 counts as 1, so the divisions by it never meet zero.
int TimeFactorOf(const ScoreboardCellOptions& options) { return std::max(options.session.TimeFactor, 1); }

// Gap texts are blanked when they are a zero, whatever the number of decimals ("0.000", "0.0000").
bool IsNumericZero(const QString& text) {
  QString number = text.trimmed();
  number.replace(u',', u'.');
  bool ok = false;
  const double value = number.toDouble(&ok);
  // A text that is no number, such as "1 Lap", fails the conversion and stays.
  return ok && value == 0;
}

// "*" in front of a position when the car gained places since its previous lap.
QString PositionText(const MemTable& table, int row, const QString& text) {
  const int slot = FindCompetitor(table.Value(row, sfNr).toString().trimmed());
  if (!ViewCompetitors || slot < 0 || slot >= ViewCompetitors->size()) return text;
  const TCompetitorInfo& car = ViewCompetitors->at(slot);
  // A smaller rank is better: going from 5 to 3 gives "*3".
  return car.PrevRank > car.Rank && car.ElapsedTime >= 0 ? u'*' + text : text;
}

QString QualifyingTimeText(const MemTable& table, int row, const ScoreboardColumn& column, int64_t value,
                           const ScoreboardCellOptions& options) {
  if (IsNoTimeValue(value)) return {};
  if (!options.showAsSpeed) return ScoreboardTimeText(value, options);
  const double unit = options.session.Metric ? 1.609344 : 1.0;
  const double laps = column.qualifyingTotal ? table.Value(row, sfQLaps).toDouble() : 1.0;
  // Distance over time: 2.5 miles for 4 laps in 160000 units at TimeFactor 1 gives 225.000, or
  // 362.102 with Metric set. The check above keeps zero out of the divisor.
  const double speed =
      options.session.TrackLength * unit * laps / double(value) * 3600000.0 * TimeFactorOf(options);
  return FormatFixed(speed, 15, 3);
}

}  // namespace

ScoreboardColumn ResolveScoreboardColumn(const MemTable& table, const QString& title) {
  ScoreboardColumn column;
  const auto known = TitleKinds().constFind(title);
  column.kind = known == TitleKinds().constEnd() ? Kind::kText : *known;
  // LD is a second title for the LapsDown field.
  column.field = table.FieldIndex(title == QLatin1String("LD") ? QStringLiteral("LapsDown") : title);
  column.qualifyingTotal = title == QLatin1String("QTotal");
  // POS is computed from the record number, so it keeps its kind without a field.
  if (column.field < 0 && column.kind != Kind::kRecordNumber) column.kind = Kind::kNone;
  return column;
}

QString ScoreboardTimeText(int64_t value, const ScoreboardCellOptions& options) {
  if (IsNoTimeValue(value)) return {};
  // At TimeFactor 10, 834560 units are 83.456 seconds.
  const double seconds = double(value) / 1000.0 / TimeFactorOf(options);
  if (options.showMinutes) return FormatSeconds(seconds, true, options.session.TimeDigits);
  return FormatFixed(seconds, 15, options.session.TimeDigits);
}

std::optional<QString> ScoreboardCellText(const MemTable& table, int row, int recNo,
                                          const ScoreboardColumn& column,
                                          const ScoreboardCellOptions& options) {
  // No value tells the caller to leave the cell's text alone, while an empty string blanks it.
  if (column.kind == Kind::kNone) return std::nullopt;
  // Handled before the table read, because its field may be -1.
  if (column.kind == Kind::kRecordNumber) {
    // With topRow 11, record 3 is shown as position 13; topRow 0 and 1 add nothing.
    const int position = recNo + (options.topRow > 0 ? options.topRow - 1 : 0);
    return PositionText(table, row, QString::number(position));
  }
  const QVariant& value = table.Value(row, column.field);
  if (value.isNull()) return QString();
  switch (column.kind) {
    case Kind::kPosition:
      return PositionText(table, row, value.toString());
    case Kind::kRank:
      return value.toInt() < kScoreboardNoRank ? value.toString() : QString();
    case Kind::kTime:
      return ScoreboardTimeText(value.toLongLong(), options);
    case Kind::kQualifyingTime:
      return QualifyingTimeText(table, row, column, value.toLongLong(), options);
    case Kind::kGapText:
      return IsNumericZero(value.toString()) ? QString() : value.toString();
    case Kind::kElapsed:
      // Minutes are asked for whatever showMinutes says; zero and negative values stay blank.
      return value.toLongLong() > 0 ? FormatSeconds(value.toDouble() / 1000.0 / TimeFactorOf(options), true,
                                                    options.session.TimeDigits)
                                    : QString();
    case Kind::kSpeed:
      // Follows TimeDigits, unlike the qualifying speeds with their fixed three decimals.
      return value.toDouble() > 0 ? FormatFixed(value.toDouble(), 15, options.session.TimeDigits) : QString();
    default:
      return value.toString();
  }
}

}  // namespace tarvik
