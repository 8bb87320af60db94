#pragma once
// The reading rules the four report readers share: fields taken one after the other with NextToken
// and a comma, each trimmed; times as decimal seconds turned into time units; whole and real numbers;
// the flag texts of the timing system.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <limits>
#include <optional>

namespace tarvik {

// The text without blanks and control characters at either end.
QString TrimReportText(const QString& text);

// The fields of one line, taken from its front.
class ReportFields {
 public:
  explicit ReportFields(const QString& line) : rest_(line) {}

  // The next field up to `delimiter` (a field that begins with a double quote runs to the quote
  // before the delimiter), trimmed; empty once the line is used up.
  QString Next(const QString& delimiter = QStringLiteral(","));
  // Skips `count` fields.
  void Skip(int count);

 private:
  QString rest_;
};

// Seconds written with the program's decimal separator, as time units (milliseconds times the live
// session's time factor), rounded half to even. Nothing when the text is no number or the time does
// not fit a 32-bit time field.
std::optional<int64_t> ReportTime(const QString& text);
// A decimal whole number with an optional sign.
std::optional<int64_t> ReportWholeNumber(const QString& text);
// A whole number that fits a 32-bit field.
std::optional<int32_t> ReportInteger(const QString& text);
// A decimal number with the program's decimal separator.
std::optional<double> ReportRealNumber(const QString& text);

// Result values read into a record in column order: the first column that does not convert ends the
// reading, so it and every later value keep what the record held.
class ReportValues {
 public:
  // `texts` holds the line's columns, the first of them numbered `firstColumn`.
  ReportValues(QStringList texts, int firstColumn) : texts_(std::move(texts)), first_(firstColumn) {}

  template <typename Integer>
  void Whole(int column, Integer& field) {
    if (failed_) return;
    const std::optional<int64_t> value = ReportWholeNumber(Text(column));
    if (!value || *value < std::numeric_limits<Integer>::min() ||
        *value > std::numeric_limits<Integer>::max())
      return Fail(column);
    field = static_cast<Integer>(*value);
  }
  // A lap count: a whole number that a car's lap list may be grown to.
  void Laps(int column, int32_t& field);
  void Time(int column, int64_t& field);
  void Real(int column, double& field);
  void Text(int column, QString& field);

  // The column that ended the reading, or 0.
  int FailedColumn() const { return failed_; }
  QString Text(int column) const { return texts_.value(column - first_); }

 private:
  void Fail(int column) { failed_ = column; }

  QStringList texts_;
  int first_;
  int failed_ = 0;
};

// The elapsed time at a time of day: the time since the session's start when the start is known
// (above 0), else the time of day itself. The sentinel -1 of an unknown start is never taken as a time.
int64_t ElapsedOfTimeOfDay(int64_t timeOfDay);

// "PostSession" becomes "C" and "Checker" "K"; every other flag text is kept.
QString ReportFlag(const QString& text);

// A car's status as the reports write it, in this program's words: a car the reports call "Running"
// is "Active", as the feed calls a car on track; every other status ("DNF", "Contact"...) is kept.
QString ReportCarStatus(const QString& text);

// A lap number from a report, only when it is one a car's lap list may be grown to: a file's lap
// number sizes the lists it is filed in.
bool IsImportableLap(int64_t lap);

}  // namespace tarvik
