/*
 * Turns a time card's table and the live session state into column samples, cell texts and cell
 * colours. A column's visibility follows from its name, the layout and, for a section, its type in
 * the track's section list. A cell's look is built in layers, where a later one overwrites an
 * earlier one: row shading, team car, car colours, fastest lap, flag letter or push-to-pass, and
 * last a text colour fitted to the final background. The results depend on globals such as
 * Competitors, TeamCars and LiveSessionInfo, so the same cell can look different once these
 * change.
 */
#include "reports/time_card_look.h"

#include "common/fixed_format.h"
#include "common/time_format.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

constexpr TColor kLime = RGBToColor(0, 255, 0);
constexpr TColor kDarkRed = RGBToColor(139, 0, 0);
constexpr TColor kRed = RGBToColor(255, 0, 0);
constexpr TColor kYellow = RGBToColor(255, 255, 0);

bool IsOneOf(const QString& name, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == QLatin1String(n); });
}

// The team car colours of a row: the first team car, another team car, or none.
void ApplyTeamCar(const QString& number, LiveSectionsCellLook& look) {
  // The added commas make the search match whole entries. With TeamCars "12,5" the list is
  // ",12,5,": car 12 is found at 0 and gets TeamCarColor, car 5 at 3 and gets HighlightColor, and
  // car 2 is not found.
  const QString list = u',' + TeamCars + u',';
  const qsizetype at = list.indexOf(u',' + number + u',');
  if (at < 0) return;
  look.Background = at == 0 ? TeamCarColor : HighlightColor;
}

// Runs for every string column, not just Flag, so a Status of "P" gets the dark red text too. Any
// other text leaves the look as the earlier layers set it.
void ApplyFlagLetter(const QString& text, LiveSectionsCellLook& look) {
  if (text == QLatin1String("G")) {
    look.Background = kLime;
  } else if (text == QLatin1String("K")) {
    look.Background = kBlack;
    look.TextColor = kWhite;
  } else if (text == QLatin1String("P")) {
    look.TextColor = kDarkRed;
  } else if (text == QLatin1String("R")) {
    look.Background = kRed;
    look.TextColor = kWhite;
  } else if (text == QLatin1String("Y")) {
    look.Background = kYellow;
  }
}

// A float column shown as a time: the clock columns always, others with "m:ss.nnn" unless they hold
// speeds, temperatures or fuel.
bool ShownAsTime(const QString& name, bool showSpeed) {
  // Tested first because TOD would otherwise fall to the rule below that excludes names starting
  // with T.
  if (name == QLatin1String("ElapsedTime") || name == QLatin1String("TOD")) return true;
  return ShowMinutes && !showSpeed && name != QLatin1String("Speed") && !name.startsWith(u'T') &&
         !name.contains(QLatin1String("Fuel")) && !name.startsWith(QLatin1String("SP"), Qt::CaseInsensitive);
}

QString FloatText(const QString& name, double value, bool showSpeed) {
  const int32_t digits = LiveSessionInfo.TimeDigits;
  if (ShownAsTime(name, showSpeed)) return FormatSeconds(value, true, digits);
  if (name == QLatin1String("Pressure")) return FormatFixed(value, 6, 2);
  if (name == QLatin1String("WindSpeed")) return FormatFixed(value, 3, 0);
  return FormatFixed(value, 7, digits);
}

// A section column's flag sits in a partner column, so "S3" looks up "S3_OT". A column without a
// partner, or a null flag, counts as not active.
bool PushToPassActive(const MemTable& table, int row, const QString& name) {
  const int partner = table.FieldIndex(name + QLatin1String("_OT"));
  return partner >= 0 && table.Value(row, partner).toBool();
}

}  // namespace

bool TimeCardSectionShown(const QString& type, const TimeCardLayout& layout) {
  const bool pit = type.contains(u'P');
  return (type.contains(u'S') && !pit && layout.TrackSections) || (pit && layout.PitSections) ||
         (type.contains(u'L') && !pit && layout.LogicalSections) ||
         (type.contains(u'T') && layout.TrackTrapSections) ||
         (type.contains(u'I') && layout.IntermediateSections) ||
         (type.contains(u'C') && layout.CustomSections);
}

