#include "setup/fuel_economy_csv.h"

#include <optional>

#include "common/csv_file.h"
#include "model/class_registry.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/number_conversion.h"
#include "setup/fuel_units.h"

namespace tarvik {

namespace {

// The first of the names the header holds: its column, or -1.
int ColumnOf(const QStringList& header, std::initializer_list<const char*> names, QString* found = nullptr) {
  for (const char* name : names) {
    const int at = int(header.indexOf(QLatin1String(name)));
    if (at < 0) continue;
    if (found) *found = QLatin1String(name);
    return at;
  }
  return -1;
}

struct ImportColumns {
  int car = -1, driver = -1, green = -1, yellow = -1, capacity = -1, carClass = -1;
  bool greenMetric = false;
  bool yellowMetric = false;
};

ImportColumns FindColumns(const QStringList& header) {
  ImportColumns columns;
  QString name;
  columns.car = ColumnOf(header, {"CAR", "NR"});
  columns.driver = ColumnOf(header, {"DRIVER"});
  columns.green = ColumnOf(header, {"GREEN(MPG)", "GREEN(L/100KM)", "GREENECONOMY", "GREEN"}, &name);
  columns.greenMetric = name == u"GREEN(L/100KM)";
  name.clear();
  columns.yellow = ColumnOf(header, {"YELLOW(MPG)", "YELLOW(L/100KM)", "YELLOWECONOMY", "YELLOW"}, &name);
  columns.yellowMetric = name == u"YELLOW(L/100KM)";
  columns.capacity = ColumnOf(header, {"CAPACITY", "FUELCAPACITY"});
  columns.carClass = ColumnOf(header, {"CLS", "CLASS", "CLASSNAME"});
  return columns;
}

QString Field(const QStringList& fields, int column) {
  return column >= 0 && column < fields.size() ? fields[column] : QString();
}

// A positive number of the field, converted from metric when asked; none otherwise.
std::optional<double> PositiveNumber(const QString& field, bool metric, double (*fromMetric)(double)) {
  if (field.trimmed().isEmpty()) return std::nullopt;
  std::optional<double> value = TryStrToFloatLocale(field.trimmed());
  if (!value) value = TryStrToFloat(field.trimmed());
  if (!value || *value <= 0) return std::nullopt;
  return metric ? fromMetric(*value) : *value;
}

double LitresToGallons(double litres) { return litres / kLitresPerGallon; }

// False when the line names no car.
bool ImportLine(const QStringList& fields, const ImportColumns& columns, IniFile& file) {
  const int32_t slot = FindOrAddCompetitor(Field(fields, columns.car), -1, true);
  if (slot < 0) return false;
  TCompetitorInfo& car = Competitors[slot];
  const QString driver = Field(fields, columns.driver);
  if (car.Driver.isEmpty() && !driver.trimmed().isEmpty()) car.Driver = driver;
  const QString carClass = Field(fields, columns.carClass);
  if (car.Class.isEmpty() && !carClass.trimmed().isEmpty()) {
    car.Class = carClass;
    car.ClassNr = FindOrAddClass(carClass, true);
  }
  const QString section = QStringLiteral("Car_") + car.Number;
  if (const auto green = PositiveNumber(Field(fields, columns.green), columns.greenMetric, SwapEconomyUnit)) {
    car.FuelEconomyGreen = *green;
    file.WriteFloat(section, QStringLiteral("Green"), *green);
  }
  if (const auto yellow =
          PositiveNumber(Field(fields, columns.yellow), columns.yellowMetric, SwapEconomyUnit)) {
    car.FuelEconomyYellow = *yellow;
    file.WriteFloat(section, QStringLiteral("Yellow"), *yellow);
  }
  if (const auto capacity =
          PositiveNumber(Field(fields, columns.capacity), columns.yellowMetric, LitresToGallons))
    car.FuelCapacity = *capacity;
  return true;
}

}  // namespace

QStringList FuelEconomyCsvLines(const QList<FuelEconomyRow>& rows, bool metric) {
  QStringList lines;
  lines << (metric ? QStringLiteral("Car,Driver,Green(L/100KM),Yellow(L/100KM)")
                   : QStringLiteral("Car,Driver,GREEN(MPG),YELLOW(MPG)"));
  for (const FuelEconomyRow& row : rows) {
    lines << QStringList{CsvCell(row.car, true), CsvCell(row.driver, true), CsvCell(row.green, false),
                         CsvCell(row.yellow, false)}
                 .join(u',');
  }
  return lines;
}

QStringList SplitCsvLine(const QString& line) {
  QStringList fields;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      if (c != u'"') {
        field += c;
      } else if (i + 1 < line.size() && line[i + 1] == u'"') {
        field += c;
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u',') {
      fields << field;
      field.clear();
    } else {
      field += c;
    }
  }
  if (!line.isEmpty()) fields << field;
  return fields;
}

int ImportFuelEconomyCsv(const QStringList& lines, IniFile& file) {
  if (lines.isEmpty()) return 0;
  const ImportColumns columns = FindColumns(SplitCsvLine(lines.first().trimmed().toUpper()));
  int imported = 0;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringList fields = SplitCsvLine(lines[i]);
    if (ImportLine(fields, columns, file)) ++imported;
  }
  if (!file.FileName().isEmpty()) file.UpdateFile();
  return imported;
}

}  // namespace tarvik
