/*
 * Connects a report window's grid and font to the shared printing, clipboard and settings helpers.
 * Printing takes the grid as const, while copying rewrites its header row for the duration of the
 * copy and then puts it back. The font functions use the same two keys, so a written font is found
 * again by the next read.
 */
#include "reports/report_output.h"

#include <QStringList>

#include "common/bounded_reads.h"
#include "common/widgets/grid_clipboard.h"
#include "common/widgets/grid_printing.h"
#include "common/widgets/string_grid.h"
#include "model/model_globals.h"
#include "model/track_registry.h"
#include "platform/ini_file.h"

namespace tarvik {

void PrintReportGrid(QPagedPaintDevice& printer, const StringGrid& grid, const QString& caption,
                     bool titleOnPage) {
  StringGridPrint print = StringGridPrintOf(grid);
  print.TitleOnPage = titleOnPage;
  // The callback captures locals by reference, so it must not be kept beyond this call.
  PrintReport(printer, caption, [&](QPainter& painter, const QString& title, int y) {
    PrintStringGrid(painter, printer, print, title, y);
  });
}

void CopyReportGridToClipboard(StringGrid& grid) {
  GridCells& cells = grid.Cells();
  QStringList header;
  for (int col = 0; col < cells.ColCount(); ++col) {
    header.append(cells.Cell(col, 0));
    // Looks up the text saved just above, before the cell is changed; -1 leaves the header as it
    // is.
    const int32_t section = UseAlternateSectionNames ? FindSection(header.last()) : -1;
    if (section >= 0) cells.SetCell(col, 0, TrackData.SectionList[section].Alias);
  }
  CopyGridToClipboard(grid, false, QStringLiteral("\t"));
  for (int col = 0; col < cells.ColCount(); ++col) cells.SetCell(col, 0, header[col]);
}

void ReadReportFont(const IniFile& ini, const QString& section, QFont& font) {
  font.setFamily(ini.ReadString(section, QStringLiteral("Font"), font.family()));
  const int size = ReadFontSize(ini, section, QStringLiteral("FontSize"), font.pointSize());
  // QFont accepts only positive point sizes, and pointSize() is -1 for a font sized in pixels.
  if (size > 0) font.setPointSize(size);
}

void WriteReportFont(IniFile& ini, const QString& section, const QFont& font) {
  ini.WriteString(section, QStringLiteral("Font"), font.family());
  ini.WriteInteger(section, QStringLiteral("FontSize"), font.pointSize());
}

}  // namespace tarvik
