/*
 * Keeps an ini file in memory as a preamble plus sections of lines, and writes it back with its
 * comments and order kept. Names pass through SafeName() and Fold() both when stored and when
 * looked up, so the two sides meet whatever the spelling. The hash indexes hold list positions,
 * not pointers, so a removal must be followed by a rebuild. Each change ends in Changed(), which
 * saves the whole file at once in Immediately mode; otherwise the caller saves with UpdateFile().
 */
#include "platform/ini_file.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTime>
#include <cmath>
#include <optional>

#include "common/rounding.h"
#include "common/text_lines.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

// Blanks in the sense of the runtime's Trim: every character up to and including the space.
bool IsBlank(QChar c) { return c.unicode() <= u' '; }

QString TrimBlanks(QStringView text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.mid(begin, end - begin).toString();
}

// Makes names match without regard to case; each insert into an index and each lookup must use it,
// or entries are missed.
QString Fold(const QString& name) { return name.toCaseFolded(); }

// Indexes a name only when it is new: of duplicate names the first one counts.
void IndexFirst(QHash<QString, qsizetype>& index, const QString& name, qsizetype position) {
  const QString folded = Fold(name);
  if (!index.contains(folded)) index.insert(folded, position);
}

// A value keeps its text on one line; blanks at its ends would not survive a read, so they go now.
QString SafeValue(const QString& value) {
  QString text = value;
  text.replace(u'\r', u' ').replace(u'\n', u' ');
  return TrimBlanks(text);
}

QString DecodeFileText(QByteArray bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder does its work when the result is turned into a QString, so hasError() means
  // something only after this line. One invalid byte sends the whole file to the Latin-1 reading,
  // not just the line it is on.
  QString text = utf8.decode(bytes);
  // Files written by older tools hold single-byte text; read those bytes as Latin-1.
  if (utf8.hasError()) text = QString::fromLatin1(bytes);
  return text;
}

// TDateTime range of years 1 to 9999; values outside it are written as plain numbers.
constexpr double kFirstDay = -693593.0;
// Exclusive: day 2958465 is 9999-12-31, the last one written as a date.
constexpr double kLastDay = 2958466.0;

QString FormatDateTime(TDateTime value) {
  if (!std::isfinite(value) || value < kFirstDay || value >= kLastDay) return FloatToStr(value);
  // Before the epoch the fraction still counts forward from that day's midnight.
  int64_t days = Trunc(value);
  // For -1.25 the day is -1 and the distance from it 0.25, or 21600000 ms, which gives 1899-12-29
  // 06:00:00.000.
  int64_t ms = Round(std::fabs(value - static_cast<double>(days)) * kMillisecondsPerDay);
  // Rounding can reach a full 24 hours, which QTime cannot hold. 1.999999999 gives day 1 and
  // 86400000 ms, and is carried to day 2 at 0 ms.
  if (ms >= static_cast<int64_t>(kMillisecondsPerDay)) {
    ms -= static_cast<int64_t>(kMillisecondsPerDay);
    days += value < 0 ? -1 : 1;
  }
  const QDate date = QDate(1899, 12, 30).addDays(days);
  // The carry can push the last day of 9999 into year 10000, whose five digits ParseDateTime()
  // would not match.
  if (date.year() > 9999) return FloatToStr(value);
  const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
  return date.toString(u"yyyy-MM-dd") + QChar(u' ') + time.toString(u"hh:mm:ss.zzz");
}

std::optional<TDateTime> ParseDateTime(const QString& text) {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?$)"));
  const QRegularExpressionMatch m = pattern.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // Pads on the right because the digits are a decimal fraction: ".5" becomes "500" ms and ".05"
  // becomes "050". A missing fraction becomes "000".
  const QString fraction = m.captured(7).leftJustified(3, u'0');
  const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), fraction.toInt());
  // The pattern checks only the digits' layout; a date such as 2023-02-30 passes it and is refused
  // here.
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  const TDateTime day = EncodeDate(date.year(), date.month(), date.day());
  const TDateTime clock = EncodeTime(time.hour(), time.minute(), time.second(), time.msec());
  // Before the epoch the time is subtracted, the reverse of FormatDateTime(): 1899-12-29 06:00 is
  // day -1 with clock 0.25, so -1.25.
  return day < 0 ? day - clock : day + clock;
}

}  // namespace

IniFile::IniFile() = default;

IniFile::IniFile(const QString& fileName, WriteMode mode) : file_name_(fileName), mode_(mode) {
  QFile file(fileName);
  // A missing file is no error: the object starts empty and the file appears with the first save.
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    error_ = file.errorString();
    return;
  }
  // Parse() does not call Changed(), so loading never writes the file back.
  Parse(DecodeFileText(file.readAll()));
}

