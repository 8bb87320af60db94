// The entry message "$E": one car of the session with its transponder, driver, start position and a
// list of entry fields (class, maker code, team, engine, home town...). It keeps the car's slot, names,
// team drivers, makers and class current and writes the car's row of the Competitors table.

#include "feed/feed_cars.h"
#include "feed/feed_fields.h"
#include "feed/feed_limits.h"
#include "feed/kastrow.h"
#include "feed/maker_codes.h"
#include "model/class_registry.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
#include "model/stints.h"

namespace tarvik {
namespace {

// Entry fields that carry a meaning of their own.
constexpr int kClassField = 0;
constexpr int kMakerField = 3;
constexpr int kTeamField = 5;
constexpr int kEngineField = 7;
constexpr int kHomeTownField = 9;

std::optional<int32_t> TryHex(const QByteArray& text) {
  try {
    return TKastrow::ParseNumber(text, true);
  } catch (const FeedNumberError&) {
    return std::nullopt;
  }
}

struct DriverName {
  QString FirstName;
  QString ShortName;  // the text after the first blank, as received
  QString LastName;
};

DriverName SplitDriverName(const QByteArray& name) {
  const qsizetype blank = name.indexOf(' ');
  DriverName split;
  split.FirstName = QString::fromLatin1(blank < 0 ? name : name.left(blank));
  if (blank >= 0) split.ShortName = QString::fromLatin1(name.mid(blank + 1));
  split.LastName = split.ShortName.trimmed();
  return split;
}

// Sets the car's driver from its names; true when the driver changed. A name with "/" (two drivers
// joined) does not replace a driver the car already has.
bool UpdateDriver(TCompetitorInfo& car) {
  if (!car.Driver.isEmpty() && (car.FirstName + car.LastName).contains(u'/')) return false;
  const QString driver = (car.FirstName + u' ' + car.LastName).trimmed();
  const bool changed = driver != car.Driver;
  car.Driver = driver;
  return changed;
}

// Hands the car's Competitors row to the database's writing thread; `onFailure` follows a row that
// cannot be written.
void WriteCompetitorRow(const QByteArray& sessionCode, const QByteArray& number, int32_t transponder,
                        const DriverName& name, std::optional<int32_t> startPosition,
                        const QList<QString>& entry, const TCompetitorInfo& car,
                        std::function<void()> onFailure) {
  const qsizetype n = entry.size() - 1;
  RowValues row;
  row.Set("ShortName", name.ShortName);
  if (startPosition) row.Set("StartPosition", *startPosition);
  row.Set("FirstName", car.FirstName);
  row.Set("LastName", car.LastName);
  row.Set("FullName", car.Driver);
  if (n > kHomeTownField) row.Set("HomeTown", entry[kHomeTownField]);
  if (n > kClassField) row.Set("Class", entry[kClassField]);
  if (n > kMakerField) row.Set("Chassis", entry[kMakerField]);
  if (n > kTeamField) row.Set("TeamName", entry[kTeamField]);
  if (n > kEngineField - 1) row.Set("Engine", entry[kEngineField]);
  const QVariantList key{QString::fromLatin1(sessionCode), QString::fromLatin1(number), transponder};
  SessionDatabase.Defer(
      [key, row = std::move(row)] {
        UpsertRow(SessionDatabase, QStringLiteral("Competitors"),
                  {QStringLiteral("SessionCode"), QStringLiteral("Number"), QStringLiteral("TransponderID")},
                  key, row.Columns, row.Values);
      },
      std::move(onFailure));
}

}  // namespace

void TKastrow::ProcessEntry(const QByteArray& message) {
  FeedFields fields(message);
  fields.Skip(3);
  const QByteArray sessionCode = fields.Next();
  const QByteArray number = TrimFeedText(fields.Next());
  const int32_t transponder = TryHex(TrimFeedText(fields.Next())).value_or(-1);
  const QByteArray name = TrimFeedText(fields.Next());
  const std::optional<int32_t> startPosition = TryHex(TrimFeedText(fields.Next()));
  const std::optional<int32_t> count = TryHex(TrimFeedText(fields.Next()));

  // A car without a number has no slot; nothing of the message is kept.
  const int32_t slot = FindOrAddFeedCar(*this, QString::fromLatin1(number), -1, true, transponder);
  if (slot < 0) return;
  TCompetitorInfo& car = Competitors[slot];
  const DriverName split = SplitDriverName(name);
  car.FirstName = split.FirstName;
  car.LastName = split.LastName;
  const bool driverChanged = UpdateDriver(car);
  if (!car.Driver.isEmpty()) FindOrAddTeamDriver(car.Driver, car);
  car.TransponderID = transponder;
  if (startPosition) car.StartPosition = *startPosition;

  // A count that is no number ends the message here; so does one beyond any real entry list, which
  // counts as an error.
  if (!count) return;
  if (*count < 0 || *count >= kMaxEntryFields) {
    ++ErrorCount;
    return;
  }
  QList<QString> entry;
  entry.reserve(*count + 1);
  for (int32_t i = 0; i <= *count; ++i) entry.append(QString::fromLatin1(TrimFeedText(fields.Next())));
  car.EntryFields = entry;
  const int32_t n = *count;
  if (n > kClassField) car.Class = entry[kClassField];
  if (n > kTeamField) car.TeamName = entry[kTeamField];
  if (n > kEngineField) car.Engine = entry[kEngineField];
  if (n >= kMakerField) ApplyMakerCode(entry[kMakerField].toLatin1(), car);
  if (!car.Class.isEmpty()) car.ClassNr = FindOrAddClass(car.Class, true);

  if (!SessionRowsWanted(CompetitorsTable)) return;
  // A row that cannot be written is lost, the car and its driver change are not.
  WriteCompetitorRow(sessionCode, number, transponder, split, startPosition, entry, car,
                     [this] { ++ErrorCount; });
  if (driverChanged) ApplyDriverChange(car);
}

}  // namespace tarvik
