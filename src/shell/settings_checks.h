#pragma once
// Checks of what the settings file gives before the program uses it: a file that is no settings text
// at all (random bytes, a binary file) is set aside as ".bak" so the program starts on its defaults,
// and layout sizes that do not fit the screen are brought inside it. Each finding is one text saying
// what was wrong and what was done; the main window announces and logs it. Window-free.
#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include "shell/program_settings.h"

namespace tarvik {

// Why a settings file's content is no settings text, or empty when it is: a control byte (a NUL, for
// one) that no text holds, or text without any "[Section]" line.
QString SettingsTextDamage(const QByteArray& content);
// The first half of SettingsTextDamage: why the content holds no text at all (a control byte), or empty.
QString BinarySettingsDamage(const QByteArray& content);

// Moves a damaged settings file to fileName + ".bak" (replacing an older one). Returns what was wrong
// and what was done, or empty when the file is sound or missing.
QString SetAsideDamagedSettings(const QString& fileName);

// Brings the panel sizes that the settings file holds ([Layout] TopHeight and MapWidth, [Announcements]
// WindowHeight) inside the screen's available size; a negative value becomes 0, the default. One text
// per value changed.
QStringList FitLayoutToScreen(ProgramSettings& settings, const IniFile& file, QSize screen);

}  // namespace tarvik
