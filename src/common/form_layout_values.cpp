/*
 * Holds the storage formats for grid columns and combo box items, and the arithmetic that places
 * windows. Column layouts are written as a header line and one tab-separated line per column, and
 * ReadGridColumnFile accepts just that form. Combo items are joined into one string with a visible
 * escape for line breaks, and decoding also takes comma lists. The rectangle functions work on
 * their arguments alone and return a new rectangle.
 */
#include "common/form_layout_values.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>

#include "common/bounded_reads.h"
#include "common/file_names.h"
#include "common/install_location.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

// The reader compares the whole first line with this text, so changing it makes existing column
// files unreadable.
const QString kColumnFileHeader = QStringLiteral("TarvikGridColumns 1");
const QString kCrLfEscape = QStringLiteral("<CRLF>");

// Tabs and line breaks would split a record of the column file.
QString FlatField(const QString& text) {
  QString flat = text;
  for (QChar& c : flat) {
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  }
  return flat;
}

// Text split into lines the way a string list takes its text: CR LF, CR or LF end a line, and a
// final line break adds no empty item.
QStringList SplitLines(const QString& text) {
  QString unified = text;
  // CR LF pairs must go first; otherwise the CR replacement below would turn each pair into two
  // line breaks and add empty items.
  unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  unified.replace(u'\r', u'\n');
  QStringList lines = unified.split(u'\n');
  // Just one empty item is dropped, so "a", line break, line break still gives "a" and an empty
  // item. An empty text gives an empty list.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool IsBlankOrControl(QChar c) { return c.unicode() <= 32; }

}  // namespace

QString GridColumnFileName(const QString& formName, const QString& gridName) {
  if (DataFolder.isEmpty()) return {};
  // The joined name is cleaned as a whole, so a "/" in a form or grid name becomes "_" and cannot
  // point to another folder.
  return QDir(DataFolder).filePath(ValidFileName(formName + u'_' + gridName + QStringLiteral(".dbg")));
}

bool WriteGridColumnFile(const QString& fileName, const QList<GridColumnLayout>& columns) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  QTextStream out(&file);
  out << kColumnFileHeader << '\n';
  for (const GridColumnLayout& column : columns) {
    out << FlatField(column.Field) << '\t' << FlatField(column.Title) << '\t' << column.Width << '\t'
        << (column.Visible ? 1 : 0) << '\t' << column.Order << '\n';
  }
  // The stream keeps text in its own buffer, which has to reach the file before commit; otherwise
  // the end of the list would be missing.
  out.flush();
  return file.commit();
}

std::optional<QList<GridColumnLayout>> ReadGridColumnFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  const QStringList lines = SplitLines(QString::fromUtf8(file.readAll()));
  if (lines.isEmpty() || lines.first() != kColumnFileHeader) return std::nullopt;
  QList<GridColumnLayout> columns;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringList fields = lines[i].split(u'\t');
    // One bad line rejects the whole file, so a caller gets either a complete layout or none.
    // FlatField on the writing side keeps the count at five whatever a title contains.
    if (fields.size() != 5) return std::nullopt;
    const auto width = TryStrToInt(fields[2]);
    const auto visible = TryStrToInt(fields[3]);
    const auto order = TryStrToInt(fields[4]);
    if (!width || !visible || !order || *width < 0 || *width > kMostColumnWidth || *order < 0)
      return std::nullopt;
    columns.append({fields[0], fields[1], *width, *visible != 0, *order});
  }
  return columns;
}

// The last item is closed by the escape too: "A" and "B" become "A<CRLF>B<CRLF>".
QString EncodeComboItems(const QStringList& items) {
  QString text;
  for (const QString& item : items) text += item + kCrLfEscape;
  return text;
}

QString ComboItemsText(const QStringList& items) {
  QString text;
  for (const QString& item : items) text += item + QStringLiteral("\r\n");
  return text;
}

std::optional<QStringList> DecodeComboItems(const QString& stored) {
  // This is also true for an empty string, so nothing stored and only blanks both give no list,
  // which differs from an empty one.
  if (std::all_of(stored.begin(), stored.end(), IsBlankOrControl)) return std::nullopt;
  // Positions count from 1 as in the stored format's rule: a list whose only "<CRLF>" closes it, or
  // that has none, is an older comma list.
  const qsizetype escape = stored.indexOf(kCrLfEscape) + 1;
  const qsizetype length = stored.size();
  // The escape is six characters long. In "A<CRLF>B<CRLF>" the first one is at position 2 and the
  // length is 14; 2 is not above 7, so this is no comma list. "A,B,C" has none, so position 0
  // marks it as one.
  const bool commaList = escape == 0 || escape > length - 7;
  QString text = stored;
  // The first comma must have something in front of it. Without such a comma the text takes the
  // other branch, so "A<CRLF>" still decodes to the single item "A".
  if (commaList && stored.indexOf(u',') + 1 >= 2) {
    text.replace(u',', QStringLiteral("\r\n"));
  } else {
    text.replace(kCrLfEscape, QStringLiteral("\r\n"));
  }
  return SplitLines(text);
}

QRect CascadedRect(const QRect& owner, const QSize& size, int step, const QRect& desktop) {
  constexpr int kCascadeOffset = 30;
  // Each step moves 30 pixels right and down from the owner: an owner at (100,100) and step 2 give
  // (160,160). The size is cut to the desktop first, so the moves below can bring every edge
  // inside.
  QRect rect(owner.topLeft() + QPoint(kCascadeOffset, kCascadeOffset) * step, size.boundedTo(desktop.size()));
  if (rect.right() > desktop.right()) rect.moveRight(desktop.right());
  if (rect.bottom() > desktop.bottom()) rect.moveBottom(desktop.bottom());
  if (rect.left() < desktop.left()) rect.moveLeft(desktop.left());
  if (rect.top() < desktop.top()) rect.moveTop(desktop.top());
  return rect;
}

QRect FitRectOnScreen(const QRect& window, const QRect& screen) {
  QRect fitted(window.topLeft(), window.size().boundedTo(screen.size()));
  // std::clamp needs its lower bound not above the upper one, which the size limit above ensures.
  // An 800 wide window at 1500 on a screen from 0 to 1920 moves to 1120.
  fitted.moveLeft(std::clamp(fitted.left(), screen.left(), screen.left() + screen.width() - fitted.width()));
  fitted.moveTop(std::clamp(fitted.top(), screen.top(), screen.top() + screen.height() - fitted.height()));
  return fitted;
}

QRect KeepRectOnDesktop(const QRect& window, const QRect& desktop) {
  QRect moved = window;
  // Computed from the width because QRect::right() is one less than left plus width.
  const int desktopRight = desktop.left() + desktop.width();
  const int desktopBottom = desktop.top() + desktop.height();
  if (moved.top() < desktop.top()) moved.moveTop(desktop.top());
  if (moved.left() < desktop.left()) moved.moveLeft(desktop.left());
  // A window that merely hangs over the bottom or right edge stays; it moves once its corner lies
  // beyond. On a desktop from 0 to 1920, an 800 wide window at 1900 stays and one at 1920 goes to
  // 1120. The size is never changed.
  if (moved.top() >= desktopBottom) moved.moveTop(desktopBottom - moved.height());
  if (moved.left() >= desktopRight) moved.moveLeft(desktopRight - moved.width());
  return moved;
}

}  // namespace tarvik
