#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

namespace tarvik {
namespace {

// The stored form of a key path: its parts guarded like any ini name and joined by "\".
QString KeyPath(const QString& key) {
  QStringList parts;
  for (const QString& part : key.split(QRegularExpression(QStringLiteral(R"([\\/])")), Qt::SkipEmptyParts)) {
    const QString name = IniFile::SafeName(part);
    if (!name.isEmpty()) parts.append(name);
  }
  return parts.join(u'\\');
}

QString SubKeyPrefix(const QString& path) { return path.isEmpty() ? path : path + u'\\'; }

bool IsSameOrBelow(const QString& section, const QString& path) {
  return section.compare(path, Qt::CaseInsensitive) == 0 ||
         section.startsWith(SubKeyPrefix(path), Qt::CaseInsensitive);
}

}  // namespace

QString Registry::DefaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tarvik/registry.ini";
}

Registry::Registry(const QString& fileName) : file_name_(fileName) {}

QString Registry::FileName() const { return file_name_; }

IniFile Registry::Load() const { return IniFile(file_name_); }

bool Registry::Modify(const std::function<void(IniFile&)>& edit) {
  IniFile ini = Load();
  edit(ini);
  return Save(ini);
}

bool Registry::Save(IniFile& ini) {
  const QString folder = QFileInfo(file_name_).absolutePath();
  if (!QDir().mkpath(folder)) {
    error_ = QStringLiteral("Cannot create the folder ") + folder;
    return false;
  }
  const bool saved = ini.UpdateFile();
  error_ = ini.ErrorString();
  return saved;
}

bool Registry::KeyExists(const QString& key) const {
  const QString path = KeyPath(key);
  if (path.isEmpty()) return true;  // the root
  const QStringList sections = Load().ReadSections();
  return std::any_of(sections.begin(), sections.end(),
                     [&](const QString& section) { return IsSameOrBelow(section, path); });
}

bool Registry::CreateKey(const QString& key) {
  if (KeyExists(key)) return true;
  // An empty section stands for a key without values.
  return Modify(
      [&](IniFile& ini) { ini.SetText(ini.Text() + u'[' + KeyPath(key) + QStringLiteral("]\r\n")); });
}

bool Registry::DeleteKey(const QString& key) {
  const QString path = KeyPath(key);
  if (path.isEmpty()) return false;  // never the whole registry at once
  IniFile ini = Load();
  bool found = false;
  for (const QString& section : ini.ReadSections()) {
    if (!IsSameOrBelow(section, path)) continue;
    ini.EraseSection(section);
    found = true;
  }
  return found && Save(ini);
}

QStringList Registry::SubKeyNames(const QString& key) const {
  const QString prefix = SubKeyPrefix(KeyPath(key));
  QStringList names;
  for (const QString& section : Load().ReadSections()) {
    if (!section.startsWith(prefix, Qt::CaseInsensitive) || section.size() == prefix.size()) continue;
    const QString name = section.mid(prefix.size()).section(u'\\', 0, 0);
    if (!names.contains(name, Qt::CaseInsensitive)) names.append(name);
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

bool Registry::ValueExists(const QString& key, const QString& name) const {
  return Load().ValueExists(KeyPath(key), name);
}

QStringList Registry::ValueNames(const QString& key) const { return Load().ReadSection(KeyPath(key)); }

QString Registry::ReadString(const QString& key, const QString& name, const QString& fallback) const {
  return Load().ReadString(KeyPath(key), name, fallback);
}

int32_t Registry::ReadInteger(const QString& key, const QString& name, int32_t fallback) const {
  return Load().ReadInteger(KeyPath(key), name, fallback);
}

bool Registry::ReadBool(const QString& key, const QString& name, bool fallback) const {
  return Load().ReadBool(KeyPath(key), name, fallback);
}

TDateTime Registry::ReadDateTime(const QString& key, const QString& name, TDateTime fallback) const {
  return Load().ReadDateTime(KeyPath(key), name, fallback);
}

bool Registry::WriteString(const QString& key, const QString& name, const QString& value) {
  return Modify([&](IniFile& ini) { ini.WriteString(KeyPath(key), name, value); });
}

bool Registry::WriteInteger(const QString& key, const QString& name, int32_t value) {
  return Modify([&](IniFile& ini) { ini.WriteInteger(KeyPath(key), name, value); });
}

bool Registry::WriteBool(const QString& key, const QString& name, bool value) {
  return Modify([&](IniFile& ini) { ini.WriteBool(KeyPath(key), name, value); });
}

bool Registry::WriteDateTime(const QString& key, const QString& name, TDateTime value) {
  return Modify([&](IniFile& ini) { ini.WriteDateTime(KeyPath(key), name, value); });
}

bool Registry::DeleteValue(const QString& key, const QString& name) {
  IniFile ini = Load();
  if (!ini.ValueExists(KeyPath(key), name)) return false;
  ini.DeleteKey(KeyPath(key), name);
  return Save(ini);
}

QString Registry::ErrorString() const { return error_; }

}  // namespace tarvik
