/*
 * Reads integers from an ini file and brings them within bounds before callers loop or allocate by
 * them. List counts are capped by the file's own line count as well as a fixed limit, while other
 * values are clamped to a range. The digits, font size and column width readers only supply their
 * limits to the general range reader. A refused value is reported and replaced, so callers get a
 * usable number and no error to handle.
 */
#include "common/bounded_reads.h"

#include <algorithm>
#include <limits>

#include "common/program_log.h"
#include "platform/ini_file.h"

namespace tarvik {
namespace {

QString FileOf(const IniFile& ini) {
  return ini.FileName().isEmpty() ? QStringLiteral("Settings") : ini.FileName();
}

void ReportRefusal(const IniFile& ini, const QString& section, const QString& key, int32_t value,
                   const QString& limit, int32_t used) {
  const QString file = FileOf(ini);
  ReportProblem(file, QStringLiteral("%1: [%2] %3=%4 is %5; %6 is used.")
                          .arg(file, section, key)
                          .arg(value)
                          .arg(limit)
                          .arg(used));
}

}  // namespace

int32_t ReadListCount(const IniFile& ini, const QString& section, const QString& key, int32_t fallback,
                      int32_t most) {
  // With 50 lines, a fallback of 0 and a `most` of 2000, a count of 2000000000 gives a bound of 50
  // and is blamed on the file's size; with 5000 lines the bound is 2000 and the message names that
  // limit.
  const int32_t count = ini.ReadInteger(section, key, fallback);
  const qsizetype held = std::max<qsizetype>(ini.LineCount(), fallback);
  // The minimum is taken in qsizetype, so narrowing to int32_t cannot overflow.
  const int32_t bound = int32_t(std::min<qsizetype>(held, most));
  if (count <= bound) return count;
  ReportRefusal(ini, section, key, count,
                bound == most ? QStringLiteral("more than the %1 that may be read").arg(most)
                              : QStringLiteral("more than the file can hold"),
                bound);
  return bound;
}

int32_t ReadBoundedInteger(const IniFile& ini, const QString& section, const QString& key, int32_t fallback,
                           int32_t least, int32_t most) {
  const int32_t value = ini.ReadInteger(section, key, fallback);
  // std::clamp needs least <= most. A fallback outside the range is clamped too, but silently.
  const int32_t used = std::clamp(value, least, most);
  if (used != value && ini.ValueExists(section, key)) {
    const QString limit =
        value > most ? QStringLiteral("more than %1").arg(most) : QStringLiteral("less than %1").arg(least);
    ReportRefusal(ini, section, key, value, limit, used);
  }
  return used;
}

int32_t ListedKeyCount(const IniFile& ini, const QString& section, const QString& prefix, int32_t most) {
  // Counting stops at the first gap: keys 0, 1 and 3 give 2.
  const auto listed = [&](int32_t i) { return ini.ValueExists(section, prefix + QString::number(i)); };
  int32_t count = 0;
  while (count < most && listed(count)) ++count;
  // Reaching `most` exactly is no refusal; only one more key after it is.
  if (count == most && listed(count)) {
    const QString file = FileOf(ini);
    ReportProblem(file, QStringLiteral("%1: [%2] lists more than %3 of %4; the first %3 are used.")
                            .arg(file, section)
                            .arg(most)
                            .arg(prefix + u'i'));
  }
  return count;
}

int32_t ReadDigits(const IniFile& ini, const QString& section, int32_t fallback) {
  return ReadBoundedInteger(ini, section, QStringLiteral("Digits"), fallback, 0, kMostDecimals);
}

int32_t ReadFontSize(const IniFile& ini, const QString& section, const QString& key, int32_t fallback) {
  // The lowest int32_t as the lower limit leaves only the upper one in effect.
  return ReadBoundedInteger(ini, section, key, fallback, std::numeric_limits<int32_t>::min(),
                            kMostFontPoints);
}

int32_t ReadColumnWidth(const IniFile& ini, const QString& section, const QString& key, int32_t fallback) {
  return ReadBoundedInteger(ini, section, key, fallback, 0, kMostColumnWidth);
}

}  // namespace tarvik
