#pragma once
// The per-user registry of the program (install locations per version, the map folder), kept in an
// ini file: each key is a section named by its full path ("Software\Halvex\Tarvik\1.2.0.5"), each
// value a key of that section. Key paths take "\" or "/" between their parts, ignore separators at
// the ends and compare case-insensitively. Like the registry, the file is shared with other running
// copies of the program: every call reads the file afresh and every change writes it at once.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "platform/date_time.h"
#include "platform/ini_file.h"

namespace tarvik {

class Registry {
 public:
  // The per-user registry file: the generic configuration folder + "/tarvik/registry.ini".
  static QString DefaultPath();

  explicit Registry(const QString& fileName = DefaultPath());
  QString FileName() const;

  // A key exists when it was created or holds a value or a sub-key.
  bool KeyExists(const QString& key) const;
  bool CreateKey(const QString& key);
  // Deletes the key with all its values and sub-keys; false when it did not exist or the write failed.
  bool DeleteKey(const QString& key);
  // Names of the direct sub-keys, sorted case-insensitively as the registry lists them.
  QStringList SubKeyNames(const QString& key) const;

  bool ValueExists(const QString& key, const QString& name) const;
  QStringList ValueNames(const QString& key) const;
  QString ReadString(const QString& key, const QString& name, const QString& fallback) const;
  int32_t ReadInteger(const QString& key, const QString& name, int32_t fallback) const;
  bool ReadBool(const QString& key, const QString& name, bool fallback) const;
  TDateTime ReadDateTime(const QString& key, const QString& name, TDateTime fallback) const;

  // Writes create the key when needed; false when the file could not be written (ErrorString says why).
  bool WriteString(const QString& key, const QString& name, const QString& value);
  bool WriteInteger(const QString& key, const QString& name, int32_t value);
  bool WriteBool(const QString& key, const QString& name, bool value);
  bool WriteDateTime(const QString& key, const QString& name, TDateTime value);
  bool DeleteValue(const QString& key, const QString& name);

  QString ErrorString() const;

 private:
  IniFile Load() const;
  bool Modify(const std::function<void(IniFile&)>& edit);
  bool Save(IniFile& ini);

  QString file_name_;
  QString error_;
};

}  // namespace tarvik
