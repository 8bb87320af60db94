#include "shell/drivers_ini.h"

#include "common/file_names.h"

namespace tarvik {

IniFile DriversIni;

void OpenDriversIni(const QString& fileName) { DriversIni = IniFile(fileName); }

bool SaveDriversIni() { return DriversIni.FileName().isEmpty() || DriversIni.UpdateFile(); }

void ResetDriversIni() { DriversIni = IniFile(); }

QString DriverRating(const QString& driver) {
  return DriversIni.ReadString(QStringLiteral("Driver Classification"), driver, QString());
}

QString RatingItemName(const QString& rating) {
  QString name = rating;
  name.replace(u'-', u'_').remove(u' ');
  return QStringLiteral("mnu") + ValidFileName(name);
}

bool RatingItemChecked(const QString& section, const QString& itemName) {
  return DriversIni.ReadBool(section, itemName, true);
}

void SetRatingItemChecked(const QString& section, const QString& itemName, bool checked) {
  DriversIni.WriteBool(section, itemName, checked);
}

}  // namespace tarvik