QString IniFile::FileName() const { return file_name_; }

// Replaces the characters that would make a name read back as something else: "=" would end a key
// early, and a leading "[" or ";" would turn the line into a header or a comment. "a=b" becomes
// "a_b". A second pass changes nothing, so names that were already cleaned still match.
QString IniFile::SafeName(const QString& name) {
  QString text = name;
  text.replace(u'\r', u'_').replace(u'\n', u'_');
  text = TrimBlanks(text);
  text.replace(u']', u'_').replace(u'=', u'_');
  if (text.startsWith(u'[') || text.startsWith(u';')) text[0] = u'_';
  return text;
}

const IniFile::Section* IniFile::FindSection(const QString& safeName) const {
  const auto it = section_index_.constFind(Fold(safeName));
  return it == section_index_.cend() ? nullptr : &sections_[*it];
}

// Expects a name already passed through SafeName(). The reference holds only until another section
// is added or removed, since the list may move its items.
IniFile::Section& IniFile::SectionForWrite(const QString& safeName) {
  const QString folded = Fold(safeName);
  const auto it = section_index_.constFind(folded);
  if (it != section_index_.cend()) return sections_[*it];
  // The size before the append is the new section's position, so this must come first.
  section_index_.insert(folded, sections_.size());
  sections_.append(Section{safeName, {}, {}});
  return sections_.last();
}

