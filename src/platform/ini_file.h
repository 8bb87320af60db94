#pragma once
// Windows-style ini files ("[Section]", "Key=Value"), held in memory with sections and keys looked up
// case-insensitively in file order (the first spelling of a name is kept). Two write modes: OnUpdate
// keeps changes in memory until UpdateFile(); Immediately rewrites the file after every change.
//
// Files are written as UTF-8 without a byte-order mark, with CR LF line ends and a blank line after
// each section; reading also takes LF line ends, a UTF-8 byte-order mark, blanks around "=" and
// around names, and single-byte (Latin-1) text that is not valid UTF-8. Comment lines (";") are kept.
//
// Section and key names often come from outside text (car numbers, class and driver names), so every
// name passes SafeName and every value loses its line breaks: no name or value can add lines, and a
// file read back always gives the same names and values that were written.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/date_time.h"

namespace tarvik {

class IniFile {
 public:
  enum class WriteMode { OnUpdate, Immediately };

  IniFile();
  // Reads the file now; a missing file reads as empty.
  explicit IniFile(const QString& fileName, WriteMode mode = WriteMode::OnUpdate);

  QString FileName() const;

  QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
  int32_t ReadInteger(const QString& section, const QString& key, int32_t fallback) const;
  bool ReadBool(const QString& section, const QString& key, bool fallback) const;
  double ReadFloat(const QString& section, const QString& key, double fallback) const;
  // Reads "yyyy-mm-dd hh:nn:ss.zzz" (time part optional) or a plain number of days.
  TDateTime ReadDateTime(const QString& section, const QString& key, TDateTime fallback) const;

  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int32_t value);
  void WriteBool(const QString& section, const QString& key, bool value);
  void WriteFloat(const QString& section, const QString& key, double value);
  void WriteDateTime(const QString& section, const QString& key, TDateTime value);

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QStringList ReadSections() const;
  QStringList ReadSection(const QString& section) const;
  QList<QPair<QString, QString>> ReadSectionValues(const QString& section) const;
  // The lines the text holds besides blank ones: section headers, keys, comments and the rest. No list
  // read from the file can have more entries than this.
  qsizetype LineCount() const;

  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& key);
  void Clear();

  QString Text() const;
  void SetText(const QString& text);

  // Writes the whole file; false on failure, with ErrorString() saying why.
  bool UpdateFile();
  QString ErrorString() const;

  // Replaces "]", "=", a leading "[" or ";", CR and LF by "_" and trims blanks and control characters
  // from both ends, so that a name can neither end its line nor start a section or a comment.
  static QString SafeName(const QString& name);

 private:
  struct Line {
    QString key;  // the key name, or the whole text of a comment or other non-key line
    QString value;
    bool isKey = true;
  };
  struct Section {
    QString name;
    QList<Line> lines;
    QHash<QString, qsizetype> keyIndex;  // folded key name -> index of its first line
  };

  const Section* FindSection(const QString& safeName) const;
  Section& SectionForWrite(const QString& safeName);
  const Line* FindKey(const QString& section, const QString& key) const;
  void Parse(const QString& text);
  void ReindexSections();
  void Reset();
  void Changed();

  QString file_name_;
  WriteMode mode_ = WriteMode::OnUpdate;
  QStringList preamble_;  // comment and other lines before the first section
  QList<Section> sections_;
  QHash<QString, qsizetype> section_index_;  // folded section name -> index
  QString error_;
};

}  // namespace tarvik