// The fixed names come first, so a section that shares one of them cannot hide the column. A name
// no rule knows ends at the last line and is shown at number width.
QString TimeCardColumnSample(const QString& column, const TimeCardLayout& layout) {
  const QString kNumber = QStringLiteral("000.0000");
  const QString kWide = QStringLiteral("XXXXXXXXXXXX");
  if (IsOneOf(column, {"Lap", "P", "Car", "Status", "Flag"})) return QStringLiteral("000");
  if (const int32_t section = FindSection(column); section >= 0) {
    return TimeCardSectionShown(TrackData.SectionList[section].SectionType, layout) ? kNumber : QString();
  }
  if (column.contains(QLatin1String("STOPTIME"))) return {};
  if (IsOneOf(column, {"OT_Remain", "OT_Used"}))
    return layout.HasPushToPass ? QStringLiteral("00") : QString();
  // These flags stay hidden in every layout; the grid shows them through the red text of their
  // section column.
  if (column.contains(QLatin1String("_OT"))) return {};
  if (column == QLatin1String("Tire")) return layout.HasOtherTireType ? QStringLiteral("X") : QString();
  if (IsOneOf(column,
              {"Track", "Ambient", "Humidity", "Pressure", "WindSpeed", "WindDirection", "WindChill"}))
    return layout.Weather ? kNumber : QString();
  if (column == QLatin1String("Engine")) return layout.Engine ? kWide : QString();
  if (column == QLatin1String("Team")) return layout.Team ? kWide : QString();
  if (column == QLatin1String("StintFuel")) return layout.StintFuel ? kNumber : QString();
  if (IsOneOf(column, {"TOD", "ElapsedTime"})) return QStringLiteral("00:00:00.000");
  if (column == QLatin1String("Driver")) return QStringLiteral("XXXXXXXXXXXXXXX");
  return kNumber;
}

QString StintFuelTitle(bool metric, bool counted) {
  if (!counted) return QStringLiteral("StintFuel (no fuel economy)");
  return metric ? QStringLiteral("StintFuel (L)") : QStringLiteral("StintFuel (gal)");
}

// One economy above 0, green or yellow, is enough. A number that is not in the live table counts
// as having none.
bool FuelCountedFor(const QStringList& cars) {
  const auto counted = [](const TCompetitorInfo& car) {
    return car.FuelEconomyGreen > 0 || car.FuelEconomyYellow > 0;
  };
  if (cars.isEmpty()) return std::any_of(Competitors.cbegin(), Competitors.cend(), counted);
  return std::any_of(cars.cbegin(), cars.cend(), [&](const QString& number) {
    const int32_t slot = FindCompetitor(number);
    return slot >= 0 && counted(Competitors.at(slot));
  });
}

LiveSectionsCellLook LookOfTimeCardCell(const MemTable& table, int row, int recNo, int field,
                                        const TimeCardPaintContext& context) {
  LiveSectionsCellLook look;
  look.Align = CellAlign::Centre;
  look.TextColor = context.FontColor;
  // The stripes follow the record number, while row addresses the table's data.
  look.Background = recNo % 2 == 0 ? ShadedColor : context.WindowColor;
  const int carField = table.FieldIndex(QStringLiteral("Car"));
  const QVariant number = carField >= 0 ? table.Value(row, carField) : QVariant();
  // Without a Car field, or with a null number, the slot is -1 and the layers that need a car are
  // skipped.
  const int32_t slot = number.isNull() ? -1 : FindCompetitor(number.toString().trimmed());
  const TCompetitorInfo* car = slot >= 0 ? &Competitors[slot] : nullptr;
  if (context.CarCount >= 2 && !TeamCars.isEmpty() && car != nullptr) ApplyTeamCar(car->Number, look);
  // Applies only to a car whose colours differ from the defaults; for others the shading or team
  // colour stays.
  if (context.CarColorRows && car != nullptr && (car->CarColor != DefaultCarColor || car->PenColor != 0)) {
    look.Background = car->CarColor;
    look.TextColor = car->PenColor;
  }
  const int lapField = table.FieldIndex(QStringLiteral("Lap"));
  // The null check matters because a null converts to 0 and would match a FastLap of 0. The lime
  // background also covers the car's own colour.
  if (lapField >= 0 && car != nullptr && !table.IsNull(row, lapField) &&
      table.Value(row, lapField).toInt() == car->FastLap)
    look.Background = kLime;
  const MemField& def = table.FieldDef(field);
  look.Text = TimeCardCellText(table, row, field, context.ShowSpeed);
  if (def.type == MemFieldType::kString) {
    ApplyFlagLetter(look.Text, look);
  } else if (def.type == MemFieldType::kFloat) {
    look.Align = CellAlign::Right;
    if (PushToPassActive(table, row, def.name)) look.TextColor = kRed;
  }
  // Must stay last: the text colour is fitted to the background, which any step above may still
  // replace.
  look.TextColor = ReadableFontColor(look.Background, look.TextColor);
  return look;
}

// A float of exactly 0 shows as empty, like a null, while an integer 0 shows as "0".
QString TimeCardCellText(const MemTable& table, int row, int field, bool showSpeed) {
  const MemField& def = table.FieldDef(field);
  const QVariant& value = table.Value(row, field);
  switch (def.type) {
    case MemFieldType::kString:
      return value.isNull() ? QStringLiteral(" ") : value.toString();
    case MemFieldType::kInteger:
    case MemFieldType::kLargeint:
      return value.isNull() ? QString() : value.toString();
    case MemFieldType::kFloat:
      return value.isNull() || value.toDouble() == 0 ? QString()
                                                     : FloatText(def.name, value.toDouble(), showSpeed);
    default:
      return {};
  }
}

}  // namespace tarvik