const IniFile::Line* IniFile::FindKey(const QString& section, const QString& key) const {
  const Section* s = FindSection(SafeName(section));
  if (!s) return nullptr;
  const auto it = s->keyIndex.constFind(Fold(SafeName(key)));
  return it == s->keyIndex.cend() ? nullptr : &s->lines[*it];
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const {
  const Line* line = FindKey(section, key);
  return line ? line->value : fallback;
}

int32_t IniFile::ReadInteger(const QString& section, const QString& key, int32_t fallback) const {
  const Line* line = FindKey(section, key);
  return line ? StrToIntDef(line->value, fallback) : fallback;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool fallback) const {
  // The fallback travels as 1 or 0, and any other non-zero integer in the file also reads as true.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const QString& section, const QString& key, double fallback) const {
  const Line* line = FindKey(section, key);
  if (!line) return fallback;
  if (const auto value = TryStrToFloat(line->value)) return *value;
  return StrToFloatLocaleDef(line->value, fallback);
}

TDateTime IniFile::ReadDateTime(const QString& section, const QString& key, TDateTime fallback) const {
  const Line* line = FindKey(section, key);
  if (!line) return fallback;
  if (const auto value = ParseDateTime(line->value)) return *value;
  // FormatDateTime() writes values outside its date range as plain numbers, so text that is not a
  // date gets a second try as a number.
  return ReadFloat(section, key, fallback);
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  Section& s = SectionForWrite(SafeName(section));
  const QString name = SafeName(key);
  const QString folded = Fold(name);
  const auto it = s.keyIndex.constFind(folded);
  if (it != s.keyIndex.cend()) {
    // An existing key keeps its place and its spelling; only the value changes.
    s.lines[*it].value = SafeValue(value);
  } else {
    s.keyIndex.insert(folded, s.lines.size());
    s.lines.append(Line{name, SafeValue(value), true});
  }
  Changed();
}

void IniFile::WriteInteger(const QString& section, const QString& key, int32_t value) {
  WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::WriteFloat(const QString& section, const QString& key, double value) {
  WriteString(section, key, FloatToStr(value));
}

void IniFile::WriteDateTime(const QString& section, const QString& key, TDateTime value) {
  WriteString(section, key, FormatDateTime(value));
}

bool IniFile::SectionExists(const QString& section) const { return FindSection(SafeName(section)); }

bool IniFile::ValueExists(const QString& section, const QString& key) const {
  return FindKey(section, key) != nullptr;
}

QStringList IniFile::ReadSections() const {
  QStringList names;
  names.reserve(sections_.size());
  for (const Section& s : sections_) names.append(s.name);
  return names;
}

QStringList IniFile::ReadSection(const QString& section) const {
  QStringList keys;
  for (const auto& [key, value] : ReadSectionValues(section)) keys.append(key);
  return keys;
}

QList<QPair<QString, QString>> IniFile::ReadSectionValues(const QString& section) const {
  QList<QPair<QString, QString>> values;
  const Section* s = FindSection(SafeName(section));
  if (!s) return values;
  for (qsizetype i = 0; i < s->lines.size(); ++i) {
    const Line& line = s->lines[i];
    // Of duplicate keys only the first counts, as on every read.
    if (line.isKey && s->keyIndex.value(Fold(line.key)) == i) values.append({line.key, line.value});
  }
  return values;
}

qsizetype IniFile::LineCount() const {
  qsizetype count = preamble_.size();
  // Counts the header as one line, but not the blank line Text() puts after each section.
  for (const Section& s : sections_) count += 1 + s.lines.size();
  return count;
}

void IniFile::EraseSection(const QString& section) {
  const auto it = section_index_.constFind(Fold(SafeName(section)));
  if (it == section_index_.cend()) return;
  sections_.removeAt(*it);
  // The removal moved later sections down by one, so their stored positions are stale until this
  // runs.
  ReindexSections();
  Changed();
}

void IniFile::DeleteKey(const QString& section, const QString& key) {
  const auto sit = section_index_.constFind(Fold(SafeName(section)));
  if (sit == section_index_.cend()) return;
  Section& s = sections_[*sit];
  const auto kit = s.keyIndex.constFind(Fold(SafeName(key)));
  if (kit == s.keyIndex.cend()) return;
  s.lines.removeAt(*kit);
  // Positions after the removed line have shifted. Rebuilding in line order also lets a later
  // duplicate of the deleted key take over as the first one.
  s.keyIndex.clear();
  for (qsizetype i = 0; i < s.lines.size(); ++i)
    if (s.lines[i].isKey) IndexFirst(s.keyIndex, s.lines[i].key, i);
  Changed();
}

void IniFile::Clear() {
  Reset();
  Changed();
}

// Lists and index are emptied together because the index points into the sections. Nothing is
// saved here, so SetText() writes the file once, after parsing, and not an empty one before it.
void IniFile::Reset() {
  preamble_.clear();
  sections_.clear();
  section_index_.clear();
}

QString IniFile::Text() const {
  static const QString kLineEnd = QStringLiteral("\r\n");
  QString text;
  for (const QString& line : preamble_) text.append(line).append(kLineEnd);
  for (const Section& s : sections_) {
    text.append(u'[').append(s.name).append(u']').append(kLineEnd);
    for (const Line& line : s.lines) {
      text.append(line.key);
      if (line.isKey) text.append(u'=').append(line.value);
      text.append(kLineEnd);
    }
    // Parse() skips blank lines, so these separators do not pile up over repeated saves.
    text.append(kLineEnd);
  }
  return text;
}

void IniFile::SetText(const QString& text) {
  Reset();
  Parse(text);
  Changed();
}

void IniFile::Parse(const QString& text) {
  // Points into the section list, which may move when a section is added; that happens only in the
  // header branch, which sets the pointer anew.
  Section* current = nullptr;
  for (QStringView raw : SplitTextLines(text)) {
    const QString line = TrimBlanks(raw);
    if (line.isEmpty()) continue;
    if (line.startsWith(u';')) {
      if (current)
        current->lines.append(Line{line, {}, false});
      else
        preamble_.append(line);
    } else if (line.startsWith(u'[') && line.endsWith(u']')) {
      // A repeated section header continues the first section of that name.
      current = &SectionForWrite(SafeName(line.mid(1, line.size() - 2)));
    } else if (!current) {
      // Even "key=value" stays plain text before the first header: it is written back, but no read
      // finds it.
      preamble_.append(line);
    } else if (const qsizetype eq = line.indexOf(u'='); eq < 0) {
      current->lines.append(Line{line, {}, false});
    } else {
      const QString key = SafeName(line.left(eq));
      // Must run before the append, while the size is still the new line's position. Only the
      // first "=" splits, so "a=b=c" gives key "a" and value "b=c". A repeated key keeps its line
      // for saving but not its index entry.
      IndexFirst(current->keyIndex, key, current->lines.size());
      current->lines.append(Line{key, TrimBlanks(QStringView(line).mid(eq + 1)), true});
    }
  }
}

void IniFile::ReindexSections() {
  section_index_.clear();
  for (qsizetype i = 0; i < sections_.size(); ++i) section_index_.insert(Fold(sections_[i].name), i);
}

void IniFile::Changed() {
  // The result is dropped here; after a failed save the reason is in ErrorString().
  if (mode_ == WriteMode::Immediately && !file_name_.isEmpty()) UpdateFile();
}

bool IniFile::UpdateFile() {
  if (file_name_.isEmpty()) {
    error_ = QStringLiteral("The ini file has no file name");
    return false;
  }
  // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
  // save leaves the old file as it was.
  QSaveFile file(file_name_);
  if (!file.open(QIODevice::WriteOnly)) {
    error_ = file.errorString();
    return false;
  }
  // A write error is remembered and makes commit() fail, so the result needs no test here. The
  // output is UTF-8 without a byte order mark, so a Latin-1 file is converted by its first save.
  file.write(Text().toUtf8());
  if (!file.commit()) {
    error_ = file.errorString();
    return false;
  }
  error_.clear();
  return true;
}

QString IniFile::ErrorString() const { return error_; }

}  // namespace tarvik
