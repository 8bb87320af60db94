/*
 * Works on raw file content and on panel sizes already loaded. SetAsideDamagedSettings reads a
 * file, asks SettingsTextDamage for the damage and renames the file if there is any;
 * FitLayoutToScreen walks kLayoutValues and corrects the settings object in place. Both hand back
 * texts to show, and an empty result means that nothing was changed.
 */
#include "shell/settings_checks.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace tarvik {

QString BinarySettingsDamage(const QByteArray& content) {
  for (qsizetype i = 0; i < content.size(); ++i) {
    // Taken as unsigned, so UTF-8 bytes from 0x80 up pass; as negative chars they would count as
    // below 0x20.
    const auto byte = static_cast<unsigned char>(content[i]);
    if (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') {
      return QStringLiteral("it holds binary data (byte 0x%1 at offset %2)")
          .arg(byte, 2, 16, QChar(u'0'))
          .arg(i);
    }
  }
  return {};
}

QString SettingsTextDamage(const QByteArray& content) {
  if (QString binary = BinarySettingsDamage(content); !binary.isEmpty()) return binary;
  // Multiline matching lets the section line stand after other lines, such as leading comments.
  static const QRegularExpression section(QStringLiteral("^\\s*\\[[^\\]]*\\]"),
                                          QRegularExpression::MultilineOption);
  // Empty or blank content counts as sound, so a new, still empty file is not set aside.
  if (!content.trimmed().isEmpty() && !section.match(QString::fromUtf8(content)).hasMatch())
    return QStringLiteral("it has no [Section] line");
  return {};
}

QString SetAsideDamagedSettings(const QString& fileName) {
  QFile file(fileName);
  // A file that cannot be opened gives the same empty result as a sound one.
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString damage = SettingsTextDamage(file.readAll());
  file.close();
  if (damage.isEmpty()) return {};
  const QString backup = fileName + QStringLiteral(".bak");
  // QFile::rename does not overwrite an existing file, so an older backup has to go first.
  QFile::remove(backup);
  const QString name = QFileInfo(fileName).fileName();
  if (!QFile::rename(fileName, backup)) {
    return "The settings file " + fileName + " cannot be read: " + damage +
           ". It could not be set aside either; the defaults are used and saving the settings will replace "
           "it.";
  }
  return "The settings file " + name + " cannot be read: " + damage + ". It is kept as " + backup +
         " and the program starts with its default settings.";
}

namespace {

struct LayoutValue {
  const char* section;
  const char* key;
  int32_t ProgramSettings::*value;
  bool high;        // measured against the screen's height, else its width
  int fraction[2];  // the largest share of the screen the panel may take
};

// The results panel leaves a quarter of the screen to the live sections below it, the map a quarter
// to the results beside it, and the announcement list two thirds to the rest.
constexpr LayoutValue kLayoutValues[] = {
    {"Layout", "TopHeight", &ProgramSettings::TopHeight, true, {3, 4}},
    {"Layout", "MapWidth", &ProgramSettings::MapWidth, false, {3, 4}},
    {"Announcements", "WindowHeight", &ProgramSettings::AnnouncementsHeight, true, {1, 3}},
};

}  // namespace

QStringList FitLayoutToScreen(ProgramSettings& settings, const IniFile& file, QSize screen) {
  QStringList changes;
  for (const LayoutValue& layout : kLayoutValues) {
    // Values missing from the file are left as they are, without a text.
    if (!file.ValueExists(QLatin1String(layout.section), QLatin1String(layout.key))) continue;
    int32_t& value = settings.*layout.value;
    const int32_t extent = layout.high ? screen.height() : screen.width();
    // Multiplying before dividing matters, as 3 / 4 alone is 0 in integers. On a screen 1080 high
    // TopHeight may take 1080 * 3 / 4 = 810, so 900 becomes 810 and -5 becomes 0. The inner max
    // keeps the upper bound from falling below 0, which std::clamp requires.
    const int32_t fitted =
        std::clamp(value, 0, std::max(extent * layout.fraction[0] / layout.fraction[1], 0));
    if (fitted == value) continue;
    changes.append(QStringLiteral("[%1] %2=%3 does not fit a screen %4 pixels %5; %6 is used.")
                       .arg(QLatin1String(layout.section), QLatin1String(layout.key))
                       .arg(value)
                       .arg(extent)
                       .arg(layout.high ? QStringLiteral("high") : QStringLiteral("wide"))
                       .arg(fitted));
    value = fitted;
  }
  return changes;
}

}  // namespace tarvik
