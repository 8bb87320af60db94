/*
 * Parses the comma-separated text of a map into points and a list of the lines that hold none.
 * ReadPoint takes the columns off the line from left to right, so its reads must stay in column
 * order.
 */
#include "trackmap/map_point_file.h"

#include <optional>

#include "common/text_tokens.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

std::optional<double> NextNumber(QString& rest) {
  return TryStrToFloat(NextToken(QStringLiteral(","), rest).trimmed());
}

std::optional<TTrackArray> ReadPoint(const QString& line, MapColumns columns) {
  QString rest = line;
  NextToken(QStringLiteral(","), rest);  // column 1: any text
  const auto distance = NextNumber(rest);
  const auto x = NextNumber(rest);
  const auto y = NextNumber(rest);
  if (!distance || !x || !y) return std::nullopt;
  TTrackArray point{*distance, *x, *y, 0, false};
  // A line may end after its position; Extra is then 0 and Marked false. "a,10,3.5,-2,1,T" read
  // with all columns gives Extra 1 and Marked true.
  if (columns == MapColumns::Position || rest.isEmpty()) return point;
  const auto extra = NextNumber(rest);
  if (!extra) return std::nullopt;
  point.Extra = *extra;
  if (!rest.isEmpty()) point.Marked = NextToken(QStringLiteral(","), rest).trimmed() == QLatin1String("T");
  return point;
}

}  // namespace

MapPointFile ReadMapPoints(const QByteArray& text, MapColumns columns) {
  MapPointFile file;
  const QList<QByteArray> lines = text.split('\n');
  // The last line with text is found first because a bad one there is dropped without being
  // listed.
  qsizetype last = lines.size() - 1;
  while (last >= 0 && lines[last].trimmed().isEmpty()) --last;
  file.points.reserve(lines.size());
  for (qsizetype i = 0; i <= last; ++i) {
    const QString line = QString::fromUtf8(lines[i]).trimmed();
    if (line.isEmpty()) continue;
    if (const auto point = ReadPoint(line, columns)) {
      file.points.append(*point);
    } else if (i != last) {
      // Numbers count from 1 and include the blank lines skipped above.
      file.badLines.append(static_cast<int>(i + 1));
    }
  }
  return file;
}

}  // namespace tarvik
