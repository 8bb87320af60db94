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
  // The name is also the key of the item's check state in the drivers file: the characters that end a
  // key or open a section or a comment there are written as "%" and their hex code (and "%" itself, so
  // two ratings never share a key through the escape).
  QString key = QStringLiteral("mnu");
  for (const QChar c : ValidFileName(name)) {
    if (QStringView(u"%=[];").contains(c))
      key += u'%' + QString::number(c.unicode(), 16).toUpper();
    else
      key += c;
  }
  return key;
}

bool RatingItemChecked(const QString& section, const QString& itemName) {
  return DriversIni.ReadBool(section, itemName, true);
}

void SetRatingItemChecked(const QString& section, const QString& itemName, bool checked) {
  DriversIni.WriteBool(section, itemName, checked);
}

}  // namespace tarvik
